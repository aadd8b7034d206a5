// Image inputs: a texture's pixels reach the kit through the material's
// image cache on the worker's generation path. An untouched input is not
// given again, unchanged pixels are not given again, new pixels and a
// texture of another size are, a relink gives them to the new handle, a
// destroyed texture leaves the kit with no image, and a material leaving a
// shared handle takes its image back.
#include "Tests/Runtime/ShadersProcedural/ProceduralTestObjects.h"

#include <gtest/gtest.h>

namespace ProceduralImageInputTests
{

using namespace procedural_test;

namespace
{
class ProceduralImageInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartProceduralEngine();
        m_Package = MakePackage(PicturePackageBytes());
    }
    void TearDown() override { StopProceduralEngine(); }

    ProceduralGenerationQueue& Queue() { return *GetProceduralGenerationQueue(); }

    ProceduralMaterial* MakePictureMaterial(Texture2D* image, ProceduralTexture** output)
    {
        return procedural_test::MakePictureMaterial(m_Package, image, output);
    }

    // The worker's round and the frame's upload.
    void Generate()
    {
        Queue().ServeOnce();
        Queue().Update(false);
    }

    // A value set on the linked material and submitted, as scripts do.
    void SetAndRebuild(ProceduralMaterial& material, const char* name, const SubstanceValue& value)
    {
        Queue().SetInputValue(material, name, value);
        material.RebuildTextures();
        Generate();
    }

    static SubstanceValue TextureValue(Texture2D* texture)
    {
        SubstanceValue value;
        value.texture = texture != nullptr ? texture->GetInstanceID() : 0;
        return value;
    }

    static Rgba Pixel(const ProceduralTexture& texture, int x, int y)
    {
        const int width = texture.m_BakedParameters.width;
        const uint8_t* p = texture.m_BakedData.data() + ((size_t)y * width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    static int Gives() { return SubstanceStandInCallCount(kSubstanceStepSetInputImage); }

    SubstanceArchive* m_Package = nullptr;
};

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255};

TEST_F(ProceduralImageInputTest, TheCacheGivesTheKitNewPixelsOnlyAndReusesItsBuffers)
{
    Texture2D* image = MakeImage(2, {kRed, kGreen, kBlue, kWhite});
    ProceduralTexture* output = nullptr;
    ProceduralMaterial* material = MakePictureMaterial(image, &output);
    ASSERT_EQ(material->GetImageInputCaches().size(), 1u);
    EXPECT_EQ(material->GetImageInputCaches()[0].texture, image);

    // First generation: the image is given and shown (4 x 4, nearest).
    Queue().QueueLoad(*material);
    Generate();
    ASSERT_NE(material->GetEngineHandle(), nullptr);
    ASSERT_EQ(output->m_BakedData.size(), 64u);
    EXPECT_EQ(Gives(), 1);
    EXPECT_EQ(Pixel(*output, 0, 0), kRed);
    EXPECT_EQ(Pixel(*output, 3, 0), kGreen);
    EXPECT_EQ(Pixel(*output, 0, 3), kBlue);
    EXPECT_EQ(Pixel(*output, 3, 3), kWhite);
    const ImageInputCache& cache = material->GetImageInputCaches()[0];
    const uint8_t* readBack = cache.readBack.get();
    const uint8_t* kitPixels = cache.kitPixels.get();
    ASSERT_NE(readBack, nullptr);
    ASSERT_NE(kitPixels, nullptr);
    EXPECT_EQ(cache.description->pixels, kitPixels);

    // Another input changes: the image is not given again.
    SubstanceValue tint;
    tint.scalar[0] = 0.5f;
    SetAndRebuild(*material, "tint", tint);
    EXPECT_EQ(Gives(), 1);

    // The same texture again (a texture input is always modified): its
    // pixels are read back, found unchanged and not given again.
    SetAndRebuild(*material, "picture", TextureValue(image));
    EXPECT_EQ(Gives(), 1);

    // New pixels in the same texture: given, into the same buffers.
    uint8_t* pixels = image->GetImageDataForWriting();
    pixels[0] = 0;
    pixels[2] = 255;
    SetAndRebuild(*material, "picture", TextureValue(image));
    EXPECT_EQ(Gives(), 2);
    EXPECT_EQ(Pixel(*output, 0, 0), kBlue);
    EXPECT_EQ(cache.readBack.get(), readBack);
    EXPECT_EQ(cache.kitPixels.get(), kitPixels);

    // A texture of another size: a new kit copy of its size.
    Texture2D* larger = MakeImage(4, {kGreen});
    SetAndRebuild(*material, "picture", TextureValue(larger));
    EXPECT_EQ(Gives(), 3);
    EXPECT_EQ(cache.texture, larger);
    EXPECT_EQ(cache.kitPixelsSize, 64u);
    EXPECT_EQ(cache.description->width, 4);
    EXPECT_EQ(Pixel(*output, 0, 0), kGreen);

    // A new handle gets the image although nothing changed.
    material->ReleaseEngineHandle();
    material->RebuildTextures();
    Generate();
    ASSERT_NE(material->GetEngineHandle(), nullptr);
    EXPECT_EQ(Gives(), 4);
    EXPECT_EQ(Pixel(*output, 3, 3), kGreen);

    // The texture is destroyed: the cache forgets it and the kit is told
    // there is no image.
    Object::Delete(larger);
    EXPECT_EQ(cache.texture, nullptr);
    SetAndRebuild(*material, "picture", TextureValue(nullptr));
    EXPECT_EQ(Gives(), 5);
    EXPECT_EQ(Pixel(*output, 0, 0), kBlack);
}

TEST_F(ProceduralImageInputTest, AMaterialLeavingASharedHandleTakesItsImageBack)
{
    Texture2D* image = MakeImage(2, {kRed});
    ProceduralTexture* firstOutput = nullptr;
    ProceduralTexture* secondOutput = nullptr;
    ProceduralMaterial* first = MakePictureMaterial(image, &firstOutput);
    ProceduralMaterial* second = MakePictureMaterial(image, &secondOutput);
    Queue().QueueLoad(*first);
    Queue().QueueLoad(*second);
    Generate();
    ASSERT_EQ(first->GetLinkedSubstance(), second->GetLinkedSubstance());
    EXPECT_EQ(Gives(), 2);
    EXPECT_EQ(Pixel(*secondOutput, 1, 1), kRed);

    // The handle lives on with the second material: the first withdraws
    // its image before its buffers go.
    Object::Delete(first);
    EXPECT_EQ(Gives(), 3);
    SetAndRebuild(*second, "picture", TextureValue(image));
    EXPECT_EQ(Pixel(*secondOutput, 1, 1), kRed);
    // The texture outlives both materials: neither left its destruction
    // event behind.
    Object::Delete(second);
    Object::Delete(image);
}

TEST_F(ProceduralImageInputTest, WithoutATextureTheKitGetsNoImage)
{
    ProceduralTexture* output = nullptr;
    ProceduralMaterial* material = MakePictureMaterial(nullptr, &output);
    Queue().QueueLoad(*material);
    Generate();
    ASSERT_EQ(output->m_BakedData.size(), 64u);
    EXPECT_EQ(Pixel(*output, 2, 2), kBlack);
    EXPECT_EQ(material->GetImageInputCaches()[0].kitPixels, nullptr);
}
} // namespace
} // namespace ProceduralImageInputTests
