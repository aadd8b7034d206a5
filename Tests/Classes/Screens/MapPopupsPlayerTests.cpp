// The map's notices in the whole player on the shipped data: on a second
// launch, coming back from a stage whose next episode is still locked, the
// map opens with the lock notice, which says so and closes by its button
// (a tap); each other notice of the map, switched on in turn, says what it
// is for and closes by its own button. The lock notice's frame is compared
// against its reference. Back from a hidden stage with the episode's five
// pieces owned and one of them new, the complete-collection notice waits
// for the entry fade to come down to 0.7.
#include "Game/Data/UserData.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/Stage/GameManager.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace MapPopupsPlayerTests
{

namespace MapPopupsPlayerTests
{

namespace MapPopupsPlayer
{
constexpr int kTitleTap = 230, kLockClose = 360, kFirstOpen = 400, kEvery = 40;
// The close button's centre in points of the 667 x 375 screen: (340, 190)
// from the centre of the 1920 x 1080 canvas.
constexpr int kCloseX = 451, kCloseY = 122;

// The notices the map switches on by itself or on a player's way, by the
// field that holds each, in the order the test opens them.
struct Notice
{
    const char* object;
    nabrix::Ref<VelmoEngine::GameObject> GameScreens::StageSelectManager::*field;
};
const Notice kNotices[] = {
    {"Rockpopup", &GameScreens::StageSelectManager::rockPopup},
    {"Hiddenrockpopup", &GameScreens::StageSelectManager::hiddenRockPopup},
    {"Collectionpopup", &GameScreens::StageSelectManager::collectionPopup},
    {"Hiddennonclearpopup", &GameScreens::StageSelectManager::hiddenNonClearPopup},
    {"Thankspopup", &GameScreens::StageSelectManager::thanksPopup},
    {"Popup", &GameScreens::StageSelectManager::popup},
};

struct Seen
{
    bool seed = false;
    // The complete-collection case: its first run stores the five pieces
    // (the last one new) and the hidden stage as the one played last.
    bool complete = false;
    bool seeded = false;
    int completeShownAt = 0;
    float fadeWhenShown = -1.0f;
    float fadeBeforeShown = -1.0f;
    bool lockShownAtStart = false;
    std::string lockText;
    bool lockClosed = false;
    std::vector<uint8_t> lockFrame;
    // By notice: its text while shown, and whether its button closed it.
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> closed;
};
Seen g_Seen;

using ScreensPlayerTest::Shown;

constexpr int kSeedFrame = 290;

void SeedCompleteCollection()
{
    ScreensPlayerTest::StoreEpisodeOnePiecesOwned("photo_piece_5");
    GameData::UserData::currentEpisode = 1;
    GameData::UserData::currentStage = 10000;
    GameData::UserData::SaveUserTable(nullptr);
    g_Seen.seeded = true;
}

void WatchComplete(int frame, const std::string& scene)
{
    if (scene != "StageSelect")
        return;
    if (g_Seen.seed)
    {
        if (frame == kSeedFrame)
            SeedCompleteCollection();
        return;
    }
    auto* map = ScreensPlayerTest::ComponentOf<GameScreens::StageSelectManager>("StageSelectManager");
    if (map == nullptr || g_Seen.completeShownAt != 0)
        return;
    if (Shown("Popup"))
    {
        g_Seen.completeShownAt = frame;
        g_Seen.fadeWhenShown = map->fFade;
    }
    else
        g_Seen.fadeBeforeShown = map->fFade;
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        const std::string scene = ZN::Utf8(VelmoEngine::Application::get_loadedLevelName());
        if (g_Seen.complete)
        {
            WatchComplete(frame, scene);
            return;
        }
        if (g_Seen.seed)
            return;
        // Back from a stage whose clear found the next episode locked.
        if (scene == "MainMenu")
        {
            GameStage::GameManager::Init();
            GameStage::GameManager::bRockStage = true;
        }
        if (scene != "StageSelect")
            return;
        VelmoEngine::GameObject* holder = VelmoEngine::GameObject::Find(ZN::Str("StageSelectManager")).Get();
        auto* map =
            holder != nullptr ? holder->GetComponent<GameScreens::StageSelectManager>().Get() : nullptr;
        if (map == nullptr)
            return;
        if (!map->endStart)
            return;
        if (frame < kLockClose && Shown("Episoderockpopup"))
        {
            g_Seen.lockShownAtStart = true;
            g_Seen.lockText = ScreensPlayerTest::TextOf("Episoderockpopup Text");
        }
        if (frame == kLockClose - 3)
            DrawThisFrame(); // read back in the next update
        if (frame == kLockClose - 2)
            g_Seen.lockFrame = PlatformHost::Current()->LastFrame();
        if (frame == kLockClose + 10)
            g_Seen.lockClosed = !Shown("Episoderockpopup");
        for (int i = 0; i < (int)std::size(kNotices); ++i)
        {
            const Notice& n = kNotices[i];
            const int opensAt = kFirstOpen + i * kEvery;
            if (frame == opensAt)
                nabrix::Checked((map->*n.field).Get())->SetActive(true);
            if (frame == opensAt + 10)
                g_Seen.texts[n.object] =
                    Shown(n.object) ? ScreensPlayerTest::TextOf((std::string(n.object) + " Text").c_str())
                                    : "<not shown>";
            if (frame == opensAt + 30)
                g_Seen.closed[n.object] = !Shown(n.object);
        }
    }
};
} // namespace MapPopupsPlayer

NABRIX_DEFINE_CLASS(MapPopupsPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game", "MapPopupsPlayerTests",
                    "Observer")
{
    b.Method<&MapPopupsPlayer::Observer::Start>("Start");
    b.Method<&MapPopupsPlayer::Observer::Update>("Update");
}

namespace
{
using namespace MapPopupsPlayer;
using ScreensPlayerTest::Tap;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("MapPopupsPlayerTests");
}

class MapPopupsPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    MapPopupsPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }

    void TearDown() override
    {
        ScreensPlayerTest::DeviceLanguage::PutBack();
        Fixture::TearDown();
    }

    // The player's language, as the device's settings give it (the
    // relaunch leaves them as a fresh start does).
    static void ChooseLanguage(const char* language)
    {
        if (language != nullptr)
            ScreensPlayerTest::DeviceLanguage::Choose(language);
    }

    // The first launch tells the prologue; the second comes to the map
    // with the lock notice, closes it and opens and closes each other
    // notice in turn; both in the language given (or the host's).
    void PlayTheNotices(const char* language = nullptr)
    {
        ChooseLanguage(language);
        g_Seen.seed = true;
        UseReplay(Tap(kTitleTap, 333, 302));
        Host().SetFrameLimit(300);
        {
            LogCapture log;
            ASSERT_EQ(RunPlayer(), 0) << log.Text();
        }
        RelaunchOnUserData();
        ChooseLanguage(language);
        Host().SetCaptureFrames(true);

        std::string taps = Tap(kTitleTap, 333, 302) + Tap(kLockClose, kCloseX, kCloseY);
        for (int i = 0; i < (int)std::size(kNotices); ++i)
            taps += Tap(kFirstOpen + i * kEvery + 20, kCloseX, kCloseY);
        UseReplay(taps);
        Host().SetFrameLimit(kFirstOpen + (int)std::size(kNotices) * kEvery + 10);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
        EXPECT_FALSE(log.Contains("LocalTextRow")) << log.Text();
    }
};

TEST_F(MapPopupsPlayerTest, EachNoticeOfTheMapSaysWhatItIsForAndClosesByItsButton)
{
    PlayTheNotices();

    EXPECT_TRUE(g_Seen.lockShownAtStart) << "the lock notice opens with the map";
    EXPECT_EQ(g_Seen.lockText, "Earn more stars on the map to open the next episode.");
    EXPECT_TRUE(g_Seen.lockClosed) << "its button closes it";
    EXPECT_FALSE(GameStage::GameManager::bRockStage) << "told once";
    const std::map<std::string, std::string> texts = {
        {"Rockpopup", "This episode is still locked: earn the stars its lock asks for."},
        {"Hiddenrockpopup", "This hidden stage opens when you clear the stage beside it."},
        {"Collectionpopup", "You found a new collection piece! See it in the collection."},
        {"Hiddennonclearpopup", "Clear the hidden stage to take its collection piece."},
        {"Thankspopup", "Thank you for playing!"},
        {"Popup", "Every piece of this episode is yours! Its costume is ready to wear."},
    };
    EXPECT_EQ(g_Seen.texts, texts);
    for (const Notice& n : kNotices)
    {
        SCOPED_TRACE(n.object);
        EXPECT_TRUE(g_Seen.closed[n.object]);
    }
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(g_Seen.lockFrame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(
        MatchesReferenceImage("Screens/map-lock-notice.png", g_Seen.lockFrame.data(), width, height, 8));
}

TEST_F(MapPopupsPlayerTest, TheNoticesSpeakThePlayersLanguage)
{
    struct Case
    {
        const char* language;
        const char* lock;
        std::map<std::string, std::string> texts;
    };
    const Case cases[] = {
        {"fr-FR",
         "Gagnez plus d'étoiles sur la carte pour ouvrir l'épisode suivant.",
         {{"Rockpopup", "Cet épisode est encore verrouillé : gagnez les étoiles que demande son verrou."},
          {"Hiddenrockpopup", "Cette étape cachée s'ouvre quand vous réussissez l'étape voisine."},
          {"Collectionpopup",
           "Vous avez trouvé un nouveau morceau de collection ! Regardez-le dans la collection."},
          {"Hiddennonclearpopup", "Réussissez l'étape cachée pour prendre son morceau de collection."},
          {"Thankspopup", "Merci d'avoir joué !"},
          {"Popup", "Tous les morceaux de cet épisode sont à vous ! Son costume est prêt à porter."}}},
        {"ja-JP",
         "マップでもっと星を集めて、次のエピソードを開こう。",
         {{"Rockpopup", "このエピソードはまだロックされています。鍵が求める数の星を集めよう。"},
          {"Hiddenrockpopup", "隣のステージをクリアすると、この隠しステージが開きます。"},
          {"Collectionpopup", "新しいコレクションの欠片を見つけました！コレクションで見てみよう。"},
          {"Hiddennonclearpopup", "隠しステージをクリアして、コレクションの欠片を手に入れよう。"},
          {"Thankspopup", "遊んでくれてありがとう！"},
          {"Popup", "このエピソードの欠片をすべて集めました！コスチュームを着られます。"}}},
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
        PlayTheNotices(c.language);
        EXPECT_TRUE(g_Seen.lockShownAtStart);
        EXPECT_EQ(g_Seen.lockText, c.lock);
        EXPECT_EQ(g_Seen.texts, c.texts);
    }
}

TEST_F(MapPopupsPlayerTest, TheCompleteCollectionNoticeWaitsForTheEntryFade)
{
    g_Seen.complete = true;
    g_Seen.seed = true;
    UseReplay(Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kSeedFrame + 10);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
    }
    ASSERT_TRUE(g_Seen.seeded);
    RelaunchOnUserData();
    g_Seen.complete = true;

    UseReplay(Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kSeedFrame + 60);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    ASSERT_NE(g_Seen.completeShownAt, 0) << "the notice opens on the map";
    EXPECT_LE(g_Seen.fadeWhenShown, 0.7f);
    EXPECT_GT(g_Seen.fadeBeforeShown, 0.7f) << "not before the fade is down to 0.7";
    EXPECT_FALSE(GameStage::GameManager::bNextStage);
}
} // namespace
} // namespace MapPopupsPlayerTests
} // namespace MapPopupsPlayerTests
