/*
 * Registers the Mesh class with the managed runtime and passes its operations on to native code
 * through internal calls. Each forwarding method keeps its own function-local static InternalCall,
 * built from its lookup entry on the first call and reused by all meshes afterwards. Construction
 * hands the new wrapper to Internal_Create, and the other calls then identify the mesh by that
 * same wrapper. Arguments are neither checked nor converted here, so a null array or an
 * out-of-range submesh index reaches native code as given.
 */
#include "Managed/VelmoEngine/Mesh.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Bounds;
using VelmoEngine::Color;
using VelmoEngine::Color32;
using VelmoEngine::Mesh;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::Vector4;

NABRIX_DEFINE_CLASS(Mesh, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "Mesh")
{
    using M = Mesh;
    // For entry points that scripts should not call directly: the native create call and the two
    // by-reference bounds calls.
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Constructor<&M::Ctor>();
    b.Method<&M::Internal_Create>("Internal_Create", kInternal).Attribute<VelmoEngine::WrapperlessIcall>();
    // Clear is overloaded, so the cast to an exact member pointer type selects which body is
    // bound; &M::Clear alone would be ambiguous as a template argument.
    b.Method<static_cast<void (M::*)()>(&M::Clear)>("Clear");
    b.Method<static_cast<void (M::*)(bool)>(&M::Clear)>("Clear").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::set_vertices>("set_vertices").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::set_normals>("set_normals").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::set_tangents>("set_tangents").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::set_uv>("set_uv").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::set_uv2>("set_uv2").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::set_colors>("set_colors").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::set_colors32>("set_colors32").Attribute<VelmoEngine::WrapperlessIcall>();
    // The bounds properties carry no WrapperlessIcall because they are ordinary code; the
    // attribute sits on the INTERNAL_ pair below, whose bodies make the internal call themselves.
    b.Method<&M::get_bounds>("get_bounds");
    b.Method<&M::set_bounds>("set_bounds");
    b.Method<&M::INTERNAL_get_bounds>("INTERNAL_get_bounds", kInternal)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::INTERNAL_set_bounds>("INTERNAL_set_bounds", kInternal)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::RecalculateBounds>("RecalculateBounds").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::RecalculateNormals>("RecalculateNormals").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::set_triangles>("set_triangles").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::SetTriangles>("SetTriangles").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::set_subMeshCount>("set_subMeshCount").Attribute<VelmoEngine::WrapperlessIcall>();
}

void Mesh::Ctor()
{
    Internal_Create(this);
}

void Mesh::Internal_Create(Mesh* self)
{
    static nabrix::InternalCall<void(Mesh*)> icall(kInternalCallLookup_Mesh_Internal_Create);
    icall(self);
}

void Mesh::Clear()
{
    Clear(true);
}

void Mesh::Clear(bool keepVertexLayout)
{
    static nabrix::InternalCall<void(Mesh*, bool)> icall(kInternalCallLookup_Mesh_Clear);
    icall(this, keepVertexLayout);
}

// Name is both the method name and the tail of the lookup entry: set_uv expands to
// kInternalCallLookup_Mesh_set_uv. A setter added here therefore needs an entry of exactly that
// name in the internal call list, and each expansion gets a separate static icall.
#define VELMO_MESH_ARRAY_SETTER_(Name, Element)                                                              \
    void Mesh::Name(nabrix::ArrayOf<Element>* value)                                                         \
    {                                                                                                        \
        static nabrix::InternalCall<void(Mesh*, nabrix::ArrayOf<Element>*)> icall(                           \
            kInternalCallLookup_Mesh_##Name);                                                                \
        icall(this, value);                                                                                  \
    }
// The element type must agree with the header declaration and with what native code reads from the
// array: tangents have four components where normals have three, and set_colors and set_colors32
// differ only in their element type.
VELMO_MESH_ARRAY_SETTER_(set_vertices, Vector3)
VELMO_MESH_ARRAY_SETTER_(set_normals, Vector3)
VELMO_MESH_ARRAY_SETTER_(set_tangents, Vector4)
VELMO_MESH_ARRAY_SETTER_(set_uv, Vector2)
VELMO_MESH_ARRAY_SETTER_(set_uv2, Vector2)
VELMO_MESH_ARRAY_SETTER_(set_colors, Color)
VELMO_MESH_ARRAY_SETTER_(set_colors32, Color32)
VELMO_MESH_ARRAY_SETTER_(set_triangles, int32_t)
#undef VELMO_MESH_ARRAY_SETTER_

Bounds Mesh::get_bounds()
{
    // Bounds crosses the call by reference, so the native side fills this local. It starts zeroed,
    // which makes the result defined even if nothing is written to it.
    Bounds value{};
    INTERNAL_get_bounds(value);
    return value;
}

void Mesh::set_bounds(Bounds value)
{
    // The parameter is already a private copy of the caller's bounds, so it can bind to the
    // non-const reference and nothing written through it gets back to the caller.
    INTERNAL_set_bounds(value);
}

void Mesh::INTERNAL_get_bounds(Bounds& value)
{
    static nabrix::InternalCall<void(Mesh*, Bounds&)> icall(kInternalCallLookup_Mesh_INTERNAL_get_bounds);
    icall(this, value);
}

void Mesh::INTERNAL_set_bounds(Bounds& value)
{
    static nabrix::InternalCall<void(Mesh*, Bounds&)> icall(kInternalCallLookup_Mesh_INTERNAL_set_bounds);
    icall(this, value);
}

void Mesh::RecalculateBounds()
{
    static nabrix::InternalCall<void(Mesh*)> icall(kInternalCallLookup_Mesh_RecalculateBounds);
    icall(this);
}

void Mesh::RecalculateNormals()
{
    static nabrix::InternalCall<void(Mesh*)> icall(kInternalCallLookup_Mesh_RecalculateNormals);
    icall(this);
}

// Takes the index list for one submesh, while set_triangles has no submesh argument; the two use
// separate internal calls.
void Mesh::SetTriangles(nabrix::ArrayOf<int32_t>* triangles, int32_t submesh)
{
    static nabrix::InternalCall<void(Mesh*, nabrix::ArrayOf<int32_t>*, int32_t)> icall(
        kInternalCallLookup_Mesh_SetTriangles);
    icall(this, triangles, submesh);
}

void Mesh::set_subMeshCount(int32_t value)
{
    static nabrix::InternalCall<void(Mesh*, int32_t)> icall(kInternalCallLookup_Mesh_set_subMeshCount);
    icall(this, value);
}
