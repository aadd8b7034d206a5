// The humanoid sample's beacon and lamp through the player's own start-up
// and frame. "Beacon" plays "Beacon Controller": its second layer drives
// the float parameter "Lean" by a clip's curve, its first layer's state
// "Drift" blends two clips by "Lean" (a 1D blend tree), crosses to "Hop"
// while "Lean" is above 0.9 and comes back at the hop's exit time; the
// hop's clip event counts each hop on the beacon's script. "Lamp"
// is a legacy Animation: "Lamp Spin" (compressed rotations, a material
// colour curve) plays first, its event makes the lamp's script play
// "Lamp Blink" (ping-pong; a scale curve and the spark's active state),
// whose event hands back to the spin after two passes. The short model
// waves its left arm on a masked second layer over its walk; the tall one
// blends a stroll and the walk by a curve-driven parameter. "Kite" flies
// round by a 2D blend tree of two curve-driven parameters.
#include "Game/Sample/SampleHopCounter.h"
#include "Game/Sample/SampleKiteTail.h"
#include "Game/Sample/SampleLampKeeper.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorRecords.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Kinetra/AvatarRecords.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/Sample/SampleModelLookup.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
struct BeaconFrame
{
    float time = 0;
    float lean = -1;
    uint32_t state = 99;
    bool inTransition = false;
    Vector3f cube;
    int32_t hops = -1, lastHopFrame = -1; // the script's count of the hop's events
};
struct LampFrame
{
    float time = 0;
    bool spin = false, blink = false;
    bool seenByCamera = false; // its Animation's culling: its cube or spark seen
    float angle = 0;           // about z, radians
    Vector3f scale;
    bool sparkActive = false;
    int32_t turns = -1, blinks = -1;
    int32_t states = -1, pingPongStates = -1, notes = -1; // from the script's foreach and note event
    float noteStateLength = -1;
    bool spinCompressed = false; // as the player read "Lamp Spin"
    ColorRGBAf colour = ColorRGBAf(0, 0, 0, 0);
    bool ownMaterial = false; // the renderer's copy, not the asset
};
struct WaveFrame
{
    float upperArm = 0, lowerArm = 0, rightUpperArm = 0, leftThigh = 0; // local angles about z
    Vector3f leftHand, leftShoulder, rightHand, rightShoulder;
    float tallArm = 0, pace = -1; // the tall model's free left arm, its controller's "Pace"
};
struct KiteFrame
{
    float x = 0, y = 0; // the parameters
    Vector3f cube;
    bool tailActive = false;
    float tailLength = -1; // the script's field
    float tailScale = -1;
    bool hasColour = false;
    float colour[4] = {};
};
std::map<int, KiteFrame> g_Kite;
// The two freeform kites: their parameters and their cubes' places.
struct FreeKiteFrame
{
    float x = 0, y = 0;
    Vector3f cube;
};
std::map<std::string, std::map<int, FreeKiteFrame>> g_FreeKites;
std::map<int, BeaconFrame> g_Beacon;
std::map<int, WaveFrame> g_Wave;
std::map<int, LampFrame> g_Lamp;

float LocalAngleZ(Velmo::GameObject* bone)
{
    const Quaternionf q = bone->GetTransform()->GetLocalRotation();
    return 2 * std::atan2(q.z, q.w);
}

void RecordTheWave(int frame)
{
    Velmo::GameObject* upper = FindInModel("Short", "LeftUpperArm");
    Velmo::GameObject* lower = FindInModel("Short", "LeftLowerArm");
    Velmo::GameObject* hand = FindInModel("Short", "LeftHand");
    Velmo::GameObject* rightUpper = FindInModel("Short", "RightUpperArm");
    Velmo::GameObject* rightHand = FindInModel("Short", "RightHand");
    Velmo::GameObject* thigh = FindInModel("Short", "LeftUpperLeg");
    if (!upper || !lower || !hand || !rightUpper || !rightHand || !thigh)
        return;
    WaveFrame seen;
    seen.upperArm = LocalAngleZ(upper);
    seen.lowerArm = LocalAngleZ(lower);
    seen.rightUpperArm = LocalAngleZ(rightUpper);
    seen.leftThigh = LocalAngleZ(thigh);
    seen.leftHand = hand->GetTransform()->GetPosition();
    seen.leftShoulder = upper->GetTransform()->GetPosition();
    seen.rightHand = rightHand->GetTransform()->GetPosition();
    seen.rightShoulder = rightUpper->GetTransform()->GetPosition();
    if (Velmo::GameObject* tallArm = FindInModel("Tall", "LeftUpperArm"))
        seen.tallArm = LocalAngleZ(tallArm);
    if (Velmo::GameObject* tall = FindLoadedGameObject("Tall"))
        if (Animator* animator = tall->QueryComponent<Animator>())
            if (kinetra::AvatarMemory* memory = animator->GetAvatarMemory())
                if (kinetra::ControllerMemory* controller = memory->m_ControllerMemory)
                    if (controller->m_Values != nullptr && controller->m_Values->m_FloatValues.size() > 0)
                        seen.pace = controller->m_Values->m_FloatValues[0];
    g_Wave[frame] = seen;
}

void RecordTheKite(int frame)
{
    Velmo::GameObject* kite = FindLoadedGameObject("Kite");
    Velmo::GameObject* cube = FindLoadedGameObject("Kite Cube");
    Velmo::GameObject* tail = FindLoadedGameObject("Kite Tail");
    if (kite == nullptr || cube == nullptr || tail == nullptr)
        return;
    KiteFrame seen;
    seen.cube = cube->GetTransform()->GetLocalPosition();
    seen.tailActive = tail->IsActive();
    seen.tailScale = tail->GetTransform()->GetLocalScale().x;
    for (int i = 0; i < kite->GetComponentCount(); ++i)
        if (auto* script = dynamic_cast<::ScriptBehaviour*>(kite->GetComponentAtIndex(i)))
            if (auto* sizer = static_cast<Sample::SampleKiteTail*>(script->GetInstance()))
                seen.tailLength = sizer->length;
    if (Animator* animator = kite->QueryComponent<Animator>())
        if (kinetra::AvatarMemory* memory = animator->GetAvatarMemory())
            if (kinetra::ControllerMemory* controller = memory->m_ControllerMemory)
                if (controller->m_Values != nullptr && controller->m_Values->m_FloatValues.size() >= 2)
                {
                    seen.x = controller->m_Values->m_FloatValues[0];
                    seen.y = controller->m_Values->m_FloatValues[1];
                }
    if (auto* renderer = cube->QueryComponent<Renderer>())
        if (const PropertyBlock* block = renderer->GetPropertyBlock())
            seen.hasColour = block->GetColor(FastPropertyName::FromString("_Color").index, seen.colour);
    g_Kite[frame] = seen;
    for (const char* name : {"Freeform Kite", "Cartesian Kite"})
    {
        Velmo::GameObject* freeKite = FindLoadedGameObject(name);
        Velmo::GameObject* freeCube = FindLoadedGameObject((std::string(name) + " Cube").c_str());
        if (freeKite == nullptr || freeCube == nullptr)
            continue;
        FreeKiteFrame free;
        free.cube = freeCube->GetTransform()->GetLocalPosition();
        if (Animator* animator = freeKite->QueryComponent<Animator>())
            if (kinetra::AvatarMemory* memory = animator->GetAvatarMemory())
                if (kinetra::ControllerMemory* controller = memory->m_ControllerMemory)
                    if (controller->m_Values != nullptr && controller->m_Values->m_FloatValues.size() >= 2)
                    {
                        free.x = controller->m_Values->m_FloatValues[0];
                        free.y = controller->m_Values->m_FloatValues[1];
                    }
        g_FreeKites[name][frame] = free;
    }
}

// In the frame's skinning step, after the Animators' and the legacy
// animation's passes.
void RecordBeaconAndLamp()
{
    RunSkinningForRenderPass();
    const int frame = GetTimeManager()->GetFrameCount();
    const float now = (float)GetTimeManager()->GetCurTime();
    RecordTheWave(frame);
    RecordTheKite(frame);
    Velmo::GameObject* beacon = FindLoadedGameObject("Beacon");
    Velmo::GameObject* cube = FindLoadedGameObject("Beacon Cube");
    if (beacon != nullptr && cube != nullptr)
    {
        BeaconFrame seen;
        seen.time = now;
        seen.cube = cube->GetTransform()->GetLocalPosition();
        if (Animator* animator = beacon->QueryComponent<Animator>())
            if (kinetra::AvatarMemory* memory = animator->GetAvatarMemory())
                if (kinetra::ControllerMemory* controller = memory->m_ControllerMemory)
                {
                    if (controller->m_Values != nullptr && controller->m_Values->m_FloatValues.size() > 0)
                        seen.lean = controller->m_Values->m_FloatValues[0];
                    if (controller->m_StateMachineCount > 0)
                    {
                        seen.state = controller->m_StateMachineMemory[0]->m_CurrentStateIndex;
                        seen.inTransition = controller->m_StateMachineMemory[0]->m_InTransition;
                    }
                }
        for (int i = 0; i < beacon->GetComponentCount(); ++i)
            if (auto* script = dynamic_cast<::ScriptBehaviour*>(beacon->GetComponentAtIndex(i)))
                if (auto* counter = static_cast<Sample::SampleHopCounter*>(script->GetInstance()))
                {
                    seen.hops = counter->hops;
                    seen.lastHopFrame = counter->lastHopFrame;
                }
        g_Beacon[frame] = seen;
    }
    Velmo::GameObject* lamp = FindLoadedGameObject("Lamp");
    Velmo::GameObject* lampCube = FindLoadedGameObject("Lamp Cube");
    Velmo::GameObject* spark = FindLoadedGameObject("Lamp Spark");
    if (lamp != nullptr && lampCube != nullptr && spark != nullptr)
    {
        LampFrame seen;
        seen.time = now;
        if (Animation* animation = lamp->QueryComponent<Animation>())
        {
            seen.spin = animation->IsPlaying("Lamp Spin");
            seen.blink = animation->IsPlaying("Lamp Blink");
            seen.seenByCamera = animation->IsVisible();
        }
        const Quaternionf q = lampCube->GetTransform()->GetLocalRotation();
        seen.angle = 2 * std::atan2(q.z, q.w);
        seen.scale = lampCube->GetTransform()->GetLocalScale();
        seen.sparkActive = spark->IsActive();
        std::vector<Object*> clips;
        Object::FindObjectsOfType(AnimationClip::kClassID, &clips);
        for (Object* o : clips)
            if (std::strcmp(o->GetName(), "Lamp Spin") == 0)
                seen.spinCompressed = static_cast<AnimationClip*>(o)->m_Compressed &&
                                      static_cast<AnimationClip*>(o)->m_RotationCurves.size() == 1;
        if (auto* renderer = lampCube->QueryComponent<Renderer>())
            if (Material* material = PPtr<Material>::FromInstanceID(renderer->GetMaterial(0)))
            {
                seen.colour = material->GetColor(FastPropertyName::FromString("_Color"));
                seen.ownMaterial = std::strcmp(material->GetName(), "Lamp Material") != 0;
            }
        for (int i = 0; i < lamp->GetComponentCount(); ++i)
            if (auto* script = dynamic_cast<::ScriptBehaviour*>(lamp->GetComponentAtIndex(i)))
                if (auto* keeper = static_cast<Sample::SampleLampKeeper*>(script->GetInstance()))
                {
                    seen.turns = keeper->turns;
                    seen.blinks = keeper->blinks;
                    seen.states = keeper->states;
                    seen.pingPongStates = keeper->pingPongStates;
                    seen.notes = keeper->notes;
                    seen.noteStateLength = keeper->noteStateLength;
                }
        g_Lamp[frame] = seen;
    }
}

double BeaconLampClock()
{
    return PlatformHost::Current()->Now();
}

class SampleBeaconLampTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("HumanoidSample");
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&BeaconLampClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Beacon.clear();
        g_Lamp.clear();
        g_Wave.clear();
        g_Kite.clear();
        g_FreeKites.clear();
        GetPlayerServices().runSkinning = &RecordBeaconAndLamp;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(SampleBeaconLampTest, TheBeaconDriftsByItsCurveDrivenParameterAndHopsPastTheThreshold)
{
    Host().SetFrameLimit(300);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("Beacon"), std::string::npos)
        << "no complaint about the beacon: " << log.Text();
    ASSERT_GE(g_Beacon.size(), 290u) << log.Text();
    float lowest = 1, highest = 0;
    int hops = 0, hopStart = -1;
    std::vector<int> hopLengths;
    uint32_t lastState = 0;
    float lastLean = 0;
    for (const auto& [frame, seen] : g_Beacon)
    {
        SCOPED_TRACE(frame);
        ASSERT_NE(seen.state, 99u);
        lowest = std::min(lowest, seen.lean);
        highest = std::max(highest, seen.lean);
        if (seen.state == 0 && !seen.inTransition)
        {
            // Drift: the two clips blended by the parameter, thresholds 0
            // and 1; the curve sets it as the frame's evaluation ends, so
            // the blend reads the value of the frame before.
            EXPECT_NEAR(seen.cube.x, -0.25f + 0.5f * lastLean, 0.0005f);
            EXPECT_NEAR(seen.cube.y, 0.0f, 1e-5f);
        }
        if (seen.state == 1 && !seen.inTransition)
        {
            EXPECT_NEAR(seen.cube.x, 0.0f, 1e-5f) << "the hop alone";
            EXPECT_GT(seen.cube.y, 0.0f);
        }
        if (seen.inTransition && seen.state == 0 && lastState == 0 && hopStart < 0)
        {
            // The condition: the parameter above 0.9.
            EXPECT_GT(lastLean, 0.9f);
            ++hops;
            hopStart = frame;
        }
        if (seen.state == 0 && lastState == 1 && hopStart >= 0)
        {
            hopLengths.push_back(frame - hopStart);
            hopStart = -1;
        }
        lastState = seen.state;
        lastLean = seen.lean;
    }
    // The curve swings the parameter over its whole range, once every 4
    // seconds; each swing past 0.9 gives one hop, back at its exit time.
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(hops, 3);
    ASSERT_GE(hopLengths.size(), 2u);
    for (int length : hopLengths)
        EXPECT_NEAR(length, 30, 3) << "a cross of 0.1 s, 0.9 s of the hop and the cross back";
    // The hop's event at its top (0.5 s in) reaches the beacon's script once
    // a hop: the third, begun at frame 290, has not reached its top by 300.
    const BeaconFrame& last = g_Beacon.rbegin()->second;
    EXPECT_EQ(last.hops, 2);
    ASSERT_TRUE(g_Beacon.count(last.lastHopFrame));
    const BeaconFrame& top = g_Beacon[last.lastHopFrame];
    EXPECT_EQ(top.state, 1u);
    EXPECT_NEAR(top.cube.y, 0.2f, 0.01f) << "the event's frame shows the top of the hop";
}

TEST_F(SampleBeaconLampTest, TheLampsScriptHandsItBetweenTheSpinAndTheBlinkOnTheirEvents)
{
    Host().SetFrameLimit(300);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("Exception"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("Lamp"), std::string::npos) << "no complaint about the lamp: " << log.Text();
    ASSERT_GE(g_Lamp.size(), 290u) << log.Text();
    int firstBlink = -1, backToSpin = -1;
    bool sparkBeforeBlink = false;
    for (const auto& [frame, seen] : g_Lamp)
    {
        SCOPED_TRACE(frame);
        EXPECT_NE(seen.spin, seen.blink) << "one clip at a time";
        // Culled by its renderers, children of the lamp: seen, so it plays.
        if (frame > 2)
        {
            EXPECT_TRUE(seen.seenByCamera);
        }
        if (firstBlink < 0 && seen.blink)
            firstBlink = frame;
        if (firstBlink < 0)
        {
            sparkBeforeBlink = sparkBeforeBlink || seen.sparkActive;
            // The spin's compressed rotations: half a turn in 2 seconds.
            EXPECT_NEAR(seen.angle, 3.1415927f / 2 * seen.time, 0.03f);
            EXPECT_EQ(seen.turns, 0);
        }
        if (firstBlink >= 0 && backToSpin < 0 && seen.spin)
            backToSpin = frame;
    }
    EXPECT_FALSE(sparkBeforeBlink) << "the spark starts off";
    EXPECT_TRUE(g_Lamp.begin()->second.spinCompressed)
        << "the spin's rotations come from their compressed form";
    // The spin's event at 1.9 s plays the blink.
    ASSERT_GT(firstBlink, 0);
    EXPECT_NEAR(g_Lamp[firstBlink].time, 1.9f, 0.05f);
    EXPECT_EQ(g_Lamp[firstBlink].turns, 1);
    // The blink swells the cube to 0.3 and lights the spark; its event at
    // 0.9 s of each pass, forwards then back, gives the spin back after two.
    float largest = 0;
    bool sparkLit = false;
    for (int frame = firstBlink; frame < backToSpin; ++frame)
    {
        largest = std::max(largest, g_Lamp[frame].scale.x);
        sparkLit = sparkLit || g_Lamp[frame].sparkActive;
    }
    EXPECT_NEAR(largest, 0.3f, 0.002f);
    EXPECT_TRUE(sparkLit);
    ASSERT_GT(backToSpin, firstBlink);
    EXPECT_EQ(g_Lamp[backToSpin].blinks, 2);
    EXPECT_NEAR(g_Lamp[backToSpin].time - g_Lamp[firstBlink].time, 1.1f, 0.1f);
    // The event plays the spin after the frame's sample: the next frame
    // shows it from its start.
    EXPECT_NEAR(g_Lamp[backToSpin + 1].angle, 0.0f, 0.2f) << "the spin starts again from its start";
    const LampFrame& last = g_Lamp.rbegin()->second;
    EXPECT_EQ(last.turns, 3);
    EXPECT_EQ(last.blinks, 6);
}

// When it starts the lamp's script goes through its Animation's states
// (the spin and the ping-ponging blink); the blink's event half way through
// its forward pass hands it an AnimationEvent carrying the string "bright",
// the spark's material and the blink's state (1 second long): once in each
// blink, whose second pass, backwards, gives the spin back before it gets
// there again.
TEST_F(SampleBeaconLampTest, TheLampsScriptCountsItsStatesAndReadsTheBlinksNote)
{
    Host().SetFrameLimit(300);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("Exception"), std::string::npos) << log.Text();
    ASSERT_GE(g_Lamp.size(), 290u) << log.Text();
    int lastBlinks = 0, lastNotes = 0;
    for (const auto& [frame, seen] : g_Lamp)
    {
        SCOPED_TRACE(frame);
        EXPECT_EQ(seen.states, 2);
        EXPECT_EQ(seen.pingPongStates, 1);
        EXPECT_GE(seen.notes, lastNotes);
        if (seen.notes > lastNotes)
        {
            EXPECT_TRUE(seen.blink) << "the note comes from the blink";
            EXPECT_EQ(seen.blinks % 2, 0) << "in the forward pass";
            EXPECT_NEAR(seen.noteStateLength, 1.0f, 0.001f);
        }
        EXPECT_LE(seen.notes, (seen.blinks + 2) / 2);
        lastNotes = seen.notes;
        lastBlinks = seen.blinks;
    }
    EXPECT_EQ(lastBlinks, 6);
    EXPECT_EQ(lastNotes, 3) << "one note in each of the three blinks";
}

// The spin's curve on the cube's material: its green rises from 0.25 to 0.9
// at 1 s and falls again, on the cube's own copy of the material.
TEST_F(SampleBeaconLampTest, TheSpinCarriesTheLampsColourOnItsMaterial)
{
    Host().SetFrameLimit(50);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    for (int frame : {2, 30, 45})
    {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(g_Lamp.count(frame));
        const LampFrame& seen = g_Lamp[frame];
        EXPECT_TRUE(seen.ownMaterial);
        const float t = seen.time;
        // The curve's keys have flat tangents: a smooth step each way.
        const float u = t < 1 ? t : 2 - t;
        const float expected = 0.25f + 0.65f * (3 * u * u - 2 * u * u * u);
        EXPECT_NEAR(seen.colour.r, 0.95f, 1e-4f);
        EXPECT_NEAR(seen.colour.g, expected, 0.01f) << "at " << t << " s";
        EXPECT_NEAR(seen.colour.b, 0.2f, 1e-4f);
    }
}
// The short model's second layer plays "Wave" through a body mask of its
// left arm: the arm stays raised above the shoulder with the forearm
// swinging, while the right arm and the legs keep the walk of layer 0.
TEST_F(SampleBeaconLampTest, TheShortModelWavesItsLeftArmOverTheWalk)
{
    Host().SetFrameLimit(60);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GE(g_Wave.size(), 55u) << log.Text();
    float lowerMin = 10, lowerMax = -10, rightMin = 10, rightMax = -10, thighMin = 10, thighMax = -10;
    for (const auto& [frame, seen] : g_Wave)
    {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(seen.upperArm, 2.0f, 0.02f) << "the raise, whatever the walk's swing";
        EXPECT_GT(seen.leftHand.y, seen.leftShoulder.y + 0.2f);
        EXPECT_LT(seen.rightHand.y, seen.rightShoulder.y) << "the right arm hangs and swings";
        lowerMin = std::min(lowerMin, seen.lowerArm);
        lowerMax = std::max(lowerMax, seen.lowerArm);
        rightMin = std::min(rightMin, seen.rightUpperArm);
        rightMax = std::max(rightMax, seen.rightUpperArm);
        thighMin = std::min(thighMin, seen.leftThigh);
        thighMax = std::max(thighMax, seen.leftThigh);
    }
    // The wave's forearm from 0.3 to 1.2, the walk's arm swing of +-0.35
    // and thigh swing of +-0.45.
    EXPECT_NEAR(lowerMin, 0.3f, 0.03f);
    EXPECT_NEAR(lowerMax, 1.2f, 0.03f);
    EXPECT_GT(rightMax - rightMin, 0.6f);
    EXPECT_GT(thighMax - thighMin, 0.8f);
}

// The tall model's state blends "Stroll" (0.4 of the walk's swing) and
// "Walk" by "Pace", which its second layer's curve takes from 0 to 1 and
// back every 4 seconds: its free left arm swings 0.35 times the blended
// stride, small at the start, full two seconds in.
TEST_F(SampleBeaconLampTest, TheTallModelsStrideFollowsItsPaceThroughA1DBlendOfTwoHumanoidClips)
{
    Host().SetFrameLimit(125);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GE(g_Wave.size(), 120u) << log.Text();
    float lastPace = 0, lowest = 1, highest = 0, early = 0, middle = 0;
    for (const auto& [frame, seen] : g_Wave)
    {
        SCOPED_TRACE(frame);
        ASSERT_GE(seen.pace, 0.0f);
        lowest = std::min(lowest, seen.pace);
        highest = std::max(highest, seen.pace);
        const float stride = 0.4f + 0.6f * lastPace; // the blend reads the value of the frame before
        EXPECT_LE(std::fabs(seen.tallArm), 0.35f * stride + 0.01f);
        if (frame <= 20)
            early = std::max(early, std::fabs(seen.tallArm));
        if (frame >= 45 && frame <= 75)
            middle = std::max(middle, std::fabs(seen.tallArm));
        lastPace = seen.pace;
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_LT(early, 0.2f) << "a stroll at first";
    EXPECT_GT(middle, 0.33f) << "the full walk two seconds in";
}

// The kite: its steering layer's clip drives "X" and "Y" round the unit
// circle once in 3 seconds; the first layer's 2D simple directional tree
// places the cube between the two direction clips the point lies between
// (0.3 across, 0.15 up), so the cube's offset keeps the parameters'
// direction. The same clip turns the cube's colour from green to blue and
// back through its material value, shows the tail for the first half and
// sets the length of the kite's script, which sizes the tail.
TEST_F(SampleBeaconLampTest, TheKiteFliesRoundByATwoDimensionalBlendOfItsSteeringParameters)
{
    Host().SetFrameLimit(100);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("Kite"), std::string::npos) << "no complaint about the kite: " << log.Text();
    ASSERT_GE(g_Kite.size(), 95u);
    float lastX = 1, lastY = 0; // the defaults
    float bluest = 0, greenest = 0;
    int tailOn = 0, tailOff = 0;
    for (const auto& [frame, seen] : g_Kite)
    {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(seen.x * seen.x + seen.y * seen.y, 1.0f, 0.01f);
        // The tree reads the values the curve left the frame before.
        const float along = std::atan2(lastY, lastX);
        const float placed = std::atan2(seen.cube.y / 0.15f, seen.cube.x / 0.3f);
        float difference = std::fabs(along - placed);
        difference = std::min(difference, 2 * 3.1415927f - difference);
        EXPECT_LT(difference, 0.01f) << "parameters at " << along << ", cube at " << placed;
        const float reach = std::hypot(seen.cube.x / 0.3f, seen.cube.y / 0.15f);
        EXPECT_GT(reach, 0.7f);
        EXPECT_LT(reach, 1.001f);
        ASSERT_TRUE(seen.hasColour);
        EXPECT_NEAR(seen.colour[0], 0.2f, 1e-4f);
        EXPECT_NEAR(seen.colour[3], 1.0f, 1e-4f);
        // Green 0.85 falling by 0.35 as blue 0.5 rises by 0.45.
        EXPECT_NEAR((0.85f - seen.colour[1]) / 0.35f, (seen.colour[2] - 0.5f) / 0.45f, 0.01f)
            << "green turning into blue";
        bluest = std::max(bluest, seen.colour[2]);
        greenest = std::max(greenest, seen.colour[1]);
        (seen.tailActive ? tailOn : tailOff)++;
        // The script's field follows the curve (0.07 + 0.03 sin), the
        // script sizes the tail by it in its Update, before the Animator
        // writes the frame's value.
        EXPECT_NEAR(seen.tailLength, 0.07f + 0.03f * std::sin(std::atan2(seen.y, seen.x)), 0.002f);
        if (frame > 1)
        {
            EXPECT_NEAR(seen.tailScale, g_Kite[frame - 1].tailLength, 1e-5f);
        }
        lastX = seen.x;
        lastY = seen.y;
    }
    EXPECT_GT(bluest, 0.93f);
    EXPECT_GT(greenest, 0.83f);
    EXPECT_GT(tailOn, 35);
    EXPECT_GT(tailOff, 35);
}

// The two kites low left and low right steer "X" and "Y" round a circle of
// radius 0.6 and place their cubes by freeform trees of five clips: the cube
// at rest in the middle and 0.25 out in each of the four directions. Where
// the parameters point along a child's direction, the tree gives that child
// 0.6 and the middle one 0.4, so the cube is 0.15 out; between two
// directions the two neighbours and the middle share it, the cube nearer in
// (at 45 degrees the cartesian bands give each side 0.298, the middle 0.404:
// 0.105 out), never farther out than on the axes and always the way the
// parameters point, within the bands' bend.
TEST_F(SampleBeaconLampTest, TheFreeformKitesPlaceTheirCubesByTheirBlendOfTheCircleTheirParametersSteer)
{
    Host().SetFrameLimit(100);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("Kite"), std::string::npos) << "no complaint about the kites: " << log.Text();
    for (const char* name : {"Freeform Kite", "Cartesian Kite"})
    {
        SCOPED_TRACE(name);
        const std::map<int, FreeKiteFrame>& frames = g_FreeKites[name];
        ASSERT_GE(frames.size(), 95u);
        float lastX = 0.6f, lastY = 0; // the defaults
        int onAxis = 0, between = 0;
        for (const auto& [frame, seen] : frames)
        {
            SCOPED_TRACE(frame);
            EXPECT_NEAR(std::hypot(seen.x, seen.y), 0.6f, 0.01f);
            // The tree reads the values the curve left the frame before.
            const float along = std::atan2(lastY, lastX);
            const float out = std::hypot(seen.cube.x, seen.cube.y);
            const float placed = std::atan2(seen.cube.y, seen.cube.x);
            float difference = std::fabs(along - placed);
            difference = std::min(difference, 2 * 3.1415927f - difference);
            // How far the parameters are from the nearest axis.
            const float offAxis = std::fabs(std::remainder(along, 3.1415927f / 2));
            // A frame steps 4 degrees round: one comes within 2 of each axis.
            if (offAxis < 0.035f)
            {
                ++onAxis;
                EXPECT_NEAR(out, 0.15f, 0.006f);
            }
            else if (std::fabs(offAxis - 3.1415927f / 4) < 0.05f)
            {
                ++between;
                EXPECT_LT(out, 0.14f);
            }
            EXPECT_LT(out, 0.1505f);
            EXPECT_GT(out, 0.08f);
            EXPECT_LT(difference, 0.2f) << "parameters at " << along << ", cube at " << placed;
            lastX = seen.x;
            lastY = seen.y;
        }
        EXPECT_GE(onAxis, 4) << "the axes passed in 100 frames";
        EXPECT_GE(between, 4);
    }
}

// ---------------------------------------------------------------- a model without its human

// The avatar the short model's Animator is given at frame 5 (by name; ""
// none), after which it builds its objects again three times.
std::string g_SwapAvatar;
int g_SwapFrame = 0;
bool g_Swapped = false;

void SwapTheShortModelsAvatar()
{
    RunSkinningForRenderPass();
    if (++g_SwapFrame != 5)
        return;
    Velmo::GameObject* model = FindLoadedGameObject("Short");
    Animator* animator = model != nullptr ? model->QueryComponent<Animator>() : nullptr;
    if (animator == nullptr)
        return;
    Avatar* replacement = nullptr;
    std::vector<Object*> avatars;
    Object::FindObjectsOfType(Avatar::kClassID, &avatars);
    for (Object* o : avatars)
        if (g_SwapAvatar == o->GetName())
            replacement = static_cast<Avatar*>(o);
    animator->m_Avatar = PPtr<Avatar>(replacement);
    for (int i = 0; i < 3; ++i)
        animator->CreateObjects();
    g_Swapped = true;
}

// Content slips: a humanoid controller on an Animator without a humanoid
// avatar plays on and moves nothing, and says so once, naming the
// Animator, the controller, the clip and the field.
TEST_F(SampleBeaconLampTest, AHumanoidControllerWithoutAHumanoidAvatarIsReportedOnce)
{
    struct Case
    {
        const char* avatar;
        bool reported;
    };
    for (const Case& c :
         {Case{"", true}, Case{"Rod Avatar", true}, Case{"Tall Avatar", false}, Case{"Short Avatar", false}})
    {
        SCOPED_TRACE(c.avatar);
        g_SwapAvatar = c.avatar;
        g_SwapFrame = 0;
        g_Swapped = false;
        GetPlayerServices().runSkinning = &SwapTheShortModelsAvatar;
        Host().SetFrameLimit(15);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        ASSERT_TRUE(g_Swapped);
        const std::string text = log.Text();
        const std::string told = "Animator 'Short': its controller 'Wave Controller' plays the humanoid clip "
                                 "'Walk' but the Animator has no humanoid avatar (m_Avatar)";
        const size_t at = text.find(told);
        EXPECT_EQ(at != std::string::npos, c.reported) << text;
        if (at != std::string::npos)
        {
            EXPECT_EQ(text.find(told, at + 1), std::string::npos) << "once: " << text;
        }
        size_t toldCount = 0;
        for (size_t p = text.find("no humanoid avatar"); p != std::string::npos;
             p = text.find("no humanoid avatar", p + 1))
            ++toldCount;
        EXPECT_EQ(toldCount, c.reported ? 1u : 0u) << "no other Animator is told: " << text;
        WholePlayerTest::TearDown();
        WholePlayerTest::SetUp();
        StartOnScene("HumanoidSample");
        Host().UseSteppedClock();
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
    }
}

// As the player shows it two seconds in: the beacon high in its hop (the
// hop's clip holds it at the middle of its drift), the lamp swollen in its
// blink with the spark lit and the colour the spin left it (the blink has
// no colour curve), the short model's left arm up in its wave, the small
// walker between them mirrored and bent in its nod.
TEST(SampleBeaconLampPictureTest, TheHopAndTheBlinkAsThePlayerDrawsThem)
{
    PlayerFolder folder("velmo-sample-beacon-lamp", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "HumanoidSample", "-frames", "64"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-humanoid-hop-blink.png", frame.pixels.data(),
                                      frame.width, frame.height, 8));
}
} // namespace
