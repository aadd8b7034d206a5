// The map's other tabs in the whole player on the shipped data. A first
// run leaves a stored user table in which episode 1's five pieces are owned
// and one is new; the second run, replayed, opens the collection tab (the
// episode's unlock plays), the episode's open button leads to the costume
// screen, two swipes turn the carousel on and back to costume 1, which is
// worn (the marker shows it and the stored table holds it); in the options
// it turns the music off, steps the move speed and taps Twitter; the
// credits roll; the next stage shows the vignette. Chosen frames match
// reviewed references, and no configured secret reaches the log, the
// services records or their log file.
#include "Classes/PlayerOptions.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/CollectionUIManager.h"
#include "Game/Screens/Costume.h"
#include "Game/Screens/OptionUI.h"
#include "Game/Screens/Profile.h"
#include "Game/Screens/SmallUI.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/Screens/ZNVignetting.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Platform/CrossPromotion/CrossPromotion.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Platform/VideoRecording/VideoRecorder.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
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

namespace MenuScreensPlayerTests
{

namespace MenuScreensPlayer
{
// Frames of the second run's replay (stepped clock, 60 a second).
constexpr int kTitleTap = 230, kCollectionTab = 360, kOpenTap = 500, kSwipeOn = 560, kSwipeBack = 620,
              kWear = 690, kCostumeClose = 780, kOptionTab = 800, kMusicTap = 850, kSpeedTap = 870,
              kTwitterTap = 900, kCreditTap = 960, kCreditClose = 1060, kMapTab = 1080, kSpotTap = 1125,
              kStartTap = 1160, kLastFrame = 1340;
// The frame the first run stores the collection at.
constexpr int kSeedFrame = 290;

struct Seen
{
    bool seed = false; // the first run
    bool seeded = false;
    std::vector<std::string> scenes;
    int unlockStartedAt = 0, unlockEndedAt = 0;
    bool newMarkShown = false;
    int piecesShown = 0; // owned pieces showing their picture, not the lock
    int costumeIndexAtOpen = -2;
    std::vector<int> indexes; // the carousel's middle after each turn
    bool lockedInMiddleIsSilhouette = false;
    int wornAt = 0;
    int markerCostume = -1;
    bool markerShowsCostume = false;
    bool musicOn = true;
    std::string speedText;
    int creditFramesRolled = 0;
    float creditPosAtClose = 0;
    bool vignetteRan = false;
    int tutorialClosedAt = 0;
    std::string escapedTweet; // the share text, escaped for an address
    std::string storedCostume, storedMusic, storedSpeed;
    // The menu bar: when the collection and options screens came and went,
    // the cover's fullest, and the highlight's place once the options are on.
    int collectionShownAt = 0, optionShownAt = 0, optionHiddenAt = 0, coverFullAt = 0;
    float highlightAtOptions = 0;
    std::map<std::string, std::vector<uint8_t>> frames;
    // The collection screen's heading and the options' heading and
    // captions, as shown.
    std::string collectionTitle;
    std::vector<std::string> optionTexts;
};
Seen g_Seen;

int Frame()
{
    return VelmoEngine::Time::get_frameCount();
}

void Keep(const char* name)
{
    if (g_Seen.frames.count(name) == 0)
        g_Seen.frames[name] = PlatformHost::Current()->LastFrame();
}

using ScreensPlayerTest::ComponentOf;

void SeedCollection()
{
    ZN::RowList* rows = GameData::DataContainer::userCollectionDataInfoTableList;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        ZN::Row* row = rows->get_Item(i);
        if (ZN::Utf8(ZN::TextOf(ZN::Cell(row, "episodeID"))) != "1")
            continue;
        row->set_Item(ZN::Str("userHaveCollection"), ZN::Str("true"));
        const bool fresh = ZN::Utf8(ZN::TextOf(ZN::Cell(row, "collectionArtKey"))) == "photo_piece_3";
        row->set_Item(ZN::Str("isNewCollection"), ZN::Str(fresh ? "true" : "false"));
    }
    System::String* text = nabrix::StringEmpty();
    ZN::ZNStringParser::ParseTableListToCSV(rows, text, GameData::UserCollectionDataIOManager::get_keyList());
    GameData::DataIOManager::SaveCSVToStorage(ZN::Str("UserCollectionData"), text);
    g_Seen.seeded = true;
}

// A cell of the first row of a stored table, as the game reads it.
std::string Stored(const char* table, const char* column)
{
    ZN::RowList* rows = nullptr;
    if (!GameData::DataIOManager::LoadForUser(ZN::Str(table), rows) || rows == nullptr ||
        rows->get_Count() == 0)
        return "<none>";
    System::Object* cell = ZN::Cell(rows->get_Item(0), column);
    return cell != nullptr ? ZN::Utf8(ZN::TextOf(cell)) : "<none>";
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = Frame();
        const std::string scene = ZN::Utf8(VelmoEngine::Application::get_loadedLevelName());
        if (g_Seen.scenes.empty() || g_Seen.scenes.back() != scene)
            g_Seen.scenes.push_back(scene);
        if (g_Seen.seed)
        {
            if (scene == "StageSelect" && frame == kSeedFrame)
                SeedCollection();
            return;
        }
        // Keep reads the frame drawn last: the frame before each kept one
        // is drawn (read back in the next update).
        for (const int kept : {kWear - 5, kCreditTap - 10, kCreditClose - 20, kLastFrame - 2})
            if (frame + 1 == kept)
                DrawThisFrame();
        if (g_Seen.unlockStartedAt != 0 && frame + 1 == g_Seen.unlockStartedAt + 22)
            DrawThisFrame();
        if (scene == "StageSelect")
            OnMap(frame);
        else if (scene == "Stage")
            OnStage(frame);
    }

    void OnMap(int frame)
    {
        if (g_Seen.collectionShownAt == 0 &&
            ComponentOf<GameScreens::CollectionUIManager>("Collection") != nullptr)
            g_Seen.collectionShownAt = frame;
        if (auto* shown = ComponentOf<GameScreens::CollectionUIManager>("Collection");
            shown != nullptr && shown->collectionTitle.Get() != nullptr)
            g_Seen.collectionTitle = ZN::Utf8(shown->collectionTitle->get_text());
        const bool optionsOn = ComponentOf<GameScreens::OptionUI>("Option") != nullptr;
        if (g_Seen.optionShownAt == 0 && optionsOn)
            g_Seen.optionShownAt = frame;
        if (g_Seen.optionShownAt != 0 && g_Seen.optionHiddenAt == 0 && !optionsOn)
            g_Seen.optionHiddenAt = frame;
        if (auto* cover = ComponentOf<VelmoEngine::UI::Image>("Menu Cover");
            cover != nullptr && frame > kOptionTab && g_Seen.coverFullAt == 0 && cover->get_color().a > 0.95f)
            g_Seen.coverFullAt = frame;
        if (frame == kOptionTab + 60)
            if (VelmoEngine::GameObject* highlight =
                    VelmoEngine::GameObject::Find(ZN::Str("Menu Highlight")).Get())
                g_Seen.highlightAtOptions = highlight->get_transform()->get_localPosition().y;
        auto* collection = ComponentOf<GameScreens::CollectionUIManager>("Collection");
        if (collection != nullptr && collection->collectionGroupList.Get() != nullptr &&
            collection->collectionGroupList->get_Count() > 0)
        {
            GameScreens::CollectionGroup* first = collection->collectionGroupList->get_Item(0);
            if (first->bAnimation && g_Seen.unlockStartedAt == 0)
            {
                g_Seen.unlockStartedAt = frame;
                g_Seen.newMarkShown = (*first->newImages)[2]->get_activeSelf();
                for (int32_t k = 0; k < 5; ++k)
                    if ((*first->collectionImages)[k]->get_gameObject()->get_activeSelf() &&
                        !(*first->rockImages)[k]->get_gameObject()->get_activeSelf())
                        ++g_Seen.piecesShown;
            }
            if (!first->bAnimation && g_Seen.unlockStartedAt != 0 && g_Seen.unlockEndedAt == 0)
                g_Seen.unlockEndedAt = frame;
            // After the menu bar's cover has cleared, while the lock still shakes.
            if (g_Seen.unlockStartedAt != 0 && frame == g_Seen.unlockStartedAt + 22)
                Keep("collection-unlock");
        }
        auto* costume = ComponentOf<GameScreens::CostumeUIManager>("Costume");
        if (costume != nullptr)
        {
            if (g_Seen.costumeIndexAtOpen == -2)
                g_Seen.costumeIndexAtOpen = costume->index;
            if (g_Seen.indexes.empty() || g_Seen.indexes.back() != costume->index)
                g_Seen.indexes.push_back(costume->index);
            if (frame == kSwipeBack - 10 && costume->costumeList.Get() != nullptr)
            {
                GameScreens::Costume* locked = costume->costumeList->get_Item(2);
                const VelmoEngine::Color c = locked->character->get_color();
                g_Seen.lockedInMiddleIsSilhouette =
                    costume->index == 2 && c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0.5f && !locked->unlock;
            }
            if (frame == kWear - 5)
                Keep("costume-carousel");
        }
        if (g_Seen.wornAt == 0 && GameData::UserData::costumeNum == 1)
            g_Seen.wornAt = frame;
        auto* options = ComponentOf<GameScreens::OptionUI>("Option");
        if (options != nullptr)
        {
            g_Seen.musicOn = GameData::UserData::enableBGM;
            g_Seen.speedText = ZN::Utf8(options->textMoveSpeed->get_text());
            g_Seen.escapedTweet = ZN::Utf8(
                VelmoEngine::WWW::EscapeURL(GameData::LocalTextData::GetLocalText(50, ZN::Str("system")))
                    .Get());
            if (frame == kCreditTap - 10)
            {
                Keep("options-panel");
                g_Seen.optionTexts.clear();
                for (VelmoEngine::UI::Text* t :
                     {options->option.Get(), options->social.Get(), options->bgm.Get(), options->sfx.Get(),
                      options->recode.Get(), options->textMoveSpeedTitle.Get(), options->facebookText.Get(),
                      options->twitterText.Get(), options->moreGamesText.Get(), options->contact.Get(),
                      options->credit.Get()})
                    g_Seen.optionTexts.push_back(t != nullptr ? ZN::Utf8(t->get_text()) : "<none>");
            }
        }
        auto* credit = ComponentOf<GameScreens::Credit>("Credit");
        if (credit != nullptr)
        {
            ++g_Seen.creditFramesRolled;
            g_Seen.creditPosAtClose = credit->contents->get_anchoredPosition().y;
            if (frame == kCreditClose - 20)
                Keep("credits");
        }
        if (frame == kMapTab + 20)
        {
            auto* profile = ComponentOf<GameScreens::Profile>("Marker");
            if (profile != nullptr)
            {
                g_Seen.markerCostume = profile->costumeNum;
                g_Seen.markerShowsCostume =
                    profile->profile->get_sprite().Get() == (*profile->profileImage)[1];
            }
        }
    }

    void OnStage(int frame)
    {
        VelmoEngine::Camera* camera = VelmoEngine::Camera::get_main().Get();
        auto* vignette =
            camera != nullptr ? camera->GetComponent<GameScreens::ZNVignetting>().Get() : nullptr;
        if (vignette != nullptr &&
            VelmoEngine::Object::op_Implicit(vignette->chromAberrationMaterial.Get()) &&
            vignette->get_enabled())
            g_Seen.vignetteRan = true;
        // The tutorial of stage 1 is closed through its button, so the
        // stage shows under its camera's vignette.
        if (g_Seen.tutorialClosedAt == 0)
            if (VelmoEngine::GameObject* next = VelmoEngine::GameObject::Find(ZN::Str("Tutorial Next")).Get())
            {
                nabrix::Checked(next->GetComponent<VelmoEngine::UI::Button>().Get())->get_onClick()->Invoke();
                g_Seen.tutorialClosedAt = frame;
            }
        if (frame == kLastFrame - 2)
        {
            Keep("stage-vignette");
            g_Seen.storedCostume = Stored("UserData", "costumeNum");
            g_Seen.storedMusic = Stored("UserData", "enableBGM");
            g_Seen.storedSpeed = Stored("UserData", "moveSpeed");
        }
    }
};
} // namespace MenuScreensPlayer

NABRIX_DEFINE_CLASS(MenuScreensPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "MenuScreensPlayerTests", "Observer")
{
    b.Method<&MenuScreensPlayer::Observer::Start>("Start");
    b.Method<&MenuScreensPlayer::Observer::Update>("Update");
}

namespace
{
using namespace MenuScreensPlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("MenuScreensPlayerTests");
}

// The test's services configuration: Twitter keys, cross-promotion
// credentials and the public pages.
const char kTwitterKey[] = "test-consumer-key-4711";
const char kTwitterSecret[] = "test-consumer-secret-0815";
const char kPromotionToken[] = "test-promotion-token-1234";
const char kPromotionSecret[] = "test-promotion-secret-5678";

std::string ConfigText()
{
    return std::string("{\"twitter\": {\"consumerKey\": \"") + kTwitterKey + "\", \"consumerSecret\": \"" +
           kTwitterSecret + "\", \"address\": \"http://127.0.0.1:9\"}," +
           "\"crossPromotion\": {\"token\": \"" + kPromotionToken + "\", \"secret\": \"" + kPromotionSecret +
           "\"}," +
           "\"links\": {\"contact\": \"https://example.org/contact\", \"store\": "
           "\"https://example.org/store\"," +
           " \"share\": \"https://example.org/get?a=1&b=2\", \"hashtag\": \"Velmo\", \"tweetHost\": "
           "\"twitter.com\"}}";
}

std::string Taps(const std::vector<std::pair<int, std::pair<int, int>>>& taps)
{
    std::string replay;
    for (const auto& [frame, at] : taps)
        replay += ScreensPlayerTest::Tap(frame, at.first, at.second);
    return replay;
}

std::string Swipe(int frame, int fromX, int toX, int y)
{
    return std::to_string(frame) + " down 0 " + std::to_string(fromX) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 2) + " move 0 " + std::to_string((fromX + toX) / 2) + " " +
           std::to_string(y) + "\n" + std::to_string(frame + 4) + " up 0 " + std::to_string(toX) + " " +
           std::to_string(y) + "\n";
}

class MenuScreensPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    MenuScreensPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override
    {
        CrossPromotion::Reset();
        g_Seen = Seen{};
    }

    void TearDownMore() override
    {
        SetServicesConfig(ServicesConfig{});
        ServicesRecorder::ForgetSecrets();
        std::string error;
        ServicesRecorder::SetLogPath("", error);
    }

    // The replay, the services configuration and the services log on the
    // player's command line.
    void UseSession(const std::string& replay)
    {
        UseReplay(replay);
        const std::string config = m_BundleFolder + "/services.json";
        std::ofstream(config) << ConfigText();
        m_ServicesLog = m_BundleFolder + "/services.log";
        static std::vector<std::string> arguments;
        static std::vector<char*> argv;
        arguments = {"VelmoPlayer",      "-replay", m_BundleFolder + "/session.replay",
                     "-services-config", config,    "-services-log",
                     m_ServicesLog};
        argv.clear();
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EngineSetCommandLine((int)arguments.size(), argv.data());
        PlayerOptions options;
        std::string error;
        ASSERT_TRUE(ReadPlayerOptions(options, error)) << error;
    }

    std::string m_ServicesLog;
};

std::vector<std::string> CallLines()
{
    std::vector<std::string> lines;
    for (const ServiceCall& c : ServicesRecorder::Calls())
    {
        std::string line = c.service + "." + c.call;
        for (const std::string& a : c.arguments)
            line += " " + a;
        lines.push_back(line);
    }
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(MenuScreensPlayerTest, CollectionUnlockCostumeOptionsCreditsAndTheStageVignetteFromAStoredTable)
{
    // First run: a first launch to the map, which stores the new player's
    // tables; then episode 1's pieces are stored as owned, piece 3 new.
    g_Seen.seed = true;
    UseReplay(Taps({{kTitleTap, {333, 302}}}));
    Host().SetFrameLimit(kSeedFrame + 10);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
    }
    ASSERT_TRUE(g_Seen.seeded);
    RelaunchOnUserData();

    // Second run. Points of the 667 x 375 screen: the menu bar's tabs down
    // the left edge, the episode's open button, the carousel, the costume's
    // select button and close, the options' music, speed, Twitter and
    // credits buttons, the credits' close, stage 1's spot and start.
    std::string replay = Taps({{kTitleTap, {333, 302}}, {kCollectionTab, {28, 151}}, {kOpenTap, {545, 94}}});
    replay += Swipe(kSwipeOn, 460, 210, 190);   // leftwards: the next costume
    replay += Swipe(kSwipeBack, 210, 460, 190); // rightwards: back to costume 1
    replay += Taps({{kWear, {333, 236}},
                    {kCostumeClose, {632, 35}},
                    {kOptionTab, {28, 223}},
                    {kMusicTap, {271, 101}},
                    {kSpeedTap, {320, 226}},
                    {kTwitterTap, {584, 149}},
                    {kCreditTap, {584, 288}},
                    {kCreditClose, {632, 35}},
                    {kMapTab, {28, 115}},
                    {kSpotTap, {243, 256}},
                    {kStartTap, {392, 305}}});
    UseSession(replay);
    Host().SetFrameLimit(kLastFrame);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    EXPECT_EQ(g_Seen.scenes, (std::vector<std::string>{"Logo", "MainMenu", "StageSelect", "Stage"}));

    // The menu bar switched each screen under its full cover, about 20
    // frames after the tap, and its highlight stood at the options tab.
    EXPECT_GE(g_Seen.collectionShownAt, kCollectionTab + 18);
    EXPECT_LE(g_Seen.collectionShownAt, kCollectionTab + 24);
    EXPECT_GE(g_Seen.optionShownAt, kOptionTab + 18);
    EXPECT_LE(g_Seen.optionShownAt, kOptionTab + 24);
    EXPECT_NE(g_Seen.coverFullAt, 0);
    EXPECT_LE(std::abs(g_Seen.coverFullAt - g_Seen.optionShownAt), 1);
    EXPECT_GE(g_Seen.optionHiddenAt, kMapTab + 18);
    EXPECT_LE(g_Seen.optionHiddenAt, kMapTab + 24);
    EXPECT_EQ(g_Seen.highlightAtOptions, -102.0f);

    // The collection: the complete episode with a new piece unlocked.
    EXPECT_NE(g_Seen.unlockStartedAt, 0) << log.Text();
    EXPECT_TRUE(g_Seen.newMarkShown);
    EXPECT_EQ(g_Seen.piecesShown, 5) << "every owned piece has its art row";
    EXPECT_NE(g_Seen.unlockEndedAt, 0);
    EXPECT_LT(g_Seen.unlockEndedAt, kOpenTap);
    // The costume screen opened at episode 1's costume, turned on and back.
    EXPECT_EQ(g_Seen.costumeIndexAtOpen, 1);
    EXPECT_EQ(g_Seen.indexes, (std::vector<int>{1, 2, 1}));
    EXPECT_TRUE(g_Seen.lockedInMiddleIsSilhouette);
    EXPECT_GT(g_Seen.wornAt, kWear);
    EXPECT_EQ(g_Seen.markerCostume, 1);
    EXPECT_TRUE(g_Seen.markerShowsCostume);
    // The options.
    EXPECT_FALSE(g_Seen.musicOn);
    EXPECT_EQ(g_Seen.speedText, "X 2");
    // Each heading and caption shows its own local text.
    EXPECT_EQ(g_Seen.collectionTitle, "Collection");
    EXPECT_EQ(g_Seen.optionTexts,
              (std::vector<std::string>{"Options", "Share", "Music", "Sound", "Record play", "Move speed",
                                        "Facebook", "Twitter", "More games", "Contact us", "Credits"}));
    EXPECT_GT(g_Seen.creditFramesRolled, 60);
    EXPECT_TRUE(g_Seen.vignetteRan);

    const std::vector<std::string> calls = CallLines();
    SCOPED_TRACE(testing::PrintToString(calls));
    EXPECT_TRUE(Has(calls, "CrossPromotion.Init "));
    EXPECT_TRUE(Has(calls, "CrossPromotion.AppOpen"));
    EXPECT_TRUE(Has(calls, "GameAnalytics.Design.NewEvent Social:Twitter 1"));
    ASSERT_FALSE(g_Seen.escapedTweet.empty());
    EXPECT_TRUE(
        Has(calls, "Application.OpenURL https://twitter.com/intent/tweet?text=" + g_Seen.escapedTweet +
                       "&url=https%3a%2f%2fexample.org%2fget%3fa%3d1%26b%3d2&hashtags=Velmo"));

    // What was stored.
    EXPECT_EQ(g_Seen.storedCostume, "1");
    EXPECT_EQ(g_Seen.storedMusic, "False");
    EXPECT_EQ(g_Seen.storedSpeed, "25");

    // No configured secret anywhere.
    std::stringstream services;
    services << std::ifstream(m_ServicesLog).rdbuf();
    EXPECT_FALSE(services.str().empty());
    for (const char* secret : {kTwitterKey, kTwitterSecret, kPromotionToken, kPromotionSecret})
    {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(log.Contains(secret));
        EXPECT_EQ(services.str().find(secret), std::string::npos);
        for (const std::string& line : calls)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    ScreensPlayerTest::ExpectKeptFramesMatchTheirReferences(
        g_Seen.frames,
        {"collection-unlock", "costume-carousel", "options-panel", "credits", "stage-vignette"},
        Host().LastFrameWidth(), Host().LastFrameHeight());
}
} // namespace
} // namespace MenuScreensPlayerTests
