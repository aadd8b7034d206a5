#pragma once
#include "Platform/PhysX/NxPhysics.h"

#include <vector>

// Height fields: a grid of nbRows x nbColumns samples, row-major (sample
// (row, column) at index row * nbColumns + column). A shape of one places
// sample (r, c) at (r * rowScale, height * heightScale, c * columnScale) in
// its own frame. Each cell (r, c)..(r + 1, c + 1) is split in two triangles
// facing +y along the diagonal its first sample's tessFlag names (set: from
// (r, c) to (r + 1, c + 1); clear: from (r + 1, c) to (r, c + 1)); the first
// triangle (the one holding sample (r + 1, c)) takes materialIndex0, the
// other materialIndex1, each with the shape's materialIndexHighBits above
// its 7 bits. A triangle whose material is the shape's holeMaterial is left
// out: it is a hole.
struct NxHeightFieldSample
{
    int16_t height = 0;
    NxU8 materialIndex0 : 7;
    NxU8 tessFlag : 1;
    NxU8 materialIndex1 : 7;
    NxU8 unused : 1;
    NxHeightFieldSample() : materialIndex0(0), tessFlag(0), materialIndex1(0), unused(0) {}
};

enum NxHeightFieldFormat
{
    NX_HF_S16_TM = 1 << 0
};

struct NxHeightFieldDesc
{
    NxU32 nbRows = 0;
    NxU32 nbColumns = 0;
    NxHeightFieldFormat format = NX_HF_S16_TM;
    NxU32 sampleStride = 0; // bytes from one sample to the next; 0: packed
    const void* samples = nullptr;
    NxReal verticalExtent = 0;
    NxReal thickness = 0;
    NxReal convexEdgeThreshold = 0;
    NxU32 flags = 0;
    // At least 2 x 2 samples, samples given, a stride of at least a sample.
    bool isValid() const;
};

class NxHeightField
{
public:
    NxU32 getNbRows() const { return m_Rows; }
    NxU32 getNbColumns() const { return m_Columns; }
    // The sample at the clamped position.
    NxHeightFieldSample getSample(NxU32 row, NxU32 column) const;
    // Shapes using it; it cannot be released while any do.
    NxU32 getReferenceCount() const { return m_References; }
    const std::vector<NxHeightFieldSample>& samples() const { return m_Samples; }

private:
    friend class NxPhysicsSDK;
    friend class NxActor;
    friend class NxShape;
    NxHeightField() = default;
    ~NxHeightField() = default;
    NxU32 m_Rows = 0, m_Columns = 0;
    NxU32 m_References = 0;
    std::vector<NxHeightFieldSample> m_Samples;
};

struct NxHeightFieldShapeDesc : NxShapeDesc
{
    NxHeightFieldShapeDesc() : NxShapeDesc(NX_SHAPE_HEIGHTFIELD) {}
    NxHeightField* heightField = nullptr;
    NxReal heightScale = 1;
    NxReal rowScale = 1;
    NxReal columnScale = 1;
    NxMaterialIndex materialIndexHighBits = 0;
    NxMaterialIndex holeMaterial = 0;
    NxU32 meshFlags = 0;
};
