// Managed wrappers of engine objects: created on demand, one per object, kept
// alive by the native object, null-equal once the object is gone; unwrapping
// checks the class; tracked references.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Runtime/Scripting/ScriptObjectTestClasses.h"

namespace
{
using WrapperTest = ScriptObjectTest;

// Keeps the only references to the wrapper out of the caller's frame.
__attribute__((noinline)) uint32_t WeakHandleOnWrapperOf(Object* object)
{
    return nabrix::GCHandleNewWeak(GetOrCreateScriptingWrapper(object));
}
} // namespace

TEST_F(WrapperTest, CreatedOnDemandAndUniquePerObject)
{
    TextAsset* asset = MakeTextAsset("hello");
    EXPECT_EQ(asset->GetCachedScriptingObject(), nullptr);
    EXPECT_EQ(asset->GetScriptingGCHandle(), 0u);

    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(asset);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(wrapper), ObjectTests::TextAsset::StaticClass());
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), asset->GetInstanceID());
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), asset);
    EXPECT_EQ(asset->GetCachedScriptingObject(), wrapper);
    EXPECT_EQ(ScriptingGCHandleGetTarget(asset->GetScriptingGCHandle()), wrapper);

    // Every later request gives the same managed object.
    EXPECT_EQ(GetOrCreateScriptingWrapper(asset), wrapper);
    EXPECT_EQ(ScriptingWrapperForInstanceID(asset->GetInstanceID()), wrapper);
    EXPECT_EQ(BindScriptingWrapper(ScriptingObjectNew(ObjectTests::TextAsset::StaticClass()), asset),
              wrapper);

    TextAsset* other = MakeTextAsset("other");
    EXPECT_NE(GetOrCreateScriptingWrapper(other), wrapper);
}

TEST_F(WrapperTest, WhichObjectsGetWhichWrapper)
{
    EXPECT_EQ(GetOrCreateScriptingWrapper(nullptr), nullptr);
    EXPECT_EQ(ScriptingWrapperForInstanceID(0), nullptr);
    EXPECT_EQ(ScriptingWrapperForInstanceID(-999998), nullptr);

    // A native-only class gets its nearest managed base.
    Object* nativeOnly = Object::Produce<NativeOnlyText>(kMemBaseObjectId);
    EXPECT_EQ(ScriptingObjectGetClass(GetOrCreateScriptingWrapper(nativeOnly)),
              ObjectTests::TextAsset::StaticClass());

    // A script object's managed instance comes with its script class, never
    // from here.
    Object* scriptObject = Object::Produce<ScriptBehaviourStandIn>(kMemBaseObjectId);
    EXPECT_EQ(GetOrCreateScriptingWrapper(scriptObject), nullptr);
    EXPECT_EQ(scriptObject->GetCachedScriptingObject(), nullptr);

    // A class chain without any managed class.
    Object* plain = Object::Produce<EditorExtension>(kMemBaseObjectId);
    EXPECT_EQ(GetOrCreateScriptingWrapper(plain), nullptr);
}

TEST_F(WrapperTest, NativeObjectKeepsItsWrapperAlive)
{
    TextAsset* asset = MakeTextAsset("kept");
    uint32_t weak = WeakHandleOnWrapperOf(asset);
    nabrix::Collect();
    nabrix::Collect();
    EXPECT_NE(nabrix::GCHandleGetTarget(weak), nullptr) << "the native object's strong handle keeps it";
    EXPECT_EQ(nabrix::GCHandleGetTarget(weak), asset->GetCachedScriptingObject());
    nabrix::GCHandleFree(weak);
}

TEST_F(WrapperTest, DestroyedObjectComparesEqualToNull)
{
    TextAsset* asset = MakeTextAsset("doomed");
    TextAsset* survivor = MakeTextAsset("survivor");
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(asset);
    ScriptingObjectPtr other = GetOrCreateScriptingWrapper(survivor);
    InstanceID id = asset->GetInstanceID();
    uint32_t handle = asset->GetScriptingGCHandle();

    EXPECT_TRUE(IsScriptingObjectAlive(wrapper));
    EXPECT_FALSE(ScriptingObjectsEqual(wrapper, nullptr));
    EXPECT_FALSE(ScriptingObjectsEqual(wrapper, other));
    EXPECT_TRUE(ScriptingObjectsEqual(wrapper, wrapper));

    Object::Delete(asset);
    // The destructor separated them: pointer cleared, identifier kept, handle freed.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), nullptr);
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), id);
    EXPECT_EQ(ScriptingGCHandleGetTarget(handle), nullptr);

    EXPECT_FALSE(IsScriptingObjectAlive(wrapper));
    EXPECT_TRUE(ScriptingObjectsEqual(wrapper, nullptr));
    EXPECT_TRUE(ScriptingObjectsEqual(nullptr, wrapper));
    EXPECT_FALSE(ScriptingObjectsEqual(wrapper, other));
    EXPECT_EQ(ScriptingWrapperForInstanceID(id), nullptr);
    // Unwrapping the dead wrapper finds nothing and raises an empty NullReferenceException.
    EXPECT_EQ(TryGetNativeObjectFromWrapper<TextAsset>(wrapper), nullptr);
    System::Object* raised = RaisedBy([&] { GetNativeObjectFromWrapper<TextAsset>(wrapper); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->klass, System::NullReferenceException::StaticClass());

    // Two dead wrappers are equal; the survivor is untouched.
    Object::Delete(survivor);
    EXPECT_TRUE(ScriptingObjectsEqual(wrapper, other));
}

// Unwrapping hands out the object only as a class it belongs to, also when
// the wrapper's native pointer is cached.
TEST_F(WrapperTest, UnwrapChecksTheNativeClass)
{
    TextAsset* asset = MakeTextAsset("text");
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(asset);
    ASSERT_EQ(ScriptingObjectGetCachedPtr(wrapper), asset);

    EXPECT_EQ(TryGetNativeObjectFromWrapper<TextAsset>(wrapper), asset);
    EXPECT_EQ(TryGetNativeObjectFromWrapper<NamedObject>(wrapper), asset);
    EXPECT_EQ(TryGetNativeObjectFromWrapper<Object>(wrapper), asset);
    EXPECT_EQ(TryGetNativeObjectFromWrapper<ScriptAsset>(wrapper), nullptr);
    EXPECT_EQ(TryGetNativeObjectFromWrapper<NativeOnlyText>(wrapper), nullptr);
    System::Object* raised = RaisedBy([&] { GetNativeObjectFromWrapper<ScriptAsset>(wrapper); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->klass, System::NullReferenceException::StaticClass());
}

TEST_F(WrapperTest, RacingThreadsEndWithOneWrapper)
{
    for (int round = 0; round < 20; round++)
    {
        TextAsset* asset = MakeTextAsset("raced");
        ScriptingObjectPtr fromWorker = nullptr;
        std::thread worker(
            [&]
            {
                ScriptingThreadPtr thread = AttachCurrentThreadToScripting();
                fromWorker = GetOrCreateScriptingWrapper(asset);
                DetachScriptingThread(thread);
            });
        ScriptingObjectPtr fromMain = GetOrCreateScriptingWrapper(asset);
        worker.join();
        EXPECT_EQ(fromMain, fromWorker);
        EXPECT_EQ(asset->GetCachedScriptingObject(), fromMain);
        Object::Delete(asset);
    }
}

// Two workers bind wrappers for a row of objects while the main thread asks
// for the same ones from the other end: every caller gets the one wrapper of
// each object, and whoever bound it, the main thread sees it complete (bound
// to its object, with its identifier).
TEST_F(WrapperTest, WrappersBoundOnWorkersReachTheMainThreadComplete)
{
    constexpr int kCount = 300;
    std::vector<TextAsset*> assets;
    for (int i = 0; i < kCount; i++)
        assets.push_back(MakeTextAsset("shared"));
    std::vector<ScriptingObjectPtr> fromWorkers[2];
    auto bindAll = [&](std::vector<ScriptingObjectPtr>& out)
    {
        ScriptingThreadPtr thread = AttachCurrentThreadToScripting();
        for (TextAsset* asset : assets)
            out.push_back(GetOrCreateScriptingWrapper(asset));
        DetachScriptingThread(thread);
    };
    std::thread first(bindAll, std::ref(fromWorkers[0]));
    std::thread second(bindAll, std::ref(fromWorkers[1]));
    std::vector<ScriptingObjectPtr> fromMain(kCount, nullptr);
    for (int i = kCount - 1; i >= 0; i--)
    {
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(assets[i]);
        fromMain[i] = wrapper;
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), assets[i]);
        EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), assets[i]->GetInstanceID());
    }
    first.join();
    second.join();
    for (int i = 0; i < kCount; i++)
    {
        EXPECT_EQ(fromWorkers[0][i], fromMain[i]) << i;
        EXPECT_EQ(fromWorkers[1][i], fromMain[i]) << i;
        EXPECT_EQ(assets[i]->GetCachedScriptingObject(), fromMain[i]) << i;
        // Asked again on the main thread, with every wrapper bound.
        EXPECT_EQ(GetOrCreateScriptingWrapper(assets[i]), fromMain[i]) << i;
    }
    for (TextAsset* asset : assets)
        Object::Delete(asset);
}

namespace
{
struct AnimationStateRecord : TrackedReferenceBase
{
    int frame = 0;
};
} // namespace

TEST_F(WrapperTest, TrackedReferences)
{
    ScriptingClassPtr klass = ObjectTests::AnimationState::StaticClass();
    EXPECT_EQ(GetOrCreateTrackedReferenceWrapper(nullptr, klass), nullptr);

    AnimationStateRecord record;
    ScriptingObjectPtr wrapper = GetOrCreateTrackedReferenceWrapper(&record, klass);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(wrapper), klass);
    EXPECT_EQ(static_cast<ObjectTests::AnimationState*>(wrapper)->m_Ptr, &record);
    EXPECT_NE(record.wrapperHandle, 0u);
    EXPECT_EQ(GetOrCreateTrackedReferenceWrapper(&record, klass), wrapper);

    // The record goes away: scripts holding the wrapper see no record.
    ReleaseTrackedReferenceWrapper(&record);
    EXPECT_EQ(record.wrapperHandle, 0u);
    EXPECT_EQ(static_cast<ObjectTests::AnimationState*>(wrapper)->m_Ptr, nullptr);
}
