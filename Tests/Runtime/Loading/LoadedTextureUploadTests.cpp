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
#include <map>
#include <memory>
#include <string>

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
        if (Texture2D* texture = m_Texture.Dereference())
            PixelsSeen()[texture->GetName()] = texture->GetImageData() != nullptr;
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
        s_PreRegisterMoreClasses = []
        {
            PreRegisterEngineClass_Texture2D();
            TextureUser::PreRegister();
        };
        LevelLoadingTest::SetUp();
        // As the texture classes' start-up step sets it in the player.
        GetLoadedTextureHooks().integrateQueuedUploads = &Texture2D::IntegrateQueuedUploads;
    }
    void TearDown() override
    {
        LevelLoadingTest::TearDown();
        GetLoadedTextureHooks().integrateQueuedUploads = nullptr;
        s_PreRegisterMoreClasses = nullptr;
    }

    static Texture2D* MakeTexture(const char* name, bool readable)
    {
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        texture->SetName(name);
        EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1));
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
} // namespace
