#pragma once
// Sample.SampleRenderScale: the effects sample's render scale, stepped by a
// key (R in the level) through the display's full resolution, three
// quarters and a half of it. The full-screen effects cost by the pixel, so a
// game lowers the main display's rendering resolution
// (Display.SetRenderingResolution) on a slower device; the shell then
// renders into a smaller target and stretches it, filtered, over the
// screen. Each step and the size the display then renders at are logged.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
struct SampleRenderScale : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleRenderScale);

    int32_t key;        // the KeyCode that steps the scale
    int32_t step;       // 0 full, 1 three quarters, 2 half
    int32_t shownWidth; // the rendering size last logged
    int32_t shownHeight;

    void Update();
};
} // namespace Sample
