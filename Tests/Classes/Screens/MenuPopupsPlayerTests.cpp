// The menu screens' popups in the whole player on the shipped data, in the
// language the device's settings give. A first launch stores episode 1's
// five pieces as owned; the second, replayed, opens the collection tab,
// whose complete episode's open button leads to the costume screen, where a locked
// costume's lock button opens its popup, which says how the costume is won
// and closes by its button; back on the map, the achievements button, with
// no Game Center to sign in to, opens the sign-in popup, which says what
// signing in is for and closes by its button.
#include "Game/Screens/Costume.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace MenuPopupsPlayerTests
{

namespace MenuPopupsPlayer
{
// Frames of the second run (stepped clock, 60 a second).
constexpr int kTitleTap = 230, kCollectionTab = 360, kOpenTap = 500, kLockTap = 560, kCostumeClose = 600,
              kMapTab = 620, kAchievementsTap = 700, kLastFrame = 740;
// The frame the first run stores the collection at, piece 3 new.
constexpr int kSeedFrame = 290;
// Points of the 667 x 375 screen: a popup's close button, (340, 190) from
// the middle of the 1920 x 1080 canvas.
constexpr int kCloseX = 451, kCloseY = 122;

struct Seen
{
    bool seed = false;
    bool seeded = false;
    std::string costumeLock; // the costume lock popup's text, while shown
    bool costumeLockClosed = false;
    std::string login; // the sign-in popup's text, while shown
    bool loginClosed = false;
};
Seen g_Seen;

using ScreensPlayerTest::Shown;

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
            {
                ScreensPlayerTest::StoreEpisodeOnePiecesOwned("photo_piece_3");
                g_Seen.seeded = true;
            }
            return;
        }
        if (auto* costume = ScreensPlayerTest::ComponentOf<GameScreens::CostumeUIManager>("Costume"))
        {
            // The lock button of episode 2's costume, still locked.
            if (frame == kLockTap && costume->costumeList.Get() != nullptr &&
                costume->costumeList->get_Count() > 2)
                nabrix::Checked(costume->costumeList->get_Item(2)->lockButton.Get())->get_onClick()->Invoke();
            if (frame == kLockTap + 10)
                g_Seen.costumeLock = Shown("Costume Lock Popup")
                                         ? ScreensPlayerTest::TextOf("Costume Lock Popup Text")
                                         : "<not shown>";
            if (frame == kLockTap + 30)
                g_Seen.costumeLockClosed = !Shown("Costume Lock Popup");
        }
        if (frame == kAchievementsTap + 10)
            g_Seen.login =
                Shown("Login Popup") ? ScreensPlayerTest::TextOf("Login Popup Text") : "<not shown>";
        if (frame == kAchievementsTap + 30)
            g_Seen.loginClosed = !Shown("Login Popup");
    }
};
} // namespace MenuPopupsPlayer

NABRIX_DEFINE_CLASS(MenuPopupsPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game", "MenuPopupsPlayerTests",
                    "Observer")
{
    b.Method<&MenuPopupsPlayer::Observer::Start>("Start");
    b.Method<&MenuPopupsPlayer::Observer::Update>("Update");
}

namespace
{
using namespace MenuPopupsPlayer;
using ScreensPlayerTest::Tap;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("MenuPopupsPlayerTests");
}

class MenuPopupsPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    MenuPopupsPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }

    void TearDown() override
    {
        ScreensPlayerTest::DeviceLanguage::PutBack();
        Fixture::TearDown();
    }

    void PlayThePopups(const char* language)
    {
        ScreensPlayerTest::DeviceLanguage::Choose(language);
        g_Seen.seed = true;
        UseReplay(Tap(kTitleTap, 333, 302));
        Host().SetFrameLimit(kSeedFrame + 10);
        {
            LogCapture log;
            ASSERT_EQ(RunPlayer(), 0) << log.Text();
        }
        ASSERT_TRUE(g_Seen.seeded);
        RelaunchOnUserData();
        ScreensPlayerTest::DeviceLanguage::Choose(language);

        // The menu bar's collection tab, the episode's open button, the
        // costume lock popup's close, the costume screen's close, the map
        // tab, the achievements button and the sign-in popup's close.
        UseReplay(Tap(kTitleTap, 333, 302) + Tap(kCollectionTab, 28, 151) + Tap(kOpenTap, 545, 94) +
                  Tap(kLockTap + 20, kCloseX, kCloseY) + Tap(kCostumeClose, 632, 35) + Tap(kMapTab, 28, 115) +
                  Tap(kAchievementsTap, 28, 299) + Tap(kAchievementsTap + 20, kCloseX, kCloseY));
        Host().SetFrameLimit(kLastFrame);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
        EXPECT_FALSE(log.Contains("LocalTextRow")) << log.Text();
    }
};

TEST_F(MenuPopupsPlayerTest, TheCostumeLockAndSignInPopupsSpeakThePlayersLanguageAndCloseByTheirButtons)
{
    struct Case
    {
        const char* language;
        const char* costumeLock;
        const char* login;
    };
    const Case cases[] = {
        {"fr-FR", "Réunissez les cinq morceaux de son épisode pour porter ce costume.",
         "Connectez-vous à Game Center pour voir vos succès."},
        {"ja-JP", "このコスチュームを着るには、そのエピソードの欠片を5つすべて集めよう。",
         "実績を見るには Game Center にサインインしてください。"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.language);
        if (&c != &cases[0])
        {
            // A new player on another device.
            TearDown();
            SetUp();
        }
        PlayThePopups(c.language);
        EXPECT_EQ(g_Seen.costumeLock, c.costumeLock);
        EXPECT_TRUE(g_Seen.costumeLockClosed) << "its close button puts it away";
        EXPECT_EQ(g_Seen.login, c.login);
        EXPECT_TRUE(g_Seen.loginClosed) << "its close button puts it away";
    }
}
} // namespace
} // namespace MenuPopupsPlayerTests
