// Textures read on the loading thread reach the device once, from the main
// thread (the one with the graphics context), before the objects read with
// them awake; also when another object's loading-thread awake uses one.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Loading/LoadedTextureHooks.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Loading/LevelLoadingFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// What the users' loading-thread awakes found: by texture name, whether its
// pixels were there to read.
std::map<std::string, bool>& PixelsSeen()
{
    static std::map<std::string, bool> seen;
    return seen;
}
std::atomic<int> g_UserAwakesOffMainThread{0};

// Forces the interleaving the main thread's per-frame uploads allow: when
// set, a user's loading-thread awake first waits until the main thread has
// run two more frames, so every texture queued before it has been through
// that thread's upload. The wait itself orders nothing between the threads
// (relaxed loads), so it hides no race from ThreadSanitizer.
std::atomic<int> g_MainFrames{0};
std::atomic<bool> g_AwakeWaitsForMainFrames{false};

void CountMainFrame()
{
    g_MainFrames.fetch_add(1, std::memory_order_relaxed);
}

void WaitForMainFrames()
{
    if (!g_AwakeWaitsForMainFrames.load(std::memory_order_relaxed))
        return;
    const int until = g_MainFrames.load(std::memory_order_relaxed) + 2;
    // Bounded, so a broken loop fails the test instead of hanging it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (g_MainFrames.load(std::memory_order_relaxed) < until && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
}

constexpr uint8_t kSplatByte = 0x5A;
} // namespace

// Reads a texture's pixels in its loading-thread awake, as terrain data
// does with its splat textures.
class TextureUser : public NamedObject
{
    VELMO_DECLARE_OBJECT(TextureUser, 192, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    TextureUser(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void ThreadAwake() override
    {
        if (!CurrentThreadIsMainThread())
            g_UserAwakesOffMainThread++;
        WaitForMainFrames();
        Texture2D* texture = m_Texture.Dereference();
        if (texture == nullptr)
            return;
        // As terrain data samples a splat map: level 0 as RGBA32.
        std::vector<uint8_t> pixels((size_t)texture->GetImageWidth() * texture->GetImageHeight() * 4, 0);
        bool read = texture->GetImageData() != nullptr && texture->ReadPixelsAsRGBA32(0, pixels.data());
        for (uint8_t byte : pixels)
            read = read && byte == kSplatByte;
        PixelsSeen()[texture->GetName()] = read;
    }

    PPtr<Texture2D> m_Texture;
};

template <class TransferFunction> void TextureUser::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Texture);
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(TextureUser)

namespace
{
class LoadedTextureUploadTest : public LevelLoadingTest
{
protected:
    void SetUp() override
    {
        PixelsSeen().clear();
        g_UserAwakesOffMainThread = 0;
        g_AwakeWaitsForMainFrames = false;
        s_PreRegisterMoreClasses = []
        {
            PreRegisterEngineClass_Texture2D();
            TextureUser::PreRegister();
        };
        LevelLoadingTest::SetUp();
        // As the texture classes' start-up step sets it in the player.
        GetLoadedTextureHooks().integrateQueuedUploads = &Texture2D::IntegrateQueuedUploads;
        GetLoadedTextureHooks().releaseLoadingThreadReads = &Texture2D::ReleaseLoadingThreadReads;
    }
    void TearDown() override
    {
        LevelLoadingTest::TearDown();
        GetLoadedTextureHooks().integrateQueuedUploads = nullptr;
        GetLoadedTextureHooks().releaseLoadingThreadReads = nullptr;
        g_AwakeWaitsForMainFrames = false;
        s_PreRegisterMoreClasses = nullptr;
    }

    static Texture2D* MakeTexture(const char* name, bool readable)
    {
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        texture->SetName(name);
        EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1));
        std::memset(texture->GetImageDataForWriting(), kSplatByte, (size_t)texture->GetCompleteImageSize());
        texture->SetIsReadable(readable);
        return texture;
    }
    static void MakeUser(const char* name, Texture2D* texture)
    {
        TextureUser* user = Object::Produce<TextureUser>(kMemBaseObjectId);
        user->Reset();
        user->SetName(name);
        user->m_Texture = texture;
    }
    static Texture2D* FindTexture(const std::string& name)
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(Texture2D::kClassID, &all);
        for (Object* object : all)
            if (name == object->GetName())
                return static_cast<Texture2D*>(object);
        return nullptr;
    }

    // Destroyed after the tear-down, which deletes the textures through it.
    ScopedRecordingDevice m_Device;
};

TEST_F(LoadedTextureUploadTest, TexturesReadOnTheLoadingThreadAreUploadedOnceOnTheMainThread)
{
    // In file order: a readable texture nothing uses; a splat read before
    // its user (its user's awake finds it queued for activation, and the
    // main thread may upload it meanwhile: it stays readable); a user read
    // before its splat (its awake reads the splat itself). That splat is not
    // readable, so an upload off the main thread would also take its pixels
    // away from the awake that needs them.
    WriteLevel("sharedassets1.assets",
               [&]
               {
                   MakeTexture("Plain", true);
                   Texture2D* early = MakeTexture("EarlySplat", true);
                   MakeUser("EarlyUser", early);
                   // Produced now, so that it comes before the texture.
                   TextureUser* late = Object::Produce<TextureUser>(kMemBaseObjectId);
                   late->Reset();
                   late->SetName("LateUser");
                   late->m_Texture = MakeTexture("LateSplat", false);
               });
    WriteSimpleLevel("level0.level", "level-", 1);

    LogCapture log;
    PreloadLevelOperation* operation = LoadLevelByNameOrIndex("", 1, true, false);
    ASSERT_NE(operation, nullptr);
    RunFramesUntil([&] { return operation->IsDone(); });
    operation->Release();

    EXPECT_EQ(g_UserAwakesOffMainThread.load(), 2) << "the users were not read on the loading thread";
    EXPECT_EQ(m_Device->uploadsOffMainThread.load(), 0);
    EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 0u);
    for (const char* name : {"Plain", "EarlySplat", "LateSplat"})
    {
        SCOPED_TRACE(name);
        Texture2D* texture = FindTexture(name);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(texture->IsUploaded());
        auto recorded = m_Device->textures.find(texture->GetTextureID());
        ASSERT_NE(recorded, m_Device->textures.end());
        EXPECT_EQ(recorded->second.uploads, 1);
        EXPECT_EQ(texture->GetImageData() != nullptr, std::string(name) != "LateSplat");
    }
    EXPECT_EQ(PixelsSeen().count("EarlySplat"), 1u);
    ASSERT_EQ(PixelsSeen().count("LateSplat"), 1u);
    EXPECT_TRUE(PixelsSeen()["LateSplat"]);
    EXPECT_FALSE(log.Contains("rror")) << log.Text();
}

TEST_F(LoadedTextureUploadTest, AnUnreadableTextureKeepsItsPixelsForTheLoadingThreadUntilItsLevelIntegrates)
{
    // The splat is read, awaked and queued before its user; the user's
    // awake waits until the main thread's frames have uploaded it, then
    // reads its pixels. They go only once the level integrates.
    WriteLevel("sharedassets1.assets",
               [&]
               {
                   Texture2D* splat = MakeTexture("Splat", false);
                   MakeUser("User", splat);
               });
    WriteSimpleLevel("level0.level", "level-", 1);
    g_AwakeWaitsForMainFrames = true;

    LogCapture log;
    PreloadLevelOperation* operation = LoadLevelByNameOrIndex("", 1, true, false);
    ASSERT_NE(operation, nullptr);
    RunFramesUntil(
        [&]
        {
            CountMainFrame();
            return operation->IsDone();
        });
    operation->Release();

    EXPECT_EQ(g_UserAwakesOffMainThread.load(), 1) << "the user was not read on the loading thread";
    ASSERT_EQ(PixelsSeen().count("Splat"), 1u);
    EXPECT_TRUE(PixelsSeen()["Splat"]) << "the main thread's upload took the pixels from the loading thread";
    Texture2D* splat = FindTexture("Splat");
    ASSERT_NE(splat, nullptr);
    EXPECT_TRUE(splat->IsUploaded());
    auto recorded = m_Device->textures.find(splat->GetTextureID());
    ASSERT_NE(recorded, m_Device->textures.end());
    EXPECT_EQ(recorded->second.uploads, 1);
    EXPECT_EQ(splat->GetImageData(), nullptr) << "kept after its level integrated";
    EXPECT_EQ(Texture2D::GetLoadingThreadReadCount(), 0u);
    EXPECT_FALSE(log.Contains("rror")) << log.Text();
}
} // namespace
