#pragma once
// The development stage launcher ("StageLauncher", reached with -scene):
// a label, a field with a stage number and a start button that stores the
// number as the preference "Level" and loads "Stage" directly. A text that
// is no number stops the handler with the format error: nothing is stored
// and nothing loads.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameScreens
{
struct StageSelector : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageSelector);
    nabrix::Ref<System::String> stage;

    void Ctor();
    void OnGUI();
    // The start button's rectangle on a screen of that size.
    static VelmoEngine::Rect StartButtonRect(int32_t width, int32_t height);
    void StartStage();
};
} // namespace GameScreens
