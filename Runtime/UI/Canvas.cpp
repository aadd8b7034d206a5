/*
 * Keeps the tree of UI canvases in step with the scene and fits root canvases to the screen or to
 * a camera's view. Adding a canvas, or giving its transform a new parent, leads to
 * UpdateParentCanvas, which finds the nearest canvas above that is in use and files this one
 * either in the manager's root list or in its parent's nested list. Scale and render mode are read
 * from the root, while sorting and pixel-perfect settings stop at the first canvas that overrides
 * them. Dirty flags put off the work on bounds, batches and hierarchy.
 */
#include "Runtime/UI/Canvas.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
constexpr int kMetaFlagEditorColor = 2048;
constexpr float kDegreesToRadians = 0.017453292519943295f;

// The cast relies on InitializeClass installing this handler under the Canvas class ID, and the
// int read here has to match the parameter type given there. The value is the mask of change bits.
void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(data.GetData<int>());
}

void HandleHierarchyChanged(Object* receiver, int, MessageData&)
{
    Canvas* canvas = static_cast<Canvas*>(receiver);
    // A canvas outside the manager is in neither list, so it must not be filed under a parent;
    // AddToManager sends this message again once it joins.
    if (canvas->IsAddedToManager())
        canvas->UpdateParentCanvas();
}

void SendToHierarchy(Canvas& canvas, const ScriptMessageId& message)
{
    Velmo::GameObject* go = canvas.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (transform == nullptr)
        return;
    MessageData data;
    transform->SendMessageToHierarchy(message, data);
}

Transform* TransformOf(const Velmo::Component& component)
{
    Velmo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

// Exact comparison without tolerance. A quaternion and its negation describe the same rotation but
// count as different here, which costs a redundant write and notification.
bool QuaternionsEqual(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
} // namespace

void UIBounds::Encapsulate(const UIBounds& b)
{
    // The corners of an empty box mark no real area, so taking them in would falsely stretch this
    // one.
    if (b.IsEmpty())
        return;
    Encapsulate(b.min);
    Encapsulate(b.max);
}

// The search starts at the given transform itself, so a caller looking for a canvas's parent has
// to pass the transform above it, or it would find the same canvas again.
Canvas* FindCanvasInParents(Transform* transform)
{
    for (Transform* t = transform; t != nullptr; t = t->GetParent())
    {
        Velmo::GameObject* go = t->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        if (Canvas* canvas = go->QueryComponent<Canvas>())
            return canvas;
    }
    return nullptr;
}

Canvas::Canvas(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_RenderMode(kRenderModeWorldSpace), m_ParentCanvas(nullptr), m_PlaceholderOrder(0),
      m_ScaleFactor(1), m_ReferencePixelsPerUnit(100), m_PixelPerfect(false), m_OverridePixelPerfect(false),
      m_ReceivesEvents(true), m_PlaneDistance(100), m_SortingLayerID(0), m_SortingOrder(0),
      m_OverrideSorting(false), m_BoundsDirty(1), m_SortingLayerValue(0)
{
}

Canvas::~Canvas()
{
    // RemoveFromManager makes the same two calls, so both have to bear being run a second time on
    // a canvas that was removed before it is destroyed.
    DestroyBatchedMeshes();
    m_ElementList.Release();
}

void Canvas::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnCanvasHierarchyChanged, &HandleHierarchyChanged,
                                              0);
    CanvasManager::Create();
}

void Canvas::CleanupClass()
{
    CanvasManager::Destroy();
    CleanupDefaultCanvasMaterials();
}

// The names and their order form the stored layout. The scale factor and reference pixels are not
// part of it, and neither is m_SortingLayerValue, which is derived again from the stored ID.
template <class TransferFunction> void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", kMetaFlagEditorColor);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    // Four bools come just before; aligning here keeps the sorting fields that follow off an odd
    // offset.
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Canvas)

// ---------------------------------------------------------------- settings

Camera* Canvas::GetCamera() const
{
    return m_Camera.Dereference();
}

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = PPtr<Camera>(camera);
}

// The ID and the value looked up from it are set together, because CompareNestedCanvases sorts by
// the value and not by the ID.
void Canvas::SetSortingLayerID(uint32_t id)
{
    m_SortingLayerID = id;
    m_SortingLayerValue = int16_t(TagManager::GetSortingLayerValueFromUniqueID(id));
}

Canvas& Canvas::GetRootCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr)
        c = c->m_ParentCanvas;
    return *c;
}

// Walks up until a canvas overrides sorting or the root is reached. With C inside B inside root A,
// C sorts with B if B overrides, with itself if C does, and otherwise with A.
Canvas& Canvas::GetSortingCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr && !c->m_OverrideSorting)
        c = c->m_ParentCanvas;
    return *c;
}

int Canvas::RenderModeOfRoot()
{
    Canvas& root = GetRootCanvas();
    // A camera canvas without a camera behaves as an overlay. UpdateCanvasRectTransform depends on
    // this: once it sees camera mode on a root, it uses the camera without a null test.
    if (root.m_RenderMode == kRenderModeCamera && root.GetCamera() == nullptr)
        return kRenderModeOverlay;
    return root.m_RenderMode;
}

int Canvas::GetRenderMode()
{
    return RenderModeOfRoot();
}

bool Canvas::GetPixelPerfect()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr && !c->m_OverridePixelPerfect)
        c = c->m_ParentCanvas;
    return c->m_PixelPerfect;
}

float Canvas::GetScaleFactor()
{
    return GetRootCanvas().m_ScaleFactor;
}

void Canvas::SetScaleFactor(float value)
{
    Canvas& root = GetRootCanvas();
    // Has to come before the clamp: std::max would hand a NaN first argument back, and as NaN
    // equals nothing, the test for an unchanged value would never stop it.
    if (std::isnan(value))
        return;
    // The scale is a divisor when the rectangle is sized, so zero and negative values are raised
    // to a small positive one.
    value = std::max(value, 0.0001f);
    if (value == root.m_ScaleFactor)
        return;
    root.m_ScaleFactor = value;
    root.UpdateCanvasRectTransform(true);
    SendToHierarchy(*this, kOnRectTransformDimensionsChange);
}

float Canvas::GetReferencePixelsPerUnit()
{
    return GetRootCanvas().m_ReferencePixelsPerUnit;
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas& root = GetRootCanvas();
    value = std::max(value, 0.0001f);
    if (value == root.m_ReferencePixelsPerUnit)
        return;
    // No refit is needed here, since the rectangle's size and scale don't depend on this value;
    // the notification alone tells the elements to adapt.
    root.m_ReferencePixelsPerUnit = value;
    SendToHierarchy(*this, kOnRectTransformDimensionsChange);
}

// ---------------------------------------------------------------- life cycle

void Canvas::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_ElementList.batchesDirty = 1;
    m_ElementList.hierarchyDirty = 1;
    // Covers a canvas that is already in use; one that is not yet added gets its fit from
    // AddToManager if it turns out to be a root.
    if (IsAddedToManager() && awakeMode == 0)
    {
        UpdateCanvasRectTransform(true);
        SendToHierarchy(*this, kOnRectTransformDimensionsChange);
    }
    if (awakeMode & (1 | 4 | 8))
        m_SortingLayerValue = int16_t(TagManager::GetSortingLayerValueFromUniqueID(m_SortingLayerID));
}

void Canvas::AddToManager()
{
    // The canvas joins as a root first. The message that follows makes canvases look up their
    // parents again, and UpdateParentCanvas then moves this one to a nested list if a canvas in
    // use lies above it.
    if (CanvasManager* manager = GetCanvasManager())
        manager->AddRootCanvas(this);
    SendToHierarchy(*this, kOnCanvasHierarchyChanged);
    // Read only after the message, which may have changed m_ParentCanvas and with it the root
    // whose matrix is wanted.
    m_ElementList.rootWorldToLocal = GetRootWorldToLocalMatrix();
    SetHierarchyDirty();
    SetBatchesDirty();
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->SetHierarchyDirty();
        m_ParentCanvas->SetBatchesDirty();
    }
    // A canvas added at run time is fitted at once, not only at the next
    // frame's fitting step, so what is drawn this frame has its size.
    if (m_ParentCanvas == nullptr)
        UpdateCanvasRectTransform(true);
}

void Canvas::RemoveFromManager()
{
    CanvasManager* manager = GetCanvasManager();
    // The same test that decided where the canvas was filed decides where to take it out, so
    // m_ParentCanvas has to keep its old value until this is done.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveRootCanvas(this);
    }
    else
    {
        std::vector<Canvas*>& nested = m_ParentCanvas->m_NestedCanvases;
        nested.erase(std::remove(nested.begin(), nested.end(), this), nested.end());
        m_ParentCanvas->SetHierarchyDirty();
    }
    // This canvas's own nested list is not emptied here. Canvases that handle the message search
    // again and, on finding another parent, take themselves out of it.
    SendToHierarchy(*this, kOnCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    DestroyBatchedMeshes();
    m_ElementList.Release();
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    m_ScaleFactor = std::max(m_ScaleFactor, 0.001f);
    CanvasManager* manager = GetCanvasManager();
    if (m_ParentCanvas != nullptr)
    {
        std::vector<Canvas*>& nested = m_ParentCanvas->m_NestedCanvases;
        const bool listed = std::find(nested.begin(), nested.end(), this) != nested.end();
        // m_OverrideSorting can change through serialization without any list being touched. A
        // nested canvas that no longer overrides moves from the manager to its parent's list, and
        // one that now overrides moves the other way.
        if (!listed && !m_OverrideSorting)
        {
            nested.push_back(this);
            m_ParentCanvas->SetHierarchyDirty();
            if (manager != nullptr)
                manager->RemoveRootCanvas(this);
        }
        else if (listed && m_OverrideSorting)
        {
            nested.erase(std::remove(nested.begin(), nested.end(), this), nested.end());
            m_ParentCanvas->SetHierarchyDirty();
            if (manager != nullptr)
                manager->AddRootCanvas(this);
        }
    }
    if (GetRenderMode() == kRenderModeOverlay && manager != nullptr)
        manager->SortRootCanvases();
}

// ---------------------------------------------------------------- hierarchy

void Canvas::SetBoundsDirtyUpwards()
{
    for (Canvas* c = this; c != nullptr; c = c->m_ParentCanvas)
        c->m_BoundsDirty = 1;
}

void Canvas::UpdateParentCanvas()
{
    Canvas* newParent = nullptr;
    Transform* own = TransformOf(*this);
    Transform* t = own != nullptr ? own->GetParent() : nullptr;
    // Canvases that are not in use are passed over. With C under a disabled B under an active A,
    // the first search finds B, the next starts at B's parent and finds A.
    while (t != nullptr)
    {
        Canvas* found = FindCanvasInParents(t);
        if (found == nullptr)
            break;
        if (found->IsAddedToManager())
        {
            newParent = found;
            break;
        }
        Transform* foundTransform = TransformOf(*found);
        t = foundTransform != nullptr ? foundTransform->GetParent() : nullptr;
    }
    // Leaving here keeps repeated hierarchy messages cheap and avoids filing the canvas twice.
    if (newParent == m_ParentCanvas)
        return;

    // Both chains are marked while m_ParentCanvas still holds the old parent: the old one loses
    // this canvas's area and the new one gains it.
    m_BoundsDirty = 1;
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetBoundsDirtyUpwards();
    if (newParent != nullptr)
        newParent->SetBoundsDirtyUpwards();

    CanvasManager* manager = GetCanvasManager();
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveRootCanvas(this);
    }
    else
    {
        std::vector<Canvas*>& nested = m_ParentCanvas->m_NestedCanvases;
        nested.erase(std::remove(nested.begin(), nested.end(), this), nested.end());
        m_ParentCanvas->SetHierarchyDirty();
    }
    // Stored before the manager sorts the canvas in: its effective render
    // mode is its new root's.
    m_ParentCanvas = newParent;
    if (newParent == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->AddRootCanvas(this);
    }
    else
    {
        newParent->m_NestedCanvases.push_back(this);
        newParent->SetHierarchyDirty();
    }
}

void Canvas::OnTransformChanged(int mask)
{
    if (!IsAddedToManager())
        return;
    if (mask & kParentChanged)
        UpdateParentCanvas();
    if ((mask & kSiblingOrderChanged) && m_ParentCanvas != nullptr)
        m_ParentCanvas->SetHierarchyDirty();
    // Comes after the parent update, because a new parent can mean a new root.
    m_ElementList.rootWorldToLocal = GetRootWorldToLocalMatrix();
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetBatchesDirty();
}

Matrix4x4f Canvas::GetRootLocalToWorldMatrix()
{
    Transform* t = TransformOf(GetRootCanvas());
    if (t == nullptr)
    {
        Matrix4x4f m;
        return m.SetIdentity();
    }
    return t->GetCachedLocalToWorldMatrix();
}

Matrix4x4f Canvas::GetRootWorldToLocalMatrix()
{
    Transform* t = TransformOf(GetRootCanvas());
    if (t == nullptr)
    {
        Matrix4x4f m;
        return m.SetIdentity();
    }
    return t->GetWorldToLocalMatrix();
}

Matrix4x4f Canvas::GetOverlayViewMatrix()
{
    float width = 0, height = 0;
    if (ScreenManager* screen = GetScreenManager())
    {
        width = float(screen->GetWidth());
        height = float(screen->GetHeight());
    }
    Matrix4x4f ortho;
    ortho.SetOrtho(0, width, 0, height, -1000, 1000);
    // The root's transform is folded into the projection, so vertices in root space map straight
    // to the screen. On a 1920 by 1080 screen, a root placed at (960, 540) puts its local origin
    // in the centre.
    return ortho * GetRootLocalToWorldMatrix();
}

void Canvas::SetupOverlayMatrices()
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f identity;
    identity.SetIdentity();
    const Matrix4x4f projection = GetOverlayViewMatrix();
    device.SetProjectionMatrix(projection.GetPtr());
    // View and world stay identity because the projection already carries the root's transform,
    // which would otherwise be applied twice.
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());
}

void Canvas::UpdateCanvasRectTransform(bool placeCameraCanvas)
{
    Transform* transform = TransformOf(*this);
    RectTransform* rect = ToRectTransform(transform);
    const int mode = GetRenderMode();
    // Nested and world-space canvases keep the rectangle they were given and go straight on to the
    // nested canvases below.
    if (m_ParentCanvas == nullptr &&
        (m_RenderMode == kRenderModeOverlay || m_RenderMode == kRenderModeCamera) && rect != nullptr)
    {
        rect->SetAnchorMin(Vector2f(0, 0));
        rect->SetAnchorMax(Vector2f(0, 0));
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        const float s = m_ScaleFactor;
        float width = 0, height = 0, canvasScale = s;
        if (mode == kRenderModeCamera)
        {
            Camera* camera = GetCamera();
            const Rectf pixels = camera->GetScreenViewportRect();
            width = pixels.width;
            height = pixels.height;
            float unit = 1;
            if (height != 0 && !std::isnan(height))
            {
                // unit is the world height of one pixel at the canvas plane. An orthographic size
                // of 5 and a view 1000 pixels high give 10 / 1000 = 0.01; with a scale factor of 2
                // the canvas scale is 0.02, and its height of 500 units spans the full 10.
                if (camera->GetOrthographic())
                    unit = 2 * camera->GetOrthographicSize();
                else
                    unit = 2 * m_PlaneDistance * std::tan(camera->GetFov() * 0.5f * kDegreesToRadians);
                unit /= height;
            }
            canvasScale = unit * s;
        }
        else if (ScreenManager* screen = GetScreenManager())
        {
            width = float(screen->GetWidth());
            height = float(screen->GetHeight());
        }
        // Size and scale cancel out: at 1920 by 1080 with factor 2, an overlay is 960 by 540 units
        // at scale 2 and still covers the screen, while its elements look twice as large.
        rect->SetSizeDelta(Vector2f(width / s, height / s));
        int changeBits = 0;
        const Vector3f& scale = rect->GetLocalScale();
        if (scale.x != canvasScale || scale.y != canvasScale || scale.z != canvasScale)
        {
            rect->SetLocalScaleIfChanged(Vector3f(canvasScale, canvasScale, canvasScale));
            rect->RecalculateScaleClass();
            changeBits |= kScaleChanged;
        }
        if (mode == kRenderModeOverlay)
        {
            rect->SetAnchoredPosition(Vector2f(width * 0.5f, height * 0.5f));
            const Quaternionf identity(0, 0, 0, 1);
            if (!QuaternionsEqual(rect->GetRotation(), identity))
            {
                rect->SetRotationWithoutNotification(identity);
                changeBits |= kRotationChanged;
            }
        }
        else if (placeCameraCanvas)
            PlaceInFrontOfCamera(changeBits);
        // Scale, rotation and position changes are gathered into one mask and announced once,
        // after the transform has reached its final state; an unchanged scale or pose adds no bit.
        if (changeBits != 0)
            rect->SendTransformChanged(changeBits);
    }
    // Copy: fitting may re-parent nested canvases through notifications.
    const std::vector<Canvas*> nested = m_NestedCanvases;
    for (Canvas* child : nested)
        child->UpdateCanvasRectTransform(true);
}

void Canvas::PlaceInFrontOfCamera(int& changeBits)
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kRenderModeCamera)
        return;
    Camera* camera = GetCamera();
    Transform* own = TransformOf(*this);
    Transform* cameraTransform = camera != nullptr ? TransformOf(*camera) : nullptr;
    if (own == nullptr || cameraTransform == nullptr)
        return;
    // If the camera hangs below this canvas, moving the canvas would carry the camera along and
    // push the target away again on each call, so it is left where it is.
    for (Transform* t = cameraTransform->GetParent(); t != nullptr; t = t->GetParent())
    {
        if (t == own)
            return;
    }
    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    cameraTransform->GetPositionAndRotation(cameraPosition, cameraRotation);
    const Vector3f forward = cameraTransform->TransformDirection(Vector3f(0, 0, 1));
    // A camera at (0, 0, -10) looking along +z with a plane distance of 100 puts the canvas at (0,
    // 0, 90).
    const Vector3f target = cameraPosition + forward * m_PlaneDistance;
    Vector3f position;
    Quaternionf rotation;
    own->GetPositionAndRotation(position, rotation);
    if (!(position == target))
    {
        // The setters used here don't notify; the bit tells the caller to send the change, so a
        // caller that drops changeBits would leave listeners with an old pose.
        own->SetPositionWithoutNotification(target);
        changeBits |= kPositionChanged;
    }
    if (!QuaternionsEqual(rotation, cameraRotation))
    {
        own->SetRotationWithoutNotification(cameraRotation);
        changeBits |= kRotationChanged;
    }
}

void Canvas::UpdateCameraCanvasTransform()
{
    int changeBits = 0;
    PlaceInFrontOfCamera(changeBits);
    if (changeBits != 0)
    {
        if (Transform* own = TransformOf(*this))
            own->SendTransformChanged(changeBits);
    }
}

// Recurses up to the root, which starts from 1, and hands the parent's finished alpha to the group
// lookup at each level.
float Canvas::GetAlpha()
{
    Transform* own = TransformOf(*this);
    if (m_ParentCanvas != nullptr)
        return GetCanvasGroupAlpha(own, TransformOf(*m_ParentCanvas), m_ParentCanvas->GetAlpha());
    return GetCanvasGroupAlpha(own, nullptr, 1);
}

UIBounds Canvas::GetBounds()
{
    // Rebuilt on demand from this canvas's meshes and, by recursion, its nested canvases. With
    // nothing to draw the result is a default box, which Encapsulate skips in the parent.
    if (m_BoundsDirty)
    {
        UIBounds bounds;
        for (const auto& entry : m_BatchedMeshes)
        {
            for (const UIBounds& b : entry.second.bounds)
                bounds.Encapsulate(b);
        }
        for (Canvas* nested : m_NestedCanvases)
            bounds.Encapsulate(nested->GetBounds());
        m_Bounds = bounds;
        m_BoundsDirty = 0;
    }
    return m_Bounds;
}

// Orders by sorting layer, then sorting order, then placeholder order. The layer is left out for
// overlay canvases.
bool CompareNestedCanvases(Canvas* a, Canvas* b)
{
    if (a->GetRenderMode() != kRenderModeOverlay && a->GetSortingLayerValue() != b->GetSortingLayerValue())
        return a->GetSortingLayerValue() < b->GetSortingLayerValue();
    if (a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    const float pa = a->GetPlaceholderOrder();
    const float pb = b->GetPlaceholderOrder();
    // A placeholder order of -1 goes last, so 5, -1, 2 becomes 2, 5, -1. Testing a first makes two
    // such canvases equal, as a sort needs; otherwise each would claim to come before the other.
    if (pa == -1.0f)
        return false;
    return pa < pb || pb == -1.0f;
}
} // namespace UI

VELMO_CLASS_PREREGISTRATION(Canvas, UI::Canvas::PreRegister(&UI::Canvas::InitializeClass, nullptr,
                                                            &UI::Canvas::CleanupClass))
