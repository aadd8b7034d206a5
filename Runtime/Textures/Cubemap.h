#pragma once
// Cubemap: a Texture2D whose picture holds six square power-of-two faces as
// its six images, uploaded as one cube texture.
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

#include <vector>

class Cubemap : public Texture2D
{
    VELMO_DECLARE_OBJECT(Cubemap, 89, Texture2D)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Cubemap(MemoryLabel label, ObjectCreationMode mode);
    ~Cubemap() override;

    int GetDimension() const override { return kTexDimCUBE; }
    bool InitTexture(int width, int height, TextureFormat format, int options, int imageCount,
                     intptr_t nativeTexture = 0) override;
    using Texture2D::InitTexture;
    void UploadImage(bool force) override;
    void RebuildMipLevels() override;

    // The 2D textures the cube map was built from (serialized only).
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};
