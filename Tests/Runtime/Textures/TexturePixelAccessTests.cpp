// Pixel access of Texture2D: single pixels, blocks, read-back from the
// device, compressed reads, encoding, resizing and applying.
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Textures/TextureTestFixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

// GetPixels takes x, y, width and height, then the mip level, the buffer and last the image index,
// whereas SetPixel takes the image index first. The test passes a bad value in each of those index
// places and expects a message that tells them apart.
TEST_F(TextureTest, SetPixelThenGetPixelsRoundTripsAndChecksTheImageIndex)
{
    // With mipmaps a 4 x 4 texture has the levels 4, 2 and 1, numbered 0 to 2, so the level 3
    // asked for below is the first that does not exist.
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32, true);
    texture->SetPixel(0, 1, 2, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    // Repeat addressing wraps; clamp addressing sticks to the edge.
    texture->SetPixel(0, 5, 0, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    // The block is filled row by row without gaps, so pixel (x, y) lands at y * 4 + x: (1, 2) is
    // entry 9. The write to x = 5 wraps to 5 - 4 = 1 and shows up in entry 1; clamping would have
    // put it in entry 3.
    ColorRGBAf block[16];
    ASSERT_TRUE(texture->GetPixels(0, 0, 4, 4, 0, block, 0));
    EXPECT_EQ(block[2 * 4 + 1], ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(block[1], ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));

    LogCapture log;
    texture->SetPixel(1, 0, 0, ColorRGBAf(0, 0, 0, 0));
    EXPECT_TRUE(log.Contains("SetPixel called on an undefined image (valid values are 0 - 0")) << log.Text();
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 3, block, 0));
    EXPECT_TRUE(log.Contains("Invalid mip level"));
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 0, block, 2));
    EXPECT_TRUE(log.Contains("GetPixels called on an undefined image (valid values are 0 - 0"));
    // The bilinear read has no way to return failure, so an undefined image yields opaque white.
    EXPECT_EQ(texture->GetPixelBilinear(4, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));
}

TEST_F(TextureTest, PixelAccessWithoutDataNamesTheReason)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    texture->SetName("Sky");
    // The flag has to be cleared before AwakeAfterLoad for the reads below to fail. The texture
    // has a name because the message quotes it.
    texture->SetIsReadable(false);
    texture->AwakeAfterLoad(0);
    ColorRGBAf colour;
    // An empty block is answered before anything is checked.
    EXPECT_TRUE(texture->GetPixels(0, 0, 0, 4, 0, &colour, 0));
    LogCapture log;
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 0, &colour, 0));
    EXPECT_TRUE(
        log.Contains("Texture 'Sky' is not readable, the texture memory can not be accessed from scripts."));
    EXPECT_EQ(texture->GetPixelBilinear(0, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));

    // This texture is still readable, so what stops SetPixel is the format alone: DXT1 stores
    // blocks, not single pixels. The log is cleared first so that the earlier message cannot be
    // mistaken for this one.
    Texture2D* compressed = MakeTexture(8, 8, kTexFormatDXT1);
    log.Clear();
    compressed->SetPixel(0, 0, 0, ColorRGBAf(1, 1, 1, 1));
    EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));
}

// ReadPixels takes the image index, the source rectangle (left, bottom, width, height) and then
// the destination x and y. The recording device answers with one fixed colour, so a changed pixel
// marks where the read landed.
TEST_F(TextureTest, ReadPixelsClipsChecksFormatAndReadsOutsideAFrame)
{
    (*m_Device)->readbackColor[0] = 10;
    (*m_Device)->readbackColor[1] = 20;
    (*m_Device)->readbackColor[2] = 30;
    (*m_Device)->readbackColor[3] = 200;
    struct Case
    {
        int format;
        bool accepted;
    };
    // The formats ReadPixels accepts are not those of SetPixel: RGBA32 is fine there and refused
    // here.
    const Case cases[] = {{kTexFormatARGB32, true},
                          {kTexFormatRGB24, true},
                          {kTexFormatAlpha8, true},
                          {kTexFormatRGBA32, false},
                          {kTexFormatRGB565, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        Texture2D* texture = MakeTexture(128, 4, c.format);
        // Zeros differ from the read-back colour in every channel, so a written pixel compares
        // unequal in Alpha8, where just the 200 counts, as well as in the colour formats.
        std::memset(texture->GetImageDataForWriting(), 0, texture->GetCompleteImageSize());
        ColorRGBAf before[128];
        ASSERT_TRUE(texture->GetPixels(0, 0, 128, 1, 0, before, 0));
        LogCapture log;
        // The rectangle starts 10 columns left of the frame, so 100 - 10 = 90 columns remain.
        // Clipping shortens the row but does not move its start, which stays at x = 5; the last
        // column written is 5 + 90 - 1 = 94.
        texture->ReadPixels(0, -10, 0, 100, 1, 5, 0, false, false);
        // Reading outside a frame is reported but not refused: the accepted formats must still
        // receive their pixels below.
        EXPECT_TRUE(
            log.Contains("ReadPixels was called to read pixels from system frame buffer, while not inside "
                         "drawing frame."));
        EXPECT_EQ(log.Contains("Unsupported image format - the texture needs to be ARGB32 or RGB24"),
                  !c.accepted);
        if (!c.accepted)
            continue;
        ColorRGBAf row[128];
        ASSERT_TRUE(texture->GetPixels(0, 0, 128, 1, 0, row, 0));
        // 90 columns land at x = 5 .. 94.
        for (int x = 0; x < 128; ++x)
            EXPECT_EQ(row[x] != before[x], x >= 5 && x <= 94) << x;
    }
    Texture2D* texture = MakeTexture(8, 8, kTexFormatARGB32);
    LogCapture log;
    // Column 8 is the first one past an 8 wide texture. This call and the two after it are turned
    // down for different reasons, and each has its own message, so the log need not be cleared
    // between them.
    texture->ReadPixels(0, 0, 0, 4, 4, 8, 0, false, false);
    EXPECT_TRUE(log.Contains("Trying to read pixels out of bounds"));
    texture->ReadPixels(0, 0, 0, -1, 4, 0, 0, false, false);
    EXPECT_TRUE(log.Contains("Negative read pixels rectangle width|height"));
    texture->ReadPixels(3, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_TRUE(log.Contains("ReadPixels called on undefined image 3 (valid values are 0 - 0"));
}

// The caller's buffer holds the level's own pixels; levels smaller than one
// decoder block are decoded whole elsewhere and only their visible corner is
// copied, so nothing past the buffer is touched.
TEST_F(TextureTest, ReadPixelsAsRGBA32WritesOnlyTheLevelsOwnPixels)
{
    // The cases mix levels smaller than a 4 x 4 block with levels of whole blocks, both as level 0
    // and deep in a mip chain: ETC2_RGBA1 at level 2 is 8 >> 2 = 2 pixels wide, PVRTC_RGBA4 at
    // level 3 is 32 >> 3 = 4.
    const struct
    {
        int format;
        int width;
        int height;
        bool mipmaps;
        int level;
    } cases[] = {
        {kTexFormatETC2_RGB, 2, 2, false, 0},     {kTexFormatETC2_RGBA8, 1, 1, false, 0},
        {kTexFormatETC2_RGBA1, 8, 8, true, 2},    {kTexFormatETC2_RGB, 8, 8, false, 0},
        {kTexFormatPVRTC_RGB4, 4, 4, false, 0},   {kTexFormatPVRTC_RGBA4, 32, 32, true, 3},
        {kTexFormatPVRTC_RGB2, 8, 8, false, 0},   {kTexFormatPVRTC_RGBA2, 32, 32, true, 4},
        {kTexFormatPVRTC_RGB4, 16, 16, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", " << c.width << " x " << c.height
                                        << ", level " << c.level);
        Texture2D* texture = MakeTexture(c.width, c.height, c.format, c.mipmaps);
        uint8_t* data = texture->GetImageDataForWriting();
        // The pattern covers the whole mip chain. As 37 is odd, the bytes run through 256
        // different values before they repeat, so decoding from a wrong offset gives other pixels.
        for (size_t i = 0; i < (size_t)texture->GetCompleteImageSize(); ++i)
            data[i] = (uint8_t)(i * 37 + 11);
        const int levelWidth = std::max(c.width >> c.level, 1);
        const int levelHeight = std::max(c.height >> c.level, 1);
        const size_t levelBytes = (size_t)levelWidth * levelHeight * 4;
        // The 1024 guard bytes catch a decoder that writes its whole block. A 2 x 2 level owns 2 *
        // 2 * 4 = 16 bytes, while a decoded 4 x 4 block would fill 64.
        std::vector<uint8_t> buffer(levelBytes + 1024, 0xAB);
        ASSERT_TRUE(texture->ReadPixelsAsRGBA32(c.level, buffer.data()));
        EXPECT_EQ(std::count(buffer.begin() + levelBytes, buffer.end(), 0xAB), 1024)
            << "written past the level";

        // The visible pixels are the corner of the whole decoded block, whose
        // bytes past the level's own are zero.
        const int g = GetDecompressGranularity(c.format);
        // The reference decode is at least one granule in size: with a granularity of 4, a 2 x 2
        // level is decoded as 4 x 4 and a 1 x 1 level likewise.
        const int blockWidth = std::max(levelWidth, g);
        const int blockHeight = std::max(levelHeight, g);
        const size_t stored = (size_t)ComputeImageByteSize(levelWidth, levelHeight, c.format);
        // Sized to the larger of what the level stores and what the decoder reads, so the decoder
        // stays inside the buffer. The vector starts as zeros, and those remain behind the stored
        // bytes copied in.
        std::vector<uint8_t> source(
            std::max(stored, GetDecompressSourceBytes(c.format, blockWidth, blockHeight)));
        const uint8_t* levelData = data + ComputeMipmapOffset(c.width, c.height, c.format, c.level);
        std::copy(levelData, levelData + stored, source.begin());
        std::vector<uint8_t> whole((size_t)blockWidth * blockHeight * 4);
        ASSERT_TRUE(DecompressTextureImage(c.format, blockWidth, blockHeight, source.data(), blockWidth,
                                           blockHeight, whole.data()));
        // The two images have different row lengths, levelWidth * 4 and blockWidth * 4 bytes, so
        // they can be compared row by row but not in one piece.
        for (int y = 0; y < levelHeight; ++y)
            EXPECT_EQ(std::memcmp(buffer.data() + (size_t)y * levelWidth * 4,
                                  whole.data() + (size_t)y * blockWidth * 4, (size_t)levelWidth * 4),
                      0)
                << "row " << y;
    }
}

// RGB24 has no alpha, so 255 is filled in. Its rows are not padded: the second row of this 2 x 2
// image starts at byte 6, right behind the first, with the value 7.
TEST_F(TextureTest, ReadPixelsAsRGBA32ConvertsUncompressedLevels)
{
    Texture2D* plain = MakeTexture(2, 2, kTexFormatRGB24);
    const uint8_t rgb[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::memcpy(plain->GetImageDataForWriting(), rgb, 12);
    uint8_t rgba[16];
    ASSERT_TRUE(plain->ReadPixelsAsRGBA32(0, rgba));
    const uint8_t expected[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    EXPECT_EQ(std::memcmp(rgba, expected, 16), 0);
}

TEST_F(TextureTest, EncodeLoadAndResizeRoundTrips)
{
    Texture2D* texture = MakeTexture(5, 3, kTexFormatRGBA32);
    // Each channel follows its own formula, so swapped channels show, and alpha runs from 100 to
    // 114, so losing it shows too. Nothing overflows a byte: the largest red is 14 * 17 = 238.
    for (int i = 0; i < 15; ++i)
    {
        uint8_t* p = texture->GetImageDataForWriting() + i * 4;
        p[0] = (uint8_t)(i * 17);
        p[1] = (uint8_t)(255 - i);
        p[2] = (uint8_t)(i * 3);
        p[3] = (uint8_t)(100 + i);
    }
    LabeledArray<uint8_t> png;
    ASSERT_TRUE(texture->EncodeToPNG(png));

    // It starts with another size and format, so the 5 x 3 found afterwards must come from the
    // PNG. LoadImage also uploads by itself; no Apply is called before IsUploaded is checked.
    Texture2D* loaded = MakeTexture(1, 1, kTexFormatARGB32);
    ASSERT_TRUE(loaded->LoadImage(png.data(), png.size(), false));
    ASSERT_EQ(loaded->GetImageWidth(), 5);
    ASSERT_EQ(loaded->GetImageHeight(), 3);
    EXPECT_TRUE(loaded->IsUploaded());
    ColorRGBAf a[15], b[15];
    // Comparing as colours, not raw bytes, keeps the check independent of the byte order each
    // texture stores.
    ASSERT_TRUE(texture->GetPixels(0, 0, 5, 3, 0, a, 0));
    ASSERT_TRUE(loaded->GetPixels(0, 0, 5, 3, 0, b, 0));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(a[i], b[i]) << i;

    LogCapture log;
    EXPECT_FALSE(texture->EncodeTo(2, 75, png));
    EXPECT_TRUE(log.Contains("Failed to encode to JPG"));
    EXPECT_FALSE(MakeTexture(4, 4, kTexFormatDXT5)->EncodeTo(0, 0, png));

    // Not an image: the error image is shown and the call says so.
    const uint8_t junk[7] = {1, 2, 3, 4, 5, 6, 7};
    // A failed LoadImage still changes the texture: the width goes from 5 to the error image's 8,
    // so a caller cannot count on the old pixels after a false result.
    EXPECT_FALSE(loaded->LoadImage(junk, sizeof(junk), false));
    EXPECT_EQ(loaded->GetImageWidth(), 8);

    log.Clear();
    // A refused resize leaves the texture as it was, while an accepted one gives fresh memory
    // filled with 0xCD and not the old pixels. Once the texture is not readable even an
    // uncompressed format is refused, and the width stays 16.
    EXPECT_FALSE(loaded->Resize(16, 16, kTexFormatDXT1, false));
    EXPECT_TRUE(log.Contains("Can't resize to a compressed texture format"));
    EXPECT_TRUE(loaded->Resize(16, 8, kTexFormatAlpha8, true));
    EXPECT_EQ(loaded->GetImageWidth(), 16);
    EXPECT_EQ(loaded->GetImageData()[0], 0xCD);
    loaded->SetIsReadable(false);
    EXPECT_FALSE(loaded->Resize(2, 2, kTexFormatAlpha8, false));
    EXPECT_TRUE(log.Contains("Texture is not readable."));
    EXPECT_EQ(loaded->GetImageWidth(), 16);
}

TEST_F(TextureTest, ApplyRebuildsMipsAndCanDropTheMemoryCopy)
{
    Texture2D* texture = MakeTexture(2, 2, kTexFormatRGBA32, true);
    // Only level 0 is cleared, 2 * 2 * 4 = 16 bytes. Level 1 is a single pixel from byte 16 on and
    // still holds the fill value, so the 50 expected there, (200 + 0 + 0 + 0) / 4, can only come
    // from Apply rebuilding it.
    std::memset(texture->GetImageDataForWriting(), 0, 16);
    texture->GetImageDataForWriting()[0] = 200; // one red texel of four
    texture->Apply(true, false);
    EXPECT_EQ(texture->GetImageData()[16], 50);
    ASSERT_NE(Recorded(texture->GetTextureID()), nullptr);
    EXPECT_EQ(Recorded(texture->GetTextureID())->mipCount, 2);

    // The first argument asks for the mip rebuild, the second for dropping the memory copy. After
    // that the device has the only pixels.
    texture->Apply(false, true);
    EXPECT_EQ(texture->GetImageData(), nullptr);
    EXPECT_TRUE(texture->IsUnreloadable());
    // An unreloadable texture is never sent again.
    const size_t deleted = (*m_Device)->deletedTextures.size();
    // Deleting the device texture here would lose pixels that cannot be sent again, so the number
    // of deletions must not grow.
    texture->UnloadFromDevice(false);
    texture->UploadToDevice();
    EXPECT_EQ((*m_Device)->deletedTextures.size(), deleted);
}

// An ETC or EAC level whose sides are no multiples of four stores fewer bytes
// than its blocks take (5 x 5: 13 of 32). Whatever reads it as blocks (the
// padded compressed upload copy, the decoded upload copy) reads its own
// bytes and then zeros: never the next level's bytes, nor past the data.
TEST_F(TextureTest, OddSizedBlockLevelsAreReadAsTheirBytesThenZeros)
{
    // Each size has a side that is no multiple of four, so its last block column or row is partly
    // outside the image: 13 x 4 takes four blocks in one row, 4 x 9 one block in each of three
    // rows.
    const struct
    {
        int width, height;
        bool mipmaps;
    } sizes[] = {{5, 5, false}, {5, 5, true}, {6, 7, true}, {13, 4, true}, {4, 9, true}};
    const int formats[] = {kTexFormatETC_RGB4,   kTexFormatEAC_R,         kTexFormatEAC_R_SIGNED,
                           kTexFormatEAC_RG,     kTexFormatEAC_RG_SIGNED, kTexFormatETC2_RGB,
                           kTexFormatETC2_RGBA1, kTexFormatETC2_RGBA8};
    // The capabilities are global; TearDown puts the saved ones back, so the change ends with this
    // test.
    gGraphicsCaps.npotTextures = 0; // padded upload copies
    for (int format : formats)
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(testing::Message() << "format " << format << ", " << size.width << " x "
                                            << size.height << (size.mipmaps ? " with mipmaps" : ""));
            Texture2D* texture = MakeTexture(size.width, size.height, format, size.mipmaps);
            uint8_t* data = texture->GetImageDataForWriting();
            // The lowest bit is set so that no data byte is zero. A zero in the result is then
            // padding, and a byte of the next level cannot pass for it.
            for (size_t i = 0; i < (size_t)texture->GetCompleteImageSize(); ++i)
                data[i] = (uint8_t)(i * 37 + 11) | 1;
            const size_t stored = (size_t)ComputeImageByteSize(size.width, size.height, format);
            const size_t blocks = (size_t)ComputeBlockImageByteSize(size.width, size.height, format);
            // Guards the test itself: without missing bytes there would be no padding to look at.
            ASSERT_GT(blocks, stored);
            // The expected bytes are the level's own, stretched with zeros to whole blocks. They
            // are copied before AwakeAfterLoad, so they do not depend on what that does to the
            // texture's memory.
            std::vector<uint8_t> level(data, data + stored);
            level.resize(blocks, 0);
            texture->AwakeAfterLoad(0);

            // The compressed copy: block rows of the level, then zeros.
            ASSERT_TRUE(texture->IsUnstretchedUploaded());
            const RecordedTexture* padded = Recorded(texture->GetUnstretchedTextureID());
            ASSERT_NE(padded, nullptr);
            const size_t blockBytes = (size_t)GetCompressedBlockBytes(format);
            // Widths are rounded up to whole blocks: 5 pixels give (5 + 3) / 4 = 2 blocks, 16
            // bytes a row at 8 bytes a block. The device copy may be wider than the level, so it
            // has its own row length and just the blocks the level covers are compared.
            const size_t rowBytes = blockBytes * (size_t)((size.width + 3) / 4);
            const size_t destRowBytes = blockBytes * (size_t)((padded->width + 3) / 4);
            ASSERT_GE(padded->data.size(), destRowBytes * (size_t)((size.height + 3) / 4));
            for (int row = 0; row < (size.height + 3) / 4; ++row)
                EXPECT_EQ(std::memcmp(padded->data.data() + row * destRowBytes, level.data() + row * rowBytes,
                                      rowBytes),
                          0)
                    << "block row " << row;

            // The decoded copy (ETC2 only): the decoder's pixels of the padded level.
            std::vector<uint8_t> decoded((size_t)((size.width + 3) / 4 * 4) * ((size.height + 3) / 4 * 4) *
                                         4);
            const int dw = (size.width + 3) / 4 * 4, dh = (size.height + 3) / 4 * 4;
            // The decoder returns false for a format it does not handle; then there is no decoded
            // copy to compare and the loop goes on with the next size.
            if (!DecompressTextureImage(format, size.width, size.height, level.data(), dw, dh,
                                        decoded.data()))
                continue;
            PixelImage copy(size.width, size.height, kTexFormatRGBA32);
            ASSERT_TRUE(texture->CopyToImage(copy, 0));
            // The decoder's rows are dw pixels long, 8 for a width of 5, while the copy's rows are
            // exactly the width.
            for (int y = 0; y < size.height; ++y)
                EXPECT_EQ(std::memcmp(copy.GetPixels() + (size_t)y * size.width * 4,
                                      decoded.data() + (size_t)y * dw * 4, (size_t)size.width * 4),
                          0)
                    << "row " << y;
        }
}
