/*
 * Checks which objects a collection of unused assets frees and which it keeps. Objects are made at
 * run time or loaded from a written level file, their instance identifiers are noted, and after
 * the collection those identifiers are looked up among the loaded objects. Scene objects and what
 * their components refer to survive, as do assets whose hide flags forbid it. The last test queues
 * the collection as an operation behind a level load and runs frames until it is done.
 */
#include "Runtime/Loading/UnloadUnusedAssets.h"

#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Runtime/Loading/LevelLoadingFixture.h"
#include "Tests/Support/LogCapture.h"
#include "tools/SerializedFileWriter/LevelFileWriter.h"

namespace
{
using Velmo::GameObject;

TEST_F(LevelLoadingTest, CollectionFreesExactlyTheRunTimeAssetsNothingHolds)
{
    struct Case
    {
        const char* label;
        int hideFlags;
        bool referencedByScene;
        bool survives;
    };
    const Case cases[] = {
        {"unreferenced", 0, false, false},
        {"DontSave", kDontSave, false, true},
        {"HideAndDontSave", kHideAndDontSave, false, true},
        {"held by a scene component", 0, true, true},
    };
    // Identifiers are kept instead of pointers, because a collected asset's pointer must not be
    // touched again.
    std::vector<InstanceID> ids;
    for (const Case& c : cases)
    {
        ProbeAsset* asset = Object::Produce<ProbeAsset>(kMemBaseObjectId);
        asset->SetHideFlags(c.hideFlags);
        if (c.referencedByScene)
            MakeProbeObject(c.label, asset);
        ids.push_back(asset->GetInstanceID());
    }
    GameObject* holder = FindGameObject("held by a scene component");
    const InstanceID holderID = holder->GetInstanceID();

    LogCapture log;
    CollectUnusedAssets();
    // The cases and the identifiers share their index, so ids[3] is the asset held by the scene
    // component.
    for (size_t i = 0; i < ids.size(); i++)
        EXPECT_EQ(Object::FindLoadedObject(ids[i]) != nullptr, cases[i].survives) << cases[i].label;
    EXPECT_NE(Object::FindLoadedObject(holderID), nullptr) << "scene objects are never collected";
    EXPECT_TRUE(log.Contains("\nUnloading 1 unused Assets to reduce memory usage. Loaded Objects now: "));
    EXPECT_TRUE(log.Contains("Total: "));
    EXPECT_TRUE(log.Contains(" ms (FindLiveObjects: "));
    EXPECT_TRUE(log.Contains(" ms  DeleteObjects: "));

    // Once its holder is gone, the next collection takes it.
    DestroyObjectWithChecks(holder);
    log.Clear();
    // The two DontSave assets are still there, so the count in the message is again one: the asset
    // that has just lost its holder.
    CollectUnusedAssets();
    EXPECT_EQ(Object::FindLoadedObject(ids[3]), nullptr);
    EXPECT_TRUE(log.Contains("Unloading 1 unused Assets"));
}

TEST_F(LevelLoadingTest, FileAssetsAreUnloadedWhenUnreferencedAndLoadAgainOnDemand)
{
    WriteLevel("assets", [] { Object::Produce<ProbeAsset>(kMemBaseObjectId)->SetName("shared"); });
    // The file's object is addressed by path and local identifier 1, and InstanceIDToObject then
    // loads it on demand.
    const InstanceID assetID = GetPersistentManager().InstanceIDFromPathAndLocalID("assets", 1);
    Object* asset = InstanceIDToObject(assetID);
    ASSERT_NE(asset, nullptr);
    ASSERT_TRUE(asset->IsPersistent());
    GameObject* user = MakeProbeObject("user", asset);

    CollectUnusedAssets();
    // Comparing with the old pointer shows that the asset was kept in place, not freed and loaded
    // again.
    ASSERT_EQ(Object::FindLoadedObject(assetID), asset) << "held by a scene component";

    DestroyObjectWithChecks(user);
    CollectUnusedAssets();
    EXPECT_EQ(Object::FindLoadedObject(assetID), nullptr);
    // Unloading drops the object but not the link from identifier to file, so the same identifier
    // loads it a second time.
    Object* again = InstanceIDToObject(assetID);
    ASSERT_NE(again, nullptr) << "its file identity stays";
    EXPECT_STREQ(again->GetName(), "shared");
}

TEST_F(LevelLoadingTest, ReferencesAreFollowedThroughChainsOfAssets)
{
    ProbeAsset* end = Object::Produce<ProbeAsset>(kMemBaseObjectId);
    // A script-less component object without a game object is not a root:
    // only the scene's reference keeps the chain alive.
    GameObject* holder = MakeProbeObject("holder");
    LevelProbe* middle = holder->QueryComponent<LevelProbe>();
    // The chain is game object, probe component, asset. The reference is set on the component
    // directly, after the holder was made without an asset.
    middle->m_Asset = PPtr<Object>(end);
    const InstanceID endID = end->GetInstanceID();
    CollectUnusedAssets();
    EXPECT_NE(Object::FindLoadedObject(endID), nullptr);
}

TEST_F(LevelLoadingTest, RequestedCollectionRunsAfterTheLoadQueuedBeforeIt)
{
    WriteSimpleLevel("level1.level", "more-", 1);
    ProbeAsset* orphan = Object::Produce<ProbeAsset>(kMemBaseObjectId);
    const InstanceID orphanID = orphan->GetInstanceID();
    PreloadLevelOperation* load = LoadLevelByNameOrIndex("", 2, true, false);
    UnloadUnusedAssetsOperation* collect = MakeUnloadUnusedAssetsOperation();
    EXPECT_FALSE(collect->GetAllowSceneActivation() == false);
    // Only the collection is waited for. That the load is done by then shows the queue order, as
    // the load was queued first.
    RunFramesUntil([&] { return collect->IsDone(); });
    EXPECT_TRUE(load->IsDone()) << "operations run one at a time in queue order";
    EXPECT_EQ(collect->GetProgress(), 1.0f);
    EXPECT_EQ(Object::FindLoadedObject(orphanID), nullptr);
    // The test keeps both operations until here, so their state can be read after they have
    // finished.
    load->Release();
    collect->Release();
}
} // namespace
