// The generation worker on its own thread against the main thread and a
// loading thread: a material destroyed while it is generated, a load
// waiting for generation, and a relink from the main thread while the
// worker generates. Run under ThreadSanitizer and AddressSanitizer too.
#include "Runtime/Serialization/LoadProgressCounter.h"
#include "Tests/Runtime/ShadersProcedural/ProceduralTestObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ProceduralThreadTests
{

using namespace procedural_test;

namespace
{
class ProceduralThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartProceduralEngine(true);
        m_Package = MakePackage();
    }
    void TearDown() override { StopProceduralEngine(); }

    ProceduralGenerationQueue& Queue() { return *GetProceduralGenerationQueue(); }

    // Runs frames until the queue has nothing left (bounded).
    void RunFramesUntilIdle()
    {
        for (int i = 0; i < 20000 && !Queue().IsIdle(); i++)
        {
            Queue().Update(false);
            Thread::Sleep(0.0001);
        }
        Queue().Update(false);
    }

    SubstanceArchive* m_Package = nullptr;
};

TEST_F(ProceduralThreadTest, MaterialsDestroyedWhileTheWorkerGeneratesThemLeaveNothingBehind)
{
    for (int round = 0; round < 30; round++)
    {
        std::vector<ProceduralMaterial*> materials;
        for (int i = 0; i < 4; i++)
        {
            materials.push_back(MakeCheckerMaterial(m_Package));
            Queue().QueueLoad(*materials.back());
        }
        Queue().Update(false);
        // Destroyed at once, while the worker may be linking or generating.
        for (ProceduralMaterial* material : materials)
        {
            if (round % 2 == 1)
            {
                material->RebuildTextures();
                Queue().Update(false);
            }
            Object::Delete(material);
        }
        RunFramesUntilIdle();
    }
    EXPECT_TRUE(Queue().IsIdle());
    EXPECT_EQ(Queue().GetFinishedCount(), 0u);
}

TEST_F(ProceduralThreadTest, ALoadWaitsOnTheLoadingThreadUntilItsMaterialsAreGenerated)
{
    Queue().IncrementLoadCounter();
    std::vector<ProceduralTexture*> textures;
    for (int i = 0; i < 6; i++)
    {
        ProceduralTexture* texture = nullptr;
        ProceduralMaterial* material = MakeCheckerMaterial(m_Package, &texture);
        textures.push_back(texture);
        Queue().QueueLoad(*material);
    }
    std::atomic<bool> done{false};
    std::atomic<float> progressValue{0};
    LoadProgressCounter progress;
    progress.sharedOutput = &progressValue;
    progress.scale = 0.9f;
    std::thread loading(
        [&]
        {
            Queue().WaitForLoad(&progress);
            done = true;
        });
    // The main thread's frames wake the worker and upload what it finished.
    for (int i = 0; i < 200000 && !done; i++)
    {
        Queue().Update(false);
        Thread::Sleep(0.0001);
    }
    loading.join();
    ASSERT_TRUE(done);
    for (ProceduralTexture* texture : textures)
        EXPECT_EQ(texture->GetUploadState(), kProceduralUploadGenerated);
    EXPECT_FLOAT_EQ(progress.done, progress.total);
    // The worker may have taken them all before the wait began: a total of
    // 0 reports 1.
    EXPECT_FLOAT_EQ(progressValue.load(), progress.total > 0 ? 0.9f : 1.0f);
}

TEST_F(ProceduralThreadTest, RelinkingFromTheMainThreadWhileTheWorkerGenerates)
{
    ProceduralMaterial* animated = MakeCheckerMaterial(m_Package);
    ProceduralMaterial* sized = MakeCheckerMaterial(m_Package);
    sized->SetFlags(kProceduralConstantSizeAndSeed);
    Queue().QueueLoad(*animated);
    Queue().QueueLoad(*sized);
    RunFramesUntilIdle();
    ASSERT_NE(sized->GetEngineHandle(), nullptr);
    for (int i = 0; i < 40; i++)
    {
        animated->QueueInputValue("$time", (float)i, 0, 0, 0);
        animated->RebuildTextures();
        Queue().Update(false);
        // The size relinks the material alone, on this thread, while the
        // worker may be generating the other one.
        SubstanceValue size;
        size.scalar[0] = (float)(2 + i % 3);
        size.scalar[1] = size.scalar[0];
        {
            // Flags change under the inputs mutex, as the worker's do.
            Mutex::AutoLock lock(GetProceduralInputsMutex());
            sized->SetFlags(sized->GetFlags() | kProceduralConstantSizeAndSeed);
        }
        sized->SetInputValue("$outputsize", size);
        sized->RebuildTextures();
        Queue().Update(false);
    }
    RunFramesUntilIdle();
    EXPECT_FALSE(animated->IsBroken());
    EXPECT_FALSE(sized->IsBroken());
    EXPECT_NE(sized->GetEngineHandle(), nullptr);
}
TEST_F(ProceduralThreadTest, ImageTexturesDestroyedAndReplacedWhileTheWorkerReadsThem)
{
    SubstanceArchive* pictures = MakePackage(PicturePackageBytes());
    Texture2D* image = MakeImage(8, {{255, 0, 0, 255}, {0, 0, 255, 255}});
    ProceduralTexture* output = nullptr;
    ProceduralMaterial* material = MakePictureMaterial(pictures, image, &output);
    Queue().QueueLoad(*material);
    RunFramesUntilIdle();
    ASSERT_NE(material->GetEngineHandle(), nullptr);
    for (int i = 0; i < 40; i++)
    {
        // A new texture is given, then the one before is destroyed while
        // the worker may be reading it back.
        Texture2D* next = MakeImage(4 + 4 * (i % 2), {{(uint8_t)(i * 5), 255, 0, 255}});
        SubstanceValue value;
        value.texture = next->GetInstanceID();
        Queue().SetInputValue(*material, "picture", value);
        material->RebuildTextures();
        Queue().Update(false);
        Object::Delete(image);
        image = next;
        if (i % 3 == 0)
        {
            // The input's texture itself goes.
            Object::Delete(image);
            image = MakeImage(2, {{0, 0, 0, 255}});
        }
        Queue().Update(false);
    }
    RunFramesUntilIdle();
    EXPECT_FALSE(material->IsBroken());
    Object::Delete(material);
    Object::Delete(image);
}
} // namespace
} // namespace ProceduralThreadTests
