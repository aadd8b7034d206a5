// The stage's intro in the whole player on the shipped stage 1: the white
// cover fades by 0.03 a frame, the in-stage pictures and texts stay hidden
// until it has gone and then fade in together by 0.05 a frame; the
// gameplay recording starts with the stage only when the player has it on
// and none is running already.
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/StageUI.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Platform/VideoRecording/VideoRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct IntroSeen
{
    std::vector<float> cover; // the cover's alphas while it shows, in turn
    bool partsShownUnderCover = false;
    bool partsApart = false;       // a picture or text at another alpha than the rest
    std::vector<float> partsAlpha; // their common alphas while they fade in, in turn
};
IntroSeen g_Intro;

struct IntroCase
{
    const char* name;
    bool recordingOn;
    bool alreadyRecording;
    int starts; // recordings started with the stage
};
IntroCase g_IntroCase;

void SetRecording()
{
    GameData::DataIOManager::LoadBaseAll();
    GameData::UserData::enableRecode = g_IntroCase.recordingOn;
    GameData::UserData::SaveUserTable(nullptr);
    if (g_IntroCase.alreadyRecording)
        VideoRecorder::StartRecording();
    ServicesRecorder::Clear();
}

void WatchIntro()
{
    VelmoEngine::GameObject* holder = VelmoEngine::GameObject::Find(ZN::Str("Stage UI")).Get();
    auto* ui = holder != nullptr ? holder->GetComponent<GameScreens::StageUI>().Get() : nullptr;
    if (ui == nullptr || g_Intro.partsAlpha.size() > 30)
        return;
    const bool coverShown = ui->fadeBG->get_gameObject()->get_activeInHierarchy();
    // Each value once: the first frame shows the cover as it was set.
    if (coverShown && (g_Intro.cover.empty() || g_Intro.cover.back() != ui->fadeBG->get_color().a))
        g_Intro.cover.push_back(ui->fadeBG->get_color().a);
    std::vector<float> alphas;
    bool anyShown = false;
    for (int32_t i = 0; i < 7; ++i)
    {
        VelmoEngine::UI::Image* image = (*ui->ingameImage)[i];
        anyShown |= image->get_gameObject()->get_activeInHierarchy();
        alphas.push_back(image->get_color().a);
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        VelmoEngine::UI::Text* text = (*ui->ingameText)[i];
        anyShown |= text->get_gameObject()->get_activeInHierarchy();
        alphas.push_back(text->get_color().a);
    }
    if (coverShown && anyShown && alphas[0] > 0.0f)
        g_Intro.partsShownUnderCover = true;
    if (coverShown || !anyShown)
        return;
    for (float a : alphas)
        g_Intro.partsApart |= a != alphas[0];
    if (g_Intro.partsAlpha.empty() ||
        (g_Intro.partsAlpha.back() < 1.0f && g_Intro.partsAlpha.back() != alphas[0]))
        g_Intro.partsAlpha.push_back(alphas[0]);
}

int Count(const std::string& call)
{
    int n = 0;
    for (const ServiceCall& c : ServicesRecorder::CallsOf("VideoRecording"))
        n += c.call == call;
    return n;
}

const IntroCase kIntroCases[] = {
    {"RecordingOff", false, false, 0},
    {"RecordingOn", true, false, 1},
    {"RecordingOnAndRunning", true, true, 0},
};

class StageIntroPlayerTest : public StageReplay::StageReplayPlayerTest,
                             public testing::WithParamInterface<IntroCase>
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Intro = IntroSeen{};
        g_IntroCase = GetParam();
        VideoRecorder::Reset();
        ServicesRecorder::Clear();
        StageReplay::g_BeforeStage = &SetRecording;
        StageReplay::g_Watch = &WatchIntro;
    }

    void TearDown() override
    {
        VideoRecorder::Reset();
        ServicesRecorder::Clear();
        StageReplayPlayerTest::TearDown();
    }
};

TEST_P(StageIntroPlayerTest, TheCoverFadesThenThePartsFadeInTogether)
{
    const IntroCase& c = GetParam();
    LogCapture log;
    Run(1, "", 160, log);
    EXPECT_EQ(Count("StartRecording"), c.starts);

    ASSERT_GE(g_Intro.cover.size(), 30u);
    EXPECT_EQ(g_Intro.cover[0], 1.0f);
    for (size_t i = 1; i < g_Intro.cover.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(g_Intro.cover[i - 1] - g_Intro.cover[i], 0.03f, 1e-5f);
    }
    EXPECT_FALSE(g_Intro.partsShownUnderCover) << "hidden until the cover has gone";
    EXPECT_FALSE(g_Intro.partsApart) << "the pictures and texts fade in together";
    ASSERT_GE(g_Intro.partsAlpha.size(), 20u);
    EXPECT_EQ(g_Intro.partsAlpha[0], 0.0f);
    EXPECT_NEAR(g_Intro.partsAlpha[1], 0.05f, 1e-5f);
    EXPECT_EQ(g_Intro.partsAlpha.back(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(ShippedStage1, StageIntroPlayerTest, testing::ValuesIn(kIntroCases),
                         [](const testing::TestParamInfo<IntroCase>& info)
                         { return std::string(info.param.name); });
} // namespace
