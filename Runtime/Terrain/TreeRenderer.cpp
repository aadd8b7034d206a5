/*
 * Draws a terrain's trees for one camera at a time: near ones as meshes, far ones as quads
 * textured from an atlas of tree images rendered here. RenderForCamera drives it: culling walks
 * the partition and sorts trees into mesh trees, single billboards and whole batches, then the
 * atlas is refreshed, the billboards are queued and the mesh trees get their properties. The
 * squared ground distance that culling stores in an instance later decides its order and fade.
 * AppendMeshTreeRenderers reads the result of the last cull, so it belongs after it.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/PerlinNoise.h"
#include "Runtime/Core/WindSources.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeBatchNode.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A mesh tree's renderer for one sub-mesh and material: kept for the tree's
// life and handed to the scene's culling whenever the tree is drawn as a
// mesh; each frame rewrites its properties, layer and shadows.
class TreeMeshIntermediateRenderer : public MeshIntermediateRenderer
{
public:
    // A layer outside 0 to 31 becomes 0.
    void SetLayer(int layer) { m_Layer = layer >= 0 && layer < 32 ? layer : 0; }
};

namespace
{
constexpr float kTreeTwoPi = 6.28318530718f;
constexpr float kTreePi = 3.14159265359f;
constexpr float kTreeDegToRad = 0.017453292f;

int TreeProperty(const char* name)
{
    return FastPropertyName::FromString(name).index;
}

Vector3f TreeRotate(const Quaternionf& q, const Vector3f& v)
{
    Matrix4x4f m;
    QuaternionToMatrix4x4(q, m);
    return m.MultiplyVector3(v);
}

// Eases in and out between 0 and 1: 0.25 gives 0.15625 and 0.5 stays 0.5. Callers clamp the input
// first.
float TreeSmoothStep01(float f)
{
    return 3 * f * f - 2 * f * f * f;
}

// Decodes sRGB, with a plain power from 1 upward, because a colour multiplied by light intensity
// can exceed 1: 2 becomes about 5.28. Both branches give 1 at 1.
float TreeLinearFromSRGB(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.4f);
}

// Squared distance from e to the box in x and z only.
float TreeSquaredDistanceXZ(const Vector3f& e, const AABB& box)
{
    float s = 0;
    // A negative difference means that the eye is within the box on that axis, which adds nothing.
    // For a box of extent 10 around the origin, an eye at x = 13, z = 14 gives 9 + 16 = 25.
    const float dx = std::fabs(e.x - box.m_Center.x) - box.m_Extent.x;
    const float dz = std::fabs(e.z - box.m_Center.z) - box.m_Extent.z;
    if (dx > 0)
        s += dx * dx;
    if (dz > 0)
        s += dz * dz;
    return s;
}

// Wraps an angle difference into (-pi, pi].
float TreeWrapAngle(float d)
{
    // Floor brings negative angles into the range from 0 to a full turn as well. A difference of
    // 6.1 comes out as about -0.18, the short way round.
    d = d - std::floor(d / kTreeTwoPi) * kTreeTwoPi;
    if (d > kTreePi)
        d -= kTreeTwoPi;
    return d;
}

void SetTreeTexture(Material& material, const char* name, RenderTexture* texture)
{
    const FastPropertyName id = FastPropertyName::FromString(name);
    if (!material.HasProperty(id))
        return;
    // Makes sure that the material has a saved entry for the texture before it is set; an existing
    // entry is kept.
    material.GetSavedPropertiesForEditing().m_TexEnvs.try_emplace(id);
    material.SetTexture(id, texture);
}

void DrawTreeSubMesh(Mesh& mesh, const VertexChannelBindings& channels, int index)
{
    // A prefab may have more materials than its mesh has sub-meshes; the surplus ones draw
    // nothing.
    if (index < 0 || index >= mesh.GetSubMeshCount())
        return;
    VBO* vbo = mesh.GetSharedVBO(channels.sourceMask);
    if (vbo == nullptr)
        return;
    const SubMesh& sm = mesh.GetSubMesh(index);
    vbo->DrawVBO(channels, sm.firstByte, sm.indexCount, sm.topology, int(sm.firstVertex),
                 int(sm.vertexCount));
}
} // namespace

// ---- imposter ----

int TreeImposter::ComputeAtlasWidth(const std::vector<float>& ratios, std::vector<Rectf>* rectangles)
{
    // An image takes the full height and a width by its ratio, at most square, plus one pixel of
    // spacing.
    double sum = 0;
    for (float r : ratios)
        sum += double(kImageHeight) * std::min(double(r), 1.0) + 1.0;
    // Ratios are kept finite and positive by the prototype set-up.
    const uint32_t d = uint32_t(std::min(sum + 0.5, double(1u << 30)));
    // Copies the top bit of d - 1 into the bits below it, so that adding 1 gives the next power of
    // two at or above d: 300 becomes 512.
    uint32_t p = d > 0 ? d - 1 : 0;
    for (int shift = 1; shift < 32; shift <<= 1)
        p |= p >> shift;
    p += 1;
    // Takes the nearer power of two, the larger on a tie: 300 is 44 from 256 and 212 from 512, so
    // 256 wins, while 384 goes to 512.
    uint32_t width = (int64_t(d) - int64_t(p / 2) < int64_t(p) - int64_t(d)) ? p / 2 : p;
    width = std::min<uint32_t>(std::max<uint32_t>(width, 1), kMaximumWidth);
    if (rectangles != nullptr)
    {
        rectangles->assign(ratios.size(), Rectf(0, 0, 0, 0));
        // Shares are fractions of the unrounded sum, so images still fit when the texture is
        // narrower or wider than it. A rectangle is drawn in by one pixel on both sides, which
        // keeps filtering away from the neighbour.
        float x = 0;
        for (size_t i = 0; i < ratios.size(); ++i)
        {
            const float share =
                sum > 0 ? float(double(kImageHeight) * std::min(double(ratios[i]), 1.0) / sum) : 0.0f;
            (*rectangles)[i] = Rectf(x + 1.0f / float(width), 0, share - 2.0f / float(width), 1);
            x += share;
        }
    }
    return int(width);
}

// Turns the camera's pitch in radians into two shader factors. The first grows from 0 at level
// view to 1 when looking straight up or down.
Vector2f TreeImposter::ComputeBillboardFactors(float pitch)
{
    float a = pitch * 0.5f / kTreePi * 360.0f;
    // Pitch may come as 0 to 360 degrees, so 350 is read as -10.
    if (a > 90)
        a -= 360;
    const float f1 = 1 - std::cos(a / 360.0f * kTreeTwoPi);
    float f2 = 0;
    // The second factor eases from 0 at 40 degrees to 1 at 90, so 65 degrees gives 0.5. The final
    // max holds it at 0.1 or more.
    if (!(std::fabs(a) < 40))
        f2 = TreeSmoothStep01(std::clamp((std::fabs(a) - 40) / 50, 0.0f, 1.0f));
    return Vector2f(f1, std::max(f2, 0.1f));
}

bool TreeImposter::TurnNeedsImages(float lastPitch, float lastYaw, float pitch, float yaw)
{
    // The infinities set by the constructor end here, so the first call asks for images.
    if (!std::isfinite(lastPitch) || !std::isfinite(lastYaw))
        return true;
    // The threshold is a tenth of a degree. Wrapping makes a turn from 359.95 to 0.02 degrees
    // count as 0.07, and the negated test treats an angle that is not a number as a turn.
    return !(std::fabs(TreeWrapAngle(pitch - lastPitch)) < 0.0017453292f &&
             std::fabs(TreeWrapAngle(yaw - lastYaw)) < 0.0017453292f);
}

TreeImposter::TreeImposter(TreeDatabase& database)
    : m_Database(database), m_LastPitch(std::numeric_limits<float>::infinity()),
      m_LastYaw(std::numeric_limits<float>::infinity())
{
    m_CameraMatrix.SetIdentity();
    // Without render textures the imposter stays unsupported, with no texture or rectangles, and
    // the renderer ends its trees at the mesh distance.
    if (!AreRenderTexturesSupported())
        return;
    m_Supported = true;
    std::vector<float> ratios;
    for (const TreeDatabase::Prototype& p : database.GetPrototypeRecords())
        ratios.push_back(p.widthOverHeight);
    // Rectangle i belongs to record i. The layout is fixed here, so a changed set of prototypes
    // needs a new imposter.
    const int width = ComputeAtlasWidth(ratios, &m_Rectangles);
    m_Texture = CreateTexture(width, kImageHeight);
}

TreeImposter::~TreeImposter()
{
    if (m_Texture != nullptr)
        Object::Delete(m_Texture);
}

// The caller owns the texture. RenderImages makes sure that its surface exists before drawing into
// it.
RenderTexture* TreeImposter::CreateTexture(int width, int height)
{
    RenderTexture* rt = Object::Produce<RenderTexture>(kMemTexture);
    rt->Reset();
    rt->SetHideFlags(kDontSave);
    rt->SetWidth(width);
    rt->SetHeight(height);
    rt->SetColorFormat(0);
    rt->SetDepthFormat(1);
    rt->SetSRGBReadWrite(GetActiveColorSpace() == 1);
    rt->SetName("Tree Imposter Texture");
    const int renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : 0;
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES20Alt &&
        renderer != kGfxRendererOpenGLES30)
        rt->SetMipMap(true);
    rt->AwakeAfterLoad(4);
    return rt;
}

// True means that the texture object was replaced and must be bound again, not that the images
// were redrawn.
bool TreeImposter::UpdateImages(Camera& camera)
{
    if (!m_Supported || m_Texture == nullptr)
        return false;
    bool recreated = false;
    const bool linear = GetActiveColorSpace() == 1;
    // Whether the texture converts sRGB is chosen when it is created, so a change of colour space
    // needs a new one. The size is kept, so the rectangles stay valid.
    if (m_Texture->GetSRGBReadWrite() != linear)
    {
        RenderTexture* fresh = CreateTexture(m_Texture->GetImageWidth(), m_Texture->GetImageHeight());
        Object::Delete(m_Texture);
        m_Texture = fresh;
        recreated = true;
    }
    Quaternionf rotation = Quaternionf::Identity();
    if (Velmo::GameObject* go = camera.GetGameObjectPtr())
        if (Transform* transform = go->GetTransform())
            rotation = transform->GetRotation();
    const Vector3f euler = QuaternionToEuler(rotation);
    // A texture without a created surface is drawn again even if the camera has not turned.
    if (!recreated && m_Texture->IsCreated() && !TurnNeedsImages(m_LastPitch, m_LastYaw, euler.x, euler.y))
        return recreated;
    m_LastPitch = euler.x;
    m_LastYaw = euler.y;
    RenderImages(euler.x, euler.y);
    return recreated;
}

void TreeImposter::RenderImages(float pitch, float yaw)
{
    ++m_RenderCount;
    // Roll is left out: the images depend on pitch and yaw alone, the two angles that
    // TurnNeedsImages compares.
    const Quaternionf rotation = EulerToQuaternion(Vector3f(pitch, yaw, 0));
    // Set before the device check, so that the billboards have a matrix for the present angles
    // even when nothing can be drawn.
    m_CameraMatrix.SetPositionRotation(Vector3f(0, 0, 0), rotation);
    if (!IsGfxDevice() || EnsureRenderTextureCreated(m_Texture) == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Target, matrices and viewport are saved here and put back at the end, since this runs in the
    // middle of another camera's rendering.
    RenderTexture* savedTarget = GetActiveRenderTexture();
    float savedView[16], savedProjection[16];
    int savedViewport[4];
    device.GetViewMatrix(savedView);
    device.GetProjectionMatrix(savedProjection);
    device.GetViewport(savedViewport);

    const int width = m_Texture->GetImageWidth(), height = m_Texture->GetImageHeight();
    SetActiveRenderTexture(m_Texture, 0, -1, 0);
    device.SetViewport(0, 0, width, height);
    // Alpha 0 marks the parts of the atlas that no tree covers.
    const float background[4] = {0.2f, 0.2f, 0.2f, 0.0f};
    device.Clear(kGfxClearAll, background, 1.0f, 0);

    const FastPropertyName kColor = FastPropertyName::FromString("_Color");
    const FastPropertyName kHalfOverCutoff = FastPropertyName::FromString("_HalfOverCutoff");
    const FastPropertyName kBend = FastPropertyName::FromString("_TerrainEngineBendTree");
    Matrix4x4f identity;
    identity.SetIdentity();
    const std::vector<TreeDatabase::Prototype>& records = m_Database.GetPrototypeRecords();
    for (size_t i = 0; i < records.size() && i < m_Rectangles.size(); ++i)
    {
        const TreeDatabase::Prototype& p = records[i];
        Mesh* mesh = PPtr<Mesh>::FromInstanceID(p.mesh).Dereference();
        // A prototype that failed to load leaves its rectangle at the background colour, and the
        // others keep their places.
        if (p.billboardMaterials.empty() || mesh == nullptr)
            continue;
        const Rectf& r = m_Rectangles[i];
        // The view stands back from the middle of the tree by twice its height plus width. Height
        // 10 and width 6 give 32, and a far plane at 65 that leaves room behind the tree.
        const float reach = 2 * (p.height + p.width);
        const Vector3f position =
            Vector3f(0, p.top - p.height / 2, 0) + TreeRotate(rotation, Vector3f(0, 0, -reach));
        Matrix4x4f cameraToWorld;
        cameraToWorld.SetPositionRotation(position, rotation);
        // Keeps the matrix of the last prototype drawn. Positions differ between prototypes but
        // the rotation does not, and SetBillboardCameraProperties reads just the rotation.
        m_CameraMatrix = cameraToWorld;
        Matrix4x4f inverse, flip;
        inverse.SetInversePositionRotation(position, rotation);
        // Negating z makes the view look along its negative z axis, as the projection expects.
        flip.SetScale(Vector3f(1, 1, -1));
        const Matrix4x4f view = flip * inverse;
        // The same cap as in the atlas layout, so the shape of the view follows that of the
        // rectangle. Height 10 and width 6 give half sizes of 3 across and 5 up; a tree wider than
        // tall gets a square view.
        const float aspect = std::min(p.widthOverHeight, 1.0f);
        const float size = std::max(p.height, p.width) / 2;
        Matrix4x4f projection;
        projection.SetOrtho(-size * aspect, size * aspect, -size, size, 0.01f, 2 * reach + 1);
        // A very narrow rectangle still gets one pixel, as a viewport of zero width would show
        // nothing.
        device.SetViewport(int(std::lround(r.x * width)), 0, std::max(int(std::lround(r.width * width)), 1),
                           height);
        device.SetViewMatrix(view.GetPtr());
        device.SetProjectionMatrix(projection.GetPtr());
        device.SetWorldMatrix(identity.GetPtr());
        for (size_t m = 0; m < p.billboardMaterials.size(); ++m)
        {
            Material* material = p.billboardMaterials[m];
            if (material == nullptr)
                continue;
            material->SetColor(kColor, p.materialColors[m]);
            material->SetFloat(kHalfOverCutoff, p.halfOverCutoff[m]);
            // An identity bend draws the tree upright and still, so the image holds no wind.
            material->SetMatrix(kBend, identity.GetPtr());
            for (int pass = 0; pass < material->GetPassCount(); ++pass)
                if (const VertexChannelBindings* channels = material->SetPass(pass))
                    DrawTreeSubMesh(*mesh, *channels, int(m));
        }
    }
    // The target goes back first, so that the saved viewport is applied to it.
    SetActiveRenderTexture(savedTarget, 0, -1, 0);
    device.SetViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
}

// ---- renderer ----

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition, int lightmapIndex)
    : m_LightmapIndex(lightmapIndex)
{
    bool anyMaterials = false;
    for (const TreeDatabase::Prototype& p : database.GetPrototypeRecords())
        anyMaterials |= !p.meshMaterials.empty();
    // Leaving m_Database null turns the object off: culling, rendering, adding and rebuilding all
    // return early on it.
    if (!anyMaterials)
        return;
    m_Database = &database;
    m_TerrainSize = database.GetOwner().GetHeightmap().GetSize();
    m_TerrainPosition = terrainPosition;
    // Has to exist before the billboard material, which takes its texture.
    m_Imposter = new TreeImposter(database);
    Shader* shader = FindShaderByName("Hidden/TerrainEngine/BillboardTree");
    if (shader == nullptr)
    {
        ErrorString(
            "Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
            "shader in Graphics settings.");
        shader = FindShaderByName("Diffuse");
    }
    m_BillboardMaterial = Material::CreateWithShader(shader, kHideAndDontSave);
    SetTreeTexture(*m_BillboardMaterial, "_MainTex", m_Imposter->GetTexture());
    if (!database.GetInstances().empty() && !database.GetPrototypes().empty())
    {
        m_Root = TreeBatchNode::Build(database, m_TerrainPosition, m_TerrainSize, 500);
        // Ascending order matters, since CreateMeshTreeRenderers resizes the range list to end at
        // the instance it is given.
        for (size_t i = 0; i < database.GetInstances().size(); ++i)
            CreateMeshTreeRenderers(int(i));
    }
    // Remembered so that culling can tell when the instance list has changed size since the
    // partition was built.
    m_PartitionCount = database.GetInstances().size();
}

// The visible list points into the partition, so it is emptied before the root is deleted.
TreeRenderer::~TreeRenderer()
{
    for (TreeBatchNode* batch : m_VisibleBatches)
    {
        batch->DeleteMeshes();
        batch->inUse = TreeBatchNode::kNoMesh;
    }
    m_VisibleBatches.clear();
    for (Mesh* mesh : m_IndividualMeshes)
        Object::Delete(mesh);
    if (m_BillboardMaterial != nullptr)
        Object::Delete(m_BillboardMaterial);
    DestroyMeshTreeRenderers();
    delete m_Imposter;
    delete m_Root;
}

void TreeRenderer::CreateMeshTreeRenderers(int instance)
{
    const TreeInstance& tree = m_Database->GetInstances()[size_t(instance)];
    const std::vector<TreeDatabase::Prototype>& records = m_Database->GetPrototypeRecords();
    // The range (-1, 0) means no renderers and stays when a check below fails. The resize would
    // cut off later instances if a lower index came after a higher one.
    m_InstanceRanges.resize(size_t(instance) + 1, std::make_pair(-1, 0));
    if (tree.index < 0 || size_t(tree.index) >= records.size())
        return;
    const TreeDatabase::Prototype& p = records[size_t(tree.index)];
    Mesh* mesh = PPtr<Mesh>::FromInstanceID(p.mesh).Dereference();
    if (mesh == nullptr)
        return;
    Matrix4x4f matrix;
    matrix.SetTranslate(TreeWorldPosition(*m_Database, instance, m_TerrainPosition, m_TerrainSize));
    // The box grows upward from its unchanged bottom; the shader scales the
    // mesh itself (_Scale).
    const float ws = tree.widthScale, hs = tree.heightScale;
    const Vector3f c = p.localBounds.m_Center, e = p.localBounds.m_Extent;
    // Centre minus extent stays c.y - e.y for any height scale. Centre 5, extent 5 and scale 2
    // give centre 10 and extent 10, a box from 0 to 20.
    const AABB local(Vector3f(c.x, c.y + hs * e.y - e.y, c.z), Vector3f(ws * e.x, hs * e.y, ws * e.z));
    const int count = std::min(int(p.meshMaterials.size()), mesh->GetSubMeshCount());
    // Taken before the loop appends, so the range starts at this tree's first renderer.
    m_InstanceRanges[size_t(instance)] = std::make_pair(int32_t(m_MeshTreeRenderers.size()), int32_t(count));
    for (int k = 0; k < count; ++k)
    {
        auto renderer = std::make_unique<TreeMeshIntermediateRenderer>();
        renderer->SetMesh(mesh, k);
        Material* material = p.meshMaterials[size_t(k)];
        renderer->Initialize(matrix, local, material != nullptr ? material->GetInstanceID() : 0, 0, false,
                             false);
        SceneNode node;
        // The node borrows a plain pointer. It stays valid as the list of renderers grows, because
        // growth moves the owning pointers and not the objects.
        node.renderer = renderer.get();
        node.worldAABB = renderer->GetWorldAABB();
        node.layer = 0;
        // Nodes and renderers are appended in pairs, so one index from a range serves both lists.
        m_MeshTreeNodes.push_back(node);
        m_MeshTreeRenderers.push_back(std::move(renderer));
    }
}

// The three lists refer to each other by index or pointer, so they are emptied together, the
// borrowing nodes first.
void TreeRenderer::DestroyMeshTreeRenderers()
{
    m_MeshTreeNodes.clear();
    m_MeshTreeRenderers.clear();
    m_InstanceRanges.clear();
}

// Copies the nodes of the trees that the last cull chose to draw as meshes.
// ApplyMeshTreeProperties should have run before, because it writes the layer into them.
void TreeRenderer::AppendMeshTreeRenderers(std::vector<SceneNode>& nodes) const
{
    for (int32_t index : m_MeshTrees)
    {
        if (index < 0 || size_t(index) >= m_InstanceRanges.size())
            continue;
        const std::pair<int32_t, int32_t> range = m_InstanceRanges[size_t(index)];
        if (range.first < 0 || range.second <= 0)
            continue;
        nodes.insert(nodes.end(), m_MeshTreeNodes.begin() + range.first,
                     m_MeshTreeNodes.begin() + range.first + range.second);
    }
}

// Fits the start of the billboards (b), the end of the trees (d) and the fade length (c) to each
// other. With b = 50, d = 60 and c = 20 the fade is cut to 10, so that it ends with the trees.
void TreeRenderer::ClampDistances(float& b, float& d, float& c) const
{
    if (m_Imposter != nullptr && m_Imposter->IsSupported())
    {
        b = std::min(b, d);
        c = c < 0 ? 0 : std::min(c, d - b);
    }
    else
    {
        // With no images to take over, trees stop where billboards would have begun, and without a
        // fade.
        d = b;
        c = 0;
    }
}

float TreeRenderer::ComputeFade(float squaredDistance) const
{
    // Without a fade length a tree is a full mesh up to its limit; this also avoids dividing by
    // zero.
    if (std::fabs(m_CrossFadeLength) < 0.000001f)
        return 1;
    // 1 is a full mesh, 0 the moment the billboard takes over. With a mesh distance of 60 and a
    // fade of 10, a tree at 50 gives 1 and one at 55 gives 0.5.
    const float f = std::clamp((m_MeshDistance - std::sqrt(squaredDistance)) / m_CrossFadeLength, 0.0f, 1.0f);
    return TreeSmoothStep01(f);
}

// Frees nothing by itself: it marks the batches, and the next cull deletes the meshes of those it
// does not queue again.
void TreeRenderer::ReleasePendingBatches()
{
    for (TreeBatchNode* batch : m_VisibleBatches)
        if (batch->inUse == TreeBatchNode::kVisible)
            batch->inUse = TreeBatchNode::kPending;
}

void TreeRenderer::CullForCamera(const Vector3f& eye, const Plane planes[6], float b, float d, float c)
{
    if (m_Database == nullptr)
        return;
    // Instances removed or added behind the renderer's back (a consistency
    // check) would leave the partition naming trees that are gone.
    if (m_Database->GetInstances().size() != m_PartitionCount)
        Rebuild(500);
    if (m_Root == nullptr)
        return;
    ClampDistances(b, d, c);
    m_SquaredTreeDistance = d * d;
    m_CrossFadeLength = c;
    // Meshes are drawn through the whole fade, so the border to the billboards lies at its far
    // end.
    m_MeshDistance = b + c;
    m_SquaredMeshDistance = m_MeshDistance * m_MeshDistance;
    // The old list is set aside and its batches marked pending. CullNode turns those it meets
    // again into visible ones, which keep their meshes.
    std::vector<TreeBatchNode*> previous;
    previous.swap(m_VisibleBatches);
    for (TreeBatchNode* batch : previous)
        if (batch->inUse == TreeBatchNode::kVisible)
            batch->inUse = TreeBatchNode::kPending;
    m_MeshTrees.clear();
    m_Individual.clear();
    CullNode(*m_Root, eye, planes);
    // Batches still pending are out of view or range for this camera, so their meshes go.
    for (TreeBatchNode* batch : previous)
        if (batch->inUse == TreeBatchNode::kPending)
        {
            batch->DeleteMeshes();
            batch->inUse = TreeBatchNode::kNoMesh;
        }
    std::vector<TreeInstance>& instances = m_Database->GetInstances();
    // Farthest first, so that nearer quads are drawn over farther ones; equal distances keep their
    // order.
    std::stable_sort(
        m_Individual.begin(), m_Individual.end(),
        [&](int32_t a, int32_t b2)
        { return instances[size_t(a)].m_TemporaryDistance > instances[size_t(b2)].m_TemporaryDistance; });
    // Billboard meshes: the individual list in chunks of at most the quad cap.
    const bool imposter = m_Imposter != nullptr && m_Imposter->IsSupported();
    // Rounds up: 16385 trees need two meshes.
    const size_t chunks =
        imposter ? (m_Individual.size() + kMaxBillboardQuads - 1) / size_t(kMaxBillboardQuads) : 0;
    // The pool grows and is reused by later culls, so it can hold more meshes than this cull
    // needs.
    while (m_IndividualMeshes.size() < chunks)
    {
        Mesh* mesh = CreateTreeBillboardMesh("tree billboards");
        mesh->MarkDynamic();
        m_IndividualMeshes.push_back(mesh);
    }
    for (size_t i = 0; i < chunks; ++i)
        FillTreeBillboardMesh(*m_IndividualMeshes[i], *m_Database, m_Individual, i * kMaxBillboardQuads,
                              kMaxBillboardQuads, m_Imposter->GetRectangles(), m_TerrainPosition,
                              m_TerrainSize, true);
    const float m2 = m_SquaredMeshDistance;
    m_MeshTrees.erase(std::remove_if(m_MeshTrees.begin(), m_MeshTrees.end(),
                                     [&](int32_t i)
                                     { return !(instances[size_t(i)].m_TemporaryDistance < m2); }),
                      m_MeshTrees.end());
}

void TreeRenderer::CullNode(TreeBatchNode& node, const Vector3f& e, const Plane planes[6])
{
    // Distance is measured on the ground, so the height of the camera does not bring a group into
    // or out of range.
    const float s = TreeSquaredDistanceXZ(e, node.bounds);
    if (s > m_SquaredTreeDistance)
        return;
    if (!node.IsLeaf())
    {
        // Far side first: batches are queued, and drawn, back to front.
        const bool positiveFirst = node.splitDistance + Dot(node.splitNormal, e) <= 0;
        // With splitDistance -50 on x, an eye at x = 20 gives -30: it stands on the negative side,
        // so the positive one is farther and goes first.
        CullNode(positiveFirst ? *node.positive : *node.negative, e, planes);
        CullNode(positiveFirst ? *node.negative : *node.positive, e, planes);
        return;
    }
    std::vector<TreeInstance>& instances = m_Database->GetInstances();
    // The box reaches into mesh range, so its trees are judged one by one; some may still become
    // billboards.
    if (s <= m_SquaredMeshDistance)
    {
        for (int32_t index : node.trees)
        {
            TreeInstance& tree = instances[size_t(index)];
            const Vector3f P = TreeWorldPosition(*m_Database, index, m_TerrainPosition, m_TerrainSize);
            const float t = (P.x - e.x) * (P.x - e.x) + (P.z - e.z) * (P.z - e.z);
            // Kept in the instance for the sort in CullForCamera and the fade in
            // ApplyMeshTreeProperties, both of which expect the squared value.
            tree.m_TemporaryDistance = t;
            // Written so that a distance that is not a number also drops the tree.
            if (!(t < m_SquaredTreeDistance))
                continue;
            if (t >= m_SquaredMeshDistance)
            {
                // Billboards are tested against the view here. Mesh trees are not, because their
                // nodes go on to the scene's own culling.
                if (IntersectAABBFrustum(
                        TreeScaledBounds(*m_Database, index, m_TerrainPosition, m_TerrainSize), planes))
                    m_Individual.push_back(index);
            }
            else
                m_MeshTrees.push_back(index);
        }
        return;
    }
    if (!IntersectAABBFrustum(node.bounds, planes))
        return;
    node.currentOctant = TreeCameraOctant(e, node.bounds);
    QueueBatch(node);
    // Comes after QueueBatch, which resets sortedOctant for new meshes. They were filled without
    // indices, so this first sort is what makes them drawable.
    if (node.currentOctant != node.sortedOctant)
        ResortBatch(node);
}

void TreeRenderer::QueueBatch(TreeBatchNode& leaf)
{
    const bool imposter = m_Imposter != nullptr && m_Imposter->IsSupported();
    // A leaf marked pending comes from the previous cull and keeps its meshes; one with kNoMesh is
    // built now.
    if (leaf.inUse == TreeBatchNode::kNoMesh)
    {
        leaf.DeleteMeshes();
        // Without imposter images the leaf is still queued, but has no mesh to draw.
        if (imposter)
            for (size_t first = 0; first < leaf.trees.size(); first += kMaxBillboardQuads)
            {
                Mesh* mesh = CreateTreeBillboardMesh("tree billboard");
                FillTreeBillboardMesh(*mesh, *m_Database, leaf.trees, first, kMaxBillboardQuads,
                                      m_Imposter->GetRectangles(), m_TerrainPosition, m_TerrainSize, false);
                leaf.meshes.push_back(mesh);
            }
        leaf.sortedOctant = -1;
    }
    leaf.inUse = TreeBatchNode::kVisible;
    m_VisibleBatches.push_back(&leaf);
}

// Rewrites just the indices; the vertices stay as they were filled. A camera that moves within one
// zone therefore costs no sorting.
void TreeRenderer::ResortBatch(TreeBatchNode& leaf)
{
    leaf.sortedOctant = leaf.currentOctant;
    // Each mesh of a leaf is ordered on its own: a leaf of more trees than
    // one mesh holds draws its meshes in list order.
    for (size_t m = 0; m < leaf.meshes.size(); ++m)
        SetTreeBillboardIndices(*leaf.meshes[m],
                                SortTreeQuads(*m_Database, leaf.trees, m * kMaxBillboardQuads,
                                              kMaxBillboardQuads, leaf.currentOctant));
}

// Publishes up to four lights as global shader properties; further lights are ignored. The
// pointers must not be null.
void TreeRenderer::SetTreeLights(const std::vector<Light*>& lights)
{
    static const char* const kDirections[4] = {"_TerrainTreeLightDirections0", "_TerrainTreeLightDirections1",
                                               "_TerrainTreeLightDirections2",
                                               "_TerrainTreeLightDirections3"};
    static const char* const kColors[4] = {"_TerrainTreeLightColors0", "_TerrainTreeLightColors1",
                                           "_TerrainTreeLightColors2", "_TerrainTreeLightColors3"};
    Vexil::PropertySheet* globals = GetGlobalPropertySheet();
    if (globals == nullptr)
        return;
    const size_t count = std::min<size_t>(lights.size(), 4);
    for (size_t j = 0; j < count; ++j)
    {
        Light& light = *lights[j];
        Quaternionf rotation = Quaternionf::Identity();
        if (Velmo::GameObject* go = light.GetGameObjectPtr())
            if (Transform* transform = go->GetTransform())
                rotation = transform->GetRotation();
        const Vector3f forward = TreeRotate(rotation, Vector3f(0, 0, 1));
        // The shader gets the direction towards the light, hence the negated forward axis.
        globals->SetVectorXYZW(FastPropertyName::FromString(kDirections[j]), -forward.x, -forward.y,
                               -forward.z, 0);
        const ColorRGBAf& lc = light.GetColor();
        const float k = light.GetIntensity();
        // Intensity is applied before the conversion to linear, so the product is what gets
        // decoded: 0.5 at intensity 1 becomes about 0.214. Alpha is not converted.
        ColorRGBAf c(lc.r * k, lc.g * k, lc.b * k, lc.a * k);
        if (GetActiveColorSpace() == 1)
            c = ColorRGBAf(TreeLinearFromSRGB(c.r), TreeLinearFromSRGB(c.g), TreeLinearFromSRGB(c.b), c.a);
        globals->SetVectorXYZW(FastPropertyName::FromString(kColors[j]), c.r, c.g, c.b, c.a);
    }
    // Clears the colours of unused slots, so that a light from an earlier call does not linger.
    // Their directions are left as they are.
    for (size_t j = count; j < 4; ++j)
        globals->SetVectorXYZW(FastPropertyName::FromString(kColors[j]), 0, 0, 0, 0);
}

// Needs the imposter's current matrix, so it runs after UpdateImages. The quads must be spread
// along the axes that the images were drawn with.
void TreeRenderer::SetBillboardCameraProperties(const Vector3f& eye)
{
    m_BillboardProperties.Clear();
    const Matrix4x4f& m = m_Imposter->GetCameraMatrix();
    const Vector2f f = m_Imposter->GetBillboardFactors();
    // The first three columns of the matrix are the view's axes. The spare fourth values carry the
    // billboard factors: f.y with up and f.x with the eye position.
    const float right[4] = {m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), 0};
    const float up[4] = {m.Get(0, 1), m.Get(1, 1), m.Get(2, 1), f.y};
    const float front[4] = {m.Get(0, 2), m.Get(1, 2), m.Get(2, 2), 0};
    const float pos[4] = {eye.x, eye.y, eye.z, f.x};
    const float distances[4] = {m_SquaredTreeDistance, 0, 0, 0};
    m_BillboardProperties.AddVector(TreeProperty("_TreeBillboardCameraRight"), right);
    m_BillboardProperties.AddVector(TreeProperty("_TreeBillboardCameraUp"), up);
    m_BillboardProperties.AddVector(TreeProperty("_TreeBillboardCameraFront"), front);
    m_BillboardProperties.AddVector(TreeProperty("_TreeBillboardCameraPos"), pos);
    m_BillboardProperties.AddVector(TreeProperty("_TreeBillboardDistances"), distances);
}

void TreeRenderer::DrawBillboardMesh(Mesh& mesh, Camera& camera, int layer)
{
    if (mesh.GetVertexCount() == 0 || m_BillboardMaterial == nullptr)
        return;
    // The vertices already hold world positions, so the matrix is identity and the mesh's bounds
    // serve as they are.
    Matrix4x4f identity;
    identity.SetIdentity();
    MeshIntermediateRenderer* renderer =
        CreateMeshIntermediateRenderer(identity, &mesh, mesh.GetBounds(),
                                       m_BillboardMaterial->GetInstanceID(), layer, true, true, 0, &camera);
    if (renderer != nullptr)
        renderer->SetPropertyBlock(m_BillboardProperties);
}

// Writes fade, wind, tint and layer into the renderers of the trees that the last cull kept as
// meshes. It reads their stored distances, so it has to follow the cull for the same camera.
void TreeRenderer::ApplyMeshTreeProperties(int layer, const Vector3f& forward)
{
    std::vector<TreeInstance>& instances = m_Database->GetInstances();
    const std::vector<TreeDatabase::Prototype>& records = m_Database->GetPrototypeRecords();
    // The same factor that the billboards get, so that both kinds of tree agree at the crossing.
    const float f2 =
        m_Imposter != nullptr && m_Imposter->IsSupported() ? m_Imposter->GetBillboardFactors().y : 1;
    TimeManager* time = GetTimeManager();
    const float T = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    const float curTime = time != nullptr ? float(time->GetCurTime()) : 0.0f;
    PropertyBlock block;
    for (int32_t index : m_MeshTrees)
    {
        const TreeInstance& tree = instances[size_t(index)];
        if (tree.index < 0 || size_t(tree.index) >= records.size())
            continue;
        const TreeDatabase::Prototype& p = records[size_t(tree.index)];
        Mesh* mesh = PPtr<Mesh>::FromInstanceID(p.mesh).Dereference();
        if (size_t(index) >= m_InstanceRanges.size())
            continue;
        const std::pair<int32_t, int32_t> range = m_InstanceRanges[size_t(index)];
        if (mesh == nullptr || p.meshMaterials.empty() || range.first < 0 || range.second <= 0)
            continue;
        const float e = ComputeFade(tree.m_TemporaryDistance);
        const Vector3f P = TreeWorldPosition(*m_Database, index, m_TerrainPosition, m_TerrainSize);
        const float ws = tree.widthScale, hs = tree.heightScale;
        const Vector3f ext(ws * p.localBounds.m_Extent.x, hs * p.localBounds.m_Extent.y,
                           ws * p.localBounds.m_Extent.z);
        const Vector4f W = ComputeWindAt(GetWindSourceList(), AABB(P, ext), curTime);
        // The bend turns about the level axis at right angles to the wind. Wind (0, 0, 2) gives h
        // = 2 and axis (1, 0, 0), which tips the top along z.
        float h = std::sqrt(W.z * W.z + W.x * W.x);
        Vector3f axis;
        if (h > 0.00001f)
            axis = Vector3f(W.z / h, 0, -W.x / h);
        else
        {
            // In still air any axis will do, as h = 0 makes the angle zero; this avoids dividing
            // by almost nothing.
            axis = Vector3f(W.z, 0, 1);
            h = 0;
        }
        // Bending fades out with the mesh, so a tree stands straight when its unbent image takes
        // over.
        const float g = e * p.bendFactor;
        // Noise read by root position and time lets neighbouring trees sway out of step.
        const float noiseX = PerlinNoise2D(P.x * 0.22f - T * 4.7f, P.x * 9.005f);
        const float noiseZ = PerlinNoise2D(P.z * 0.22f - T * 4.3f, P.z * 9.005f);
        const float a = g * kTreeDegToRad * W.w;
        const Quaternionf q1 = EulerToQuaternion(
            Vector3f(a * (noiseX + 0.69f) / 1.483f * 0.7f, 0, a * (noiseZ + 0.69f) / 1.483f * 0.5f));
        // The lean is 7 degrees per unit of wind at full fade and bend factor 1, so h = 2 leans
        // the tree 14 degrees. The quaternion takes half the angle.
        const float theta = g * 7 * kTreeDegToRad * h;
        const Quaternionf q2(axis.x * std::sin(theta / 2), axis.y * std::sin(theta / 2),
                             axis.z * std::sin(theta / 2), std::cos(theta / 2));
        Matrix4x4f bend;
        // The sway q1 is applied first, then the lean q2 about the wind axis.
        bend.SetPositionRotation(Vector3f(0, 0, 0), q2 * q1);
        // Whole-number blend where a lightmap value of 255 leaves the colour unchanged: 200 * 256
        // >> 8 is 200, and with 127 it is 100.
        const ColorRGBAf tint(float((tree.color.r * (tree.lightmapColor.r + 1)) >> 8) / 255.0f,
                              float((tree.color.g * (tree.lightmapColor.g + 1)) >> 8) / 255.0f,
                              float((tree.color.b * (tree.lightmapColor.b + 1)) >> 8) / 255.0f,
                              float((tree.color.a * (tree.lightmapColor.a + 1)) >> 8) / 255.0f);
        // The smallest of the three counts keeps the index valid for the renderers made earlier,
        // the material lists and the mesh as it is now.
        const int count = std::min({int(range.second), int(p.meshMaterials.size()), mesh->GetSubMeshCount()});
        // Shadows are cast and received until the fade begins, then dropped for the flattening
        // tree.
        const bool shadows = e >= 1;
        for (int l = 0; l < count; ++l)
        {
            Material* material = p.meshMaterials[size_t(l)];
            if (material == nullptr)
                continue;
            block.Clear();
            block.AddMatrix(TreeProperty("_TerrainEngineBendTree"), bend.GetPtr());
            ColorRGBAf color(tint.r * p.materialColors[size_t(l)].r, tint.g * p.materialColors[size_t(l)].g,
                             tint.b * p.materialColors[size_t(l)].b, tint.a * p.materialColors[size_t(l)].a);
            const float colorValues[4] = {color.r, color.g, color.b, color.a};
            block.AddColor(TreeProperty("_Color"), colorValues);
            // Undoes the factor from SetupMaterial, so a factor of 2 gives a cutoff of 0.25.
            block.AddFloat(TreeProperty("_Cutoff"), 0.5f / p.halfOverCutoff[size_t(l)]);
            const float scale[4] = {ws, hs, ws, 1};
            block.AddVector(TreeProperty("_Scale"), scale);
            const float squash[4] = {forward.x, forward.y, forward.z, p.width * ws * 0.5f * f2};
            block.AddVector(TreeProperty("_SquashPlaneNormal"), squash);
            // Stops at 0.04 instead of 0, so a fully faded mesh is thin but not without depth; a
            // fade of 0.5 gives 0.52.
            block.AddFloat(TreeProperty("_SquashAmount"), e + (1 - e) * 0.04f);
            const float wind[4] = {W.x, W.y, W.z, W.w};
            block.AddVector(TreeProperty("_Wind"), wind);
            TreeMeshIntermediateRenderer& renderer = *m_MeshTreeRenderers[size_t(range.first + l)];
            renderer.SetLayer(layer);
            renderer.SetCastShadows(shadows);
            renderer.SetReceiveShadows(shadows);
            renderer.SetLightmapIndex(m_LightmapIndex != -1 ? 254 : -1);
            renderer.SetPropertyBlock(block);
            // The node holds its own copy of the layer, which must follow the renderer's because
            // AppendMeshTreeRenderers hands out the node.
            m_MeshTreeNodes[size_t(range.first + l)].layer = renderer.GetLayerForScene();
        }
    }
}

void TreeRenderer::RenderForCamera(Camera& camera, const std::vector<Light*>& lights, int, int layer, float b,
                                   float d, float c)
{
    if (m_Database == nullptr || (m_Root == nullptr && m_Database->GetInstances().empty()))
        return;
    // Support for render textures can change at run time. The new imposter has another texture and
    // other rectangles, so the material is bound again as well.
    if (AreRenderTexturesSupported() != m_Imposter->IsSupported())
    {
        delete m_Imposter;
        m_Imposter = new TreeImposter(*m_Database);
        SetTreeTexture(*m_BillboardMaterial, "_MainTex", m_Imposter->GetTexture());
        // Batches were filled with the old atlas rectangles.
        Rebuild(500);
    }
    Vector3f eye(0, 0, 0), forward(0, 0, 1);
    if (Velmo::GameObject* go = camera.GetGameObjectPtr())
        if (Transform* transform = go->GetTransform())
        {
            eye = transform->GetPosition();
            forward = transform->TransformDirection(Vector3f(0, 0, 1));
        }
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    // Comes first, as the drawing below works from the lists it fills.
    CullForCamera(eye, planes, b, d, c);
    SetTreeLights(lights);
    if (const bool imposter = m_Imposter->IsSupported(); imposter)
    {
        // The images are brought up to date before the camera properties are read from the same
        // imposter.
        if (m_Imposter->UpdateImages(camera))
            SetTreeTexture(*m_BillboardMaterial, "_MainTex", m_Imposter->GetTexture());
        SetBillboardCameraProperties(eye);
        // Batches are queued in the order the cull found them, far sides first, and the single
        // billboards follow.
        for (TreeBatchNode* batch : m_VisibleBatches)
            for (Mesh* mesh : batch->meshes)
                DrawBillboardMesh(*mesh, camera, layer);
        // Computed again from the list, since the pool may still hold meshes filled by an earlier,
        // larger cull.
        const size_t chunks = (m_Individual.size() + kMaxBillboardQuads - 1) / size_t(kMaxBillboardQuads);
        for (size_t i = 0; i < chunks && i < m_IndividualMeshes.size(); ++i)
            DrawBillboardMesh(*m_IndividualMeshes[i], camera, layer);
    }
    ApplyMeshTreeProperties(layer, forward);
}

// Call it once the new instance is the last one in the database.
void TreeRenderer::AddTree()
{
    if (m_Database == nullptr || m_Database->GetInstances().empty())
        return;
    // Insert places just the last instance, so it is used only when the partition is exactly one
    // behind. Any other difference, or a full leaf, leads to a complete rebuild.
    if (m_Root != nullptr && m_PartitionCount + 1 == m_Database->GetInstances().size() &&
        TreeBatchNode::Insert(*m_Root, m_TerrainPosition, m_TerrainSize, 500))
    {
        m_PartitionCount += 1;
        CreateMeshTreeRenderers(int(m_Database->GetInstances().size() - 1));
        return;
    }
    Rebuild(500);
}

void TreeRenderer::Rebuild(int limit)
{
    if (m_Database == nullptr)
        return;
    // These pointers lead into the old partition and must be gone before it is deleted; the nodes
    // delete their own meshes.
    m_VisibleBatches.clear();
    delete m_Root;
    m_Root = nullptr;
    m_TerrainSize = m_Database->GetOwner().GetHeightmap().GetSize();
    if (!m_Database->GetInstances().empty() && !m_Database->GetPrototypes().empty())
        m_Root = TreeBatchNode::Build(*m_Database, m_TerrainPosition, m_TerrainSize, limit);
    m_PartitionCount = m_Database->GetInstances().size();
    // Both lists hold instance numbers from the last cull, which may no longer name the same
    // trees.
    m_MeshTrees.clear();
    m_Individual.clear();
    DestroyMeshTreeRenderers();
    // Ranges were cleared above, so the renderers are made again from instance 0 upward.
    if (m_Root != nullptr)
        for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
            CreateMeshTreeRenderers(int(i));
}
