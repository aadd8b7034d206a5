// Meshes and mesh renderers stored in the first level load through the
// player's own start-up: the renderer finds its mesh through the filter,
// enters the renderer scene before the first frame's cameras, and the mesh
// is uploaded once a device asks for it.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Writes a small player data folder, starts the player on it and checks that the level's mesh
// renderer comes back ready to draw. WriteDataWithMeshLevel builds the objects in memory, writes
// them and destroys them, so what the test finds afterwards was loaded from the file. SetUp
// provides the engine and persistent manager that this writing needs. The test then replaces them
// by the player's own start-up and makes them again at its end, because TearDown cleans up both.
class MeshLevelStartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        Object::CleanupAllClasses();
        Object::StaticInitialize();
        ASSERT_TRUE(InitializeEngine());
        std::string pattern = TestTemporaryPath("velmo-meshlevel-XXXXXX");
        // mkdtemp writes the final name over the X characters in place, so the pattern must be a
        // writable string and is the folder's path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        SetBaseFolder(m_Folder);
        CreatePathNamePersistentManager();
    }

    void TearDown() override
    {
        CleanupEngine();
        DestroyPersistentManager();
        ClearBaseFolder();
        // The test installs start-up services in this global, so it is reset to an empty set for
        // the tests that follow.
        GetPlayerServices() = PlayerServices();
        GetRendererScene().Clear();
        // With an error code remove_all reports a failure instead of throwing, so clean-up cannot
        // end the test run.
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // mainData: every global manager at default settings, then the first
    // level: a compressed mesh and a game object drawing it.
    void WriteDataWithMeshLevel()
    {
        // Keeps the managers alive until the file is written, since the writer is given plain
        // pointers. They are deleted at the end of the method.
        std::vector<Object*> made;
        SerializedFileWriter writer;
        for (int slot = 0; slot < kGlobalManagerCount; slot++)
        {
            const int32_t classID = Object::StringToClassID(ManagerSlotTable::kSlotClassNames[slot]);
            const ClassInfo* info = classID != -1 ? Object::FindClassInfo(classID) : nullptr;
            // A slot whose class is unknown or abstract has no object to write. The identifier
            // stays slot + 1 for the rest, so a skipped slot leaves a gap and does not shift the
            // ones after it.
            if (info == nullptr || info->isAbstract)
                continue;
            Object* manager = Object::Produce(classID, 0, kMemBaseObjectId, kCreateObjectDefault);
            manager->Reset();
            writer.AddObject(manager, slot + 1);
            made.push_back(manager);
        }
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        mesh->SetName("level quad");
        const Vector3f positions[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(positions, 4);
        mesh->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
        mesh->RecalculateNormals();
        mesh->SetMeshCompression(2);
        Velmo::GameObject* go = Object::Produce<Velmo::GameObject>(kMemBaseObjectId);
        go->Reset();
        go->SetName("drawn");
        go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        go->Activate();
        Transform* transform =
            static_cast<Transform*>(AddComponentUnchecked(*go, Transform::kClassID, nullptr, nullptr));
        // The quad spans 0 to 2 in x and y, so this offset puts the centre of its world box at (1,
        // 1, 5), which the test expects.
        transform->SetLocalPosition(Vector3f(0, 0, 5));
        auto* filter =
            static_cast<MeshFilter*>(AddComponentUnchecked(*go, MeshFilter::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(mesh);
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponentUnchecked(*go, MeshRenderer::kClassID, nullptr, nullptr));
        renderer->SetMaterialCount(1);
        // These identifiers must stay clear of the managers' slot + 1.
        writer.AddObject(mesh, 100);
        writer.AddObject(go, 101);
        writer.AddObject(transform, 102);
        writer.AddObject(filter, 103);
        writer.AddObject(renderer, 104);
        ASSERT_TRUE(writer.WriteToFile(JoinPath(m_Folder, "mainData")));
        SerializedFileWriter shared;
        // A shared assets file without objects, written beside mainData.
        ASSERT_TRUE(shared.WriteToFile(JoinPath(m_Folder, "sharedassets0.assets")));
        // Once these are gone, the single renderer the test finds later can only be the loaded
        // one.
        DestroyGameObject(go);
        Object::Delete(mesh);
        for (Object* manager : made)
            Object::Delete(manager);
    }

    std::string m_Folder;
};

TEST_F(MeshLevelStartupTest, FirstLevelMeshRendererIsInTheSceneWithItsMesh)
{
    WriteDataWithMeshLevel();
    // The manager from SetUp was needed for writing. It goes before the player's start-up calls,
    // which run in the order below up to the first scene and one turn of the loop.
    DestroyPersistentManager();
    // The first engine call: the modules register their player services.
    PlayerInitMainThread();
    InstallEngineStartupServices();
    LogCapture log;
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Folder, m_Folder));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    PlayerLoadFirstScene();
    PlayerLoop();

    std::vector<Object*> renderers;
    Object::FindObjectsOfType(MeshRenderer::kClassID, &renderers);
    // The log is added to the message because a failed load shows here first, as a missing
    // renderer.
    ASSERT_EQ(renderers.size(), 1u) << log.Text();
    MeshRenderer* renderer = static_cast<MeshRenderer*>(renderers[0]);
    Mesh* mesh = renderer->GetCachedMesh();
    ASSERT_NE(mesh, nullptr) << log.Text();
    EXPECT_STREQ(mesh->GetName(), "level quad");
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 6);
    // -1 is the handle of a renderer that is not in the scene.
    EXPECT_NE(renderer->GetSceneHandle(), -1);
    EXPECT_EQ(renderer->GetWorldAABB().m_Center, Vector3f(1, 1, 5));
    EXPECT_FALSE(log.Contains("damaged")) << log.Text();
    PlayerShutdown(true);
    // The shutdown took the engine down, but TearDown still calls CleanupEngine and
    // DestroyPersistentManager, so both are set up once more.
    ASSERT_TRUE(InitializeEngine());
    CreatePathNamePersistentManager();
}
} // namespace
