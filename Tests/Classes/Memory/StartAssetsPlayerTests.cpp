// What the game's start holds, in the whole player on the shipped data. A
// scene's shared file is read whole as the scene loads, and a shader links
// every program of every variant as it loads, whether or not anything draws
// with it; a texture or a clip holds its memory from its load on. So the
// first scene's file must not carry the sample's assets (every start would
// pay for them), nor the title's file the stage's effect shaders (every
// visit of the title and the map would).
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace StartAssetsPlayerTests
{

namespace StartAssetsPlayer
{
// (class name, object name) of every shader, texture and clip in memory.
using Loaded = std::set<std::pair<std::string, std::string>>;
Loaded g_AtStart;      // in the first scene's first frame
Loaded g_AsTitleLoads; // at the first level change, the logo's scene gone and
                       // the title's shared file read, before what no scene
                       // uses is collected

Loaded LoadedAssets()
{
    Loaded loaded;
    const std::pair<int32_t, const char*> classes[] = {{::Shader::kClassID, "Shader"},
                                                       {::Texture2D::kClassID, "Texture2D"},
                                                       {::AudioClip::kClassID, "AudioClip"}};
    for (const auto& [classID, className] : classes)
    {
        std::vector<::Object*> objects;
        ::Object::FindObjectsOfType(classID, &objects);
        for (::Object* o : objects)
            loaded.emplace(className, o->GetName());
    }
    return loaded;
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    // Everything the first scene's load read is still in memory: the next
    // level load collects what that scene does not use.
    void Start() { g_AtStart = LoadedAssets(); }
};

void RecordAtFirstLevelChange()
{
    if (g_AsTitleLoads.empty())
        g_AsTitleLoads = LoadedAssets();
}
} // namespace StartAssetsPlayer

NABRIX_DEFINE_CLASS(StartAssetsPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "StartAssetsPlayerTests", "Observer")
{
    b.Method<&StartAssetsPlayer::Observer::Start>("Start");
}

namespace
{
using namespace StartAssetsPlayer;

void LoadGameAndObserver()
{
    GetGlobalCallbacks().afterSceneObjectsDestroyed.Register(&RecordAtFirstLevelChange);
    ScreensPlayerTest::LoadGameWithObserver("StartAssetsPlayerTests");
}

class StartAssetsPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    StartAssetsPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}
    void ResetOwn() override
    {
        GetGlobalCallbacks().afterSceneObjectsDestroyed.Unregister(&RecordAtFirstLevelChange);
        g_AtStart.clear();
        g_AsTitleLoads.clear();
    }
};

TEST_F(StartAssetsPlayerTest, NeitherTheFirstSceneNorTheTitleLoadsWhatOnlyOtherScenesUse)
{
    Host().SetFrameLimit(300);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    // Each scene's own assets were seen: the music object's clips at the
    // start, the screens' atlas as the title loads.
    ASSERT_TRUE(g_AtStart.count({"AudioClip", "BGM Theme"})) << "the first frame was not observed";
    ASSERT_TRUE(g_AsTitleLoads.count({"Texture2D", "Screens Atlas"})) << "the title never loaded";

    const struct
    {
        const Loaded& loaded;
        const char* when;
        std::pair<std::string, std::string> asset;
    } cases[] = {
        // The sample's.
        {g_AtStart, "at the start", {"Shader", "Diffuse"}},
        {g_AtStart, "at the start", {"Shader", "Sample/Shadowed Ground"}},
        {g_AtStart, "at the start", {"Shader", "sk2d/BlendVertexColor"}},
        {g_AtStart, "at the start", {"Texture2D", "Atlas"}},
        {g_AtStart, "at the start", {"Texture2D", "Cube Face"}},
        {g_AtStart, "at the start", {"AudioClip", "Music"}},
        {g_AtStart, "at the start", {"AudioClip", "Click"}},
        // The stage camera's vignette's.
        {g_AsTitleLoads, "as the title loads", {"Shader", "Hidden/Vignetting"}},
        {g_AsTitleLoads, "as the title loads", {"Shader", "Hidden/SeparableBlur"}},
        {g_AsTitleLoads, "as the title loads", {"Shader", "Hidden/ChromaticAberration"}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.loaded.count(c.asset))
            << c.asset.first << " '" << c.asset.second << "' is loaded " << c.when;
}
} // namespace
} // namespace StartAssetsPlayerTests
