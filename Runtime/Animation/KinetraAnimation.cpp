// The animation module's answer to skinned meshes. Skeleton poses come with
// avatar assets; an Animator playing the generic default avatar has no
// skeleton, so it poses no bones and binds none.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/IAnimation.h"
#include "Runtime/Core/ModuleInterfaces.h"

namespace
{
class KinetraAnimation final : public IAnimation
{
public:
    const kinetra::SkeletonPose* GetSkeletonPose(Object& animator) override
    {
        (void)animator;
        // Only an evaluation without transform hierarchy writes a pose, and
        // that needs the avatar's skeleton.
        return nullptr;
    }
    bool GetBoneMatrices(Object& animator, const uint16_t*, int32_t, Matrix4x4f*) override
    {
        // No avatar skeleton to take the rest pose from.
        return GetSkeletonPose(animator) != nullptr;
    }
    bool BindBonesToAvatar(Object& animator, const uint32_t*, int32_t, uint16_t*) override
    {
        Animator* a = ObjectCast<Animator>(&animator);
        if (a == nullptr || a->m_HasTransformHierarchy)
            return false;
        // The generic default avatar has no skeleton.
        return false;
    }
    SkinningJobFunction GetSkinningJobFunction() override { return &SkinningJob; }

private:
    static void* SkinningJob(void*) { return nullptr; }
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
