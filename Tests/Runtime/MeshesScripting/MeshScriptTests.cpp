// Scripts build meshes through VelmoEngine.Mesh: every member reaches its
// native operation through its internal call, with the readability gate and
// the engine's messages.
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <initializer_list>

namespace
{
// Calls the managed mesh, filter and renderer classes the way a script does and checks the outcome
// on the native objects behind them. A managed object is created or wrapped first, then unwrapped
// to its native partner, so a value set on one side can be read on the other. Refused calls are
// judged by the captured log and by native state that has not changed. Each of the two fixtures
// registers the extra engine classes its tests need through a hook set in the constructor.
class MeshScriptTest : public ScriptTestFixture
{
protected:
    MeshScriptTest() { m_PreRegisterMoreClasses = &PreRegisterEngineClass_Mesh; }

    // The leading colons pick the engine's own Mesh rather than the script class of the same name.
    // The class ID states which native class the wrapper must stand for.
    static ::Mesh* Native(VelmoEngine::Mesh* mesh)
    {
        return static_cast<::Mesh*>(ScriptingWrapperToObjectOfClass(mesh, ::Mesh::kClassID));
    }
    // Copies the list into a new managed array of exactly that length, since the script setters
    // take managed arrays.
    template <class T> static nabrix::ArrayOf<T>* Array(std::initializer_list<T> values)
    {
        auto* array = nabrix::ArrayOf<T>::New(int32_t(values.size()));
        int32_t i = 0;
        for (const T& v : values)
            (*array)[i++] = v;
        return array;
    }
};

TEST_F(MeshScriptTest, ScriptsBuildAMeshFromArrays)
{
    using VelmoEngine::Vector2;
    using VelmoEngine::Vector3;
    auto* mesh = nabrix::New<VelmoEngine::Mesh>();
    ::Mesh* native = Native(mesh);
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(native->IsScriptAccessible());
    // A new mesh starts with one sub-mesh, so SetTriangles has a place to write before any count
    // is set.
    EXPECT_EQ(native->GetSubMeshCount(), 1);

    mesh->set_vertices(Array<Vector3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    mesh->set_uv(Array<Vector2>({{0, 0}, {1, 0}, {0, 1}}));
    mesh->set_colors32(Array<VelmoEngine::Color32>({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}));
    mesh->set_triangles(Array<int32_t>({0, 1, 2}));
    mesh->RecalculateNormals();
    EXPECT_EQ(native->GetVertexCount(), 3u);
    // Four low bits for the four kinds of data the mesh now has: positions, normals, texture
    // coordinates and colours.
    EXPECT_EQ(native->GetChannelMask(), 0x0Fu);
    // The triangle runs from (0, 0) to (1, 0) to (0, 1), and the cross product of its edges points
    // along +z.
    EXPECT_EQ(native->GetVertexData().GetChannelIterator<Vector3f>(kVertexChannelNormal)[1],
              Vector3f(0, 0, 1));
    const VelmoEngine::Bounds bounds = mesh->get_bounds();
    // The box spans 0 to 1, so centre and extents are both 0.5; extents are half the size.
    EXPECT_EQ(bounds.m_Center.x, 0.5f);
    EXPECT_EQ(bounds.m_Extents.y, 0.5f);

    VelmoEngine::Bounds set = bounds;
    set.m_Extents = {5, 5, 5};
    mesh->set_bounds(set);
    EXPECT_EQ(native->GetBounds().m_Extent, Vector3f(5, 5, 5));

    mesh->set_subMeshCount(2);
    mesh->SetTriangles(Array<int32_t>({2, 1, 0}), 1);
    // Three indices of the first sub-mesh plus three of the second. Raising the count kept the
    // first triangle.
    EXPECT_EQ(native->GetTotalIndexCount(), 6);
    mesh->Clear();
    EXPECT_EQ(native->GetVertexCount(), 0u);
    // Clear removes the vertices but keeps the channel layout, so the mask is the same as before.
    EXPECT_EQ(native->GetChannelMask(), 0x0Fu);
}

TEST_F(MeshScriptTest, GateAndArgumentErrorsAreLoggedNotThrown)
{
    using VelmoEngine::Vector3;
    auto* mesh = nabrix::New<VelmoEngine::Mesh>();
    ::Mesh* native = Native(mesh);
    native->SetName("Locked");
    LogCapture log;
    mesh->set_subMeshCount(-1);
    EXPECT_TRUE(log.Contains("subMeshCount can't be set to negative value"));
    EXPECT_EQ(native->GetSubMeshCount(), 1);
    // One normal for a mesh with no vertices: the lengths differ and the call is refused.
    mesh->set_normals(Array<Vector3>({{0, 0, 1}}));
    EXPECT_TRUE(log.Contains("Mesh.normals is out of bounds."));

    native->SetReadable(false);
    // Emptied so that the messages checked below come from the calls made after the mesh was
    // locked.
    log.Clear();
    mesh->set_vertices(Array<Vector3>({{0, 0, 0}}));
    // The null array is not what gets reported: the readability check answers first.
    mesh->SetTriangles(nullptr, 0);
    mesh->RecalculateNormals();
    EXPECT_TRUE(log.Contains("Not allowed to access vertices on mesh 'Locked'"));
    EXPECT_TRUE(log.Contains("Not allowed to call SetTriangles() on mesh 'Locked'"));
    EXPECT_TRUE(log.Contains("Not allowed to call RecalculateNormals() on mesh 'Locked'"));
    EXPECT_EQ(native->GetVertexCount(), 0u);
    // Bounds and the sub-mesh count are not gated.
    mesh->set_subMeshCount(3);
    EXPECT_EQ(native->GetSubMeshCount(), 3);
}
} // namespace

namespace
{
class RendererScriptTest : public ScriptTestFixture
{
protected:
    RendererScriptTest() { m_PreRegisterMoreClasses = &PreRegisterMeshClasses; }
    // The hook takes a single function, so the four classes are registered together here. Mesh is
    // among them because the test creates one from script.
    static void PreRegisterMeshClasses()
    {
        PreRegisterEngineClass_Mesh();
        PreRegisterEngineClass_Renderer();
        PreRegisterEngineClass_MeshFilter();
        PreRegisterEngineClass_MeshRenderer();
    }
};

TEST_F(RendererScriptTest, FilterAndRendererAreReachedFromScripts)
{
    Velmo::GameObject* go = MakeGameObject("Crate");
    auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
    auto* managedFilter = static_cast<VelmoEngine::MeshFilter*>(GetOrCreateScriptingWrapper(filter));
    auto* managedRenderer = static_cast<VelmoEngine::Renderer*>(GetOrCreateScriptingWrapper(renderer));
    ASSERT_NE(managedFilter, nullptr);
    ASSERT_NE(managedRenderer, nullptr);

    auto* mesh = nabrix::New<VelmoEngine::Mesh>();
    // Element 0 keeps the zero of a new array. With the two set below the box runs from 0 to 2 in
    // x and 0 to 4 in y, which gives the centre 1 and the extent 2 checked later.
    auto* vertices = nabrix::ArrayOf<VelmoEngine::Vector3>::New(3);
    (*vertices)[1] = VelmoEngine::Vector3{2, 0, 0};
    (*vertices)[2] = VelmoEngine::Vector3{0, 4, 0};
    mesh->set_vertices(vertices);
    managedFilter->set_sharedMesh(mesh);
    EXPECT_EQ(managedFilter->get_sharedMesh(), mesh);
    // The mesh was given to the filter alone, so the renderer must have been told of it by the
    // filter.
    EXPECT_EQ(renderer->GetCachedMesh(), ScriptingWrapperToObjectOfClass(mesh, ::Mesh::kClassID));

    managedRenderer->set_enabled(false);
    EXPECT_FALSE(renderer->GetEnabled());
    EXPECT_FALSE(managedRenderer->get_enabled());
    // Disabled but renderable: the renderer's world box.
    const VelmoEngine::Bounds bounds = managedRenderer->get_bounds();
    EXPECT_EQ(bounds.m_Center.x, 1.0f);
    EXPECT_EQ(bounds.m_Extents.y, 2.0f);

    managedRenderer->set_sortingOrder(-3);
    EXPECT_EQ(managedRenderer->get_sortingOrder(), -3);
    // The sorting order fills the upper 16 bits of the key, where -3 reads as 65536 - 3 = 0xFFFD.
    EXPECT_EQ(renderer->GetSortKey() >> 16, 0xFFFDu);
    // Set through one property and read through the other: clearing the mesh also clears the
    // shared one.
    managedFilter->set_mesh(nullptr);
    EXPECT_EQ(managedFilter->get_sharedMesh(), nullptr);
}
} // namespace
