// libFuzzer target: one stored record of a rendering manager (the last byte
// picks render, lightmap or graphics settings) read, repaired and awakened,
// then used as the render paths use it: fog and ambient applied, the fog
// factor, lightmaps appended and set up at every index the record allows.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz RenderingSettings.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/GraphicsSettings.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void Exercise(RenderSettings& settings)
{
    settings.CheckConsistency();
    settings.AwakeAfterLoad(1);
    settings.SetupAmbient();
    const float factor = settings.CalculateFogFactor(100.0f);
    if (settings.GetFog() && !std::isnan(settings.GetFogDensity()) && (factor < 0.0f || factor > 1.0f))
        std::abort(); // a repaired density keeps the factor in 0..1
    settings.GetSpotCookie();
    settings.GetSkyboxMaterial();
}

void Exercise(LightmapSettings& settings)
{
    settings.AwakeAfterLoad(1);
    if (settings.GetTextureTable().size() != settings.GetLightmaps().size())
        std::abort();
    const std::vector<LightmapData> copy = settings.GetLightmaps();
    settings.AppendLightmaps(copy);
    if (settings.GetLightmaps().size() > std::max<size_t>(copy.size(), kMaxLightmaps))
        std::abort(); // appending never passes the limit
    const float scaleOffset[4] = {1, 1, 0, 0};
    for (int index = -1; index <= int(settings.GetLightmaps().size()) && index < 300; ++index)
        SetupLightmaps(&settings, index, scaleOffset, true);
    settings.GetLightProbes();
}
} // namespace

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
    if (size == 0)
        return 0;
    // The last byte picks the class; the rest is its stream.
    const uint8_t kind = data[size - 1] % 3;
    if (kind == 0)
    {
        RenderSettings* settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
        ReadObjectFromBytes(*settings, StreamBytes(data, data + size - 1));
        Exercise(*settings);
        Object::Delete(settings);
    }
    else if (kind == 1)
    {
        LightmapSettings* settings = Object::Produce<LightmapSettings>(kMemBaseObjectId);
        ReadObjectFromBytes(*settings, StreamBytes(data, data + size - 1));
        Exercise(*settings);
        Object::Delete(settings);
    }
    else
    {
        GraphicsSettings* settings = Object::Produce<GraphicsSettings>(kMemBaseObjectId);
        ReadObjectFromBytes(*settings, StreamBytes(data, data + size - 1));
        settings->Reset();
        Object::Delete(settings);
    }
    return 0;
}
