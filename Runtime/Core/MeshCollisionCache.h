#pragma once
// MeshCollisionCache: the physics meshes a Mesh keeps for the colliders
// that share it unscaled, a convex one and a triangle one, made on first
// request with an identity transform through IPhysics and released with the
// mesh. While a mesh loads on the loading thread the cache may hold cooked
// streams instead; they become physics meshes after loading. Streams and
// meshes are kept apart, so whatever the cache holds when it goes is freed
// as what it is. Main thread, except PrepareOnLoadingThread.
class Mesh;
class MemoryStream;

class MeshCollisionCache
{
public:
    // Bits of a mesh's physics flags asking for a mesh cooked while loading.
    enum
    {
        kCookConvex = 1 << 1,
        kCookTriangles = 1 << 2
    };

    MeshCollisionCache() = default;
    ~MeshCollisionCache() { Release(); }
    MeshCollisionCache(const MeshCollisionCache&) = delete;
    MeshCollisionCache& operator=(const MeshCollisionCache&) = delete;

    // The mesh's data changed: when a physics mesh or stream exists, it is
    // out of date (new builds cook their own).
    void MarkChanged();
    bool IsDirty() const { return m_Dirty; }

    // The shared physics mesh (an NxTriangleMesh or NxConvexMesh), made and
    // kept on first request; null when it cannot be made.
    void* GetTriangleMesh(Mesh& mesh);
    void* GetConvexMesh(Mesh& mesh);
    void* PeekTriangleMesh() const { return m_Triangle; }
    void* PeekConvexMesh() const { return m_Convex; }

    void PrepareOnLoadingThread(Mesh& mesh, int physicsFlags);
    // Awake mode bit 0 clear with something kept: out of date; bit 1 set:
    // the kept streams become physics meshes.
    void FinishAfterLoad(int awakeMode);

    // Frees meshes and streams; all become null.
    void Release();

private:
    void* m_Convex = nullptr;
    void* m_Triangle = nullptr;
    MemoryStream* m_ConvexStream = nullptr;
    MemoryStream* m_TriangleStream = nullptr;
    bool m_Dirty = false;
};
