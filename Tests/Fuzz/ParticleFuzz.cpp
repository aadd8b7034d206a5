// libFuzzer target: a stored particle system and particle system renderer
// (the input's first four bytes give the system record's length, the rest
// is the renderer's record; the last byte picks the work) read into fresh
// objects on one game object, awakened, simulated for a few frames through
// the frame driver and drawn on the recording device under a camera. Built
// only with -DVELMO_FUZZ=ON; run it with scripts/fuzz Particle.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/TestGameObjects.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
int ConsumeConsoleText(int, const char*, va_list)
{
    return 0;
}

void Read(Object& object, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.empty() ? 1 : bytes.size());
    StreamReadTransfer transfer;
    transfer.SetupRead(reader, 0, bytes.size());
    object.VirtualRead(transfer);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RecordingGfxDevice* device = []
    {
        SetLogRedirectCallback(&ConsumeConsoleText);
        SetCurrentThreadAsMainThread();
        Object::StaticInitialize();
        InitializeEngine();
        auto* d = new RecordingGfxDevice();
        SetGfxDevice(d);
        return d;
    }();
    (void)device;
    if (size < 5)
        return 0;
    const uint8_t mode = data[size - 1];
    --size;
    uint32_t systemBytes = 0;
    std::memcpy(&systemBytes, data, 4);
    data += 4;
    size -= 4;
    systemBytes = uint32_t(std::min<size_t>(systemBytes, size));

    Velmo::GameObject* cameraObject = MakeTestGameObject("camera", true);
    auto* camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
    camera->SetOrthographic((mode & 1) != 0);
    GetCameraRegistry().SetCurrentCamera(camera);

    Velmo::GameObject* go = MakeTestGameObject("particles", true);
    auto* system =
        static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::kClassID, nullptr, nullptr));
    ParticleSystemRenderer* renderer = system->GetRenderer();
    Read(*system, data, systemBytes);
    if (renderer != nullptr)
        Read(*renderer, data + systemBytes, size - systemBytes);
    system->AwakeAfterLoad(kDidLoadFromDisk);
    if (renderer != nullptr)
        renderer->AwakeAfterLoad(kDidLoadFromDisk);
    system->Play(true);

    VertexChannelBindings bindings;
    bindings.Bind(kVertexChannelVertex, 1);
    bindings.Bind(kVertexChannelColor, 2);
    if (mode & 2)
        bindings.Bind(kVertexChannelNormal, 3);
    for (int frame = 0; frame < 3; ++frame)
    {
        ParticleSystem::BeginUpdateAll(0.05f);
        ParticleSystem::EndUpdateAll();
        if (renderer != nullptr)
            renderer->Render(0, bindings);
    }
    const ParticleArrays& particles = system->GetParticles();
    if (particles.Count() > size_t(std::max(system->GetInitialModule().maxNumParticles, 0)))
        std::abort(); // never more than the limit
    if (mode & 4)
        system->Simulate(1.0f);

    GetCameraRegistry().SetCurrentCamera(nullptr);
    DestroyObjectWithChecks(go);
    DestroyObjectWithChecks(cameraObject);
    return 0;
}
