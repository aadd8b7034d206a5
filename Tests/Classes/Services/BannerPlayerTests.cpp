// Banners and the splash screen through the whole player: the splash is up
// while the first level loads and gone by the first frame; a replayed tap
// makes a level script show a banner the ad stand-in fills, and the script
// hears the load before its Update of the frame that sees it loaded, then
// moves the banner by screen pixels.
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/VelmoAppController.h"
#include "Managed/VelmoEngine/ADBannerView.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Host/PngFile.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/iAd/ADBannerView.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerServices.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace BannerGame
{
std::vector<std::string> g_Frames;
bool g_SplashAtLoad = false;
bool g_LaunchImageAtLoad = false;
bool g_SplashInFirstFrame = true;
double g_BannerY = 0;
double g_MovedY = 0;

// Shows a bottom banner when the screen is tapped; writes what it sees each
// frame: the tap, whether the ad loaded, and the load events heard.
struct AdScript : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(AdScript);
    void Start() { g_SplashInFirstFrame = SplashScreen::Instance() != nullptr; }
    void Update()
    {
        using VelmoEngine::ADBannerView;
        std::string line = std::to_string(VelmoEngine::Time::get_frameCount()) + ":";
        if (VelmoEngine::Input::GetMouseButtonDown(0) && banner == nullptr)
        {
            banner = nabrix::New<ADBannerView>(VelmoEngine::ADBannerViewType::Banner,
                                               VelmoEngine::ADBannerViewLayout::Bottom);
            ADBannerView::add_onBannerWasLoaded(
                nabrix::MakeDelegate<ADBannerView::BannerWasLoadedDelegate, &AdScript::Loaded>(this));
            banner->set_visible(true);
            line += " tap";
        }
        if (banner != nullptr && banner->get_loaded())
            line += " loaded";
        if (heard > 0)
        {
            line += " heard " + std::to_string(heard);
            heard = 0;
            // The banner's top edge at the middle of the screen, in pixels.
            g_BannerY = ::ADBannerView::allBanners().front()->center().y;
            VelmoEngine::Vector2 middle{};
            middle.y = static_cast<float>(VelmoEngine::Screen::get_height()) / 2;
            banner->set_position(middle);
            g_MovedY = ::ADBannerView::allBanners().front()->center().y;
        }
        g_Frames.push_back(line);
    }
    void Loaded() { heard++; }
    nabrix::Ref<VelmoEngine::ADBannerView> banner;
    int32_t heard = 0;
};

NABRIX_DEFINE_CLASS(AdScript, VelmoEngine::ScriptBehaviour, "BannerGame", "", "AdScript")
{
    b.Field<&AdScript::banner>("banner");
    b.Field<&AdScript::heard>("heard");
    b.Method<&AdScript::Start>("Start");
    b.Method<&AdScript::Update>("Update");
    b.Method<&AdScript::Loaded>("Loaded");
}
} // namespace BannerGame

namespace
{
void LoadLevel()
{
    BannerGame::g_SplashAtLoad = SplashScreen::Instance() != nullptr;
    BannerGame::g_LaunchImageAtLoad = PlatformHost::Current()->ShowingLaunchImage();
    Velmo::GameObject* go = CreateGameObject("Ads", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, BannerGame::AdScript::StaticClass(), &error);
    EXPECT_EQ(error, "");
}

class BannerPlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        BannerGame::g_Frames.clear();
        ::ADBannerView::SetAdsAvailableForTesting(true);
        // The launch image the 375 x 667 screen asks for headless.
        std::vector<uint8_t> pixels(750 * 1334 * 4, 90);
        std::string error;
        ASSERT_TRUE(WritePngRGBA(JoinPath(m_BundleFolder, "LaunchImage-800-667h@2x.png"), 750, 1334,
                                 pixels.data(), error));
    }
    void TearDown() override
    {
        ::ADBannerView::SetAdsAvailableForTesting(false);
        VelmoEngine::ADBannerView::onBannerWasLoaded = nullptr;
        WholePlayerTest::TearDown();
    }
};

TEST_F(BannerPlayerTest, ATapShowsABannerTheStandInFillsAndTheSplashIsGoneBeforeTheFirstFrame)
{
    UseReplay("2 down 0 100 300\n"
              "2 up 0 100 300\n");
    Host().SetFrameLimit(8);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();

    EXPECT_TRUE(BannerGame::g_SplashAtLoad) << "the splash covers the first level's loading";
    EXPECT_TRUE(BannerGame::g_LaunchImageAtLoad);
    EXPECT_FALSE(BannerGame::g_SplashInFirstFrame) << "gone once the game's view shows";
    EXPECT_FALSE(Host().ShowingLaunchImage());

    std::string all;
    for (const std::string& frame : BannerGame::g_Frames)
        all += frame + "\n";
    // The tap in frame 2 makes the banner; the ad arrives on the run loop's
    // next turn, so frame 3 sees it loaded, and the shell's notice of the
    // load reaches the script in that frame, before its Update, once.
    const std::vector<std::string> expected = {"1:",        "2: tap",    "3: loaded heard 1", "4: loaded",
                                               "5: loaded", "6: loaded", "7: loaded"};
    ASSERT_GE(BannerGame::g_Frames.size(), expected.size()) << all;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(BannerGame::g_Frames[i], expected[i]) << all;
    // A 50-point banner at the bottom of the 667-point view, then its top
    // edge at the middle.
    EXPECT_EQ(BannerGame::g_BannerY, 642);
    EXPECT_EQ(BannerGame::g_MovedY, 333.5 + 25);
    for (const CapturedConsoleText& entry : log.Entries())
        EXPECT_GT(entry.level, kConsoleLevelWarning) << entry.text;
}
} // namespace
