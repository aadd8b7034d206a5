#include "Tests/Support/TerrainFuzzing.h"

#include "Runtime/Core/ITerrainManager.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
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
}

int RunTerrainFuzzInput(const uint8_t* data, size_t size)
{
    TerrainData* terrain = Object::Produce<TerrainData>(kMemTerrain);
    terrain->Reset();
    ReadObjectFromBytes(*terrain, StreamBytes(data, data + size));
    // Maps of up to 4096 pixels a side for up to 32 passes are valid, but
    // more than the fuzzer's memory: the run keeps them at 256 a side.
    SplatDatabase& splats = terrain->GetSplatDatabase();
    if (splats.GetAlphamapResolution() > 256)
        splats.SetAlphamapResolution(256);
    if (splats.GetBaseMapResolution() > 256)
        splats.SetBaseMapResolution(256);
    terrain->AwakeAfterLoad(0);
    int drawn = 0;
    {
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
        for (int i = 0; i < list.GetCount(); ++i, ++drawn)
            list.GetNodes()[i].renderer->Render(0, channels);
        list.Clear(0);
        registry.SetCurrentCamera(nullptr);
        instance.OnDisable();
    }
    // The alpha maps the awake made are run-time objects of their own (the
    // input's references may name any live object, the base map included).
    std::set<Texture2D*> made;
    for (const PPtr<Texture2D>& map : splats.GetAlphaTextures())
        if (Texture2D* texture = map.Dereference())
            if (texture != splats.GetBasemap() && std::strncmp(texture->GetName(), "SplatAlpha ", 11) == 0)
                made.insert(texture);
    for (Texture2D* texture : made)
        Object::Delete(texture);
    Object::Delete(terrain);
    g_Device->calls.clear();
    return drawn;
}
