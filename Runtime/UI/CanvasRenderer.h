#pragma once
// CanvasRenderer: the native half of every UI graphic. Scripts hand it a
// colour, a material and texture, a mask flag and vertices; it keeps them,
// records what changed in dirty bits and, when its canvas updates, writes
// the changes into its elements of the canvas's element list. A mask
// renderer owns two extra materials that write and clear its stencil bit.
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/UI/Canvas.h"

class CanvasManager;
class Material;
class Texture;
class Transform;

namespace UI
{
enum CanvasRendererDirtyBits
{
    kDirtyCanvasRect = 0x001,
    kDirtyMatrix = 0x002,
    kDirtyLocalBounds = 0x004,
    kDirtyMaterial = 0x008,
    kDirtyMaskKind = 0x010,
    kDirtyVertices = 0x020,
    kDirtyColor = 0x040,
    kDirtyGroupAlpha = 0x080,
    kDirtyOrderIndex = 0x100,
    kDirtyApplyWhileInactive = 0x200,
    kDirtyAllElementFields = 0x1FF,
};

class CanvasRenderer : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(CanvasRenderer, 222, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    CanvasRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~CanvasRenderer() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;

    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetIsMask(bool mask);
    bool IsMask() const { return m_IsMask; }
    void SetMaterial(Material* material, Texture* texture);
    int32_t GetMaterialID() const { return m_MaterialID; }
    int32_t GetTextureID() const { return m_TextureID; }
    int32_t GetMaskPushMaterialID() const { return m_MaskPushMaterialID; }
    int32_t GetMaskPopMaterialID() const { return m_MaskPopMaterialID; }
    // Copies count vertices (none for count <= 0).
    void SetVertices(const UIVertex* vertices, int count);
    const UIVertex* GetVertices() const { return m_Vertices; }
    int GetVertexCount() const { return m_VertexCount; }
    void Clear();
    int GetAbsoluteDepth() const;
    uint16_t GetDirtyBits() const { return m_DirtyBits; }
    Canvas* GetCanvas() const { return m_Canvas; }

    // Finds the renderer's canvas; when it is canvas, adds an element for the
    // main slot (or the mask-pop slot) to its list. Returns the found canvas.
    Canvas* AssignToCanvas(Canvas& canvas, bool maskPopSlot);
    void UpdateElements();
    void OnTransformChanged(int mask);
    // Whether OnTransformChanged(mask) sends "OnRectTransformDimensionsChange".
    bool SendsMessageOnTransformChange(int mask) const;
    // What OnTransformChanged(mask) does besides that message, for a mask
    // without a new father or order.
    void ApplyTransformChange(int mask);
    void OnCanvasGroupChanged();

private:
    void MarkDirty(uint16_t bits);
    void CreateMaskMaterials();
    void DestroyMaskMaterials();
    void FreeVertices();
    // go: the renderer's game object (null when it has none).
    void WriteElement(RenderElement& element, ElementSlot& slot, bool isMain, uint16_t bits,
                      Velmo::GameObject* go);
    void ComputeElementMatrix(Transform* own, const Matrix4x4f& rootWorldToLocal, Matrix4x4f& out);
    // Writes the fields bits names into the elements of the slots in a list.
    void WriteSlots(uint16_t bits, Velmo::GameObject* go);
    // Writes a move into the elements at once when nothing else waits;
    // false leaves it to be marked.
    bool WriteMoveNow();
    // go->IsActiveInHierarchy(), kept while no activation step ran.
    bool IsActiveInHierarchy(Velmo::GameObject& go);

    // What the last element matrix worked out in full was made from: the
    // father's world axes, the own rotation, scale and scale class, and the
    // canvas's axes. While all of them keep their bits (a subtree above was
    // only moved), the element's axes keep theirs, and only its translation
    // is worked out again, by the operations of the full product in their
    // order, so it gets the same bits too.
    struct KeptAxes
    {
        float fatherAxes[9];
        float rootAxes[9];
        float localRotation[4];
        float localScale[3];
        int32_t scaleClass;
        Matrix4x4f element;
        bool valid = false;
    };

    ColorRGBAf m_Color;
    UIVertex* m_Vertices;
    int32_t m_VertexCount;
    int32_t m_MaterialID;
    int32_t m_MaskPushMaterialID;
    int32_t m_MaskPopMaterialID;
    int32_t m_TextureID;
    uint16_t m_DirtyBits;
    bool m_IsMask;
    // Whether the game object was active in the hierarchy, asked while the
    // game objects' activation stamp was m_ActiveStamp: a move below a map
    // then does not read the game object of each of its pictures.
    bool m_ActiveAnswer = false;
    Canvas* m_Canvas;
    // Where the canvas manager lists this renderer as waiting for its
    // elements (the canvas and the place in its list), so it is listed once
    // and taken out in constant time; beside the canvas and the bits, which
    // a move reads with them.
    friend class ::CanvasManager;
    Canvas* m_DirtyListCanvas = nullptr;
    int32_t m_DirtyListIndex = -1;
    ElementSlot m_MainSlot;
    ElementSlot m_MaskPopSlot;
    // The game object's transform, as its first component, while the
    // message receivers' stamp (which every change of a component list
    // moves) is m_OwnTransformStamp: an update then does not read the
    // game object's component list.
    Transform* m_OwnTransform = nullptr;
    Velmo::GameObject* m_OwnTransformOwner = nullptr;
    uint64_t m_OwnTransformStamp = 0;
    uint64_t m_VertexVersion = 0;
    KeptAxes m_KeptAxes;
    uint64_t m_ActiveStamp = 0;
    Velmo::GameObject* m_ActiveOwner = nullptr;
};
} // namespace UI
