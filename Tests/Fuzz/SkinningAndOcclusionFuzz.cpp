// libFuzzer target: one stored record (the last byte picks scene settings
// with their occlusion data, a skinned mesh renderer, a halo manager with
// halos from the input, or a flare definition) read and used as a frame
// uses it: occlusion queried from the input's camera position and applied
// to nodes, a renderer's blend weights and bounds, halo vertices built and
// flare element images computed. Built only with -DVELMO_FUZZ=ON; run it
// with scripts/fuzz SkinningAndOcclusion.
#include "Tests/Support/SkinningAndOcclusionFuzzing.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = []
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        SetCurrentThreadAsMainThread();
        Object::StaticInitialize();
        return InitializeEngine();
    }();
    (void)started;
    FuzzSkinningAndOcclusion(data, size);
    return 0;
}
