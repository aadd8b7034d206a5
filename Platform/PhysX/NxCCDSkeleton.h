#pragma once
#include "Platform/PhysX/NxFoundation.h"

#include <vector>

struct NxSimpleTriangleMesh
{
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 12;
    NxU32 triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0;
};

// A shape's continuous-collision skeleton: a small closed mesh inside the
// shape, in its local frame. A dynamic actor whose shapes carry skeletons is
// swept from its pose to the next one in every step it moves farther than
// its CCD motion threshold (while the SDK's NX_CONTINUOUS_CD is not 0) and
// stopped where the skeleton's inner sphere would first touch another
// shape: a static one, or any with NX_SF_DYNAMIC_DYNAMIC_CCD.
class NxCCDSkeleton
{
public:
    NxU32 getNbVertices() const { return (NxU32)m_Points.size(); }
    NxU32 getNbTriangles() const { return (NxU32)(m_Triangles.size() / 3); }
    // Shapes using the skeleton; it cannot be released while any do.
    NxU32 getReferenceCount() const { return m_References; }
    // The largest sphere about the points' centre that the mesh encloses,
    // and that centre (shape space).
    NxReal getInnerRadius() const { return m_InnerRadius; }
    NxVec3 getCentre() const { return m_Centre; }

private:
    friend class NxPhysicsSDK;
    friend class NxShape;
    friend class NxActor;
    std::vector<NxVec3> m_Points;
    std::vector<NxU32> m_Triangles;
    NxReal m_InnerRadius = 0;
    NxVec3 m_Centre;
    NxU32 m_References = 0;
};
