/*
 * Each collision mesh is held here as a cooked stream, a finished physics mesh, or neither.
 * PrepareOnLoadingThread cooks streams, and FinishAfterLoad later turns them into meshes and
 * deletes them. The getters pay no heed to streams: asked earlier, they build straight from the
 * mesh data, and FinishAfterLoad then drops the waiting stream unused.
 */
#include "Runtime/Core/MeshCollisionCache.h"

#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Matrix4x4.h"

// With nothing kept there is nothing out of date, as the next request builds from the current
// data.
void MeshCollisionCache::MarkChanged()
{
    if (m_Convex != nullptr || m_Triangle != nullptr || m_ConvexStream != nullptr ||
        m_TriangleStream != nullptr)
        m_Dirty = true;
}

namespace
{
void* MakeMesh(Mesh& mesh, bool convex)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return nullptr;
    Matrix4x4f identity;
    identity.SetIdentity();
    return physics->CreateNxMeshFromMesh(mesh, convex, identity, 0);
}
} // namespace

void* MeshCollisionCache::GetTriangleMesh(Mesh& mesh)
{
    // A failed build leaves the field null, so the next request tries again. A kept mesh is
    // returned even when the cache is marked dirty.
    if (m_Triangle == nullptr)
        m_Triangle = MakeMesh(mesh, false);
    return m_Triangle;
}

void* MeshCollisionCache::GetConvexMesh(Mesh& mesh)
{
    if (m_Convex == nullptr)
        m_Convex = MakeMesh(mesh, true);
    return m_Convex;
}

void MeshCollisionCache::PrepareOnLoadingThread(Mesh& mesh, int physicsFlags)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    // Checking for a stream already kept matters as well as for a mesh: overwriting the pointer
    // would leak the earlier stream.
    if ((physicsFlags & kCookTriangles) != 0 && m_TriangleStream == nullptr && m_Triangle == nullptr)
        m_TriangleStream = physics->CookMeshToStream(mesh, false);
    if ((physicsFlags & kCookConvex) != 0 && m_ConvexStream == nullptr && m_Convex == nullptr)
        m_ConvexStream = physics->CookMeshToStream(mesh, true);
}

void MeshCollisionCache::FinishAfterLoad(int awakeMode)
{
    // This comes before the streams are used up, so a waiting stream alone is enough to mark the
    // cache. Mode 2 marks and builds, mode 3 only builds, mode 1 does neither.
    if ((awakeMode & 1) == 0)
        MarkChanged();
    IPhysics* physics = GetIPhysics();
    if ((awakeMode & 2) == 0 || physics == nullptr)
        return;
    if (m_TriangleStream != nullptr)
    {
        if (m_Triangle == nullptr)
            m_Triangle = physics->CreateNxMeshFromStream(false, *m_TriangleStream);
        physics->DeleteMemoryStream(m_TriangleStream);
        m_TriangleStream = nullptr;
    }
    if (m_ConvexStream != nullptr)
    {
        if (m_Convex == nullptr)
            m_Convex = physics->CreateNxMeshFromStream(true, *m_ConvexStream);
        physics->DeleteMemoryStream(m_ConvexStream);
        m_ConvexStream = nullptr;
    }
}

void MeshCollisionCache::Release()
{
    IPhysics* physics = GetIPhysics();
    // Without physics the kit is gone and took its meshes with it.
    if (physics != nullptr)
    {
        // The void pointers carry no type, so the casts rely on m_Triangle being filled only by
        // non-convex builds and m_Convex only by convex ones.
        if (m_Triangle != nullptr)
            physics->ReleaseNxTriangleMesh(*static_cast<NxTriangleMesh*>(m_Triangle));
        if (m_Convex != nullptr)
            physics->ReleaseNxConvexMesh(*static_cast<NxConvexMesh*>(m_Convex));
        physics->DeleteMemoryStream(m_TriangleStream);
        physics->DeleteMemoryStream(m_ConvexStream);
    }
    // Clearing the fields lets the destructor run after an explicit Release without freeing
    // anything twice.
    m_Triangle = m_Convex = nullptr;
    m_TriangleStream = m_ConvexStream = nullptr;
}
