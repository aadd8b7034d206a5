/*
 * Keeps a list of points and turns it into a triangle strip for the current camera each time it is
 * drawn. Edits to the points set the dirty and renderable flags; UpdateTransformInfo later
 * refreshes the matrix and boxes from them. Render brings the points to world space, lets
 * BuildStrip widen them in camera space inside a dynamic vertex chunk, and draws that chunk with
 * the camera-to-world matrix. Fewer than two points make no line, which the renderable flag,
 * Render and BuildStrip all respect.
 */
#include "Runtime/Meshes/LineRenderer.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"

#include <algorithm>
#include <cmath>

namespace
{
// While this is null, Render returns without drawing.
LineRenderer::CurrentCameraMatrices g_CurrentCameraMatrices = nullptr;

constexpr uint32_t kLineMetaFlag = 2048;
// Position, colour, uv0.
constexpr uint32_t kLineChannels =
    (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);

// Out-of-range input is clamped, and adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5, stored
// as 128.
uint8_t PackComponent(float c)
{
    return uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A point of the stored line: a "Vector3f" with its three floats.
struct StoredPoint
{
    Vector3f value = Vector3f(0, 0, 0);
    static const char* GetTypeString() { return Vector3f::kTypeName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { value.Transfer(transfer); }
};

uint32_t PackColor(float r, float g, float b, float a)
{
    return ColorRGBA32(PackComponent(r), PackComponent(g), PackComponent(b), PackComponent(a)).GetUInt32();
}
} // namespace

// The camera matrix is left out because Render overwrites it before each build.
template <class TransferFunction> void LineParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(startWidth, "startWidth", kLineMetaFlag);
    transfer.Transfer(endWidth, "endWidth", kLineMetaFlag);
    transfer.TransferWithTypeString(startColor, "m_StartColor", ColorRGBA32::kTypeName, kLineMetaFlag);
    transfer.TransferWithTypeString(endColor, "m_EndColor", ColorRGBA32::kTypeName, kLineMetaFlag);
}

LineRenderer::LineRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererLine, label, mode), m_UseWorldSpace(true)
{
    // A new line has no points yet; Reset, AwakeAfterLoad or SetVertexCount turns the flag on once
    // there are two.
    m_IsRenderable = false;
}

LineRenderer::~LineRenderer() = default;

void LineRenderer::InitializeClass()
{
    RegisterRenamedField("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Positions = {Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    m_Parameters.startColor = m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetRenderableFlag(true);
}

void LineRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Loading fills the points directly, without SetVertexCount, so the flag has to be worked out
    // again here.
    SetRenderableFlag(m_Positions.size() >= 2);
    if (!(awakeMode & 1))
        MarkBoundsDirty();
}

void LineRenderer::RefreshSceneNode()
{
    Super::RefreshSceneNode();
    if (m_BoundsDirty)
        MarkBoundsDirty();
}

void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorString("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!");
        count = 0;
    }
    SetNeedsUpdateBeforeRendering(true);
    // Points that remain keep their positions; added ones start at the origin.
    m_Positions.resize(size_t(count), Vector3f(0, 0, 0));
    SetRenderableFlag(count >= 2);
    MarkBoundsDirty();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SetNeedsUpdateBeforeRendering(true);
    if (index < 0 || index >= int(m_Positions.size()))
        ErrorString("LineRenderer.SetPosition index out of bounds!");
    else
        m_Positions[size_t(index)] = position;
    MarkBoundsDirty();
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
    MarkBoundsDirty();
}

// Colours are stored with 8 bits per component, so values outside 0 to 1 are clamped. The boxes
// depend on the points alone and stay valid.
void LineRenderer::SetColors(const ColorRGBAf& start, const ColorRGBAf& end)
{
    m_Parameters.startColor = ColorRGBA32::FromUInt32(PackColor(start.r, start.g, start.b, start.a));
    m_Parameters.endColor = ColorRGBA32::FromUInt32(PackColor(end.r, end.g, end.b, end.a));
}

void LineRenderer::SetUseWorldSpace(bool value)
{
    m_UseWorldSpace = value;
    // The switch changes which space the points are in, so both the matrix and the boxes must be
    // worked out again.
    SetTransformDirty();
    MarkBoundsDirty();
}

void LineRenderer::UpdateTransformInfo()
{
    Transform* t = GetDrawTransform();
    // The matrix comes before the boxes because the local-space branch below multiplies by it.
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0f;
        if (t != nullptr)
            m_TransformInfo.transformType = t->GetCachedMatrixAndScaleClass(m_TransformInfo.worldMatrix);
        else
        {
            m_TransformInfo.worldMatrix.SetIdentity();
            m_TransformInfo.transformType = 0;
        }
    }
    if (!m_BoundsDirty)
        return;
    MinMaxBox box;
    for (const Vector3f& p : m_Positions)
        box.Encapsulate(p);
    const AABB points =
        box.IsEmpty() ? AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)) : AABB(box.GetCenter(), box.GetExtent());
    // World-space points give the world box directly, and the transform serves only to derive the
    // local one. Local points work the other way round.
    if (m_UseWorldSpace)
    {
        m_TransformInfo.worldAABB = points;
        const Matrix4x4f toLocal = t != nullptr ? t->GetWorldToLocalMatrix() : Matrix4x4f().SetIdentity();
        TransformAABBByMatrix(points, toLocal, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = points;
        TransformAABBByMatrix(points, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    }
}

// Widens each point along the screen part of the cross product of its position, seen from the
// camera at the origin, and its segment direction. For p = (0, 0, -5) and next = (1, 0, -5) the
// direction is (-1, 0, 0) and the side vector (0, 5), normalised to (0, 1); with width 1 the two
// vertices lie at y = -0.5 and y = 0.5. The caller provides room for 2 * count vertices; a count
// below 2 writes nothing.
void LineRenderer::BuildStrip(const LineParameters& parameters, const Vector3f* points, int count,
                              LineStripVertex* out)
{
    if (count < 2)
        return;
    const Matrix4x4f& m = parameters.cameraMatrix;
    const ColorRGBA32 start = parameters.startColor, end = parameters.endColor;
    Vector3f previous = m.MultiplyPoint3(points[0]);
    Vector3f direction(0, 0, 0);
    for (int i = 0; i < count; ++i)
    {
        const Vector3f p = i == 0 ? previous : m.MultiplyPoint3(points[i]);
        Vector3f next = p;
        if (i + 1 < count)
        {
            next = m.MultiplyPoint3(points[i + 1]);
            direction = p - next;
        }
        // The last point keeps the direction of the segment before it.
        float sx = p.y * direction.z - p.z * direction.y;
        float sy = p.z * direction.x - p.x * direction.z;
        const float length = std::sqrt(sx * sx + sy * sy);
        // The side vector is zero when a segment runs straight along the view ray or its points
        // coincide; it then stays zero, and both vertices fall on the point.
        if (length > 0)
        {
            sx /= length;
            sy /= length;
        }
        // The fraction follows the point's index, not the distance along the line: three points
        // get 0, 0.5 and 1 however they are spaced. At least two points keep the divisor above
        // zero.
        const float t = float(i) / float(count - 1);
        // Half the width goes to either side: widths 1 and 3 give a middle point of three the
        // width 2, so h is 1.
        const float h = ((1 - t) * parameters.startWidth + t * parameters.endWidth) * 0.5f;
        const uint32_t color = PackColor((1 - t) * (start.r / 255.0f) + t * (end.r / 255.0f),
                                         (1 - t) * (start.g / 255.0f) + t * (end.g / 255.0f),
                                         (1 - t) * (start.b / 255.0f) + t * (end.b / 255.0f),
                                         (1 - t) * (start.a / 255.0f) + t * (end.a / 255.0f));
        out[0].position = Vector3f(p.x - h * sx, p.y - h * sy, p.z);
        out[0].color = color;
        out[0].uv[0] = t;
        out[0].uv[1] = 1;
        out[1].position = Vector3f(p.x + h * sx, p.y + h * sy, p.z);
        out[1].color = color;
        out[1].uv[0] = t;
        out[1].uv[1] = 0;
        out += 2;
        previous = next;
    }
}

void LineRenderer::SetCurrentCameraMatrices(CurrentCameraMatrices function)
{
    g_CurrentCameraMatrices = function;
}

bool LineRenderer::HasCurrentCameraMatrices()
{
    return g_CurrentCameraMatrices != nullptr;
}

void LineRenderer::Render(int, const VertexChannelBindings& channels)
{
    const int count = int(m_Positions.size());
    if (count < 2 || !IsGfxDevice())
        return;
    Matrix4x4f worldToCamera, cameraToWorld;
    // Without a current camera there is nothing to face, so the draw ends before a chunk is
    // requested.
    if (g_CurrentCameraMatrices == nullptr || !g_CurrentCameraMatrices(worldToCamera, cameraToWorld))
        return;
    // Works on a copy, so the stored points stay in their own space when the transform is applied.
    std::vector<Vector3f> points(m_Positions);
    if (!m_UseWorldSpace)
        if (Transform* t = GetDrawTransform())
            for (Vector3f& p : points)
                p = t->TransformPoint(p);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    if (!vbo.GetChunk(kLineChannels, 2 * count, 0, kDrawTriangleStrip, &vertices, nullptr) ||
        vertices == nullptr)
        return;
    // BuildStrip reads the camera from the parameters, so this must be set before the call.
    m_Parameters.cameraMatrix = worldToCamera;
    BuildStrip(m_Parameters, points.data(), count, static_cast<LineStripVertex*>(vertices));
    vbo.ReleaseChunk(2 * count, 0);
    // The vertices are already in camera space; using camera-to-world as the world matrix puts
    // them back into the world, where the device's view applies as for other geometry.
    device.SetWorldMatrix(cameraToWorld.GetPtr());
    if (GetPropertyBlock() != nullptr)
        device.SetMaterialProperties(*GetPropertyBlock());
    vbo.DrawChunk(channels);
}

template <class TransferFunction> void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // These fields hold no object references, so a pass that only remaps references has nothing to
    // do here.
    if constexpr (!requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        std::vector<StoredPoint> points;
        // Writing fills the temporary list before the transfer and reading copies it back
        // afterwards; either way the stored elements are StoredPoint.
        if constexpr (!TransferFunction::IsReading())
        {
            points.resize(m_Positions.size());
            for (size_t i = 0; i < points.size(); ++i)
                points[i].value = m_Positions[i];
        }
        transfer.Transfer(points, "m_Positions", kLineMetaFlag);
        if constexpr (TransferFunction::IsReading())
        {
            m_Positions.resize(points.size());
            for (size_t i = 0; i < points.size(); ++i)
                m_Positions[i] = points[i].value;
        }
        transfer.Transfer(m_Parameters, "m_Parameters", kLineMetaFlag);
        transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

VELMO_CLASS_PREREGISTRATION(LineRenderer, LineRenderer::PreRegister(&LineRenderer::InitializeClass))
