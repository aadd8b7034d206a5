#pragma once
// The stage scene's debug switches for the stage display. Every switch is on
// when the panel is created; the stage reads them through `instance`.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameScreens
{
struct UIDebug : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(UIDebug);
    static nabrix::Ref<UIDebug> instance;
    // Zombies show their exclamation marks.
    bool zombieEye;
    // Sight tiles stay visible for inspection.
    bool zombieSight;
    bool zombieConflict;
    bool trapReady;

    void Ctor();
    void Awake();
    void OnDestroy();
    // The panel draws nothing (the switches are set from the scene), so it
    // has no OnGUI: one would make every frame set up the immediate-mode
    // GUI for nothing.
};
} // namespace GameScreens
