// What the default start holds in its first frame, in the whole player on
// the shipped data. The first scene's shared file is read whole at the
// start, and a shader compiles every program of every variant when it
// loads, whether or not anything draws with it; a texture or a clip holds
// its memory from its load on. So nothing of the sample (its shaders, atlas,
// cube face and sounds) may sit in that file, or every start of the game
// pays for the sample.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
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

namespace FirstSceneAssetsPlayer
{
// (class name, object name) of every shader, texture and clip in memory at
// the start.
std::set<std::pair<std::string, std::string>> g_Loaded;

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    // The first frame of the first scene: everything its load read is in
    // memory (the next level load collects what that scene does not use).
    void Start()
    {
        const std::pair<int32_t, const char*> classes[] = {{::Shader::kClassID, "Shader"},
                                                           {::Texture2D::kClassID, "Texture2D"},
                                                           {::AudioClip::kClassID, "AudioClip"}};
        for (const auto& [classID, className] : classes)
        {
            std::vector<::Object*> objects;
            ::Object::FindObjectsOfType(classID, &objects);
            for (::Object* o : objects)
                g_Loaded.emplace(className, o->GetName());
        }
    }
};
} // namespace FirstSceneAssetsPlayer

NABRIX_DEFINE_CLASS(FirstSceneAssetsPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "FirstSceneAssetsPlayerTests", "Observer")
{
    b.Method<&FirstSceneAssetsPlayer::Observer::Start>("Start");
}

namespace
{
using namespace FirstSceneAssetsPlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("FirstSceneAssetsPlayerTests");
}

class FirstSceneAssetsPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    FirstSceneAssetsPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}
    void ResetOwn() override { g_Loaded.clear(); }
};

TEST_F(FirstSceneAssetsPlayerTest, TheDefaultStartLoadsNoneOfTheSamplesShadersTexturesOrSounds)
{
    Host().SetFrameLimit(3);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    // The music object of the first scene is there with its clips.
    ASSERT_TRUE(g_Loaded.count({"AudioClip", "BGM Theme"}))
        << "the observer saw none of the first scene's assets";

    const std::pair<std::string, std::string> sampleAssets[] = {
        {"Shader", "Diffuse"},  {"Shader", "Sample/Shadowed Ground"}, {"Shader", "sk2d/BlendVertexColor"},
        {"Texture2D", "Atlas"}, {"Texture2D", "Cube Face"},           {"AudioClip", "Music"},
        {"AudioClip", "Click"},
    };
    for (const auto& asset : sampleAssets)
        EXPECT_FALSE(g_Loaded.count(asset))
            << asset.first << " '" << asset.second << "' is loaded at the start";
}
} // namespace
