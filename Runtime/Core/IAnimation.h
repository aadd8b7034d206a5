#pragma once
// What skinned meshes without bones of their own ask of the animation
// module: the pose an Animator evaluated, its bones' matrices, and the
// skeleton indices of the mesh's bones. Registered by the Animator class
// (SetIAnimation) and reached through GetIAnimation.
#include <cstdint>

class Object;
class Matrix4x4f;

namespace kinetra
{
struct SkeletonPose;
}

struct SkinningJobData
{
    const kinetra::SkeletonPose* pose;
    const uint16_t* boneIndices;
    const Matrix4x4f* baseMatrix;
    int32_t boneCount;
    const Matrix4x4f* bindPoses;
    Matrix4x4f* output;
};

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // The pose of the Animator's last evaluation (world space), or null.
    virtual const kinetra::SkeletonPose* GetSkeletonPose(Object& animator) = 0;
    // Matrices of the given skeleton nodes; false without an avatar skeleton.
    virtual bool GetBoneMatrices(Object& animator, const uint16_t* indices, int32_t count,
                                 Matrix4x4f* out) = 0;
    // Skeleton node of each bone name hash; false (and an error) when a hash
    // is not in the skeleton, false without a message when there is none.
    virtual bool BindBonesToAvatar(Object& animator, const uint32_t* hashes, int32_t count,
                                   uint16_t* out) = 0;
    typedef void* (*SkinningJobFunction)(void* data);
    virtual SkinningJobFunction GetSkinningJobFunction() = 0;
};
