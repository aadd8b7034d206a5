// Procedural textures without a device: formats, the placeholder, baked and
// generated images (their byte counts checked before upload), how uploads
// replace pixels or recreate the texture, the usage mode, and baked bytes
// read again from disk.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Runtime/ShadersProcedural/ProceduralTestObjects.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/SceneFolderTeardown.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/LevelFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace ProceduralTextureTests
{

using namespace procedural_test;

namespace
{
// Fixture whose tests call the texture directly on the test's own thread. The generation worker is
// not started, so upload counts and states do not depend on timing.
class ProceduralTextureTest : public ::testing::Test
{
protected:
    void SetUp() override { StartProceduralEngine(); }
    void TearDown() override
    {
        // The limit is global state and one test raises it to 2. Resetting it here, which also
        // happens after a failed check, keeps later tests from skipping levels.
        SetMasterTextureLimit(0, false);
        StopProceduralEngine();
    }

    // Writes the texture to a stream and reads it into a new object. The bytes consumed must equal
    // the bytes written, so a reader and a writer that disagree about a field fail here. No awake
    // call is made, so callers see the fields exactly as transferred.
    static ProceduralTexture* ReadBack(ProceduralTexture& written)
    {
        const StreamBytes bytes = WriteObjectToBytes(written);
        ProceduralTexture* read = Object::Produce<ProceduralTexture>(kMemBaseObject);
        bool failed = false;
        EXPECT_EQ(ReadObjectFromBytes(*read, bytes, &failed), bytes.size());
        EXPECT_FALSE(failed);
        return read;
    }

    // The byte count is passed apart from the size so that a test can hand over too few bytes.
    // UploadGenerated does not take the pixels over: the caller frees them with the same label,
    // kMemSubstance.
    static GeneratedOutput Output(int width, int height, int mips, size_t bytes)
    {
        GeneratedOutput output;
        output.byteCount = bytes;
        output.pixels = (uint8_t*)MallocWithLabel(bytes, 16, kMemSubstance);
        std::memset(output.pixels, 0x7f, bytes);
        output.width = (uint16_t)width;
        output.height = (uint16_t)height;
        output.mipCount = (uint8_t)mips;
        return output;
    }
};

TEST_F(ProceduralTextureTest, FormatsReadBackAndDeriveTheirTextureFormat)
{
    struct Case
    {
        int written;
        int read;
        int derived;
    };
    // Formats 0 to 3 survive the round trip, while 7 and -1 lie outside that range and come back
    // as 0. Formats 1 and 3 both derive RGBA32.
    const Case cases[] = {{7, 0, kTexFormatPVRTC_RGBA4}, {0, 0, kTexFormatPVRTC_RGBA4},
                          {1, 1, kTexFormatRGBA32},      {2, 2, kTexFormatPVRTC_RGB4},
                          {3, 3, kTexFormatRGBA32},      {-1, 0, kTexFormatPVRTC_RGBA4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.written);
        ProceduralTexture* texture = MakeTexture(kCheckerOutput);
        // MakeTexture has already derived a format from 1, and this assignment does not refresh
        // it. The derived format is therefore checked only on the object read back.
        texture->m_Format = c.written;
        ProceduralTexture* read = ReadBack(*texture);
        // Checked before ThreadAwake, so an out-of-range format has to be replaced during the
        // transfer and not by the awakening.
        EXPECT_EQ(read->m_Format, c.read);
        read->ThreadAwake();
        EXPECT_EQ(read->GetDerivedTextureFormat(), c.derived);
    }
}

TEST_F(ProceduralTextureTest, AUsageModeOf3Becomes4AfterAwakening)
{
    ProceduralTexture* texture = MakeTexture(kCheckerOutput);
    texture->SetLightmapFormat(3);
    ProceduralTexture* read = ReadBack(*texture);
    // The transfer keeps the 3 as it is; only awakening turns it into 4.
    EXPECT_EQ(read->GetLightmapFormat(), 3);
    read->ThreadAwake();
    EXPECT_EQ(read->GetLightmapFormat(), 4);
    ProceduralTexture* other = ReadBack(*texture);
    // This copy never goes through ThreadAwake, so AwakeAfterLoad has to make the change by
    // itself.
    other->AwakeAfterLoad(0);
    EXPECT_EQ(other->GetLightmapFormat(), 4);
}

TEST_F(ProceduralTextureTest, WithoutBakedBytesTheTextureShowsThePlaceholderOnlyWhenNothingIsUp)
{
    ProceduralTexture* texture = MakeTexture(kCheckerOutput);
    // The parameters promise a 4 x 4 RGBA32 image but m_BakedData stays empty. What goes up is the
    // placeholder, one pixel wide and in ARGB32, not an image of the promised size.
    texture->m_BakedParameters = {4, 4, 1, kTexFormatRGBA32};
    texture->AwakeAfterLoad(0);
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadPlaceholder);
    EXPECT_EQ(texture->GetUploadedFormat(), kTexFormatARGB32);
    EXPECT_EQ(texture->GetImageWidth(), 1);
    const int uploads = texture->GetUploadCount();
    // A second awakening finds the placeholder already up and must not upload it again.
    texture->AwakeAfterLoad(0);
    EXPECT_EQ(texture->GetUploadCount(), uploads);
}

TEST_F(ProceduralTextureTest, BakedBytesUploadAtTheirSizeAndShortBytesGiveThePlaceholder)
{
    ProceduralTexture* texture = MakeTexture(kCheckerOutput);
    texture->m_BakedParameters = {4, 2, 1, kTexFormatRGBA32};
    // 4 x 2 pixels of 4 bytes make 32 bytes, exactly the one level the parameters describe.
    texture->m_BakedData.assign(4 * 2 * 4, 0x55);
    texture->AwakeAfterLoad(0);
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadBaked);
    EXPECT_EQ(texture->GetImageWidth(), 4);
    EXPECT_EQ(texture->GetImageHeight(), 2);
    // No owner asks for a CPU copy, so the bytes are dropped once they are uploaded.
    EXPECT_TRUE(texture->m_BakedData.empty());

    ProceduralTexture* shortBytes = MakeTexture(kCheckerOutput);
    // 64 x 64 x 4 is 16384 bytes against the 16 given; the message names both numbers.
    shortBytes->m_BakedParameters = {64, 64, 1, kTexFormatRGBA32};
    shortBytes->m_BakedData.assign(16, 0x55);
    LogCapture log;
    shortBytes->AwakeAfterLoad(0);
    EXPECT_EQ(shortBytes->GetUploadState(), kProceduralUploadPlaceholder);
    EXPECT_TRUE(log.Contains("needs 16384 bytes but has 16")) << log.Text();

    // Sizes a file makes up are refused before any arithmetic on them
    // (a fuzz finding, Tests/Fixtures/Fuzz/Procedural).
    const TextureParameters wrong[] = {
        {1952541766, 2, 1, kTexFormatRGBA32}, {4, 4, 9, kTexFormatRGBA32}, {4, 4, 1, 99}, {-4, 4, 1, 4}};
    // The entries spoil one field each: a huge width, 9 levels where a 4 x 4 image has three (4,
    // 2, 1), format 99, and a negative width.
    for (const TextureParameters& parameters : wrong)
    {
        ProceduralTexture* made = MakeTexture(kCheckerOutput);
        made->m_BakedParameters = parameters;
        // 64 bytes are one full 4 x 4 RGBA32 level, so the entry with format 99 is not turned down
        // merely for having no bytes.
        made->m_BakedData.assign(64, 0x55);
        made->AwakeAfterLoad(0);
        EXPECT_EQ(made->GetUploadState(), kProceduralUploadPlaceholder) << parameters.width;
    }
}

TEST_F(ProceduralTextureTest, GeneratedImagesReplacePixelsAtTheSameSizeAndRecreateOtherwise)
{
    // One texture goes through all the cases, so their order matters: the second 8 x 8 image can
    // replace pixels only because the first created a texture of that size.
    ProceduralTexture* texture = MakeTexture(kCheckerOutput);
    struct Case
    {
        const char* what;
        int width, height;
        int flag;
    };
    const Case cases[] = {
        {"the first image recreates", 8, 8, 1},
        {"the same size replaces the pixels", 8, 8, 0},
        {"another size recreates", 16, 8, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GeneratedOutput output = Output(c.width, c.height, 1, (size_t)c.width * c.height * 4);
        texture->UploadGenerated(output);
        // Freed straight after the call, so the upload must not keep the pointer.
        FreeWithLabel(output.pixels, kMemSubstance);
        EXPECT_EQ(texture->GetLastUploadFlag(), c.flag);
        EXPECT_EQ(texture->GetUploadState(), kProceduralUploadGenerated);
        EXPECT_EQ(texture->GetImageWidth(), c.width);
    }
    // Bytes that do not cover the image are not uploaded.
    LogCapture log;
    const int uploads = texture->GetUploadCount();
    // A 16 x 16 RGBA32 level needs 1024 bytes and this output has 16. The upload count shows that
    // the image already up is left alone.
    GeneratedOutput small = Output(16, 16, 1, 16);
    texture->UploadGenerated(small);
    FreeWithLabel(small.pixels, kMemSubstance);
    EXPECT_EQ(texture->GetUploadCount(), uploads);
    EXPECT_TRUE(log.Contains("not uploaded"));
}

TEST_F(ProceduralTextureTest, TheMasterLimitSkipsNoLevelOfAOneLevelImage)
{
    // A limit of 2 asks for two levels to be dropped, but an image with one level has none to
    // spare.
    SetMasterTextureLimit(2, false);
    ProceduralTexture* texture = MakeTexture(kCheckerOutput);
    GeneratedOutput one = Output(8, 8, 1, 8 * 8 * 4);
    texture->UploadGenerated(one);
    FreeWithLabel(one.pixels, kMemSubstance);
    EXPECT_EQ(texture->GetLastSkippedLevels(), 0);
    // Mip count 0: the whole chain (8, 4, 2, 1), of which two are skipped.
    GeneratedOutput chain = Output(8, 8, 0, (8 * 8 + 4 * 4 + 2 * 2 + 1) * 4);
    // The buffer holds 85 pixels, or 340 bytes, for all four levels. Skipping does not lower the
    // level count, which stays 4; the skipped levels are reported separately.
    texture->UploadGenerated(chain);
    FreeWithLabel(chain.pixels, kMemSubstance);
    EXPECT_EQ(texture->CountMipLevels(), 4);
    EXPECT_EQ(texture->GetLastSkippedLevels(), 2);
}

TEST_F(ProceduralTextureTest, AnOwnerAskingForACpuCopyKeepsTheGeneratedPixels)
{
    SubstanceArchive* package = MakePackage();
    ProceduralTexture* texture = nullptr;
    ProceduralMaterial* material = MakeCheckerMaterial(package, &texture);
    // The flag is set on the material although the upload is called on its texture, so the texture
    // has to consult its owner.
    material->SetFlags(kProceduralKeepCpuCopy);
    GeneratedOutput output = Output(2, 2, 1, 16);
    texture->UploadGenerated(output);
    FreeWithLabel(output.pixels, kMemSubstance);
    // The kept pixels take the place of baked ones: 2 x 2 x 4 gives 16 bytes, and the baked
    // parameters now describe the generated image.
    EXPECT_EQ(texture->m_BakedData.size(), 16u);
    EXPECT_EQ(texture->m_BakedParameters.width, 2);
    EXPECT_EQ(texture->m_BakedParameters.textureFormat, kTexFormatRGBA32);
}
} // namespace

// A device upload of a texture whose baked bytes went to the device reads
// them again from its serialized file; one that is not on disk says so.
namespace
{
// Adds a temporary base folder and a persistent manager to the engine, so that a texture can have
// a file to be read from.
class ProceduralTextureFileTest : public ProceduralTextureTest
{
protected:
    void SetUp() override
    {
        ProceduralTextureTest::SetUp();
        std::string pattern = TestTemporaryPath("velmo-procedural-XXXXXX");
        // mkdtemp writes the final name into the buffer it is given, so m_Folder is set only after
        // the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        SetBaseFolder(m_Folder);
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // The engine stops last, because the steps before it still use the persistent manager and
        // the object system.
        GetPersistentManager().ActivateAllQueuedObjects();
        DeleteAllObjectsAndSceneFolder(m_Folder);
        ProceduralTextureTest::TearDown();
    }
    std::string m_Folder;
};

TEST_F(ProceduralTextureFileTest, ADeviceUploadRereadsTheBakedBytesFromDisk)
{
    ProceduralTexture* written = MakeTexture(kCheckerOutput);
    written->m_BakedParameters = {4, 2, 1, kTexFormatRGBA32};
    written->m_BakedData.assign(4 * 2 * 4, 0x55);
    ASSERT_TRUE(WriteObjectsToFile(m_Folder + "/textures.assets", {written}));
    // With the object in memory gone, the lookup below has to load the texture from the file.
    Object::Delete(written);

    const InstanceID id = GetPersistentManager().InstanceIDFromPathAndLocalID("textures.assets", 1);
    auto* texture = dynamic_cast<ProceduralTexture*>(InstanceIDToObject(id));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadBaked);
    EXPECT_TRUE(texture->m_BakedData.empty()) << "the bytes went to the device";
    const int uploads = texture->GetUploadCount();

    // The image is dropped while m_BakedData is already empty, which leaves the file as the only
    // source for the next upload.
    texture->UnloadFromGfxDevice();
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadNone);
    LogCapture log;
    texture->UploadToGfxDevice();
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadBaked) << log.Text();
    // Exactly one more upload means that no placeholder went up in between.
    EXPECT_EQ(texture->GetUploadCount(), uploads + 1);
    EXPECT_EQ(texture->GetImageWidth(), 4);
    EXPECT_EQ(texture->GetImageHeight(), 2);
    EXPECT_TRUE(texture->m_BakedData.empty());
    EXPECT_TRUE(log.Entries().empty()) << log.Text();

    // This texture has parameters but no file. The failed reread is logged and leaves nothing
    // uploaded, unlike AwakeAfterLoad, which falls back to the placeholder.
    ProceduralTexture* madeHere = MakeTexture(kCheckerOutput);
    madeHere->m_BakedParameters = {4, 2, 1, kTexFormatRGBA32};
    madeHere->UploadToGfxDevice();
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk")) << log.Text();
    EXPECT_EQ(madeHere->GetUploadState(), kProceduralUploadNone);
}
} // namespace
} // namespace ProceduralTextureTests
