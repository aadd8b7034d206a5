#include "Game/Screens/PopupUI.h"

#include "Managed/VelmoEngine/GameObject.h"

using GameScreens::PopupUI;

NABRIX_DEFINE_CLASS(PopupUI, VelmoEngine::ScriptBehaviour, "Game", "", "PopupUI")
{
    b.Field<&PopupUI::tipTitle>("tipTitle");
    b.Field<&PopupUI::tipContent>("tipContent");
    b.Field<&PopupUI::tipOpens>("tipOpens");
    b.Method<&PopupUI::OnEnableTip>("OnEnableTip");
}

void PopupUI::OnEnableTip(int32_t tTitle, int32_t tContent)
{
    tipTitle = tTitle;
    tipContent = tContent;
    ++tipOpens;
    get_gameObject()->SetActive(true);
}
