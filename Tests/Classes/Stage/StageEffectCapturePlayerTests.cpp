// The stage screens' effect camera in the whole player: a capture started
// on a standing stage reads the camera's render texture (640 x 1136, cleared
// to its background colour) into a new RGB texture without mipmaps, switches
// the camera off again and reports true to its callback at the end of the
// frame in which it started; the empty capture waits one end of frame and
// changes nothing; the sprite playback entry leaves the sprite as it was.
#include "Game/Actors/AnimationManager.h"
#include "Game/Actors/EffectCameraRenderManager.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Screens/PauseModal.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNCallback.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Time.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace StageEffectCapturePlayerTests
{

namespace CaptureTests
{
// What the callbacks saw, as "true@frame" each.
std::vector<std::string> g_Reports;

struct CaptureProbe : System::Object
{
    NABRIX_CLASS_BODY(CaptureProbe);
    // Stores the frame number at the moment of the call, so a callback that comes a frame late
    // leaves a different string from the one the test builds.
    void OnFinish(bool isSuccess)
    {
        g_Reports.push_back(std::string(isSuccess ? "true" : "false") + "@" +
                            std::to_string(VelmoEngine::Time::get_frameCount()));
    }
};

NABRIX_DEFINE_CLASS(CaptureProbe, System::Object, "Game", "", "CaptureProbe")
{
    b.Method<&CaptureProbe::OnFinish>("OnFinish");
}
} // namespace CaptureTests

namespace
{
using namespace StageReplay;
using CaptureTests::g_Reports;
using GameActors::EffectCameraRenderManager;
using GameStage::StageManager;
using VelmoEngine::Object;

enum class Step
{
    Capture,
    EmptyCapture,
    Playback,
};

// Most defaults are values the tests reject, so a reading that was never taken does not pass for a
// good one: hasMips starts true, startedAtFrame at -1, and the two sprite ids start unequal at -1
// and -2.
struct Seen
{
    int updates = 0;
    int startedAtFrame = -1;
    bool managerFound = false, pauseShares = false;
    bool cameraOnWhileWaiting = false, cameraOffAfter = true;
    bool texBeforeEnd = false;
    int width = 0, height = 0, format = 0, mips = 0;
    bool hasMips = true;
    float r = 0, g = 0, b = 0;
    int spriteBefore = -1, spriteAfter = -2;
    bool done = false;
};
// Watch is installed as a plain function pointer and carries no state of its own, so the fixture,
// Watch and the tests share these globals.
Seen g_Capture;
Step g_Step = Step::Capture;

// Gives null while the stage, its result screen or the camera manager is absent; Watch then simply
// tries again on its next call.
EffectCameraRenderManager* Manager()
{
    StageManager* m = StageManager::instance.Get();
    auto* result = m == nullptr ? nullptr : nabrix::As<GameScreens::ClearModal>(m->clearModal.Get());
    return result == nullptr ? nullptr : result->effectCameraRender.Get();
}

void Watch()
{
    // Freezes the readings once they are complete, so the rest of the run cannot overwrite them.
    if (g_Capture.done)
        return;
    EffectCameraRenderManager* manager = Manager();
    if (manager == nullptr)
        return;
    g_Capture.managerFound = true;
    Sk2D::sk2dSprite* art = nullptr;
    if (GameStage::PlayerManager* player = StageManager::instance->playerManager.Get())
        art = player->get_gameObject()->GetComponentInChildren<Sk2D::sk2dSprite>().Get();
    // Counts only the calls that found the manager. The step starts on the 60th of these and is
    // read on the 70th, which leaves ten updates for work that waits for the end of a frame.
    const int at = ++g_Capture.updates;
    if (at == 60)
    {
        // Taken before the coroutine starts, in the same update, because the callback's report is
        // compared with this number.
        g_Capture.startedAtFrame = VelmoEngine::Time::get_frameCount();
        // The capture renders at the end of this frame: GL work is done.
        DrawThisFrame();
        // pauseShares stays false unless the button, its component and its modal are all found and
        // the modal points at this very manager, not merely at an equal one.
        if (auto* button = VelmoEngine::GameObject::Find(ZN::Str("PauseButton")).Get())
            if (auto* pause = button->GetComponent<GameScreens::ZombieUIButtonPause>().Get())
                g_Capture.pauseShares = Object::op_Implicit(pause->modalPrefab.Get()) &&
                                        pause->modalPrefab->effectCameraRender.Get() == manager;
        auto* probe = nabrix::New<CaptureTests::CaptureProbe>();
        auto* callback = ZN::MakeDelegate<ZN::ZNCallbackOnFinish, CaptureTests::CaptureProbe,
                                          &CaptureTests::CaptureProbe::OnFinish>(probe);
        // Exactly one step is played in a run, and only Capture hands the callback on.
        switch (g_Step)
        {
        case Step::Capture:
            // Started by its caller, as the manager's own object is off.
            StageManager::instance->StartCoroutine(manager->MakeEffectTexture(callback));
            // Read as soon as StartCoroutine returns, so the test demands that the camera is on
            // before the coroutine's first wait.
            g_Capture.cameraOnWhileWaiting = manager->effectCamera->get_gameObject()->get_activeSelf();
            break;
        case Step::EmptyCapture:
            StageManager::instance->StartCoroutine(manager->Co_EffectTexture());
            break;
        case Step::Playback:
            g_Capture.spriteBefore = art->get_spriteId();
            // The four calls go through the different argument lists: with and without the
            // collection, and with and without the trailing values.
            GameActors::AnimationManager::PlaySpriteAnimation(art, ZN::Str("player_idle"), 4, 0.1f);
            GameActors::AnimationManager::PlaySpriteAnimation(art, ZN::Str("player_idle"), 4, 0.1f, 0.5f);
            GameActors::AnimationManager::PlaySpriteAnimation(art, art->collection, ZN::Str("player_idle"), 4,
                                                              0.1f);
            GameActors::AnimationManager::PlaySpriteAnimation(art, art->collection, ZN::Str("player_idle"), 4,
                                                              0.1f, 0.0f, 3);
            break;
        }
        // Still inside the starting update, so a texture found here would have been made before
        // the end of the frame.
        g_Capture.texBeforeEnd = manager->effectTex.Get() != nullptr;
    }
    else if (at == 70)
    {
        g_Capture.cameraOffAfter = !manager->effectCamera->get_gameObject()->get_activeSelf();
        // With no texture the sizes keep their 0, which is what the empty capture's test looks
        // for.
        if (VelmoEngine::Texture2D* tex = manager->effectTex.Get())
        {
            // The format and mip queries are made on the native texture, so the managed object is
            // unwrapped first.
            auto* native = static_cast<::Texture2D*>(ScriptingObjectToObject(tex));
            g_Capture.width = native->GetImageWidth();
            g_Capture.height = native->GetImageHeight();
            g_Capture.format = int(native->GetTextureFormat());
            g_Capture.hasMips = native->HasMipMap();
            g_Capture.mips = native->CountMipLevels();
            auto pixels = tex->GetPixels();
            // Pixels lie row after row, so the index is row times width plus column: for 640 x
            // 1136 that is 568 * 640 + 320 = 363840.
            const VelmoEngine::Color middle =
                (*pixels)[(g_Capture.height / 2) * g_Capture.width + g_Capture.width / 2];
            g_Capture.r = middle.r, g_Capture.g = middle.g, g_Capture.b = middle.b;
        }
        if (art != nullptr)
            g_Capture.spriteAfter = art->get_spriteId();
        // Set last, so done means that every reading above has been taken.
        g_Capture.done = true;
    }
}

class StageEffectCapturePlayerTest : public StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        // The globals outlive a single test, so each one starts from fresh defaults and an empty
        // report list.
        g_Capture = Seen{};
        g_Reports.clear();
        g_Watch = &Watch;
    }

    void Play(Step step)
    {
        // Must be set before Run, since Watch reads it while the player is running.
        g_Step = step;
        LogCapture log;
        Run(61, "", 520, log, 0);
        ASSERT_TRUE(g_Capture.managerFound) << log.Text();
        ASSERT_TRUE(g_Capture.done) << log.Text();
    }
};

TEST_F(StageEffectCapturePlayerTest, ACaptureReadsTheEffectCameraIntoANewRgbTextureAndReportsTrue)
{
    Play(Step::Capture);
    EXPECT_TRUE(g_Capture.pauseShares) << "the pause screen holds the same effect camera";
    EXPECT_TRUE(g_Capture.cameraOnWhileWaiting);
    EXPECT_FALSE(g_Capture.texBeforeEnd) << "nothing is read before the frame ends";
    EXPECT_TRUE(g_Capture.cameraOffAfter);
    EXPECT_EQ(g_Capture.width, 640);
    EXPECT_EQ(g_Capture.height, 1136);
    EXPECT_EQ(g_Capture.format, int(VelmoEngine::TextureFormat::RGB24));
    EXPECT_FALSE(g_Capture.hasMips);
    EXPECT_EQ(g_Capture.mips, 1);
    // The camera's background colour, drawn into its texture and read back.
    EXPECT_NEAR(g_Capture.r, 0.2f, 0.01f);
    // In 8 bits a channel the three values are 51, 102 and 153 of 255; the tolerance of 0.01
    // allows about two and a half such steps.
    EXPECT_NEAR(g_Capture.g, 0.4f, 0.01f);
    EXPECT_NEAR(g_Capture.b, 0.6f, 0.01f);
    // Asserted rather than expected because the next line indexes the first report; a callback
    // called twice fails here too.
    ASSERT_EQ(g_Reports.size(), 1u);
    // A capture started in frame 500 must report "true@500"; "true@501" or "false@500" fails.
    EXPECT_EQ(g_Reports[0], "true@" + std::to_string(g_Capture.startedAtFrame));
}

TEST_F(StageEffectCapturePlayerTest, TheEmptyCaptureWaitsAFrameAndChangesNothing)
{
    Play(Step::EmptyCapture);
    EXPECT_TRUE(g_Reports.empty());
    EXPECT_EQ(g_Capture.width, 0) << "no texture was made";
    EXPECT_TRUE(g_Capture.cameraOffAfter);
}

TEST_F(StageEffectCapturePlayerTest, EverySpritePlaybackFormLeavesTheSpriteAsItWas)
{
    Play(Step::Playback);
    // Shows that a real sprite id was read before the playback calls, so the comparison below does
    // not rest on a default.
    EXPECT_GE(g_Capture.spriteBefore, 0);
    EXPECT_EQ(g_Capture.spriteAfter, g_Capture.spriteBefore);
}
} // namespace
} // namespace StageEffectCapturePlayerTests
