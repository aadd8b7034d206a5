// A player back with episodes 1 to 3 won, in the whole player on the
// shipped data, as the coverage run plays it: the saves, written before the
// launch in the tables' own text (unencrypted, as a table stored by an
// earlier version reads), hold every stage of episodes 1 to 3 cleared with
// all its missions and all their pieces found, stage 301 not yet open, the
// player last on stage 210 and two stories told. The title; the map opens
// episode 4's lock and tells episode 3's story, paged through; the
// collection tab shows episodes 1 to 3 whole, episode 2's star opens its
// costume (the Harbour Coat), worn, the costumes turned right and back,
// closed; episode 3's star, its costume worn, closed; a piece of episode 2
// and its popup closed; the map tab, stage 301's spot and its start, the
// stage won by its route (the citizen led out), the result's menu. The
// costume popup with the Harbour Coat worn matches its reviewed frame. A
// second launch is back with all four episodes won.
#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/CutScene.h"
#include "Game/Screens/EpisodeRockUI.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace LaterEpisodesPlayerTests
{

namespace LaterEpisodesPlayer
{
constexpr int kTitleTap = 230, kCollectionTab = 960, kHarbourStar = 1100, kHarbourWorn = 1160,
              kHarbourClosed = 1340, kMillStar = 1400, kMillWorn = 1460, kMillClosed = 1520, kPiece = 1600,
              kPieceClosed = 1700, kMapTab = 1760, kSpot = 1900, kStart = 1980, kFirstSwipe = 2300,
              kSwipeEvery = 40, kMenu = 3700, kLastFrame = 3900;
// Stage 301's route, as the stage solver finds it.
constexpr const char* kRoute = "ULLLULLLUURRURRRRUULLLUU";
// The frame kept: the costume popup, the Harbour Coat worn.
constexpr int kCostumeFrame = 1300;

struct Seen
{
    std::string storyEpisode;
    int storyAt = 0;
    std::string episodeShown;   // the map's banner once the story is over
    std::map<int, int> costume; // UserData::costumeNum by frame
    bool harbourPopup = false, millPopup = false;
    std::string pieceTitle;
    std::vector<uint8_t> frame;
    std::string stageAt;   // the scene when the route's first swipe comes
    std::string lastLevel; // the scene at the end
};
Seen g_Seen;

using ScreensPlayerTest::Shown;
using ScreensPlayerTest::TextOf;

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        const std::string level = ZN::Utf8(VelmoEngine::Application::get_loadedLevelName());
        g_Seen.costume[frame] = GameData::UserData::costumeNum;
        if (frame == kFirstSwipe)
            g_Seen.stageAt = level;
        if (frame == kLastFrame - 1)
            g_Seen.lastLevel = level;
        if (level != "StageSelect")
            return;
        if (auto* locks = ScreensPlayerTest::ComponentOf<GameScreens::EpisodeRockUI>("Stage Select"))
        {
            GameScreens::CutScene* story = locks->cutScene.Get();
            if (story != nullptr && story->bCutScenePlaying && g_Seen.storyAt == 0)
            {
                g_Seen.storyAt = frame;
                g_Seen.storyEpisode = ZN::Utf8(story->episodeID);
            }
        }
        if (frame == kCollectionTab - 1)
            g_Seen.episodeShown = TextOf("Episode Number");
        if (frame == kHarbourClosed - 1)
            g_Seen.harbourPopup = Shown("Costume Close");
        if (frame == kMillClosed - 1)
            g_Seen.millPopup = Shown("Costume Close");
        if (frame == kPiece + 60 && Shown("Piece Popup"))
            g_Seen.pieceTitle = TextOf("Piece Popup Title");
        if (frame == kCostumeFrame - 1)
            DrawThisFrame(); // read back in the next update
        if (frame == kCostumeFrame)
            g_Seen.frame = PlatformHost::Current()->LastFrame();
    }
};
} // namespace LaterEpisodesPlayer

NABRIX_DEFINE_CLASS(LaterEpisodesPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "LaterEpisodesPlayerTests", "Observer")
{
    b.Method<&LaterEpisodesPlayer::Observer::Start>("Start");
    b.Method<&LaterEpisodesPlayer::Observer::Update>("Update");
}

namespace
{
using namespace LaterEpisodesPlayer;
using ScreensPlayerTest::Tap;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("LaterEpisodesPlayerTests");
}

// The shipped table's rows, tab-separated, each passed through `edit`
// (the header row is kept as it is).
std::string EditedTable(const std::string& name, void (*edit)(std::vector<std::string>& cells))
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/" + name + ".txt");
    std::string line, out;
    bool header = true;
    while (std::getline(in, line))
    {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        if (!header && !cells.empty())
            edit(cells);
        header = false;
        for (size_t i = 0; i < cells.size(); ++i)
            out += (i ? "\t" : "") + cells[i];
        out += "\n";
    }
    return out;
}

// The last episode won in the saves a test writes.
int g_LastWon = 3;

bool Won(const std::vector<std::string>& cells)
{
    return std::stoi(cells[0]) <= g_LastWon;
}

std::string Swipe(long frame, char move)
{
    int x0 = 333, y0 = 150, x1 = 333, y1 = 220;
    if (move == 'U')
        std::swap(y0, y1);
    else if (move == 'L' || move == 'R')
    {
        x0 = move == 'L' ? 368 : 298, x1 = move == 'L' ? 298 : 368;
        y0 = y1 = 190;
    }
    auto line = [](long f, const char* what, int x, int y)
    { return std::to_string(f) + " " + what + " 0 " + std::to_string(x) + " " + std::to_string(y) + "\n"; };
    return line(frame, "down", x0, y0) + line(frame + 2, "move", (x0 + x1) / 2, (y0 + y1) / 2) +
           line(frame + 4, "up", x1, y1);
}

class LaterEpisodesPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    LaterEpisodesPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }

    // The stages and pieces of episodes 1 to lastWon won, the player last
    // on stage 210 with `told` stories told.
    void WriteSaves(int lastWon, int told)
    {
        g_LastWon = lastWon;
        const std::string documents = m_BundleFolder + "/user/Documents";
        std::filesystem::create_directories(documents);
        std::ofstream(documents + "/RVStageClearData.rvd")
            << EditedTable("StageClearData",
                           [](std::vector<std::string>& cells)
                           {
                               if (Won(cells))
                                   for (size_t i = 2; i < 6 && i < cells.size(); ++i)
                                       cells[i] = "true";
                           });
        std::ofstream(documents + "/RVUserCollectionData.rvd")
            << EditedTable("UserCollectionData",
                           [](std::vector<std::string>& cells)
                           {
                               if (Won(cells) && cells.size() > 3)
                                   cells[3] = "true";
                           });
        std::ofstream(documents + "/RVUserData.rvd")
            << "userID\tcurrentEpisode\tcurrentStage\tlastEpisode\tlastStage\tlastStageWithoutHidden\tisFirst"
               "\t"
               "enableBGM\tenableSFX\tenableRecode\tenableReviewPopup\tplayedCutSceneNum\tmoveSpeed\tcostumeN"
               "um\n"
               "coverage\t3\t210\t3\t210\t210\tFalse\tTrue\tTrue\tFalse\tFalse\t"
            << told << "\t10\t0\n";
    }
};

TEST_F(LaterEpisodesPlayerTest, EpisodeFourOpensTheCostumesOfTwoAndThreeAreWornAndItsFirstStageIsWon)
{
    WriteSaves(3, 2);
    std::string replay = Tap(kTitleTap, 333, 302);
    for (int frame = 480; frame < 900; frame += 10)
        replay += Tap(frame, 597, 340);
    // Points of the 667 x 375 screen: the collection tab; episode 2's star,
    // the costume's wear button, the costume to the right and back, the
    // popup's close button; episode 3's star, wear, close; episode 2's
    // first piece and its popup's close button; the map tab, stage 301's
    // spot and the ready popup's start.
    replay += Tap(kCollectionTab, 28, 151) + Tap(kHarbourStar, 545, 181) + Tap(kHarbourWorn, 333, 236) +
              Tap(kHarbourWorn + 60, 413, 190) + Tap(kHarbourWorn + 120, 253, 190) +
              Tap(kHarbourClosed, 632, 35) + Tap(kMillStar, 545, 268) + Tap(kMillWorn, 333, 236) +
              Tap(kMillClosed, 632, 35) + Tap(kPiece, 157, 186) + Tap(kPieceClosed, 467, 111) +
              Tap(kMapTab, 28, 115) + Tap(kSpot, 222, 187) + Tap(kStart, 392, 305);
    long frame = kFirstSwipe;
    for (const char* move = kRoute; *move; ++move, frame += kSwipeEvery)
        replay += Swipe(frame, *move);
    replay += Tap(kMenu, 333, 327);
    UseReplay(replay);
    Host().SetFrameLimit(kLastFrame);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    EXPECT_EQ(g_Seen.storyEpisode, "3") << "episode 3's story, as episode 4's lock opens";
    EXPECT_EQ(g_Seen.episodeShown, "Episode 4");
    EXPECT_TRUE(g_Seen.harbourPopup);
    EXPECT_TRUE(g_Seen.millPopup);
    EXPECT_EQ(g_Seen.costume[kHarbourStar], 0);
    EXPECT_EQ(g_Seen.costume[kHarbourClosed], 2) << "the Harbour Coat worn";
    EXPECT_EQ(g_Seen.costume[kMillClosed], 3) << "the mill's costume worn";
    EXPECT_EQ(g_Seen.pieceTitle, "Harbour Photo 1");
    EXPECT_EQ(g_Seen.stageAt, "Stage");
    EXPECT_TRUE(log.Contains("Stage:GameClear:301")) << log.Text();
    EXPECT_EQ(g_Seen.lastLevel, "StageSelect") << "back on the map from the result";
    EXPECT_EQ(GameData::UserData::playedCutSceneNum, 3);

    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(g_Seen.frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(MatchesReferenceImage("Screens/later-episodes-harbour-coat.png", g_Seen.frame.data(), width,
                                      height, 8));
}
// All four episodes won and the saves a step behind (the player's episode
// still 3, three stories told): the map moves the player on to episode 4
// and tells the last story; episode 4's star in the collection opens its
// costume, which is worn.
TEST_F(LaterEpisodesPlayerTest, AllFourEpisodesWonTellTheLastStoryAndEpisodeFoursCostumeIsWorn)
{
    // The same frames as the first launch's episode 2 star and wear taps.
    constexpr int kFourStar = kHarbourStar, kFourWorn = kHarbourWorn, kFourClosed = kHarbourWorn + 60;
    WriteSaves(4, 3);
    std::string replay = Tap(kTitleTap, 333, 302);
    for (int frame = 480; frame < 900; frame += 10)
        replay += Tap(frame, 597, 340);
    replay += Tap(kCollectionTab, 28, 151) + Tap(kFourStar, 545, 355) + Tap(kFourWorn, 333, 236) +
              Tap(kFourClosed, 632, 35);
    UseReplay(replay);
    Host().SetFrameLimit(kFourClosed + 40);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    EXPECT_EQ(g_Seen.storyEpisode, "4") << "the last story";
    EXPECT_EQ(g_Seen.episodeShown, "Episode 4");
    EXPECT_EQ(GameData::UserData::lastEpisode, 4);
    EXPECT_EQ(GameData::UserData::currentStage, 301);
    EXPECT_EQ(GameData::UserData::playedCutSceneNum, 4);
    EXPECT_EQ(g_Seen.costume[kFourStar], 0);
    EXPECT_EQ(g_Seen.costume[kFourClosed], 4) << "episode 4's costume worn";
}
} // namespace
} // namespace LaterEpisodesPlayerTests
