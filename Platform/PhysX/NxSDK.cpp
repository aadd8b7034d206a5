// The SDK: one at a time, its parameters, its scenes and what it lends the
// whole kit (the allocator Bullet is pointed at, the pair and material
// callbacks Bullet calls, the output stream).
#include "Platform/PhysX/NxSceneImpl.h"

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <iterator>

namespace
{
// Keeps the one SDK object and the global hooks that Bullet calls. NxCreatePhysicsSDK makes its
// checks, installs the allocator and the callbacks, then builds the object; release takes down the
// scenes, the meshes they use, the callbacks, the object and last the allocator. Because the hooks
// serve the whole process, a second SDK is refused until the first is released.
NxPhysicsSDK* gSdk = nullptr;
NxUserAllocator* gAllocator = nullptr;

// Bullet's allocation hooks are plain functions without a context argument, so the allocator has
// to be reached through a global.
void* AllocThroughSdk(size_t size)
{
    return gAllocator->malloc(size);
}

void FreeThroughSdk(void* memory)
{
    gAllocator->free(memory);
}
} // namespace

void NxMat33::fromQuat(const NxQuat& q)
{
    btMatrix3x3 b(ToBt(q));
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            // Stored row by row: row 1, column 2 goes to m[5].
            m[r * 3 + c] = b[r][c];
        }
    }
}

NxQuat NxMat33::toQuat() const
{
    // Goes through a full pose because the conversion to Bullet takes one; only the rotation is
    // read back.
    NxMat34 p;
    p.M = *this;
    return FromBt(ToBt(p).getRotation());
}

NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator,
                                 NxUserOutputStream* outputStream, const NxPhysicsSDKDesc&,
                                 NxErrorCode* errorCode)
{
    // Writes straight to the caller's stream, as there may be no SDK yet to report through. Both
    // checks come before any global is changed, so a refused call leaves a running SDK as it was.
    auto fail = [&](NxErrorCode code, const char* message) -> NxPhysicsSDK*
    {
        if (outputStream)
        {
            outputStream->reportError(code, message, __FILE__, __LINE__);
        }
        if (errorCode)
        {
            *errorCode = code;
        }
        return nullptr;
    };
    if (sdkVersion != NX_PHYSICS_SDK_VERSION)
    {
        return fail(NXE_INVALID_PARAMETER, "NxCreatePhysicsSDK: unknown SDK version");
    }
    if (gSdk)
    {
        return fail(NXE_INVALID_OPERATION, "NxCreatePhysicsSDK: an SDK exists already");
    }
    if (allocator)
    {
        // Set before the hook is installed, because AllocThroughSdk uses the pointer without a
        // check.
        gAllocator = allocator;
        btAlignedAllocSetCustom(AllocThroughSdk, FreeThroughSdk);
    }
    gCompoundCompoundChildShapePairCallback = NxChildPairFilter;
    gCompoundChildShapePairCallback = NxChildPairFilter;
    // Bullet calls this only for objects flagged CF_CUSTOM_MATERIAL_CALLBACK, which createActor
    // sets on each body.
    gContactAddedCallback = NxCombineMaterials;
    gSdk = new NxPhysicsSDK(allocator, outputStream);
    if (errorCode)
    {
        *errorCode = NXE_NO_ERROR;
    }
    return gSdk;
}

NxPhysicsSDK::NxPhysicsSDK(NxUserAllocator* allocator, NxUserOutputStream* stream)
    : m_Allocator(allocator), m_Stream(stream)
{
    // Parameters not named below start at 0.
    std::fill(std::begin(m_Parameters), std::end(m_Parameters), 0.0f);
    m_Parameters[NX_PENALTY_FORCE] = 0.6f;
    m_Parameters[NX_SKIN_WIDTH] = 0.025f;
    // Kept as a square; createActor takes the root, so 0.0225 becomes a threshold of 0.15.
    m_Parameters[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED] = 0.15f * 0.15f;
    m_Parameters[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED] = 0.14f * 0.14f;
    // Negative by convention here: simulate flips the sign and gives Bullet a threshold of 2.
    m_Parameters[NX_BOUNCE_THRESHOLD] = -2.0f;
    m_Parameters[NX_DYN_FRICT_SCALING] = 1.0f;
    m_Parameters[NX_STA_FRICT_SCALING] = 1.0f;
    m_Parameters[NX_MAX_ANGULAR_VELOCITY] = 7.0f;
    m_Parameters[NX_CONTINUOUS_CD] = 0.0f;
    m_Parameters[NX_CCD_EPSILON] = 0.01f;
    m_Parameters[NX_ADAPTIVE_FORCE] = 1.0f;
}

NxPhysicsSDK::~NxPhysicsSDK() = default;

void NxPhysicsSDK::release()
{
    // Scenes go before the meshes, since their shapes refer to them. releaseScene takes the scene
    // off the list, which is what ends this loop.
    while (!m_Scenes.empty())
    {
        releaseScene(*m_Scenes.back());
    }
    for (NxTriangleMesh* mesh : m_TriangleMeshes)
    {
        delete mesh;
    }
    for (NxConvexMesh* mesh : m_ConvexMeshes)
    {
        delete mesh;
    }
    for (NxHeightField* field : m_HeightFields)
    {
        delete field;
    }
    for (NxCCDSkeleton* skeleton : m_CCDSkeletons)
    {
        delete skeleton;
    }
    gCompoundCompoundChildShapePairCallback = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gContactAddedCallback = nullptr;
    // Read now, as the member is gone after delete this.
    bool ownAllocator = m_Allocator != nullptr;
    gSdk = nullptr;
    delete this;
    if (ownAllocator)
    {
        // Null arguments bring back Bullet's default functions. This comes last, so that what was
        // allocated through the custom allocator is also freed through it.
        btAlignedAllocSetCustom(nullptr, nullptr);
        gAllocator = nullptr;
    }
}

void NxPhysicsSDK::reportError(NxErrorCode code, const char* message, const char* file, int line) const
{
    if (m_Stream)
    {
        m_Stream->reportError(code, message, file, line);
    }
}

bool NxPhysicsSDK::setParameter(NxParameter parameter, NxReal value)
{
    if (parameter < 0 || parameter >= NX_PARAMS_NUM_VALUES)
    {
        NX_REPORT(*this, NXE_INVALID_PARAMETER, "NxPhysicsSDK::setParameter: unknown parameter");
        return false;
    }
    if (!Finite(value))
    {
        NX_REPORT(*this, NXE_INVALID_PARAMETER, "NxPhysicsSDK::setParameter: value is not finite");
        return false;
    }
    m_Parameters[parameter] = value;
    return true;
}

NxReal NxPhysicsSDK::getParameter(NxParameter parameter) const
{
    // An unknown parameter reads as 0, without a report.
    if (parameter < 0 || parameter >= NX_PARAMS_NUM_VALUES)
    {
        return 0;
    }
    return m_Parameters[parameter];
}

NxScene* NxPhysicsSDK::createScene(const NxSceneDesc& desc)
{
    // simulate divides by maxTimestep, so it must be above 0.
    if (!Finite(desc.gravity) || !Finite(desc.maxTimestep) || desc.maxTimestep <= 0)
    {
        NX_REPORT(*this, NXE_INVALID_PARAMETER, "NxPhysicsSDK::createScene: invalid scene description");
        return nullptr;
    }
    auto* scene = new NxScene(*this, desc);
    m_Scenes.push_back(scene);
    return scene;
}

void NxPhysicsSDK::releaseScene(NxScene& scene)
{
    // Searched by address, so a scene of another owner is reported and not deleted.
    auto it = std::find(m_Scenes.begin(), m_Scenes.end(), &scene);
    if (it == m_Scenes.end())
    {
        NX_REPORT(*this, NXE_INVALID_PARAMETER, "NxPhysicsSDK::releaseScene: not a scene of this SDK");
        return;
    }
    m_Scenes.erase(it);
    delete &scene;
}
