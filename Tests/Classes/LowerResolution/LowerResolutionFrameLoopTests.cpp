// Rendering below the display's resolution, through the player's real
// start-up and frames: a script asks Screen.SetResolution for half the
// screen; the engine then renders into the shell's smaller target and the
// present stretches it, filtered, over the whole drawable. Requests of other
// sizes make, reshape or release the target, and a rotation turns it with
// the screen.
#include "Classes/UI/VelmoView.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/VelmoAppController.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Input/InputPlayerSteps.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Textures/LowerResBlitTexture.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace LowerResolution
{
using VelmoEngine::Screen;

// Asks for half the screen's size once, and notes the size scripts see.
struct HalfResolution : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(HalfResolution);
    int32_t startWidth, startHeight;
    int32_t seenWidth, seenHeight;

    void Start()
    {
        startWidth = Screen::get_width();
        startHeight = Screen::get_height();
        Screen::SetResolution(startWidth / 2, startHeight / 2, true);
    }
    void Update()
    {
        seenWidth = Screen::get_width();
        seenHeight = Screen::get_height();
    }
};
} // namespace LowerResolution

using LowerResolution::HalfResolution;

NABRIX_DEFINE_CLASS(HalfResolution, VelmoEngine::ScriptBehaviour, "Game", "LowerResolution", "HalfResolution")
{
    b.Field<&HalfResolution::startWidth>("startWidth");
    b.Field<&HalfResolution::startHeight>("startHeight");
    b.Field<&HalfResolution::seenWidth>("seenWidth");
    b.Field<&HalfResolution::seenHeight>("seenHeight");
    b.Method<&HalfResolution::Start>("Start");
    b.Method<&HalfResolution::Update>("Update");
}

namespace
{
HalfResolution* g_Script = nullptr;
std::string g_Error;
int g_StartWidth = 0, g_StartHeight = 0, g_SeenWidth = 0, g_SeenHeight = 0;

Velmo::GameObject* AddCamera(const char* name, const ColorRGBAf& background, const Rectf& rect, float depth)
{
    Velmo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
    std::string error;
    auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, &error));
    g_Error += error;
    if (camera != nullptr)
    {
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(background);
        camera->SetNormalizedViewportRect(rect);
        camera->SetDepth(depth);
    }
    return go;
}

// A blue screen with a red box: a second camera clearing part of the view,
// measured in the rendering size the screen has when it draws.
void LoadSceneWithScript()
{
    Velmo::GameObject* back = AddCamera("Back", ColorRGBAf(0, 0, 1, 1), Rectf(0, 0, 1, 1), 0);
    AddCamera("Box", ColorRGBAf(1, 0, 0, 1), Rectf(0.5f, 0.25f, 0.25f, 0.5f), 1);
    std::string error;
    Velmo::Component* script =
        AddComponent(*back, kClassIDScriptBehaviour, HalfResolution::StaticClass(), &error);
    g_Error += error;
    if (script != nullptr)
        g_Script = static_cast<HalfResolution*>(static_cast<::ScriptBehaviour*>(script)->GetInstance());
}

void UnloadScene()
{
    if (g_Script != nullptr)
    {
        g_StartWidth = g_Script->startWidth;
        g_StartHeight = g_Script->startHeight;
        g_SeenWidth = g_Script->seenWidth;
        g_SeenHeight = g_Script->seenHeight;
    }
    g_Script = nullptr;
    CleanupEngine();
}

class LowerResolutionFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithScript;
        GetPlayerServices().unloadScene = &UnloadScene;
        g_Error.clear();
        g_StartWidth = g_StartHeight = g_SeenWidth = g_SeenHeight = 0;
    }
};

// On either OpenGL ES device (the rendering API the shell picks).
class LowerResolutionOnEachDeviceTest : public LowerResolutionFrameLoopTest,
                                        public testing::WithParamInterface<int>
{
};

TEST_P(LowerResolutionOnEachDeviceTest, AScriptsHalfResolutionIsRenderedSmallAndShownStretchedOverTheScreen)
{
    Host().SetFrameLimit(4);
    Host().SetMaxAPI(GetParam());
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_NE(log.Text().find(GetParam() == 2 ? "Creating OpenGLES2.0 graphics device"
                                              : "Creating OpenGL ES 3.0 graphics device"),
              std::string::npos);
    EXPECT_EQ(g_Error, "");
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
    const int width = int(Host().ScreenWidth() * Host().ScreenScale());
    const int height = int(Host().ScreenHeight() * Host().ScreenScale());
    EXPECT_EQ(g_StartWidth, width);
    EXPECT_EQ(g_StartHeight, height);
    EXPECT_EQ(g_SeenWidth, width / 2);
    EXPECT_EQ(g_SeenHeight, height / 2);

    // What the drawable showed: the whole screen, the box where the half-size
    // frame had it, its edges blended by the bilinear stretch.
    ASSERT_EQ(Host().LastFrameWidth(), width);
    ASSERT_EQ(Host().LastFrameHeight(), height);
    EXPECT_TRUE(MatchesReferenceImage("LowerResolution/half-resolution.png", Host().LastFrame().data(), width,
                                      height, 3));
    // Along the middle row, from the blue into the red: a pixel between the
    // two colours (a nearest-neighbour stretch would have none).
    const std::vector<uint8_t>& frame = Host().LastFrame();
    bool blended = false;
    for (int x = width / 2 - 4; x < width / 2 + 8; ++x)
    {
        const uint8_t* p = &frame[(size_t(height / 2) * size_t(width) + size_t(x)) * 4];
        blended = blended || (p[0] > 20 && p[0] < 235 && p[2] > 20 && p[2] < 235);
    }
    EXPECT_TRUE(blended);
}

// Named by device: the ES 2.0 run gets a real ES 2.0 context.
INSTANTIATE_TEST_SUITE_P(Api, LowerResolutionOnEachDeviceTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });

// Requests the shell sees (as Screen.SetResolution makes them) and turns of
// the device, one at a time; two presented frames later (the surface is
// rebuilt at the next tick and that frame is shown) the main display's
// surface and the screen are noted.
struct Step
{
    int requestWidth, requestHeight; // 0: none
    int requestOrientation;          // the engine's request, 0: none
    int turnTo;                      // the device turns the interface, 0: stays
    bool target;                     // rendered through a target texture
    int targetWidth, targetHeight, systemWidth, systemHeight;
};
// The screen is 750 x 1334 pixels, portrait; the device may rotate.
const Step kSteps[] = {
    {375, 667, kAutoRotation, 0, true, 375, 667, 750, 1334}, // half
    {667, 375, 0, 0, true, 375, 667, 750, 1334},     // landscape-shaped: turned to the portrait screen
    {750, 1334, 0, 0, false, 750, 1334, 750, 1334},  // native: the target goes
    {200, 100, 0, 0, true, 100, 200, 750, 1334},     // small, turned
    {1500, 2668, 0, 0, true, 1500, 2668, 750, 1334}, // larger than the drawable: shown shrunk
    {375, 667, 0, kLandscapeLeft, true, 667, 375, 1334, 750}, // rotated: the target turns with the screen
    {0, 0, 0, kPortrait, true, 375, 667, 750, 1334},          // and back
    {750, 1334, 0, 0, false, 750, 1334, 750, 1334},
    {0, 0, 0, kLandscapeRight, false, 1334, 750, 1334, 750}, // native stays native when turned
    {0, 0, 0, kPortrait, false, 750, 1334, 750, 1334},
};

// What the platform does when the device turns the interface: the main
// view is told, takes the turned bounds and lays itself out (reporting its
// surface); the shell rebuilds the surface at the next tick.
void TurnTheDevice(int orientation)
{
    VelmoView* view = GetAppController()->velmoView();
    const bool landscape = orientation == kLandscapeLeft || orientation == kLandscapeRight;
    const double width = UIScreen::mainScreen()->bounds().size.width;
    const double height = UIScreen::mainScreen()->bounds().size.height;
    view->willRotateTo(orientation);
    view->setBounds(CGRectMake(0, 0, landscape ? height : width, landscape ? width : height));
    view->layoutSubviews();
}

struct Seen
{
    bool target;
    int targetWidth, targetHeight, systemWidth, systemHeight, screenWidth, screenHeight;
    int blitWidth, blitHeight; // the blit texture's size at the last present (0: none yet)
};
std::vector<Seen> g_Seen;
size_t g_Step = 0;
long g_PresentedAtRequest = -1;

void StepThroughRequests()
{
    UpdateInputForFrame();
    const long presented = PlatformHost::Current()->PresentedFrames();
    if (g_Step >= std::size(kSteps) || presented < 1)
        return;
    ScreenManagerIPhone* screen = GetScreenManagerIPhone();
    if (g_PresentedAtRequest >= 0)
    {
        if (presented < g_PresentedAtRequest + 2)
            return;
        const VelmoDisplaySurfaceGLES* s = DisplayManager::Instance()->mainDisplay()->surfaceGLES();
        Seen seen{s->targetColorTexture != 0,
                  int(s->targetWidth),
                  int(s->targetHeight),
                  int(s->systemWidth),
                  int(s->systemHeight),
                  screen->GetWidth(),
                  screen->GetHeight(),
                  0,
                  0};
        if (Object::FindLoadedObject(screen->GetLowerResBlitTextureID()) != nullptr)
        {
            LowerResBlitTexture* blit = GetLowerResBlitTexture(screen);
            seen.blitWidth = blit->GetImageWidth();
            seen.blitHeight = blit->GetImageHeight();
        }
        g_Seen.push_back(seen);
        if (++g_Step >= std::size(kSteps))
            return;
    }
    const Step& step = kSteps[g_Step];
    if (step.requestWidth != 0)
        screen->RequestResolution(step.requestWidth, step.requestHeight, 1, -1);
    if (step.requestOrientation != 0)
        screen->RequestOrientation(step.requestOrientation);
    if (step.turnTo != 0)
        TurnTheDevice(step.turnTo);
    g_PresentedAtRequest = presented;
}

TEST_F(LowerResolutionFrameLoopTest, RequestsMakeReshapeAndReleaseTheTargetAndARotationTurnsIt)
{
    // The scene's script asks for half the screen first, as step 0 does.
    GetPlayerServices().updateInput = &StepThroughRequests;
    g_Seen.clear();
    g_Step = 0;
    g_PresentedAtRequest = -1;
    Host().SetFrameLimit(long(std::size(kSteps)) * 3 + 4);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_EQ(g_Seen.size(), std::size(kSteps));
    for (size_t i = 0; i < std::size(kSteps); ++i)
    {
        const Step& want = kSteps[i];
        const Seen& got = g_Seen[i];
        SCOPED_TRACE(testing::Message() << "step " << i << ": " << want.requestWidth << "x"
                                        << want.requestHeight << " turned to " << want.turnTo);
        EXPECT_EQ(got.target, want.target);
        EXPECT_EQ(got.targetWidth, want.targetWidth);
        EXPECT_EQ(got.targetHeight, want.targetHeight);
        EXPECT_EQ(got.systemWidth, want.systemWidth);
        EXPECT_EQ(got.systemHeight, want.systemHeight);
        // Scripts see the rendering size.
        EXPECT_EQ(got.screenWidth, want.targetWidth);
        EXPECT_EQ(got.screenHeight, want.targetHeight);
        // The last stretch drew the target at its size; the blit texture
        // stays with the screen manager once made.
        if (want.target)
        {
            EXPECT_EQ(got.blitWidth, want.targetWidth);
            EXPECT_EQ(got.blitHeight, want.targetHeight);
        }
        else
            EXPECT_NE(got.blitWidth, 0);
    }
}
} // namespace
