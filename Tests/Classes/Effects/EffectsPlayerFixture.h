#pragma once
// Camera effects run through the player's whole start-up and frames on a
// 64 x 64 screen: a camera over a small scene (a dark background, coloured
// quads at three depths and one bright spot, drawn by a scene script after
// the camera renders) carries the effects a test adds. Every effect shader
// is read from Content/Shaders/Effects. While the player runs, the effects'
// drawing calls are traced, one list per frame, and the last frame is kept.
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Tests/Classes/WholePlayerTestFixture.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class Shader;
namespace Velmo
{
class GameObject;
}

namespace EffectsTest
{
// Draws the scene in immediate mode after each render of its camera, and
// starts a new frame of the trace.
struct EffectTestScene : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EffectTestScene);
    nabrix::Ref<VelmoEngine::Material> material;
    void OnRenderObject();
};

// Last on the camera: runs the test's hook with the image the effects
// left, then passes it on.
struct EffectProbe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EffectProbe);
    void OnRenderImage(VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture* destination);
};
using ProbeHook =
    std::function<void(VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture* destination)>;
// Adds the probe; the hook runs on every frame.
void AddProbe(Velmo::GameObject& camera, ProbeHook hook);
// Replaces the immediate-mode scene (which no depth pass sees) with quads
// drawn by mesh renderers, so the camera's depth and depth-normals textures
// hold them: facing the camera from its own position, a red quad 3 units
// away (lower left), a green one at 8 (middle), a blue one at 20 (lower
// right) and a small white spot at 2.5 (upper left). Call from `setUp`.
void UseMeshScene();
// A shader no device here can draw.
VelmoEngine::Shader* UnsupportedShader();

struct Run
{
    // Called when the scene is made, with the camera's game object.
    std::function<void(Velmo::GameObject& camera)> setUp;
    // Called before the scene is dropped.
    std::function<void()> tearDown;
};

// The managed wrapper of an effect shader of Content/Shaders/Effects,
// loaded for the current run ("Vignetting.shader").
VelmoEngine::Shader* EffectShader(const std::string& file);
// The managed instance of a new script component of the class.
System::Object* AddEffect(Velmo::GameObject& go, nabrix::Class* klass);
template <class T> T* AddEffect(Velmo::GameObject& go)
{
    return static_cast<T*>(AddEffect(go, T::StaticClass()));
}
VelmoEngine::Texture2D* MakeTexture(int width, int height,
                                    const std::function<void(int x, int y, float rgba[4])>& pixel);
} // namespace EffectsTest

class EffectsPlayerTest : public WholePlayerTest, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the player for `frames` presented frames on the parameter's GLES
    // version; false (with the log in the message) when it fails.
    testing::AssertionResult RunFrames(EffectsTest::Run run, int frames = 3);
    // The trace of a frame, 0 the first (empty when there was none).
    std::vector<std::string> Frame(size_t index) const;
    size_t FrameCount() const;
    // The last presented frame, rows top to bottom.
    const std::vector<uint8_t>& Pixels();
    // The reference image of this device: "Effects/<Gles2|Gles3>/<name>.png".
    std::string Reference(const std::string& name) const;
    std::string Log() const;
    // The GLES version the run asks for: the parameter, unless a suite
    // packs more into it.
    virtual int Api() const { return GetParam(); }
    int Count(const std::string& text) const;

    std::vector<std::string> m_Trace;
    std::string m_Log;
};

std::string ApiName(const testing::TestParamInfo<int>& info);
