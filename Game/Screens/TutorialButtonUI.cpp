/*
 * Fills in the tutorial page that belongs to the selected stage and keeps it up until the player
 * dismisses it. Start chooses the page and its texts once, Update refreshes the button's opacity
 * and watches the back key, and both ways out meet in Close. Closing also writes to the stage and
 * mission managers, so their instances must exist by then.
 */
#include "Game/Screens/TutorialButtonUI.h"

#include "Game/Data/MissionManager.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/RectTransform.h"

using GameScreens::TutorialButtonUI;

NABRIX_DEFINE_CLASS(TutorialButtonUI, VelmoEngine::ScriptBehaviour, "Game", "", "TutorialButtonUI")
{
    b.Field<&TutorialButtonUI::tutorial>("tutorial");
    b.Field<&TutorialButtonUI::tutorial1>("tutorial1");
    b.Field<&TutorialButtonUI::tutorial2>("tutorial2");
    b.Field<&TutorialButtonUI::button2>("button2");
    b.Field<&TutorialButtonUI::color>("color");
    b.Field<&TutorialButtonUI::title1>("title1");
    b.Field<&TutorialButtonUI::title2>("title2");
    b.Field<&TutorialButtonUI::text1>("text1");
    b.Field<&TutorialButtonUI::text2_1>("text2_1");
    b.Field<&TutorialButtonUI::text2_2>("text2_2");
    b.Field<&TutorialButtonUI::bExit>("bExit");
    b.Method<&TutorialButtonUI::Start>("Start");
    b.Method<&TutorialButtonUI::Update>("Update");
    b.Method<&TutorialButtonUI::OnNextPage>("OnNextPage");
}

void TutorialButtonUI::Start()
{
    // For any other stage number neither page nor text is touched, and the objects keep the state
    // the scene gave them.
    const int32_t stage = GameStage::GameManager::selectedStageNumber;
    if (stage == 1)
    {
        SetActive(tutorial1, true);
        SetActive(tutorial2, false);
        Required(title1.Get())->set_text(LocalRow(12, "system"));
        Required(text1.Get())->set_text(LocalRow(13, "system"));
    }
    else if (stage == 101)
    {
        SetActive(tutorial1, false);
        SetActive(tutorial2, true);
        Required(title2.Get())->set_text(LocalRow(14, "system"));
        Required(text2_1.Get())->set_text(LocalRow(15, "system"));
        Required(text2_2.Get())->set_text(LocalRow(16, "system"));
    }
}

void TutorialButtonUI::Update()
{
    // The x scale of `color` serves as an opacity value: a scale of 0.5 draws the button half
    // transparent, so whatever changes that scale makes the button fade.
    SetWhite(button2, Required(color.Get())->get_localScale().x);
    // Once closed, bExit keeps later presses of the key from running Close again and overwriting
    // the managers' flags.
    if (!bExit && VelmoEngine::Input::GetKeyDown(VelmoEngine::KeyCode::Escape))
        Close();
}

void TutorialButtonUI::OnNextPage()
{
    Close();
}

// Hides the root object rather than the single pages, so it works the same for both stages.
// Nothing here resets bExit, so the key stays ignored for the rest of this component's life.
void TutorialButtonUI::Close()
{
    bExit = true;
    Required(GameStage::StageManager::instance.Get())->isShowPopup = false;
    SetActive(tutorial, false);
    Required(GameData::MissionManager::instance.Get())->gameEnd = false;
}
