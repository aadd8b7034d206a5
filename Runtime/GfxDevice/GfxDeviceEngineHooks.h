#pragma once
// What the graphics devices ask of the texture and shader layers above them,
// which fill these slots from static initialisers: after a context loss the
// texture layer uploads every texture again and releases every render
// texture, and the shader layer reloads every shader (the error shader
// too); while a shader's programs compile, the shader layer names that
// shader for the devices' error messages. An empty slot does nothing, and
// the name is "" without one.
struct GfxDeviceEngineHooks
{
    void (*reloadTextures)(bool unload, bool upload, bool forceUnload) = nullptr;
    void (*reloadShaders)() = nullptr;
    void (*releaseRenderTextures)() = nullptr;
    const char* (*compilingShaderName)() = nullptr;
};

GfxDeviceEngineHooks& GetGfxDeviceEngineHooks();

// The name of the shader whose programs are being compiled ("" when none).
const char* CompilingShaderName();
