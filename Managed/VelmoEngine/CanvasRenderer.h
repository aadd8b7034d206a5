#pragma once
// VelmoEngine.CanvasRenderer: how a UI graphic hands its colour, material,
// texture, mask state and vertices to the native canvas renderer; and
// VelmoEngine.UIVertex, the 60-byte vertex shared byte for byte with it.
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct Material;
struct Texture;

#pragma pack(push, 1)
struct UIVertex
{
    NABRIX_CLASS_BODY(UIVertex);
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    static Color32 s_DefaultColor;
    static Vector4 s_DefaultTangent;
    // Position 0, normal (0, 0, -1), white, uvs 0, tangent (1, 0, 0, -1): the
    // vertex UI graphics start each of theirs from.
    static UIVertex simpleVert;
};
#pragma pack(pop)
static_assert(sizeof(UIVertex) == 60, "UIVertex is 60 bytes");

struct CanvasRenderer : Component
{
    NABRIX_CLASS_BODY(CanvasRenderer);

    void SetColor(Color color) { INTERNAL_CALL_SetColor(this, color); }
    static void INTERNAL_CALL_SetColor(CanvasRenderer* self, Color& color);
    Color GetColor();
    void set_isMask(bool value);
    void SetMaterial(Material* material, Texture* texture);
    // More than 65535 vertices: a warning, the caller's list emptied and no
    // vertices uploaded.
    void SetVertices(System::Collections::Generic::List<UIVertex>* vertices);
    // More than 65535: a warning and no vertices; at most the array's length.
    void SetVertices(nabrix::ArrayOf<UIVertex>* vertices, int32_t size);
    void SetVerticesInternal(System::Object* vertices);
    void SetVerticesInternalArray(nabrix::ArrayOf<UIVertex>* vertices, int32_t size);
    void Clear();
    int32_t get_absoluteDepth();
};
} // namespace VelmoEngine
