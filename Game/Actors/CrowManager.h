#pragma once
// A crow of the stage, as far as its fade-out goes: scared off, it fades in
// twenty steps and is destroyed about 1.5 seconds after the start.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace Sk2D
{
struct sk2dSprite;
}

namespace GameActors
{
struct CrowManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CrowManager);
    nabrix::Ref<Sk2D::sk2dSprite> skSprite;
    VelmoEngine::Color color;

    nabrix::Enumerator CoDestroy();
};
} // namespace GameActors
