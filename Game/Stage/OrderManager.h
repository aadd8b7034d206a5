#pragma once
// The stage's draw-order service.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameStage
{
struct OrderManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(OrderManager);
};
} // namespace GameStage
