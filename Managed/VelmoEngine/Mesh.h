#pragma once
// VelmoEngine.Mesh: meshes made and edited by scripts. Every member calls one
// internal call; this build offers setters only (no vertex or index getters).
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Mesh : Object
{
    NABRIX_CLASS_BODY(Mesh);
    void Ctor();
    static void Internal_Create(Mesh* self);
    // Keeps the vertex layout.
    void Clear();
    void Clear(bool keepVertexLayout);
    void set_vertices(nabrix::ArrayOf<Vector3>* value);
    void set_normals(nabrix::ArrayOf<Vector3>* value);
    void set_tangents(nabrix::ArrayOf<Vector4>* value);
    void set_uv(nabrix::ArrayOf<Vector2>* value);
    void set_uv2(nabrix::ArrayOf<Vector2>* value);
    void set_colors(nabrix::ArrayOf<Color>* value);
    void set_colors32(nabrix::ArrayOf<Color32>* value);
    Bounds get_bounds();
    void set_bounds(Bounds value);
    void INTERNAL_get_bounds(Bounds& value);
    void INTERNAL_set_bounds(Bounds& value);
    void RecalculateBounds();
    void RecalculateNormals();
    void set_triangles(nabrix::ArrayOf<int32_t>* value);
    void SetTriangles(nabrix::ArrayOf<int32_t>* triangles, int32_t submesh);
    void set_subMeshCount(int32_t value);
};
} // namespace VelmoEngine
