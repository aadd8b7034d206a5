/*
 * Draws an immediate-mode form and turns its text into a stage number. Each OnGUI call redraws the
 * controls and carries the typed text over in `stage`; a press of the button hands that text to
 * StartStage, which validates it before touching any shared state. The number then goes both to
 * the preferences and to GameManager, and the current level's name is appended to the loaded-scene
 * list before the new level loads.
 */
#include "Game/Screens/StageSelector.h"

#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNHelpers.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/PlayerPrefs.h"
#include "Managed/VelmoEngine/Screen.h"

using GameScreens::StageSelector;
using VelmoEngine::Rect;

NABRIX_DEFINE_CLASS(StageSelector, VelmoEngine::ScriptBehaviour, "Game", "", "StageSelector")
{
    b.Constructor<&StageSelector::Ctor>();
    b.Field<&StageSelector::stage>("stage");
    b.Method<&StageSelector::OnGUI>("OnGUI");
}

namespace
{
using ZNHelpers::R;
} // namespace

void StageSelector::Ctor()
{
    ScriptBehaviour::Ctor();
    // A valid starting text, so pressing the button without typing launches stage 1.
    stage = ZN::Str("1");
}

Rect StageSelector::StartButtonRect(int32_t width, int32_t height)
{
    // The left edge sits at mid-width and the height is centred: 800 by 600 gives x = 400 and y =
    // 600 - 300 - 50 = 250, so the button spans 250 to 350.
    return R((float)(width - width / 2), (float)(height - height / 2 - 50), 200, 100);
}

void StageSelector::OnGUI()
{
    VelmoEngine::GUI::Label(R(0, 0, 200, 50), ZN::Str("Input X Size of Map"));
    // The control returns the edited text; without storing it, typing would be lost on the next
    // call.
    stage = VelmoEngine::GUI::TextField(R(0, 50, 200, 50), stage);
    if (VelmoEngine::GUI::Button(
            StartButtonRect(VelmoEngine::Screen::get_width(), VelmoEngine::Screen::get_height()),
            ZN::Str("Start")))
        StartStage();
}

void StageSelector::StartStage()
{
    const std::string text = stage.Get() != nullptr ? ZN::Utf8(stage) : std::string();
    int32_t level = 0;
    try
    {
        size_t used = 0;
        const long value = std::stol(text, &used);
        // std::stol stops at the first non-digit, so "12a" yields 12 with used = 2 of 3 and is
        // rejected here. The range test matters where long is 64 bits wide.
        if (used != text.size() || value < INT32_MIN || value > INT32_MAX)
            throw std::invalid_argument(text);
        level = (int32_t)value;
    }
    catch (const std::exception&)
    {
        // Empty text and numbers too large for long arrive here too, through the exceptions
        // std::stol throws itself.
        nabrix::Throw<System::FormatException>(
            ZN::Str("Input string was not in a correct format: \"" + text + "\""));
    }
    VelmoEngine::PlayerPrefs::SetInt(ZN::Str("Level"), level);
    // The stage plays the stage chosen here.
    GameStage::GameManager::selectedStageNumber = level;
    GameStage::GameManager::loadedSceneList->Add(VelmoEngine::Application::get_loadedLevelName());
    VelmoEngine::Application::LoadLevel(ZN::Str("Stage"));
}
