// Height fields: the SDK's copies of the samples, and each shape's triangles
// made from them (a Bullet triangle tree, so contacts and ray casts meet the
// same surface).
#include "Platform/PhysX/NxPhysics.h"
#include "Platform/PhysX/NxTerrainImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Checks a description, copies its samples into a field listed by the SDK, and turns such a field
// into a Bullet mesh for one shape. NxBuildHeightFieldGeometry reads the scales, high bits and
// hole index already set in the geometry, so these must be filled in before it runs.
// NxRayHeightField then needs only that built geometry, and finds nothing when no triangle was
// left to build.
bool NxHeightFieldDesc::isValid() const
{
    if (nbRows < 2 || nbColumns < 2 || samples == nullptr || format != NX_HF_S16_TM)
        return false;
    if (sampleStride != 0 && sampleStride < sizeof(NxHeightFieldSample))
        return false;
    // Kept within what one index array can hold.
    return uint64_t(nbRows) * uint64_t(nbColumns) <= (1u << 24) && std::isfinite(verticalExtent) &&
           std::isfinite(thickness) && std::isfinite(convexEdgeThreshold);
}

NxHeightFieldSample NxHeightField::getSample(NxU32 row, NxU32 column) const
{
    if (m_Samples.empty())
        return NxHeightFieldSample();
    // The empty check above matters here: with m_Rows at 0, m_Rows - 1 would wrap to a huge index.
    row = std::min(row, m_Rows - 1);
    column = std::min(column, m_Columns - 1);
    return m_Samples[size_t(row) * m_Columns + column];
}

NxHeightField* NxPhysicsSDK::createHeightField(const NxHeightFieldDesc& desc)
{
    if (!desc.isValid())
    {
        reportError(NXE_INVALID_PARAMETER,
                    "NxPhysicsSDK::createHeightField: invalid height-field description", __FILE__, __LINE__);
        return nullptr;
    }
    auto* field = new NxHeightField();
    field->m_Rows = desc.nbRows;
    field->m_Columns = desc.nbColumns;
    const size_t count = size_t(desc.nbRows) * desc.nbColumns;
    field->m_Samples.resize(count);
    const size_t stride = desc.sampleStride != 0 ? desc.sampleStride : sizeof(NxHeightFieldSample);
    const auto* bytes = static_cast<const unsigned char*>(desc.samples);
    // Steps by bytes, so samples may sit inside larger records: with a stride of 16, sample 3 is
    // read from byte 48.
    for (size_t i = 0; i < count; ++i)
        std::memcpy(&field->m_Samples[i], bytes + i * stride, sizeof(NxHeightFieldSample));
    // The list holds a plain pointer; releaseHeightField takes it out and deletes the field.
    m_HeightFields.push_back(field);
    return field;
}

void NxPhysicsSDK::releaseHeightField(NxHeightField& heightField)
{
    auto it = std::find(m_HeightFields.begin(), m_HeightFields.end(), &heightField);
    // Short-circuits, so the reference count is read only from a field found in the list.
    if (it == m_HeightFields.end() || heightField.m_References != 0)
    {
        reportError(
            NXE_INVALID_OPERATION,
            "NxPhysicsSDK::releaseHeightField: not a height field of this SDK, or shapes still use it",
            __FILE__, __LINE__);
        return;
    }
    m_HeightFields.erase(it);
    delete &heightField;
}

void NxBuildHeightFieldGeometry(const NxHeightField& field, NxHeightFieldGeometry& g)
{
    const NxU32 rows = field.getNbRows(), columns = field.getNbColumns();
    const std::vector<NxHeightFieldSample>& samples = field.samples();
    g.points.resize(size_t(rows) * columns * 3);
    for (NxU32 r = 0; r < rows; ++r)
        for (NxU32 c = 0; c < columns; ++c)
        {
            const size_t i = size_t(r) * columns + c;
            g.points[i * 3 + 0] = float(r) * g.rowScale;
            g.points[i * 3 + 1] = float(samples[i].height) * g.heightScale;
            g.points[i * 3 + 2] = float(c) * g.columnScale;
        }
    g.triangles.clear();
    g.materials.clear();
    auto add = [&g](int32_t a, int32_t b, int32_t c, NxU32 low7)
    {
        // High bits 2 and a sample index of 5 give (2 << 7) | 5 = 261, which is what the hole
        // index is compared with.
        const NxMaterialIndex material = NxMaterialIndex((g.highBits << 7) | (low7 & 0x7f));
        if (material == g.hole)
            return;
        g.triangles.insert(g.triangles.end(), {a, b, c});
        // Pushed together with the three indices, so materials[i] belongs to triangle i even after
        // holes were skipped.
        g.materials.push_back(material);
    };
    for (NxU32 r = 0; r + 1 < rows; ++r)
        for (NxU32 c = 0; c + 1 < columns; ++c)
        {
            // With 4 columns, cell (1, 2) has corners a = 6, b = 10, cc = 7 and d = 11.
            const int32_t a = int32_t(r * columns + c), b = int32_t((r + 1) * columns + c);
            const int32_t cc = int32_t(r * columns + c + 1), d = int32_t((r + 1) * columns + c + 1);
            const NxHeightFieldSample& s = samples[size_t(a)];
            // Wound so that each faces +y with rows along x and columns along z.
            if (s.tessFlag)
            {
                add(a, d, b, s.materialIndex0);
                add(a, cc, d, s.materialIndex1);
            }
            else
            {
                add(a, cc, b, s.materialIndex0);
                add(b, cc, d, s.materialIndex1);
            }
        }
    // The shape points to the array, so it goes first.
    g.shape.reset();
    g.array.reset();
    if (g.triangles.empty())
        return;
    // Bullet keeps pointers into triangles and points without copying them, so neither vector may
    // change while the shape is in use.
    g.array = std::make_unique<btTriangleIndexVertexArray>(int(g.triangles.size() / 3), g.triangles.data(),
                                                           int(3 * sizeof(int32_t)), int(rows * columns),
                                                           g.points.data(), int(3 * sizeof(float)));
    g.shape = std::make_unique<btBvhTriangleMeshShape>(g.array.get(), true, true);
}

bool NxRayHeightField(const NxHeightFieldGeometry& g, const NxLocalRay& ray, double maxT, NxLocalHit& hit)
{
    if (!g.shape)
        return false;
    // One mirrored horizontal scale turns the triangles over; their fronts
    // keep facing +y.
    const bool flip = (g.rowScale < 0) != (g.columnScale < 0);
    // Two negative horizontal scales cancel out, so flip is false. A negative heightScale doesn't
    // count, since the winding seen along y stays the same.
    return NxRayBvhShape(*g.shape, ray, maxT, false, flip, hit);
}
