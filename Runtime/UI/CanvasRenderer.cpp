#include "Runtime/UI/CanvasRenderer.h"

#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/UI/CanvasManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace UI
{
namespace
{
template <class T> T* ResolveID(int32_t id)
{
    if (id == 0)
        return nullptr;
    PPtr<T> p;
    p.SetInstanceID(id);
    return p.Dereference();
}

void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(data.GetData<int>());
}

void HandleCanvasGroupChanged(Object* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

Transform* TransformOf(const Velmo::Component& component)
{
    Velmo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

// Sets the hierarchy-dirty byte of canvas and of the canvases above it,
// stopping after the first whose element list is not empty.
void SetHierarchyDirtyUpwards(Canvas* canvas)
{
    canvas->SetHierarchyDirty();
    for (Canvas* c = canvas->GetParentCanvas(); c != nullptr; c = c->GetParentCanvas())
    {
        c->SetHierarchyDirty();
        if (!c->GetElementList().elements.empty())
            break;
    }
}

// The stencil reference and masks of a mask's push and pop materials. A
// mask's own graphic draws with "_Stencil" s = 2^d - 1, one bit for each of
// the d masks around it, so its own bit is the next one, bit d (not bit s:
// from the third level on that would leave a gap the graphics below it,
// which test for 2^(d+1) - 1, never match).
int StencilBitIndex(int s)
{
    return std::popcount(unsigned(s));
}

float StencilBit(int s)
{
    return float(1u << unsigned(StencilBitIndex(s)));
}

float StencilWithBit(int s)
{
    return float(unsigned(s) | (1u << unsigned(StencilBitIndex(s))));
}
} // namespace

// ---------------------------------------------------------------- element list

RenderElement& CanvasElementList::AddElement(ElementSlot& slot)
{
    slot.list = this;
    slot.elementIndex = int32_t(elements.size());
    slot.slotIndex = int32_t(slots.size());
    slots.push_back(&slot);
    elements.emplace_back();
    batchesDirty = 1;
    hierarchyDirty = 1;
    return elements.back();
}

void CanvasElementList::RemoveSlot(ElementSlot& slot)
{
    if (slot.list != this)
        return;
    if (slot.slotIndex >= 0 && size_t(slot.slotIndex) < slots.size())
        slots[size_t(slot.slotIndex)] = nullptr;
    slot.Reset();
    batchesDirty = 1;
    hierarchyDirty = 1;
}

void CanvasElementList::Clear()
{
    for (ElementSlot* slot : slots)
    {
        if (slot != nullptr && slot->list == this)
            slot->Reset();
    }
    slots.clear();
    elements.clear();
}

void CanvasElementList::Release()
{
    Clear();
    std::vector<ElementSlot*>().swap(slots);
    std::vector<RenderElement>().swap(elements);
}

// ---------------------------------------------------------------- renderer

CanvasRenderer::CanvasRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Color(1, 1, 1, 1), m_Vertices(nullptr), m_VertexCount(0), m_MaterialID(0),
      m_MaskPushMaterialID(0), m_MaskPopMaterialID(0), m_TextureID(0), m_DirtyBits(0), m_IsMask(false),
      m_Canvas(nullptr)
{
}

CanvasRenderer::~CanvasRenderer()
{
    if (m_MainSlot.list != nullptr)
        m_MainSlot.list->RemoveSlot(m_MainSlot);
    if (m_MaskPopSlot.list != nullptr)
        m_MaskPopSlot.list->RemoveSlot(m_MaskPopSlot);
    FreeVertices();
    DestroyMaskMaterials();
    if (CanvasManager* manager = GetCanvasManager())
        manager->RemoveDirtyRenderer(m_DirtyListCanvas, this);
}

void CanvasRenderer::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnCanvasGroupChanged, &HandleCanvasGroupChanged, 0);
    // A move, turn or scale is followed by marking the element, unless the
    // renderer sends a message of its own then (whose receivers may change
    // the game object's components); a new father or order is sent.
    Velmo::GameObject::RegisterTransformChangeFollower(
        kClassID, {[](Object* receiver, int mask)
                   {
                       return (mask & (kParentChanged | kSiblingOrderChanged)) == 0 &&
                              !static_cast<CanvasRenderer*>(receiver)->SendsMessageOnTransformChange(mask);
                   },
                   [](Object* receiver, int mask)
                   { static_cast<CanvasRenderer*>(receiver)->ApplyTransformChange(mask); }});
}

bool CanvasRenderer::SendsMessageOnTransformChange(int mask) const
{
    return (mask & (kPositionChanged | kRotationChanged | kScaleChanged)) && m_Canvas != nullptr &&
           m_Canvas->GetRenderMode() != kRenderModeWorldSpace && m_Canvas->GetPixelPerfect();
}

template <class TransferFunction> void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(CanvasRenderer)

void CanvasRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy() || m_MainSlot.IsInList() || (awakeMode & 1) != 0)
        return;
    if (Canvas* canvas = FindCanvasInParents(TransformOf(*this)))
        SetHierarchyDirtyUpwards(canvas);
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_MainSlot.list != nullptr)
        m_MainSlot.list->hierarchyDirty = 1;
}

void CanvasRenderer::MarkDirty(uint16_t bits)
{
    m_DirtyBits |= bits;
    if (m_Canvas == nullptr)
        return;
    if (CanvasManager* manager = GetCanvasManager())
        manager->AddDirtyRenderer(m_Canvas, this);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    if (color.r != m_Color.r || color.g != m_Color.g || color.b != m_Color.b || color.a != m_Color.a)
        m_Color = color;
    MarkDirty(kDirtyColor);
}

void CanvasRenderer::SetIsMask(bool mask)
{
    if (mask == m_IsMask)
        return;
    m_IsMask = mask;
    if (mask)
        CreateMaskMaterials();
    else
        DestroyMaskMaterials();
    if (m_MainSlot.list != nullptr)
        m_MainSlot.list->hierarchyDirty = 1;
    else if (m_Canvas != nullptr)
        m_Canvas->SetHierarchyDirty();
    MarkDirty(kDirtyMaterial);
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    const int32_t materialID = material != nullptr ? material->GetInstanceID() : 0;
    const int32_t textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    bool changed = false;
    if (materialID != m_MaterialID)
    {
        m_MaterialID = materialID;
        DestroyMaskMaterials();
        if (m_IsMask)
            CreateMaskMaterials();
        changed = true;
    }
    if (textureID != m_TextureID)
    {
        m_TextureID = textureID;
        changed = true;
    }
    if (changed)
        MarkDirty(kDirtyMaterial);
}

namespace
{
// Numbers every change of any renderer's vertices (0 is never given).
uint64_t NextVertexVersion()
{
    static uint64_t s_Version = 0;
    return ++s_Version;
}
} // namespace

void CanvasRenderer::FreeVertices()
{
    m_VertexVersion = NextVertexVersion();
    std::free(m_Vertices);
    m_Vertices = nullptr;
    m_VertexCount = 0;
}

void CanvasRenderer::SetVertices(const UIVertex* vertices, int count)
{
    if (count < 0 || vertices == nullptr)
        count = 0;
    if (count != m_VertexCount)
    {
        FreeVertices();
        if (count > 0)
            m_Vertices = static_cast<UIVertex*>(
                std::aligned_alloc(16, (size_t(count) * sizeof(UIVertex) + 15) & ~size_t(15)));
        m_VertexCount = count;
    }
    if (count > 0)
        std::memcpy(m_Vertices, vertices, size_t(count) * sizeof(UIVertex));
    m_VertexVersion = NextVertexVersion();
    MarkDirty(kDirtyVertices | kDirtyLocalBounds | kDirtyCanvasRect);
}

void CanvasRenderer::Clear()
{
    FreeVertices();
    m_Color = ColorRGBAf(1, 1, 1, 1);
    if (m_MaterialID != 0)
        DestroyMaskMaterials();
    m_MaterialID = 0;
    m_TextureID = 0;
    MarkDirty(kDirtyApplyWhileInactive | kDirtyColor | kDirtyVertices | kDirtyMaterial | kDirtyLocalBounds |
              kDirtyCanvasRect);
}

int CanvasRenderer::GetAbsoluteDepth() const
{
    return m_MainSlot.IsInList() ? m_MainSlot.absoluteDepth : -1;
}

void CanvasRenderer::CreateMaskMaterials()
{
    Material* material = ResolveID<Material>(m_MaterialID);
    if (material == nullptr)
        return;
    const FastPropertyName stencil = FastPropertyName::FromString("_Stencil");
    const FastPropertyName stencilOp = FastPropertyName::FromString("_StencilOp");
    const FastPropertyName readMask = FastPropertyName::FromString("_StencilReadMask");
    const FastPropertyName writeMask = FastPropertyName::FromString("_StencilWriteMask");
    const FastPropertyName colorMask = FastPropertyName::FromString("_ColorMask");
    const bool hasStencil = material->HasProperty(stencil);
    const int s = hasStencil ? int(material->GetFloat(stencil)) : 0;
    // A negative reference has no bit to shift to: its masks stay empty.
    const bool bitExists = s >= 0;

    Material* push = Material::CreateWithMaterial(material, 13);
    if (push->HasProperty(stencilOp))
        push->SetFloat(stencilOp, 2);
    if (hasStencil && push->HasProperty(readMask))
        push->SetFloat(readMask, float(s));
    if (hasStencil && push->HasProperty(writeMask))
        push->SetFloat(writeMask, bitExists ? StencilBit(s) : 0);
    if (hasStencil)
        push->SetFloat(stencil, bitExists ? StencilWithBit(s) : float(s));
    m_MaskPushMaterialID = push->GetInstanceID();

    Material* pop = Material::CreateWithMaterial(material, 13);
    pop->SetFloat(stencilOp, 1);
    pop->SetFloat(colorMask, 0);
    if (hasStencil && pop->HasProperty(readMask))
        pop->SetFloat(readMask, bitExists ? StencilWithBit(s) : float(s));
    if (hasStencil && pop->HasProperty(writeMask))
        pop->SetFloat(writeMask, bitExists ? StencilBit(s) : 0);
    if (hasStencil)
        pop->SetFloat(stencil, bitExists ? StencilWithBit(s) : float(s));
    m_MaskPopMaterialID = pop->GetInstanceID();
}

void CanvasRenderer::DestroyMaskMaterials()
{
    if (Material* push = ResolveID<Material>(m_MaskPushMaterialID))
        DestroyObjectWithChecks(push);
    if (Material* pop = ResolveID<Material>(m_MaskPopMaterialID))
        DestroyObjectWithChecks(pop);
    m_MaskPushMaterialID = 0;
    m_MaskPopMaterialID = 0;
}

Canvas* CanvasRenderer::AssignToCanvas(Canvas& canvas, bool maskPopSlot)
{
    Canvas* found = FindCanvasInParents(TransformOf(*this));
    if (found != m_Canvas)
    {
        if (CanvasManager* manager = GetCanvasManager())
            manager->RemoveDirtyRenderer(m_Canvas, this);
    }
    m_Canvas = found;
    if (found == &canvas)
    {
        ElementSlot& slot = maskPopSlot ? m_MaskPopSlot : m_MainSlot;
        canvas.GetElementList().AddElement(slot);
        MarkDirty(kDirtyAllElementFields);
    }
    return found;
}

void CanvasRenderer::WriteElement(RenderElement& e, ElementSlot& slot, bool isMain, uint16_t bits,
                                  Velmo::GameObject* go)
{
    CanvasElementList& list = *slot.list;
    Transform* own = nullptr;
    if ((bits & (kDirtyMatrix | kDirtyGroupAlpha)) != 0 && go != nullptr)
    {
        if (m_OwnTransformStamp != MessageReceiversStamp() || m_OwnTransformOwner != go)
        {
            m_OwnTransform = go->GetTransformIfFirst();
            m_OwnTransformOwner = go;
            m_OwnTransformStamp = m_OwnTransform != nullptr ? MessageReceiversStamp() : 0;
        }
        own = m_OwnTransform != nullptr ? m_OwnTransform : go->GetTransform();
    }
    if (bits & kDirtyOrderIndex)
    {
        if (isMain)
            e.orderIndex = slot.elementIndex;
        else
            e.orderIndex = m_MainSlot.list == &list ? m_MainSlot.elementIndex : -1;
    }
    if (bits & kDirtyMatrix)
        ComputeElementMatrix(own, list.rootWorldToLocal, e.matrix);
    if (bits & kDirtyVertices)
    {
        e.vertices = m_Vertices;
        e.vertexCount = m_VertexCount;
        e.vertexVersion = m_VertexVersion;
    }
    if (bits & kDirtyLocalBounds)
    {
        UIBounds b;
        for (int i = 0; i < m_VertexCount; ++i)
            b.Encapsulate(m_Vertices[i].position);
        e.localBounds = b;
    }
    if (bits & kDirtyCanvasRect)
    {
        if (e.localBounds.IsEmpty())
            e.canvasRect = Rectf(0, 0, 0, 0);
        else
        {
            // The corners of the box through the matrix, as centre and
            // extents in x and y.
            const Vector3f c = e.localBounds.GetCenter();
            const Vector3f x = e.localBounds.GetExtent();
            const Vector3f center = e.matrix.MultiplyPoint3(c);
            const Matrix4x4f& m = e.matrix;
            const float ex = std::fabs(m[0]) * x.x + std::fabs(m[4]) * x.y + std::fabs(m[8]) * x.z;
            const float ey = std::fabs(m[1]) * x.x + std::fabs(m[5]) * x.y + std::fabs(m[9]) * x.z;
            e.canvasRect = Rectf(center.x - ex, center.y - ey, 2 * ex, 2 * ey);
        }
    }
    if (bits & kDirtyMaskKind)
        e.maskKind = isMain ? (m_IsMask ? kMaskKindPush : kMaskKindNormal) : kMaskKindPop;
    if (bits & kDirtyColor)
        e.color = m_Color;
    if (bits & kDirtyGroupAlpha)
    {
        Transform* canvasTransform = m_Canvas != nullptr ? TransformOf(*m_Canvas) : nullptr;
        e.groupAlpha = GetCanvasGroupAlpha(own, canvasTransform, 1);
    }
    if (bits & kDirtyMaterial)
    {
        switch (e.maskKind)
        {
        case kMaskKindPush:
            e.materialID = m_MaskPushMaterialID;
            break;
        case kMaskKindPop:
            e.materialID = m_MaskPopMaterialID;
            break;
        default:
            e.materialID = m_MaterialID;
            break;
        }
        e.textureID = m_TextureID;
    }
    list.batchesDirty = 1;
}

static_assert(sizeof(Quaternionf) == sizeof(float) * 4 && sizeof(Vector3f) == sizeof(float) * 3,
              "rotation and scale are compared as packed floats");

namespace
{
// The upper 3 x 3 part, column by column.
void AxesOf(const Matrix4x4f& m, float axes[9])
{
    const float* d = m.GetPtr();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            axes[c * 3 + r] = d[c * 4 + r];
}

// Whether the n floats kept and value have the same bits.
bool SameBits(const float* kept, const float* value, int n)
{
    uint32_t differ = 0;
    for (int i = 0; i < n; ++i)
    {
        uint32_t a, b;
        std::memcpy(&a, &kept[i], sizeof(a));
        std::memcpy(&b, &value[i], sizeof(b));
        differ |= a ^ b;
    }
    return differ == 0;
}

// Whether kept holds the upper 3 x 3 part of m bit for bit, read from m in
// place (a copy on the stack read back in wider words waits on its stores).
bool SameAxes(const float kept[9], const Matrix4x4f& m)
{
    const float* d = m.GetPtr();
    return SameBits(kept, d, 3) && SameBits(kept + 3, d + 4, 3) && SameBits(kept + 6, d + 8, 3);
}
} // namespace

// The element's matrix is the canvas's world-to-local matrix times the
// transform's world matrix, which is the father's world matrix times the
// local one (what the transform's own cache holds once filled). When a
// subtree above was only moved, the axes of all three keep their bits and
// the product's translation is the only part that changes: it is the sum
// the full product forms, worked out here alone. Only a transform without
// children takes this way, so the caches its children would start from are
// still filled.
void CanvasRenderer::ComputeElementMatrix(Transform* own, const Matrix4x4f& root, Matrix4x4f& out)
{
    Transform* father =
        own != nullptr && own->GetChildrenCount() == 0 && !own->IsCacheValid() ? own->GetParent() : nullptr;
    if (father == nullptr || !father->IsCacheValid())
    {
        m_KeptAxes.valid = false;
        Matrix4x4f world;
        if (own != nullptr)
            own->GetCachedMatrixAndScaleClass(world);
        else
            world.SetIdentity();
        MultiplyAffineMatrices(root, world, out);
        return;
    }
    const Matrix4x4f& fatherMatrix = father->GetValidCachedMatrix();
    KeptAxes& kept = m_KeptAxes;
    const Quaternionf& rotation = own->GetLocalRotation();
    const Vector3f& scale = own->GetLocalScale();
    if (kept.valid && kept.scaleClass == own->GetOwnScaleClass() && SameAxes(kept.fatherAxes, fatherMatrix) &&
        SameAxes(kept.rootAxes, root) &&
        std::memcmp(kept.localRotation, &rotation, sizeof(kept.localRotation)) == 0 &&
        std::memcmp(kept.localScale, &scale, sizeof(kept.localScale)) == 0)
    {
        // The translation column of father x local (whose translation is
        // the local position), then of root x world: three products summed
        // left to right, the matrix's own translation added last.
        const float* f = fatherMatrix.GetPtr();
        const float* r = root.GetPtr();
        const Vector3f& p = own->GetLocalPosition();
        float w[3];
        for (int row = 0; row < 3; ++row)
        {
            w[row] = f[row] * p.x + f[4 + row] * p.y + f[8 + row] * p.z;
            w[row] += f[12 + row];
        }
        out = kept.element;
        for (int row = 0; row < 3; ++row)
        {
            float t = r[row] * w[0] + r[4 + row] * w[1] + r[8 + row] * w[2];
            t += r[12 + row];
            out[12 + row] = t;
        }
        return;
    }
    // Worked out in full: the own cache starts from the father's, which is
    // filled.
    Matrix4x4f world;
    own->GetCachedMatrixAndScaleClass(world);
    MultiplyAffineMatrices(root, world, out);
    AxesOf(fatherMatrix, kept.fatherAxes);
    AxesOf(root, kept.rootAxes);
    std::memcpy(kept.localRotation, &rotation, sizeof(kept.localRotation));
    std::memcpy(kept.localScale, &scale, sizeof(kept.localScale));
    kept.scaleClass = own->GetOwnScaleClass();
    kept.element = out;
    kept.valid = true;
}

void CanvasRenderer::UpdateElements()
{
    if (m_DirtyBits == 0 || (!m_MainSlot.IsInList() && !m_MaskPopSlot.IsInList()))
        return;
    Velmo::GameObject* go = GetGameObjectPtr();
    if ((go == nullptr || !IsActiveInHierarchy(*go)) && (m_DirtyBits & kDirtyApplyWhileInactive) == 0)
        return;
    WriteSlots(m_DirtyBits, go);
    m_DirtyBits = 0;
}

bool CanvasRenderer::IsActiveInHierarchy(Velmo::GameObject& go)
{
    const uint64_t stamp = Velmo::GameObject::GetActivationStamp();
    if (m_ActiveStamp != stamp || m_ActiveOwner != &go)
    {
        m_ActiveAnswer = go.IsActiveInHierarchy();
        m_ActiveStamp = stamp;
        m_ActiveOwner = &go;
    }
    return m_ActiveAnswer;
}

void CanvasRenderer::WriteSlots(uint16_t bits, Velmo::GameObject* go)
{
    if (m_MainSlot.IsInList())
        WriteElement(m_MainSlot.list->GetElement(m_MainSlot), m_MainSlot, true, bits, go);
    if (m_MaskPopSlot.IsInList())
        WriteElement(m_MaskPopSlot.list->GetElement(m_MaskPopSlot), m_MaskPopSlot, false, bits, go);
}

void CanvasRenderer::OnTransformChanged(int mask)
{
    if (mask & 0x20)
    {
        if (CanvasManager* manager = GetCanvasManager())
            manager->RemoveDirtyRenderer(m_Canvas, this);
        m_Canvas = FindCanvasInParents(TransformOf(*this));
        if (m_Canvas != nullptr)
        {
            SetHierarchyDirtyUpwards(m_Canvas);
            if (m_MainSlot.list != nullptr && m_MainSlot.list != &m_Canvas->GetElementList())
                m_MainSlot.list->hierarchyDirty = 1;
        }
        else if (m_MainSlot.list != nullptr)
            m_MainSlot.list->hierarchyDirty = 1;
    }
    if ((mask & 0x80) && m_MainSlot.list != nullptr)
        m_MainSlot.list->hierarchyDirty = 1;
    if (SendsMessageOnTransformChange(mask))
    {
        MessageData data;
        SendMessage(kOnRectTransformDimensionsChange, data);
    }
    ApplyTransformChange(mask);
}

// A move reaches the renderers below the moved transform in the change walk,
// fathers before children, while the walk has just read the transform and
// the renderer: a renderer with nothing else waiting writes where its
// elements now lie there and then, which is what the canvas's update would
// write from the same values, instead of being listed and read from memory
// again there. A renderer that would not write at the update either keeps
// the change unlisted: one in no list is given all its fields when a list
// takes it, one on an inactive game object when that becomes active (its
// transform's awakening walks it then, and the renderer is listed with what
// waits). Anything else waiting, or a list about to be rebuilt, leaves the
// move to the update.
bool CanvasRenderer::WriteMoveNow()
{
    const uint16_t bits = kDirtyMatrix | kDirtyCanvasRect;
    const bool main = m_MainSlot.IsInList(), maskPop = m_MaskPopSlot.IsInList();
    if (!main && !maskPop)
    {
        m_DirtyBits |= bits;
        return true;
    }
    if (m_Canvas == nullptr || (main && m_MainSlot.list->hierarchyDirty) ||
        (maskPop && m_MaskPopSlot.list->hierarchyDirty))
        return false;
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return false;
    if (!IsActiveInHierarchy(*go))
    {
        if ((m_DirtyBits & kDirtyApplyWhileInactive) != 0)
            return false;
        m_DirtyBits |= bits;
        return true;
    }
    if (m_DirtyBits != 0 || m_DirtyListCanvas != nullptr)
        return false;
    WriteSlots(bits, go);
    return true;
}

void CanvasRenderer::ApplyTransformChange(int mask)
{
    if (m_MainSlot.list != nullptr && m_MainSlot.list->hierarchyDirty)
        return;
    // A move, turn or scale (also as a transform wakes) changes where the
    // element lies, nothing else:
    // its order and mask kind change only when the list is rebuilt, and its
    // group alpha when the groups above it change, which they announce
    // themselves or which comes with a new parent. A map of thousands of
    // elements scrolled every frame would otherwise walk every element's
    // ancestors for canvas groups each frame.
    if (mask != 0 && (mask & ~int(kPositionRotationScaleChanged | kTransformAwakened)) == 0)
    {
        if (!WriteMoveNow())
            MarkDirty(kDirtyMatrix | kDirtyCanvasRect);
        return;
    }
    MarkDirty(kDirtyOrderIndex | kDirtyGroupAlpha | kDirtyMaskKind | kDirtyMatrix | kDirtyCanvasRect);
}

void CanvasRenderer::OnCanvasGroupChanged()
{
    MarkDirty(kDirtyGroupAlpha);
}
} // namespace UI

VELMO_CLASS_PREREGISTRATION(CanvasRenderer,
                            UI::CanvasRenderer::PreRegister(&UI::CanvasRenderer::InitializeClass))
