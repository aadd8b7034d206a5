#include "Game/Screens/ClearModal.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"

using GameScreens::ClearModal;

NABRIX_DEFINE_CLASS(ClearModal, VelmoEngine::ScriptBehaviour, "Game", "", "ClearModal")
{
    b.Field<&ClearModal::isFilled>("isFilled");
    b.Field<&ClearModal::isClear>("isClear");
    b.Method<&ClearModal::SetGameClear>("SetGameClear");
}

void ClearModal::SetGameClear(bool clear)
{
    isFilled = true;
    isClear = clear;
    ZN::ZNDebug::Log(ZN::Str(clear ? "ClearModal : clear" : "ClearModal : fail"));
}
