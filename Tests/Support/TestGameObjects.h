#pragma once
// Game objects made from code the way the engine makes a new one: reset,
// named, awakened, optionally activated, with a Transform.
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

inline Velmo::GameObject* MakeTestGameObject(const char* name, bool active)
{
    Velmo::GameObject* go = Object::Produce<Velmo::GameObject>(kMemBaseObjectId);
    go->Reset();
    go->SetName(name);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    if (active)
        go->Activate();
    AddComponentUnchecked(*go, Transform::kClassID, nullptr, nullptr);
    return go;
}
