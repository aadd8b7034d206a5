/*
 * Gives font tests a started engine whose graphics device mirrors glyph uploads in memory. The
 * fixture installs that device before the engine starts and puts the earlier one back after
 * cleanup. A test makes a font from a file and caches text into it; the partial uploads this
 * causes land in a byte canvas keyed by texture ID. The test can then measure the canvas with the
 * font's own texture ID.
 */
#pragma once
// Dynamic fonts made from the installed Liberation files, on a recording
// device that also keeps what the glyph uploads wrote into each Alpha8
// texture, so tests can look at the rasterised glyphs.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/FontEngine.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "tools/SerializedFileWriter/FontFileWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

inline const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation2";
inline std::string LiberationFile(const char* name)
{
    return std::string(kLiberationFolder) + "/" + name;
}

class GlyphCanvasDevice : public RecordingGfxDevice
{
public:
    void UploadTexture2D(int textureID, int dimension, const uint8_t* data, size_t dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                         int skipMipLevels, int usageMode, int colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(textureID, dimension, data, dataSize, width, height, format,
                                            mipCount, uploadFlags, skipMipLevels, usageMode, colorSpace);
        // A full upload starts a blank canvas and ignores its data, so coverage counts only what
        // later partial uploads write.
        canvases[textureID].assign((size_t)width * height, 0);
        sizes[textureID] = std::make_pair(width, height);
    }
    void UploadTextureSubData2D(int textureID, const uint8_t* data, size_t dataSize, int mipLevel, int x,
                                int y, int width, int height, TextureFormat format, int colorSpace) override
    {
        RecordingGfxDevice::UploadTextureSubData2D(textureID, data, dataSize, mipLevel, x, y, width, height,
                                                   format, colorSpace);
        // A failed ASSERT marks the test as failed and returns from this method alone, so a bad
        // rectangle never reaches the copy below.
        ASSERT_EQ(format, kTexFormatAlpha8);
        ASSERT_EQ(dataSize, (size_t)width * height);
        // A texture with no full upload yet reads as 0 x 0 here, so a rectangle with any area
        // fails the bounds checks.
        const auto size = sizes[textureID];
        ASSERT_GE(x, 0);
        ASSERT_GE(y, 0);
        ASSERT_LE(x + width, size.first);
        ASSERT_LE(y + height, size.second);
        std::vector<uint8_t>& canvas = canvases[textureID];
        // The source rows are tightly packed, the canvas rows are a texture width apart. In a 256
        // wide texture, row 1, column 0 of a glyph at (3, 2) lands at 3 * 256 + 3 = 771.
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                canvas[(size_t)(y + row) * size.first + x + column] = data[(size_t)row * width + column];
        ++subUploadCount;
    }
    // Sum of the coverage inside a texel rectangle.
    long Coverage(int textureID, int x, int y, int width, int height)
    {
        const auto size = sizes[textureID];
        long sum = 0;
        // The rectangle must lie inside the texture, as the indices are used unchecked.
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                sum += canvases[textureID][(size_t)row * size.first + column];
        return sum;
    }
    std::map<int, std::vector<uint8_t>> canvases;
    std::map<int, std::pair<int, int>> sizes;
    int subUploadCount = 0;
};

class DynamicFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        // Null when no device was set, and TearDown then restores that null.
        m_Previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&device);
        // Tests lower the texture limit to force failures, so the whole struct is kept for
        // TearDown.
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.maxTextureSize = 4096;
        StartAllEngineClasses();
    }
    void TearDown() override
    {
        // Runs while the recording device is still installed, so cleanup does not reach the
        // earlier device.
        CleanupEngine();
        gGraphicsCaps = m_SavedCaps;
        SetGfxDevice(m_Previous);
    }
    // A dynamic font of the file at the size, with its own glyph texture.
    Font* MakeFont(const std::string& path, int size = 16, std::vector<std::string> names = {})
    {
        DynamicFontSource source;
        source.name = "Test Font";
        std::string bytes;
        EXPECT_TRUE(ReadFileToString(bytes, path)) << path;
        source.data.assign(bytes.begin(), bytes.end());
        source.fontSize = size;
        source.fontNames = names;
        std::string error;
        Font* font = CreateDynamicFontForWriting(source, error);
        EXPECT_NE(font, nullptr) << error;
        // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a
        // value, so callers must check for null.
        if (font == nullptr)
            return nullptr;
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        font->SetTexture(texture);
        font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        return font;
    }
    int TextureID(Font& font) { return font.GetTexture()->GetTextureID(); }
    static std::vector<uint16_t> U16(const std::string& text)
    {
        // Each char becomes one code unit without decoding, so pass ASCII only.
        return std::vector<uint16_t>(text.begin(), text.end());
    }
    bool Cache(Font& font, const std::string& text, int size = 0, int style = 0)
    {
        // Size 0 means the font's own size. The vector must outlive the call, which takes a bare
        // pointer into it.
        const std::vector<uint16_t> chars = U16(text);
        return font.CacheFontForText(chars.data(), (int)chars.size(), size, style);
    }

    GlyphCanvasDevice device;

private:
    GfxDevice* m_Previous = nullptr;
    GfxCapabilities m_SavedCaps;
};
