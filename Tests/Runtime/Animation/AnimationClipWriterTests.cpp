// Clips written by the content build's writer into a real data file and read
// back through the persistent manager: every curve kind, the events with
// their arguments, the sample rate and wrap mode come back as written, the
// rotations of a compressed clip within their quantisation.
#include "tools/ContentBuilder/ContentBuilder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/SceneFolderTeardown.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Each pass writes a clip as JSON, runs the content build on it, loads the built file through the
// persistent manager and compares the loaded clip with the source. The fixture starts the engine
// and makes a temporary folder, with sources in its Data folder and the build's output in "out".
// BuildAndLoad must come after SetUp, and a second build needs a fresh engine and folder, so the
// test calls TearDown and SetUp itself between the plain and the compressed pass.
class AnimationClipWriterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        std::string pattern = TestTemporaryPath("velmo-clip-writer-XXXXXX");
        // mkdtemp replaces the X's in the pattern itself, so m_Folder is copied from it only
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        ASSERT_TRUE(CreateDirectory(m_Folder + "/Data"));
    }
    void TearDown() override
    {
        // The manager is created in BuildAndLoad, so there may be none when a test stops before
        // that.
        if (GetPersistentManagerPtr() != nullptr)
            GetPersistentManager().ActivateAllQueuedObjects();
        // The objects are deleted while the engine is still up; CleanupEngine has to come last.
        DeleteAllObjectsAndSceneFolder(m_Folder);
        CleanupEngine();
    }
    // Builds one file "clips" of the source objects and loads its object id.
    AnimationClip* BuildAndLoad(const std::string& objects, int32_t id)
    {
        std::string source = R"({"file": "clips", "objects": [)" + objects + "]}";
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return a pointer. The caller asserts that the result is not null.
        EXPECT_TRUE(WriteBytesToFile(source.data(), source.size(), m_Folder + "/Data/clips.json"));
        ContentBuildOptions options;
        options.contentFolder = m_Folder;
        options.outputFolder = m_Folder + "/out";
        // The sources are searched for after the JSON is written, or the new file would not be
        // among them.
        options.sources = FindContentSources(m_Folder);
        std::string error;
        EXPECT_TRUE(BuildContent(options, error)) << error;
        // Points the base folder at the build's output before the manager is created, so that
        // "clips" names the built file and not its source.
        SetBaseFolder(m_Folder + "/out");
        CreatePathNamePersistentManager();
        PPtr<AnimationClip> clip;
        // The object's id counts within its file, so it is first turned into an instance ID. The
        // PPtr then becomes a plain pointer on return, which is where the clip is looked up.
        clip.SetInstanceID(GetPersistentManager().InstanceIDFromPathAndLocalID("clips", id));
        return clip;
    }

    std::string m_Folder;
};

// Gives the same clip both times apart from m_Compressed, so any difference after loading comes
// from the compression. The second rotation key is a unit quaternion, since 0.6 and 0.8 squared
// add up to 1, and its time of 0.53 s falls between samples at 30 a second (frame 15.9).
std::string ClipSource(bool compressed)
{
    return std::string(R"({"name": "Walk", "class": "AnimationClip", "id": 1,
     "fields": {"m_AnimationType": 1, "m_WrapMode": 4, "m_SampleRate": 30, "m_Compressed": )") +
           (compressed ? "true" : "false") + R"(,
      "m_RotationCurves": [{"path": "Body/Arm", "curve": {"m_Curve": [
          {"time": 0, "value": [0, 0, 0, 1], "inSlope": [0, 0, 0, 0], "outSlope": [0, 0, 0, 0]},
          {"time": 0.53, "value": [0, 0.6, 0, 0.8], "inSlope": [0, 0.5, 0, 0], "outSlope": [0, 0.5, 0, 0]}]}}],
      "m_PositionCurves": [{"path": "Body", "curve": {"m_Curve": [
          {"time": 0, "value": [1, 2, 3], "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]},
          {"time": 2, "value": [4, 5, 6], "inSlope": [1, 1, 1], "outSlope": [1, 1, 1]}]}}],
      "m_ScaleCurves": [{"path": "", "curve": {"m_Curve": [
          {"time": 0.25, "value": [2, 2, 2], "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]}]}}],
      "m_FloatCurves": [{"path": "Body", "attribute": "speed", "classID": 114, "curve": {"m_Curve": [
          {"time": 0, "value": 1.5, "inSlope": 0, "outSlope": 0},
          {"time": 1, "value": -2, "inSlope": 0.5, "outSlope": 0.5}]}}],
      "m_Events": [{"time": 0.5, "functionName": "OnStep", "data": "left", "floatParameter": 0.75,
                    "intParameter": 3, "messageOptions": 1},
                   {"time": 1.5, "functionName": "OnLand"}]}})";
}
} // namespace

TEST_F(AnimationClipWriterTest, ClipsWrittenByTheContentBuildReadBackEqual)
{
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        if (compressed)
        {
            // The first pass has already loaded object 1 of "clips". Starting again keeps that
            // clip and its file from being found in place of the compressed one.
            TearDown();
            SetUp();
        }
        AnimationClip* clip = BuildAndLoad(ClipSource(compressed), 1);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(std::string(clip->GetName()), "Walk");
        EXPECT_EQ(clip->m_Compressed, compressed);
        EXPECT_EQ(clip->m_SampleRate, 30.0f);
        EXPECT_EQ(clip->m_WrapMode, 4);

        // Rotations: exact when plain; compressed, times in hundredths
        // (0.53 s stays 0.53 here) and values in 32 bits.
        ASSERT_EQ(clip->m_RotationCurves.size(), 1u) << "the rotation curve survives the writer";
        EXPECT_EQ(clip->m_RotationCurves[0].path, "Body/Arm");
        const AnimationCurveQuat& rotation = clip->m_RotationCurves[0].curve;
        ASSERT_EQ(rotation.GetKeyCount(), 2);
        // A tolerance of 0 makes EXPECT_NEAR ask for equality, so one set of checks serves both
        // passes.
        const float timeTolerance = compressed ? 0.01f : 0.0f;
        const float valueTolerance = compressed ? 0.002f : 0.0f;
        EXPECT_NEAR(rotation.GetKey(1).time, 0.53f, timeTolerance);
        EXPECT_NEAR(rotation.GetKey(1).value.y, 0.6f, valueTolerance);
        EXPECT_NEAR(rotation.GetKey(1).value.w, 0.8f, valueTolerance);
        EXPECT_NEAR(rotation.GetKey(0).value.w, 1.0f, valueTolerance);

        ASSERT_EQ(clip->m_PositionCurves.size(), 1u);
        EXPECT_EQ(clip->m_PositionCurves[0].path, "Body");
        const auto& position = clip->m_PositionCurves[0].curve.GetKeys();
        ASSERT_EQ(position.size(), 2u);
        EXPECT_EQ(position[1].time, 2.0f);
        EXPECT_EQ(position[1].value.z, 6.0f);
        EXPECT_EQ(position[1].inSlope.x, 1.0f);
        ASSERT_EQ(clip->m_ScaleCurves.size(), 1u);
        // The scale curve has a single key and an empty path, and both survive the build.
        EXPECT_EQ(clip->m_ScaleCurves[0].curve.GetKeys()[0].value.y, 2.0f);
        ASSERT_EQ(clip->m_FloatCurves.size(), 1u);
        EXPECT_EQ(clip->m_FloatCurves[0].attribute, "speed");
        EXPECT_EQ(clip->m_FloatCurves[0].classID, 114);
        ASSERT_EQ(clip->m_FloatCurves[0].curve.GetKeyCount(), 2);
        EXPECT_EQ(clip->m_FloatCurves[0].curve.GetKey(1).value, -2.0f);
        EXPECT_EQ(clip->m_FloatCurves[0].curve.GetKey(1).outSlope, 0.5f);

        ASSERT_EQ(clip->m_Events.size(), 2u);
        const AnimationEvent& step = clip->m_Events[0];
        EXPECT_EQ(step.time, 0.5f);
        EXPECT_EQ(step.functionName, "OnStep");
        EXPECT_EQ(step.data, "left");
        EXPECT_EQ(step.floatParameter, 0.75f);
        EXPECT_EQ(step.intParameter, 3);
        EXPECT_EQ(step.messageOptions, 1);
        EXPECT_EQ(clip->m_Events[1].functionName, "OnLand");
        // The range spans all the curves: the rotation ends at 0.53, the float curve at 1 and the
        // last event is at 1.5, but the position curve runs from 0 to 2.
        EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 2.0f));
    }
}
