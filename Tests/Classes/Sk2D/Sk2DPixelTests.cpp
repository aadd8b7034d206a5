// Sk2D drawn by the whole player on each OpenGL ES device: a script builds
// an atlas and a collection in code, dresses sprites by name (tinted,
// mirrored, ordered), a sliced panel at three sizes and animated sprites at
// chosen game times and a text mesh, renders them through an Sk2D camera into a texture and
// reads it back; the pixels must match the reference image. The camera's
// screen-to-world conversion is checked at several pixels per meter.
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/Sk2D/Sk2DCamera.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Sk2DPixels
{
using namespace Sk2D;
using VelmoEngine::Color;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using WrapMode = sk2dSpriteAnimationClip::WrapMode;

// Runs the whole player for three frames on OpenGL ES 2 and again on 3, then compares a 64 x 64
// picture with a reference image. LoadSceneWithScript creates the camera object and its scripts,
// the driver's Start builds the sprites, and OnPostRender copies the drawn target into a readable
// texture. UnloadScene moves the results into plain globals before the engine is cleaned up,
// because the test body checks them only after RunPlayer has returned. The shaders must be
// registered before Start looks them up by name.
constexpr int kSize = 64;

String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

struct Sk2DSceneDriver : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Sk2DSceneDriver);
    VelmoEngine::RenderTexture* target;
    VelmoEngine::Texture2D* readback;
    sk2dSpriteCollectionData* data;
    sk2dSpriteAnimation* library;
    int32_t drawnFrames;
    // Screen-to-world results at 8, 16 and 32 pixels per meter.
    Vector3 world8;
    Vector3 world16;
    Vector3 world32;
    // Index 0 gives world8, 1 gives world16 and any other value world32. The order has to match
    // the ppms arrays in Start and in the test.
    Vector3* World(int i) { return i == 0 ? &world8 : (i == 1 ? &world16 : &world32); }

    void Start();
    void OnPostRender();
    template <class T> T* Make(const char* sprite, float x, float y);
    sk2dSpriteAnimator* Animated(const char* clip, float x, float y);
};

// Fills columns x0 to x0 + w - 1 and rows y0 to y0 + h - 1, with row 0 at the bottom. It does not
// call Apply; Start does that once after the last fill.
void Fill(VelmoEngine::Texture2D* t, int x0, int y0, int w, int h, Color c)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            t->SetPixel(x, y, c);
}

// Looks the sprite up in data, so the collection and its definitions must exist before the first
// call.
template <class T> T* Sk2DSceneDriver::Make(const char* sprite, float x, float y)
{
    auto* go = nabrix::New<VelmoEngine::GameObject>(S(sprite));
    go->get_transform()->set_position(Vector3{x, y, 0.0f});
    T* s = go->AddComponent<T>();
    s->SetSprite(data, S(sprite));
    return s;
}

// The sprite is added before the animator that dresses it, and the library must already hold the
// clip, since Play finds it by name.
sk2dSpriteAnimator* Sk2DSceneDriver::Animated(const char* clip, float x, float y)
{
    auto* go = nabrix::New<VelmoEngine::GameObject>(S(clip));
    go->get_transform()->set_position(Vector3{x, y, 0.0f});
    go->AddComponent<sk2dSprite>();
    sk2dSpriteAnimator* animator = go->AddComponent<sk2dSpriteAnimator>();
    animator->set_Library(library);
    animator->Play(S(clip));
    return animator;
}

void Sk2DSceneDriver::Start()
{
    // A 32 x 16 atlas: four plain frames on the bottom row; above them an
    // arrow (yellow left half, magenta right half), a panel (dark border,
    // white middle) and a half-transparent white square.
    auto* atlas = nabrix::New<VelmoEngine::Texture2D>(32, 16);
    // Point filtering keeps the tile colours from mixing at their edges. An 8 texel sprite is one
    // unit wide and the view has 16 pixels per unit, so a texel covers 2 x 2 pixels.
    atlas->set_filterMode(VelmoEngine::FilterMode::Point);
    const Color frames[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (int i = 0; i < 4; ++i)
        Fill(atlas, i * 8, 0, 8, 8, frames[i]);
    // The two halves differ so that a mirrored arrow can be told from a plain one.
    Fill(atlas, 0, 8, 4, 8, Color{1, 1, 0, 1});
    Fill(atlas, 4, 8, 4, 8, Color{1, 0, 1, 1});
    Fill(atlas, 8, 8, 8, 8, Color{0.2f, 0.2f, 0.2f, 1});
    // Leaves a dark border of 2 texels on each side of the 8 texel tile, the quarter that
    // SetBorder is given below.
    Fill(atlas, 10, 10, 4, 4, Color{1, 1, 1, 1});
    Fill(atlas, 16, 8, 8, 8, Color{1, 1, 1, 0.5f});
    Fill(atlas, 24, 8, 8, 8, Color{0, 0, 0, 0});
    atlas->Apply();
    auto* material =
        nabrix::New<VelmoEngine::Material>(VelmoEngine::Shader::Find(S("sk2d/BlendVertexColor")));
    material->set_mainTexture(atlas);

    auto* collectionObject = nabrix::New<VelmoEngine::GameObject>(S("animation_ep1_object"));
    data = collectionObject->AddComponent<sk2dSpriteCollectionData>();
    const char* names[] = {"f0", "f1", "f2", "f3", "arrow", "panel", "glass"};
    // Tiles are numbered along the bottom row first: i = 3 gives (24, 0), i = 4 the arrow at (0,
    // 8) and i = 6 the glass at (16, 8). The positions must agree with the fills above.
    for (int i = 0; i < 7; ++i)
        data->AddDefinition(S(names[i]), material, 32, 16, (i % 4) * 8, (i / 4) * 8, 8, 8, 8.0f);

    // Top row: an arrow as it is, mirrored, tinted; two squares ordered.
    Make<sk2dSprite>("arrow", -1.5f, 1.5f);
    Make<sk2dSprite>("arrow", -0.5f, 1.5f)->set_FlipX(true);
    Make<sk2dSprite>("arrow", 0.5f, 1.5f)->set_color(Color{0.5f, 0.5f, 1.0f, 1.0f});
    // The red and blue squares overlap from 1.15 to 1.85 on both axes and share the same depth.
    // Blue is created later but has the lower order, so red on top shows that the sorting order
    // decides and not the order of creation. The glass goes over both.
    sk2dSprite* over = Make<sk2dSprite>("f0", 1.35f, 1.35f);
    over->set_SortingOrder(2);
    sk2dSprite* under = Make<sk2dSprite>("f2", 1.65f, 1.65f);
    under->set_SortingOrder(1);
    Make<sk2dSprite>("glass", 1.5f, 1.5f)->set_SortingOrder(3);

    // Middle row: one panel at three sizes.
    const float widths[3] = {4, 8, 12};
    const float xs[3] = {-1.6f, -0.6f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        sk2dSlicedSprite* panel = Make<sk2dSlicedSprite>("panel", xs[i], 0.4f);
        panel->SetBorder(0.25f, 0.25f, 0.25f, 0.25f);
        panel->set_dimensions(Vector2{widths[i], 6});
    }

    // Bottom rows: clips at chosen game times.
    library = collectionObject->AddComponent<sk2dSpriteAnimation>();
    const char* clips[] = {"loop", "once", "single", "shared"};
    // Matched to clips by index, so the two arrays must be changed together.
    const WrapMode modes[] = {WrapMode::Loop, WrapMode::Once, WrapMode::Single, WrapMode::Loop};
    for (int c = 0; c < 4; ++c)
    {
        auto* clip = nabrix::New<sk2dSpriteAnimationClip>();
        clip->name = S(clips[c]);
        clip->fps = 10.0f;
        clip->wrapMode = modes[c];
        // Each clip shows red, green, blue and white in turn, so the colour drawn tells which
        // frame was chosen. At 10 frames a second one pass takes 0.4 seconds.
        for (int i = 0; i < 4; ++i)
            clip->AddFrame(data, S(names[i]));
        library->AddClip(clip);
    }
    // Each animator is moved to its time and stopped there, so the player's
    // own frames change nothing.
    sk2dSpriteAnimator* loop = Animated("loop", -1.5f, -0.5f);
    loop->UpdateAnimation(0.65f); // 6.5 frames: frame 2
    sk2dSpriteAnimator* once = Animated("once", -0.5f, -0.5f);
    once->UpdateAnimation(2.0f); // past the end: the last frame
    sk2dSpriteAnimator* single = Animated("single", 0.5f, -0.5f);
    single->UpdateAnimation(0.35f); // stands on the first frame
    // Both animators play the same clip object. They are first moved to different frames, 1 and 2,
    // so that ending on the same frame is a visible change.
    sk2dSpriteAnimator* a = Animated("shared", -1.5f, -1.5f);
    sk2dSpriteAnimator* b = Animated("shared", -0.5f, -1.5f);
    a->UpdateAnimation(0.15f);
    b->UpdateAnimation(0.25f);
    // Set to Single, the shared clip freezes both on its first frame.
    a->get_CurrentClip()->wrapMode = WrapMode::Single;
    // The new wrap mode shows only once an animator is updated again, hence a further step for
    // each.
    a->UpdateAnimation(0.1f);
    b->UpdateAnimation(0.1f);
    // Uses the loop clip, because the shared one is now set to Single and would stay on its first
    // frame.
    sk2dSpriteAnimator* late = Animated("loop", 0.5f, -1.5f);
    late->UpdateAnimation(0.15f); // frame 1
    for (auto* animator : {loop, once, single, a, b, late})
        animator->Stop();

    // A text mesh in the free corner, in the built-in font, tinted black.
    auto* label = nabrix::New<VelmoEngine::GameObject>(S("label"));
    label->get_transform()->set_position(Vector3{1.5f, -1.0f, 0.0f});
    sk2dTextMesh* text = label->AddComponent<sk2dTextMesh>();
    text->font = nabrix::Cast<VelmoEngine::Font>(
        VelmoEngine::Resources::GetBuiltinResource(VelmoEngine::TypeOf<VelmoEngine::Font>(), S("Arial.ttf"))
            .Get());
    // A separate material with the text shader that borrows the font's own glyph texture; without
    // that texture there would be no letters to draw.
    text->material = nabrix::New<VelmoEngine::Material>(VelmoEngine::Shader::Find(S("UI/Default Font")));
    text->material->set_mainTexture(text->font->get_material()->get_mainTexture());
    text->fontSize = 14;
    // Equal to the camera's final setting, so the text is drawn at its own pixel size.
    text->pixelsPerMeter = 16.0f;
    text->set_color(Color{0, 0, 0, 1});
    text->set_text(S("Ok"));

    target = nabrix::New<VelmoEngine::RenderTexture>(kSize, kSize, 16);
    // Both cameras sit on the same object as this script. LoadSceneWithScript adds them first, so
    // they are there when Start runs.
    VelmoEngine::Camera* eye = GetComponent<VelmoEngine::Camera>();
    eye->set_clearFlags(VelmoEngine::CameraClearFlags::SolidColor);
    // Set before the conversions below, which are measured against the 64 x 64 target and not the
    // screen.
    eye->set_targetTexture(target);
    sk2dCamera* camera = GetComponent<sk2dCamera>();
    const float ppms[3] = {8.0f, 16.0f, 32.0f};
    for (int i = 0; i < 3; ++i)
    {
        // The depth of 5 is the distance from the camera at z = -5 to the sprites at z = 0. At 16
        // pixels per meter the point (48, 16) lies 16 pixels from the centre (32, 32) on each
        // axis, which gives (1, -1).
        camera->get_CameraSettings()->orthographicPixelsPerMeter = ppms[i];
        *World(i) = camera->ScreenToWorldPoint(Vector3{48.0f, 16.0f, 5.0f});
    }
    // The loop leaves the setting at 32, which would show only 2 x 2 units and cut off most of the
    // scene.
    camera->get_CameraSettings()->orthographicPixelsPerMeter = 16.0f; // the view is 4 x 4 units
    readback = nabrix::New<VelmoEngine::Texture2D>(kSize, kSize);
}

// Runs after the camera has drawn, while its target can still be read. Each frame overwrites the
// last, so the picture compared is that of the final frame.
void Sk2DSceneDriver::OnPostRender()
{
    readback->ReadPixels(VelmoEngine::Rect{0, 0, float(kSize), float(kSize)}, 0, 0);
    readback->Apply();
    ++drawnFrames;
}
} // namespace Sk2DPixels

using Sk2DPixels::Sk2DSceneDriver;

NABRIX_DEFINE_CLASS(Sk2DSceneDriver, VelmoEngine::ScriptBehaviour, "Game", "Sk2DPixels", "Sk2DSceneDriver")
{
    b.Field<&Sk2DSceneDriver::target>("target", nabrix::kFieldAttrPrivate);
    b.Field<&Sk2DSceneDriver::readback>("readback", nabrix::kFieldAttrPrivate);
    b.Field<&Sk2DSceneDriver::data>("data", nabrix::kFieldAttrPrivate);
    b.Field<&Sk2DSceneDriver::library>("library", nabrix::kFieldAttrPrivate);
    b.Field<&Sk2DSceneDriver::drawnFrames>("drawnFrames");
    b.Field<&Sk2DSceneDriver::world8>("world8");
    b.Field<&Sk2DSceneDriver::world16>("world16");
    b.Field<&Sk2DSceneDriver::world32>("world32");
    // Nothing here calls Start or OnPostRender directly; the engine reaches them by these names.
    b.Method<&Sk2DSceneDriver::Start>("Start");
    b.Method<&Sk2DSceneDriver::OnPostRender>("OnPostRender");
}

namespace
{
// Valid only between LoadSceneWithScript and UnloadScene; it stays null if the driver could not be
// added.
Sk2DSceneDriver* g_Driver = nullptr;
std::string g_Error;
// Four bytes per pixel, red first, top row first. Stays empty when there was no driver or readback
// texture, which the size check in the test reports.
std::vector<uint8_t> g_Pixels;
ScriptMapper* g_Mapper = nullptr;
int g_DrawnFrames = 0;
float g_WorldX[3];
float g_WorldY[3];

void LoadSceneWithScript()
{
    g_Mapper = ::Object::Produce<ScriptMapper>(kMemBaseObjectId);
    // The mapper has to be in its slot, with both shaders added, before Start runs, since
    // Shader::Find is given these same names.
    SetManagerInSlot(kScriptMapperSlot, g_Mapper);
    g_Mapper->AddShader(GetBuiltinShaderResource("sk2d-BlendVertexColor.shader"), "sk2d/BlendVertexColor");
    g_Mapper->AddShader(GetBuiltinShaderResource("UI-DefaultFont.shader"), "UI/Default Font");
    Velmo::GameObject* go = CreateGameObject("Sk2DCamera", "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -5));
    std::string error;
    if (AddComponent(*go, ::Camera::kClassID, nullptr, &error) == nullptr)
        g_Error += error;
    // Added before the driver, whose Start asks for this component and uses it at once.
    AddComponent(*go, kClassIDScriptBehaviour, Sk2D::sk2dCamera::StaticClass(), &error);
    g_Error += error;
    Velmo::Component* script =
        AddComponent(*go, kClassIDScriptBehaviour, Sk2DSceneDriver::StaticClass(), &error);
    g_Error += error;
    // The component is the native side of the script. The driver's fields live in the managed
    // instance it holds.
    if (script != nullptr)
        g_Driver = static_cast<Sk2DSceneDriver*>(static_cast<::ScriptBehaviour*>(script)->GetInstance());
}

void UnloadScene()
{
    // Also called when loading failed, so both pointers are checked; the clean-up below runs
    // either way.
    if (g_Driver != nullptr && g_Driver->readback != nullptr)
    {
        g_DrawnFrames = g_Driver->drawnFrames;
        for (int i = 0; i < 3; ++i)
        {
            g_WorldX[i] = g_Driver->World(i)->x;
            g_WorldY[i] = g_Driver->World(i)->y;
        }
        // The managed texture refers to its native one through this pointer, which must be used
        // before CleanupEngine.
        auto* native = static_cast<Texture2D*>(g_Driver->readback->m_VelmoRuntimeReferenceData.cachedPtr);
        constexpr int n = Sk2DPixels::kSize;
        g_Pixels.resize(size_t(n * n * 4));
        std::vector<ColorRGBAf> texels(size_t(n * n));
        // Texture rows run bottom-up; the reference is top-down.
        if (native->GetPixels(0, 0, n, n, 0, texels.data(), 0))
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                {
                    // Flips the rows: y = 0 reads texture row 63, so the first output pixel comes
                    // from texel 63 * 64 = 4032.
                    const ColorRGBAf& c = texels[size_t((n - 1 - y) * n + x)];
                    uint8_t* p = &g_Pixels[size_t((y * n + x) * 4)];
                    const float channels[4] = {c.r, c.g, c.b, c.a};
                    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128 and 0.2 becomes 51.
                    // The clamp keeps the conversion within a byte.
                    for (int i = 0; i < 4; ++i)
                        p[i] = uint8_t(std::clamp(channels[i], 0.0f, 1.0f) * 255.0f + 0.5f);
                }
    }
    g_Driver = nullptr;
    // The slot is emptied before the mapper is deleted, so the engine's clean-up cannot find a
    // deleted object there.
    SetManagerInSlot(kScriptMapperSlot, nullptr);
    ::Object::Delete(g_Mapper);
    g_Mapper = nullptr;
    CleanupEngine();
}

class Sk2DPixelTest : public WholePlayerTest, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        // The player calls these two during RunPlayer: one builds the scene, the other collects
        // the results.
        GetPlayerServices().loadFirstLevel = &LoadSceneWithScript;
        GetPlayerServices().unloadScene = &UnloadScene;
        // The globals survive from one parameter to the next. Without clearing them, the second
        // run could pass on the pixels of the first.
        g_Error.clear();
        g_Pixels.clear();
        g_DrawnFrames = 0;
    }
};

TEST_P(Sk2DPixelTest, SpritesSlicedPanelsAndClipsDrawAsTheReference)
{
    // Three frames leave room for the two drawn ones that the test asks for below.
    Host().SetFrameLimit(3);
    Host().SetMaxAPI(GetParam());
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Error, "");
    EXPECT_EQ(Host().GLErrorCount(), 0);
    EXPECT_GE(g_DrawnFrames, 2) << log.Text();
    // ASSERT, because the comparison reads 64 * 64 * 4 = 16384 bytes from this buffer.
    ASSERT_EQ(g_Pixels.size(), size_t(Sk2DPixels::kSize * Sk2DPixels::kSize * 4)) << log.Text();
    EXPECT_TRUE(
        MatchesReferenceImage("Sk2D/sprites.png", g_Pixels.data(), Sk2DPixels::kSize, Sk2DPixels::kSize, 3));

    // Screen point (48, 16) of the 64 x 64 target, the camera at the origin:
    // 16 pixels right of and below the centre, in world units at 8, 16 and 32
    // pixels per meter.
    const float ppms[3] = {8.0f, 16.0f, 32.0f};
    for (int i = 0; i < 3; ++i)
    {
        // Expected x is 2, 1 and 0.5 and y the negative of each: screen y counts upwards, so 16
        // lies below the centre at 32.
        EXPECT_FLOAT_EQ(g_WorldX[i], 16.0f / ppms[i]) << ppms[i];
        EXPECT_FLOAT_EQ(g_WorldY[i], -16.0f / ppms[i]) << ppms[i];
    }
}

// The name function makes the two runs show up as Gles2 and Gles3 in the test list instead of as
// bare indices.
INSTANTIATE_TEST_SUITE_P(Api, Sk2DPixelTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
