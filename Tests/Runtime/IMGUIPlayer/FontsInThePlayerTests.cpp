// Fonts through the player's own start-up and frames: the font engine starts
// with the engine's classes, the default font "Arial.ttf" comes from the
// built-in resource file the build writes, text is generated with it, and a
// full glyph texture keeps only the characters of the player's current frame.
#include "Managed/VelmoEngine/Font.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/FontEngine.h"
#include "Runtime/IMGUI/TextGenerator.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/PlayerData/PlayerDataWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A script's handler of the font's textureRebuildCallback.
struct FontRebuildCounter : System::Object
{
    NABRIX_CLASS_BODY(FontRebuildCounter);
    // Nothing here sets the count, so the single call expected at the end relies on a new object
    // starting with zeroed fields.
    int32_t calls;
    void Rebuilt() { ++calls; }
};
} // namespace

NABRIX_DEFINE_CLASS(FontRebuildCounter, System::Object, "Game", "", "FontRebuildCounter")
{
    b.Field<&FontRebuildCounter::calls>("calls");
    b.Method<&FontRebuildCounter::Rebuilt>("Rebuilt");
}

// The engine runs twice. The first run exists to write the Data folder and is shut down again; the
// second goes through the player's own start-up and reads that folder, so the font has to come
// from the written file and not from objects left in memory.
TEST(FontsInThePlayerTest, DefaultFontResolvesByNameAndGeneratesText)
{
    // mkdtemp replaces the trailing X characters in place, so the string must be writable, and the
    // path may be copied only after the call.
    std::string pattern = TestTemporaryPath("velmo-fonts-player-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string application = pattern;
    const std::string data = JoinPath(application, "Data");
    // The capabilities are global, so they are copied before the change and put back once the
    // player is gone.
    const GfxCapabilities savedCaps = gGraphicsCaps;
    gGraphicsCaps.maxTextureSize = 4096;
    {
        // The device belongs to this block: it outlives PlayerShutdown but is gone before the
        // registered cleanups run.
        ScopedRecordingDevice device;
        Object::CleanupAllClasses();
        Object::StaticInitialize();
        ASSERT_TRUE(InitializeEngine());
        std::string error;
        ASSERT_TRUE(WritePlayerDataFolder(data, error)) << error;
        // Stopping the engine here gives a known baseline: a font engine found running later must
        // have been started by the player.
        CleanupEngine();
        EXPECT_FALSE(IsFontEngineInitialized());

        RunRegisteredInits();
        InstallEngineStartupServices();
        // Capturing begins before start-up so that a failed load of the font is caught by the
        // check near the end.
        LogCapture log;
        ASSERT_TRUE(PlayerInitEngineNoGraphics(data, application));
        // The engine's class initialisation started the font engine.
        EXPECT_TRUE(IsFontEngineInitialized());
        EXPECT_NE(GetFreeTypeLibrary(), nullptr);
        ASSERT_TRUE(PlayerInitEngineGraphics());
        PlayerLoadFirstScene();

        Font* font = static_cast<Font*>(GetBuiltinResourceOfType(Font::kClassID, "Arial.ttf"));
        ASSERT_NE(font, nullptr) << log.Text();
        EXPECT_TRUE(font->IsDynamic());
        EXPECT_EQ(font->GetFontSize(), 16);
        ASSERT_GE(font->GetFontNames().size(), 2u);
        EXPECT_EQ(font->GetFontNames()[0], "Liberation Sans");
        EXPECT_EQ(font->GetFontNames()[1], "Arial");
        // One name leads to three objects. The class ID passed to the lookup picks the font, its
        // texture or its material, and the font must point at the same texture object the lookup
        // returns.
        Texture2D* texture = dynamic_cast<Texture2D*>(font->GetTexture());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture, GetBuiltinResourceOfType(Texture2D::kClassID, "Arial.ttf"));
        EXPECT_NE(GetBuiltinResourceOfType(Material::kClassID, "Arial.ttf"), nullptr);

        PlayerLoop();
        TextGenerator generator;
        TextGenerationSettings settings;
        settings.extents = Vector2f(120, 100);
        settings.anchor = kUpperLeft;
        settings.pivot = Vector2f(0, 1);
        // The tags make only "Velmo" bold, which is why 'V' is looked up below with the bold style
        // and 'H' with the plain one.
        generator.Populate("Hello, <b>Velmo</b> text", font, settings);
        ASSERT_TRUE(generator.success);
        // Wrapped into two lines of the rectangle, starting at its top-left.
        ASSERT_EQ(generator.lines.size(), 2u);
        EXPECT_EQ(generator.characters[0].cursorPos, Vector2f(0, 0));
        EXPECT_GT(generator.characters[1].charWidth, 0.0f);
        EXPECT_TRUE(font->HasCharacterInTexture('H', 0, 0));
        EXPECT_TRUE(font->HasCharacterInTexture('V', 0, kStyleBold));
        EXPECT_EQ(texture->GetImageWidth(), 256);
        EXPECT_TRUE(texture->IsUploaded());

        // Scripts follow rebuilds through the managed font's callback.
        auto* managed = reinterpret_cast<VelmoEngine::Font*>(GetOrCreateScriptingWrapper(font));
        ASSERT_NE(managed, nullptr);
        auto* counter = nabrix::New<FontRebuildCounter>();
        using Callback = VelmoEngine::Font::FontTextureRebuildCallback;
        managed->set_textureRebuildCallback(static_cast<Callback*>(nabrix::DelegateCreate(
            Callback::StaticClass(), counter, nabrix::MethodOf<&FontRebuildCounter::Rebuilt>::method)));

        // A later frame fills the texture with big glyphs: the rebuild keeps
        // that frame's characters only.
        PlayerLoop();
        // The frame number is compared again after the caching call, which proves that the
        // characters were dropped within one frame.
        const int32_t frame = GetTimeManager()->GetFrameCount();
        // 'e' is left out on purpose: "Hello" put it in the texture in the earlier frame, so its
        // absence afterwards shows that old characters were dropped.
        const std::vector<uint16_t> big = {'A', 'B', 'C', 'D', 'E', 'G', 'H', 'K'};
        // If each glyph took a 120-pixel square, a row of 256 would hold two, and eight glyphs
        // would need four rows, or 480 pixels. The texture must therefore grow beyond 256 in
        // height.
        ASSERT_TRUE(font->CacheFontForText(big.data(), (int)big.size(), 120, 0));
        EXPECT_EQ(GetTimeManager()->GetFrameCount(), frame);
        EXPECT_FALSE(font->HasCharacterInTexture('e', 0, 0));
        EXPECT_TRUE(font->HasCharacterInTexture('K', 120, 0));
        EXPECT_GT(font->GetTexHeight(), 256u);
        // Making room and growing the texture must reach the script as one callback, not one per
        // glyph or per attempt.
        EXPECT_EQ(counter->calls, 1);
        EXPECT_FALSE(log.Contains("The resource Arial.ttf could not be loaded")) << log.Text();

        PlayerShutdown(true);
    }
    RunRegisteredCleanups();
    EXPECT_FALSE(IsFontEngineInitialized());
    gGraphicsCaps = savedCaps;
    // The start-up services were installed in a global table, so a default-constructed one
    // replaces them for later tests.
    GetPlayerServices() = PlayerServices();
    std::error_code ignored;
    // The error_code overload keeps a failed deletion from throwing out of the test.
    std::filesystem::remove_all(application, ignored);
}
