#pragma once
// LineRenderer: a polyline drawn as one camera-facing triangle strip. Every
// point becomes two vertices pushed sideways across the screen; width and
// colour run from the start values to the end values along the points. The
// strip is rebuilt for the current camera at every draw, straight into the
// device's dynamic VBO.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Meshes/Renderer.h"

#include <vector>

struct LineParameters
{
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    ColorRGBA32 startColor = ColorRGBA32(0, 0, 0, 0);
    ColorRGBA32 endColor = ColorRGBA32(0, 0, 0, 0);
    // Work area of the strip builder: the camera matrix of the current build.
    Matrix4x4f cameraMatrix = Matrix4x4f().SetIdentity();

    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// One strip vertex as the dynamic VBO lays out position, colour and uv0.
struct LineStripVertex
{
    Vector3f position;
    uint32_t color;
    float uv[2];
};
static_assert(sizeof(LineStripVertex) == 24, "position, colour and uv0 in the default layout");

class LineRenderer : public Renderer
{
    VELMO_DECLARE_OBJECT(LineRenderer, 120, Renderer)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    LineRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~LineRenderer() override;
    static void InitializeClass();
    // The camera being drawn (the rendering layer above installs the answer):
    // its world-to-camera and camera-to-world matrices, or false when no
    // camera is current.
    using CurrentCameraMatrices = bool (*)(Matrix4x4f& worldToCamera, Matrix4x4f& cameraToWorld);
    static void SetCurrentCameraMatrices(CurrentCameraMatrices function);
    static bool HasCurrentCameraMatrices();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void RefreshSceneNode() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    // A negative count logs an error and counts as 0.
    void SetVertexCount(int count);
    int GetVertexCount() const { return int(m_Positions.size()); }
    // An index outside the points logs an error and changes nothing.
    void SetPosition(int index, const Vector3f& position);
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    void SetWidth(float start, float end);
    void SetColors(const ColorRGBAf& start, const ColorRGBAf& end);
    void SetUseWorldSpace(bool value);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    const LineParameters& GetParameters() const { return m_Parameters; }

    // Fills 2 * count vertices of the strip for the points (world space)
    // seen through parameters.cameraMatrix; the vertices are in camera space.
    static void BuildStrip(const LineParameters& parameters, const Vector3f* points, int count,
                           LineStripVertex* out);

private:
    bool m_UseWorldSpace;
    LineParameters m_Parameters;
    std::vector<Vector3f> m_Positions;
};
