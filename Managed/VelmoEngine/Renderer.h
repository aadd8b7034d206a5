#pragma once
// VelmoEngine.Renderer (enabled state, materials, world bounds, sorting),
// its mesh kind VelmoEngine.MeshRenderer, VelmoEngine.MeshFilter (the mesh
// drawn), VelmoEngine.LineRenderer (widths, colours and points) and
// VelmoEngine.QualitySettings (the active colour space).
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Material;
struct Mesh;

struct Renderer : Component
{
    NABRIX_CLASS_BODY(Renderer);
    bool get_enabled();
    void set_enabled(bool value);
    // Material 0 made private to this renderer on first read.
    nabrix::Ref<Material> get_material();
    // Keeps a list of two or more materials and replaces the first.
    void set_material(Material* value);
    nabrix::Ref<Material> get_sharedMaterial();
    void set_sharedMaterials(nabrix::ArrayOf<Material*>* value);
    // As sharedMaterials; a null array raises.
    void set_materials(nabrix::ArrayOf<Material*>* value);
    // The world box of the renderer's game object.
    Bounds get_bounds();
    void INTERNAL_get_bounds(Bounds& value);
    void set_sortingLayerName(System::String* value);
    int32_t get_sortingLayerID();
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
};

struct MeshRenderer : Renderer
{
    NABRIX_CLASS_BODY(MeshRenderer);
};

struct MeshFilter : Component
{
    NABRIX_CLASS_BODY(MeshFilter);
    nabrix::Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(Mesh* value);
    void set_mesh(Mesh* value);
};

struct LineRenderer : Renderer
{
    NABRIX_CLASS_BODY(LineRenderer);
    void SetWidth(float start, float end);
    static void INTERNAL_CALL_SetWidth(LineRenderer* self, float start, float end);
    void SetColors(Color start, Color end);
    static void INTERNAL_CALL_SetColors(LineRenderer* self, Color& start, Color& end);
    void SetVertexCount(int32_t count);
    static void INTERNAL_CALL_SetVertexCount(LineRenderer* self, int32_t count);
    void SetPosition(int32_t index, Vector3 position);
    static void INTERNAL_CALL_SetPosition(LineRenderer* self, int32_t index, Vector3& position);
};

enum class ColorSpace : int32_t
{
    Uninitialized = -1,
    Gamma = 0,
    Linear = 1,
};

struct QualitySettings : System::Object
{
    NABRIX_CLASS_BODY(QualitySettings);
    // Linear only when the player asks for it and the device can draw it.
    static ColorSpace get_activeColorSpace();
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::ColorSpace);
