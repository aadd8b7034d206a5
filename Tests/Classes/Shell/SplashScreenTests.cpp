// The splash screen: the launch image's name by device family, screen size,
// scale, system and orientation; what the splash shows and which
// orientations it supports from the bundle's information dictionary; the
// activity indicator; the bundle dictionary file; the host keeping the
// launch image until the splash goes.
#include "Classes/BundleInfo.h"
#include "Classes/ShellFlags.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Host/PngFile.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Platform/iOS/SystemInfo.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdlib.h>
#include <string>
#include <vector>

namespace
{
// One row of the naming table: the facts about the device and the name they must give.
struct NameCase
{
    bool pad;
    double width, height, scale;
    bool system7;
    const char* orientationPart;
    const char* expected;
};

// The parts of a name come in a fixed order: version, orientation, height, scale, device. A phone
// of 736 by 414 at scale 3 in landscape gives LaunchImage, -800, -Landscape, -736h and @3x. Scale
// 1 adds nothing, and a pad adds ~ipad at the end. The height part follows from the longer side,
// so a turned phone gets the same one.
TEST(LaunchImageName, ByDeviceSizeScaleSystemAndOrientation)
{
    const NameCase cases[] = {
        {false, 320, 480, 2, true, "", "LaunchImage-700@2x"},       // 3.5-inch phone, system 7
        {false, 320, 480, 1, false, "", "LaunchImage"},             // old phone, old system
        {false, 320, 568, 2, true, "", "LaunchImage-700-568h@2x"},  // 4-inch phone
        {false, 568, 320, 2, true, "", "LaunchImage-700-568h@2x"},  // width counts too
        {false, 375, 667, 2, true, "", "LaunchImage-800-667h@2x"},  // 4.7-inch phone
        {false, 375, 667, 1, true, "", "LaunchImage-800-667h"},     // the window host's scale
        {false, 375, 667, 3, true, "", "LaunchImage-800-667h@2x"},  // 4.7-inch never asks @3x
        {false, 375, 667, 2, false, "", "LaunchImage-800-667h@2x"}, // the size sets the version
        {false, 414, 736, 3, true, "-Portrait", "LaunchImage-800-Portrait-736h@3x"},
        {false, 736, 414, 3, true, "-Landscape", "LaunchImage-800-Landscape-736h@3x"},
        {false, 414, 736, 4, true, "-Portrait", "LaunchImage-800-Portrait-736h@3x"}, // scale limited to 3
        {true, 768, 1024, 2, true, "-Landscape", "LaunchImage-700-Landscape@2x~ipad"},
        {true, 768, 1024, 3, true, "-Portrait", "LaunchImage-700-Portrait@2x~ipad"}, // limited to 2
        {true, 768, 1024, 1, false, "-Portrait", "LaunchImage-Portrait~ipad"},
    };
    for (const NameCase& c : cases)
    {
        LaunchImageQuery query;
        query.pad = c.pad;
        query.width = c.width;
        query.height = c.height;
        query.scale = c.scale;
        query.systemAtLeast7_0 = c.system7;
        query.orientationPart = c.orientationPart;
        // The size and scale are printed because many rows share a name, which alone would not
        // tell which row failed.
        EXPECT_EQ(LaunchImageName(query), c.expected) << c.width << "x" << c.height << " @" << c.scale;
    }
}

// The rows fit one rule for a rotating splash: landscape if portrait is not allowed, or if the
// orientation is landscape and landscape is allowed; portrait otherwise. So 0 with neither allowed
// gives -Landscape.
TEST(LaunchImageName, OrientationPartFromAllowedOrientations)
{
    struct Case
    {
        // 1 and 2 are the portrait orientations, 3 and 4 the landscape ones, and 0 is unknown.
        int orientation;
        bool rotating, portrait, landscape;
        const char* expected;
    } const cases[] = {
        {1, false, true, true, ""}, // no rotating splash: no part
        {1, true, true, true, "-Portrait"},   {2, true, true, false, "-Portrait"},
        {3, true, true, true, "-Landscape"},  {4, true, false, true, "-Landscape"},
        {3, true, true, false, "-Portrait"}, // landscape not allowed: portrait
        {1, true, false, true, "-Landscape"}, {0, true, false, false, "-Landscape"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplashOrientationPart(c.orientation, c.rotating, c.portrait, c.landscape), c.expected)
            << c.orientation << " rotating " << c.rotating;
}

// A bundle folder of its own with the launch images named, a headless host
// (never opened: only its screen is used) of the device played, and a
// window the size of its screen.
class SplashScreenTest : public ::testing::Test
{
protected:
    // The old bundle path, host and flags are remembered before they are replaced, since TearDown
    // needs them to restore the program's shared state.
    void SetUp() override
    {
        std::string folder = TestTemporaryPath("velmo-splash-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_Folder = folder;
        m_PreviousBundle = NSBundle::mainBundle()->bundlePath();
        NSBundle::setMainBundlePath(m_Folder);
        // Follows the change of bundle path here and in TearDown, so that a storyboard name found
        // for one bundle is not used for another.
        ResetLaunchStoryboardNameForTesting();
        m_Host = PlatformHost::Create(PlatformHostKind::Headless);
        m_PreviousHost = PlatformHost::Current();
        // The current host is a bare pointer; m_Host owns the object and must outlive its time as
        // the current one.
        PlatformHost::SetCurrent(m_Host.get());
        m_Flags = g_ShellFlags;
        // The tests start from a system of at least 8.0; the one about older systems lowers the
        // flag itself.
        g_ShellFlags.systemAtLeast7_0 = g_ShellFlags.systemAtLeast8_0 = true;
        UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationPortrait);
    }

    // Undoes SetUp from the inside out. The splash goes before the window that holds it, and the
    // previous host becomes current while m_Host still exists, because m_Host is destroyed with
    // the fixture, after this method. The folder is deleted last, when the bundle no longer points
    // to it.
    void TearDown() override
    {
        ResetSplashScreenForTesting();
        m_Window.reset();
        UIDevice::currentDevice()->setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
        UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationPortrait);
        g_ShellFlags = m_Flags;
        PlatformHost::SetCurrent(m_PreviousHost);
        NSBundle::setMainBundlePath(m_PreviousBundle);
        ResetLaunchStoryboardNameForTesting();
        DeleteFileOrDirectory(m_Folder);
    }

    // Call this before Window and ShowSplashScreen: the window takes its size from the screen, and
    // the image name is chosen from size, scale and device family. Width and height are in points.
    void Device(double width, double height, double scale, bool pad = false)
    {
        m_Host->SetScreenSize(width, height);
        m_Host->SetScreenScale(scale);
        UIDevice::currentDevice()->setUserInterfaceIdiom(pad ? UIUserInterfaceIdiomPad
                                                             : UIUserInterfaceIdiomPhone);
    }

    // Sets the orientations the application allows, which decide what the splash supports and, on
    // a pad or a big phone, which image it asks for.
    void Orientations(std::vector<std::string> names)
    {
        NSBundle::mainBundle()->setInfoDictionaryArray("UISupportedInterfaceOrientations", &names);
    }

    // A launch image file of the given size in pixels.
    void Image(const std::string& name, int width, int height)
    {
        // Four bytes a pixel, all 200. The cast comes first so that the product is worked out as
        // size_t: 750 by 1334 pixels need 4002000 bytes.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 200);
        std::string error;
        ASSERT_TRUE(WritePngRGBA(JoinPath(m_Folder, name + ".png"), width, height, pixels.data(), error))
            << error;
    }

    // The fixture owns the window, so the pointer is good until the next call or TearDown. A
    // second call destroys the earlier window; a test that needs two resets the splash first.
    UIWindow* Window()
    {
        m_Window = std::make_unique<UIWindow>(UIScreen::mainScreen()->bounds());
        m_Window->makeKeyAndVisible();
        return m_Window.get();
    }

    std::string m_Folder;
    std::unique_ptr<PlatformHost> m_Host;
    // Declared after m_Host and so destroyed before it, should TearDown not have released it
    // already.
    std::unique_ptr<UIWindow> m_Window;

private:
    std::string m_PreviousBundle;
    PlatformHost* m_PreviousHost = nullptr;
    ShellFlags m_Flags;
};

TEST_F(SplashScreenTest, PhoneShowsItsLaunchImageUntilHidden)
{
    Device(375, 667, 2);
    Orientations({"UIInterfaceOrientationPortrait"});
    // At scale 2, 750 by 1334 pixels are the 375 by 667 points of the screen. The image reports
    // points below, while the host reports pixels.
    Image("LaunchImage-800-667h@2x", 750, 1334);
    UIWindow* window = Window();
    ShowSplashScreen(window);

    SplashScreen* splash = SplashScreen::Instance();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->imageName(), "LaunchImage-800-667h@2x");
    ASSERT_NE(splash->imageView(), nullptr);
    ASSERT_NE(splash->imageView()->image(), nullptr);
    EXPECT_EQ(splash->imageView()->image()->width(), 375);
    EXPECT_EQ(splash->imageView()->image()->height(), 667);
    EXPECT_EQ(splash->imageView()->frame().size.width, 375); // fills the splash
    // The splash is placed in the window directly, and its controller becomes the window's root
    // controller as well, so hiding has two ties to undo.
    EXPECT_EQ(splash->superview(), window);
    EXPECT_EQ(window->rootViewController(), SplashScreenController::Instance());
    EXPECT_EQ(splash->contentScaleFactor(), 2);
    EXPECT_TRUE(m_Host->ShowingLaunchImage());
    EXPECT_EQ(m_Host->LaunchImageWidth(), 750);

    // Hiding must leave nothing behind: both instances are null, the window has neither root
    // controller nor subviews, and the host stops showing the image.
    HideSplashScreen();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(SplashScreenController::Instance(), nullptr);
    EXPECT_EQ(window->rootViewController(), nullptr);
    EXPECT_TRUE(window->subviews().empty());
    EXPECT_FALSE(m_Host->ShowingLaunchImage());
}

// A missing file is not an error. The name is still chosen and the image view still made, but the
// view has no image and the host is given none to show.
TEST_F(SplashScreenTest, MissingImageFileGivesAnEmptyImageView)
{
    Device(320, 568, 2);
    ShowSplashScreen(Window());
    SplashScreen* splash = SplashScreen::Instance();
    EXPECT_EQ(splash->imageName(), "LaunchImage-700-568h@2x");
    ASSERT_NE(splash->imageView(), nullptr);
    EXPECT_EQ(splash->imageView()->image(), nullptr);
    EXPECT_FALSE(m_Host->ShowingLaunchImage());
}

TEST_F(SplashScreenTest, PhoneAllowingBothStaysPortrait)
{
    Device(375, 667, 2);
    Orientations({"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft",
                  "UIInterfaceOrientationLandscapeRight"});
    ShowSplashScreen(Window());
    SplashScreenController* controller = SplashScreenController::Instance();
    // The mask has one bit for each orientation, at the place of its number: portrait is 1, so the
    // mask is 1 shifted by 1, which is 2.
    EXPECT_EQ(controller->supportedInterfaceOrientations(), 2u);
    EXPECT_TRUE(controller->shouldAutorotate());
    // Indexed by orientation number. It includes 0 for unknown and 5, which lies past the last
    // orientation, to show that both are refused.
    const bool supported[] = {false, true, false, false, false, false};
    for (int orientation = 0; orientation <= 5; ++orientation)
        EXPECT_EQ(SplashOrientationSupported(orientation), supported[orientation]) << orientation;
    EXPECT_EQ(SplashScreen::Instance()->autoresizingMask(), 0u);
}

TEST_F(SplashScreenTest, LaunchScreenFileInLandscapeTurnsToLandscapeLeft)
{
    Device(375, 667, 2);
    NSBundle::mainBundle()->setInfoDictionaryValue("UILaunchStoryboardName", "LaunchScreen");
    // One byte is enough: the test needs the storyboard to exist in the bundle folder, not to hold
    // a real layout.
    ASSERT_TRUE(WriteBytesToFile("x", 1, JoinPath(m_Folder, "LaunchScreen.storyboard")));
    Orientations({"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"});
    ShowSplashScreen(Window());
    SplashScreen* splash = SplashScreen::Instance();
    ASSERT_NE(splash->launchScreenView(), nullptr);
    EXPECT_EQ(splash->imageView(), nullptr);
    // Landscape right wins over left: the platform turns the interface to
    // landscape left (3) as the controller is installed, so the view lies in
    // the turned window's landscape bounds without a turn of its own.
    EXPECT_EQ(SplashScreenController::Instance()->supportedInterfaceOrientations(), 8u);
    EXPECT_EQ(UIApplication::sharedApplication()->statusBarOrientation(), 3);
    EXPECT_TRUE(CGAffineTransformIsIdentity(splash->transform()));
    // The screen was set to 375 by 667, so width and height have changed places. Had the view been
    // turned by a transform instead, the identity check above would fail.
    EXPECT_NEAR(splash->bounds().size.width, 667, 1e-9);
    EXPECT_NEAR(splash->bounds().size.height, 375, 1e-9);
    EXPECT_NEAR(splash->launchScreenView()->frame().size.width, 667, 1e-9);
}

// The bundle names a launch screen and has its file throughout, so nothing but the system flag in
// the first half and the device family in the second can make the splash fall back to a launch
// image.
TEST_F(SplashScreenTest, LaunchScreenNeedsSystem8AndAPhone)
{
    NSBundle::mainBundle()->setInfoDictionaryValue("UILaunchStoryboardName", "LaunchScreen");
    ASSERT_TRUE(WriteBytesToFile("x", 1, JoinPath(m_Folder, "LaunchScreen.storyboard")));
    Orientations({"UIInterfaceOrientationPortrait"});
    g_ShellFlags.systemAtLeast8_0 = false;
    Device(375, 667, 2);
    ShowSplashScreen(Window());
    EXPECT_EQ(SplashScreen::Instance()->launchScreenView(), nullptr);
    EXPECT_EQ(SplashScreen::Instance()->imageName(), "LaunchImage-800-667h@2x");
    // There is one splash at a time. It is reset before Window replaces the window it lies in, and
    // so that the second ShowSplashScreen builds a new one for the pad.
    ResetSplashScreenForTesting();

    g_ShellFlags.systemAtLeast8_0 = true;
    Device(768, 1024, 2, true);
    ShowSplashScreen(Window());
    EXPECT_EQ(SplashScreen::Instance()->launchScreenView(), nullptr);
    EXPECT_EQ(SplashScreen::Instance()->imageName(), "LaunchImage-700-Portrait@2x~ipad");
}

TEST_F(SplashScreenTest, RotatingPadSwapsImagesInPlace)
{
    Device(768, 1024, 2, true);
    Orientations({"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"});
    // The images have tiny, different sizes, so the pixel width tells which file is on show: 4 for
    // portrait, 6 for landscape.
    Image("LaunchImage-700-Portrait@2x~ipad", 4, 6);
    Image("LaunchImage-700-Landscape@2x~ipad", 6, 4);
    ShowSplashScreen(Window());
    SplashScreen* splash = SplashScreen::Instance();
    // Kept from before the rotation, to be compared afterwards with the view the splash then has.
    UIImageView* view = splash->imageView();
    // In UIKit's mask 18 is 2 for flexible width plus 16 for flexible height, so the splash
    // follows its window as it turns. The phone that stays portrait has 0.
    EXPECT_EQ(splash->autoresizingMask(), 18u);
    EXPECT_EQ(splash->imageName(), "LaunchImage-700-Portrait@2x~ipad");
    EXPECT_EQ(view->image()->pixelWidth(), 4);

    // Called directly, as no host turns the device here. The new orientation comes in as an
    // argument, and the image must follow that argument.
    SplashScreenController::Instance()->willRotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft,
                                                                         0);
    EXPECT_EQ(splash->imageView(), view); // the same view shows the new image
    EXPECT_EQ(splash->imageName(), "LaunchImage-700-Landscape@2x~ipad");
    EXPECT_EQ(view->image()->pixelWidth(), 6);
    // Landscape right is not allowed, so that rotation still shows landscape.
    SplashScreenController::Instance()->willRotateToInterfaceOrientation(UIInterfaceOrientationLandscapeRight,
                                                                         0);
    EXPECT_EQ(splash->imageName(), "LaunchImage-700-Landscape@2x~ipad");
    // Turning back shows that the swap works in both directions and not just once.
    SplashScreenController::Instance()->willRotateToInterfaceOrientation(UIInterfaceOrientationPortrait, 0);
    EXPECT_EQ(splash->imageName(), "LaunchImage-700-Portrait@2x~ipad");
}

TEST_F(SplashScreenTest, BigPhoneInLandscapeAsksTheLandscapeImage)
{
    Device(736, 414, 3);
    Orientations({"UIInterfaceOrientationLandscapeLeft"});
    // Set before the splash is shown, so that the screen, the allowed orientations and the
    // interface all agree on landscape. No image file is written, as the name is chosen without
    // one.
    UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationLandscapeLeft);
    ShowSplashScreen(Window());
    EXPECT_EQ(SplashScreen::Instance()->imageName(), "LaunchImage-800-Landscape-736h@3x");
}

// The indicator follows the splash's pattern of one shared instance: showing creates it inside the
// splash, and hiding removes it and clears the instance.
TEST_F(SplashScreenTest, ActivityIndicatorFromTheDictionary)
{
    Device(375, 667, 2);
    ShowSplashScreen(Window());
    SplashScreen* splash = SplashScreen::Instance();

    // No key: no indicator, and hiding then does nothing.
    EXPECT_EQ(ActivityIndicatorStyleFromInfoDictionary(), -1);
    ShowActivityIndicator(splash, ActivityIndicatorStyleFromInfoDictionary());
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    HideActivityIndicator();

    // The value is set as text here and must come out as the number 2. The dictionary file in the
    // next test gives it as a number.
    NSBundle::mainBundle()->setInfoDictionaryValue("Velmo_LoadingActivityIndicatorStyle", "2");
    ShowActivityIndicator(splash, ActivityIndicatorStyleFromInfoDictionary());
    ActivityIndicator* first = ActivityIndicator::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->activityIndicatorViewStyle(), 2);
    EXPECT_TRUE(first->isAnimating());
    EXPECT_EQ(first->superview(), splash);
    // The centre of the splash: half of 375 is 187.5 and half of 667 is 333.5.
    EXPECT_EQ(first->center().x, 187.5);
    EXPECT_EQ(first->center().y, 333.5);
    EXPECT_EQ(first->contentScaleFactor(), 2);
    // Style 0 differs from the first call's 2, yet the same object stays: a second one would leave
    // the first in the splash with no instance to hide it by.
    ShowActivityIndicator(splash, 0); // a second call keeps the first
    EXPECT_EQ(ActivityIndicator::Instance(), first);

    HideActivityIndicator();
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    EXPECT_EQ(splash->subviews().size(), 1u); // only the image view is left
    NSBundle::mainBundle()->setInfoDictionaryValue("Velmo_LoadingActivityIndicatorStyle", nullptr);
}

// Loads Info.json from the bundle folder into the main bundle's dictionary, first with no file,
// then with a good one, then with files that must be refused.
TEST_F(SplashScreenTest, BundleDictionaryFile)
{
    const std::string file = JoinPath(m_Folder, "Info.json");
    std::string error;
    // Missing: nothing to read, no error.
    EXPECT_TRUE(LoadBundleInfoDictionary(NSBundle::mainBundle(), error));

    const std::string good = R"({"UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait"],
        "Velmo_LoadingActivityIndicatorStyle": 1, "UILaunchStoryboardName": "LaunchScreen"})";
    ASSERT_TRUE(WriteBytesToFile(good.data(), good.size(), file));
    ASSERT_TRUE(LoadBundleInfoDictionary(NSBundle::mainBundle(), error)) << error;
    // The list comes back as a pointer, null for a key that is not there, hence the check before
    // it is read.
    const std::vector<std::string>* orientations =
        NSBundle::mainBundle()->arrayForInfoDictionaryKey("UISupportedInterfaceOrientations");
    ASSERT_NE(orientations, nullptr);
    EXPECT_EQ(*orientations, std::vector<std::string>{"UIInterfaceOrientationPortrait"});
    EXPECT_EQ(ActivityIndicatorStyleFromInfoDictionary(), 1);
    EXPECT_EQ(*NSBundle::mainBundle()->objectForInfoDictionaryKey("UILaunchStoryboardName"), "LaunchScreen");

    // The first text is valid JSON but an array at the top level; the other two have a known key
    // with a value of the wrong kind, and the message must quote that key.
    struct Bad
    {
        const char* text;
        const char* names;
    } const bad[] = {
        {"[1]", "not a JSON object"},
        {"{\"UISupportedInterfaceOrientations\": [1]}", "\"UISupportedInterfaceOrientations\""},
        {"{\"UIStatusBarStyle\": {}}", "\"UIStatusBarStyle\""},
    };
    for (const Bad& b : bad)
    {
        ASSERT_TRUE(WriteBytesToFile(b.text, std::strlen(b.text), file));
        // Emptied for each row, so that the text checked below comes from this load and not from
        // the row before.
        error.clear();
        EXPECT_FALSE(LoadBundleInfoDictionary(NSBundle::mainBundle(), error)) << b.text;
        // The message must give the file's full path along with the reason, so that whoever reads
        // it knows which dictionary to open.
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(b.names), std::string::npos) << error;
    }
    NSBundle::mainBundle()->setInfoDictionaryValue("Velmo_LoadingActivityIndicatorStyle", nullptr);
}
} // namespace
