/*
 * Finds GL functions by name at run time and stores their addresses in a table, where a name that
 * is not found leaves its entry null.
 */
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <mutex>

GLESEntryPoints* gGLES = nullptr;

void* LookupGLFunction(const char* name)
{
    static std::once_flag once;
    static void* self = nullptr;
    // The handle for the running program is opened once, even when several threads make the first
    // lookup together, and is kept for later calls.
    std::call_once(once, [] { self = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL); });
    void* function = self ? dlsym(self, name) : nullptr;
    if (!function)
        function = reinterpret_cast<void*>(eglGetProcAddress(name));
    return function;
}

namespace
{
template <typename T> void Load(T& entry, const char* name, const char* fallback = nullptr)
{
    void* function = LookupGLFunction(name);
    if (!function && fallback)
        function = LookupGLFunction(fallback);
    entry = reinterpret_cast<T>(function);
}
} // namespace

void LoadCommonGLESEntryPoints(GLESEntryPoints& table)
{
    Load(table.pushGroupMarker, "glPushGroupMarkerEXT");
    Load(table.popGroupMarker, "glPopGroupMarkerEXT");
    Load(table.alphaFuncQCOM, "glAlphaFuncQCOM");
    Load(table.debugMessageControl, "glDebugMessageControlKHR");
    Load(table.debugMessageCallback, "glDebugMessageCallbackKHR");
    // Both core names are tried together, so a KHR control function is not paired with a core
    // callback function or the reverse.
    if (!table.debugMessageControl && !table.debugMessageCallback)
    {
        Load(table.debugMessageControl, "glDebugMessageControl");
        Load(table.debugMessageCallback, "glDebugMessageCallback");
    }
    Load(table.queryCounter, "glQueryCounterEXT", "glQueryCounterNV");
    Load(table.getQueryObjectui64v, "glGetQueryObjectui64vEXT", "glGetQueryObjectui64vNV");
}
