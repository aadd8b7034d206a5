/*
 * Expands one hook list twice, into an enum and into a constant table, and answers questions from
 * that table in list order. Only the search for empty hooks runs the table's queries, so its
 * result holds for the moment of the call. A file-wide flag, set beforehand, makes that search
 * pass over one phase.
 */
#include "Runtime/Platform/iOS/EntryPoints/EngineHookSlots.h"

#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/GfxDevice/GfxDeviceEngineHooks.h"
#include "Runtime/GfxDevice/GfxDevicePlatformHooks.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Particles/ParticleRegistration.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Rendering/CameraRenderHooks.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ManagedCollisionRecords.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/TextureRegistration.h"

namespace
{
// Only kEngineStart is treated differently below; the other two phases are checked whatever the
// flag says.
enum HookPhase
{
    kRegistration,
    kInitCleanup,
    kEngineStart,
};

// As enumerators, the names must differ: a hook listed twice fails to compile.
#define VELMO_ENGINE_HOOK(registration, when, hook, ...) hook,
enum class EngineHook
{
#include "Runtime/Platform/iOS/EntryPoints/EngineHookList.inl"
};
#undef VELMO_ENGINE_HOOK

struct HookSlot
{
    const char* name;
    const char* registration;
    HookPhase when;
    bool (*filled)();
};

// clang-format off
#define VELMO_ENGINE_HOOK(registration, when, hook, ...) HookSlot{#hook, #registration, when, __VA_ARGS__},
// The query arrives as __VA_ARGS__, so it may contain commas that would otherwise split it into
// several macro arguments.
const HookSlot kHookSlots[] = {
#include "Runtime/Platform/iOS/EntryPoints/EngineHookList.inl"
};
#undef VELMO_ENGINE_HOOK
// clang-format on

bool g_WithoutEngineStart = false;
} // namespace

std::vector<std::string> FindEmptyEngineHooks()
{
    std::vector<std::string> empty;
    // With the flag set, a kEngineStart slot is skipped before its query runs; otherwise a false
    // answer lists its name.
    for (const HookSlot& slot : kHookSlots)
        if (!(g_WithoutEngineStart && slot.when == kEngineStart) && !slot.filled())
            empty.push_back(slot.name);
    return empty;
}

std::vector<std::string> GetEngineHookNames()
{
    std::vector<std::string> names;
    for (const HookSlot& slot : kHookSlots)
        names.push_back(slot.name);
    return names;
}

std::vector<EngineHookOwner> GetEngineHookOwners()
{
    std::vector<EngineHookOwner> owners;
    // Both pointers refer to string literals, so callers may keep them.
    for (const HookSlot& slot : kHookSlots)
        owners.push_back({slot.name, slot.registration});
    return owners;
}

// Stays in force for every later check until called with false.
void SetPlayerStartsWithoutEngineForTesting(bool without)
{
    g_WithoutEngineStart = without;
}
