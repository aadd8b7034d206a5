// libFuzzer target: Vexil shader texts through the scanner and parser
// (VexilParseTree), then as the player takes a shader's text: into a Shader
// (Shader::SetScript), which parses and converts it for the device. The
// input's last byte also picks the device: ES 2.0, ES 3.0 or Metal. Built
// only with -DVELMO_FUZZ=ON; run it with scripts/fuzz VexilParser.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Vexil/VexilParseTree.h"
#include "Runtime/Shaders/Vexil/VexilParser.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Ids from a hash, so hostile names cost no memory between runs.
int NameId(const char* name)
{
    uint32_t h = 2166136261u;
    for (const char* p = name; *p; ++p)
        h = (h ^ uint8_t(*p)) * 16777619u;
    return int(h & 0xFFFF);
}
int KeywordIndex(const char* name)
{
    return NameId(name) % 65;
}
bool Excluded(int, const char* platform)
{
    return platform[0] == 'x';
}

// One recording device per renderer, made once; the shader system is
// started with the engine's classes.
RecordingGfxDevice& DeviceFor(uint8_t mode)
{
    static RecordingGfxDevice* devices[3] = {};
    static bool started = []
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        gGraphicsCaps = GfxCapabilities();
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.npotRenderTextures = 1;
        devices[0] = new RecordingGfxDevice(kGfxRendererOpenGLES20);
        devices[1] = new RecordingGfxDevice(kGfxRendererOpenGLES30);
        devices[2] = new RecordingGfxDevice(kGfxRendererMetal);
        SetGfxDevice(devices[1]);
        InitializeShaderSystem();
        return true;
    }();
    (void)started;
    return *devices[mode % 3];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The scan buffer is the only Shader-label block of a parse, so its heap
    // pool would be mapped and unmapped again for every input (slow under
    // the sanitizers); one block kept alive keeps the pool.
    static void* keepShaderPool = MallocWithLabel(16, 16, kMemShader);
    (void)keepShaderPool;
    VexilParseContext context;
    context.propertyNameToId = &NameId;
    context.tagNameToId = &NameId;
    context.keywordIndex = &KeywordIndex;
    context.subProgramExcludedForDevice = &Excluded;
    ShaderErrors errors;
    {
        Vexil::ParserShader tree;
        const int result = VexilParseTree(reinterpret_cast<const char*>(data), size, context, tree, errors);
        // A rejected text always says why, and every parse ends with the
        // state stack emptied.
        if ((result != kVexilParseAccepted && !errors.HasErrors()) || VexilPushState() != nullptr)
            abort();
    }
    // The player's way in: the text becomes a shader, converted for the
    // device the last byte picks.
    SetGfxDevice(&DeviceFor(size > 0 ? data[size - 1] : 0));
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    shader->SetScript(std::string(reinterpret_cast<const char*>(data), size));
    Object::Delete(shader);
    return 0;
}
