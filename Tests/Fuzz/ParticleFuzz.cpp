// libFuzzer target: a stored particle system and particle system renderer
// (the input's first four bytes give the system record's length, the rest
// is the renderer's record; the last byte picks the work) read into fresh
// objects on one game object, awakened, simulated for a few frames through
// the frame driver and drawn on the recording device under a camera. The
// work byte can also switch every module on, add a second system from the
// same record as sub-emitter (in a cycle, or naming itself), and give the
// collision module two planes; a floor stands in for the physics world's
// ray casts and two wind sources blow. Built only with -DVELMO_FUZZ=ON; run
// it with scripts/fuzz Particle.
#include "Runtime/Core/IRaycast.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/WindSources.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/ObjectStreamHelpers.h"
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
// The world: a floor at y = 0 of collider 1.
class FloorCaster : public IRaycast
{
public:
    // Hits are packed at the front of results, so the caller gets their number back and must use
    // each record's index to find its segment. Segments that miss leave no record. The array needs
    // room for up to count hits.
    int BatchRaycast(const BatchedRaycast* segments, int count, BatchedRaycastResult* results, uint32_t,
                     bool) override
    {
        int n = 0;
        for (int i = 0; i < count; ++i)
        {
            const Vector3f& a = segments[i].from;
            const Vector3f& b = segments[i].to;
            // Only a downward crossing counts: a segment that starts on or below the floor, or
            // ends above it, is skipped. The test also makes a.y - b.y greater than zero, so the
            // division below cannot be by zero, and a NaN height fails it.
            if (!(a.y > 0.0f && b.y <= 0.0f))
                continue;
            // The fraction of the segment at which it reaches y = 0. From y = 3 down to y = -1
            // this is 3 / 4 = 0.75, and the hit point lies at 3 + (-4 * 0.75) = 0.
            const float t = a.y / (a.y - b.y);
            results[n].index = i;
            results[n].hit = {a + (b - a) * t, Vector3f(0, 1, 0), 1, 1};
            ++n;
        }
        return n;
    }
    // Single rays always miss; the floor exists for batched casts alone.
    bool Raycast(const Ray&, uint32_t, RaycastHitRecord&, float) override { return false; }
};

// Sets just the enabled flag, so the modules run with whatever values the record gave them. The
// casts give the list one element type, which the loop needs to deduce it.
void EnableEveryModule(ParticleSystem& s)
{
    for (ParticleSystemModule* module : {static_cast<ParticleSystemModule*>(&s.GetSizeModule()),
                                         static_cast<ParticleSystemModule*>(&s.GetRotationModule()),
                                         static_cast<ParticleSystemModule*>(&s.GetColorModule()),
                                         static_cast<ParticleSystemModule*>(&s.GetUVModule()),
                                         static_cast<ParticleSystemModule*>(&s.GetVelocityModule()),
                                         static_cast<ParticleSystemModule*>(&s.GetForceModule()),
                                         static_cast<ParticleSystemModule*>(&s.GetExternalForcesModule()),
                                         static_cast<ParticleSystemModule*>(&s.GetClampVelocityModule()),
                                         static_cast<ParticleSystemModule*>(&s.GetSizeBySpeedModule()),
                                         static_cast<ParticleSystemModule*>(&s.GetRotationBySpeedModule()),
                                         static_cast<ParticleSystemModule*>(&s.GetColorBySpeedModule()),
                                         static_cast<ParticleSystemModule*>(&s.GetCollisionModule()),
                                         static_cast<ParticleSystemModule*>(&s.GetSubModule())})
        module->enabled = true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The initializer runs on the first input only, and its state serves all later ones. The floor
    // and the wind sources are static because the engine keeps pointers to them after the lambda
    // returns.
    static RecordingGfxDevice* device = []
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        SetCurrentThreadAsMainThread();
        Object::StaticInitialize();
        InitializeEngine();
        auto* d = new RecordingGfxDevice();
        SetGfxDevice(d);
        static FloorCaster floor;
        SetIRaycast(&floor);
        static WindSource winds[2];
        winds[0].mode = 0;
        winds[0].mainStrength = 1.0f;
        winds[0].pulseMagnitude = 0.5f;
        winds[0].pulseFrequency = 2.0f;
        winds[1].mode = 1;
        winds[1].radius = 5.0f;
        winds[1].mainStrength = 3.0f;
        WindSource& head = GetWindSourceList();
        // Links each source in at the tail of a circular list, just before the head. The source's
        // own links are set first, while head.prev still names the old tail; moving head.prev
        // earlier would lose it.
        for (WindSource& w : winds)
        {
            w.prev = head.prev;
            w.next = &head;
            head.prev->next = &w;
            head.prev = &w;
        }
        return d;
    }();
    (void)device;
    // Four length bytes and the work byte are the least an input can hold; both records may then
    // be empty.
    if (size < 5)
        return 0;
    // Bits of the work byte: 1 orthographic camera, 2 normals bound, 4 a long extra step, 8 every
    // module on, 16 a second system, 32 self-reference (only together with 16), 64 collision
    // planes.
    const uint8_t mode = data[size - 1];
    --size;
    uint32_t systemBytes = 0;
    std::memcpy(&systemBytes, data, 4);
    data += 4;
    size -= 4;
    // Keeps both record ranges inside the input. With 8 bytes left, a stored length of 100 becomes
    // 8 and the renderer's record is empty; a length of 3 leaves it 5.
    systemBytes = uint32_t(std::min<size_t>(systemBytes, size));

    Velmo::GameObject* cameraObject = MakeTestGameObject("camera", true);
    auto* camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
    camera->SetOrthographic((mode & 1) != 0);
    GetCameraRegistry().SetCurrentCamera(camera);

    Velmo::GameObject* go = MakeTestGameObject("particles", true);
    auto* system =
        static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::kClassID, nullptr, nullptr));
    ParticleSystemRenderer* renderer = system->GetRenderer();
    ReadObjectFromBytes(*system, StreamBytes(data, data + systemBytes));
    if (renderer != nullptr)
        ReadObjectFromBytes(*renderer, StreamBytes(data + systemBytes, data + size));
    Velmo::GameObject* second = nullptr;
    // Done after the read, so the record cannot switch the modules off again, and before the
    // awakening below.
    if (mode & 8)
        EnableEveryModule(*system);
    if (mode & 16)
    {
        second = MakeTestGameObject("second", true);
        auto* other =
            static_cast<ParticleSystem*>(AddComponent(*second, ParticleSystem::kClassID, nullptr, nullptr));
        ReadObjectFromBytes(*other, StreamBytes(data, data + systemBytes));
        if (mode & 8)
            EnableEveryModule(*other);
        for (int i = 0; i < 6; ++i)
        {
            // With bits 16 and 32 set, slots 1, 3 and 5 name the system itself and slots 0, 2 and
            // 4 the other one. The other system's slots all point back, which closes the cycle.
            system->GetSubModule().subEmitters[i] =
                (mode & 32) && i % 2 ? system->GetInstanceID() : other->GetInstanceID();
            other->GetSubModule().subEmitters[i] = system->GetInstanceID();
        }
        other->AwakeAfterLoad(kDidLoadFromDisk);
    }
    if (mode & 64)
    {
        system->GetCollisionModule().planes[0] = cameraObject->GetTransform()->GetInstanceID();
        system->GetCollisionModule().planes[1] = go->GetTransform()->GetInstanceID();
    }
    // Awakened only once modules, sub-emitters and planes are in place, so the awakening sees the
    // same links as the simulation.
    system->AwakeAfterLoad(kDidLoadFromDisk);
    if (renderer != nullptr)
        renderer->AwakeAfterLoad(kDidLoadFromDisk);
    system->Play(true);

    VertexChannelBindings bindings;
    bindings.Bind(kVertexChannelVertex, 1);
    bindings.Bind(kVertexChannelColor, 2);
    if (mode & 2)
        bindings.Bind(kVertexChannelNormal, 3);
    // Three steps of 0.05, 0.15 in all. Each update is ended before the renderer draws.
    for (int frame = 0; frame < 3; ++frame)
    {
        ParticleSystem::BeginUpdateAll(0.05f);
        ParticleSystem::EndUpdateAll();
        if (renderer != nullptr)
            renderer->Render(0, bindings);
    }
    const ParticleArrays& particles = system->GetParticles();
    // A negative limit is raised to 0 before the cast; as a size_t, -1 would be a huge number and
    // the check could never fail.
    if (particles.Count() > size_t(std::max(system->GetInitialModule().maxNumParticles, 0)))
        std::abort(); // never more than the limit
    if (mode & 4)
        system->Simulate(1.0f);

    // The registry must let go of the camera before its object is destroyed. All objects made for
    // this input go here, so the next one starts with fresh ones.
    GetCameraRegistry().SetCurrentCamera(nullptr);
    DestroyObjectWithChecks(go);
    if (second != nullptr)
        DestroyObjectWithChecks(second);
    DestroyObjectWithChecks(cameraObject);
    return 0;
}
