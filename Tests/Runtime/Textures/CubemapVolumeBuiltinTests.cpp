// Cube maps, 3D textures and the built-in textures.
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Runtime/Textures/TextureTestFixture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <cstring>
#include <vector>

// Both refusals run on the same object that is then initialised properly, so a failed InitTexture
// must leave the cube map usable.
TEST_F(TextureTest, CubemapFacesAreSquarePowersOfTwoAndAlwaysSix)
{
    Cubemap* cube = Object::Produce<Cubemap>(kMemTexture);
    LogCapture log;
    EXPECT_FALSE(cube->InitTexture(64, 32, kTexFormatRGBA32, 0, 6));
    EXPECT_TRUE(log.Contains("Cubemap faces must be square"));
    EXPECT_FALSE(cube->InitTexture(48, 48, kTexFormatRGBA32, 0, 6));
    EXPECT_TRUE(log.Contains("Texture has non-power of two size"));
    // The image count passed here is 1, yet the next check finds 6: a cube map ignores the
    // argument. A 4 x 4 face has mips 4, 2 and 1, so the last level is 2.
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask, 1));
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetDimension(), 4);

    // SetPixel on face 3 and Apply rebuild every face's chain.
    std::memset(cube->GetImageDataForWriting(), 0, (size_t)6 * cube->GetCompleteImageSize());
    // All of face 3 is filled because its 1 x 1 mip averages the whole face. A single pixel left
    // black would pull the red below 1.0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            cube->SetPixel(3, x, y, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    // Wrap mode 0 goes in before Apply so that the checks below can show it coming back as 1, both
    // on the device and in the cube map's own settings.
    cube->GetSettingsForWriting().m_WrapMode = 0;
    cube->Apply(true, false);
    ColorRGBAf smallest;
    ASSERT_TRUE(cube->GetPixels(0, 0, 1, 1, 2, &smallest, 3));
    EXPECT_EQ(smallest, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    // Face 2 was zeroed and not painted, so red here would mean that the mip rebuild mixed up the
    // offsets of neighbouring faces.
    ASSERT_TRUE(cube->GetPixels(0, 0, 1, 1, 2, &smallest, 2));
    EXPECT_EQ(smallest.r, 0.0f);
    RecordedTexture* recorded = Recorded(cube->GetTextureID());
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->dimension, 4);
    EXPECT_EQ(recorded->mipCount, 3);
    EXPECT_EQ(recorded->wrap, 1);
    EXPECT_EQ(cube->GetSettings().m_WrapMode, 1);

    // The pixels are dropped on upload, not by the flag itself: readability goes off first, then
    // UploadImage releases the memory copy.
    cube->SetIsReadable(false);
    cube->UploadImage(true);
    EXPECT_EQ(cube->GetImageData(), nullptr);
}

TEST_F(TextureTest, CubemapReadFromAStreamKeepsItsSourcesAndRefusesOtherShapes)
{
    Cubemap* cube = Object::Produce<Cubemap>(kMemTexture);
    ASSERT_TRUE(cube->InitTexture(2, 2, kTexFormatAlpha8, 0, 6));
    Texture2D* source = MakeTexture(2, 2, kTexFormatAlpha8);
    // Slot 1 rather than slot 0 is set, so the check after reading also covers the position within
    // the six sources.
    cube->m_SourceTextures[1] = source;
    const StreamBytes bytes = WriteObjectToBytes(*cube);
    Cubemap* copy = Object::Produce<Cubemap>(kMemTexture);
    // The reader returns how many bytes it consumed. Equality with the stream's size shows that
    // reading and writing agree on the layout to the last byte.
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes), bytes.size());
    ASSERT_NE(copy->GetImageData(), nullptr);
    EXPECT_EQ(copy->GetImageCount(), 6);
    ASSERT_EQ(copy->m_SourceTextures.size(), 6u);
    EXPECT_EQ(copy->m_SourceTextures[1].GetInstanceID(), source->GetInstanceID());

    // A "cube map" stored with one image of four bytes.
    Texture2D* flat = MakeTexture(2, 2, kTexFormatAlpha8);
    StreamBytes damaged = WriteObjectToBytes(*flat);
    // A cube map reads its source list after the texture data, and a plain 2D texture has none.
    // The zero count completes the stream, leaving the image count as what is wrong with it.
    AppendInt32(damaged, 0); // no source textures
    Cubemap* wrong = Object::Produce<Cubemap>(kMemTexture);
    LogCapture log;
    ReadObjectFromBytes(*wrong, damaged);
    EXPECT_EQ(wrong->GetImageData(), nullptr);
    EXPECT_TRUE(log.Contains("Cubemap must have 6 faces"));
}

// One volume goes through all the Init cases in turn, then through pixel writes and upload. A null
// message in the table marks a size that must be accepted.
TEST_F(TextureTest, Texture3DInitChecksAndChains)
{
    struct Case
    {
        int width, height, depth, format;
        const char* message;
    };
    // Each refused row breaks one rule: only the depth of 12 is no power of two, and 2048 is a
    // power of two but too large. The last row shows that 1024 is still within range.
    const Case cases[] = {
        {16, 16, 12, kTexFormatRGBA32, "Texture3D has non-power of two size"},
        {4, 4, 4, kTexFormatDXT1, "Invalid texture format for Texture3D"},
        {4, 4, 4, 0, "Invalid texture format for Texture3D"},
        {2048, 1, 1, kTexFormatAlpha8, "Texture3D has out of range width / height / depth"},
        {1024, 1024, 1, kTexFormatAlpha8, nullptr},
    };
    Texture3D* volume = Object::Produce<Texture3D>(kMemTexture);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        LogCapture log;
        EXPECT_EQ(volume->Init(c.width, c.height, c.depth, c.format, false), c.message == nullptr);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        }
    }
    ASSERT_TRUE(volume->Init(4, 4, 4, kTexFormatRGBA32, true));
    EXPECT_EQ(volume->CountMipLevels(), 3);
    // The chain is 4 x 4 x 4, 2 x 2 x 2 and 1 x 1 x 1 at four bytes a texel: 256 + 32 + 4 = 292.
    // Depth halves along with width and height.
    EXPECT_EQ(volume->GetDataSize(), 292);

    // Level 1 is 2 x 2 x 2: eight colours, no fewer.
    std::vector<ColorRGBAf> colours(8, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    LogCapture log;
    // The vector really holds eight colours, so the refusal comes from the count passed in.
    volume->SetPixels(7, colours.data(), 1);
    EXPECT_TRUE(log.Contains("Array size must be at least width*height"));
    volume->SetPixels(8, colours.data(), 1);
    // Level 1 starts right after the 256 bytes of level 0, and byte 1 of an RGBA32 texel is green.
    EXPECT_EQ(volume->GetImageData()[256 + 1], 255);
    // With three levels the valid indices are 0 to 2, so 3 is the first one past the end.
    volume->SetPixels(8, colours.data(), 3);
    EXPECT_TRUE(log.Contains("Invalid mip level"));

    volume->Apply(false);
    RecordedTexture* recorded = Recorded(volume->GetTextureID());
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->depth, 4);
    EXPECT_EQ(recorded->mipCount, 3);

    Texture3D* packed = Object::Produce<Texture3D>(kMemTexture);
    // Init accepts ARGB4444, so a volume can hold a format that SetPixels cannot write.
    ASSERT_TRUE(packed->Init(2, 2, 2, kTexFormatARGB4444, false));
    log.Clear();
    packed->SetPixels(8, colours.data(), 0);
    EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));

    // Without 3D texture support nothing reaches the device.
    gGraphicsCaps.has3DTexture = false;
    Texture3D* unsupported = Object::Produce<Texture3D>(kMemTexture);
    // Init still succeeds without device support, because it only prepares the pixels in memory.
    // Apply is where the missing capability takes effect.
    ASSERT_TRUE(unsupported->Init(2, 2, 2, kTexFormatAlpha8, false));
    unsupported->Apply(false);
    EXPECT_FALSE(unsupported->IsUploaded());
}

TEST_F(TextureTest, Texture3DStreamRoundTripAndDamage)
{
    Texture3D* volume = Object::Produce<Texture3D>(kMemTexture);
    ASSERT_TRUE(volume->Init(4, 2, 2, kTexFormatAlpha8, true));
    // The sizes 4 x 2 x 2, 2 x 1 x 1 and 1 x 1 x 1 give 16 + 2 + 1 = 19 bytes. Each byte holds its
    // own index, so a shifted or shortened copy fails the comparison.
    for (int i = 0; i < volume->GetDataSize(); ++i)
        const_cast<uint8_t*>(volume->GetImageData())[i] = (uint8_t)i;
    const StreamBytes bytes = WriteObjectToBytes(*volume);
    Texture3D* copy = Object::Produce<Texture3D>(kMemTexture);
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes), bytes.size());
    ASSERT_EQ(copy->GetDataSize(), volume->GetDataSize());
    EXPECT_EQ(std::memcmp(copy->GetImageData(), volume->GetImageData(), volume->GetDataSize()), 0);

    // Depth raised so the chain needs more than is stored.
    StreamBytes damaged = bytes;
    const int32_t depth = 1024;
    // Byte 12 is where the stream keeps the depth, so a change to the fields written before it
    // must move this offset too. With depth 1024, level 0 alone needs 4 * 2 * 1024 = 8192 bytes
    // against the 19 stored.
    std::memcpy(damaged.data() + 12, &depth, 4);
    Texture3D* broken = Object::Produce<Texture3D>(kMemTexture);
    LogCapture log;
    ReadObjectFromBytes(*broken, damaged);
    EXPECT_EQ(broken->GetImageData(), nullptr);
    EXPECT_TRUE(log.Contains("damaged"));
}

TEST_F(TextureTest, BuiltinTexturesAreMadeOnceWithTheirContents)
{
    // Support for R16 must be off before the textures are created, since the attenuation texture's
    // format is chosen then. The Alpha8 check below depends on it.
    gGraphicsCaps.textureFormatSupported[kTexFormatR16] = false;
    CreateBuiltinTextures();
    std::vector<Object*> before;
    Object::FindObjectsOfType(Texture::kClassID, &before);
    // The second call must find the textures already made. Equal object counts before and after
    // show that it added none.
    CreateBuiltinTextures();
    std::vector<Object*> after;
    Object::FindObjectsOfType(Texture::kClassID, &after);
    EXPECT_EQ(before.size(), after.size());

    Texture2D* white = GetWhiteTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->GetHideFlags(), kHideAndDontSave);
    EXPECT_EQ(white->GetImageData()[0], 255);
    EXPECT_EQ(GetBlackTexture()->GetImageData()[3], 0);

    Texture2D* halo = GetHaloFalloffTexture();
    ASSERT_NE(halo, nullptr);
    // The halo is 64 x 64 at one byte a texel, so this index is column 32 of row 32, the bright
    // middle. The two checks after it take opposite corners, bytes 0 and 4095, where the falloff
    // has reached zero.
    EXPECT_EQ(halo->GetImageData()[32 * 64 + 32], 255);
    EXPECT_EQ(halo->GetImageData()[0], 0);
    EXPECT_EQ(halo->GetImageData()[63 * 64 + 63], 0);

    Texture2D* attenuation = GetAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(attenuation->GetImageData()[0], 255);
    // The falloff runs from 255 at the first texel down to 0 at texel 1023.
    EXPECT_EQ(attenuation->GetImageData()[1023], 0);

    EXPECT_NE(GetDefaultTextureIDForDimension(2), 0);
    EXPECT_NE(GetDefaultTextureIDForDimension(3), 0);
    EXPECT_NE(GetDefaultTextureIDForDimension(4), 0);
    // Dimensions 2, 3 and 4 (2D, volume and cube) have a default texture. Another value yields 0
    // rather than a fallback.
    EXPECT_EQ(GetDefaultTextureIDForDimension(1), 0);
    EXPECT_EQ(GetBuiltinDefaultTextureID(5), GetDefaultTextureIDForDimension(2));
    BuiltinShaderParamValues& values = (*m_Device)->GetBuiltinParamValues();
    EXPECT_EQ(values.GetTexEnv(0).GetTextureID(), white->GetTextureID());
    EXPECT_NE(values.GetTexEnv(12).GetTextureID(), 0);

    // The dither mask: slice 0 empty, slice 15 full, 7 and 8 complements.
    std::vector<Object*> volumes;
    Object::FindObjectsOfType(Texture3D::kClassID, &volumes);
    const Texture3D* dither = nullptr;
    // The dither mask has no getter here, so it is recognised by its depth of 16. Another built-in
    // volume of that depth would make this search ambiguous.
    for (Object* o : volumes)
        if (static_cast<Texture3D*>(o)->GetDepth() == 16)
            dither = static_cast<Texture3D*>(o);
    ASSERT_NE(dither, nullptr);
    const uint8_t* mask = dither->GetImageData();
    // A slice is 16 bytes, so slice 7 starts at 112, slice 8 at 128 and slice 15 at 240.
    // Complement means that a texel holding 255 in one of the middle slices holds 0 in the other.
    for (int j = 0; j < 16; ++j)
    {
        EXPECT_EQ(mask[j], 0);
        EXPECT_EQ(mask[15 * 16 + j], 255);
        EXPECT_EQ(mask[7 * 16 + j], 255 - mask[8 * 16 + j]);
    }

    // A fresh start makes the same random rotations.
    std::vector<Object*> textures2D;
    Object::FindObjectsOfType(Texture2D::kClassID, &textures2D);
    std::vector<uint8_t> rotation;
    // The rotation texture is found by its width of 16 and a first byte other than 128, which sets
    // it apart from other textures of that width. Its 16 * 16 * 4 = 1024 bytes are copied because
    // the texture is deleted below.
    for (Object* o : textures2D)
        if (static_cast<Texture2D*>(o)->GetImageWidth() == 16 &&
            static_cast<Texture2D*>(o)->GetImageData()[0] != 128)
            rotation.assign(static_cast<Texture2D*>(o)->GetImageData(),
                            static_cast<Texture2D*>(o)->GetImageData() + 16 * 16 * 4);
    ASSERT_EQ(rotation.size(), 1024u);
    // Order matters: delete the objects, reset the module, then create again. Without the reset,
    // creation could still count the textures as made. Pointers taken earlier, such as white, halo
    // and dither, dangle from here on.
    for (Object* o : after)
        Object::Delete(o);
    ResetBuiltinTextures();
    CreateBuiltinTextures();
    // The old list holds pointers to deleted objects, so it is emptied before the new search.
    textures2D.clear();
    Object::FindObjectsOfType(Texture2D::kClassID, &textures2D);
    // Starting from false makes the test fail if no texture matches the search, not only if the
    // bytes differ.
    bool same = false;
    for (Object* o : textures2D)
        if (static_cast<Texture2D*>(o)->GetImageWidth() == 16 &&
            static_cast<Texture2D*>(o)->GetImageData()[0] != 128)
            same = std::memcmp(static_cast<Texture2D*>(o)->GetImageData(), rotation.data(), 1024) == 0;
    EXPECT_TRUE(same);
}

// Texture creation must cope with a device that lacks volumes: what needs one gets texture ID 0,
// and the 2D textures are still made.
TEST_F(TextureTest, BuiltinTexturesWithoutVolumeSupportLeaveTheDitherMaskEmpty)
{
    gGraphicsCaps.has3DTexture = false;
    CreateBuiltinTextures();
    EXPECT_EQ(GetDefaultTextureIDForDimension(3), 0);
    EXPECT_EQ((*m_Device)->GetBuiltinParamValues().GetTexEnv(12).GetTextureID(), 0);
    Texture2D* attenuation = GetAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    // R16 is left enabled here, so the attenuation texture takes that format instead of the Alpha8
    // seen when it is switched off.
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatR16);
}
