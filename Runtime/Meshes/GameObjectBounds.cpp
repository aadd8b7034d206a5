/*
 * Finds one box for a game object by trying sources in order and stopping at the first that
 * answers. A renderer counts only while the object is active and the renderer is renderable;
 * otherwise the query falls through to the mesh. Both bool queries write the output in either
 * case: a zero box goes with false. The sprite hook serves the world query alone and may stay
 * unset.
 */
#include "Runtime/Meshes/GameObjectBounds.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
SpriteRendererLocalBoundsFunction gSpriteBounds = nullptr;
const AABB kZeroBox(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

Renderer* ActiveRenderer(Velmo::GameObject& go)
{
    Renderer* renderer = static_cast<Renderer*>(go.QueryComponentByClassID(Renderer::kClassID));
    // The enabled flag is not consulted: a disabled renderer still has a box.
    if (renderer != nullptr && go.IsActiveInHierarchy() && renderer->IsRenderable())
        return renderer;
    return nullptr;
}

Mesh* FilterMesh(Velmo::GameObject& go)
{
    MeshFilter* filter = static_cast<MeshFilter*>(go.QueryComponentByClassID(MeshFilter::kClassID));
    return filter != nullptr ? filter->GetSharedMeshPtr() : nullptr;
}
} // namespace

void SetSpriteRendererLocalBoundsFunction(SpriteRendererLocalBoundsFunction function)
{
    gSpriteBounds = function;
}

bool GetGameObjectWorldBounds(Velmo::GameObject& go, AABB& out)
{
    if (Renderer* renderer = ActiveRenderer(go))
    {
        out = renderer->GetWorldAABB();
        return true;
    }
    AABB local;
    bool found = false;
    if (Mesh* mesh = FilterMesh(go))
    {
        local = mesh->GetBounds();
        found = true;
    }
    else if (gSpriteBounds != nullptr)
        found = gSpriteBounds(go, local);
    Transform* t = go.GetTransform();
    if (!found || t == nullptr)
    {
        out = kZeroBox;
        return false;
    }
    // Mesh and sprite boxes are in the object's own space, unlike the renderer's box above, so
    // they still need the transform.
    TransformAABBByMatrix(local, t->GetCachedLocalToWorldMatrix(), out);
    return true;
}

AABB GetGameObjectWorldBounds(Velmo::GameObject& go)
{
    AABB box;
    // The result flag is dropped, so a caller sees a zero box at the origin when nothing was
    // found.
    GetGameObjectWorldBounds(go, box);
    return box;
}

bool GetGameObjectLocalBounds(Velmo::GameObject& go, AABB& out)
{
    if (Renderer* renderer = ActiveRenderer(go))
    {
        const TransformInfo& info = renderer->GetTransformInfo();
        Transform* t = go.GetTransform();
        const Matrix4x4f toLocal = t != nullptr ? t->GetWorldToLocalMatrix() : Matrix4x4f().SetIdentity();
        // The renderer's box belongs to the renderer's own world matrix, so it goes out to world
        // space and back through the object's transform.
        TransformAABBByMatrix(info.localAABB, toLocal * info.worldMatrix, out);
        return true;
    }
    if (Mesh* mesh = FilterMesh(go))
    {
        out = mesh->GetBounds();
        return true;
    }
    out = kZeroBox;
    return false;
}
