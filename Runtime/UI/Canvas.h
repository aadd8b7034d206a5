#pragma once
// Canvas: the component that turns a transform subtree into a drawable UI
// surface. Canvas renderers draw into the nearest canvas above them; a canvas
// without an enabled canvas above it is a root canvas, listed with the canvas
// manager, which fits it to the screen (or places it before its camera) and
// draws or submits it every frame. A nested canvas is drawn at the place its
// rectangle takes in its parent's element order, unless it overrides sorting.
// The canvas owns the element list its renderers write into and the batched
// meshes built from it.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/Behaviour.h"

#include <algorithm>
#include <map>
#include <vector>

class Camera;
class Material;
class Mesh;
class PropertyBlock;
class Transform;

namespace UI
{
class Canvas;
class CanvasRenderer;
class RectTransform;
struct CanvasElementList;

enum RenderMode
{
    kRenderModeOverlay = 0,
    kRenderModeCamera = 1,
    kRenderModeWorldSpace = 2,
};

// One vertex as scripts hand it over: 60 bytes, shared byte for byte with
// managed UIVertex arrays.
#pragma pack(push, 1)
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
#pragma pack(pop)
static_assert(sizeof(UIVertex) == 60, "UIVertex is 60 bytes");

// Min and max corners; empty as +infinity / -infinity. (Kept apart from the
// math library's boxes so this header stays free of its ray type, which the
// camera header declares as well.)
struct UIBounds
{
    Vector3f min = Vector3f(kInfinity, kInfinity, kInfinity);
    Vector3f max = Vector3f(-kInfinity, -kInfinity, -kInfinity);
    static constexpr float kInfinity = __builtin_inff();

    bool IsEmpty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }
    void Encapsulate(const Vector3f& p)
    {
        min = Vector3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = Vector3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
    void Encapsulate(const UIBounds& b);
    Vector3f GetCenter() const { return (min + max) * 0.5f; }
    Vector3f GetExtent() const { return (max - min) * 0.5f; }
};

enum MaskKind
{
    kMaskKindNormal = 0,
    kMaskKindPush = 1,
    kMaskKindPop = 2,
};

// One drawable item of a canvas's element list.
struct RenderElement
{
    int32_t materialID = 0;
    int32_t textureID = 0;
    int32_t orderIndex = 0;
    Matrix4x4f matrix;
    UIBounds localBounds;
    Rectf canvasRect = Rectf(0, 0, 0, 0);
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    float groupAlpha = 1;
    const UIVertex* vertices = nullptr;
    int32_t vertexCount = 0;
    int32_t maskKind = kMaskKindNormal;
    uint8_t placeholder = 0;
    // Names the vertices' content: a new number whenever the renderer's
    // vertices change, 0 where unknown (then nothing built from them is
    // kept).
    uint64_t vertexVersion = 0;

    RenderElement() { matrix.SetIdentity(); }
};

// A renderer's place in an element list (two per renderer: main and mask pop).
struct ElementSlot
{
    CanvasElementList* list = nullptr;
    int32_t elementIndex = -1;
    int32_t slotIndex = -1;
    int32_t absoluteDepth = -1;

    bool IsInList() const { return list != nullptr; }
    void Reset()
    {
        list = nullptr;
        elementIndex = -1;
        slotIndex = -1;
        absoluteDepth = -1;
    }
};

struct CanvasElementList
{
    Matrix4x4f rootWorldToLocal;
    std::vector<ElementSlot*> slots;
    std::vector<RenderElement> elements;
    uint8_t batchesDirty = 1;
    uint8_t hierarchyDirty = 1;

    CanvasElementList() { rootWorldToLocal.SetIdentity(); }
    // Adds an element for the slot; both dirty bytes are set.
    RenderElement& AddElement(ElementSlot& slot);
    // The slot leaves; its element stays until the next rebuild.
    void RemoveSlot(ElementSlot& slot);
    // Resets every slot still pointing here and empties both arrays.
    void Clear();
    void Release();
    RenderElement& GetElement(const ElementSlot& slot) { return elements[size_t(slot.elementIndex)]; }
};

// A run of elements of one material and texture (or one placeholder).
struct Batch
{
    int32_t vertexCount = 0;
    const RenderElement* first = nullptr;
    int32_t elementCount = 0;
    uint8_t normal = 1;
};

// What the last batching wrote for one element's vertices apart from their
// positions (normals, tangents and colours), and what they were made from:
// an element that only moved gets them again without working them out.
struct ElementAttributeCache
{
    uint64_t vertexVersion = 0;
    // The element matrix's upper 3 x 3 part, column by column.
    float axes[9] = {};
    ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);
    bool linear = false;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    std::vector<ColorRGBA32> colors;
    // Each position through the axes alone, before the matrix's translation
    // is added (the last operation of a point's transform), so a moved
    // element's positions take one sum a coordinate.
    std::vector<Vector3f> turned;
};

// An element's place in the depth sort.
struct DepthSortKey
{
    int32_t depth;
    int32_t materialID;
    int32_t textureID;
    int32_t orderIndex;
    const RenderElement* element;
};

// What the last depth sort's overlaps were decided by: the drawables' rects
// (in element order) and, per axis, their edges (drawable * 2, + 1 for the
// far edge) in the order of their values.
struct KeptDepthInputs
{
    std::vector<Rectf> rects;
    // Per axis, the edges' values (by edge) and the edges in their order.
    std::vector<float> values[2];
    std::vector<uint32_t> order[2];
    // Room for the next frame's rects, edges, places and depths, kept so a
    // frame allocates nothing.
    std::vector<Rectf> nextRects;
    std::vector<float> nextValues[2];
    std::vector<int32_t> places;
    std::vector<int32_t> depths;
    bool valid = false;
    // Failures in a row, and sorts left to go without trying.
    uint8_t failures = 0;
    uint8_t skip = 0;
};

// The last depth sort's keys in element order and the drawing order they
// gave.
struct DepthSortCache
{
    std::vector<DepthSortKey> keys;
    std::vector<const RenderElement*> drawList;
    KeptDepthInputs kept;
};

// The meshes built from a canvas's batches: one entry per "BatchedMesh".
struct BatchedMeshState
{
    // Sub-mesh bounds as built (centre and extents are derived when drawn).
    std::vector<UIBounds> bounds;
    std::vector<int32_t> materialIDs;
    std::vector<PropertyBlock*> propertyBlocks;
    Mesh* mesh = nullptr;
    std::vector<uint8_t> placeholders;
    // Where the last build put each batch's elements and vertices.
    std::vector<int64_t> layout;
};

class Canvas : public Behaviour
{
    VELMO_DECLARE_OBJECT(Canvas, 223, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Canvas(MemoryLabel label, ObjectCreationMode mode);
    ~Canvas() override;
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- settings ----
    int GetStoredRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    // The effective mode: the root's, a camera canvas without camera as 0.
    int GetRenderMode();
    Camera* GetCamera() const;
    void SetCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance) { m_PlaneDistance = distance; }
    bool GetPixelPerfect();
    void SetPixelPerfectSetting(bool value) { m_PixelPerfect = value; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value) { m_OverrideSorting = value; }
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order) { m_SortingOrder = order; }
    uint32_t GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(uint32_t id);
    int16_t GetSortingLayerValue() const { return m_SortingLayerValue; }
    float GetScaleFactor();
    void SetScaleFactor(float value);
    float GetReferencePixelsPerUnit();
    void SetReferencePixelsPerUnit(float value);

    // ---- hierarchy ----
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    Canvas& GetRootCanvas();
    // Walks up while there is a parent and sorting is not overridden.
    Canvas& GetSortingCanvas();
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    float GetPlaceholderOrder() const { return m_PlaceholderOrder; }
    void UpdateParentCanvas();
    void OnTransformChanged(int mask);

    Matrix4x4f GetRootLocalToWorldMatrix();
    Matrix4x4f GetRootWorldToLocalMatrix();
    Matrix4x4f GetOverlayViewMatrix();
    void SetupOverlayMatrices();
    // Fits a root canvas of mode 0 or 1 to the screen or its camera.
    void UpdateCanvasRectTransform(bool placeCameraCanvas);
    void UpdateCameraCanvasTransform();
    float GetAlpha();
    // Union of the batched meshes' bounds, nested canvases included, in
    // root-canvas space.
    UIBounds GetBounds();

    // ---- elements and batches ----
    CanvasElementList& GetElementList() { return m_ElementList; }
    void SetHierarchyDirty() { m_ElementList.hierarchyDirty = 1; }
    void SetBatchesDirty() { m_ElementList.batchesDirty = 1; }
    bool IsHierarchyDirty() const { return m_ElementList.hierarchyDirty != 0; }
    void SetBoundsDirtyUpwards();
    const std::map<uint32_t, BatchedMeshState>& GetBatchedMeshes() const { return m_BatchedMeshes; }
    // Number of batches (sub-meshes) over all batched meshes.
    int GetBatchCount() const;
    bool UpdateBatches();
    void RebuildElementList();
    void BuildBatchedMeshes(int elementCount, float canvasAlpha);
    void ClearBatchedMeshStates();
    static void ClearBatchedMeshState(BatchedMeshState& state);
    void RenderOverlay();
    void AddIntermediateRenderers(Camera* camera, int& counter, bool refit);
    void DrawBatch(const BatchedMeshState& state, int subMesh);
    // Hands one batch to the render loop as a one-frame renderer for camera
    // (null: every camera), drawn in the order given.
    void AddBatchRenderer(Camera* camera, const BatchedMeshState& state, int subMesh, int order);

private:
    int RenderModeOfRoot();
    void PlaceInFrontOfCamera(int& changeBits);
    void FillPlaceholderElement(RenderElement& element, Canvas& nested);
    void AssignAbsoluteDepths(int& counter);
    void UpdateAbsoluteDepths();
    void DestroyBatchedMeshes();

    int32_t m_RenderMode;
    PPtr<Camera> m_Camera;
    CanvasElementList m_ElementList;
    std::map<uint32_t, BatchedMeshState> m_BatchedMeshes;
    // By element index; an entry counts only while its sources match.
    std::vector<ElementAttributeCache> m_AttributeCache;
    DepthSortCache m_DepthSortCache;
    Canvas* m_ParentCanvas;
    float m_PlaceholderOrder;
    float m_ScaleFactor;
    float m_ReferencePixelsPerUnit;
    bool m_PixelPerfect;
    bool m_OverridePixelPerfect;
    bool m_ReceivesEvents;
    float m_PlaneDistance;
    uint32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    bool m_OverrideSorting;
    UIBounds m_Bounds;
    uint8_t m_BoundsDirty;
    int16_t m_SortingLayerValue;
    std::vector<Canvas*> m_NestedCanvases;
};

// Whether a goes before b among nested canvases.
bool CompareNestedCanvases(Canvas* a, Canvas* b);
// The first canvas on the transform's game object or above it.
Canvas* FindCanvasInParents(Transform* transform);
Material* GetDefaultCanvasMaterial();
Material* GetDefaultCanvasTextMaterial();
// Forgets both (the engine's clean-up: instance identifiers start again).
void CleanupDefaultCanvasMaterials();
// The product of the enabled canvas groups' alphas from transform up to
// (not including) stop, times startAlpha unless a group ignores its parents.
float GetCanvasGroupAlpha(Transform* transform, Transform* stop, float startAlpha);
} // namespace UI
