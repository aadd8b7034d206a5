/*
 * Builds small game objects around quads and checks how a MeshRenderer joins the renderer scene,
 * keeps its material slots, is stored, and picks its mesh, bounds and draw mesh. Components and
 * setters queue a renderer, and Renderer::UpdateQueuedRenderers then gives it a scene node, so
 * tests call it before they read a handle. The scene and the material-instancing function are
 * global state shared by the tests, which is why a test that changes them puts them back at its
 * end.
 */
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Tests/Runtime/Meshes/MeshTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
class RendererTest : public MeshTestFixture
{
protected:
    // A game object with a Transform, a MeshFilter holding the mesh and a
    // MeshRenderer with one material slot.
    MeshRenderer* MakeDrawn(Mesh* mesh, const char* name = "drawn", bool active = true)
    {
        Velmo::GameObject* go = MakeTestGameObject(name, active);
        // The filter comes first and already holds the mesh when the renderer is added, so the
        // renderer can pick it up on creation. The game object owns both components; callers get a
        // plain pointer.
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(mesh);
        return static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
    }
};

TEST_F(RendererTest, EntersTheSceneOnlyThroughTheUpdateListAndLeavesAtOnce)
{
    Mesh* quad = NewQuad(2.0f);
    MeshRenderer* renderer = MakeDrawn(quad);
    renderer->GetGameObject().SetLayer(5);
    renderer->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(10, 0, 0));
    // A handle of -1 means the renderer has no scene node. Layer and position are set while it is
    // still queued, so the node must take its values when the queue is processed.
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    EXPECT_TRUE(renderer->IsInUpdateList());

    Renderer::UpdateQueuedRenderers();
    ASSERT_NE(renderer->GetSceneHandle(), -1);
    EXPECT_FALSE(renderer->IsInUpdateList());
    SceneNode* node = GetRendererScene().GetNode(renderer->GetSceneHandle());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->layer, 5);
    // The quad spans 0 to 2 in x and y, so its local centre is (1, 1, 0); the position (10, 0, 0)
    // moves that to (11, 1, 0).
    EXPECT_EQ(node->worldAABB.m_Center, Vector3f(11, 1, 0));

    // A visible renderer hears "OnBecameInvisible" when it is disabled.
    renderer->RendererBecameVisible();
    // Leaving does not wait for the queue: the handle must be -1 right after the call, with no
    // UpdateQueuedRenderers in between.
    renderer->SetEnabled(false);
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    EXPECT_FALSE(renderer->IsSeenByAnyCamera());
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 0);

    renderer->SetEnabled(true);
    Renderer::UpdateQueuedRenderers();
    EXPECT_NE(renderer->GetSceneHandle(), -1);
    // Deactivating the game object takes the node away at once too, although the component itself
    // stays enabled.
    renderer->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
}

TEST_F(RendererTest, RemovingANodeRewritesTheHandleOfTheMovedOne)
{
    Mesh* quad = NewQuad();
    MeshRenderer* a = MakeDrawn(quad, "a");
    MeshRenderer* b = MakeDrawn(quad, "b");
    Renderer::UpdateQueuedRenderers();
    const int handleA = a->GetSceneHandle();
    ASSERT_NE(handleA, b->GetSceneHandle());
    // Clearing the flag removes a's node. If b's node moves into the freed place, b's stored
    // handle has to follow it, or the lookup through b's handle below would miss its node.
    a->SetRenderableFlag(false);
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 1);
    EXPECT_EQ(GetRendererScene().GetNode(b->GetSceneHandle())->renderer, static_cast<BaseRenderer*>(b));

    // While the scene is locked a renderer stays outside until linked again.
    GetRendererScene().SetLocked(true);
    a->SetRenderableFlag(true);
    Renderer::UpdateQueuedRenderers();
    EXPECT_EQ(a->GetSceneHandle(), -1);
    // The scene outlives this test, so a lock left on would keep the renderers of later tests out
    // of it.
    GetRendererScene().SetLocked(false);
}

TEST_F(RendererTest, MaterialSlotsSubsetIndicesAndSortKey)
{
    MeshRenderer* renderer = MakeDrawn(NewQuad());
    EXPECT_EQ(renderer->GetMaterialCount(), 1); // a new component has one slot
    // New slots get their own index as subset index, so three slots start as {0, 1, 2}. Growing to
    // four later appends 3 and leaves the changed 5 in place.
    renderer->SetMaterialCount(3);
    EXPECT_EQ(renderer->GetSubsetIndex(2), 2);
    renderer->SetSubsetIndex(1, 5);
    EXPECT_EQ(renderer->GetSubsetIndices(), (std::vector<uint32_t>{0, 5, 2}));
    renderer->SetMaterialCount(4);
    EXPECT_EQ(renderer->GetSubsetIndices(), (std::vector<uint32_t>{0, 5, 2, 3}));
    renderer->SetSubsetIndex(7, 1); // outside: ignored
    EXPECT_EQ(renderer->GetSubsetIndices().size(), 4u);

    renderer->SetSortingOrder(-1);
    // The sorting order fills the upper 16 bits: -1 as a 16-bit value is 0xFFFF, and the key as a
    // whole is 0xFFFF0000. The shift must bring down no sign bits beyond those 16.
    EXPECT_EQ(renderer->GetSortKey() >> 16, 0xFFFFu);
    EXPECT_EQ(renderer->GetSortKey() & 0xFFFF, 0u);

    // Without a materials module the shared material is kept. (The material
    // renderer class installs one when it starts: take it away for this check.)
    SetInstantiateMaterialForRendererFunction(nullptr);
    renderer->SetMaterial(0, 1234);
    EXPECT_EQ(renderer->GetOwnMaterialCopy(0, false), 1234);
    EXPECT_EQ(renderer->GetMaterialCount(), 4);
    // With one, the renderer's slot takes the copy it makes (identifiers are
    // even).
    SetInstantiateMaterialForRendererFunction([](int32_t material, Renderer*, bool) { return material + 2; });
    EXPECT_EQ(renderer->GetOwnMaterialCopy(0, false), 1236);
    EXPECT_EQ(renderer->GetMaterial(0), 1236);
    // The function is global, so it is cleared again; otherwise later renderers would still get
    // identifiers raised by 2.
    SetInstantiateMaterialForRendererFunction(nullptr);
}

TEST_F(RendererTest, StoredFormHasTheRendererFieldsAndPadding)
{
    MeshRenderer* renderer = MakeDrawn(NewQuad());
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(1, 77);
    renderer->SetLightmapIndex(-1);
    renderer->SetSortingOrder(3);
    TypeTree tree;
    BuildObjectTypeTree(*renderer, tree);
    // The root type is the shared base name, not the name of the concrete class.
    EXPECT_EQ(tree.m_Type, "Renderer");
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "m_GameObject", "m_Enabled", "m_CastShadows", "m_ReceiveShadows", "m_LightmapIndex",
                         "m_LightmapTilingOffset", "m_Materials", "m_SubsetIndices", "m_StaticBatchRoot",
                         "m_UseLightProbes", "m_LightProbeAnchor", "m_SortingLayerID", "m_SortingOrder"}));
    // 8 game object, 4 bytes, 16 tiling, 4 + 2 * 8 materials, 4 subsets,
    // 8 root, 1 + 3 padding, 8 anchor, 4 layer, 2 order + 2 padding.
    const StreamBytes bytes = WriteObjectToBytes(*renderer);
    // The sum is 80 bytes. Two material references take 4 + 2 * 8 = 20, while the subset indices
    // take 4, room for a count and no elements.
    EXPECT_EQ(bytes.size(), 8u + 4 + 16 + 20 + 4 + 8 + 4 + 8 + 4 + 4);
    // Bytes 0 to 7 hold the game object reference and bytes 8 to 10 the three flags, so byte 11 is
    // the lightmap index, one byte wide: -1 is stored as 255.
    EXPECT_EQ(bytes[11], 255); // lightmap index -1
}

TEST_F(RendererTest, FilterHandsItsMeshToTheRendererWhicheverComesFirst)
{
    Mesh* quad = NewQuad(4.0f);
    Velmo::GameObject* go = MakeTestGameObject("late renderer", true);
    auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
    filter->SetSharedMesh(quad);
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
    EXPECT_EQ(renderer->GetCachedMesh(), quad);
    EXPECT_EQ(renderer->GetMeshInternalID(), quad->GetMeshID());
    // An extent is half a size: the quad of side 4 gives (2, 2, 0), and the 8 by 8 vertices set
    // below give (4, 4, 0).
    EXPECT_EQ(renderer->GetWorldAABB().m_Extent, Vector3f(2, 2, 0));

    // Mesh changes reach the renderer; a destroyed mesh only drops the pointer.
    const Vector3f bigger[4] = {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}};
    quad->SetVertices(bigger, 4);
    quad->RecalculateBounds();
    EXPECT_EQ(renderer->GetWorldAABB().m_Extent, Vector3f(4, 4, 0));
    Object::Delete(quad);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    // The reference is an identifier, not a pointer, so it survives the mesh while the cached
    // pointer becomes null.
    EXPECT_NE(renderer->GetMeshReference(), 0);
    // Marks the bounds for another computation; with no mesh left they collapse to a zero extent.
    renderer->SetTransformDirty();
    EXPECT_EQ(renderer->GetWorldAABB().m_Extent, Vector3f(0, 0, 0));
}

TEST_F(RendererTest, GameObjectBoundsComeFromRendererThenFilter)
{
    Mesh* quad = NewQuad(2.0f);
    MeshRenderer* renderer = MakeDrawn(quad);
    Velmo::GameObject& go = renderer->GetGameObject();
    go.GetTransform()->SetLocalPosition(Vector3f(0, 5, 0));
    renderer->SetEnabled(false); // disabled but renderable: still the renderer's box
    AABB box;
    ASSERT_TRUE(GetGameObjectWorldBounds(go, box));
    // Local centre (1, 1, 0) plus position (0, 5, 0). The filter path further down has to reach
    // the same point without the renderer.
    EXPECT_EQ(box.m_Center, Vector3f(1, 6, 0));
    ASSERT_TRUE(GetGameObjectLocalBounds(go, box));
    EXPECT_EQ(box.m_Center, Vector3f(1, 1, 0));

    renderer->SetRenderableFlag(false); // the filter's mesh, moved by the transform
    ASSERT_TRUE(GetGameObjectWorldBounds(go, box));
    EXPECT_EQ(box.m_Center, Vector3f(1, 6, 0));

    Velmo::GameObject* empty = MakeTestGameObject("empty", true);
    EXPECT_FALSE(GetGameObjectWorldBounds(*empty, box));
    // The box still held the quad's extent from the calls above, so a zero here shows that the
    // output is reset even when the function returns false.
    EXPECT_EQ(box.m_Extent, Vector3f(0, 0, 0));
}

TEST_F(RendererTest, NonUniformScaleDrawsAPreScaledCopy)
{
    MeshRenderer* renderer = MakeDrawn(NewQuad());
    Transform* t = renderer->GetGameObject().GetTransform();
    t->SetLocalScale(Vector3f(2, 1, 1));
    Mesh* drawn = renderer->ResolveDrawMesh();
    ASSERT_NE(drawn, renderer->GetCachedMesh());
    EXPECT_EQ(drawn->GetHideFlags(), 13);
    StrideIterator<Vector3f> pos = drawn->GetVertexData().GetChannelIterator<Vector3f>(kVertexChannelVertex);
    // The quad's third corner (1, 1, 0) is multiplied by the scale (2, 1, 1). The scale is baked
    // into the copy's vertices, and the cached mesh stays a separate object.
    EXPECT_EQ(pos[2], Vector3f(2, 1, 0));
    EXPECT_EQ(renderer->ResolveDrawMesh(), drawn); // kept while nothing changes

    t->SetLocalScale(Vector3f(3, 3, 3)); // uniform again: the copy goes
    EXPECT_EQ(renderer->ResolveDrawMesh(), renderer->GetCachedMesh());
    EXPECT_FALSE(renderer->HasScaledMesh());

    // A mesh without vertex data keeps no copy.
    MeshRenderer* empty = MakeDrawn(NewMesh(), "empty");
    empty->GetGameObject().GetTransform()->SetLocalScale(Vector3f(2, 1, 1));
    EXPECT_EQ(empty->ResolveDrawMesh(), empty->GetCachedMesh());
    EXPECT_FALSE(empty->HasScaledMesh());
}
} // namespace
