// The game's atlases in the whole player on the shipped data: once the
// title is up, each is on the GPU and keeps no memory copy of its pixels
// (nothing reads them), and a script asking for a pixel of one gets the
// engine's not-readable error instead of pixels.
#include "Game/Screens/MainMenu.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/VelmoException.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ContentTexturesPlayerTests
{

namespace ContentTexturesPlayer
{
// The defaults are the failing answers, so a record that was never filled in cannot pass the
// test's two checks.
struct Held
{
    bool uploaded = false;
    bool hasCopy = true;
    // Size of a copy at four bytes a pixel, e.g. 1024 x 1024 gives 4194304; it only goes into the
    // failure message.
    size_t bytes = 0;
};

struct Seen
{
    std::map<std::string, Held> atlases; // by name, once the title is up
    std::string refusal;                 // the VelmoException's message the script's GetPixelBilinear raised
};
// Written by the observer during the run and read by the test after RunPlayer returns. ResetOwn
// puts it back to empty, which also re-arms the observer.
Seen g_Seen;

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    // The observer has to outlive the level it was loaded with, or no Update would run once
    // MainMenu is the loaded level.
    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        // A filled map marks the work as done, so the recording and the pixel read happen in one
        // frame only.
        if (!g_Seen.atlases.empty() ||
            ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "MainMenu")
            return;
        VelmoEngine::GameObject* title = VelmoEngine::GameObject::Find(ZN::Str("Title")).Get();
        auto* menu = title != nullptr ? title->GetComponent<GameScreens::MainMenu>().Get() : nullptr;
        // Until the menu exists and has set bInit, the frame is skipped and the next Update tries
        // again; logo2 is used below without a null check.
        if (menu == nullptr || !menu->bInit)
            return;
        std::vector<InstanceID> ids;
        ::Object::FindInstanceIDsOfType(::Texture2D::kClassID, &ids);
        for (InstanceID id : ids)
        {
            ::Texture2D* t = PPtr<::Texture2D>::FromInstanceID(id).Dereference();
            // An ID may resolve to no object, and the name match is case-sensitive.
            if (t == nullptr || std::string(t->GetName()).find("Atlas") == std::string::npos)
                continue;
            // Textures sharing a name share one entry, and the last one visited wins.
            g_Seen.atlases[t->GetName()] = {t->IsUploaded(), t->GetImageData() != nullptr,
                                            size_t(t->GetImageWidth()) * size_t(t->GetImageHeight()) * 4};
        }
        // The title's logo is drawn from the screens' atlas.
        VelmoEngine::Texture2D* atlas = menu->logo2->get_sprite()->get_texture().Get();
        try
        {
            atlas->GetPixelBilinear(0.5f, 0.5f);
        }
        catch (const nabrix::ManagedException& e)
        {
            System::Object* thrown = e.Get();
            // Any other managed exception is swallowed here and leaves refusal empty, which fails
            // the test's message check.
            if (thrown != nullptr &&
                nabrix::IsSubclassOf(thrown->klass, VelmoEngine::VelmoException::StaticClass()))
                g_Seen.refusal = ZN::Utf8(nabrix::CallVirtual<&System::Exception::get_Message>(
                    static_cast<System::Exception*>(thrown)));
        }
    }
};
} // namespace ContentTexturesPlayer

NABRIX_DEFINE_CLASS(ContentTexturesPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "ContentTexturesPlayerTests", "Observer")
{
    b.Method<&ContentTexturesPlayer::Observer::Start>("Start");
    b.Method<&ContentTexturesPlayer::Observer::Update>("Update");
}

namespace
{
using namespace ContentTexturesPlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("ContentTexturesPlayerTests");
}

class ContentTexturesPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    ContentTexturesPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}
    void ResetOwn() override { g_Seen = Seen(); }
};

TEST_F(ContentTexturesPlayerTest, TheAtlasesKeepNoMemoryCopyAfterTheirUploadAndRefuseScriptReads)
{
    // The title must be up within these frames, or the map stays empty.
    Host().SetFrameLimit(300);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    // Needed before the loop, which would pass without checking anything on an empty map.
    ASSERT_TRUE(g_Seen.atlases.count("Screens Atlas")) << "the title never showed with its atlas loaded";
    for (const auto& [name, held] : g_Seen.atlases)
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(held.uploaded);
        EXPECT_FALSE(held.hasCopy) << held.bytes << " bytes held beside the GPU's copy";
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test: 0
    // on a match, npos otherwise, also for an empty refusal.
    EXPECT_EQ(g_Seen.refusal.rfind("Texture 'Screens Atlas' is not readable", 0), 0u) << g_Seen.refusal;
}
} // namespace
} // namespace ContentTexturesPlayerTests
