/*
 * Turns a byte stream into a terrain, draws it for one camera and counts the renderers drawn.
 * StartTerrainFuzzClasses runs once beforehand and fills the file-wide pointers that
 * RunTerrainFuzzInput relies on. A run reads the bytes into a new TerrainData, caps its map sizes,
 * points its prototypes at the shared prefab and grass texture, awakens it and draws it through a
 * short-lived TerrainInstance. The run then deletes its alpha maps and the terrain, while the
 * camera, the terrain object, the prefab and the grass texture stay for the next input.
 */
#include "Tests/Support/TerrainFuzzing.h"

#include "Runtime/Core/ITerrainManager.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/TestGameObjects.h"

#include <cstring>
#include <set>

namespace
{
RecordingGfxDevice* g_Device = nullptr;
Camera* g_Camera = nullptr;
Velmo::GameObject* g_TerrainObject = nullptr;
Velmo::GameObject* g_TreePrefab = nullptr;
Texture2D* g_GrassTexture = nullptr;

// One tree prefab and one grass texture for every input: the stream's own
// references name nothing of a run, so its trees and details draw these.
void MakeTerrainFuzzFoliage()
{
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->AwakeAfterLoad(4);
    const Vector3f v[4] = {Vector3f(-1, 0, 0), Vector3f(-1, 4, 0), Vector3f(1, 4, 0), Vector3f(1, 0, 0)};
    const Vector2f uv[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    // Triangles 0, 1, 2 and 2, 3, 0 share the diagonal from (-1, 0) to (1, 4) and so fill the
    // quad.
    const uint32_t triangles[6] = {0, 1, 2, 2, 3, 0};
    mesh->SetVertices(v, 4);
    mesh->SetUv(0, uv, 4);
    mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    g_TreePrefab = MakeTestGameObject("Fuzz Tree", false);
    static_cast<MeshFilter*>(AddComponentUnchecked(*g_TreePrefab, MeshFilter::kClassID, nullptr, nullptr))
        ->SetSharedMesh(mesh);
    auto* renderer = static_cast<MeshRenderer*>(
        AddComponentUnchecked(*g_TreePrefab, MeshRenderer::kClassID, nullptr, nullptr));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(
        0, Material::CreateWithShader(FindShaderByName("Nature/Tree Soft Occlusion"), 0)->GetInstanceID());
    g_GrassTexture = Object::Produce<Texture2D>(kMemTexture);
    g_GrassTexture->Reset();
    g_GrassTexture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1);
    // 4 x 4 pixels of four bytes make 64 bytes, so the fill covers the whole image, alpha
    // included.
    std::memset(g_GrassTexture->GetImageDataForWriting(), 200, 4 * 4 * 4);
    g_GrassTexture->AwakeAfterLoad(0);
}
} // namespace

void StartTerrainFuzzClasses()
{
    StartAllEngineClasses();
    g_Device = new RecordingGfxDevice();
    SetGfxDevice(g_Device);
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 64, 64));
    Velmo::GameObject* go = MakeTestGameObject("camera", true);
    go->GetTransform()->SetLocalPosition(Vector3f(20, 30, -20));
    go->GetTransform()->SetLocalEulerAngles(Vector3f(30, 20, 0));
    g_Camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
    g_TerrainObject = MakeTestGameObject("terrain", true);
    // Billboards and the imposter are in play.
    gGraphicsCaps.hasRenderToTexture = true;
    MakeTerrainFuzzFoliage();
}

int RunTerrainFuzzInput(const uint8_t* data, size_t size)
{
    TerrainData* terrain = Object::Produce<TerrainData>(kMemTerrain);
    terrain->Reset();
    ReadObjectFromBytes(*terrain, StreamBytes(data, data + size));
    // Maps of up to 4096 pixels a side for up to 32 passes are valid, but
    // more than the fuzzer's memory: the run keeps them at 256 a side.
    SplatDatabase& splats = terrain->GetSplatDatabase();
    // The caps come after the read and before the awake, so that the awake makes its maps at the
    // capped size: a stored 4096 becomes 256, while a stored 200 stays.
    if (splats.GetAlphamapResolution() > 256)
        splats.SetAlphamapResolution(256);
    if (splats.GetBaseMapResolution() > 256)
        splats.SetBaseMapResolution(256);
    for (TreePrototype& prototype : terrain->GetTreeDatabase().GetPrototypes())
        prototype.prefab = PPtr<Velmo::GameObject>(g_TreePrefab);
    for (DetailPrototype& prototype : terrain->GetDetailDatabase().GetPrototypes())
    {
        prototype.prototype = PPtr<Velmo::GameObject>(g_TreePrefab);
        prototype.prototypeTexture = PPtr<Texture2D>(g_GrassTexture);
    }
    terrain->AwakeAfterLoad(0);
    int drawn = 0;
    {
        // The block ends the instance's life before the terrain data it was given is deleted
        // further down.
        TerrainInstance instance(g_TerrainObject);
        instance.SetTerrainData(terrain);
        instance.SetBasemapDistance(40);
        instance.OnEnable();
        CameraRegistry& registry = GetCameraRegistry();
        registry.SetCurrentCamera(g_Camera);
        if (ITerrainManager* manager = GetITerrainManager())
            manager->CullAllTerrains(~0u);
        IntermediateRendererList& list = GetCameraIntermediateRenderers(*g_Camera);
        VertexChannelBindings channels;
        // The count is read again on each pass, and `drawn` steps together with `i`, so an empty
        // list returns 0.
        for (int i = 0; i < list.GetCount(); ++i, ++drawn)
            list.GetNodes()[i].renderer->Render(0, channels);
        // The list belongs to the camera, which outlives the run: entries left here would still be
        // in it when the next input is drawn.
        list.Clear(0);
        registry.SetCurrentCamera(nullptr);
        instance.OnDisable();
    }
    // The alpha maps the awake made are run-time objects of their own (the
    // input's references may name any live object, the base map included).
    std::set<Texture2D*> made;
    // The maps are gathered before the first one is deleted, so no reference is followed after its
    // texture has gone. The set keeps one entry for a texture that the stream names twice, which
    // must be deleted once. The 11 characters compared include the space after the word.
    for (const PPtr<Texture2D>& map : splats.GetAlphaTextures())
        if (Texture2D* texture = map.Dereference())
            if (texture != splats.GetBasemap() && std::strncmp(texture->GetName(), "SplatAlpha ", 11) == 0)
                made.insert(texture);
    for (Texture2D* texture : made)
        Object::Delete(texture);
    Object::Delete(terrain);
    // The device lives as long as the process, so its recorded calls are dropped after each input
    // and do not pile up.
    g_Device->calls.clear();
    return drawn;
}
