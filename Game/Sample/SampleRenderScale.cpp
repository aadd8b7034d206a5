/*
 * Steps the main display's rendering resolution down and round again on a key press, and logs the
 * size in effect when it changes. Update does both jobs on each call: it first turns a key press
 * into a request, then compares the size the display reports with the one last logged. Request and
 * effect therefore get separate log lines.
 */
#include "Game/Sample/SampleRenderScale.h"

#include "Game/Sample/SampleLog.h"
#include "Managed/VelmoEngine/Display.h"
#include "Managed/VelmoEngine/Input.h"

#include <algorithm>
#include <iterator>
#include <string>

using Sample::SampleRenderScale;

NABRIX_DEFINE_CLASS(SampleRenderScale, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleRenderScale")
{
    b.Field<&SampleRenderScale::key>("key");
    b.Field<&SampleRenderScale::step>("step", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SampleRenderScale::shownWidth>("shownWidth",
                                            nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SampleRenderScale::shownHeight>("shownHeight",
                                             nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&SampleRenderScale::Update>("Update");
}

namespace
{
// The share of the display's resolution each step renders at, in percent.
constexpr int32_t kPercent[] = {100, 75, 50};
} // namespace

void SampleRenderScale::Update()
{
    nabrix::Ref<VelmoEngine::Display> display = VelmoEngine::Display::get_main();
    if (display == nullptr)
        return;
    // A key of 0 or less leaves the stepping off, while size changes are still logged below.
    if (key > 0 && VelmoEngine::Input::GetKeyDown(static_cast<VelmoEngine::KeyCode>(key)))
    {
        // The step wraps round: from 0 the presses give 75, 50 and then 100 percent again.
        step = (step + 1) % int32_t(std::size(kPercent));
        // Taken from the display's own size, not the current rendering size, so the steps do not
        // multiply: 50 percent of 1920 x 1080 is 960 x 540, whichever step came before.
        const int32_t width = display->get_systemWidth(), height = display->get_systemHeight();
        const int32_t percent = kPercent[step];
        // At least a pixel each way, whatever the display.
        const int32_t w = std::max(1, width * percent / 100), h = std::max(1, height * percent / 100);
        display->SetRenderingResolution(w, h);
        LogAtFrame("Render scale " + std::to_string(percent) + " %: " + std::to_string(w) + " x " +
                   std::to_string(h) + " of " + std::to_string(width) + " x " + std::to_string(height));
    }
    // The request is taken at the next frame: the size it renders at is
    // logged once it has changed.
    const int32_t w = display->get_renderingWidth(), h = display->get_renderingHeight();
    // Two zeros mean no size has been seen yet. The first one is stored without a line, as the
    // starting point for later comparisons.
    if (shownWidth == 0 && shownHeight == 0)
    {
        shownWidth = w;
        shownHeight = h;
        return;
    }
    if (w == shownWidth && h == shownHeight)
        return;
    shownWidth = w;
    shownHeight = h;
    LogAtFrame("Rendering at " + std::to_string(w) + " x " + std::to_string(h));
}
