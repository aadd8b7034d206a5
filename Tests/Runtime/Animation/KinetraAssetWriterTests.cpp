// Kinetra constants as the content build writes them into a data file and
// the persistent manager reads them back: a controller and a clip written
// from their JSON sources equal the same constants built in code byte for
// byte (and the clip samples its golden values), while damaged constants are
// refused on loading with an error naming the asset.
#include "tools/ContentBuilder/ContentBuilder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Kinetra/ClipSampling.h"
#include "Runtime/Kinetra/ConstantIO.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SceneFolderTeardown.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace KinetraAssetWriterTests
{

using namespace kinetra;
using kinetra_test::Blob;

namespace
{
// Every test gets its own temporary folder, with the JSON source under Data and the built file
// under out, and its own engine start and cleanup. A test either calls Build(), or calls
// BuildContentOnly() and later Open() when it wants to touch the built file in between. Load()
// needs the manager that Open() creates.
class KinetraAssetWriterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        std::string pattern = TestTemporaryPath("velmo-kinetra-writer-XXXXXX");
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string and
        // m_Folder can be taken from it only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        ASSERT_TRUE(CreateDirectory(m_Folder + "/Data"));
    }
    void TearDown() override
    {
        // A test can end before Open() has created the manager, for instance on a failed
        // assertion, hence the null check.
        if (GetPersistentManagerPtr() != nullptr)
            GetPersistentManager().ActivateAllQueuedObjects();
        DeleteAllObjectsAndSceneFolder(m_Folder);
        CleanupEngine();
    }
    // Builds the data file "kinetra" of the source objects and opens it.
    void Build(const std::string& objects)
    {
        BuildContentOnly(objects);
        Open();
    }
    // Takes the objects as JSON objects joined by commas and wraps them in a single source file.
    // The "file" value there is the name under which Load() later finds the data. Nothing is
    // opened yet, so the bytes in out can still be changed.
    void BuildContentOnly(const std::string& objects)
    {
        const std::string source = R"({"file": "kinetra", "objects": [)" + objects + "]}";
        ASSERT_TRUE(WriteBytesToFile(source.data(), source.size(), m_Folder + "/Data/kinetra.json"));
        ContentBuildOptions options;
        options.contentFolder = m_Folder;
        options.outputFolder = m_Folder + "/out";
        options.sources = FindContentSources(m_Folder);
        std::string error;
        ASSERT_TRUE(BuildContent(options, error)) << error;
    }
    // The base folder is set first, because Load() asks for plain "kinetra" while the file lies in
    // the out folder.
    void Open()
    {
        SetBaseFolder(m_Folder + "/out");
        CreatePathNamePersistentManager();
    }
    // The id is the "id" given to the object in the JSON source. It is turned into an instance ID,
    // and converting the PPtr to a plain pointer on return yields the object.
    template <class T> T* Load(int32_t id)
    {
        PPtr<T> object;
        object.SetInstanceID(GetPersistentManager().InstanceIDFromPathAndLocalID("kinetra", id));
        return object;
    }

    std::string m_Folder;
};

// The JSON sources hold names as numbers, so the hash is returned as decimal text ready to be
// spliced in.
std::string Id(const char* text)
{
    return std::to_string(ComputeNameID(text));
}

// One clip number serves as both m_ClipID and m_ClipIndex. 4294967295 is the largest 32-bit value;
// a leaf carries it in both blend event fields, while the blend node of Walk carries it in both
// clip fields.
std::string LeafSource(int clip)
{
    return R"({"data": {"m_BlendType": 0, "m_BlendEventID": 4294967295, "m_BlendEventYID": 4294967295,
               "m_ClipID": )" +
           std::to_string(clip) + R"(, "m_ClipIndex": )" + std::to_string(clip) + R"(, "m_Duration": 1}})";
}

// Idle (one clip) and Walk (a 1D blend of both clips by "Speed"), Idle ->
// Walk when Speed > 0.1, Walk -> Idle at exit time 0.75, any state -> Idle
// on the trigger "Reset"; parameters Speed 0.5, Reset, Count 3.
std::string WalkerSource()
{
    // BuildWalker() must mirror this text value for value and in the same array order, since the
    // two are compared as bytes. Condition modes 3, 5 and 1 here are kConditionGreater,
    // kConditionExitTime and kConditionIf there; value types 1, 9 and 3 are float, trigger and
    // int. All three parameters have m_Index 0 because each is the first in its own default array,
    // the trigger's default being among the bools. Destination states and child indices are
    // positions in their arrays.
    return R"({"name": "Walker", "class": "AnimatorController", "id": 1, "fields": {"m_ControllerSize": 4096,
     "m_Controller": {
      "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_DefaultWeight": 1, "m_IKPass": true}}],
      "m_StateMachineArray": [{"data": {
        "m_StateConstantArray": [
         {"data": {"m_TransitionConstantArray": [{"data": {
              "m_ConditionConstantArray": [{"data": {"m_ConditionMode": 3, "m_EventID": )" +
           Id("Speed") + R"(, "m_EventThreshold": 0.1}}],
              "m_DestinationState": 1, "m_TransitionDuration": 0.25, "m_TransitionOffset": 0.1, "m_Atomic": true}}],
           "m_BlendTreeConstantIndexArray": [0], "m_LeafInfoArray": [{"m_IDArray": [0], "m_IndexOffset": 0}],
           "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [)" +
           LeafSource(0) + R"(]}}],
           "m_NameID": )" +
           Id("Idle") + R"(, "m_PathID": )" + Id("Base Layer.Idle") +
           R"(, "m_Speed": 1, "m_IKOnFeet": true}},
         {"data": {"m_TransitionConstantArray": [{"data": {
              "m_ConditionConstantArray": [{"data": {"m_ConditionMode": 5, "m_ExitTime": 0.75}}],
              "m_DestinationState": 0, "m_TransitionDuration": 0.5, "m_Atomic": false}}],
           "m_BlendTreeConstantIndexArray": [0], "m_LeafInfoArray": [{"m_IDArray": [0, 1], "m_IndexOffset": 0}],
           "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [
              {"data": {"m_BlendType": 0, "m_BlendEventID": )" +
           Id("Speed") + R"(, "m_BlendEventYID": 4294967295,
                        "m_ChildIndices": [1, 2], "m_Blend1dData": {"data": {"m_ChildThresholdArray": [0, 1]}},
                        "m_ClipID": 4294967295, "m_ClipIndex": 4294967295}},
              )" +
           LeafSource(0) + ", " + LeafSource(1) + R"(]}}],
           "m_NameID": )" +
           Id("Walk") + R"(, "m_PathID": )" + Id("Base Layer.Walk") +
           R"(, "m_Speed": 1.5, "m_IKOnFeet": true}}],
        "m_AnyStateTransitionConstantArray": [{"data": {
           "m_ConditionConstantArray": [{"data": {"m_ConditionMode": 1, "m_EventID": )" +
           Id("Reset") + R"(}}],
           "m_DestinationState": 0, "m_Atomic": true}}],
        "m_DefaultState": 0, "m_MotionSetCount": 1}}],
      "m_Values": {"data": {"m_ValueArray": [{"m_ID": )" +
           Id("Speed") + R"(, "m_Type": 1, "m_Index": 0},
                                              {"m_ID": )" +
           Id("Reset") + R"(, "m_Type": 9, "m_Index": 0},
                                              {"m_ID": )" +
           Id("Count") + R"(, "m_Type": 3, "m_Index": 0}]}},
      "m_DefaultValues": {"data": {"m_BoolValues": [false], "m_IntValues": [3], "m_FloatValues": [0.5]}}},
     "m_AnimationClips": [{"file": "kinetra", "object": "Mixed"}, {"file": "kinetra", "object": "Mixed"}]}})";
}

ControllerConstant* BuildWalker(Blob& b)
{
    // The first argument is the destination's position in the state list passed to Machine()
    // below: 1 is Walk, 0 is Idle.
    TransitionConstant* toWalk =
        b.Transition(1, {b.Condition(kConditionGreater, "Speed", 0.1f)}, 0.25f, 0.1f);
    // The trailing false is m_Atomic. The other two transitions are atomic in the source and leave
    // that argument to its default.
    TransitionConstant* toIdle =
        b.Transition(0, {b.Condition(kConditionExitTime, nullptr, 0, 0.75f)}, 0.5f, 0, false);
    TransitionConstant* reset = b.Transition(0, {b.Condition(kConditionIf, "Reset")});
    StateConstant* idle = b.State("Idle", b.Tree({b.Leaf(0)}), {0}, 0, {toWalk});
    // Node 0 blends nodes 1 and 2 at thresholds 0 and 1. The {0, 1} after the tree lists the clips
    // of its leaves, like m_IDArray in the source.
    StateConstant* walk = b.State("Walk", b.Tree({b.Blend1d("Speed", {1, 2}, {0, 1}), b.Leaf(0), b.Leaf(1)}),
                                  {0, 1}, 0, {toIdle}, 1.5f);
    // States and parameters are listed in the order of the source; swapping two would change the
    // indices and so the bytes.
    return b.Controller({b.Machine({idle, walk}, {reset})},
                        {{"Speed", kValueFloat, 0.5f}, {"Reset", kValueTrigger, 0}, {"Count", kValueInt, 3}});
}

// Gives the bit pattern of the float, not its rounded value: Word(10) is 1092616192, the number
// MarkedClipSource() writes out directly. memcpy does this without breaking the aliasing rules.
uint32_t Word(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, sizeof(w));
    return w;
}

// One streamed curve (a key at 0 with c = 2, d = 1; a closing frame at 10),
// two dense curves (3 frames at 10 per second: 0 10, 1 11, 2 12) and the
// constant 5.
const std::vector<uint32_t> kStreamedWords = {Word(0), 1, 0, Word(0), Word(0), Word(2), Word(1), Word(10), 0};

// The streamed words go in as unsigned integers, floats included, since that array mixes times and
// coefficients with counts and curve indices. Dense samples are stored frame by frame, so 0, 10 is
// the first frame of both curves.
std::string MixedSource()
{
    std::string words;
    for (uint32_t w : kStreamedWords)
        words += (words.empty() ? "" : ", ") + std::to_string(w);
    return R"({"name": "Mixed", "class": "AnimationClip", "id": 2,
     "fields": {"m_AnimationType": 2, "m_SampleRate": 10, "m_MuscleClipSize": 1024,
      "m_MuscleClip": {"m_Clip": {"data": {
          "m_StreamedClip": {"data": [)" +
           words + R"(], "curveCount": 1},
          "m_DenseClip": {"m_FrameCount": 3, "m_CurveCount": 2, "m_SampleRate": 10, "m_BeginTime": 0,
                          "m_SampleArray": [0, 10, 1, 11, 2, 12]},
          "m_ConstantClip": {"data": [5]}}},
        "m_StopTime": 1, "m_LoopTime": true}}})";
}

// Mirrors only the m_MuscleClip part of MixedSource(), as the other fields belong to the
// AnimationClip around it. m_BeginTime is not set here, so the match with the source's 0 rests on
// what New() leaves in the field.
ClipMuscleConstant* BuildMixed(Blob& b)
{
    ClipMuscleConstant* constant = b.New<ClipMuscleConstant>();
    Clip* clip = b.New<Clip>();
    b.Fill(clip->m_StreamedClip.data, kStreamedWords);
    clip->m_StreamedClip.curveCount = 1;
    clip->m_DenseClip.m_FrameCount = 3;
    clip->m_DenseClip.m_CurveCount = 2;
    clip->m_DenseClip.m_SampleRate = 10;
    b.Fill(clip->m_DenseClip.m_SampleArray, std::vector<float>{0, 10, 1, 11, 2, 12});
    b.Fill(clip->m_ConstantClip.data, std::vector<float>{5});
    constant->m_Clip.Set(clip);
    constant->m_StopTime = 1;
    constant->m_LoopTime = true;
    return constant;
}

// Writing a loaded constant changes nothing in it: reading completed every
// pointer, so the writer has no record to add.
template <class T> std::vector<uint8_t> BytesOf(const T& loaded)
{
    memory::ChainedAllocator scratch;
    // Each writer takes its own constant type by non-const reference, so the unused branch must
    // not be compiled and the const has to be cast away. The bytes come back in a vector, so they
    // outlive the scratch allocator.
    if constexpr (std::is_same_v<T, ControllerConstant>)
        return WriteControllerConstant(const_cast<T&>(loaded), scratch);
    else
        return WriteClipConstant(const_cast<T&>(loaded), scratch);
}
} // namespace

// Sends both sources through build, file and load, then writes the loaded constants out again and
// compares them with the hand-built ones. Both sides pass through the same writer, so a difference
// points to a value or a layout rather than to addresses in memory.
TEST_F(KinetraAssetWriterTest, ConstantsWrittenByTheContentBuildEqualTheSameConstantsBuiltInCode)
{
    LogCapture log;
    Build(WalkerSource() + ", " + MixedSource());
    AnimatorController* controller = Load<AnimatorController>(1);
    AnimationClip* clip = Load<AnimationClip>(2);
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(clip, nullptr);
    // A refused constant logs an error with this word, so checking here shows the reason before
    // the null checks below stop the test.
    EXPECT_FALSE(log.Contains("damaged")) << log.Text();
    ASSERT_NE(controller->GetControllerConstant(), nullptr);
    ASSERT_NE(clip->GetMuscleClip(), nullptr);

    Blob b;
    EXPECT_EQ(BytesOf(*controller->GetControllerConstant()),
              WriteControllerConstant(*BuildWalker(b), b.allocator));
    EXPECT_EQ(BytesOf(*clip->GetMuscleClip()), WriteClipConstant(*BuildMixed(b), b.allocator));
    // Both entries refer to the same clip "Mixed", and the list still keeps two, one for each clip
    // index in the blend.
    EXPECT_EQ(controller->GetAnimationClipIDs().size(), 2u);

    // The loaded clip samples its golden values, forward and after a seek
    // back.
    const Clip& data = *clip->GetMuscleClip()->m_Clip;
    // One streamed, two dense and one constant curve, numbered in that order: 0, then 1 and 2,
    // then 3.
    ASSERT_EQ(GetClipCurveCount(data), 4u);
    memory::ChainedAllocator allocator;
    // The same memory is passed to every sample below, so the order of the table matters: it takes
    // curve 0 at 0.25 again after times of 0.5.
    ClipMemory* memory = CreateClipMemory(data, 4, allocator);
    struct Sample
    {
        float time;
        uint32_t curve;
        float value;
    };
    // Curve 0 at 0.25 is 2 * 0.25 + 1 = 1.5. Curve 2 at 0.15 falls at frame 1.5, halfway between
    // 11 and 12. At 0.5 the dense curves would be at frame 5, past their last, and hold its values
    // 2 and 12. The constant curve gives 5 even at 3.0, beyond the stop time.
    const Sample samples[] = {
        {0.15f, 2, 11.5f}, {0.25f, 0, 1.5f}, {0.5f, 1, 2.0f}, {0.5f, 2, 12.0f},
        {0.25f, 0, 1.5f},  {0.05f, 1, 0.5f}, {3.0f, 3, 5.0f},
    };
    for (const Sample& s : samples)
        EXPECT_NEAR(EvaluateClipCurve(data, s.time, *memory, s.curve), s.value, 1e-5f)
            << "curve " << s.curve << " at " << s.time;
}

namespace
{
// A one-state controller whose transition carries the user ID marker (right
// after its destination and ID), over the clip "Kept".
std::string MarkedControllerSource(const char* name, int id, uint32_t marker)
{
    // The marker sits in m_UserID, where the test can find it in the built file and count words
    // from it. The clip "Kept" is looked up by name, so it has to be among the objects of the same
    // build.
    return std::string(R"({"name": ")") + name + R"(", "class": "AnimatorController", "id": )" +
           std::to_string(id) + R"(, "fields": {"m_ControllerSize": 1024, "m_Controller": {
      "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_DefaultWeight": 1}}],
      "m_StateMachineArray": [{"data": {"m_StateConstantArray": [{"data": {
         "m_TransitionConstantArray": [{"data": {"m_ConditionConstantArray": [{"data": {"m_ConditionMode": 2}}],
                                                 "m_DestinationState": 0, "m_UserID": )" +
           std::to_string(marker) + R"(, "m_Atomic": true}}],
         "m_BlendTreeConstantIndexArray": [0], "m_LeafInfoArray": [{"m_IDArray": [0], "m_IndexOffset": 0}],
         "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [)" +
           LeafSource(0) + R"(]}}], "m_Speed": 1}}],
        "m_DefaultState": 0, "m_MotionSetCount": 1}}]},
     "m_AnimationClips": [{"file": "kinetra", "object": "Kept"}]}})";
}

// One streamed curve whose key's d is the marker word, and one dense curve
// of two frames.
std::string MarkedClipSource(const char* name, int id, uint32_t marker)
{
    // The streamed words are time 0, one key, curve 0, three coefficients, the marker as d, then a
    // closing frame at 10 (1092616192) with no keys. curveCount and m_FrameCount follow them, and
    // the damage offsets in the test count on this order.
    return std::string(R"({"name": ")") + name + R"(", "class": "AnimationClip", "id": )" +
           std::to_string(id) +
           R"(, "fields": {"m_AnimationType": 2, "m_MuscleClipSize": 512,
      "m_MuscleClip": {"m_Clip": {"data": {
          "m_StreamedClip": {"data": [0, 1, 0, 0, 0, 0, )" +
           std::to_string(marker) + R"(, 1092616192, 0], "curveCount": 1},
          "m_DenseClip": {"m_FrameCount": 2, "m_CurveCount": 1, "m_SampleRate": 10, "m_SampleArray": [1, 2]}}},
        "m_StopTime": 1}}})";
}
} // namespace

// The data file is outside input: a constant damaged inside it (one word
// changed where the content build wrote it) is refused when it loads, with
// an error naming the asset and the fault; its neighbours load as written.
TEST_F(KinetraAssetWriterTest, ConstantsDamagedInTheDataFileAreRefusedOnLoading)
{
    struct Case
    {
        const char* name;
        bool controller;
        uint32_t marker;
        // A negative count goes forward from the marker.
        int wordsBefore; // where the damage goes, counted back from the marker
        uint32_t damage;
        // Null means that the constant must load.
        const char* reason;
    };
    // "Sound" and "Kept" write the marker over itself and so stay unchanged. In "Lost Way", two
    // words back is the destination, in a machine with one state. In "Torn", four back from d is
    // the key's curve index. In "Thin", two ahead is the closing frame's key count, raised to 1
    // with no key behind it. In "Short", four ahead is m_FrameCount: 5 frames of one curve need 5
    // samples, and the array has 2.
    const Case cases[] = {
        {"Sound", true, 0x5EED0001u, 0, 0x5EED0001u, nullptr},
        {"Lost Way", true, 0x5EED0002u, 2, 7, "a transition leads to state 7"},
        {"Kept", false, 0x5EED0003u, 0, 0x5EED0003u, nullptr},
        {"Torn", false, 0x5EED0004u, 4, 3, "streamed key names curve 3 of 1"},
        {"Thin", false, 0x5EED0005u, -2, 1, "streamed frame holds 1 keys, more than its data"},
        {"Short", false, 0x5EED0006u, -4, 5, "dense data holds 2 samples instead of 5"},
    };
    std::string sources;
    // IDs follow the order of the table, and the loading loop below counts the same way. Only one
    // branch of the conditional runs, so id goes up once per case.
    int id = 1;
    for (const Case& c : cases)
        sources += std::string(sources.empty() ? "" : ", ") +
                   (c.controller ? MarkedControllerSource(c.name, id++, c.marker)
                                 : MarkedClipSource(c.name, id++, c.marker));
    BuildContentOnly(sources);

    std::string file;
    ASSERT_TRUE(ReadFileToString(file, m_Folder + "/out/kinetra"));
    for (const Case& c : cases)
    {
        // Searches for the marker's four bytes as they lie in memory. The explicit length matters
        // because a marker contains a zero byte, which would end a C string early. The markers
        // differ, so each search finds its own asset.
        const size_t at = file.find(std::string(reinterpret_cast<const char*>(&c.marker), 4));
        ASSERT_NE(at, std::string::npos) << c.name;
        // The cast keeps the product signed, so -2 moves eight bytes forward. Overwriting in place
        // leaves the file size and every other offset as they were.
        std::memcpy(&file[at - 4 * (ptrdiff_t)c.wordsBefore], &c.damage, 4);
    }
    ASSERT_TRUE(WriteBytesToFile(file.data(), file.size(), m_Folder + "/out/kinetra"));
    Open();

    id = 1;
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps one asset's error from counting for the next.
        LogCapture log;
        const std::string heading = c.controller
                                        ? std::string("AnimatorController '") + c.name +
                                              "': the controller constant (m_Controller) is damaged: "
                                        : std::string("AnimationClip '") + c.name +
                                              "': the Kinetra clip constant (m_MuscleClip) is damaged: ";
        bool kept = false;
        if (c.controller)
        {
            AnimatorController* controller = Load<AnimatorController>(id++);
            // Refusing the constant does not refuse the object: the asset still loads, and only
            // its constant is null.
            ASSERT_NE(controller, nullptr) << c.name;
            kept = controller->GetControllerConstant() != nullptr;
        }
        else
        {
            AnimationClip* clip = Load<AnimationClip>(id++);
            ASSERT_NE(clip, nullptr) << c.name;
            kept = clip->GetMuscleClip() != nullptr;
        }
        EXPECT_EQ(kept, c.reason == nullptr) << c.name;
        // Checked in both directions: a damaged asset must log the heading with its own name, and
        // a sound one must not.
        EXPECT_EQ(log.Contains(heading), c.reason != nullptr) << c.name << ": " << log.Text();
        if (c.reason != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.reason)) << c.name << ": " << log.Text();
        }
    }
}
} // namespace KinetraAssetWriterTests
