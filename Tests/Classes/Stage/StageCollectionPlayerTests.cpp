// The collection piece in the whole player: on the shipped stage 1,
// replayed swipes walk the player off its route onto the piece at 10,6 and
// back, then up to the goal. The piece flashes while the player stands
// beside it, is taken when the player steps on it (it rises, fades and is
// gone), and the win stores it as owned and new in the user collection
// table and counts the first-piece achievement. A route that passes the
// piece by leaves the table as shipped. Winning the hidden stage of
// episode 1 with its three stars, on the shipped tables, opens the result's
// panel of the piece the hidden stage gives, with the piece's picture, whose
// button shows the piece's title and story.
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/CollectionManager.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using StageReplay::g_Seen;

struct PieceSeen
{
    bool placed = false;    // the piece stood on the stage with its art key
    bool flashed = false;   // it flashed while the player stood beside it
    bool taken = false;     // the stage counted it as taken
    bool goneAfter = false; // and it was gone before the stage ended
};
PieceSeen g_Piece;

void WatchPiece()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    VelmoEngine::GameObject* piece = VelmoEngine::GameObject::Find(ZN::Str("Collection Piece(Clone)")).Get();
    if (piece != nullptr)
    {
        auto* manager = piece->GetComponent<GameData::CollectionManager>().Get();
        if (manager != nullptr && ZN::Utf8(manager->artKey) == "photo_piece_2" && manager->episodeId == 1 &&
            manager->stageId == 1)
            g_Piece.placed = true;
        if (manager != nullptr && manager->isFlash)
            g_Piece.flashed = true;
    }
    if (m->isGetCollection)
        g_Piece.taken = true;
    if (g_Piece.taken && piece == nullptr && !m->isGameClear)
        g_Piece.goneAfter = true;
}

struct CollectionCase
{
    const char* name;
    const char* moves;
    const char* steps;
    bool taken;
};

void PrintTo(const CollectionCase& c, std::ostream* out)
{
    *out << c.moves;
}

const CollectionCase kCollectionCases[] = {
    // Up column 7 to the checkpoint's row, right along row 6 onto the
    // piece, back, and up column 7 to the goal; the step aside and back
    // keeps the watcher's turns as on the straight route.
    {"ThroughThePiece", "UUUUUURRRLLLRLUUUUU",
     "7,0 7,1 7,2 7,3 7,4:R 7,5 7,6 8,6 9,6 10,6:R 9,6 8,6 7,6 8,6 7,6 7,7 7,8 7,9 7,10:L", true},
    // Straight up column 7: the piece stays where it is.
    {"PastThePiece", "UUUUUUUUUUU", "7,0 7,1 7,2 7,3 7,4:R 7,5 7,6 7,7 7,8 7,9 7,10:L", false},
};

class StageCollectionPlayerTest : public StageReplay::StageReplayPlayerTest,
                                  public testing::WithParamInterface<CollectionCase>
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Piece = PieceSeen{};
        StageReplay::g_Watch = &WatchPiece;
    }
};

TEST_P(StageCollectionPlayerTest, APieceSteppedOnIsTakenAndTheWinStoresIt)
{
    const CollectionCase& c = GetParam();
    constexpr long kFirst = 420, kEvery = 60;
    const std::string moves = c.moves;
    LogCapture log;
    // Frames enough for the win and the result screen's opening.
    Run(1, StageReplay::Swipes(moves, kFirst, kEvery), kFirst + (long)(moves.size() + 6) * kEvery, log);
    EXPECT_FALSE(g_Seen.lost) << g_Seen.lostAt;
    EXPECT_EQ(g_Seen.steps, c.steps);
    ASSERT_TRUE(g_Seen.won) << log.Text();
    EXPECT_TRUE(g_Piece.placed);
    EXPECT_EQ(g_Piece.flashed, c.taken);
    EXPECT_EQ(g_Piece.taken, c.taken);
    EXPECT_EQ(g_Piece.goneAfter, c.taken);

    const std::string stored =
        ZN::Utf8(GameData::DataIOManager::LoadCSVFromStorage(ZN::Str("UserCollectionData")));
    const std::string row =
        c.taken ? "\n1\t1\ttrue\ttrue\ttrue\tphoto_piece_2" : "\n1\t1\ttrue\tfalse\tfalse\tphoto_piece_2";
    if (c.taken)
    {
        EXPECT_NE(stored.find(row), std::string::npos) << stored;
    }
    else
    {
        // Written only when a piece was taken: nothing stored, or the row as shipped.
        EXPECT_EQ(stored.find("\n1\t1\ttrue\ttrue"), std::string::npos) << stored;
    }
    EXPECT_EQ(stored.find("\n1\t2\ttrue\ttrue"), std::string::npos) << "only this stage's piece: " << stored;
    const std::string achievements =
        ZN::Utf8(GameData::DataIOManager::LoadCSVFromStorage(ZN::Str("AchieveData")));
    EXPECT_NE(achievements.find(c.taken ? "Vesk_collection\t0\t1\tTRUE" : "Vesk_collection\t0\t1\tFALSE"),
              std::string::npos)
        << achievements;
}

INSTANTIATE_TEST_SUITE_P(ShippedStage1, StageCollectionPlayerTest, testing::ValuesIn(kCollectionCases),
                         [](const testing::TestParamInfo<CollectionCase>& info)
                         { return std::string(info.param.name); });

struct PanelSeen
{
    int shownFor = 0;                // frames the piece's panel has shown
    std::string picture;             // its piece picture
    std::string heading, body, open; // its texts and its button's
    std::string title, story;        // the piece popup its button opened
    std::vector<uint8_t> frame;      // the panel, drawn
};
PanelSeen g_Panel;

std::string ShownText(const char* object)
{
    VelmoEngine::GameObject* o = VelmoEngine::GameObject::Find(ZN::Str(object)).Get();
    auto* t = o != nullptr ? o->GetComponent<VelmoEngine::UI::Text>().Get() : nullptr;
    return t != nullptr ? ZN::Utf8(t->get_text()) : "<none>";
}

void WatchPanel()
{
    VelmoEngine::GameObject* panel = VelmoEngine::GameObject::Find(ZN::Str("Collection Popup")).Get();
    if (panel == nullptr)
        return;
    ++g_Panel.shownFor;
    if (g_Panel.shownFor == 3)
        DrawThisFrame(); // read back in the next update
    if (g_Panel.shownFor == 4)
        g_Panel.frame = PlatformHost::Current()->LastFrame();
    if (g_Panel.shownFor == 5)
    {
        VelmoEngine::GameObject* piece =
            VelmoEngine::GameObject::Find(ZN::Str("Collection Popup Piece")).Get();
        auto* image = piece->GetComponent<VelmoEngine::UI::Image>().Get();
        VelmoEngine::Sprite* sprite = image != nullptr ? image->get_sprite().Get() : nullptr;
        g_Panel.picture = sprite != nullptr ? ZN::Utf8(sprite->get_name()) : "<none>";
        g_Panel.heading = ShownText("Collection Popup Title");
        g_Panel.body = ShownText("Collection Popup Text");
        g_Panel.open = ShownText("Collection Popup Open Label");
        VelmoEngine::GameObject* open = VelmoEngine::GameObject::Find(ZN::Str("Collection Popup Open")).Get();
        nabrix::Checked(open->GetComponent<VelmoEngine::UI::Button>().Get())->get_onClick()->Invoke();
    }
    if (g_Panel.shownFor == 10)
    {
        g_Panel.title = ShownText("Stage Piece Popup Title");
        g_Panel.story = ShownText("Stage Piece Popup Story");
    }
}

// The hidden stage as the one being played, as its ready popup stores it;
// its piece is due by the shipped user collection table.
void PlayingTheHiddenStage()
{
    GameData::DataIOManager::LoadBaseAll();
    GameData::UserData::currentEpisode = 1;
    GameData::UserData::currentStage = 10000;
    GameData::UserData::SaveUserTable(nullptr);
}

class StageHiddenPiecePlayerTest : public StageReplay::StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Panel = PanelSeen{};
        StageReplay::g_Watch = &WatchPanel;
        StageReplay::g_BeforeStage = &PlayingTheHiddenStage;
    }
};

TEST_F(StageHiddenPiecePlayerTest, TheHiddenStagesWinShowsItsPieceAndItsStory)
{
    // Round the two rock rows of episode 1's hidden stage to its goal.
    const std::string moves = "UURRUUULLLLUUURRU";
    constexpr long kFirst = 420, kEvery = 60;
    LogCapture log;
    // Frames enough for the result's stars, after which the panel opens.
    Run(10000, StageReplay::Swipes(moves, kFirst, kEvery), kFirst + (long)(moves.size() + 12) * kEvery, log,
        0);
    ASSERT_TRUE(g_Seen.won) << log.Text();
    ASSERT_GE(g_Panel.shownFor, 10) << "the result shows the piece's panel";
    EXPECT_EQ(g_Panel.picture, "ui_collection_ep1_1");
    EXPECT_EQ(g_Panel.heading, "A new collection piece!");
    EXPECT_EQ(g_Panel.body, "You cleared the hidden stage and took its piece of the collection.");
    EXPECT_EQ(g_Panel.open, "OK");
    EXPECT_EQ(g_Panel.title, "Photo Piece 1");
    EXPECT_EQ(g_Panel.story, "A corner of an old photograph: the main street after rain.");
    const std::string stored =
        ZN::Utf8(GameData::DataIOManager::LoadCSVFromStorage(ZN::Str("UserCollectionData")));
    EXPECT_NE(stored.find("\t10000\ttrue\ttrue\ttrue\t"), std::string::npos) << stored;
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(g_Panel.frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(
        MatchesReferenceImage("Stage/hidden-stage-piece.png", g_Panel.frame.data(), width, height, 8));
}
} // namespace
