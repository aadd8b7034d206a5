// The sample's Kinetra clip through the player's own start-up and frame on
// the built data folder: the content build wrote the clip "Sway" (dense
// position curves of the ring) with its constant; once the level runs, the
// clip's set is bound to the level's objects below "Sample" and values
// sampled from the constant are written to the ring's transform.
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Kinetra/ClipSampling.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct Sampled
{
    bool found = false;
    bool bound = false;
    std::vector<Vector3f> ring; // after each write
};
Sampled g_Sampled;
int g_Frame = 0;

template <class T> T* FindKinetraObject(int32_t classID, const char* name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(classID, &objects);
    for (Object* o : objects)
        if (std::strcmp(o->GetName(), name) == 0)
            return static_cast<T*>(o);
    return nullptr;
}

// The clip is an asset of the sample's assets file that no object of its
// level refers to: find it there by name.
AnimationClip* LoadSway()
{
    PersistentManager& manager = GetPersistentManager();
    std::vector<int32_t> ids;
    manager.Lock();
    if (SerializedFile* file = manager.GetSerializedFile("sharedassets5.assets"))
        file->GetLoadableObjectIDs(ids);
    manager.Unlock();
    for (int32_t id : ids)
    {
        PPtr<Object> object;
        object.SetInstanceID(manager.InstanceIDFromPathAndLocalID("sharedassets5.assets", id));
        Object* o = object;
        if (o != nullptr && o->IsDerivedFrom<AnimationClip>() && std::strcmp(o->GetName(), "Sway") == 0)
            return static_cast<AnimationClip*>(o);
    }
    return nullptr;
}

// Runs in the frame's skinning step, after the scripts and the legacy
// animation: binds once, then writes the clip's values at 0, 0.25, 0.5, 0.75.
void BindAndWriteTheSway()
{
    RunSkinningForRenderPass();
    if (++g_Frame < 3 || g_Sampled.ring.size() >= 4)
        return;
    AnimationClip* clip = LoadSway();
    Velmo::GameObject* sample = FindKinetraObject<Velmo::GameObject>(Velmo::GameObject::kClassID, "Sample");
    g_Sampled.found = clip != nullptr && sample != nullptr && clip->GetRuntimeAsset() != nullptr;
    if (!g_Sampled.found)
        return;
    kinetra::memory::ChainedAllocator allocator;
    kinetra::ControllerConstant* controller = allocator.Construct<kinetra::ControllerConstant>();
    AnimationSetBindings* set = CreateAnimationSetBindings(controller, {clip}, allocator);
    AnimatorGenericBindings* bindings =
        CreateAnimatorGenericBindings(*set, *sample->GetTransform(), controller, false, allocator);
    g_Sampled.bound = bindings->transforms.size() == 1 && bindings->transforms[0].target != nullptr;
    if (g_Sampled.bound)
    {
        const kinetra::Clip& data = *clip->GetRuntimeAsset()->m_Clip;
        const uint32_t curves = kinetra::GetClipCurveCount(data);
        kinetra::ClipMemory* memory = kinetra::CreateClipMemory(data, curves, allocator);
        kinetra::ClipOutput* output = kinetra::CreateClipOutput(curves, allocator);
        kinetra::ValueArray* values = kinetra::CreateValueArray(*bindings->valueConstant, allocator);
        kinetra::CopyValueArray(*bindings->defaultValues, *values);
        const float time = 0.25f * (float)g_Sampled.ring.size();
        kinetra::EvaluateClip(data, time, *memory, *output);
        const int16_t curve = set->clips[0].curves[kSetValuePosition][0];
        values->m_PositionValues[0] = {output->m_Values[curve], output->m_Values[curve + 1],
                                       output->m_Values[curve + 2], 0};
        WriteTransformValues(*bindings, *values, sample->GetTransform());
        SendAnimatorTransformChanges(*sample->GetTransform(), *bindings);
        g_Sampled.ring.push_back(static_cast<Transform*>(bindings->transforms[0].target)->GetLocalPosition());
    }
    DestroyAnimatorGenericBindings(bindings, allocator);
    DestroyAnimationSetBindings(set, allocator);
}

class SampleKinetraTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("Sample");
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Sampled = Sampled();
        g_Frame = 0;
        GetPlayerServices().runSkinning = &BindAndWriteTheSway;
    }
};

TEST_F(SampleKinetraTest, TheBuiltClipsSetBindsToTheLevelAndWritesSampledPositions)
{
    Host().SetFrameLimit(10);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("damaged"), std::string::npos) << log.Text();
    ASSERT_TRUE(g_Sampled.found) << "the clip and its constant are in the built data";
    ASSERT_TRUE(g_Sampled.bound) << "Ring's position binding found its transform";
    ASSERT_EQ(g_Sampled.ring.size(), 4u);
    // Dense frames at 2 a second: (-1.2, -2.5), (-0.6, -2.25), (-1.2, -2.5).
    const Vector3f golden[] = {
        {-1.2f, -2.5f, 0}, {-0.9f, -2.375f, 0}, {-0.6f, -2.25f, 0}, {-0.9f, -2.375f, 0}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(g_Sampled.ring[i].x, golden[i].x, 1e-6f) << i;
        EXPECT_NEAR(g_Sampled.ring[i].y, golden[i].y, 1e-6f) << i;
        EXPECT_EQ(g_Sampled.ring[i].z, 0.0f) << i;
    }
}
} // namespace
