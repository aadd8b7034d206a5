/*
 * Holds the code of several small, independent components, each driven by engine events or by UI
 * handlers. Credit and RecodeUI advance a value every frame and write it to their graphic, while
 * the others act only when called. Labels take their words from the local text table, and the
 * review answers are saved through UserData. The two stage buttons share LeaveFor, which records
 * the current scene before loading the next, so the stage number must be in GameManager by then.
 */
#include "Game/Screens/SmallUI.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Platform/VideoRecording/VideoRecorder.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"

using GameScreens::Credit;
using GameScreens::LocalTextRow;
using GameScreens::RecodeUI;
using GameScreens::ReviewUI;
using GameScreens::TextPressed;
using GameScreens::UISetAlpha;
using GameScreens::ZombieUIButtonStageSelect;
using GameScreens::ZombieUIButtonStartGame;

NABRIX_DEFINE_CLASS(Credit, VelmoEngine::ScriptBehaviour, "Game", "", "Credit")
{
    b.Constructor<&Credit::Ctor>();
    b.Field<&Credit::contents>("contents");
    // Registered with the private attribute, as are posY and mouseDownPosY, although the C++
    // struct leaves them public.
    b.Field<&Credit::speed>("speed", nabrix::kFieldAttrPrivate);
    b.Field<&Credit::posY>("posY", nabrix::kFieldAttrPrivate);
    b.Field<&Credit::mouseDownPosY>("mouseDownPosY", nabrix::kFieldAttrPrivate);
    b.Method<&Credit::OnEnable>("OnEnable");
    b.Method<&Credit::Update>("Update");
    b.Method<&Credit::MouseDown>("MouseDown");
    b.Method<&Credit::MouseDrag>("MouseDrag");
    b.Method<&Credit::CloseCredit>("CloseCredit");
}

NABRIX_DEFINE_CLASS(RecodeUI, VelmoEngine::ScriptBehaviour, "Game", "", "RecodeUI")
{
    b.Constructor<&RecodeUI::Ctor>();
    b.Field<&RecodeUI::rec>("rec");
    b.Field<&RecodeUI::fFade>("fFade", nabrix::kFieldAttrPrivate);
    b.Field<&RecodeUI::fFadeSpeed>("fFadeSpeed", nabrix::kFieldAttrPrivate);
    b.Method<&RecodeUI::Start>("Start");
    b.Method<&RecodeUI::Update>("Update");
}

NABRIX_DEFINE_CLASS(ReviewUI, VelmoEngine::ScriptBehaviour, "Game", "", "ReviewUI")
{
    b.Field<&ReviewUI::main>("main");
    b.Field<&ReviewUI::sub>("sub");
    b.Field<&ReviewUI::yes>("yes");
    b.Field<&ReviewUI::remind>("remind");
    b.Field<&ReviewUI::no>("no");
    b.Method<&ReviewUI::Start>("Start");
    b.Method<&ReviewUI::Update>("Update");
    b.Method<&ReviewUI::OnYes>("OnYes");
    b.Method<&ReviewUI::OnNo>("OnNo");
}

NABRIX_DEFINE_CLASS(TextPressed, VelmoEngine::ScriptBehaviour, "Game", "", "TextPressed")
{
    b.Constructor<&TextPressed::Ctor>();
    b.Field<&TextPressed::text>("text");
    b.Field<&TextPressed::color_black>("color_black");
    b.Field<&TextPressed::color_white>("color_white");
    b.Field<&TextPressed::bPressed>("bPressed");
    b.Method<&TextPressed::Start>("Start");
    b.Method<&TextPressed::Update>("Update");
    b.Method<&TextPressed::OnMouseDown>("OnMouseDown");
    b.Method<&TextPressed::OnMouseUp>("OnMouseUp");
    b.Method<&TextPressed::OnMouseEnter>("OnMouseEnter");
    b.Method<&TextPressed::OnMouseExit>("OnMouseExit");
}

NABRIX_DEFINE_CLASS(UISetAlpha, VelmoEngine::ScriptBehaviour, "Game", "", "UISetAlpha")
{
    b.Field<&UISetAlpha::image>("image");
    b.Method<&UISetAlpha::Start>("Start");
    b.Method<&UISetAlpha::Update>("Update");
    b.Method<&UISetAlpha::SetAlpha>("SetAlpha");
}

NABRIX_DEFINE_CLASS(LocalTextRow, VelmoEngine::ScriptBehaviour, "Game", "", "LocalTextRow")
{
    b.Field<&LocalTextRow::text>("text");
    b.Field<&LocalTextRow::row>("row");
    b.Field<&LocalTextRow::column>("column");
    b.Method<&LocalTextRow::OnEnable>("OnEnable");
}

NABRIX_DEFINE_CLASS(ZombieUIButtonStageSelect, VelmoEngine::ScriptBehaviour, "Game", "",
                    "ZombieUIButtonStageSelect")
{
    b.Field<&ZombieUIButtonStageSelect::stageNumber>("stageNumber");
    b.Method<&ZombieUIButtonStageSelect::Start>("Start");
    b.Method<&ZombieUIButtonStageSelect::Update>("Update");
    b.Method<&ZombieUIButtonStageSelect::StartGame>("StartGame");
}

NABRIX_DEFINE_CLASS(ZombieUIButtonStartGame, VelmoEngine::ScriptBehaviour, "Game", "",
                    "ZombieUIButtonStartGame")
{
    b.Method<&ZombieUIButtonStartGame::Start>("Start");
    b.Method<&ZombieUIButtonStartGame::Update>("Update");
    b.Method<&ZombieUIButtonStartGame::OnClick>("OnClick");
    b.Method<&ZombieUIButtonStartGame::SceneChange>("SceneChange");
}

namespace
{
// The current scene's name is added first, while it is still the loaded one.
void LeaveFor(const char* scene)
{
    GameStage::GameManager::loadedSceneList->Add(VelmoEngine::Application::get_loadedLevelName());
    VelmoEngine::Application::LoadLevel(ZN::Str(scene));
}
} // namespace

// ---------------------------------------------------------------- credits

void Credit::Ctor()
{
    ScriptBehaviour::Ctor();
    speed = 0.8f;
    posY = 600;
}

// Each showing starts again from 600, wherever the last one stopped.
void Credit::OnEnable()
{
    posY = 600;
    Required(contents.Get())->set_anchoredPosition(VelmoEngine::Vector2{0, 600});
}

// The position is written before the wrap test, so a wrapped value shows on the next frame with
// speed added: after passing 3900 the text next appears at 0.8. Untouched, the first pass from 600
// takes about 4125 frames.
void Credit::Update()
{
    posY += speed;
    Required(contents.Get())->set_anchoredPosition(VelmoEngine::Vector2{0, posY});
    if (posY > 3900)
        posY = 0;
    else if (posY < 0)
        posY = 3850;
}

void Credit::MouseDown()
{
    mouseDownPosY = VelmoEngine::Input::get_mousePosition().y;
}

// Moving the reference point at each event makes every drag add only the movement since the last
// one: pressed at 300, then dragged to 320 and 350, posY gains 20 and then 30. The text itself
// moves at the next Update, which still adds speed during a drag.
void Credit::MouseDrag()
{
    const float y = VelmoEngine::Input::get_mousePosition().y;
    posY += y - mouseDownPosY;
    mouseDownPosY = y;
}

// Only the music changes here; the credits are not hidden by this method.
void Credit::CloseCredit()
{
    PlayBGM(GameActors::BGMManager::BGMType::MENU);
}

// ---------------------------------------------------------------- recording

void RecodeUI::Ctor()
{
    ScriptBehaviour::Ctor();
    fFade = 0;
    fFadeSpeed = 0.02f;
}

// fFade is the indicator's opacity, and the sign of fFadeSpeed is the direction of the blink.
// Recording bounces it between 0 and 1; without recording it can only fall.
void RecodeUI::Update()
{
    if (VideoRecorder::IsRecording())
    {
        fFade += fFadeSpeed;
        SetWhite(rec, fFade);
        if (fFade >= 1)
        {
            SetWhite(rec, 1);
            fFade = 1;
            fFadeSpeed = -fFadeSpeed;
        }
        else if (fFade <= 0)
        {
            SetWhite(rec, 0);
            fFade = 0;
            fFadeSpeed = -fFadeSpeed;
        }
        return;
    }
    // Already invisible, so nothing is written while no recording runs.
    if (fFade <= 0)
        return;
    // A stop during the rising half turns the fade around at its present opacity instead of
    // finishing the blink.
    if (fFadeSpeed > 0)
        fFadeSpeed = -fFadeSpeed;
    fFade += fFadeSpeed;
    SetWhite(rec, fFade);
    if (fFade <= 0)
    {
        SetWhite(rec, 0);
        fFade = 0;
    }
}

// ---------------------------------------------------------------- review

void ReviewUI::Start()
{
    Required(main.Get())->set_text(LocalRow(17, "system"));
    Required(sub.Get())->set_text(LocalRow(18, "system"));
    Required(yes.Get())->set_text(LocalRow(21, "system"));
    Required(remind.Get())->set_text(LocalRow(22, "system"));
    Required(no.Get())->set_text(LocalRow(23, "system"));
}

void ReviewUI::OnYes()
{
    GameData::UserData::enableReviewPopup = false;
    // Saved before the page opens, so the answer is stored even if the player does not come back
    // to the game.
    GameData::UserData::SaveUserTable(nullptr);
    const std::string& page = GetServicesConfig().reviewURL;
    if (!page.empty())
        VelmoEngine::Application::OpenURL(ZN::Str(page));
}

// Same record as OnYes, without opening a page.
void ReviewUI::OnNo()
{
    GameData::UserData::enableReviewPopup = false;
    GameData::UserData::SaveUserTable(nullptr);
}

// ---------------------------------------------------------------- buttons

void TextPressed::Ctor()
{
    ScriptBehaviour::Ctor();
    color_black = VelmoEngine::Color{0, 0, 0, 1};
    color_white = VelmoEngine::Color{1, 1, 1, 1};
}

// bPressed remembers that the press began on this button. Leaving the button turns the text white
// but keeps the flag, so sliding back on turns it black again; releasing clears it.
void TextPressed::OnMouseDown()
{
    Required(text.Get())->set_color(color_black);
    bPressed = true;
}

void TextPressed::OnMouseUp()
{
    Required(text.Get())->set_color(color_white);
    bPressed = false;
}

void TextPressed::OnMouseEnter()
{
    // Without this test, a pointer merely passing over the button would blacken the text.
    if (bPressed)
        Required(text.Get())->set_color(color_black);
}

void TextPressed::OnMouseExit()
{
    Required(text.Get())->set_color(color_white);
}

void UISetAlpha::SetAlpha(float x)
{
    // The qualified name is needed: inside this method a plain SetAlpha finds the member, which
    // takes one argument.
    GameScreens::SetAlpha(image, x);
}

// Makes its own checks instead of calling LocalRow, which would raise on a missing row or column.
// A missing table, a row out of range and an absent cell all end as a null cell and a logged
// error.
void LocalTextRow::OnEnable()
{
    // A row or column the language table lacks is a slip of the scene's or
    // the table's author: said, and the label keeps the words it has.
    ZN::RowList* rows = GameData::DataContainer::localTextDataInfoTableList;
    // An unset column becomes an empty name, so the lookup and the message below can use it
    // without a null test.
    const std::string name = column != nullptr ? ZN::Utf8(column) : std::string();
    System::Object* cell = rows != nullptr && row >= 0 && row < rows->get_Count()
                               ? ZN::Cell(rows->get_Item(row), name.c_str())
                               : nullptr;
    if (cell == nullptr)
    {
        VelmoEngine::Debug::LogError(ZN::Concat(
            {ZN::Str("LocalTextRow of " + ZN::Utf8(get_gameObject()->get_name()) + ": the language table "),
             GameData::LocalTextDataIOManager::GetSheetNameByLanguage(),
             ZN::Str(" has no row " + std::to_string(row) + " with a \"" + name + "\" (it has " +
                     std::to_string(rows != nullptr ? rows->get_Count() : 0) + " rows)")}));
        return;
    }
    // text is required only once a cell has been found, so a failed lookup logs its error even
    // when the label reference is missing.
    Required(text.Get())->set_text(ZN::TextOf(cell));
}

// Sets only the stage number. Unlike Ready::StartGame it leaves the saved progress, the episode,
// the play count and the checkpoint flags as they are.
void ZombieUIButtonStageSelect::StartGame()
{
    GameStage::GameManager::selectedStageNumber = stageNumber;
    LeaveFor("Stage");
}

// Only logs the tap; the scene change is a separate method.
void ZombieUIButtonStartGame::OnClick()
{
    VelmoEngine::Debug::Log(ZN::Str("Button Clicked"));
}

// Loads with whatever selectedStageNumber already holds, so it must have been set earlier.
void ZombieUIButtonStartGame::SceneChange()
{
    LeaveFor("Stage");
}
