// A new player's first launch played on through the whole of episode 1 in
// the whole player, by the replay the coverage run plays
// (Tests/Fixtures/Screens/episode-one-walk.replay): stage 1 over its piece,
// stages 2 and 3 by the result's next stage, the hidden stage that stage 3
// opens with its three stars (its piece's panel and story), stages 4 to 10
// with the pieces of stages 7, 9 and 10 (the review request on the way,
// rated), the hidden-stage notice after stage 10, episode 2's story, then
// the collection (episode 1 complete: its lock opens; a piece's story; the
// list flicked and dragged back) and the costume screen (turned to the
// locked costume 2 and its lock's notice, back, round to costume 0 and back,
// costume 1 worn), episode 2's first stage in that costume, paused and left
// for the map, and the collection once more, built afresh (the open button
// standing at once) and closed by the back key; the map with the marker in
// costume 1. Chosen frames match reviewed references.
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/CollectionUIManager.h"
#include "Game/Screens/Costume.h"
#include "Game/Screens/Profile.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace EpisodeOneWalkPlayerTests
{

namespace EpisodeOneWalkPlayer
{
using ScreensPlayerTest::ComponentOf;
using ScreensPlayerTest::Shown;
using ScreensPlayerTest::TextOf;

struct Seen
{
    std::vector<int> cleared;  // the stages won, in order
    bool piecePanel = false;   // the hidden stage's piece panel
    std::string pieceStory;    // and the story its OK showed
    bool reviewAsked = false;  // the review request came
    bool hiddenNotice = false; // stage 10's result told of the hidden stage
    int collectionAt = 0;      // the frame the collection screen came
    bool unlockPlayed = false; // episode 1's lock opened
    int piecesShown = 0;       // episode 1's pieces showing their pictures
    int newMarks = 0;          // ... with their "new" mark
    std::string pieceTitle;    // the piece popup of the collection
    float listHighest = 0, listAfter = -1;
    std::vector<int> indexes; // the carousel's middle after each turn
    bool lockNotice = false;  // the locked costume's notice
    int wornAt = 0;
    int markerCostume = -1;
    int costumeAt = 0;
    // The collection built afresh after the stage of episode 2: its groups
    // (none animating, the open button standing), and whether the back key
    // closed it.
    GameScreens::CollectionUIManager* firstCollection = nullptr;
    int secondVisitFrames = 0;
    bool secondUnlockPlayed = false, secondOpenStanding = false;
    int secondNewMarks = 0;
    bool stage101Played = false;
    std::map<std::string, std::vector<uint8_t>> frames;
};
Seen g_Seen;
int g_LastFrame = 0;

int Frame()
{
    return VelmoEngine::Time::get_frameCount();
}

void Keep(const char* name)
{
    if (g_Seen.frames.count(name) == 0)
        g_Seen.frames[name] = PlatformHost::Current()->LastFrame();
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = Frame();
        const std::string scene = ZN::Utf8(VelmoEngine::Application::get_loadedLevelName());
        if (scene == "Stage")
            OnStage();
        else if (scene == "StageSelect")
            OnMap(frame);
        if (frame + 1 == g_LastFrame - 1)
            DrawThisFrame();
        if (frame == g_LastFrame - 1)
        {
            Keep("episode-one-marker");
            if (auto* marker = ComponentOf<GameScreens::Profile>("Marker"))
                g_Seen.markerCostume = marker->costumeNum;
        }
    }

    void OnStage()
    {
        GameStage::StageManager* stage = GameStage::StageManager::instance.Get();
        if (stage == nullptr)
            return;
        const int number = GameStage::GameManager::selectedStageNumber;
        if (number == 101)
            g_Seen.stage101Played = true;
        if (stage->isGameClear && (g_Seen.cleared.empty() || g_Seen.cleared.back() != number))
            g_Seen.cleared.push_back(number);
        if (Shown("Collection Popup"))
            g_Seen.piecePanel = true;
        if (Shown("Stage Piece Popup"))
            g_Seen.pieceStory = TextOf("Stage Piece Popup Story");
        if (Shown("Hidden Stage Popup"))
            g_Seen.hiddenNotice = true;
    }

    void OnMap(int frame)
    {
        if (Shown("Reviewpopup"))
            g_Seen.reviewAsked = true;
        auto* collection = ComponentOf<GameScreens::CollectionUIManager>("Collection");
        if (collection != nullptr && collection->collectionGroupList.Get() != nullptr &&
            collection->collectionGroupList->get_Count() > 0)
        {
            if (g_Seen.collectionAt == 0)
            {
                g_Seen.collectionAt = frame;
                g_Seen.firstCollection = collection;
            }
            GameScreens::CollectionGroup* first = collection->collectionGroupList->get_Item(0);
            if (collection != g_Seen.firstCollection)
            {
                ++g_Seen.secondVisitFrames;
                g_Seen.secondUnlockPlayed = g_Seen.secondUnlockPlayed || first->bAnimation;
                g_Seen.secondOpenStanding = first->unRockAnimation.Get() != nullptr &&
                                            first->unRockAnimation->get_gameObject()->get_activeSelf() &&
                                            !first->rockAnimation->get_gameObject()->get_activeSelf();
                g_Seen.secondNewMarks = 0;
                for (int32_t k = 0; k < 5; ++k)
                    g_Seen.secondNewMarks += (*first->newImages)[k]->get_activeSelf() ? 1 : 0;
            }
            if (first->bAnimation && !g_Seen.unlockPlayed)
            {
                g_Seen.unlockPlayed = true;
                for (int32_t k = 0; k < 5; ++k)
                {
                    if ((*first->collectionImages)[k]->get_gameObject()->get_activeSelf() &&
                        !(*first->rockImages)[k]->get_gameObject()->get_activeSelf())
                        ++g_Seen.piecesShown;
                    if ((*first->newImages)[k]->get_activeSelf())
                        ++g_Seen.newMarks;
                }
            }
            // The lock gone and the open button grown in.
            if (frame + 1 == g_Seen.collectionAt + 80)
                DrawThisFrame();
            if (frame == g_Seen.collectionAt + 80)
                Keep("episode-one-collection");
            if (Shown("Piece Popup"))
                g_Seen.pieceTitle = TextOf("Piece Popup Title");
            if (VelmoEngine::GameObject* list =
                    VelmoEngine::GameObject::Find(ZN::Str("Collection List")).Get())
            {
                const float y = list->get_transform()->get_localPosition().y;
                g_Seen.listHighest = std::max(g_Seen.listHighest, y);
                if (g_Seen.listHighest > 0)
                    g_Seen.listAfter = y;
            }
        }
        if (auto* costume = ComponentOf<GameScreens::CostumeUIManager>("Costume"))
        {
            if (g_Seen.costumeAt == 0)
                g_Seen.costumeAt = frame;
            if (g_Seen.indexes.empty() || g_Seen.indexes.back() != costume->index)
                g_Seen.indexes.push_back(costume->index);
            if (Shown("Costume Lock Popup"))
                g_Seen.lockNotice = true;
            if (g_Seen.wornAt == 0 && GameData::UserData::costumeNum == 1)
                g_Seen.wornAt = frame;
            // The worn costume in the middle, its white flash gone.
            if (g_Seen.wornAt != 0 && frame + 1 == g_Seen.wornAt + 40)
                DrawThisFrame();
            if (g_Seen.wornAt != 0 && frame == g_Seen.wornAt + 40)
                Keep("episode-one-costume-worn");
        }
    }
};
} // namespace EpisodeOneWalkPlayer

NABRIX_DEFINE_CLASS(EpisodeOneWalkPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "EpisodeOneWalkPlayerTests", "Observer")
{
    b.Method<&EpisodeOneWalkPlayer::Observer::Start>("Start");
    b.Method<&EpisodeOneWalkPlayer::Observer::Update>("Update");
}

namespace
{
using namespace EpisodeOneWalkPlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("EpisodeOneWalkPlayerTests");
}

// The replay's text and its last event's frame.
std::string WalkReplay(int& lastFrame)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Screens/episode-one-walk.replay");
    std::stringstream text;
    text << in.rdbuf();
    lastFrame = 0;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            lastFrame = std::max(lastFrame, std::atoi(line.c_str()));
    return text.str();
}

// The stored user collection's rows of episode 1: "stage:owned".
std::string StoredEpisodeOnePieces()
{
    ZN::RowList* rows = nullptr;
    if (!GameData::DataIOManager::LoadForUser(ZN::Str("UserCollectionData"), rows) || rows == nullptr)
        return "<not stored>";
    std::string out;
    for (int32_t i = 0; i < rows->get_Count(); ++i)
    {
        ZN::Row* row = rows->get_Item(i);
        if (ZN::CellText(row, "episodeID") != "1")
            continue;
        out += (out.empty() ? "" : " ") + ZN::CellText(row, "stageID") + ":" +
               ZN::CellText(row, "userHaveCollection");
    }
    return out;
}

class EpisodeOneWalkPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    EpisodeOneWalkPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}
    void ResetOwn() override { g_Seen = Seen{}; }
};

TEST_F(EpisodeOneWalkPlayerTest, APlayerCollectsEpisodeOnesPiecesOpensItsCostumeAndWearsIt)
{
    const std::string replay = WalkReplay(g_LastFrame);
    ASSERT_GT(g_LastFrame, 20000) << "the walk's replay is missing or cut short";
    g_LastFrame += 60;
    UseReplay(replay);
    Host().SetFrameLimit(g_LastFrame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    // Every stage won, each in its turn: stage 1 on the first launch, the
    // hidden stage after stage 3, then 4 to 10.
    EXPECT_EQ(g_Seen.cleared, (std::vector<int>{1, 2, 3, 10000, 4, 5, 6, 7, 8, 9, 10}))
        << "a route no longer wins its stage (make-episode-one-walk.py has the routes)";
    EXPECT_TRUE(g_Seen.piecePanel) << "the hidden stage's three stars give its piece";
    EXPECT_EQ(g_Seen.pieceStory, "A corner of an old photograph: the main street after rain.");
    EXPECT_TRUE(g_Seen.reviewAsked);
    EXPECT_FALSE(GameData::UserData::enableReviewPopup) << "rated: never asked again";
    EXPECT_TRUE(g_Seen.hiddenNotice);
    EXPECT_EQ(StoredEpisodeOnePieces(), "10000:true 1:true 7:true 9:true 10:true");

    // The collection: the complete episode's lock opened, every piece new.
    EXPECT_TRUE(g_Seen.unlockPlayed);
    EXPECT_EQ(g_Seen.piecesShown, 5);
    EXPECT_EQ(g_Seen.newMarks, 5);
    EXPECT_EQ(g_Seen.pieceTitle, "Photo Piece 3");
    EXPECT_GT(g_Seen.listHighest, 0.0f) << "the flick scrolled the list";
    EXPECT_EQ(g_Seen.listAfter, 0.0f) << "and the drag brought it back";

    // The costume screen opened at episode 1's costume, turned to the
    // locked one and round, and costume 1 worn; the marker wears it.
    EXPECT_EQ(g_Seen.indexes, (std::vector<int>{1, 2, 1, 0, 1}));
    EXPECT_TRUE(g_Seen.lockNotice);
    EXPECT_NE(g_Seen.wornAt, 0);
    EXPECT_EQ(g_Seen.markerCostume, 1);

    // Back from episode 2's first stage, the collection is built afresh:
    // the complete episode's open button stands at once, no piece new; the
    // back key closes the screen.
    EXPECT_TRUE(g_Seen.stage101Played);
    EXPECT_GT(g_Seen.secondVisitFrames, 10);
    EXPECT_LT(g_Seen.secondVisitFrames, 200) << "the back key closed it";
    EXPECT_FALSE(g_Seen.secondUnlockPlayed);
    EXPECT_TRUE(g_Seen.secondOpenStanding);
    EXPECT_EQ(g_Seen.secondNewMarks, 0);

    ScreensPlayerTest::ExpectKeptFramesMatchTheirReferences(
        g_Seen.frames, {"episode-one-collection", "episode-one-costume-worn", "episode-one-marker"},
        Host().LastFrameWidth(), Host().LastFrameHeight());
}
} // namespace
} // namespace EpisodeOneWalkPlayerTests
