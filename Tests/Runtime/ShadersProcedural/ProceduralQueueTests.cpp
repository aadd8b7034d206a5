// The procedural generation queue: input changes of linked materials,
// rebuild requests, integration of finished images a few per frame,
// flushing, waiting for a load with its progress, and forgetting.
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Serialization/LoadProgressCounter.h"
#include "Tests/Runtime/ShadersProcedural/ProceduralTestObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace ProceduralQueueTests
{

using namespace procedural_test;

namespace
{
// Drives the generation queue step by step on the test's own thread: ServeOnce stands for a round
// of the worker and Update for the frame's service, so the counts can be checked between them. A
// loaded material goes from waiting through linking and generation to a finished request, whose
// images Update uploads. For a linked material, input changes stay pending until a rebuild moves
// them into its request. The load test adds a second thread, because WaitForLoad blocks its
// caller.
class ProceduralQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartProceduralEngine();
        m_Package = MakePackage();
    }
    void TearDown() override { StopProceduralEngine(); }

    ProceduralGenerationQueue& Queue() { return *GetProceduralGenerationQueue(); }

    // A material linked and generated once (the worker's first round).
    ProceduralMaterial* LinkedMaterial(ProceduralTexture** texture = nullptr)
    {
        ProceduralMaterial* material = MakeCheckerMaterial(m_Package, texture);
        Queue().QueueLoad(*material);
        Queue().ServeOnce();
        // Integrates the first image, so a test starts with nothing finished or waiting from this
        // material.
        Queue().Update(false);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_NE(material->GetEngineHandle(), nullptr);
        return material;
    }

    SubstanceArchive* m_Package = nullptr;
};

TEST_F(ProceduralQueueTest, ThreeInputChangesAndOneRebuildMakeOneRequestWithTheThreeValues)
{
    // The material must be linked: an unlinked one takes values at once and would leave nothing
    // pending.
    ProceduralMaterial* material = LinkedMaterial();
    material->QueueInputValue("colorA", 0, 0, 1, 1);
    material->QueueInputValue("colorB", 1, 1, 0, 1);
    material->QueueInputValue("$time", 0.5f, 0, 0, 0);
    // The same input again: only the later value stays.
    material->QueueInputValue("colorA", 0, 1, 1, 1);
    // The count is of materials with changes, not of values: four calls for one material make one
    // entry.
    EXPECT_EQ(Queue().GetPendingCount(), 1u);
    // The first call moves the pending values into a request; the second finds that request and
    // adds no other.
    material->RebuildTextures();
    material->RebuildTextures();
    EXPECT_EQ(Queue().GetPendingCount(), 0u);
    ASSERT_EQ(Queue().GetRebuildCount(), 1u);
    GenerationRequest* request = Queue().FindRebuildRequest(*material);
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(request->pendingValues.size(), 3u);
    // The second colorA has 1 here where the first had 0, so this tells which of them stayed.
    EXPECT_EQ(request->pendingValues["colorA"].scalar[1], 1.0f);
    // Values recorded after the request keep going into it.
    material->QueueInputValue("$time", 0.75f, 0, 0, 0);
    EXPECT_EQ(request->pendingValues["$time"].scalar[0], 0.75f);
    // The material's own values change when the worker serves it.
    EXPECT_EQ(material->FindInput("colorA")->value.scalar[0], 1.0f);
    // Serving applies the request's values to the material: colorA's first scalar goes from 1 to
    // 0.
    Queue().ServeOnce();
    EXPECT_EQ(material->FindInput("colorA")->value.scalar[0], 0.0f);
    EXPECT_EQ(Queue().GetFinishedCount(), 1u);
}

TEST_F(ProceduralQueueTest, ChangesWithoutARebuildAreDroppedByTheNextUpdate)
{
    ProceduralMaterial* material = LinkedMaterial();
    material->QueueInputValue("colorA", 0, 0, 1, 1);
    material->QueueInputValue("colorB", 1, 1, 0, 1);
    material->QueueInputValue("$time", 0.5f, 0, 0, 0);
    // No rebuild has claimed the three values, so this frame discards them.
    Queue().Update(false);
    EXPECT_EQ(Queue().GetPendingCount(), 0u);
    material->RebuildTextures();
    GenerationRequest* request = Queue().FindRebuildRequest(*material);
    ASSERT_NE(request, nullptr);
    // The rebuild is still requested, but it carries no values, and the material keeps its old
    // colour.
    EXPECT_TRUE(request->pendingValues.empty());
    EXPECT_EQ(material->FindInput("colorA")->value.scalar[0], 1.0f);
}

TEST_F(ProceduralQueueTest, FiftyFinishedRequestsIntegrateAs41Then9)
{
    ProceduralTexture* texture = nullptr;
    ProceduralMaterial* material = LinkedMaterial(&texture);
    // The first generation has already uploaded once, so uploads are counted from here.
    const int before = texture->GetUploadCount();
    for (int i = 0; i < 50; i++)
    {
        // Built by hand and posted straight to the finished list, without a worker round. The test
        // does not free the request or its pixels after handing them to the queue.
        GenerationRequest* request = new GenerationRequest;
        request->material = material;
        GeneratedOutput& output = request->outputs[texture];
        // 4 x 4 pixels of 4 bytes make 64 bytes, which must agree with the width, height and
        // single mip level set below.
        output.byteCount = 4 * 4 * 4;
        output.pixels = (uint8_t*)MallocWithLabel(output.byteCount, 16, kMemSubstance);
        std::memset(output.pixels, i, output.byteCount);
        output.width = output.height = 4;
        output.mipCount = 1;
        Queue().PostFinished(request);
    }
    // One update stops after 41 requests and leaves 50 - 41 = 9 for the next. Each request has one
    // texture, so the upload count equals the number of requests integrated.
    Queue().Update(false);
    EXPECT_EQ(texture->GetUploadCount() - before, 41);
    EXPECT_EQ(Queue().GetFinishedCount(), 9u);
    Queue().Update(false);
    EXPECT_EQ(texture->GetUploadCount() - before, 50);
    EXPECT_EQ(Queue().GetFinishedCount(), 0u);
}

TEST_F(ProceduralQueueTest, AFlushNeitherAnimatesNorKeepsRebuildsButStillIntegrates)
{
    ProceduralTexture* texture = nullptr;
    ProceduralMaterial* material = LinkedMaterial(&texture);
    // Both the flag and the registration are set up, so that the flush is what keeps the material
    // from being animated.
    material->SetFlags(material->GetFlags() | kProceduralAnimated);
    Queue().RegisterAnimated(*material);
    EXPECT_TRUE(Queue().IsAnimated(*material));
    material->RebuildTextures();
    // A request without outputs: it uploads nothing, but must still leave the finished list.
    GenerationRequest* finished = new GenerationRequest;
    finished->material = material;
    Queue().PostFinished(finished);
    // True asks for a flush: the waiting rebuild is dropped while the finished request is still
    // taken in.
    Queue().Update(true);
    EXPECT_EQ(Queue().GetRebuildCount(), 0u);
    EXPECT_EQ(Queue().GetFinishedCount(), 0u);
    // Animating would have queued "$time" for the next rebuild.
    EXPECT_EQ(Queue().GetPendingCount(), 0u);
    EXPECT_EQ(Queue().FindRebuildRequest(*material), nullptr);
}

TEST_F(ProceduralQueueTest, WaitingForALoadCountsItsWaitingMaterialsAndIgnoresEarlierLoads)
{
    ProceduralMaterial* earlier = MakeCheckerMaterial(m_Package);
    Queue().QueueLoad(*earlier);
    // Separates the loads: the material queued before this belongs to an earlier load, the four
    // queued after it to the current one.
    Queue().IncrementLoadCounter();
    std::vector<ProceduralMaterial*> current;
    for (int i = 0; i < 4; i++)
    {
        current.push_back(MakeCheckerMaterial(m_Package));
        Queue().QueueLoad(*current.back());
    }
    EXPECT_EQ(Queue().GetWaitingCount(), 5u);

    // The load waits on the loading thread while the main thread forgets the
    // current materials one by one (as generation would take them away).
    std::atomic<float> progressValue{0};
    LoadProgressCounter progress;
    // The counter writes through this pointer from the loading thread, so both locals have to
    // outlive that thread; the join below sees to it.
    progress.sharedOutput = &progressValue;
    progress.scale = 0.9f;
    std::atomic<bool> done{false};
    std::thread loading(
        [&]
        {
            Queue().WaitForLoad(&progress);
            done = true;
        });
    // Holds the materials back until the wait has begun, or they could be gone before it counts
    // them. Checking done as well keeps the loop from spinning forever if the wait returns early.
    while (!Queue().IsWaitingForLoad() && !done)
        std::this_thread::yield();
    for (ProceduralMaterial* material : current)
        Queue().Unregister(*material);
    // After the join the counter's plain fields can be read without racing the loading thread.
    loading.join();
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(progress.total, 5);
    // One step for each of the four current materials; the earlier one is still waiting and adds
    // none.
    EXPECT_FLOAT_EQ(progress.done, 4);
    EXPECT_FALSE(Queue().IsWaitingForLoad());
    EXPECT_TRUE(Queue().IsWaiting(*earlier));

    // With only an earlier load's material waiting there is nothing to wait for.
    LoadProgressCounter none;
    // Called on this thread, where it has to return by itself: nobody else would take the earlier
    // material away.
    Queue().WaitForLoad(&none);
    EXPECT_FLOAT_EQ(none.total, 1);
}

TEST_F(ProceduralQueueTest, UnregisteringTwiceDoesTheWorkOnce)
{
    ProceduralMaterial* material = MakeCheckerMaterial(m_Package);
    material->SetFlags(material->GetFlags() | kProceduralAnimated);
    // The material is entered both as animated and as waiting, so one call has to remove it from
    // both.
    Queue().RegisterAnimated(*material);
    Queue().QueueLoad(*material);
    Queue().Unregister(*material);
    EXPECT_TRUE(material->GetFlags() & kProceduralUnregistered);
    EXPECT_FALSE(Queue().IsWaiting(*material));
    EXPECT_FALSE(Queue().IsAnimated(*material));
    // Queued again behind the queue's back: the second call leaves it.
    Queue().QueueLoad(*material);
    // The unregistered flag set by the first call makes this one return without touching the
    // lists, so the material stays queued.
    Queue().Unregister(*material);
    EXPECT_TRUE(Queue().IsWaiting(*material));
    Queue().Update(false);
}

TEST_F(ProceduralQueueTest, TheFrameServiceWakesTheWorkerOnlyWhenThereIsWork)
{
    // With nothing queued the worker is left asleep.
    Queue().Update(false);
    EXPECT_EQ(Queue().GetSignalledFlag(), 0);
    ProceduralMaterial* material = MakeCheckerMaterial(m_Package);
    Queue().QueueLoad(*material);
    Queue().Update(false);
    EXPECT_EQ(Queue().GetSignalledFlag(), 1);
    // The signal alone does no work: the material waits until a round serves it.
    EXPECT_FALSE(Queue().IsIdle());
    Queue().ServeOnce();
    // The round leaves a finished image behind, so the queue is idle only after this update has
    // integrated it.
    Queue().Update(false);
    EXPECT_TRUE(Queue().IsIdle());
}

TEST_F(ProceduralQueueTest, TheWorkerLinksAndGeneratesAWaitingMaterialWhoseImageTheUpdateUploads)
{
    ProceduralTexture* texture = nullptr;
    ProceduralMaterial* material = MakeCheckerMaterial(m_Package, &texture);
    Queue().QueueLoad(*material);
    // Returns true because there was a material to serve; the call at the end finds none and
    // returns false.
    EXPECT_TRUE(Queue().ServeOnce());
    EXPECT_EQ(Queue().GetWaitingCount(), 0u);
    EXPECT_EQ(Queue().GetFinishedCount(), 1u);
    // The round stops at a finished request; the texture gets its image and its generated state
    // here.
    Queue().Update(false);
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadGenerated);
    // "$outputsize" 3 x 3: 8 x 8 pixels.
    EXPECT_EQ(texture->GetImageWidth(), 8);
    EXPECT_EQ(texture->GetImageHeight(), 8);
    EXPECT_FALSE(Queue().ServeOnce());
}
} // namespace
} // namespace ProceduralQueueTests
