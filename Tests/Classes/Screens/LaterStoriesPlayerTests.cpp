// The stories told as the episodes' locks open, in the whole player on the
// shipped data. A first run to the map stores a clear table in which every
// stage of the episodes up to the story's is cleared with all its missions
// and the next episode's first stage is not yet enabled (after episode 4
// there is none: its story is told once the last episode is done); the
// second launch, on that progress, opens the lock and tells the story
// through the map's real cut-scene. Once the story's first page stands
// (its picture faded in, its words and the next button shown), the page
// shows that episode's own first picture and first words, and the frame
// matches the story's reviewed reference. Every page of every story, the
// prologue's too, shows its whole words in the cut-scene's text box in each
// language and its font (a longer line loses its end, mid-word).
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/CutScene.h"
#include "Game/Screens/EpisodeRockUI.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Screens/LanguageFitSupport.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace LaterStoriesPlayer
{
constexpr int kTitleTap = 230, kSeedFrame = 290, kLastFrame = 700;
// From the frame the story starts: the picture fades in over 100 frames,
// the words from 70 % of it over 100 more, the next button half a second
// after the words are 40 % in.
constexpr int kPageStands = 190;

struct Seen
{
    bool seed = false; // the first run
    bool seeded = false;
    int storyStartedAt = 0;
    std::string storyEpisode;
    std::string picture, words, tableWords;
    bool nextShown = false;
    std::vector<uint8_t> frame;
    // The story pages' words laid out in the page's text box: how many, and
    // those that did not show whole.
    int fitted = 0;
    std::vector<std::string> misfits;
};
Seen g_Seen;

// The story the case is about (1 to 4): episodes 1 to it are cleared.
int g_Story = 1;

int FirstStageOf(int episode)
{
    return episode == 1 ? 1 : (episode - 1) * 100 + 1;
}

// Every stage of the episodes up to the story's cleared with three stars
// (enough for every lock), the next episode's first stage still waiting,
// and the player back on the map from the story's episode, the stories
// before it told.
void SeedClearTable()
{
    ZN::RowList* rows = GameData::DataContainer::stageClearDataInfoTableList;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        ZN::Row* row = rows->get_Item(i);
        if (std::stoi(ZN::Utf8(ZN::TextOf(ZN::Cell(row, "episode_id")))) > g_Story)
            continue;
        for (const char* column : {"stage_enable", "mission1_clear", "mission2_clear", "mission3_clear"})
            row->set_Item(ZN::Str(column), ZN::Str("true"));
    }
    // The shipped table holds the next episode's first stage not enabled,
    // and no stage after episode 4 (without either the seed is not done,
    // which the test reports).
    ZN::Row* next = ScreensPlayerTest::ClearRow(rows, FirstStageOf(g_Story + 1));
    if (g_Story < 4 ? next == nullptr || ZN::Utf8(ZN::TextOf(ZN::Cell(next, "stage_enable"))) != "false"
                    : next != nullptr)
        return;
    ScreensPlayerTest::StoreClearTable(rows);
    GameData::UserData::lastEpisode = GameData::UserData::currentEpisode = g_Story;
    GameData::UserData::currentStage = GameData::UserData::lastStage =
        GameData::UserData::lastStageWithoutHidden = FirstStageOf(g_Story) + 9;
    GameData::UserData::playedCutSceneNum = g_Story - 1;
    GameData::UserData::SaveUserTable(nullptr);
    g_Seen.seeded = true;
}

// The words of the story's first page, as the cut-scene table names them.
std::string FirstWordsOf(int story)
{
    ZN::RowList* pages = GameData::DataContainer::cutSceneDataInfoTableList;
    for (int32_t i = 0; pages != nullptr && i < pages->get_Count(); ++i)
    {
        ZN::Row* page = pages->get_Item(i);
        if (ZN::Utf8(ZN::TextOf(ZN::Cell(page, "episodeID"))) == std::to_string(story) &&
            ZN::Utf8(ZN::TextOf(ZN::Cell(page, "cutSceneNum"))) == "0")
            return ZN::Utf8(GameData::LocalTextData::GetLocalText(
                std::stoi(ZN::Utf8(ZN::TextOf(ZN::Cell(page, "textID")))), ZN::Str("sceneText")));
    }
    return "<no page>";
}

// Every page of the cut-scene table, in each language, laid out in the
// page's text as it stands.
void FitEveryPage(VelmoEngine::UI::Text* text)
{
    ZN::RowList* pages = GameData::DataContainer::cutSceneDataInfoTableList;
    for (const LanguageFit::Language& language : LanguageFit::Languages())
    {
        const auto table = LanguageFit::Table(language.table);
        for (int32_t i = 0; pages != nullptr && i < pages->get_Count(); ++i)
        {
            const std::string id = ZN::Utf8(ZN::TextOf(ZN::Cell(pages->get_Item(i), "textID")));
            std::string words;
            for (const auto& row : table)
                if (row.count("ID") != 0 && row.at("ID") == id && row.count("sceneText") != 0)
                    words = row.at("sceneText");
            ++g_Seen.fitted;
            const std::string unfit = LanguageFit::Unfit(text, words, language);
            if (!unfit.empty())
                g_Seen.misfits.push_back(std::string(language.table) + " " + id + " \"" + words +
                                         "\": " + unfit);
        }
    }
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        if (ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "StageSelect")
            return;
        if (g_Seen.seed)
        {
            if (frame == kSeedFrame)
                SeedClearTable();
            return;
        }
        auto* locks = ScreensPlayerTest::ComponentOf<GameScreens::EpisodeRockUI>("Stage Select");
        if (locks == nullptr)
            return;
        GameScreens::CutScene* story = locks->cutScene.Get();
        if (story->bCutScenePlaying && g_Seen.storyStartedAt == 0)
        {
            g_Seen.storyStartedAt = frame;
            g_Seen.storyEpisode = ZN::Utf8(story->episodeID);
        }
        if (g_Seen.storyStartedAt == 0)
            return;
        if (frame == g_Seen.storyStartedAt + kPageStands - 1)
            DrawThisFrame(); // read back in the next update
        if (frame == g_Seen.storyStartedAt + kPageStands)
        {
            VelmoEngine::Sprite* sprite = story->mainImage->get_sprite().Get();
            g_Seen.picture = sprite != nullptr ? ZN::Utf8(sprite->get_name()) : "<none>";
            g_Seen.words = ZN::Utf8(story->mainText->get_text());
            g_Seen.tableWords = FirstWordsOf(g_Story);
            g_Seen.nextShown = story->bextButton->get_activeInHierarchy();
            g_Seen.frame = PlatformHost::Current()->LastFrame();
            FitEveryPage(story->mainText.Get());
        }
    }
};
} // namespace LaterStoriesPlayer

NABRIX_DEFINE_CLASS(LaterStoriesPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "LaterStoriesPlayerTests", "Observer")
{
    b.Method<&LaterStoriesPlayer::Observer::Start>("Start");
    b.Method<&LaterStoriesPlayer::Observer::Update>("Update");
}

namespace LaterStoriesPlayer
{
void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("LaterStoriesPlayerTests");
}

struct StoryCase
{
    int story;
    const char* picture;   // the first page's picture
    const char* reference; // the first page standing
};

void PrintTo(const StoryCase& c, std::ostream* out)
{
    *out << "story " << c.story;
}

const StoryCase kStories[] = {
    {1, "Cut1_0", "Screens/story-1.png"},
    {2, "Cut2_0", "Screens/story-2.png"},
    {3, "Cut3_0", "Screens/story-3.png"},
    {4, "Cut4_0", "Screens/story-4.png"},
};

class LaterStoriesPlayerTest : public ScreensPlayerTest::Fixture,
                               public testing::WithParamInterface<StoryCase>
{
protected:
    LaterStoriesPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
};

TEST_P(LaterStoriesPlayerTest, TheStoryOfTheOpenedLockShowsItsOwnFirstPicture)
{
    const StoryCase& c = GetParam();
    g_Story = c.story;
    g_Seen.seed = true;
    UseReplay(ScreensPlayerTest::Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kSeedFrame + 10);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
    }
    ASSERT_TRUE(g_Seen.seeded);
    RelaunchOnUserData();

    UseReplay(ScreensPlayerTest::Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kLastFrame);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    ASSERT_NE(g_Seen.storyStartedAt, 0) << "no story was told\n" << log.Text();
    EXPECT_EQ(g_Seen.storyEpisode, std::to_string(c.story));
    ASSERT_FALSE(g_Seen.frame.empty()) << "the story's first page never stood";
    EXPECT_EQ(g_Seen.picture, c.picture);
    EXPECT_EQ(g_Seen.words, g_Seen.tableWords);
    EXPECT_NE(g_Seen.words, "");
    EXPECT_TRUE(g_Seen.nextShown);
    EXPECT_EQ(GameData::UserData::playedCutSceneNum, c.story);

    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(g_Seen.frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(MatchesReferenceImage(c.reference, g_Seen.frame.data(), width, height, 8));
}

class StoryWordsPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    StoryWordsPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
};

// The prologue of a first launch is told on the same page as every story.
TEST_F(StoryWordsPlayerTest, EveryPageOfEveryStoryShowsItsWholeWordsInEachLanguage)
{
    UseReplay(ScreensPlayerTest::Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kLastFrame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_NE(g_Seen.storyStartedAt, 0) << "no prologue was told\n" << log.Text();
    EXPECT_EQ(g_Seen.storyEpisode, "0");
    ASSERT_FALSE(g_Seen.frame.empty());
    EXPECT_EQ(g_Seen.fitted, 6 * 10) << "the prologue's and four stories' two pages in six languages";
    for (const std::string& misfit : g_Seen.misfits)
        ADD_FAILURE() << misfit;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LaterStoriesPlayerTest, testing::ValuesIn(kStories),
                         [](const testing::TestParamInfo<StoryCase>& info)
                         { return "Story" + std::to_string(info.param.story); });
} // namespace LaterStoriesPlayer
