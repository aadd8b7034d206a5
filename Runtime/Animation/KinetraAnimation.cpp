// The animation module's answer to skinned meshes without bones of their
// own: the skeleton pose an Animator without a Transform hierarchy
// evaluated (world space), bone matrices from it or, before the first
// evaluation, from the avatar's default pose placed at the Animator, and
// the skeleton node of each of the mesh's bone name hashes.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/IAnimation.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Kinetra/KinetraMath.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

#include <cstdio>

namespace
{
Matrix4x4f BoneMatrix(const kinetra::xform& x)
{
    // A rotation without length has no direction: the identity.
    const float lengthSquared = kinetra::Dot(x.q, x.q);
    const kinetra::float4 q = lengthSquared > 0.0f ? x.q * kinetra::ReciprocalSqrtEstimate(lengthSquared)
                                                   : kinetra::float4{0, 0, 0, 1};
    Matrix4x4f m;
    m.SetPositionRotationScale(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w),
                               Vector3f(x.s.x, x.s.y, x.s.z));
    return m;
}

const kinetra::AvatarConstant* ConstantOf(Animator& animator)
{
    if (animator.EnsureObjects() && animator.GetAvatarConstant() != nullptr)
        return animator.GetAvatarConstant();
    const Avatar* avatar = animator.GetAvatar();
    return avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
}

class KinetraAnimation final : public IAnimation
{
public:
    const kinetra::SkeletonPose* GetSkeletonPose(Object& animator) override
    {
        // Only an Animator without Transform hierarchy keeps world-space
        // transforms of every node; the others pose real Transforms.
        Animator* a = ObjectCast<Animator>(&animator);
        return a != nullptr && !a->m_HasTransformHierarchy ? a->GetSkeletonPoseOutput() : nullptr;
    }

    bool GetBoneMatrices(Object& object, const uint16_t* indices, int32_t count, Matrix4x4f* out) override
    {
        Animator* animator = ObjectCast<Animator>(&object);
        if (animator == nullptr)
            return false;
        if (const kinetra::SkeletonPose* pose = GetSkeletonPose(object))
        {
            for (int32_t i = 0; i < count; ++i)
                if (indices[i] < pose->m_X.size())
                    out[i] = BoneMatrix(pose->m_X[indices[i]]);
            return true;
        }
        const kinetra::AvatarConstant* constant = ConstantOf(*animator);
        if (constant == nullptr || constant->m_AvatarSkeleton == nullptr ||
            constant->m_DefaultPose == nullptr || constant->m_AvatarSkeleton->NodeCount() == 0)
            return false;
        // The rest pose placed at the Animator's Transform, in world space.
        kinetra::memory::KinetraAllocator allocator(kMemTempAlloc);
        kinetra::SkeletonPose* pose = kinetra::CreateSkeletonPose(*constant->m_AvatarSkeleton, allocator);
        if (pose == nullptr)
            return false;
        kinetra::CopySkeletonPose(*constant->m_DefaultPose, *pose);
        if (Velmo::GameObject* go = animator->GetGameObjectPtr())
            if (Transform* t = go->GetTransform())
            {
                const Vector3f p = t->GetPosition();
                const Quaternionf q = t->GetRotation();
                const Vector3f s = t->GetLossyScale();
                pose->m_X[0].t = {p.x, p.y, p.z, 0};
                pose->m_X[0].q = {q.x, q.y, q.z, q.w};
                pose->m_X[0].s = {s.x, s.y, s.z, 1};
            }
        kinetra::ComputeGlobalSkeletonPose(*constant->m_AvatarSkeleton, *pose, *pose);
        for (int32_t i = 0; i < count; ++i)
            if (indices[i] < pose->m_X.size())
                out[i] = BoneMatrix(pose->m_X[indices[i]]);
        kinetra::DestroySkeletonPose(pose, allocator);
        return true;
    }

    bool BindBonesToAvatar(Object& object, const uint32_t* hashes, int32_t count, uint16_t* out) override
    {
        Animator* animator = ObjectCast<Animator>(&object);
        if (animator == nullptr || animator->m_HasTransformHierarchy)
            return false;
        if (!animator->EnsureObjects())
            return false;
        const kinetra::AvatarConstant* constant = animator->GetAvatarConstant();
        if (constant == nullptr || constant->m_AvatarSkeleton == nullptr)
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t node = kinetra::FindSkeletonNodeIndex(*constant->m_AvatarSkeleton, hashes[i]);
            out[i] = (uint16_t)node;
            if (node != -1)
                continue;
            const Avatar* avatar = animator->GetAvatar();
            char message[512];
            std::snprintf(
                message, sizeof(message),
                "The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar "
                "is generated in optimized mode, or if the Avatar is valid for the attached "
                "SkinnedMeshRenderer.",
                avatar != nullptr ? avatar->GetName() : "");
            LogMessage(message, 0, "", 0, kLogModeError, avatar != nullptr ? avatar->GetInstanceID() : 0, 0);
            return false;
        }
        return true;
    }

    SkinningJobFunction GetSkinningJobFunction() override { return &SkinningJob; }

private:
    static void* SkinningJob(void* data)
    {
        SkinningJobData& d = *static_cast<SkinningJobData*>(data);
        for (int32_t i = 0; i < d.boneCount; ++i)
            if (d.boneIndices[i] < d.pose->m_X.size())
                d.output[i] = BoneMatrix(d.pose->m_X[d.boneIndices[i]]);
        TransformMatrixArrayWithBase(*d.baseMatrix, d.output, d.bindPoses, d.output, d.boneCount);
        return nullptr;
    }
};
} // namespace

void CreateKinetraAnimation()
{
    if (GetIAnimation() == nullptr)
        SetIAnimation(new KinetraAnimation());
}

void DestroyKinetraAnimation()
{
    delete GetIAnimation();
    SetIAnimation(nullptr);
}
