/*
 * Tests whole level loads: replacing and additive, synchronous and held back, at start-up, with
 * missing levels, with kept objects and with the manager stopped midway. Apart from the
 * missing-level test, each writes a level file and starts a load, and all but the start-up test
 * then run frames of the preload manager before they look at the scene. In LoadLevelByNameOrIndex
 * the third argument makes the load additive and the fourth makes it synchronous. The caller holds
 * a reference to the returned operation and has to release it.
 */
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/LoadedLevel.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Runtime/Loading/LevelLoadingFixture.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>

namespace
{
using Velmo::GameObject;

TEST_F(LevelLoadingTest, SynchronousLoadByIndexOrNameReplacesTheSceneWithinOneFrame)
{
    WriteSimpleLevel("level0.level", "stage1-", 3);
    struct Case
    {
        const char* name;
        int index;
    };
    // Both cases mean the same level: once by index, once by a name that matches
    // "Scenes/Stage1.level" regardless of case, with -1 for the index.
    for (const Case c : {Case{"", 1}, Case{"STAGE1", -1}})
    {
        MakeProbeObject("old");
        // A fresh capture for each case, so the first load's messages can't satisfy the checks on
        // the second.
        LogCapture log;
        PreloadLevelOperation* operation = LoadLevelByNameOrIndex(c.name, c.index, false, true);
        ASSERT_NE(operation, nullptr);
        GetPreloadManager().IntegrateOnMainThread();
        EXPECT_TRUE(operation->IsDone()) << "a synchronous load finishes in the next frame's step";
        EXPECT_EQ(operation->GetProgress(), 1.0f);
        operation->Release();

        EXPECT_EQ(FindGameObject("old"), nullptr) << "the previous scene is unloaded";
        // In the second round the objects of the first are part of the scene being replaced, so
        // the count stays 3 and doesn't grow to 6.
        EXPECT_EQ(CountGameObjectsNamed("stage1-"), 3);
        EXPECT_EQ(GetLoadedLevelIndex(), 1);
        EXPECT_EQ(GetLoadedLevelName(), "Stage1");
        EXPECT_TRUE(log.Contains("UnloadTime: "));
        EXPECT_TRUE(log.Contains("Unloading 0 unused Assets") || log.Contains("unused Assets to reduce"));
        EXPECT_TRUE(std::count(LevelProbe::Trace().begin(), LevelProbe::Trace().end(),
                               "OnLevelWasLoaded:stage1-0:1") >= 1);
        // Cleared so that the second case must produce its own message entry.
        LevelProbe::Trace().clear();
    }
}

TEST_F(LevelLoadingTest, LoadedLevelAwakesInIdentifierOrderBeforeOnLevelWasLoaded)
{
    WriteSimpleLevel("level0.level", "s", 3);
    // Writing the level makes live probes first; entries they may have left are dropped here.
    LevelProbe::Trace().clear();
    PreloadLevelOperation* operation = LoadLevelByNameOrIndex("", 1, false, true);
    ASSERT_NE(operation, nullptr);
    GetPreloadManager().IntegrateOnMainThread();
    operation->Release();
    const std::vector<std::string> expected = {
        "Awake:s0:3",
        "Awake:s1:3",
        "Awake:s2:3",
        "OnLevelWasLoaded:s0:1",
        "OnLevelWasLoaded:s1:1",
        "OnLevelWasLoaded:s2:1",
    };
    // A copy, so that sorting leaves the shared trace alone. The first three entries keep their
    // recorded order, which is what checks the awake order; a message sent before the last awake
    // would land among them and fail the comparison.
    std::vector<std::string> trace = LevelProbe::Trace();
    // The order of the message among the active objects follows their lists.
    std::sort(trace.begin() + 3, trace.end());
    EXPECT_EQ(trace, expected);
}

TEST_F(LevelLoadingTest, MissingLevelsGiveNoOperationAndTheError)
{
    LogCapture log;
    // The lookup fails before an operation exists, so null comes back and there is nothing to
    // release.
    EXPECT_EQ(LoadLevelByNameOrIndex("Nowhere", -1, false, true), nullptr);
    EXPECT_EQ(LoadLevelByNameOrIndex("", 2, false, true), nullptr) << "listed, but level1 was never written";
    EXPECT_TRUE(
        log.Contains("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build "
                     "settings."));
    EXPECT_TRUE(log.Contains("Level '' (2) couldn't be loaded"));
    // The pointer is tested first: having no manager at all also counts as nothing being loaded.
    EXPECT_EQ(GetPreloadManagerPtr() == nullptr || !GetPreloadManager().IsLoadingOrQueued(), true);
}

TEST_F(LevelLoadingTest, AdditiveAsyncLoadHeldAtNinetyPercentUntilActivationIsAllowed)
{
    WriteSimpleLevel("level1.level", "extra-", 2);
    MakeProbeObject("stays");
    PreloadLevelOperation* operation = LoadLevelByNameOrIndex("Stage2", -1, true, false);
    ASSERT_NE(operation, nullptr);
    // Set before any frame has run, so the activation can't slip through ahead of the hold.
    operation->SetAllowSceneActivation(false);
    EXPECT_FALSE(operation->GetAllowSceneActivation());
    EXPECT_EQ(operation->GetProgress(), 0.0f);

    PreloadManager& manager = GetPreloadManager();
    // Once the operation is the one to integrate, its reading is done and only the main thread's
    // part is left. The extra frames below show that it then stays at 0.9 for as long as it is
    // held.
    RunFramesUntil([&] { return manager.GetIntegrationOperation() == operation; });
    for (int frame = 0; frame < 3; frame++)
        manager.IntegrateOnMainThread();
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_EQ(CountGameObjectsNamed("extra-"), 0) << "read, but not in the scene yet";

    // Completing everything must not wait for an activation that is held.
    manager.CompleteAllOperations();
    EXPECT_FALSE(operation->IsDone());

    operation->SetAllowSceneActivation(true);
    RunFramesUntil([&] { return operation->IsDone(); });
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(CountGameObjectsNamed("extra-"), 2);
    EXPECT_NE(FindGameObject("stays"), nullptr) << "an additive load keeps the loaded scene";
    // Done is not yet the end for the manager: it first has to become idle and then run one more
    // frame, after which the only reference left is the test's own.
    RunFramesUntil([&] { return !manager.IsLoadingOrQueued(); });
    manager.IntegrateOnMainThread(); // the completion runs in a frame's step
    EXPECT_EQ(operation->GetRetainCount(), 1) << "the manager gave its reference back";
    operation->Release();
}

TEST_F(LevelLoadingTest, LoadingALevelTwiceAdditivelyMakesTwoSetsOfObjects)
{
    WriteSimpleLevel("level1.level", "twice-", 2);
    PreloadLevelOperation* first = LoadLevelByNameOrIndex("", 2, true, true);
    PreloadLevelOperation* second = LoadLevelByNameOrIndex("", 2, true, true);
    // Both loads are synchronous, so a single frame finishes the two of them.
    GetPreloadManager().IntegrateOnMainThread();
    ASSERT_TRUE(first->IsDone());
    ASSERT_TRUE(second->IsDone());
    first->Release();
    second->Release();
    std::vector<Object*> objects;
    Object::FindObjectsOfType(kClassIDGameObject, &objects);
    std::vector<InstanceID> ids;
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    // Sorting brings equal identifiers together, and std::unique returns the end only if it found
    // no neighbours that are equal. Two loads of a level with two objects must give four separate
    // ones.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(CountGameObjectsNamed("twice-"), 4);
}

TEST_F(LevelLoadingTest, KeptObjectsAndWhatTheyReferenceSurviveASingleLoad)
{
    WriteSimpleLevel("level0.level", "next-", 1);
    ProbeAsset* asset = Object::Produce<ProbeAsset>(kMemBaseObjectId);
    GameObject* kept = MakeProbeObject("kept", asset);
    GameObject* child = MakeProbeObject("child");
    // Only the father is put on the kept list; the child has to survive through the hierarchy, and
    // the asset through the probe's reference.
    child->GetTransform()->SetParent(kept->GetTransform());
    MakeProbeObject("gone");
    AddDontDestroyOnLoad(kept);
    // Added twice on purpose: the list holds both entries, and the load has to cope with the
    // repeat.
    AddDontDestroyOnLoad(kept);
    // Taken before the load, so the later check needs no pointer to an asset that might have been
    // unloaded.
    const InstanceID assetID = asset->GetInstanceID();

    PreloadLevelOperation* operation = LoadLevelByNameOrIndex("", 1, false, true);
    GetPreloadManager().IntegrateOnMainThread();
    operation->Release();

    // Compares pointers, so it must be the same object and not a new one of that name.
    EXPECT_EQ(FindGameObject("kept"), kept);
    EXPECT_EQ(FindGameObject("child"), child) << "children come with their kept father";
    EXPECT_EQ(FindGameObject("gone"), nullptr);
    EXPECT_NE(Object::FindLoadedObject(assetID), nullptr) << "referenced by a kept object";
    EXPECT_EQ(kept->GetHideFlags() & kDontSave, 0) << "the protection lasts only for the unload";
    EXPECT_EQ(CountGameObjectsNamed("next-"), 1);

    // A kept object destroyed later is dropped at the next activation.
    DestroyObjectWithChecks(kept);
    PreloadLevelOperation* again = LoadLevelByNameOrIndex("", 1, false, true);
    GetPreloadManager().IntegrateOnMainThread();
    again->Release();
    EXPECT_TRUE(GetLoadedLevelState().keptObjects.empty());
}

TEST_F(LevelLoadingTest, FirstSceneLoadsFromMainDataAtStartUp)
{
    WriteSimpleLevel("mainData", "first-", 2);
    // No frame is run here: the first level is complete when the call returns.
    LoadFirstLevel();
    EXPECT_EQ(CountGameObjectsNamed("first-"), 2);
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(LevelLoadingTest, StoppingReleasesQueuedOperationsWithTheirCleanups)
{
    WriteSimpleLevel("level0.level", "q-", 1);
    PreloadLevelOperation* running = LoadLevelByNameOrIndex("", 1, true, false);
    // Held, so it is still waiting when the manager stops.
    running->SetAllowSceneActivation(false);
    PreloadLevelOperation* queued = LoadLevelByNameOrIndex("", 1, true, false);
    // Static so that the lambdas below need no captures. They are zeroed by hand because a
    // repeated run in the same process would start with the old values.
    static int cleanups = 0;
    static int callbacks = 0;
    cleanups = callbacks = 0;
    GameObject* waiter = MakeProbeObject("waiter");
    queued->SetCoroutineCallback([](Object*, void*) { callbacks++; }, waiter, nullptr,
                                 [](void*) { cleanups++; });
    // Makes sure that the first operation is the current one, with the second still behind it,
    // when the manager stops.
    RunFramesUntil([&] { return GetPreloadManager().GetIntegrationOperation() == running; });
    GetPreloadManager().Stop();
    EXPECT_TRUE(running->IsDone()) << "the current operation is finished by force, held or not";
    // One object, from the first operation alone; had the second been finished too, there would be
    // two.
    EXPECT_EQ(CountGameObjectsNamed("q-"), 1);
    EXPECT_FALSE(queued->IsDone());
    EXPECT_EQ(callbacks, 0);
    // The cleanup runs although the callback never did, so whatever was handed over with the
    // callback can still be given up.
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(queued->GetRetainCount(), 1);
    running->Release();
    queued->Release();
}
} // namespace
