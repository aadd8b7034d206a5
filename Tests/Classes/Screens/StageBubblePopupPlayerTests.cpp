// A speech bubble and a tip popup in the shipped stage 1, in the whole
// player: once the tutorial is closed, the stage asks for the checkpoint
// speaker's bubble (as a reached checkpoint does) and, after the bubble's
// out clip has freed its slot, opens the tip of its first tip board (as a
// tap on the board does). Each is drawn at its full size and compared with
// a reviewed reference.
#include "Game/Actors/BubbleManager.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/PopupUI.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace StageBubblePopupPlayer
{
struct Seen
{
    int bubbleAt = 0, freedAt = 0, tipAt = 0;
    std::string line, tipTitle, tipText;
    std::map<std::string, std::vector<uint8_t>> frames;
};
Seen g_Seen;

using GameStage::StageManager;

struct Boot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Boot);
    int32_t quiet; // frames since the tutorial closed

    void Start()
    {
        ScreensPlayerTest::OpenStageAfresh(get_gameObject(), 1, 20261219u,
                                           ScreensPlayerTest::AsCurrentStage::Yes);
    }

    void Update()
    {
        StageManager* m = StageManager::instance.Get();
        if (m == nullptr || m->playerManager.Get() == nullptr)
            return;
        const int frame = VelmoEngine::Time::get_frameCount();
        if (VelmoEngine::Object::op_Implicit(m->tutorial.Get()) && m->tutorial->get_activeSelf())
        {
            if (VelmoEngine::GameObject* next = VelmoEngine::GameObject::Find(ZN::Str("Tutorial Next")).Get())
                nabrix::Checked(next->GetComponent<VelmoEngine::UI::Button>().Get())->get_onClick()->Invoke();
            return;
        }
        GameActors::BubbleManager* bubbles = GameActors::BubbleManager::instance.Get();
        if (bubbles == nullptr || ++quiet < 60)
            return;
        if (g_Seen.bubbleAt == 0)
        {
            bubbles->BubblePop(ZN::Str("ep1_object_checkpoint"));
            g_Seen.bubbleAt = frame;
            g_Seen.line = ZN::Utf8(nabrix::Checked(bubbles->bubbleText1.Get())->get_text());
        }
        if (frame + 1 == g_Seen.bubbleAt + 40)
            DrawThisFrame();               // read back in the next update
        if (frame == g_Seen.bubbleAt + 40) // in, and holding
            g_Seen.frames["bubble"] = PlatformHost::Current()->LastFrame();
        if (g_Seen.freedAt == 0 && frame > g_Seen.bubbleAt + 1 && !bubbles->isUse1)
            g_Seen.freedAt = frame;
        if (g_Seen.freedAt != 0 && g_Seen.tipAt == 0)
        {
            auto* popup = nabrix::As<GameScreens::PopupUI>(m->tipPopup.Get());
            nabrix::Checked(popup)->OnEnableTip(25, 22);
            g_Seen.tipAt = frame;
            g_Seen.tipTitle = ZN::Utf8((*popup->text)[0]->get_text());
            g_Seen.tipText = ZN::Utf8((*popup->text)[1]->get_text());
        }
        if (g_Seen.tipAt != 0 && frame + 1 == g_Seen.tipAt + 30)
            DrawThisFrame();                                 // read back in the next update
        if (g_Seen.tipAt != 0 && frame == g_Seen.tipAt + 30) // faded in
            g_Seen.frames["tip-popup"] = PlatformHost::Current()->LastFrame();
    }
};
} // namespace StageBubblePopupPlayer

NABRIX_DEFINE_CLASS(StageBubblePopupPlayer::Boot, VelmoEngine::ScriptBehaviour, "Game",
                    "StageBubblePopupPlayerTests", "Boot")
{
    b.Field<&StageBubblePopupPlayer::Boot::quiet>("quiet");
    b.Method<&StageBubblePopupPlayer::Boot::Start>("Start");
    b.Method<&StageBubblePopupPlayer::Boot::Update>("Update");
}

namespace
{
using StageBubblePopupPlayer::g_Seen;

void LoadBootLevel()
{
    LoadBootObjectWithScript("StageBubblePopupPlayerTests", "Boot");
}

class StageBubblePopupPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadBootLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        g_Seen = StageBubblePopupPlayer::Seen{};
        // The logo, which this run skips, picks the English font for the
        // English texts; the tip's marker is placed by it.
        GameStage::GameManager::FONT_TYPE = GameStage::GameManager::FontType::ENG;
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        // The launch skips the logo and the game manager's start-up, and
        // uses no outside services.
        ScreensPlayerTest::ResetGameStatics(ScreensPlayerTest::kResetCheckPoint);
        GameStage::GameManager::FONT_TYPE = GameStage::GameManager::FontType::ETC;
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_F(StageBubblePopupPlayerTest, ABubbleComesAndGoesThenATipPopupFadesIn)
{
    Host().SetFrameLimit(900);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    ASSERT_NE(g_Seen.bubbleAt, 0) << log.Text();
    EXPECT_FALSE(g_Seen.line.empty());
    ASSERT_NE(g_Seen.freedAt, 0) << "the out clip's event frees the slot";
    ASSERT_NE(g_Seen.tipAt, 0);
    EXPECT_FALSE(g_Seen.tipTitle.empty());
    EXPECT_FALSE(g_Seen.tipText.empty());
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    for (const char* name : {"bubble", "tip-popup"})
    {
        SCOPED_TRACE(name);
        const auto it = g_Seen.frames.find(name);
        ASSERT_NE(it, g_Seen.frames.end());
        ASSERT_GE(it->second.size(), size_t(width) * size_t(height) * 4);
        EXPECT_TRUE(MatchesReferenceImage(std::string("Screens/stage-") + name + ".png", it->second.data(),
                                          width, height, 8));
    }
}
} // namespace
