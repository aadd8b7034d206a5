// The colour tween and its runner, stepped by the real player loop on a fake
// clock: the values a tween reports frame by frame, its modes, and how the
// runner treats a second tween, an inactive host and a missing host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/VelmoEngine.UI/ColorTween.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Time.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace ColorTweenTests
{

using namespace VelmoEngine::UI::CoroutineTween;
using VelmoEngine::Color;

namespace
{
// Serves both as the script that hosts the tween's coroutine and as the receiver of its colours.
struct TweenHost : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TweenHost);
    // Static, so the reported colours can still be read after the host has been destroyed.
    static std::vector<Color> s_Seen;
    void OnColor(Color c) { s_Seen.push_back(c); }
};
std::vector<Color> TweenHost::s_Seen;
} // namespace

NABRIX_DEFINE_CLASS(TweenHost, VelmoEngine::ScriptBehaviour, "Game", "", "TweenHost")
{
    b.Method<&TweenHost::OnColor>("OnColor");
}

namespace
{
using ColorAction = VelmoEngine::Events::VelmoActionOf<Color>;

class ColorTweenTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        TweenHost::s_Seen.clear();
        m_Go = MakeGameObject("Host");
        m_Host = AddScript<TweenHost>(*m_Go);
        m_Runner = nabrix::New<TweenRunner<ColorTween>>();
        m_Runner->Init(m_Host);
        // The fixture keeps the runner only in a C++ field. The handle keeps the garbage collector
        // from freeing it between frames.
        m_RunnerHandle = nabrix::GCHandleNew(m_Runner, false);
        RunFrames(2, 0.25); // the host has started
    }
    void TearDown() override
    {
        // The time scale is global, and one test sets it to 0. Later tests would stand still
        // without this reset.
        VelmoEngine::Time::set_timeScale(1.0f);
        // The handle belongs to the scripting runtime, so it is freed before the base fixture
        // tears down.
        nabrix::GCHandleFree(m_RunnerHandle);
        ScriptTestFixture::TearDown();
    }

    // Builds a complete tween whose callback is bound to the host's OnColor. The tween is returned
    // by value, so each call gives an independent one.
    ColorTween Tween(Color from, Color to, float duration, ColorTweenMode mode = ColorTweenMode::All,
                     bool ignoreTimeScale = false)
    {
        ColorTween tween{};
        tween.set_startColor(from);
        tween.set_targetColor(to);
        tween.set_duration(duration);
        tween.set_tweenMode(mode);
        tween.set_ignoreTimeScale(ignoreTimeScale);
        tween.AddOnChangedCallback(static_cast<ColorAction*>(nabrix::DelegateCreate(
            ColorAction::StaticClass(), m_Host, nabrix::MethodOf<&TweenHost::OnColor>::method)));
        return tween;
    }

    Velmo::GameObject* m_Go = nullptr;
    TweenHost* m_Host = nullptr;
    TweenRunner<ColorTween>* m_Runner = nullptr;
    uint32_t m_RunnerHandle = 0;
};

// All four components run from 0 to 1, so any one of them equals the fraction of the tween that
// has passed. The tests read red.
const Color kBlack{0, 0, 0, 0};
const Color kWhite{1, 1, 1, 1};

// The fractions a tween of `duration` reports: the first step adds `first`,
// each later frame 0.25 seconds, clamped to 1, until the time is used up.
std::vector<float> ElapsedFractions(float first, float duration)
{
    std::vector<float> out;
    float elapsed = 0.0f;
    // With first = 0.1 and duration = 1 the sums are 0.1, 0.35, 0.6, 0.85 and 1.1, and the last is
    // reported as 1. A duration of 0 or less gives an empty list, so the division is not reached.
    for (float step = first; elapsed < duration; step = 0.25f)
    {
        elapsed += step;
        out.push_back(VelmoEngine::Mathf::Clamp01(elapsed / duration));
    }
    return out;
}

// For a tween from kBlack to kWhite the red values are the progress itself and can be compared
// with ElapsedFractions.
std::vector<float> Reds(const std::vector<Color>& colors)
{
    std::vector<float> out;
    for (const Color& c : colors)
        out.push_back(c.r);
    return out;
}
} // namespace

TEST_F(ColorTweenTest, StepsOncePerFrameByDeltaTimeAndEndsOnTheTarget)
{
    // The first step runs inside StartTween with the delta time of that moment.
    const float first = VelmoEngine::Time::get_deltaTime();
    const std::vector<float> steps = ElapsedFractions(first, 1.0f);
    m_Runner->StartTween(Tween(kBlack, kWhite, 1.0f));
    // No frame has run since StartTween, so exactly the first step may have been seen.
    EXPECT_EQ(Reds(TweenHost::s_Seen), std::vector<float>(steps.begin(), steps.begin() + 1));
    // One step is already done, so the remaining ones need one frame less than there are steps.
    RunFrames(int(steps.size()) - 1, 0.25);
    EXPECT_EQ(Reds(TweenHost::s_Seen), steps);
    EXPECT_EQ(TweenHost::s_Seen.back().r, 1.0f);
    // Three more frames add just one value, which shows that the tween has stopped and does not
    // keep reporting its target.
    RunFrames(3, 0.25);
    std::vector<float> finished = steps;
    finished.push_back(1.0f); // the loop's last value, then the end value once
    EXPECT_EQ(Reds(TweenHost::s_Seen), finished);
}

TEST_F(ColorTweenTest, ModesKeepTheStartComponentsTheyDoNotMove)
{
    struct Case
    {
        ColorTweenMode mode;
        Color expected; // halfway from (0.2, 0.4, 0.6, 0.8) to (1, 1, 1, 0)
    };
    const Color from{0.2f, 0.4f, 0.6f, 0.8f};
    const Color to{1.0f, 1.0f, 1.0f, 0.0f};
    // Halfway is (0.6, 0.7, 0.8, 0.4). RGB takes the first three and keeps the start alpha 0.8;
    // Alpha keeps 0.2, 0.4, 0.6 and moves only alpha, from 0.8 towards 0, to 0.4.
    const Case cases[] = {
        {ColorTweenMode::All, Color::Lerp(from, to, 0.5f)},
        {ColorTweenMode::RGB, Color{Color::Lerp(from, to, 0.5f).r, Color::Lerp(from, to, 0.5f).g,
                                    Color::Lerp(from, to, 0.5f).b, 0.8f}},
        {ColorTweenMode::Alpha, Color{0.2f, 0.4f, 0.6f, 0.4f}},
    };
    for (const Case& c : cases)
    {
        TweenHost::s_Seen.clear();
        ColorTween tween = Tween(from, to, 0.5f, c.mode);
        // Called directly without the runner, so one call gives one colour and neither frames nor
        // the duration play a part.
        tween.TweenValue(0.5f);
        ASSERT_EQ(TweenHost::s_Seen.size(), 1u);
        const Color& seen = TweenHost::s_Seen[0];
        EXPECT_EQ(seen.r, c.expected.r) << int(c.mode);
        EXPECT_EQ(seen.g, c.expected.g) << int(c.mode);
        EXPECT_EQ(seen.b, c.expected.b) << int(c.mode);
        EXPECT_EQ(seen.a, c.expected.a) << int(c.mode);
    }
}

TEST_F(ColorTweenTest, ATweenWithoutCallbacksDoesNothing)
{
    ColorTween empty{};
    empty.set_duration(1.0f);
    // Without a callback the tween has no valid target. Setting a value on it and running it must
    // then both pass quietly.
    EXPECT_FALSE(empty.ValidTarget());
    empty.TweenValue(0.5f);
    m_Runner->StartTween(empty);
    RunFrames(5, 0.25);
    EXPECT_TRUE(TweenHost::s_Seen.empty());
}

TEST_F(ColorTweenTest, ZeroDurationAppliesOnlyTheEndValueAtTheFirstStep)
{
    // With no time to use up there are no steps in between, so a single 1 arrives, not a step
    // followed by the end value.
    for (float duration : {0.0f, -1.0f})
    {
        TweenHost::s_Seen.clear();
        m_Runner->StartTween(Tween(kBlack, kWhite, duration));
        RunFrames(2, 0.25);
        EXPECT_EQ(Reds(TweenHost::s_Seen), (std::vector<float>{1.0f})) << duration;
    }
}

TEST_F(ColorTweenTest, AnInactiveHostGetsTheEndValueAtOnce)
{
    // Coroutines do not run on an inactive object. No frame is run below, so the end value has to
    // come from StartTween itself.
    m_Go->SetActive(false);
    m_Runner->StartTween(Tween(kBlack, kWhite, 1.0f));
    EXPECT_EQ(Reds(TweenHost::s_Seen), (std::vector<float>{1.0f}));
}

TEST_F(ColorTweenTest, ASecondTweenStopsTheFirstWhereItIs)
{
    m_Runner->StartTween(Tween(kBlack, kWhite, 1.0f));
    RunFrame(0.25);
    // One value comes from StartTween and one from the frame, so the first tween is under way but
    // not finished.
    ASSERT_EQ(TweenHost::s_Seen.size(), 2u);
    const float stoppedAt = TweenHost::s_Seen.back().r;
    TweenHost::s_Seen.clear();

    // Both colours have green 0, while a running black to white tween reports a green above 0. Any
    // late step of the first tween would show in green, and blue gives the progress of the second.
    const Color red{1, 0, 0, 1};
    const Color blue{0, 0, 1, 1};
    m_Runner->StartTween(Tween(red, blue, 1.0f));
    RunFrames(5, 0.25);
    std::vector<float> blues;
    for (const Color& c : TweenHost::s_Seen)
    {
        blues.push_back(c.b);
        EXPECT_EQ(c.g, 0.0f) << "nothing of the first tween shows after the second started";
    }
    // 0.25 comes from StartTween, three frames bring it to 1, the fourth repeats the end value and
    // the fifth adds nothing.
    EXPECT_EQ(blues, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    EXPECT_LT(stoppedAt, 1.0f);
}

TEST_F(ColorTweenTest, OnlyATweenThatIgnoresTheTimeScaleMovesWhileTimeStands)
{
    for (bool ignore : {false, true})
    {
        TweenHost::s_Seen.clear();
        VelmoEngine::Time::set_timeScale(1.0f);
        RunFrame(0.25);
        VelmoEngine::Time::set_timeScale(0.0f);
        // This frame makes the scaled delta time 0 before StartTween, whose first step uses the
        // delta time of that moment.
        RunFrame(0.25);
        TweenHost::s_Seen.clear(); // the previous round's tween moved in these frames
        m_Runner->StartTween(Tween(kBlack, kWhite, 1.0f, ColorTweenMode::All, ignore));
        RunFrames(2, 0.25);
        // Three steps are seen, one in StartTween and two in frames. Ignoring the scale they add
        // 0.25 each; otherwise the tween still reports in each step but stays at 0.
        std::vector<float> expected =
            ignore ? std::vector<float>{0.25f, 0.5f, 0.75f} : std::vector<float>{0.0f, 0.0f, 0.0f};
        EXPECT_EQ(Reds(TweenHost::s_Seen), expected) << ignore;
    }
}

TEST_F(ColorTweenTest, ARunnerWithoutItsHostWarnsAndDropsTheTween)
{
    // This runner has not been given a host through Init, so it has nothing to run a coroutine on.
    auto* loose = nabrix::New<TweenRunner<ColorTween>>();
    LogCapture log;
    loose->StartTween(Tween(kBlack, kWhite, 1.0f));
    EXPECT_TRUE(log.Contains("Coroutine container not configured... did you forget to call Init?"));
    EXPECT_TRUE(TweenHost::s_Seen.empty());

    // Emptied so that the first warning cannot satisfy the second check.
    log.Clear();
    // The runner was given this host in SetUp and gets no new one. A destroyed host must count as
    // a missing one, with the same warning and no end value.
    VelmoEngine::Object::DestroyImmediate(m_Host);
    m_Runner->StartTween(Tween(kBlack, kWhite, 1.0f));
    EXPECT_TRUE(log.Contains("Coroutine container not configured"));
    EXPECT_TRUE(TweenHost::s_Seen.empty());
}
} // namespace ColorTweenTests
