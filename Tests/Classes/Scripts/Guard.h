#pragma once
// The script of docs/managed-code.md in the form the game is written in:
// references the API returns are used as they come (checked), vectors with
// operators, a listener made from a method.
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Transform.h"

namespace Example
{
// Walks toward its post and stops within reach; an alarm makes it hurry.
struct Guard : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Guard);

    nabrix::Ref<VelmoEngine::Transform> post;           // where to walk (set by the level)
    float speed;                                        // units per second
    float reach;                                        // close enough to stop
    nabrix::Ref<VelmoEngine::Events::VelmoEvent> alarm; // others raise it
    int32_t alerts;
    bool arrived;

    void Awake();
    void Update();
    void OnAlarm();
};
} // namespace Example
