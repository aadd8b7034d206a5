// libFuzzer target: texture objects read from outside bytes (Texture2D,
// Cubemap, Texture3D, RenderTexture; the last byte picks the class), then
// awoken against a recording device that wants power-of-two sizes, so the
// padded and stretched upload copies run, and their pixels read back.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz TextureFile.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
void Touch(Texture2D& texture)
{
    PixelImage small(8, 8, kTexFormatRGBA32);
    texture.CopyToImage(small, 0);
    ColorRGBAf block[16];
    texture.GetPixels(0, 0, 4, 4, 0, block, 0);
    texture.GetPixelBilinear(0, 0.3f, 0.7f);
    const int64_t w = std::max(texture.GetImageWidth(), 16);
    const int64_t h = std::max(texture.GetImageHeight(), 16);
    if (w * h <= 256 * 256)
    {
        std::vector<uint8_t> rgba((size_t)(w * h * 4));
        texture.ReadPixelsAsRGBA32(0, rgba.data());
    }
    texture.RebuildMipLevels();
    texture.AwakeAfterLoad(0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RecordingGfxDevice* device = []
    {
        // Damaged files are logged at length; the fuzzer only wants crashes.
        SetLogRedirectCallback(&DiscardFuzzLogText);
        auto* recording = new RecordingGfxDevice();
        SetGfxDevice(recording);
        gGraphicsCaps.npotTextures = 0;
        gGraphicsCaps.has3DTexture = true;
        StartEngineClasses(
            []
            {
                NamedObject::PreRegister();
                PreRegisterEngineClass_Texture2D();
                PreRegisterEngineClass_RenderTexture();
                PreRegisterEngineClass_Cubemap();
                PreRegisterEngineClass_Texture3D();
            });
        return recording;
    }();
    if (size < 1)
        return 0;
    static const int32_t kClasses[4] = {Texture2D::kClassID, Cubemap::kClassID, Texture3D::kClassID,
                                        RenderTexture::kClassID};
    // The last byte picks the class; the rest is its stream.
    Object* object = Object::Produce(kClasses[data[size - 1] % 4], 0, kMemTexture, kCreateObjectDefault);
    ReadObjectFromBytes(*object, StreamBytes(data, data + size - 1));
    if (Texture2D* texture = dynamic_cast<Texture2D*>(object))
        Touch(*texture);
    else if (Texture3D* volume = dynamic_cast<Texture3D*>(object))
    {
        PixelImage small(8, 8, kTexFormatRGBA32);
        volume->CopyToImage(small, 0);
        volume->RebuildMipLevels();
        volume->AwakeAfterLoad(0);
    }
    else
        object->AwakeAfterLoad(0);
    Object::Delete(object);
    device->textures.clear();
    return 0;
}
