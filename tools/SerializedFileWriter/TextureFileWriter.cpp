/*
 * Turns a TextureSource into a texture object ready for the serialized file writer. Each creator
 * makes and names the object, allocates its storage from the requested size and format, then
 * copies the pixels in. The 2D and cube forms share FillImages, while the 3D form does its own
 * size check and copy. On failure the half-built object is deleted and null is returned, so the
 * caller has nothing to release.
 */
#include "tools/SerializedFileWriter/TextureFileWriter.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

#include <cstring>

namespace
{
// Shared first step for the three kinds: the object is reset before its name and sampling settings
// are applied, so the reset cannot discard them.
template <class T> T* Produce(const TextureSource& source)
{
    T* texture = Object::Produce<T>(kMemTexture);
    texture->Reset();
    texture->SetName(source.name.c_str());
    GLTextureSettings& settings = texture->GetSettingsForWriting();
    settings.m_FilterMode = source.filterMode;
    settings.m_WrapMode = source.wrapMode;
    return texture;
}

// Fills every image of a Texture2D-shaped picture from the source.
bool FillImages(Texture2D* texture, const TextureSource& source)
{
    // Covers the images together: six cube faces of 16 bytes each need 96.
    const size_t total = (size_t)texture->GetCompleteImageSize() * texture->GetImageCount();
    if (!source.data.empty())
    {
        if (source.data.size() != total)
        {
            ErrorString(FormatString("Texture '%s': %zu bytes given, %zu expected", source.name.c_str(),
                                     source.data.size(), total)
                            .c_str());
            return false;
        }
        std::memcpy(texture->GetImageDataForWriting(), source.data.data(), total);
        return true;
    }
    const size_t levelBytes = (size_t)ComputeImageByteSize(source.width, source.height, source.format);
    // Level 0 must match the computed size exactly, so a source with neither data nor levelZero
    // also ends here for a texture of non-zero size.
    if (IsCompressedTextureFormat(source.format) || source.levelZero.size() != levelBytes)
    {
        ErrorString(FormatString("Texture '%s': level 0 needs %zu bytes of an uncompressed format",
                                 source.name.c_str(), levelBytes)
                        .c_str());
        return false;
    }
    // The same level 0 goes into each image, so a cubemap built this way has six identical faces.
    // The step between images is the complete image size, not levelBytes, which leaves room for
    // the levels rebuilt below.
    for (int image = 0; image < texture->GetImageCount(); ++image)
        std::memcpy(texture->GetImageDataForWriting() + (size_t)image * texture->GetCompleteImageSize(),
                    source.levelZero.data(), levelBytes);
    texture->RebuildMipLevels();
    return true;
}
} // namespace

Texture2D* CreateTexture2DForWriting(const TextureSource& source)
{
    Texture2D* texture = Produce<Texture2D>(source);
    // The order of the two tests matters: FillImages writes into storage that InitTexture has to
    // set up first.
    if (!texture->InitTexture(source.width, source.height, source.format,
                              source.mipmaps ? Texture2D::kMipmapMask : 0, 1) ||
        !FillImages(texture, source))
    {
        Object::Delete(texture);
        return nullptr;
    }
    texture->SetIsReadable(source.readable);
    return texture;
}

Cubemap* CreateCubemapForWriting(const TextureSource& source)
{
    Cubemap* cube = Produce<Cubemap>(source);
    // Six images, one per face; complete data must hold the faces one after another.
    if (!cube->InitTexture(source.width, source.height, source.format,
                           source.mipmaps ? Texture2D::kMipmapMask : 0, 6) ||
        !FillImages(cube, source))
    {
        Object::Delete(cube);
        return nullptr;
    }
    cube->SetIsReadable(source.readable);
    return cube;
}

Texture3D* CreateTexture3DForWriting(const TextureSource& source)
{
    Texture3D* volume = Produce<Texture3D>(source);
    // A volume needs complete data, as levelZero is not consulted here. Failed initialisation and
    // a size mismatch share one message.
    if (!volume->Init(source.width, source.height, source.depth, source.format, source.mipmaps) ||
        source.data.size() != (size_t)volume->GetDataSize())
    {
        ErrorString(
            FormatString("Texture3D '%s': %zu bytes given", source.name.c_str(), source.data.size()).c_str());
        Object::Delete(volume);
        return nullptr;
    }
    // The sizes were compared above, so the copy fills the volume's storage exactly.
    std::memcpy(const_cast<uint8_t*>(volume->GetImageData()), source.data.data(), source.data.size());
    return volume;
}
