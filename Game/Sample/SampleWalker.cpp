/*
 * Moves a walker along a row of tiles and keeps the tallies of two separate scripts. The walker's
 * tile is worked out afresh from the frames since Start, so no step is stored between updates. Its
 * counts come from the physics trigger messages, not from Update, and ShowCounts writes them to
 * the label. The tap target counts, logs and shows its taps on its own.
 */
#include "Game/Sample/SampleWalker.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <string>
#include <vector>

using Sample::SampleTapTarget;
using Sample::SampleWalker;

NABRIX_DEFINE_CLASS(SampleWalker, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleWalker")
{
    b.Field<&SampleWalker::firstX>("firstX");
    b.Field<&SampleWalker::tileSize>("tileSize");
    b.Field<&SampleWalker::tileCount>("tileCount");
    b.Field<&SampleWalker::stepFrames>("stepFrames");
    b.Field<&SampleWalker::counts>("counts");
    b.Field<&SampleWalker::enters>("enters");
    b.Field<&SampleWalker::exits>("exits");
    b.Field<&SampleWalker::startFrame>("startFrame");
    b.Method<&SampleWalker::Start>("Start");
    b.Method<&SampleWalker::Update>("Update");
    b.Method<&SampleWalker::OnTriggerEnter2D>("OnTriggerEnter2D");
    b.Method<&SampleWalker::OnTriggerExit2D>("OnTriggerExit2D");
}

NABRIX_DEFINE_CLASS(SampleTapTarget, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleTapTarget")
{
    b.Field<&SampleTapTarget::label>("label");
    b.Field<&SampleTapTarget::taps>("taps");
    b.Method<&SampleTapTarget::OnMouseDown>("OnMouseDown");
}

void SampleWalker::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
    // Fills the label before the first trigger message arrives.
    ShowCounts();
}

void SampleWalker::Update()
{
    // Both are divisors or feed one below, so a row without tiles or a zero step time leaves the
    // walker where it is.
    if (tileCount < 1 || stepFrames < 1)
        return;
    // Out along the row and back: tiles 0, 1, ... n-1, n-2, ... 1, 0, 1, ...
    const int32_t step = (VelmoEngine::Time::get_frameCount() - startFrame) / stepFrames;
    // Four tiles give a period of 6, and phases 0 to 5 give tiles 0, 1, 2, 3, 2, 1, so neither end
    // is held twice. A single tile would give period 0, hence the 1.
    const int32_t period = tileCount > 1 ? 2 * (tileCount - 1) : 1;
    const int32_t phase = step % period;
    const int32_t tile = phase < tileCount ? phase : period - phase;
    nabrix::Ref<VelmoEngine::Transform> transform = get_transform();
    VelmoEngine::Vector3 position = transform->get_position();
    const float x = firstX + float(tile) * tileSize;
    // The same tile gives the same x, so an exact comparison can skip needless writes to the
    // transform between steps.
    if (position.x == x)
        return;
    position.x = x;
    transform->set_position(position);
}

void SampleWalker::OnTriggerEnter2D(VelmoEngine::Collider2D* other)
{
    enters++;
    LogAtFrame("walker entered " + ObjectName(other));
    ShowCounts();
}

void SampleWalker::OnTriggerExit2D(VelmoEngine::Collider2D* other)
{
    exits++;
    LogAtFrame("walker left " + ObjectName(other));
    ShowCounts();
}

void SampleWalker::ShowCounts()
{
    // The label is optional; counting and logging go on without it.
    if (VelmoEngine::Object::op_Implicit(counts))
        counts->set_text(nabrix::StringNewUtf8(
            ("Entered: " + std::to_string(enters) + "  Left: " + std::to_string(exits)).c_str()));
}

void SampleTapTarget::OnMouseDown()
{
    taps++;
    LogAtFrame("tap target tapped");
    // Without a label the tap is still counted and logged.
    if (VelmoEngine::Object::op_Implicit(label))
        label->set_text(nabrix::StringNewUtf8(("Taps: " + std::to_string(taps)).c_str()));
}
