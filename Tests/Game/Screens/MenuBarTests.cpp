// The stage-select map's menu bar: the highlight's accelerating move, the
// white cover under which the collection and options screens switch, the
// tabs that switch nothing, the fold of the side menu and the side buttons,
// and the map's back-key chain, which ends at the bar's map tab.
#include "Game/Screens/StageSelectButtonUI.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/GameKit/GameKit.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Tests/Game/Screens/StageScreensTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace MenuBarTests
{

namespace
{
using namespace ScreensTests;
using GameScreens::StageSelectButtonUI;
using VelmoEngine::Vector3;

class MenuBarTest : public StageScreensTest
{
protected:
    void SetUp() override
    {
        StageScreensTest::SetUp();
        bar = UI<StageSelectButtonUI>("Menu Bar");
        bar->button = Img("Highlight");
        bar->button->get_transform()->set_localPosition(Vector3{0, 210, 0});
        bar->fadeImage = Img("Cover", false);
        bar->collection = Img("Collection", false)->get_gameObject();
        bar->option = Img("Option", false)->get_gameObject();
        side = Clips("Side Menu", {{"GoogleExtendMenuOff", 0.25f}});
        side->get_transform()->set_localPosition(Vector3{-760, -300, 0});
        bar->extendMenu = side;
        bar->requireLoginPopup = Img("Login Popup", false)->get_gameObject();
    }

    void TearDown() override
    {
        GameKit::ResetForTesting();
        StageScreensTest::TearDown();
    }

    float HighlightY() { return bar->button->get_transform()->get_localPosition().y; }
    bool Shown(VelmoEngine::GameObject* go) { return go->get_activeSelf(); }

    // Frames until the collection or options screen changes (at most 60).
    int FramesToSwitch()
    {
        const bool collection = Shown(bar->collection), option = Shown(bar->option);
        for (int frame = 1; frame <= 60; ++frame)
        {
            bar->Update();
            if (Shown(bar->collection) != collection || Shown(bar->option) != option)
                return frame;
        }
        return 0;
    }

    StageSelectButtonUI* bar = nullptr;
    VelmoEngine::Animation* side = nullptr;
};

TEST_F(MenuBarTest, TheTabAlreadySelectedPlaysNoSoundAndChangesNothing)
{
    LogCapture log;
    bar->OnButtonClick(0);
    EXPECT_FALSE(log.Contains("BGMManager null exception")) << "no sound was asked for";
    EXPECT_FALSE(Shown(bar->fadeImage->get_gameObject()));
    EXPECT_FALSE(bar->bClick);
    bar->Update();
    EXPECT_EQ(HighlightY(), 210.0f);
}

TEST_F(MenuBarTest, FromTheMapToTheOptionsTheHighlightAcceleratesAndTheScreenSwitchesUnderTheFullCover)
{
    LogCapture log;
    bar->OnButtonClick(3);
    EXPECT_TRUE(log.Contains("BGMManager null exception")) << "the click sound, without a sound service";
    EXPECT_TRUE(Shown(bar->fadeImage->get_gameObject()));
    EXPECT_EQ(bar->target, -102.0f);
    // d = 312: the first step is 1.95, each next one 0.975 longer.
    bar->Update();
    EXPECT_FLOAT_EQ(HighlightY(), 210 - 1.95f);
    bar->Update();
    EXPECT_FLOAT_EQ(HighlightY(), 210 - 1.95f - 2.925f);
    EXPECT_FLOAT_EQ(bar->fFade, 0.11f);
    EXPECT_FLOAT_EQ(bar->button->get_color().a, 0.9f) << "the highlight dims with the rising cover";
    // The options come on under the full cover, about 20 frames in.
    const int switched = 2 + FramesToSwitch();
    EXPECT_EQ(switched, 20);
    EXPECT_TRUE(Shown(bar->option));
    EXPECT_FALSE(Shown(bar->collection));
    // The cover falls over about 20 frames and goes; the highlight is back.
    int frames = 0;
    while (Shown(bar->fadeImage->get_gameObject()) && frames < 60)
    {
        bar->Update();
        ++frames;
    }
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 21);
    EXPECT_NEAR(bar->button->get_color().a, 1.0f, 0.06f);
    EXPECT_EQ(HighlightY(), -102.0f) << "the highlight arrived and stopped";
    EXPECT_FALSE(bar->bClick);
    // Back to the map: both screens go.
    bar->OnButtonClick(0);
    EXPECT_GT(FramesToSwitch(), 0);
    EXPECT_FALSE(Shown(bar->option));
    EXPECT_FALSE(Shown(bar->collection));
}

TEST_F(MenuBarTest, TabsSwitchTheirScreensAndTheThirdTabOrOneWithinTenOfTheHighlightSwitchesNone)
{
    struct Case
    {
        const char* name;
        float highlightY;
        int from, to;
        bool collectionBefore;
        bool collectionAfter, optionAfter;
        bool coverFades;
    };
    const Case cases[] = {
        {"map to the collection", 210, 0, 1, false, true, false, true},
        {"the collection to the third tab", 106, 1, 2, true, true, false, true},
        {"the collection to the map", 106, 1, 0, true, false, false, true},
        {"a tab 4 from the highlight", 110, 0, 1, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bar->myIndex = c.from;
        bar->fFade = 0;
        bar->bClick = false;
        bar->button->get_transform()->set_localPosition(Vector3{0, c.highlightY, 0});
        bar->collection->SetActive(c.collectionBefore);
        bar->option->SetActive(false);
        bar->OnButtonClick(c.to);
        EXPECT_EQ(bar->myIndex, c.to);
        EXPECT_EQ(bar->fFade > 0, c.coverFades);
        for (int i = 0; i < 60; ++i)
            bar->Update();
        EXPECT_EQ(Shown(bar->collection), c.collectionAfter);
        EXPECT_EQ(Shown(bar->option), c.optionAfter);
        EXPECT_FALSE(Shown(bar->fadeImage->get_gameObject())) << "the cover is gone afterwards";
        if (c.coverFades)
        {
            EXPECT_EQ(HighlightY(), 210 - 104.0f * c.to);
        }
    }
}

TEST_F(MenuBarTest, TheSideMenuFoldsOnlyWhenItIsOutAndTheSideButtonsReachTheirServices)
{
    // Folded in (x -760): a move plays no fold clip.
    bar->OnButtonMove(2);
    EXPECT_EQ(HighlightY(), 2.0f) << "the highlight jumps to the tab";
    EXPECT_FALSE(side->IsPlaying(S("GoogleExtendMenuOff")));
    // Out: every use folds it in.
    side->get_transform()->set_localPosition(Vector3{-160, -300, 0});
    bar->OnButtonMove(1);
    EXPECT_TRUE(side->IsPlaying(S("GoogleExtendMenuOff")));
    side->Stop();

    ServicesRecorder::Clear();
    bar->OnClipcast();
    EXPECT_TRUE(side->IsPlaying(S("GoogleExtendMenuOff")));
    ASSERT_EQ(ServicesRecorder::CallsOf("VideoRecording").size(), 1u);
    EXPECT_EQ(ServicesRecorder::CallsOf("VideoRecording")[0].call, "Show");

    // Achievements: signed out, the bar signs in; a refused sign-in shows
    // the login popup, an accepted one does not.
    bar->OnAchievement();
    EXPECT_FALSE(ServicesRecorder::CallsOf("GameCenter").empty());
    EXPECT_EQ(ServicesRecorder::CallsOf("GameCenter")[0].call, "Authenticate");
    // Without GameKit the refusal comes at once.
    EXPECT_TRUE(Shown(bar->requireLoginPopup));
    bar->requireLoginPopup->SetActive(false);
    bar->ZNGameCenterCallback(true);
    EXPECT_FALSE(Shown(bar->requireLoginPopup));
    bar->ZNGameCenterCallback(false);
    EXPECT_TRUE(Shown(bar->requireLoginPopup));
}

// The map's back key closes the first shown of its popups and screens in
// order, then returns from the collection or options screen through the
// bar, and with nothing open only asks the platform's exit popup.
TEST_F(MenuBarTest, TheMapsBackKeyClosesThePopupsInOrderThenGoesBackToTheMapTabThroughTheBar)
{
    auto* input = new InputManager();
    SetManagerInSlot(kInputManagerSlot, input);
    auto* map = UI<GameScreens::StageSelectManager>("StageSelectManager", false);
    map->buttonUI = bar;
    map->collection = bar->collection;
    map->option = bar->option;
    map->reviewPopup = Img("Review", false)->get_gameObject();
    map->unRockPopup = Img("Unrock", false)->get_gameObject();
    map->credit = Img("Credit", false)->get_gameObject();
    auto* icons = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*icons)[i] = Img("Icon", i == 2)->get_gameObject();
    map->iconImageList = icons;
    auto back = [&]
    {
        input->SetKeyState(27, true);
        map->Update();
        input->SetKeyState(27, false);
        input->EndFrame();
    };
    map->reviewPopup->SetActive(true);
    map->unRockPopup->SetActive(true);
    map->credit->SetActive(true);
    bar->OnButtonClick(1);
    for (int i = 0; i < 60; ++i)
        bar->Update();
    EXPECT_TRUE(Shown(bar->collection));

    back();
    EXPECT_FALSE(Shown(map->reviewPopup)) << "the review request first";
    EXPECT_TRUE(Shown(map->unRockPopup));
    back();
    EXPECT_FALSE(Shown(map->unRockPopup));
    EXPECT_TRUE(Shown(map->credit));
    back();
    EXPECT_FALSE(Shown(map->credit));
    EXPECT_TRUE(Shown(bar->collection)) << "one thing a press";

    // The collection goes under the bar's cover, back on the map tab.
    back();
    EXPECT_EQ(bar->myIndex, 0);
    EXPECT_TRUE(Shown(bar->fadeImage->get_gameObject()));
    EXPECT_TRUE(Shown((*icons)[0]));
    EXPECT_FALSE(Shown((*icons)[2]));
    EXPECT_TRUE(Shown(bar->collection)) << "until the cover is full";
    for (int i = 0; i < 60; ++i)
        bar->Update();
    EXPECT_FALSE(Shown(bar->collection));

    // Nothing left open: only the platform's exit popup is asked for.
    back();
    EXPECT_EQ(bar->myIndex, 0);
    EXPECT_FALSE(Shown(bar->fadeImage->get_gameObject()));
    SetManagerInSlot(kInputManagerSlot, nullptr);
    delete input;
}
} // namespace
} // namespace MenuBarTests
