/*
 * Builds the assets and components that the Animator tests play. Avatars and controllers go
 * through bytes: the constant is written to a blob, wrapped in the asset's other fields and read
 * back into a new object, so the appended fields must keep the order in which the object reads
 * them. Override controllers and dense clips have their members set directly. Assets other than
 * clips are awoken last, once their data is in place. The classes have to be registered before any
 * of these objects is produced.
 */
#include "Tests/Runtime/Animation/AnimatorTestSupport.h"

#include "Runtime/Kinetra/ConstantIO.h"
#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Support/ObjectStreamHelpers.h"

void PreRegisterAnimatorClassesForTests()
{
    PreRegisterAnimationClassesForTests();
    PreRegisterEngineClass_RuntimeAnimatorController();
    PreRegisterEngineClass_AnimatorController();
    PreRegisterEngineClass_AnimatorOverrideController();
    PreRegisterEngineClass_Animator();
    PreRegisterEngineClass_Avatar();
}

namespace
{
// Writing a constant completes its null records with new ones from the
// allocator it is given, and the constant keeps pointing at them: they must
// live as long as the test's own constants may be written again.
kinetra::memory::ChainedAllocator& CompletionAllocator()
{
    // Static, so the completed records outlive the test that wrote them.
    static kinetra::memory::ChainedAllocator allocator;
    return allocator;
}
} // namespace

Avatar* MakeAvatar(const char* name, kinetra::StoredAvatarConstant& constant)
{
    // The constant is taken by non-const reference because writing may fill in its null records.
    kinetra::memory::ChainedAllocator& scratch = CompletionAllocator();
    const std::vector<uint8_t> blob = kinetra::WriteAvatarConstant(constant, scratch);
    StreamBytes bytes;
    AppendString(bytes, name);
    AppendInt32(bytes, (int32_t)blob.size());
    bytes.insert(bytes.end(), blob.begin(), blob.end());
    AppendInt32(bytes, 0); // m_TOS
    Avatar* avatar = Object::Produce<Avatar>(kMemBaseObjectId);
    ReadObjectFromBytes(*avatar, bytes);
    avatar->AwakeAfterLoad(4);
    return avatar;
}

AnimatorController* MakeController(const char* name, kinetra::ControllerConstant& constant,
                                   const std::vector<AnimationClip*>& clips)
{
    kinetra::memory::ChainedAllocator& scratch = CompletionAllocator();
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
        // A null clip is written as 0 rather than skipped, so the later clips keep the indices the
        // constant refers to.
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
    // Order and duplicates are kept, since the first pair for a clip decides.
    for (const auto& [original, replacement] : pairs)
        o->m_Clips.push_back({PPtr<AnimationClip>(original), PPtr<AnimationClip>(replacement)});
    o->AwakeAfterLoad(4);
    return o;
}

AnimationClip* DenseClip(const char* name, const std::vector<GenericBinding>& bindings,
                         const std::vector<std::vector<float>>& frames, float rate, bool loop)
{
    AnimationClip* clip = MakeClip(name);
    clip->m_GenericBindings = bindings;
    clip->m_MuscleClipSize = 1;
    kinetra::ClipMuscleConstant* constant = clip->EnsureMuscleClip();
    // The samples come from the clip's own allocator, so they do not depend on the lifetime of the
    // frames passed in.
    kinetra::memory::ChainedAllocator& allocator = clip->GetClipAllocator();
    kinetra::Clip* data = allocator.Construct<kinetra::Clip>();
    // The first frame sets the curve count, and the other frames must hold at least as many
    // values, because the loop below reads that many from each.
    const uint32_t curves = frames.empty() ? 0 : (uint32_t)frames[0].size();
    float* samples = allocator.ConstructArray<float>(frames.size() * curves);
    for (size_t f = 0; f < frames.size(); ++f)
        for (uint32_t c = 0; c < curves; ++c)
            samples[f * curves + c] = frames[f][c];
    data->m_DenseClip.m_FrameCount = (int32_t)frames.size();
    data->m_DenseClip.m_CurveCount = curves;
    data->m_DenseClip.m_SampleRate = rate;
    data->m_DenseClip.m_SampleArray.Assign(samples, (uint32_t)(frames.size() * curves));
    constant->m_Clip.Set(data);
    // The last sample lies at (frames - 1) / rate: two frames at 1 a second end at 1 second, 31
    // frames at 30 a second also. A single frame would give length 0, so it gets 1.
    constant->m_StopTime = frames.size() > 1 ? (float)(frames.size() - 1) / rate : 1.0f;
    constant->m_LoopTime = loop;
    return clip;
}

GenericBinding PositionBinding(const char* path)
{
    GenericBinding b;
    b.classID = 4;
    b.path = kinetra::ComputeNameID(path);
    b.attribute = 1;
    return b;
}

// The component awakes once when added, still without a controller. The members are therefore set
// afterwards and the Animator awoken again to take them in.
Animator* AddAnimator(Velmo::GameObject& go, RuntimeAnimatorController* controller, int updateMode,
                      int cullingMode)
{
    auto* animator = static_cast<Animator*>(AddComponent(go, Animator::kClassID, nullptr, nullptr));
    animator->m_Controller = PPtr<RuntimeAnimatorController>(controller);
    animator->m_UpdateMode = updateMode;
    animator->m_CullingMode = cullingMode;
    animator->AwakeAfterLoad(kActivateAwake);
    return animator;
}
