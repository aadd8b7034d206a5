#pragma once
// The texture through which the shell shows a frame rendered at a lower
// resolution than the display's: it owns no pixels of its own. Before each
// blit the shell gives it the rendering size and texel size and points its
// texture identifier at the colour buffer the engine rendered into. Not a
// registered class; one instance, made on first use and kept by the screen
// manager.
#include "Runtime/Textures/Texture.h"

class ScreenManager;

class LowerResBlitTexture : public Texture
{
public:
    LowerResBlitTexture(MemoryLabel label, ObjectCreationMode mode);

    int GetDimension() const override { return 2; }
    bool CopyToImage(const PixelImageRef&, int) const override { return false; }
    int GetImageWidth() const override { return m_Width; }
    int GetImageHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int CountMipLevels() const override { return 1; }
    // The device texture belongs to the shell: nothing to apply, upload or free.
    void ApplySettings() override {}
    void UnloadFromDevice(bool) override {}
    void UploadToDevice() override {}

    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }

private:
    int m_Width = 0;
    int m_Height = 0;
};

// The screen manager's blit texture, made on first use (a run-time object
// hidden and never saved); null without a screen manager.
LowerResBlitTexture* GetLowerResBlitTexture(ScreenManager* screenManager);
