// libFuzzer target: one stored AnimationClip record (its curves, compressed
// rotation curves and events) read into a clip, checked and awakened, bound
// to a small hierarchy by an Animation component and sampled and updated at
// times around and outside its range, events included. A damaged clip must
// lose what is damaged, never crash.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz AnimationClip.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/TestGameObjects.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// Root with "Body" and "Body/Arm": the paths the seed clips animate.
Velmo::GameObject* MakeHierarchy()
{
    Velmo::GameObject* root = MakeTestGameObject("Root", true);
    Velmo::GameObject* body = MakeTestGameObject("Body", true);
    Velmo::GameObject* arm = MakeTestGameObject("Arm", true);
    body->GetTransform()->SetParent(root->GetTransform());
    arm->GetTransform()->SetParent(body->GetTransform());
    return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Velmo::GameObject* root = []
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        SetCurrentThreadAsMainThread();
        Object::StaticInitialize();
        InitializeEngine();
        return MakeHierarchy();
    }();
    AnimationClip* clip = Object::Produce<AnimationClip>(kMemBaseObjectId);
    std::vector<uint8_t> bytes(data, data + size);
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.empty() ? 1 : bytes.size());
    StreamReadTransfer transfer;
    transfer.SetupRead(reader, 0, bytes.size());
    clip->VirtualRead(transfer);
    transfer.EndRead();
    clip->CheckConsistency();
    clip->AwakeAfterLoad(0);
    clip->SetName("Fuzzed");

    auto* animation = static_cast<Animation*>(AddComponent(*root, Animation::kClassID, nullptr, nullptr));
    animation->m_PlayAutomatically = false;
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    animation->m_Animation = PPtr<AnimationClip>(clip);
    animation->AddToManager();
    animation->Play("Fuzzed", kPlayStopSameLayer);
    if (AnimationState* state = animation->GetState("Fuzzed"))
    {
        const std::pair<float, float> range = clip->GetRange();
        const double times[] = {0.0,
                                range.first,
                                (double(range.first) + range.second) / 2,
                                range.second,
                                double(range.second) + 0.5,
                                -1.0,
                                1e9,
                                std::numeric_limits<double>::quiet_NaN()};
        double globalTime = 0;
        for (double t : times)
        {
            state->SetTime(t);
            animation->Sample();
            // An update passes time and so the events of the interval.
            globalTime += 0.25;
            animation->UpdateAnimation(globalTime);
        }
    }
    DestroyObjectWithChecks(animation);
    DestroyObjectWithChecks(clip);
    return 0;
}
