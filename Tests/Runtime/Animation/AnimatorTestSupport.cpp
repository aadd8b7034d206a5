#include "Tests/Runtime/Animation/AnimatorTestSupport.h"

#include "Runtime/Kinetra/ConstantIO.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Support/ObjectStreamHelpers.h"

void PreRegisterAnimatorClassesForTests()
{
    PreRegisterAnimationClassesForTests();
    PreRegisterEngineClass_RuntimeAnimatorController();
    PreRegisterEngineClass_AnimatorController();
    PreRegisterEngineClass_AnimatorOverrideController();
}

AnimatorController* MakeController(const char* name, kinetra::ControllerConstant& constant,
                                   const std::vector<AnimationClip*>& clips)
{
    kinetra::memory::ChainedAllocator scratch;
    const std::vector<uint8_t> blob = kinetra::WriteControllerConstant(constant, scratch);
    StreamBytes bytes;
    AppendString(bytes, name);
    AppendInt32(bytes, (int32_t)blob.size());
    bytes.insert(bytes.end(), blob.begin(), blob.end());
    AppendInt32(bytes, 0); // m_TOS
    // m_AnimationClips: references without a file are instance IDs.
    AppendInt32(bytes, (int32_t)clips.size());
    for (AnimationClip* clip : clips)
    {
        AppendInt32(bytes, clip != nullptr ? clip->GetInstanceID() : 0);
        AppendInt32(bytes, 0);
    }
    AnimatorController* controller = Object::Produce<AnimatorController>(kMemBaseObjectId);
    ReadObjectFromBytes(*controller, bytes);
    controller->AwakeAfterLoad(4);
    return controller;
}

AnimatorOverrideController* MakeOverride(const char* name, RuntimeAnimatorController* base,
                                         const std::vector<std::pair<AnimationClip*, AnimationClip*>>& pairs)
{
    AnimatorOverrideController* o = Object::Produce<AnimatorOverrideController>(kMemBaseObjectId);
    o->SetName(name);
    o->m_Controller = PPtr<RuntimeAnimatorController>(base);
    for (const auto& [original, replacement] : pairs)
        o->m_Clips.push_back({PPtr<AnimationClip>(original), PPtr<AnimationClip>(replacement)});
    o->AwakeAfterLoad(4);
    return o;
}
