// The map's other tabs piece by piece: the collection list's scrolling and
// flicks, the groups' locks, marks and unlock, the costume ring, its swipes
// and slots, the credits' wrap, the recording indicator, the review answers
// and the options' move speed and toggle fades.
#include "Game/Data/DataIOManager.h"
#include "Game/Screens/CollectionUIManager.h"
#include "Game/Screens/Costume.h"
#include "Game/Screens/OptionUI.h"
#include "Game/Screens/PopupUI.h"
#include "Game/Screens/SmallUI.h"
#include "Game/Screens/ZombieUIButtonSceneChange.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Tests/Game/Screens/StageScreensTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace MenuScreensTests
{

namespace
{
using namespace ScreensTests;
using GameData::UserData;
using GameScreens::CollectionGroup;
using GameScreens::CollectionUIManager;
using GameScreens::ContentScroll;
using GameScreens::Costume;
using GameScreens::CostumeSwipeUI;
using GameScreens::CostumeUIManager;
using VelmoEngine::Vector3;

float Alpha(VelmoEngine::UI::Graphic* g)
{
    return g->get_color().a;
}

// Fixture for the map's tabs. It puts an input manager of its own in the manager slot, so a test
// can place the mouse or hold a key by hand, and its builders hang just enough parts on each
// screen object for the handlers under test to run. Tests call those handlers directly and step
// time with RunFrame or a plain Update.
class MenuScreensTest : public StageScreensTest
{
protected:
    void SetUp() override
    {
        StageScreensTest::SetUp();
        m_Input = new InputManager();
        SetManagerInSlot(kInputManagerSlot, m_Input);
    }

    void TearDown() override
    {
        // The base teardown runs while the input manager is still in its slot. The slot is then
        // emptied before the delete, so it never points at freed memory.
        StageScreensTest::TearDown();
        SetManagerInSlot(kInputManagerSlot, nullptr);
        delete m_Input;
    }

    // Moves the pointer without pressing anything: a test calls OnMouseDown or OnMouseUp itself,
    // and the handler then reads the position set here.
    void MouseAt(float x, float y) { m_Input->SetMousePosition(x, y); }

    // A button whose object (with its rect transform) also carries a legacy
    // animation of flat clips of those names.
    std::pair<VelmoEngine::UI::Button*, VelmoEngine::Animation*>
    AniButton(const std::string& name, bool active, const std::vector<ClipShape>& clips)
    {
        Velmo::GameObject* go = MakeGameObject(name.c_str(), active);
        auto* image = AddScript<VelmoEngine::UI::Image>(*go);
        auto* button = image->get_gameObject()->AddComponent<VelmoEngine::UI::Button>().Get();
        auto* animation =
            static_cast<::Animation*>(AddComponent(*go, ::Animation::kClassID, nullptr, nullptr));
        // Nothing may play by itself when the object is shown. Otherwise a check that a clip is
        // playing would pass even if the screen code had never started it.
        animation->m_PlayAutomatically = false;
        for (const ClipShape& shape : clips)
        {
            ::AnimationClip* clip = Object::Produce<::AnimationClip>(kMemBaseObjectId);
            clip->SetName(shape.name);
            // Both keys hold the same scale, so the clip changes nothing visible and serves only
            // as a length of time: {"ShakeLock", 0.5f} gives a clip that runs for half a second.
            std::vector<KeyframeVec3> keys{KeyframeVec3(0, Vector3f(1, 1, 1)),
                                           KeyframeVec3(shape.length, Vector3f(1, 1, 1))};
            Vector3Curve curve;
            curve.path = "";
            curve.curve.Assign(keys.data(), keys.data() + keys.size());
            clip->m_ScaleCurves.push_back(std::move(curve));
            clip->AwakeAfterLoad(4);
            animation->m_Animations.push_back(PPtr<::AnimationClip>(clip));
            // The first shape in the list becomes the animation's default clip, so the order of
            // the clips passed in matters.
            if (animation->m_Animations.size() == 1)
                animation->m_Animation = PPtr<::AnimationClip>(clip);
        }
        animation->AddToManager();
        // The screen classes hold managed components, so the native animation filled in above is
        // handed back through its managed wrapper, fetched from the same object.
        return {button, image->get_gameObject()->GetComponent<VelmoEngine::Animation>().Get()};
    }

    CollectionGroup* Group(const std::string& name, CollectionUIManager* manager)
    {
        // Builds a group with five of each part, since a set has five pieces. Frames, pictures,
        // marks and the open button start hidden, while the lock button starts shown. Init is left
        // to the test, because its result depends on the tables the test has loaded.
        auto* g = UI<CollectionGroup>(name.c_str());
        g->title = Txt((name + " Title").c_str());
        auto* owned = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(5);
        for (int i = 0; i < 5; ++i)
            (*owned)[i] = nullptr;
        g->collections = owned;
        for (int i = 0; i < 5; ++i)
            (*g->collections)[i] =
                Img((name + " Frame " + std::to_string(i)).c_str(), false)->get_gameObject();
        g->collectionImages = Many<VelmoEngine::UI::Image>((name + " Picture").c_str(), 5, false);
        g->rockImages = Many<VelmoEngine::UI::Image>((name + " Lock").c_str(), 5);
        auto* marks = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(5);
        for (int i = 0; i < 5; ++i)
            (*marks)[i] = Img((name + " New " + std::to_string(i)).c_str(), false)->get_gameObject();
        g->newImages = marks;
        // These lengths set the timing of the unlock test, and the names have to match the clips
        // the group asks for. The lock button needs two clips, one to shake and one to shrink, and
        // the open button one to grow.
        auto lock = AniButton(name + " Lock Button", true, {{"ShakeLock", 0.5f}, {"ButtonScaleDown", 0.3f}});
        auto open = AniButton(name + " Open Button", false, {{"ButtonScaleUp", 0.3f}});
        g->rockButton = lock.first;
        g->rockAnimation = lock.second;
        g->unRockButton = open.first;
        g->unRockAnimation = open.second;
        // Init reaches the scrolling list through this link: a group that has just been completed
        // moves manager->contents.
        g->manager = manager;
        return g;
    }

    CollectionUIManager* Manager()
    {
        // Leaves collectionGroupPrefab unset. Tests that use the manager only as the owner of the
        // list do without it, and the one that calls Start sets it first.
        auto* m = UI<CollectionUIManager>("Collection");
        m->contents = UI<ContentScroll>("List");
        m->collectionTitle = Txt("Title");
        m->blackBG = Img("Cover", false);
        m->clickBlocker = Img("Blocker", false)->get_gameObject();
        return m;
    }

    Costume* Slot(int i)
    {
        // The worn mark and both buttons start hidden, so whichever a test later finds shown was
        // turned on by the costume's own code. Each part carries the slot's name to keep the slots
        // apart.
        const std::string name = "Slot " + std::to_string(i);
        auto* c = UI<Costume>(name.c_str());
        c->character_bg = Img((name + " Bg").c_str());
        c->name = Txt((name + " Name").c_str());
        c->character = Img((name + " Picture").c_str());
        c->selected = Img((name + " Mark").c_str(), false);
        auto lock = AniButton(name + " Lock", false, {{"In", 0.3f}});
        auto select = AniButton(name + " Select", false, {{"In", 0.3f}});
        c->lockButton = lock.first;
        c->lockButtonAni = lock.second;
        c->selectButton = select.first;
        c->selectButtonAni = select.second;
        c->whiteImage = Img((name + " White").c_str());
        return c;
    }

    // A carousel of `count` costumes, costume i unlocked when `unlocked`
    // says so, laid out around `middle`.
    CostumeUIManager* Carousel(int count, int middle, const std::vector<bool>& unlocked = {})
    {
        auto* m = UI<CostumeUIManager>("Costumes");
        m->contents = Img("Contents")->get_gameObject();
        // Start is not called here, so the count, the list and the middle that it would otherwise
        // prepare are set by hand.
        m->max = count;
        m->costumeList = nabrix::New<System::Collections::Generic::List<Costume*>>();
        m->index = middle;
        for (int i = 0; i < count; ++i)
        {
            Costume* c = Slot(i);
            c->manager = m;
            m->costumeList->Add(c);
        }
        // A second pass, so that each costume is initialised with the full list, its manager and
        // the middle index already in place. An empty `unlocked` unlocks them all; otherwise it
        // needs at least `count` entries, as the index is not checked.
        for (int i = 0; i < count; ++i)
            m->costumeList->get_Item(i)->Init(i, unlocked.empty() || unlocked[i]);
        // Comes last because a costume's place depends on its distance from the middle around the
        // complete ring.
        m->SetCostumePos();
        return m;
    }

    InputManager* m_Input = nullptr;
};

// ---------------------------------------------------------------- list

TEST_F(MenuScreensTest, TheListWithTwoEpisodesSitsAtItsTopAndFlicksCoastOnlyPastFortyPixels)
{
    ContentScroll* list = UI<ContentScroll>("List");
    // Gives -120. The deltas tried below, from -100 up to 900, all lie above that maximum, so the
    // list has to stop at -120 each time and a short list cannot be scrolled.
    list->MAX_HIGHT = 100 + 2 * 250 - 720;
    EXPECT_EQ(list->MAX_HIGHT, -120);
    for (float delta : {-100.0f, 0.0f, 30.0f, 900.0f})
    {
        SCOPED_TRACE(delta);
        list->delta = delta;
        list->UpdateContentPos();
        EXPECT_EQ(list->get_transform()->get_localPosition().y, -120.0f);
    }

    struct Case
    {
        float travel;
        bool coasts;
    };
    // 40 is the border: a travel of exactly 40 does not flick, 41 does, and the direction makes no
    // difference. The speed is still recorded as half the travel when no flick follows, for
    // example 15 for a travel of 30.
    for (const Case& c : {Case{30, false}, Case{41, true}, Case{-41, true}, Case{40, false}})
    {
        SCOPED_TRACE(c.travel);
        // Far out of reach, so that the clamp cannot cut the coast short. A flick of 41 moves the
        // list by about 98 in all, from 1000 to roughly 1098.
        list->MAX_HIGHT = 100000;
        // Put back for each case, because a flick that coasted has left the list somewhere else.
        list->get_transform()->set_localPosition(Vector3{50, 1000, 0});
        MouseAt(100, 300);
        list->OnMouseDown();
        // A press of 0.1 s is short enough to count as a flick. The last part of this test holds
        // for 0.26 s, which is too long.
        RunFrame(0.1);
        MouseAt(100, 300 + c.travel);
        list->OnMouseUp();
        EXPECT_EQ(list->bSwipe, c.coasts);
        EXPECT_EQ(list->mouseDelta, c.travel * 0.5f);
        if (!c.coasts)
            continue;
        // The speed falls to 0.8 of itself per frame until it is under one.
        float expected = c.travel * 0.5f, y = 1000;
        // The speed starts at 20.5 for a travel of 41. It is still about 1.13 after thirteen
        // frames and about 0.90 after fourteen, so the fourteenth frame ends the coast. The limit
        // of 100 turns a coast that never stops into a failed count instead of a hang.
        int frames = 0;
        while (list->bSwipe && frames < 100)
        {
            list->Update();
            y += expected;
            expected *= 0.8f;
            ++frames;
            EXPECT_FLOAT_EQ(list->get_transform()->get_localPosition().y, y);
        }
        EXPECT_EQ(frames, 14) << "20.5 x 0.8^13 < 1";
    }
    // A press held for the flick time or longer never flicks.
    MouseAt(100, 300);
    list->OnMouseDown();
    // 13 x 0.02 = 0.26 s of holding. The travel that follows is 100 pixels, well past the border
    // of 40, so the time alone can be what refuses the flick.
    RunFrames(13, 0.02);
    MouseAt(100, 400);
    list->OnMouseUp();
    EXPECT_FALSE(list->bSwipe);
}

// ---------------------------------------------------------------- groups

TEST_F(MenuScreensTest, GroupsShowLocksMarksAndTheOpenButtonByTheirPiecesAndEpisode)
{
    GameData::DataContainer::artDataInfoTableList = Table("art_key\nk1\nk2\nk3\nk4\nk5\n");
    // Each row ties one piece to its episode. The sets differ in one respect each: in episode 1
    // the piece k4 is new, in episode 2 the piece m5 is owned as "TRUE", and episode 3 is complete
    // with nothing new.
    GameData::DataContainer::userCollectionDataInfoTableList = Table(
        "episodeID\tuserHaveCollection\tisNewCollection\tcollectionArtKey\n"
        "1\ttrue\tfalse\tk1\n1\ttrue\tfalse\tk2\n1\ttrue\tfalse\tk3\n1\ttrue\ttrue\tk4\n1\ttrue\tfalse\tk5\n"
        "2\ttrue\tfalse\tm1\n2\ttrue\tfalse\tm2\n2\ttrue\tfalse\tm3\n2\ttrue\tfalse\tm4\n2\tTRUE\tfalse\tm5\n"
        "3\ttrue\tfalse\tn1\n3\ttrue\tfalse\tn2\n3\ttrue\tfalse\tn3\n3\ttrue\tfalse\tn4\n3\ttrue\tfalse\tn5"
        "\n");
    CollectionUIManager* manager = Manager();
    struct Case
    {
        // One line of the set table: the set's number, then its five art keys, split by tabs. The
        // header is put in front of it when the case runs.
        const char* row;
        bool locked;
        bool complete;
        bool unlockPlays;
        bool openShown;
        float listY; // -1: left where it was
        int newMark; // -1: none
    };
    const Case cases[] = {
        // Episode 5 reached, piece 4 new: the sequence plays and the list
        // scrolls to 250 x 5 - 620.
        {"5\tk1\tk2\tk3\tk4\tk5", false, true, true, false, 630, 3},
        // Complete and nothing new: the open button at once.
        {"3\tn1\tn2\tn3\tn4\tn5", false, true, false, true, -1, -1},
        // "TRUE" is not "true": not owned, not complete.
        {"2\tm1\tm2\tm3\tm4\tm5", false, false, false, false, -1, -1},
        // Not reached: locked whatever the table says.
        {"5\tk1\tk2\tk3\tk4\tk5", true, false, false, false, -1, -1},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        // The manager is shared by the cases and the first one scrolls its list, so the list goes
        // back to -1 before each. That is why -1 in listY means that Init did not move it.
        manager->contents->get_transform()->set_localPosition(Vector3{50, -1, 0});
        CollectionGroup* g = Group("Group " + std::to_string(n++), manager);
        // The first and the last case pass the same row and differ only in `locked`. So the flag
        // alone has to hold back completion, the sequence, the scroll and the new mark.
        g->Init(
            Table(std::string("setID\tartKey1\tartKey2\tartKey3\tartKey4\tartKey5\n") + c.row)->get_Item(0),
            c.locked);
        EXPECT_EQ(g->bAllCollect, c.complete);
        EXPECT_EQ(g->bAnimation, c.unlockPlays);
        EXPECT_EQ(g->unRockButton->get_gameObject()->get_activeSelf(), c.openShown);
        // One of the two buttons shows at a time. While the unlock is still to play, the lock
        // button is the one on screen, and the next check wants it to ignore presses until the
        // sequence is over.
        EXPECT_EQ(g->rockButton->get_gameObject()->get_activeSelf(), !c.openShown);
        EXPECT_EQ(g->rockButton->get_interactable(), !c.unlockPlays);
        EXPECT_EQ(manager->contents->get_transform()->get_localPosition().y, c.listY);
        // Marks count from 0, so the new fourth piece, k4, lights mark 3 and the other four stay
        // hidden.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ((*g->newImages)[k]->get_activeSelf(), k == c.newMark) << k;
        if (c.locked)
        {
            EXPECT_EQ(Alpha(g->title), 0.5f);
            for (int k = 0; k < 5; ++k)
            {
                EXPECT_EQ(Alpha((*g->rockImages)[k]), 0.5f);
                EXPECT_TRUE((*g->rockImages)[k]->get_gameObject()->get_activeSelf()) << "no picture resource";
            }
        }
    }
    // Episode e's title: episode-name rows e - 1 and e + 9.
    CollectionGroup* first = Group("Title Group", manager);
    // For episode 1 these are rows 0 and 10. The test language table answers with the column's
    // name and the row number, so the expected title shows directly which rows were read.
    first->Init(Table("setID\tartKey1\n1\tk1\n")->get_Item(0), false);
    EXPECT_EQ(Utf8(first->title->get_text()), "episodeName 0 . episodeName 10");
}

TEST_F(MenuScreensTest, TheUnlockShakesWaitsShrinksTheLockAndGrowsTheOpenButton)
{
    // One owned and new piece is enough here: the set below names k1 in all five places, so it is
    // complete and has something new, which is what makes the sequence play.
    GameData::DataContainer::userCollectionDataInfoTableList =
        Table("episodeID\tuserHaveCollection\tisNewCollection\tcollectionArtKey\n1\ttrue\ttrue\tk1\n");
    CollectionGroup* g = Group("Group", Manager());
    g->Init(Table("setID\tartKey1\tartKey2\tartKey3\tartKey4\tartKey5\n1\tk1\tk1\tk1\tk1\tk1\n")->get_Item(0),
            false);
    ASSERT_TRUE(g->bAnimation);
    EXPECT_TRUE(g->rockAnimation->IsPlaying(S("ShakeLock")));
    int frames = 0;
    // 0.9 s at 0.02 s a frame is 45 frames. The bounds of 44 and 48 leave room for the frames on
    // which one stage hands over to the next.
    while (!g->bButtonScaleDown && frames < 200)
    {
        RunFrame(0.02);
        ++frames;
    }
    // 0.5 s of shaking, then 0.4 s of waiting.
    EXPECT_GE(frames, 44);
    EXPECT_LE(frames, 48);
    // The two buttons have already changed places by the frame that sets bButtonScaleDown.
    EXPECT_FALSE(g->rockButton->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(g->unRockButton->get_gameObject()->get_activeSelf());
    // 0.8 s, well beyond the 0.3 s clip that grows the open button.
    RunFrames(40, 0.02);
    EXPECT_TRUE(g->bButtonScaleUp);
    EXPECT_FALSE(g->bAnimation) << "over once the open button has grown";
}

TEST_F(MenuScreensTest, TheScreenShowsNewMarksOnceThenStoresThemSeenAndEscapeBringsTheListBack)
{
    GameData::DataContainer::collectionDataInfoTableList = Table(
        "setID\tartKey1\tartKey2\tartKey3\tartKey4\tartKey5\n1\tk1\tk2\tk3\tk4\tk5\n2\tm1\tm2\tm3\tm4\tm5\n");
    // Both pieces are flagged new but only k1 is owned. It therefore gets its mark and has its
    // flag cleared, while k2 keeps its flag.
    GameData::DataContainer::userCollectionDataInfoTableList =
        Table("episodeID\tstageID\tisCollection\tuserHaveCollection\tisNewCollection\tcollectionArtKey\n"
              "1\t1\ttrue\ttrue\ttrue\tk1\n1\t2\ttrue\tfalse\ttrue\tk2\n");
    UserData::lastEpisode = 2;
    CollectionUIManager* manager = Manager();
    // Has to be set before Start, which makes one group from it for each of the two sets in the
    // table.
    manager->collectionGroupPrefab = Group("Template", manager);
    manager->Start();
    ASSERT_EQ(manager->collectionGroupList->get_Count(), 2);
    // The same sum as in the list test: 100 + 2 x 250 - 720 = -120. The groups below are also 250
    // apart, at -100 and -350.
    EXPECT_EQ(manager->contents->MAX_HIGHT, -120);
    EXPECT_EQ(manager->contents->MIN_HIGHT, 100);
    CollectionGroup* first = manager->collectionGroupList->get_Item(0);
    EXPECT_TRUE((*first->newImages)[0]->get_activeSelf()) << "shown on this visit";
    EXPECT_EQ(first->get_transform()->get_localPosition().y, -100.0f);
    EXPECT_EQ(manager->collectionGroupList->get_Item(1)->get_transform()->get_localPosition().y, -350.0f);
    ZN::RowList* rows = GameData::DataContainer::userCollectionDataInfoTableList;
    // Start has already cleared the flag in the table although the mark is still on screen. The
    // mark belongs to this visit and the table to the next, and the saved copy checked below has
    // to agree with the table.
    EXPECT_EQ(Utf8(ZN::TextOf(ZN::Cell(rows->get_Item(0), "isNewCollection"))), "false");
    EXPECT_EQ(Utf8(ZN::TextOf(ZN::Cell(rows->get_Item(1), "isNewCollection"))), "true") << "not owned";
    ZN::RowList* stored = nullptr;
    ASSERT_TRUE(GameData::DataIOManager::LoadForUser(S("UserCollectionData"), stored));
    EXPECT_EQ(Utf8(ZN::TextOf(ZN::Cell(stored->get_Item(0), "isNewCollection"))), "false");
    // Shown again: every mark hidden.
    manager->OnEnable();
    EXPECT_FALSE((*first->newImages)[0]->get_activeSelf());
    // The open button hides the list; the back key brings it back.
    manager->OnHideContents();
    EXPECT_FALSE(manager->contents->get_gameObject()->get_activeSelf());
    // The key has to be down before Update, which is called by hand here instead of through
    // RunFrame, and it is released afterwards so that it does not stay held.
    m_Input->SetKeyState(27, true);
    manager->Update();
    m_Input->EndFrame();
    m_Input->SetKeyState(27, false);
    EXPECT_TRUE(manager->contents->get_gameObject()->get_activeSelf());
}

// ---------------------------------------------------------------- costumes

TEST_F(MenuScreensTest, TheRingPlacesNeighboursAndShrinksTheRestAndTurnsWrap)
{
    // With costume 0 in the middle, 1 is its right neighbour and 4 its left one across the wrap,
    // at 230 to either side and full size. Costumes 2 and 3 sit at the centre, shrunk to 0.7.
    CostumeUIManager* m = Carousel(5, 0);
    const float x[5] = {0, 230, 0, 0, -230};
    const float s[5] = {1, 1, 0.7f, 0.7f, 1};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        Costume* c = m->costumeList->get_Item(i);
        EXPECT_EQ(c->get_transform()->get_localPosition().x, x[i]);
        EXPECT_FLOAT_EQ(c->get_transform()->get_localScale().x, s[i]);
        EXPECT_EQ(m->CheckDiffOne(i), i == 1 || i == 4);
    }
    // Set directly to stand at the last costume, so that a single turn to the right has to wrap
    // from 4 to 0.
    m->index = 4;
    m->OnRight();
    EXPECT_EQ(m->index, 0);
    m->OnRight();
    EXPECT_EQ(m->index, 0) << "refused while turning";
    // Ends the turn by hand instead of running its frames. With the flag still set, OnLeft would
    // be refused like the second OnRight.
    m->bMoveing = false;
    m->OnLeft();
    EXPECT_EQ(m->index, 4);
    // With index -1 costume 0 is the right neighbour.
    m->index = -1;
    EXPECT_EQ(m->PlaceOf(0), 2);
}

TEST_F(MenuScreensTest, SwipesTurnTheCarouselOnlyWhenLongAndQuickEnough)
{
    // Three costumes with 1 in the middle: the next is 2 and the previous 0, so the index alone
    // tells which way a swipe turned, or that it did not turn.
    CostumeUIManager* m = Carousel(3, 1);
    auto* swipe = UI<CostumeSwipeUI>("Swipe");
    swipe->costumeUIManager = m;
    struct Case
    {
        float dx, dy;
        double seconds;
        int index;
    };
    // The limits are tried from both sides: a length of 150 counts and 149 does not, a time of 2.0
    // s counts and 2.1 s does not.
    const Case cases[] = {
        {-149, 0, 0.2, 1}, // too short
        {-200, 0, 2.1, 1}, // too slow
        {-150, 0, 2.0, 2}, // leftwards: the next costume
        {0, 150, 0.2, 0},  // vertical: the previous
        {200, 0, 0.2, 0},  // rightwards: the previous
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy << " " << c.seconds);
        // An accepted swipe leaves the carousel turning and its index changed. Both are put back,
        // or the next case would be refused or start from another costume.
        m->bMoveing = false;
        m->index = 1;
        MouseAt(500, 300);
        swipe->OnMouseDown();
        // Moving the start back replaces waiting for real frames. It has to follow OnMouseDown,
        // since a new press sets the start time again.
        swipe->startTime -= (float)c.seconds; // pressed that long ago
        MouseAt(500 + c.dx, 300 + c.dy);
        swipe->OnMouseUp();
        EXPECT_EQ(m->index, c.index);
    }
}

TEST_F(MenuScreensTest, ALockedMiddleCostumeIsAHalfSilhouetteWhoseLockButtonSlidesOutWhenItLeaves)
{
    // Costume 0 is worn, so the middle one is neither owned nor worn and has to offer its lock
    // button.
    UserData::costumeNum = 0;
    CostumeUIManager* m = Carousel(3, 1, {true, false, true});
    Costume* locked = m->costumeList->get_Item(1);
    EXPECT_EQ(locked->character->get_color().r, 0.0f);
    EXPECT_EQ(Alpha(locked->character), 0.5f);
    EXPECT_TRUE(locked->lockButton->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(locked->lockButtonAni->get_isPlaying());
    EXPECT_FALSE(locked->selectButton->get_gameObject()->get_activeSelf());
    // Makes costume 2 the middle one, which turns the locked costume 1 into the left neighbour;
    // hence the final x of -230.
    m->OnRight();
    // Out of the middle: 1 to 0.2 in steps of 0.06 while sliding 230 in 15.
    int frames = 0;
    while ((locked->bLeftDiffOne || m->bMoveing) && frames < 40)
    {
        RunFrame(0.02);
        ++frames;
    }
    // The fade covers 0.8 in steps of 0.06, which takes 14 frames, and the slide takes 15. The
    // loop waits for both, so the longer one decides the count.
    EXPECT_GE(frames, 14);
    EXPECT_LE(frames, 16);
    // Exactly 0.2, though fourteen full steps would reach 0.16: the fade stops at its floor
    // instead of passing it.
    EXPECT_EQ(locked->fFade, 0.2f);
    EXPECT_EQ(Alpha(locked->name), 0.2f);
    EXPECT_EQ(locked->get_transform()->get_localPosition().x, -230.0f);
    // The button's way out is checked after another 0.6 s, because it may still be moving when the
    // costume itself has arrived.
    RunFrames(30, 0.02);
    auto* rect = nabrix::Cast<VelmoEngine::RectTransform>(locked->lockButton->get_transform().Get());
    EXPECT_EQ(rect->get_anchoredPosition().y, -84.0f) << "the lock button slid out";
}

TEST_F(MenuScreensTest, WearingTheMiddleCostumeFlashesWhiteThenFadesItsPictureIn)
{
    UserData::costumeNum = 0;
    CostumeUIManager* m = Carousel(3, 2);
    Costume* c = m->costumeList->get_Item(2);
    EXPECT_TRUE(c->selectButton->get_gameObject()->get_activeSelf()) << "not worn: its button shows";
    c->OnClickChange();
    // Refreshes the marks across the carousel, so that costume 0 loses its mark in the same step
    // in which costume 2 gains it.
    m->OnUpdateCostuemSelected();
    EXPECT_EQ(UserData::costumeNum, 2);
    EXPECT_TRUE(c->selected->get_gameObject()->get_activeSelf()) << "the mark at once";
    EXPECT_FALSE(m->costumeList->get_Item(0)->selected->get_gameObject()->get_activeSelf());
    int peak = 0;
    // Stops on the first frame that has the picture fading. The alpha values checked below are
    // those of that very frame: full white on top, and the picture just starting at 0.5.
    for (int frame = 1; frame <= 10 && peak == 0; ++frame)
    {
        RunFrame(0.02);
        if (c->bFadeCharacter)
            peak = frame;
    }
    EXPECT_GE(peak, 5);
    EXPECT_LE(peak, 6);
    EXPECT_EQ(Alpha(c->whiteImage), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(c->character), 0.5f) << "the picture fades in from 0.5";
    RunFrames(30, 0.02);
    EXPECT_EQ(Alpha(c->character), 1.0f);
    EXPECT_FALSE(c->bFadeCharacter);
    ZN::RowList* stored = nullptr;
    ASSERT_TRUE(GameData::DataIOManager::LoadForUser(S("UserData"), stored));
    EXPECT_EQ(Utf8(ZN::TextOf(ZN::Cell(stored->get_Item(0), "costumeNum"))), "2");
    // The worn costume in the middle shows no button.
    CostumeUIManager* again = Carousel(3, 2);
    // An unlocked costume has no use for the lock button, and one that is already worn has none
    // for the select button, so both stay hidden.
    EXPECT_FALSE(again->costumeList->get_Item(2)->selectButton->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(again->costumeList->get_Item(2)->lockButton->get_gameObject()->get_activeSelf());
}

TEST_F(MenuScreensTest, ACostumeIsEarnedByOwningEveryPieceOfItsEpisode)
{
    // The numbers are out of order on purpose of the count: the largest, 3, is not in the last
    // row, and costumes 0 to 3 make four.
    GameData::DataContainer::collectionDataInfoTableList = Table("setID\n1\n3\n2\n");
    GameData::DataContainer::userCollectionDataInfoTableList =
        Table("episodeID\tuserHaveCollection\n1\ttrue\n1\ttrue\n2\ttrue\n2\tfalse\n");
    auto* m = UI<CostumeUIManager>("Costumes");
    m->contents = Img("Contents")->get_gameObject();
    // Start copies this costume for each place in the ring, so it has to be there beforehand.
    m->costumePrefab = Slot(99);
    m->Start();
    ASSERT_EQ(m->max, 4) << "costumes 0 to the largest episode";
    ASSERT_EQ(m->costumeList->get_Count(), 4);
    const bool unlocked[4] = {true, true, false, true}; // 0 always; 2 misses a piece; 3 has no rows
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        Costume* c = m->costumeList->get_Item(i);
        EXPECT_EQ(c->index, i);
        EXPECT_EQ(c->unlock, unlocked[i]);
        EXPECT_EQ(c->manager.Get(), m);
    }
    // (The template's parts are shared by the copies here, so the last
    // costume's name is what they show: row 3 + 20.)
    EXPECT_EQ(Utf8(m->costumeList->get_Item(0)->name->get_text()), "episodeName 23");
}

// ---------------------------------------------------------------- credits, indicator, review

TEST_F(MenuScreensTest, TheCreditsRollUpAndWrapAtBothEnds)
{
    auto* credit = UI<GameScreens::Credit>("Credit");
    credit->contents = nabrix::Cast<VelmoEngine::RectTransform>(Img("Roll")->get_transform().Get());
    credit->OnEnable();
    EXPECT_EQ(credit->posY, 600.0f);
    struct Case
    {
        float start;
        float drag;
        float shownNext;
    };
    // Each Update adds 0.8. From 3899.5 the roll passes its end, goes on from 0 and shows 0.8. A
    // drag of -20 takes 10 below 0, so the roll goes on from 3850 and shows 3850.8. From 100 it
    // just gains two steps.
    for (const Case& c : {Case{3899.5f, 0, 0.8f}, Case{10, -20, 3850.8f}, Case{100, 0, 101.6f}})
    {
        SCOPED_TRACE(c.start);
        credit->posY = c.start;
        MouseAt(0, 500);
        credit->MouseDown();
        MouseAt(0, 500 + c.drag);
        credit->MouseDrag();
        credit->Update();
        credit->Update();
        EXPECT_FLOAT_EQ(credit->contents->get_anchoredPosition().y, c.shownNext);
    }
    credit->OnEnable();
    EXPECT_EQ(credit->contents->get_anchoredPosition().y, 600.0f) << "reopening starts again";
}

TEST_F(MenuScreensTest, TheIndicatorBlinksWhileRecordingAndFadesOutAfter)
{
    auto* indicator = UI<GameScreens::RecodeUI>("Rec");
    indicator->rec = Img("Rec Image");
    VideoRecorder::StartRecording();
    int up = 0;
    // The level is read from the indicator itself, and the limit of 100 keeps a fade that never
    // arrives from hanging the test.
    while (indicator->fFade < 1 && up < 100)
    {
        indicator->Update();
        ++up;
    }
    EXPECT_GE(up, 50);
    EXPECT_LE(up, 51) << "fifty frames up, in single-precision steps of 0.02";
    // The update after the top already goes down, which is what makes the indicator blink instead
    // of staying lit.
    indicator->Update();
    EXPECT_FLOAT_EQ(Alpha(indicator->rec), 0.98f) << "back down";
    // Twenty more steps down from 0.98 leave about 0.58. After the stop the remaining way is
    // therefore some 29 frames.
    for (int i = 0; i < 20; ++i)
        indicator->Update();
    VideoRecorder::StopRecording();
    int frames = 0;
    while (indicator->fFade > 0 && frames < 100)
    {
        indicator->Update();
        ++frames;
    }
    EXPECT_GE(frames, 28);
    EXPECT_LE(frames, 30) << "from 0.58 down in steps of 0.02";
    EXPECT_EQ(Alpha(indicator->rec), 0.0f);
    // A recording that starts during the fade-out first fades to 0.
    VideoRecorder::StartRecording();
    // Sixty updates go up to 1 and about ten steps back down, to roughly 0.8. The ten after the
    // stop bring it near 0.6, so the restart below catches the fade in the middle.
    for (int i = 0; i < 60; ++i)
        indicator->Update();
    VideoRecorder::StopRecording();
    for (int i = 0; i < 10; ++i)
        indicator->Update();
    const float mid = indicator->fFade;
    VideoRecorder::StartRecording();
    indicator->Update();
    EXPECT_LT(indicator->fFade, mid);
}

TEST_F(MenuScreensTest, EitherReviewAnswerStopsTheOfferAtOnceAndYesOpensNothingWithoutAPage)
{
    for (bool yes : {true, false})
    {
        SCOPED_TRACE(yes);
        // Set again on each pass, because the answer given in the pass before has cleared it.
        UserData::enableReviewPopup = true;
        auto* review = UI<GameScreens::ReviewUI>(yes ? "Review Yes" : "Review No");
        ServicesRecorder::Clear();
        if (yes)
            review->OnYes();
        else
            review->OnNo();
        EXPECT_FALSE(UserData::enableReviewPopup);
        ZN::RowList* stored = nullptr;
        ASSERT_TRUE(GameData::DataIOManager::LoadForUser(S("UserData"), stored));
        // The flag is saved with a capital letter, unlike the "true" and "false" of the collection
        // tables, so the text is compared exactly.
        EXPECT_EQ(Utf8(ZN::TextOf(ZN::Cell(stored->get_Item(0), "enableReviewPopup"))), "False");
        EXPECT_TRUE(ServicesRecorder::CallsOf("Application").empty());
    }
}

TEST_F(MenuScreensTest, ATextButtonIsBlackWhilePressedWithTheFingerOnIt)
{
    auto* pressed = UI<GameScreens::TextPressed>("Text Button");
    pressed->text = Txt("Text Button Label");
    struct Step
    {
        void (GameScreens::TextPressed::*event)();
        float red;
    };
    // The steps run in order on one button and each builds on the last. Leaving turns the label
    // white but keeps the press, so coming back makes it black again; after the release, entering
    // no longer does. Red is enough to tell black, 0, from white, 1.
    const Step steps[] = {{&GameScreens::TextPressed::OnMouseDown, 0},
                          {&GameScreens::TextPressed::OnMouseExit, 1},
                          {&GameScreens::TextPressed::OnMouseEnter, 0},
                          {&GameScreens::TextPressed::OnMouseUp, 1},
                          {&GameScreens::TextPressed::OnMouseEnter, 1}};
    int n = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(n++);
        (pressed->*step.event)();
        EXPECT_EQ(pressed->text->get_color().r, step.red);
        EXPECT_EQ(Alpha(pressed->text), 1.0f);
    }
}

TEST_F(MenuScreensTest, TheStageButtonsNoteTheSceneTheyLeaveAndThePiecePanelNamesThePieceOfTheStage)
{
    auto* select = UI<GameScreens::ZombieUIButtonStageSelect>("Stage Button");
    select->stageNumber = 7;
    select->StartGame();
    EXPECT_EQ(GameStage::GameManager::selectedStageNumber, 7);
    auto* start = UI<GameScreens::ZombieUIButtonStartGame>("Start Button");
    LogCapture log;
    start->OnClick();
    EXPECT_TRUE(log.Contains("Button Clicked"));
    // OnClick only logs here; the scene is noted by SceneChange. With the one noted by StartGame
    // above that makes two.
    start->SceneChange();
    EXPECT_EQ(GameStage::GameManager::loadedSceneList->get_Count(), 2) << "each button notes the scene left";
    EXPECT_EQ(GameStage::GameManager::selectedStageNumber, 7) << "the start button keeps the selected stage";

    auto* panel = UI<GameScreens::CollectionGetPopup>("Piece Panel");
    auto* texts = nabrix::ArrayOf<VelmoEngine::UI::Text*>::New(3);
    for (int i = 0; i < 3; ++i)
        (*texts)[i] = Txt(("Piece Text " + std::to_string(i)).c_str());
    panel->text = texts;
    panel->collection = Img("Piece Picture");
    panel->popup = UI<GameScreens::PopupUI>("Piece Popup", false);
    // An empty array gives the popup no labels to fill, so the click can be judged by the two
    // numbers it hands over.
    panel->popup->text = nabrix::ArrayOf<VelmoEngine::UI::Text*>::New(0);
    UserData::currentEpisode = 2;
    // 20003 leaves 3 once the leading part is dropped, and the episode comes from currentEpisode,
    // not from this number.
    UserData::currentStage = 20003;
    panel->Start();
    EXPECT_EQ(Utf8((*texts)[0]->get_text()), "popup 19");
    EXPECT_EQ(Utf8((*texts)[2]->get_text()), "system 25");
    panel->OnClickCollection();
    EXPECT_EQ(panel->popup->nEpisodeID, 2);
    EXPECT_EQ(panel->popup->nCollection, 3) << "the stage number's last four digits";
}

TEST_F(MenuScreensTest, ALabelShowsItsRowOfTheLanguageTableEachTimeItIsShownAndNamesARowTheTableLacks)
{
    struct Case
    {
        int32_t row;
        const char* column;
        const char* shown; // the label's words once shown
        const char* error; // what the log says, or null
    };
    // The language table has 40 rows, so 39 is the last one that can be read, and 40 and -1 lie
    // just outside it. "tipTitle" fails on its column although row 3 exists. In the failing cases
    // the designed words stay and the log names the object.
    const Case cases[] = {
        {7, "popup", "popup 7", nullptr},
        {0, "system", "system 0", nullptr},
        {39, "episodeName", "episodeName 39", nullptr},
        {40, "popup", "as designed", "has no row 40 with a \"popup\" (it has 40 rows)"},
        {-1, "popup", "as designed", "has no row -1"},
        {3, "tipTitle", "as designed", "has no row 3 with a \"tipTitle\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.column);
        VelmoEngine::UI::Text* words = Txt("Notice Text");
        words->set_text(S("as designed"));
        // Created hidden, because the label reads the table when it is shown. Its text, row and
        // column have to be set before SetActive.
        auto* label = UI<GameScreens::LocalTextRow>("Notice", false);
        label->text = words;
        label->row = c.row;
        label->column = S(c.column);
        LogCapture log;
        label->get_gameObject()->SetActive(true);
        EXPECT_EQ(Utf8(words->get_text()), c.shown);
        if (c.error != nullptr)
            EXPECT_TRUE(log.Contains(c.error) && log.Contains("LocalTextRow of Notice: the language table"))
                << log.Text();
        else
            EXPECT_FALSE(log.Contains("LocalTextRow")) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    }

    // Shown again after the table was loaded anew (another language), the
    // label reads the new table.
    VelmoEngine::UI::Text* words = Txt("Again Text");
    auto* label = UI<GameScreens::LocalTextRow>("Again", false);
    label->text = words;
    label->row = 2;
    label->column = S("popup");
    label->get_gameObject()->SetActive(true);
    EXPECT_EQ(Utf8(words->get_text()), "popup 2");
    label->get_gameObject()->SetActive(false);
    // Replaced while the label is hidden; showing it again is what makes it read. Rows count from
    // 0, so row 2 is the third line, "trois".
    GameData::DataContainer::localTextDataInfoTableList =
        ScreensTests::Table("ID\tpopup\n1\tun\n2\tdeux\n3\ttrois\n");
    label->get_gameObject()->SetActive(true);
    EXPECT_EQ(Utf8(words->get_text()), "trois");
}

TEST_F(MenuScreensTest, ATapOnTheStartButtonWhileItsTapEffectIsHiddenDoesNothing)
{
    auto* start = UI<GameScreens::ZombieUIButtonSceneChange>("Start");
    // The effect is built hidden, which is the condition under test. The cover and the scene name
    // are filled in, so the refusal does not come from a part left unset.
    start->tap = AniButton("Tap Effect", false, {{"Tap", 0.3f}}).second;
    start->fadeImage = Img("Cover");
    start->sceneName = S("StageSelect");
    LogCapture log;
    start->OnMouseDown();
    EXPECT_FALSE(start->bTap);
    EXPECT_FALSE(start->bFade);
    EXPECT_EQ(GameStage::GameManager::loadedSceneList->get_Count(), 0);
    // With no music service in these tests, trying to play a sound would leave this line in the
    // log. Its absence shows that the tap stopped before the sound.
    EXPECT_FALSE(log.Contains("BGMManager null exception")) << "not even its sound";
}

// ---------------------------------------------------------------- options

class OptionsTest : public MenuScreensTest
{
protected:
    // Reads UserData through OnEnable, which runs last, once the parts are in place. A test
    // therefore has to set its stored options before calling this.
    GameScreens::OptionUI* Options()
    {
        auto* o = UI<GameScreens::OptionUI>("Options");
        o->BGMImage = Img("BGM");
        o->SFXImage = Img("SFX");
        o->RecodeImage = Img("Rec");
        o->textMoveSpeed = Txt("Speed");
        o->left = Img("Left", false)->get_gameObject();
        o->right = Img("Right", false)->get_gameObject();
        o->OnEnable();
        return o;
    }

    // Runs the speed text's fade to its end.
    static void Settle(GameScreens::OptionUI* o)
    {
        // Gives up after 20 frames without reporting it, so callers check the alpha or the text
        // themselves.
        for (int i = 0; i < 20 && o->bTextFade; ++i)
            o->Update();
    }
};

TEST_F(OptionsTest, TheMoveSpeedCyclesAndItsTextChangesAtTheBottomOfItsFade)
{
    UserData::moveSpeed = 10;
    GameScreens::OptionUI* o = Options();
    EXPECT_EQ(Utf8(o->textMoveSpeed->get_text()), "X 1");
    struct Case
    {
        bool left;
        int speed;
        const char* text;
    };
    // Three turns to the right go once around: 10, 25, 40 and back to 10, shown as X 1, X 2, X 3
    // and X 1.
    for (const Case& c : {Case{false, 25, "X 2"}, Case{false, 40, "X 3"}, Case{false, 10, "X 1"}})
    {
        SCOPED_TRACE(c.speed);
        o->OnMoveSpeed(c.left);
        // The stored speed changes at the press, while the label follows only when its fade
        // reaches the bottom. The loop below checks that it still has the old words until then.
        EXPECT_EQ(UserData::moveSpeed, c.speed);
        EXPECT_TRUE(o->left->get_activeSelf());
        int frames = 0;
        while (Alpha(o->textMoveSpeed) > 0 && frames < 20)
        {
            EXPECT_NE(Utf8(o->textMoveSpeed->get_text()), c.text) << "still the old text";
            o->Update();
            ++frames;
        }
        EXPECT_EQ(frames, 6) << "single-precision steps of 0.2 reach 0 on the sixth frame";
        EXPECT_EQ(Utf8(o->textMoveSpeed->get_text()), c.text);
        // The text has to be fully back before the next press, or the next fade would start lower
        // and take fewer than six frames.
        Settle(o);
        EXPECT_EQ(Alpha(o->textMoveSpeed), 1.0f);
    }
    ZN::RowList* stored = nullptr;
    ASSERT_TRUE(GameData::DataIOManager::LoadForUser(S("UserData"), stored));
    EXPECT_EQ(Utf8(ZN::TextOf(ZN::Cell(stored->get_Item(0), "moveSpeed"))), "10");

    // A stored 17 reads "X 2" and goes left to 10; above 40 nothing moves.
    UserData::moveSpeed = 17;
    o->OnEnable();
    EXPECT_EQ(Utf8(o->textMoveSpeed->get_text()), "X 2");
    o->OnMoveSpeed(true);
    EXPECT_EQ(UserData::moveSpeed, 10);
    Settle(o);
    UserData::moveSpeed = 41;
    o->OnEnable();
    // 41 lies above the known speeds, so no label fits it and the X 1 left by the step before
    // stays.
    EXPECT_EQ(Utf8(o->textMoveSpeed->get_text()), "X 1") << "the text keeps its previous value";
    for (bool left : {true, false})
    {
        o->OnMoveSpeed(left);
        Settle(o);
        EXPECT_EQ(UserData::moveSpeed, 41);
        EXPECT_EQ(Utf8(o->textMoveSpeed->get_text()), "X 1");
    }
    // 26 is already past 25, so a turn to the right goes around to 10, as it does from 40. To the
    // left, 11 drops to 10 as 17 did.
    EXPECT_EQ(GameScreens::OptionUI::NextMoveSpeed(26, false), 10);
    EXPECT_EQ(GameScreens::OptionUI::NextMoveSpeed(11, true), 10);
}

TEST_F(OptionsTest, AToggleTurnedBackMidFadeReversesFromItsLevelAndAFullFadeOffEndsInvisible)
{
    UserData::enableBGM = false;
    UserData::enableSFX = true;
    GameScreens::OptionUI* o = Options();
    EXPECT_EQ(o->BGMImage->get_color().r, 0.0f) << "off: black";
    EXPECT_EQ(Alpha(o->BGMImage), 1.0f);
    LogCapture log;
    o->OnBGM(); // on
    EXPECT_TRUE(UserData::enableBGM);
    EXPECT_TRUE(log.Contains("BGMManager null exception")) << "no music service here";
    // Steps of 0.1: five of them bring the fade to 0.5, half way, where the toggle is turned back.
    for (int i = 0; i < 5; ++i)
        o->Update();
    EXPECT_NEAR(o->fBGMFade, 0.5f, 1e-5);
    o->OnBGM(); // off, mid-fade
    o->Update();
    EXPECT_NEAR(o->fBGMFade, 0.4f, 1e-5) << "back down from where it was";
    // More than the four or so steps left from 0.4, so the fade is sure to be over.
    for (int i = 0; i < 10; ++i)
        o->Update();
    EXPECT_FALSE(o->bBGMFade);
    EXPECT_EQ(Alpha(o->BGMImage), 0.0f) << "ends invisible";
    // An option that is off has two looks: invisible once it has faded out, and black and opaque
    // when the screen is opened anew. OnEnable has to bring back the second.
    o->OnEnable();
    EXPECT_EQ(o->BGMImage->get_color().r, 0.0f);
    EXPECT_EQ(Alpha(o->BGMImage), 1.0f) << "shown again: black and opaque";
    // Sound effects on then off: both stored, 10 frames each way.
    o->OnSFX();
    EXPECT_FALSE(UserData::enableSFX);
    int frames = 0;
    while (o->bSFXFade && frames < 20)
    {
        o->Update();
        ++frames;
    }
    // From fully on to off at 0.1 a frame, without a turn in the middle.
    EXPECT_EQ(frames, 10);
    ZN::RowList* stored = nullptr;
    ASSERT_TRUE(GameData::DataIOManager::LoadForUser(S("UserData"), stored));
    EXPECT_EQ(Utf8(ZN::TextOf(ZN::Cell(stored->get_Item(0), "enableSFX"))), "False");
    EXPECT_EQ(Utf8(ZN::TextOf(ZN::Cell(stored->get_Item(0), "enableBGM"))), "False");
}

TEST_F(OptionsTest, WithoutConfigurationTwitterIsNotSetUpCrossPromotionIdlesAndEventsStillGo)
{
    GameData::LocalTextData::SetLocalText(LocalTexts(60));
    GameScreens::OptionUI* o = Options();
    // Emptied after the screen is opened, so that the record holds only what the two buttons
    // cause.
    ServicesRecorder::Clear();
    o->OnTwitter();
    o->OnMoreGames();
    std::vector<std::string> lines;
    // Each call becomes one line of service, call and arguments. Comparing the complete list also
    // proves what is absent: beside the two analytics events no other service was called.
    for (const ServiceCall& c : ServicesRecorder::Calls())
    {
        std::string line = c.service + "." + c.call;
        for (const std::string& a : c.arguments)
            line += " " + a;
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"GameAnalytics.Design.NewEvent Social:Twitter 1",
                                               "GameAnalytics.Design.NewEvent Social:MoreGames 1"}));
    EXPECT_EQ(GameScreens::OptionUI::TweetAddress(S("x")), "") << "no tweet host: no page";
}
} // namespace
} // namespace MenuScreensTests
