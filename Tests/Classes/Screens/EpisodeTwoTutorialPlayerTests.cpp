// Stage 101's tutorial in the whole player on the shipped data: the stage
// opens its second page (not stage 1's), whose title and two lines teach
// what episode 2 brings (zombies in pairs, the boss's round), and none of
// its lines restates the basics stage 1's page already taught. Once the
// page has faded in, the frame matches a reviewed reference, and the page's
// words show whole in their boxes in each language and its font.
#include "Game/Data/UserData.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Screens/TutorialButtonUI.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Screens/LanguageFitSupport.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace EpisodeTwoTutorialPlayer
{
struct Seen
{
    int tutorialAt = 0;
    bool firstPage = true, secondPage = false;
    std::vector<std::string> lines;    // the second page's title and lines
    std::string firstTitle, firstText; // stage 1's page, as the table gives it
    std::vector<uint8_t> frame;
    std::vector<std::string> misfits; // the page's words in a language that did not show whole
};
Seen g_Seen;

using GameStage::StageManager;

std::string Shown(VelmoEngine::UI::Text* text)
{
    return text != nullptr ? ZN::Utf8(text->get_text()) : "<none>";
}

struct Boot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Boot);

    void Start()
    {
        // The fonts the logo's start-up loads, which this run skips.
        GameStage::GameManager::FontInit();
        ScreensPlayerTest::OpenStageAfresh(get_gameObject(), 101, 20261219u,
                                           ScreensPlayerTest::AsCurrentStage::Yes);
    }

    void Update()
    {
        StageManager* m = StageManager::instance.Get();
        if (m == nullptr || !g_Seen.frame.empty() || !VelmoEngine::Object::op_Implicit(m->tutorial.Get()) ||
            !m->tutorial->get_activeSelf())
            return;
        const int frame = VelmoEngine::Time::get_frameCount();
        if (g_Seen.tutorialAt == 0)
            g_Seen.tutorialAt = frame;
        // The page has faded in and its button stands.
        if (frame == g_Seen.tutorialAt + 59)
            DrawThisFrame(); // read back in the next update
        if (frame != g_Seen.tutorialAt + 60)
            return;
        auto* tutorial = m->tutorial->GetComponent<GameScreens::TutorialButtonUI>().Get();
        if (tutorial == nullptr)
            return;
        g_Seen.firstPage = tutorial->tutorial1->get_activeSelf();
        g_Seen.secondPage = tutorial->tutorial2->get_activeSelf();
        g_Seen.lines = {Shown(tutorial->title2.Get()), Shown(tutorial->text2_1.Get()),
                        Shown(tutorial->text2_2.Get())};
        g_Seen.firstTitle = ZN::Utf8(GameScreens::LocalRow(12, "system"));
        g_Seen.firstText = ZN::Utf8(GameScreens::LocalRow(13, "system"));
        g_Seen.frame = PlatformHost::Current()->LastFrame();
        // The page's three texts read rows 14, 15 and 16 of the system column.
        VelmoEngine::UI::Text* texts[] = {tutorial->title2.Get(), tutorial->text2_1.Get(),
                                          tutorial->text2_2.Get()};
        for (const LanguageFit::Language& language : LanguageFit::Languages())
        {
            const auto table = LanguageFit::Table(language.table);
            for (size_t i = 0; i < 3; ++i)
            {
                const auto row = 14 + i < table.size() ? table[14 + i].find("system") : table[0].end();
                const std::string words =
                    14 + i < table.size() && row != table[14 + i].end() ? row->second : "";
                const std::string unfit = LanguageFit::Unfit(texts[i], words, language);
                if (!unfit.empty())
                    g_Seen.misfits.push_back(std::string(language.table) + " \"" + words + "\": " + unfit);
            }
        }
    }
};
} // namespace EpisodeTwoTutorialPlayer

NABRIX_DEFINE_CLASS(EpisodeTwoTutorialPlayer::Boot, VelmoEngine::ScriptBehaviour, "Game",
                    "EpisodeTwoTutorialPlayerTests", "Boot")
{
    b.Method<&EpisodeTwoTutorialPlayer::Boot::Start>("Start");
    b.Method<&EpisodeTwoTutorialPlayer::Boot::Update>("Update");
}

namespace EpisodeTwoTutorialPlayer
{
void LoadBootLevel()
{
    LoadBootObjectWithScript("EpisodeTwoTutorialPlayerTests", "Boot");
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return (char)std::tolower(c); });
    return text;
}

// The clauses of stage 1's line ("Swipe to step, reach the exit unseen."),
// each by its first three words: what a later page restates when it holds
// one of them.
std::vector<std::string> ClausesOf(const std::string& line)
{
    std::vector<std::string> clauses;
    std::istringstream split(Lower(line));
    for (std::string clause; std::getline(split, clause, ',');)
    {
        std::istringstream words(clause);
        std::string word, opening;
        for (int n = 0; n < 3 && words >> word; ++n)
            opening += (n ? " " : "") + word;
        if (!opening.empty())
            clauses.push_back(opening);
    }
    return clauses;
}

class EpisodeTwoTutorialPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadBootLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        g_Seen = Seen{};
        // The logo, which this run skips, picks the English font for the
        // English texts.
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

TEST_F(EpisodeTwoTutorialPlayerTest, StageOneHundredOneTeachesWhatEpisodeTwoBringsNotStageOnesBasics)
{
    Host().SetFrameLimit(500);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    ASSERT_FALSE(g_Seen.frame.empty()) << "stage 101 opened no tutorial\n" << log.Text();
    EXPECT_FALSE(g_Seen.firstPage) << "stage 1's page";
    EXPECT_TRUE(g_Seen.secondPage);
    EXPECT_EQ(g_Seen.lines, (std::vector<std::string>{
                                "Episode 2: The Harbour",
                                "Now the dangers come in pairs: watch every zombie before you step.",
                                "Further on, the boss walks its round: learn it and keep to the far side.",
                            }));
    const std::vector<std::string> basics = ClausesOf(g_Seen.firstText);
    ASSERT_EQ(basics, (std::vector<std::string>{"swipe to step", "reach the exit"})) << g_Seen.firstText;
    for (const std::string& line : g_Seen.lines)
    {
        SCOPED_TRACE(line);
        EXPECT_NE(line, g_Seen.firstTitle);
        for (const std::string& clause : basics)
            EXPECT_EQ(Lower(line).find(clause), std::string::npos) << "restates \"" << clause << "\"";
    }

    for (const std::string& misfit : g_Seen.misfits)
        ADD_FAILURE() << misfit;

    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(g_Seen.frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(
        MatchesReferenceImage("Screens/tutorial-stage-101.png", g_Seen.frame.data(), width, height, 8));
}
} // namespace EpisodeTwoTutorialPlayer
