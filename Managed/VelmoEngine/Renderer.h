#pragma once
// VelmoEngine.Renderer (enabled state, world bounds, sorting), its mesh kind
// VelmoEngine.MeshRenderer, and VelmoEngine.MeshFilter (the mesh drawn).
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Geometry.h"

namespace VelmoEngine
{
struct Mesh;

struct Renderer : Component
{
    NABRIX_CLASS_BODY(Renderer);
    bool get_enabled();
    void set_enabled(bool value);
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
    Mesh* get_sharedMesh();
    void set_sharedMesh(Mesh* value);
    void set_mesh(Mesh* value);
};
} // namespace VelmoEngine
