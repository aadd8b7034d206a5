#pragma once
// The base of the stage's modal screens (the clear and pause screens): a
// screen is listed in GameManager.popupList from its Awake to its
// OnDestroy, and can destroy its own object. A subclass declaring its own
// Awake or OnDestroy replaces the base's, so it is never listed.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameScreens
{
struct Modal : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Modal);

    void Awake();
    void OnDestroy();
    void Start() {}
    void Update() {}
    // Bound to interface events in scene data.
    void DeleteModal();
};
} // namespace GameScreens
