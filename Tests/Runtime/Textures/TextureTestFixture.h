#pragma once
// A fresh class registry with the texture classes and a recording device
// whose capabilities each test may change (restored afterwards).
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <memory>

class Texture2D;

class TextureTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A readable RGBA32-or-other texture of the given size, filled with 0xCD.
    Texture2D* MakeTexture(int width, int height, int format, bool mipmaps = false);
    RecordedTexture* Recorded(int textureID);

    std::unique_ptr<ScopedRecordingDevice> m_Device;
    GfxCapabilities m_SavedCaps;
};
