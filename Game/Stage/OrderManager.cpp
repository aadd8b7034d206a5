#include "Game/Stage/OrderManager.h"

using GameStage::OrderManager;

NABRIX_DEFINE_CLASS(OrderManager, VelmoEngine::ScriptBehaviour, "Game", "", "OrderManager") {}
