/*
 * Keeps the single hook table and wraps its shader-name slot so that an empty slot or a null
 * answer never reaches the caller as null.
 */
#include "Runtime/GfxDevice/GfxDeviceEngineHooks.h"

GfxDeviceEngineHooks& GetGfxDeviceEngineHooks()
{
    // Filled from static initialisers: built on first use.
    static GfxDeviceEngineHooks hooks;
    return hooks;
}

const char* CompilingShaderName()
{
    const GfxDeviceEngineHooks& hooks = GetGfxDeviceEngineHooks();
    const char* name = hooks.compilingShaderName != nullptr ? hooks.compilingShaderName() : nullptr;
    return name != nullptr ? name : "";
}
