#pragma once
// Sample.SamplePanel: an immediate-mode GUI panel of the kind the level
// editor draws: a map-size text field typed on the on-screen keyboard, a
// sound toggle, a tool grid, a zoom slider and a scroll view of stages, with
// a line that shows the values (and the log, each time they change). It
// brings its own skin of flat colours.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct GUISkin;
} // namespace VelmoEngine

namespace Sample
{
struct SamplePanel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SamplePanel);

    nabrix::Ref<System::String> mapSize;
    bool sound;
    int32_t tool;
    float zoom;
    VelmoEngine::Vector2 stagesScroll;
    // The skin, made on first use.
    nabrix::Ref<VelmoEngine::GUISkin> skin;
    // The values last logged.
    nabrix::Ref<System::String> shown;

    void OnGUI();
    // The values line: "size 12 · sound on · tool Trap · zoom 2.5".
    nabrix::Ref<System::String> Summary();

private:
    void MakeSkin();
};
} // namespace Sample
