// Texture base settings, Texture2D sizes, uploads, serialization and the
// upload queue, against the recording device.
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Textures/TextureTestFixture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/TestTemporary.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

TEST_F(TextureTest, SamplerSettingsSendTheClampedAnisotropy)
{
    struct Case
    {
        int anisoMode, aniso, filter, expectedAniso, expectedFilter;
    };
    // Mode 0 forces 1 whatever the texture asks for. Mode 1 takes the texture's value clamped to
    // 1..16, so 0 gives 1 and 20 gives 16, but filter 0 brings 4 down to 1. Mode 2 raises a 1 to 9
    // and still caps 20 at 16, while a 0 stays out of the raising and gives 1.
    const Case cases[] = {
        {1, 0, 1, 1, 1}, {1, 4, 0, 1, 0}, {1, 4, 2, 4, 2},   {1, 20, 1, 16, 1},
        {0, 8, 1, 1, 1}, {2, 1, 1, 9, 1}, {2, 20, 2, 16, 2}, {2, 0, 1, 1, 1},
    };
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.anisoMode << " aniso " << c.aniso << " filter " << c.filter);
        // The mode has to be set before ApplySettings, which works out the level and sends it to
        // the device.
        SetAnisoLimit(c.anisoMode, true);
        texture->GetSettingsForWriting().m_Aniso = c.aniso;
        texture->GetSettingsForWriting().m_FilterMode = c.filter;
        texture->ApplySettings();
        ASSERT_NE(Recorded(texture->GetTextureID()), nullptr);
        EXPECT_EQ(Recorded(texture->GetTextureID())->anisoLevel, c.expectedAniso);
        EXPECT_EQ(Recorded(texture->GetTextureID())->filter, c.expectedFilter);
    }
}

TEST_F(TextureTest, AnisoLimitsOutOfRangeAreLoggedAndKept)
{
    LogCapture log;
    // Both limits are out of range. Each is logged, yet stored unchanged, so the getter returns 0
    // and 20 and not 1 and 16.
    SetGlobalAnisoLimits(0, 20);
    EXPECT_TRUE(log.Contains("gUserMinAniso < 1"));
    EXPECT_TRUE(log.Contains("gUserMaxAniso > 16"));
    int minimum = 0, maximum = 0;
    GetGlobalAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 20);
    // The limits are global, so the usable range is restored for whatever runs next.
    SetGlobalAnisoLimits(1, 16);
}

TEST_F(TextureTest, MasterTextureLimitReloadsOnlyOnChangeAndSkipsLevels)
{
    Texture2D* texture = MakeTexture(16, 16, kTexFormatRGBA32, true);
    // Uploads the texture, so that a reload has something on the device to delete.
    texture->AwakeAfterLoad(0);
    // Deletions are how a reload shows up here: the count must stand still when the limit is set
    // to the 0 it already has, and grow when it really changes.
    const size_t deleted = (*m_Device)->deletedTextures.size();
    SetMasterTextureLimit(0, true);
    EXPECT_EQ((*m_Device)->deletedTextures.size(), deleted);
    SetMasterTextureLimit(2, true);
    EXPECT_GT((*m_Device)->deletedTextures.size(), deleted);
    ASSERT_NE(Recorded(texture->GetTextureID()), nullptr);
    // The new limit reaches the device as levels to skip, not as a smaller picture; a 16 x 16
    // chain has 5 levels, enough to skip 2.
    EXPECT_EQ(Recorded(texture->GetTextureID())->skipMipLevels, 2);

    // One level: nothing to skip.
    Texture2D* single = MakeTexture(16, 16, kTexFormatRGBA32, false);
    single->AwakeAfterLoad(0);
    EXPECT_EQ(Recorded(single->GetTextureID())->skipMipLevels, 0);
    // single was uploaded with the limit still at 2. The limit is global, so it goes back to 0
    // here.
    SetMasterTextureLimit(0, false);
}

TEST_F(TextureTest, InitTextureChecksSizeAndFormat)
{
    struct Case
    {
        int width, height, format;
        bool accepted;
        const char* message;
    };
    // The bounds are inclusive: 10000 passes and 10001 does not, for either side. A size of 0 x 0
    // is valid and makes an empty texture.
    const Case cases[] = {
        {10000, 1, kTexFormatAlpha8, true, nullptr},
        {0, 0, kTexFormatRGBA32, true, nullptr},
        {10001, 1, kTexFormatAlpha8, false, "Texture has out of range width / height"},
        {-1, 4, kTexFormatAlpha8, false, "Texture has out of range width / height"},
        {4, 10001, kTexFormatAlpha8, false, "Texture has out of range width / height"},
        {4, 4, 0, false, "TextureFormat is invalid!"},
        {4, 4, 15, false, "TextureFormat is invalid!"},
        {4, 4, 60, false, "TextureFormat is invalid!"},
    };
    // One texture goes through all cases, so an accepted size also has to replace the one before
    // it.
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " format " << c.format);
        LogCapture log;
        EXPECT_EQ(texture->InitTexture(c.width, c.height, c.format, 0, 1), c.accepted);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        }
        if (c.accepted)
        {
            EXPECT_EQ(texture->GetImageWidth(), c.width);
        }
    }
    // The sizes overflow 32 bits: refused without a message.
    LogCapture log;
    // At 16 bytes a pixel one image takes 1,600,000,000 bytes, which still fits a signed 32-bit
    // size. The two images asked for take 3,200,000,000, over the limit of 2,147,483,647. Each
    // side by itself is in range, hence no range message.
    EXPECT_FALSE(texture->InitTexture(10000, 10000, kTexFormatARGBFloat, 0, 2));
    EXPECT_FALSE(log.Contains("out of range"));
}

TEST_F(TextureTest, DeviceSizeFollowsNonPowerOfTwoSupportAndBlocks)
{
    gGraphicsCaps.npotTextures = 1; // restricted
    // Under restricted support a texture without mipmaps keeps its 100 x 60 size, but has to end
    // up with wrap mode 1.
    Texture2D* plain = MakeTexture(100, 60, kTexFormatRGBA32, false);
    EXPECT_EQ(plain->GetGLWidth(), 100);
    EXPECT_EQ(plain->GetGLHeight(), 60);
    EXPECT_EQ(plain->GetSettings().m_WrapMode, 1);

    Texture2D* mipped = MakeTexture(100, 60, kTexFormatRGBA32, true);
    // With mipmaps the same size is rounded up to the next powers of two, 100 to 128 and 60 to 64.
    EXPECT_EQ(mipped->GetGLWidth(), 128);
    EXPECT_EQ(mipped->GetGLHeight(), 64);
    uint8_t* level0 = mipped->GetImageDataForWriting();
    // Each pixel stores its own column in the first byte and its row in the second, so a copied
    // pixel tells where it came from. Both stay below 256, so no value wraps.
    for (int i = 0; i < 100 * 60; ++i)
    {
        level0[i * 4 + 0] = (uint8_t)(i % 100);
        level0[i * 4 + 1] = (uint8_t)(i / 100);
        level0[i * 4 + 2] = 7;
        level0[i * 4 + 3] = 255;
    }
    mipped->AwakeAfterLoad(0);
    RecordedTexture* main = Recorded(mipped->GetTextureID());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->width, 128);
    EXPECT_EQ(main->height, 64);
    // The chain halves the longer side from 128 down to 1, which makes 8 levels.
    EXPECT_EQ(main->mipCount, 8);
    // The unstretched copy is padded: (99, 59) repeats to the edge.
    ASSERT_TRUE(mipped->IsUnstretchedUploaded());
    RecordedTexture* padded = Recorded(mipped->GetUnstretchedTextureID());
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(padded->width, 128);
    const uint8_t* p = padded->data.data();
    // Rows of the padded copy are 128 pixels long, not 100. Inside the original area, column 5 of
    // row 10 must be the same pixel as before.
    EXPECT_EQ(p[(10 * 128 + 5) * 4 + 0], 5);
    EXPECT_EQ(p[(10 * 128 + 5) * 4 + 1], 10);
    // The last pixel, (127, 63), lies outside the 100 x 60 picture and repeats its nearest corner.
    EXPECT_EQ(p[(63 * 128 + 127) * 4 + 0], 99);
    EXPECT_EQ(p[(63 * 128 + 127) * 4 + 1], 59);

    gGraphicsCaps.npotTextures = 2;
    // Even when the device takes any size, DXT1 stores blocks of 4 x 4 pixels, so 6 becomes 8.
    Texture2D* dxt = MakeTexture(6, 6, kTexFormatDXT1, false);
    EXPECT_EQ(dxt->GetGLWidth(), 8);
    gGraphicsCaps.npotTextures = 0;
    // Without such support the power-of-two rule applies as well: 12 is already a multiple of 4
    // and still becomes 16.
    Texture2D* dxtPot = MakeTexture(12, 6, kTexFormatDXT1, false);
    EXPECT_EQ(dxtPot->GetGLWidth(), 16);
    EXPECT_EQ(dxtPot->GetGLHeight(), 8);
}

TEST_F(TextureTest, LightmapUsageSixMakesNoSecondTexture)
{
    gGraphicsCaps.npotTextures = 0;
    Texture2D* texture = MakeTexture(100, 60, kTexFormatRGBA32, false);
    // Has to be set before the awake, because that is when the upload decides whether to make the
    // unstretched copy.
    texture->SetLightmapFormat(Texture2D::kLightmapUsageRGBM);
    texture->AwakeAfterLoad(0);
    // A 100 x 60 picture stretched to 128 would otherwise get a second, unstretched texture. With
    // this usage the stretched one is all there is.
    EXPECT_FALSE(texture->IsUnstretchedUploaded());
    ASSERT_NE(Recorded(texture->GetTextureID()), nullptr);
    EXPECT_EQ(Recorded(texture->GetTextureID())->width, 128);
}

TEST_F(TextureTest, UploadOfUnreadableTextureFreesItsMemoryCopy)
{
    Texture2D* texture = MakeTexture(8, 8, kTexFormatRGBA32, false);
    texture->SetIsReadable(false);
    // The awake uploads the pixels and then drops the copy in memory, since nobody may read it.
    // The stored size falls to 0 with it, so the two never disagree.
    texture->AwakeAfterLoad(0);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(texture->GetImageData(), nullptr);
    EXPECT_EQ(texture->GetCompleteImageSize(), 0);

    LogCapture log;
    // The pixels are gone, so a second upload has no source. It must log this and not read through
    // the null image pointer.
    texture->UploadImage(false);
    EXPECT_TRUE(log.Contains("No Texture memory available to upload"));
}

TEST_F(TextureTest, UploadQueueDrainsEveryQueuedTexture)
{
    std::vector<Texture2D*> queued;
    for (int i = 0; i < 12; ++i)
    {
        Texture2D* texture = MakeTexture(128, 128, kTexFormatRGBA32, false); // 64 KiB
        // Queues the texture without sending it: the count reaches 12 before anything is uploaded.
        texture->ThreadAwake();
        queued.push_back(texture);
    }
    EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 12u);
    // A single call has to empty the queue, here 12 x 64 KiB = 768 KiB, without leaving a rest for
    // later.
    Texture2D::IntegrateQueuedUploads();
    EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 0u);
    for (Texture2D* texture : queued)
        EXPECT_TRUE(texture->IsUploaded());
    // A later awake from the loading path does not upload again.
    const int uploads = Recorded(queued[0]->GetTextureID())->uploads;
    queued[0]->AwakeAfterLoad(2);
    EXPECT_EQ(Recorded(queued[0]->GetTextureID())->uploads, uploads);
}

TEST_F(TextureTest, UploadQueueForgetsTexturesDestroyedOrUploadedBeforeItIsDrained)
{
    Texture2D* destroyed = MakeTexture(8, 8, kTexFormatRGBA32, false);
    Texture2D* uploaded = MakeTexture(8, 8, kTexFormatRGBA32, false);
    destroyed->ThreadAwake();
    uploaded->ThreadAwake();
    destroyed->ThreadAwake(); // a second awake adds no second entry
    EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 2u);
    // Deletion must take the texture out of the queue, or the drain would later follow a pointer
    // to a destroyed object.
    Object::Delete(destroyed);
    // Uploaded on the main thread by its awake: the queue must not send it
    // again.
    uploaded->AwakeAfterLoad(0);
    // Both entries are gone before the drain, one through deletion and the other through its
    // upload.
    EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 0u);
    Texture2D::IntegrateQueuedUploads();
    // Still 1 after the drain, which found nothing left to send.
    EXPECT_EQ(Recorded(uploaded->GetTextureID())->uploads, 1);
}

TEST_F(TextureTest, TexturesReadOnTheLoadingThreadKeepTheirPicturesUntilItsReadsAreReleased)
{
    // Each one read on the loading thread (its awake there queued it).
    Texture2D* unreadable = MakeTexture(8, 8, kTexFormatRGBA32, false);
    Texture2D* readable = MakeTexture(8, 8, kTexFormatRGBA32, false);
    Texture2D* destroyed = MakeTexture(8, 8, kTexFormatRGBA32, false);
    Texture2D* queuedLast = MakeTexture(8, 8, kTexFormatRGBA32, false);
    for (Texture2D* texture : {unreadable, destroyed, queuedLast})
        texture->SetIsReadable(false);
    // queuedLast is held back until after the drain, so that one texture is still waiting in the
    // queue when the reads are released.
    for (Texture2D* texture : {unreadable, readable, destroyed})
        texture->ThreadAwake();
    // Uploads the textures but does not free their pictures, even the unreadable ones, because the
    // loading thread may still be using them.
    Texture2D::IntegrateQueuedUploads();
    EXPECT_TRUE(unreadable->IsUploaded());
    EXPECT_NE(unreadable->GetImageData(), nullptr) << "freed while the loading thread may read it";
    Object::Delete(destroyed);
    queuedLast->ThreadAwake();
    // Four textures were awakened there and the deleted one has left the list, which leaves
    // unreadable, readable and queuedLast.
    EXPECT_EQ(Texture2D::GetLoadingThreadReadCount(), 3u);

    // Finishes both kinds of leftover: it uploads what is still queued, then frees the pictures
    // that were kept for the loading thread. Freeing queuedLast without uploading it would lose
    // its picture.
    Texture2D::ReleaseLoadingThreadReads();
    EXPECT_EQ(Texture2D::GetLoadingThreadReadCount(), 0u);
    EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 0u);
    for (Texture2D* texture : {unreadable, queuedLast})
    {
        EXPECT_TRUE(texture->IsUploaded());
        // One upload each: unreadable was sent by the drain and must not be sent again, while
        // queuedLast was sent by the release.
        EXPECT_EQ(Recorded(texture->GetTextureID())->uploads, 1);
        EXPECT_EQ(texture->GetImageData(), nullptr);
        EXPECT_EQ(texture->GetCompleteImageSize(), 0);
    }
    // Releasing the reads frees unreadable pictures; a readable one keeps its copy.
    EXPECT_NE(readable->GetImageData(), nullptr);

    // Out of the loading thread's reads, an upload frees the copy at once.
    readable->SetIsReadable(false);
    readable->UploadImage(true);
    EXPECT_EQ(readable->GetImageData(), nullptr);
}

TEST_F(TextureTest, SerializedTextureRoundTrips)
{
    Texture2D* texture = MakeTexture(8, 4, kTexFormatRGB24, true);
    texture->SetName("Crate");
    // Fills the smaller levels too, not just level 0, so that a level lost or moved in the round
    // trip shows in the comparison. The cast wraps the values at 256.
    for (int i = 0; i < texture->GetCompleteImageSize(); ++i)
        texture->GetImageDataForWriting()[i] = (uint8_t)(i * 7);
    texture->GetSettingsForWriting().m_WrapMode = 1;
    texture->GetSettingsForWriting().m_MipBias = 0.5f;
    texture->SetIsReadable(false);
    StreamBytes bytes = WriteObjectToBytes(*texture);

    Texture2D* copy = Object::Produce<Texture2D>(kMemTexture);
    // Starts as true so that the check below passes only if the read really reports success.
    bool failed = true;
    // The reader must use up exactly what was written; a different count would mean that the two
    // sides disagree about the fields.
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes, &failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_STREQ(copy->GetName(), "Crate");
    EXPECT_EQ(copy->GetImageWidth(), 8);
    EXPECT_EQ(copy->GetImageHeight(), 4);
    EXPECT_TRUE(copy->HasMipMap());
    EXPECT_FALSE(copy->IsReadable());
    EXPECT_EQ(copy->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(copy->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(copy->GetSettings().m_MipBias, 0.5f);
    ASSERT_NE(copy->GetImageData(), nullptr);
    EXPECT_EQ(std::memcmp(copy->GetImageData(), texture->GetImageData(), texture->GetCompleteImageSize()), 0);
}

namespace
{
// Field offsets of a written texture named "" (4-byte name length first).
enum
{
    // An empty name is just its 4-byte length, so the width starts at byte 4. These offsets follow
    // the written layout and have to move with it when a field is added, removed or resized.
    kOffsetWidth = 4,
    kOffsetHeight = 8,
    kOffsetCompleteSize = 12,
    kOffsetFormat = 16,
    kOffsetImageCount = 24,
    kOffsetBlobSize = 56,
};

// Overwrites four bytes in place, so the stream keeps its length and one field alone is wrong. The
// caller must pass an offset with four bytes left behind it.
void Poke(StreamBytes& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}
} // namespace

TEST_F(TextureTest, DamagedTextureDataIsRefusedWithAnError)
{
    Texture2D* texture = MakeTexture(16, 16, kTexFormatRGBA32, true);
    // Stays untouched; each case damages its own copy, so the faults do not add up.
    const StreamBytes good = WriteObjectToBytes(*texture);
    int32_t stored = 0;
    std::memcpy(&stored, good.data() + kOffsetBlobSize, 4);
    // Confirms that the offset table still matches the stream. If the layout shifted, the cases
    // would damage other fields and could pass for the wrong reason.
    ASSERT_EQ(stored, texture->GetCompleteImageSize());

    struct Case
    {
        const char* what;
        size_t offset;
        int32_t value;
        bool truncate;
    };
    // The sound chain is (256 + 64 + 16 + 4 + 1) x 4 = 1364 bytes, and the cases contradict it one
    // field at a time. Alpha8 would need 341 bytes for the same size, and two images would need
    // 2728. Cutting 100 bytes off the end leaves the leading fields whole, so the loss is noticed
    // at the data.
    const Case cases[] = {
        {"data shorter than the mips claim", kOffsetBlobSize, stored - 4, false},
        {"blob longer than the stream", kOffsetBlobSize, stored + 4096, false},
        {"negative blob size", kOffsetBlobSize, -8, false},
        {"absurd width", kOffsetWidth, 1 << 30, false},
        {"negative height", kOffsetHeight, -16, false},
        {"complete size below the chain", kOffsetCompleteSize, 64, false},
        {"invalid format", kOffsetFormat, 37, false},
        {"another format's size", kOffsetFormat, kTexFormatAlpha8, false},
        {"two images of one image's data", kOffsetImageCount, 2, false},
        {"negative image count", kOffsetImageCount, -1, false},
        {"file cut inside the data", 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StreamBytes bytes = good;
        if (c.truncate)
            bytes.resize(bytes.size() - 100);
        else
            Poke(bytes, c.offset, c.value);
        Texture2D* copy = Object::Produce<Texture2D>(kMemTexture);
        LogCapture log;
        ReadObjectFromBytes(*copy, bytes);
        // A refused texture keeps no picture at all, not a partly filled one, and says so in the
        // log.
        EXPECT_EQ(copy->GetImageData(), nullptr);
        EXPECT_FALSE(log.Entries().empty());
        // Nothing of the damage reaches the device.
        copy->AwakeAfterLoad(0);
        EXPECT_FALSE(copy->IsUploaded());
        Object::Delete(copy);
    }
}

namespace
{
class CollectingSink : public ResourceImageSink
{
public:
    uint32_t AppendToResourceImage(int kind, const void* data, size_t size) override
    {
        EXPECT_EQ(kind, kResourceImageGPU);
        // Taken before the insertion, as the returned offset is where the new data begins, not
        // where it ends.
        const uint32_t offset = (uint32_t)bytes.size();
        bytes.insert(bytes.end(), (const uint8_t*)data, (const uint8_t*)data + size);
        return offset;
    }
    std::vector<uint8_t> bytes;
};
} // namespace

TEST_F(TextureTest, ImageDataLivesInTheResourceImageWhenTheFileHasOne)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32, false);
    for (int i = 0; i < 64; ++i)
        texture->GetImageDataForWriting()[i] = (uint8_t)(200 - i);
    CollectingSink sink;
    // Makes the texture start at byte 12. A reader that ignored the stored offset would pick up
    // the 0xEE filler and fail the comparison.
    sink.bytes.assign(12, 0xEE); // the texture's bytes do not start the image
    BlockMemoryCacheWriter writer(kMemBaseObjectId);
    StreamWriteTransfer transfer;
    // The sink has to be in place before the texture is written, since it decides where the pixels
    // go.
    transfer.SetResourceImageSink(&sink);
    transfer.SetupWrite(writer);
    texture->VirtualWrite(transfer);
    // Writing must be completed before the file size is asked for and the blocks are copied into
    // one flat buffer.
    transfer.CompleteWriting();
    StreamBytes bytes(writer.GetFileSize());
    MemoryCacherReadBlocks blocks(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    ReadFileCache(blocks, bytes.data(), 0, bytes.size());
    ASSERT_EQ(sink.bytes.size(), 12u + 64u);
    // The stream keeps only the count and the offset.
    EXPECT_LT(bytes.size(), 80u);

    std::string path = TestTemporaryPath("velmo-texture-resG-XXXXXX");
    // mkstemp writes the final name over the X characters, so it needs the string's own buffer,
    // and path is the real file name from here on.
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, sink.bytes.data(), sink.bytes.size()), (ssize_t)sink.bytes.size());
    close(fd);

    // The full size has to come first, because the second pass shortens the same file. The picture
    // occupies bytes 12 to 75 of 76, so cutting one byte makes the reference run past the end.
    for (uint64_t imageSize : {sink.bytes.size(), sink.bytes.size() - 1})
    {
        SCOPED_TRACE(imageSize);
        if (imageSize < sink.bytes.size())
        {
            ASSERT_EQ(truncate(path.c_str(), (off_t)imageSize), 0);
        }
        ResourceImage image(path, kResourceImageGPU);
        ResourceImage* images[3] = {&image, nullptr, nullptr};
        uint8_t* block = bytes.data();
        MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.size());
        StreamReadTransfer read;
        read.SetupRead(reader, 0, bytes.size());
        // The reader must know the images before VirtualRead, where the stored offset is resolved
        // against them.
        read.GetCachedReader().SetResourceImages(images);
        Texture2D* copy = Object::Produce<Texture2D>(kMemTexture);
        LogCapture log;
        copy->VirtualRead(read);
        // Holds in both passes: a bad reference costs the picture, but the stream itself is still
        // read to its end.
        EXPECT_EQ(read.EndRead(), bytes.size());
        if (imageSize == sink.bytes.size())
        {
            EXPECT_FALSE(log.Contains("damaged"));
            ASSERT_NE(copy->GetImageData(), nullptr);
            EXPECT_EQ(std::memcmp(copy->GetImageData(), texture->GetImageData(), 64), 0);
            // Read from the file into the texture: the image, which may hold
            // every texture of a level, is not held besides.
            EXPECT_FALSE(image.IsHeldInMemory());
        }
        else
        {
            EXPECT_EQ(copy->GetImageData(), nullptr) << "a reference past the image's end";
        }
    }
    unlink(path.c_str());
}

TEST_F(TextureTest, ReleasingATextureDetachesItsUsers)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32, false);
    Vexil::TexEnv first, second, third;
    float texel[4];
    first.AssignTexture(texture, texel, -1);
    second.AssignTexture(texture, texel, -1);
    third.AssignTexture(texture, texel, -1);
    // Each assignment registers its TexEnv with the texture, and this list is how the texture
    // finds its users when it goes away.
    EXPECT_EQ(texture->GetTexEnvUserCount(), 3u);
    Object::Delete(texture);
    // The users outlive the texture here, so deletion has to clear their pointers; otherwise they
    // would be left pointing at a destroyed object.
    EXPECT_EQ(first.GetTexture(), nullptr);
    EXPECT_EQ(third.GetTexture(), nullptr);
}
