/*
 * Builds grids of quads or triangles as sets of meshes and keeps one set per kind in static
 * fields, so a layout that stays the same is not rebuilt. Quads::GetMeshes and
 * Triangles::GetMeshes go through one template, which tests the cached set, destroys a stale one
 * and fills a new array through the kind's own GetMesh. The two kinds share the code but not the
 * state. The cache owns its meshes: callers must not destroy them or hold them past a change of
 * layout or a Cleanup.
 */
#include "Managed/Effects/BatchMeshes.h"

#include "Managed/Effects/EffectsText.h"
#include "Managed/Effects/PostEffectsBase.h"
#include "Managed/VelmoEngine/Mathf.h"

using Effects::Quads;
using Effects::Triangles;
using VelmoEngine::Mesh;
using MeshArray = nabrix::ArrayOf<Mesh*>;

nabrix::ArrayOf<Mesh*>* Quads::meshes = nullptr;
int32_t Quads::currentQuads = 0;
int32_t Quads::currentWidth = 0;
nabrix::ArrayOf<Mesh*>* Triangles::meshes = nullptr;
int32_t Triangles::currentTris = 0;
int32_t Triangles::currentWidth = 0;

NABRIX_DEFINE_CLASS(Quads, VelmoEngine::ScriptBehaviour, Effects::kEffectsAssembly, "", "Quads")
{
    b.StaticField("meshes", &Quads::meshes);
    b.StaticField("currentQuads", &Quads::currentQuads);
    b.StaticField("currentWidth", &Quads::currentWidth);
    b.Method<&Quads::HasMeshes>("HasMeshes");
    b.Method<&Quads::GetMeshes>("GetMeshes");
    b.Method<&Quads::GetMesh>("GetMesh");
    b.Method<&Quads::Cleanup>("Cleanup");
    b.Method<&Quads::Main>("Main");
}

NABRIX_DEFINE_CLASS(Triangles, VelmoEngine::ScriptBehaviour, Effects::kEffectsAssembly, "", "Triangles")
{
    b.StaticField("meshes", &Triangles::meshes);
    b.StaticField("currentTris", &Triangles::currentTris);
    b.StaticField("currentWidth", &Triangles::currentWidth);
    b.Method<&Triangles::HasMeshes>("HasMeshes");
    b.Method<&Triangles::GetMeshes>("GetMeshes");
    b.Method<&Triangles::GetMesh>("GetMesh");
    b.Method<&Triangles::Cleanup>("Cleanup");
    b.Method<&Triangles::Main>("Main");
}

namespace
{
// A missing array counts as not alive, and so does a set in which a single mesh has gone; an empty
// array passes. HasMeshes and the cache test both rely on this.
bool AllAlive(MeshArray* meshes)
{
    if (meshes == nullptr)
        return false;
    for (int32_t i = 0; i < meshes->Length(); ++i)
        if (!Effects::Exists((*meshes)[i]))
            return false;
    return true;
}

// Takes the field by reference and leaves it null, so AllAlive then fails and the next request
// rebuilds. The stored count and width may stay stale because of that.
void DestroyAll(MeshArray*& meshes)
{
    if (meshes == nullptr)
        return;
    for (int32_t i = 0; i < meshes->Length(); ++i)
    {
        // A slot can still hold a reference to a mesh that no longer exists. Such a slot is only
        // cleared, not destroyed a second time.
        if ((*meshes)[i] != nullptr)
        {
            if (Effects::Exists((*meshes)[i]))
                VelmoEngine::Object::DestroyImmediate((*meshes)[i]);
            (*meshes)[i] = nullptr;
        }
    }
    meshes = nullptr;
}

// The cached set for this layout, or a new one replacing (and destroying)
// the old. A grid with no cells has no meshes.
template <class Kind>
MeshArray* GetGridMeshes(MeshArray*& meshes, int32_t& count, int32_t& width, int32_t totalWidth,
                         int32_t totalHeight)
{
    // Returns a fresh empty array and leaves the cached set and its layout untouched.
    if (totalWidth <= 0 || totalHeight <= 0)
        return MeshArray::New(0);
    const int32_t t = totalWidth * totalHeight;
    // Cell count and width together fix the height. A 20 by 10 and a 10 by 20 grid both have 200
    // cells, and the width tells them apart.
    if (AllAlive(meshes) && count == t && width == totalWidth)
        return meshes;
    // The old set goes before the new one is built. If building stops half way the field is still
    // null, so the new count and width cannot pass for a finished set.
    DestroyAll(meshes);
    count = t;
    width = totalWidth;
    const int32_t m = Kind::kBatchSize;
    // Rounds up so that a partly filled last batch gets its own slot: 200 by 100 quads are 20000
    // cells, and 20000 / 10833 gives 2 meshes.
    MeshArray* made = MeshArray::New(VelmoEngine::Mathf::CeilToInt(float(t) / float(m)));
    int32_t index = 0;
    for (int32_t i = 0; i < t; i += m)
    {
        // A full batch, or what is left for the last one. With 20000 quads the calls get 10833
        // cells from offset 0 and 9167 from offset 10833.
        const int32_t n =
            VelmoEngine::Mathf::FloorToInt(VelmoEngine::Mathf::Clamp(float(t - i), 0.0f, float(m)));
        (*made)[index++] = Kind::GetMesh(n, i, totalWidth, totalHeight);
    }
    meshes = made;
    return meshes;
}

// Cells run row by row from the bottom left, and the result lies in 0 to below 1. Cell 7 of a 4 by
// 3 grid is column 3, row 1, so x = 0.75 and y = 0.333.
void CellCorner(int32_t cell, int32_t totalWidth, int32_t totalHeight, float& x, float& y)
{
    x = float(cell % totalWidth) / float(totalWidth);
    y = float(cell / totalWidth) / float(totalHeight);
}
} // namespace

bool Quads::HasMeshes()
{
    return AllAlive(meshes);
}

MeshArray* Quads::GetMeshes(int32_t totalWidth, int32_t totalHeight)
{
    return GetGridMeshes<Quads>(meshes, currentQuads, currentWidth, totalWidth, totalHeight);
}

// Despite their names, triCount and triOffset count cells, one quad each. Bad sizes or a negative
// count give null; a count of 0 gives a mesh with empty arrays.
Mesh* Quads::GetMesh(int32_t triCount, int32_t triOffset, int32_t totalWidth, int32_t totalHeight)
{
    if (totalWidth <= 0 || totalHeight <= 0 || triCount < 0)
        return nullptr;
    Mesh* mesh = nabrix::New<Mesh>();
    mesh->set_hideFlags(VelmoEngine::HideFlags::DontSave);
    auto* vertices = nabrix::ArrayOf<VelmoEngine::Vector3>::New(triCount * 4);
    auto* uv = nabrix::ArrayOf<VelmoEngine::Vector2>::New(triCount * 4);
    auto* uv2 = nabrix::ArrayOf<VelmoEngine::Vector2>::New(triCount * 4);
    auto* triangles = nabrix::ArrayOf<int32_t>::New(triCount * 6);
    for (int32_t k = 0; k < triCount; ++k)
    {
        float x = 0, y = 0;
        CellCorner(triOffset + k, totalWidth, totalHeight, x, y);
        // Maps 0..1 to -1..1: x = 0.75 becomes 0.5. The four corners share this point, so the quad
        // has no area until something spreads them by their uv.
        const VelmoEngine::Vector3 position{x * 2 - 1, y * 2 - 1, 1.0f};
        const int32_t v = k * 4;
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            (*vertices)[v + corner] = position;
            (*uv2)[v + corner] = VelmoEngine::Vector2{x, y};
        }
        (*uv)[v + 0] = VelmoEngine::Vector2{0, 0};
        (*uv)[v + 1] = VelmoEngine::Vector2{1, 0};
        (*uv)[v + 2] = VelmoEngine::Vector2{0, 1};
        (*uv)[v + 3] = VelmoEngine::Vector2{1, 1};
        // Six indices for four vertices: the two triangles share corners 1 and 2. For k = 1 they
        // are 4, 5, 6 and 5, 6, 7.
        const int32_t t = k * 6;
        (*triangles)[t + 0] = v;
        (*triangles)[t + 1] = v + 1;
        (*triangles)[t + 2] = v + 2;
        (*triangles)[t + 3] = v + 1;
        (*triangles)[t + 4] = v + 2;
        (*triangles)[t + 5] = v + 3;
    }
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_uv(uv);
    mesh->set_uv2(uv2);
    return mesh;
}

void Quads::Cleanup()
{
    DestroyAll(meshes);
}

bool Triangles::HasMeshes()
{
    return AllAlive(meshes);
}

MeshArray* Triangles::GetMeshes(int32_t totalWidth, int32_t totalHeight)
{
    return GetGridMeshes<Triangles>(meshes, currentTris, currentWidth, totalWidth, totalHeight);
}

// As in Quads::GetMesh, the count and offset are in cells, here with three vertices per cell and
// none shared, so the index list simply counts up.
Mesh* Triangles::GetMesh(int32_t triCount, int32_t triOffset, int32_t totalWidth, int32_t totalHeight)
{
    if (totalWidth <= 0 || totalHeight <= 0 || triCount < 0)
        return nullptr;
    Mesh* mesh = nabrix::New<Mesh>();
    mesh->set_hideFlags(VelmoEngine::HideFlags::DontSave);
    auto* vertices = nabrix::ArrayOf<VelmoEngine::Vector3>::New(triCount * 3);
    auto* uv = nabrix::ArrayOf<VelmoEngine::Vector2>::New(triCount * 3);
    auto* uv2 = nabrix::ArrayOf<VelmoEngine::Vector2>::New(triCount * 3);
    auto* triangles = nabrix::ArrayOf<int32_t>::New(triCount * 3);
    for (int32_t k = 0; k < triCount; ++k)
    {
        float x = 0, y = 0;
        CellCorner(triOffset + k, totalWidth, totalHeight, x, y);
        const VelmoEngine::Vector3 position{x * 2 - 1, y * 2 - 1, 1.0f};
        const int32_t v = k * 3;
        for (int32_t corner = 0; corner < 3; ++corner)
        {
            (*vertices)[v + corner] = position;
            (*uv2)[v + corner] = VelmoEngine::Vector2{x, y};
            (*triangles)[v + corner] = v + corner;
        }
        (*uv)[v + 0] = VelmoEngine::Vector2{0, 0};
        (*uv)[v + 1] = VelmoEngine::Vector2{1, 0};
        (*uv)[v + 2] = VelmoEngine::Vector2{0, 1};
    }
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_uv(uv);
    mesh->set_uv2(uv2);
    return mesh;
}

void Triangles::Cleanup()
{
    DestroyAll(meshes);
}
