// The post effects on a camera, through the player's frames on both GLES
// devices: what each draws per frame (passes, temporaries, properties and
// the clamps it stores back) and the image it leaves, against reviewed
// references (tolerance 3 per channel). Where a device lacks what an effect
// needs, the image passes unchanged and the effect reports and switches off.
#include "Managed/Effects/BatchMeshes.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/Effects/PostEffects.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Classes/Effects/EffectsPlayerFixture.h"
#include "Tests/Support/ImageCompare.h"

#include <algorithm>

namespace PostEffectsPlayerTests
{

namespace
{
using namespace EffectsTest;
using Lines = std::vector<std::string>;
constexpr int kTolerance = 3;

// The effects of the current run (static data, seen by the collector).
Effects::Vignetting* g_Vignetting = nullptr;
// Like the pointer above, these are set in setUp so that probes and tearDown can reach the effect.
// Nothing resets them between tests.
Effects::Tonemapping* g_Tonemapping = nullptr;
Effects::NoiseAndGrain* g_Grain = nullptr;
Effects::ScreenOverlay* g_Overlay = nullptr;
Effects::TiltShiftHdr* g_TiltShift = nullptr;
Effects::GlobalFog* g_Fog = nullptr;
Effects::SunShafts* g_Shafts = nullptr;
// There is one slot, so ChangeCaps must be followed by RestoreCaps before it is called again; a
// second call in between would save the changed capabilities as the original ones.
GfxCapabilities g_SavedCaps;
// Not cleared between tests. Most uses assign the whole list; a callback that appends or tests for
// an empty list has to clear it first.
std::vector<std::string> g_Seen;

// A run without a tearDown gets an empty std::function there.
Run With(std::function<void(Velmo::GameObject&)> setUp, std::function<void()> tearDown = nullptr)
{
    return Run{std::move(setUp), std::move(tearDown)};
}

bool Contains(const Lines& lines, const std::string& line)
{
    // The whole line must match. CountOf below is the one to use for a prefix.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int CountOf(const Lines& lines, const std::string& prefix)
{
    // rfind with position 0 can match only at the start of the line, so this is a prefix test that
    // does not search the rest. "temporary " counts buffers of any size, "temporary 32x32" just
    // those of one size.
    int n = 0;
    for (const std::string& line : lines)
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// Device capabilities a test claims or takes away for one run.
void ChangeCaps(const std::function<void(GfxCapabilities&)>& change)
{
    // The copy has to be made before the callback runs, as the callback edits the global in place.
    // Where the change must hold for the frames too, a test calls this in setUp and RestoreCaps in
    // tearDown.
    g_SavedCaps = gGraphicsCaps;
    change(gGraphicsCaps);
}
void RestoreCaps()
{
    // Valid only after ChangeCaps, since it overwrites the global with whatever was saved last.
    gGraphicsCaps = g_SavedCaps;
}

Effects::Vignetting* AddVignetting(Velmo::GameObject& camera)
{
    // The other fields keep their defaults, which the tests below rely on: a test that changes
    // nothing expects an intensity of 0.375 and an aberration of 0.2.
    auto* v = AddEffect<Effects::Vignetting>(camera);
    v->vignetteShader = EffectShader("Vignetting.shader");
    v->separableBlurShader = EffectShader("SeparableBlur.shader");
    v->chromAberrationShader = EffectShader("ChromaticAberration.shader");
    return v;
}

// The shader and type are set before Start runs its support test. The exposure is left at its
// default of 1.5, which shows up in the traces of the operator tests.
Effects::Tonemapping* AddTonemapping(Velmo::GameObject& camera, Effects::TonemapperType type)
{
    auto* t = AddEffect<Effects::Tonemapping>(camera);
    t->tonemapper = EffectShader("Tonemapper.shader");
    t->type = type;
    return t;
}

VelmoEngine::Texture2D* NoiseTexture()
{
    // A fixed pattern in place of random noise, so the grain is the same on every run.
    return MakeTexture(16, 16,
                       [](int x, int y, float c[4])
                       {
                           // v runs from 0 to 63. Multiplying by the odd numbers 5 and 11 modulo
                           // 64 shuffles that range without losing a level, so the channels
                           // differ. At texel (1, 1) the sum is 141, v is 13, and the colour is
                           // (13, 1, 15) / 63.
                           const int v = (x * 37 + y * 91 + x * y * 13) % 64;
                           c[0] = float(v) / 63.0f;
                           c[1] = float((v * 5) % 64) / 63.0f;
                           c[2] = float((v * 11) % 64) / 63.0f;
                       });
}

Effects::NoiseAndGrain* AddGrain(Velmo::GameObject& camera)
{
    // Both shaders are set even though the second is used only on devices with shader level 50;
    // the tests for that path change the capabilities and not this setup.
    auto* g = AddEffect<Effects::NoiseAndGrain>(camera);
    g->noiseShader = EffectShader("NoiseAndGrain.shader");
    g->dx11NoiseShader = EffectShader("NoiseAndGrainDX11.shader");
    g->noiseTexture = NoiseTexture();
    return g;
}

// ---------------------------------------------------------------- base

TEST_P(EffectsPlayerTest, TheBaseReusesItsMaterialAndTestsSupportInOrder)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Vignetting = AddVignetting(camera);
            Effects::PostEffectsBase* base = g_Vignetting;
            VelmoEngine::Shader* shader = EffectShader("Vignetting.shader");
            // The calls below run in setUp, before a frame is drawn, and go through the base class
            // directly. Passing no material makes a new one; passing one made from the same shader
            // returns it, and passing one made from another shader makes a new one.
            VelmoEngine::Material* first = base->CheckShaderAndCreateMaterial(shader, nullptr);
            g_Seen.clear();
            g_Seen.push_back(first != nullptr ? "made" : "none");
            g_Seen.push_back(base->CheckShaderAndCreateMaterial(shader, first) == first ? "same" : "new");
            g_Seen.push_back(
                base->CheckShaderAndCreateMaterial(EffectShader("SeparableBlur.shader"), first) != first
                    ? "new for another shader"
                    : "kept");
            // Expected to be false and to log one message, which the last line of the test counts.
            g_Seen.push_back(base->CheckShader(shader) ? "true" : "false");
            auto cam = base->OwnCamera();
            // Cleared first, so that a mode seen later must come from the support checks and not
            // from the effect's own set-up.
            cam->set_depthTextureMode(VelmoEngine::DepthTextureMode::None);
            base->CheckSupport1(false);
            g_Seen.push_back("depth mode " + std::to_string(int(cam->get_depthTextureMode())));
            // Takes away just the half-float format, so in the next call the depth test passes and
            // the HDR test fails.
            ChangeCaps([](GfxCapabilities& caps)
                       { caps.renderTextureFormatSupported[kRTFormatARGBHalf] = false; });
            const bool hdr = base->CheckSupport2(true, true);
            // The mode is already 1 although the check failed: depth is requested before the HDR
            // test is made. The failure also switches the effect off, which is read here before it
            // is undone.
            g_Seen.push_back(std::string(hdr ? "hdr" : "no hdr") + ", depth mode " +
                             std::to_string(int(cam->get_depthTextureMode())) +
                             (base->get_enabled() ? ", on" : ", off"));
            RestoreCaps();
            // The failed check left the effect off. It is switched on again so that the frames of
            // the run proceed with the effect enabled, as after a normal set-up.
            base->set_enabled(true);
        })));
    EXPECT_EQ(g_Seen, (Lines{"made", "same", "new for another shader", "false", "depth mode 0",
                             "no hdr, depth mode 1, off"}));
    EXPECT_EQ(Count("is not part of the current effects suite"), 1);
}

TEST_P(EffectsPlayerTest, AMissingShaderCopiesTheImageOnceAndSwitchesTheEffectOff)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            // Its overlay shader is deliberately not assigned. The message expected below names
            // both the camera's object and the effect.
            g_Overlay = AddEffect<Effects::ScreenOverlay>(camera);
            g_Overlay->texture = nullptr;
        })));
    // Start found the shader missing and switched the effect off: the
    // camera never calls it, and the image passes unchanged.
    EXPECT_EQ(Frame(0), (Lines{}));
    EXPECT_EQ(Frame(1), (Lines{}));
    EXPECT_EQ(Count("Missing shader in Eye (ScreenOverlay)"), 1) << Log();
    EXPECT_TRUE(MatchesReferenceImage(Reference("scene"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(EffectsPlayerTest, WithoutRenderTexturesTheImagePassesAndTheEffectReportsOnce)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Vignetting = AddVignetting(camera);
            // Taken away after start-up made the camera's own targets.
            ChangeCaps([](GfxCapabilities& caps) { caps.hasRenderToTexture = false; });
        },
        []
        {
            // Put back first so that nothing after the run sees the change. The effect stays off,
            // because it made its decision at Start.
            RestoreCaps();
            g_Seen = {g_Vignetting->get_enabled() ? "on" : "off"};
        })));
    EXPECT_EQ(
        Count("The image effect Eye (Vignetting) has been disabled as it's not supported on the current "
              "platform."),
        1)
        << Log();
    // Even the first frame has no lines: the effect was off before the camera could call it, so
    // the scene arrives without a copy.
    EXPECT_EQ(Frame(0), (Lines{}));
    EXPECT_EQ(g_Seen, (Lines{"off"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("scene"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(EffectsPlayerTest, TheBorderIsDrawnOncePerPassAndTheHelperDrawsNothing)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Vignetting = AddVignetting(camera);
            // Off, so that just the probe's lines appear in the frame. DrawBorder is an ordinary
            // method and works on a disabled effect.
            g_Vignetting->set_enabled(false);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         auto* material =
                             nabrix::New<VelmoEngine::Material>(EffectShader("ChromaticAberration.shader"));
                         // A size used nowhere else, so "active 20x10" proves that the border went
                         // into this target. The expected list has no "temporary" line: the trace
                         // holds what the effects do, not what a probe requests.
                         auto target = VelmoEngine::RenderTexture::GetTemporary(20, 10);
                         Effects::TraceLine("border");
                         g_Vignetting->DrawBorder(target, material);
                         VelmoEngine::RenderTexture::ReleaseTemporary(target);
                     });
        })));
    // The shader has four passes, and each one draws the four edges as quads. The target is made
    // active once, before the first pass.
    EXPECT_EQ(Frame(1), (Lines{"border", "active 20x10", "pass 0", "quads 4", "pass 1", "quads 4", "pass 2",
                               "quads 4", "pass 3", "quads 4"}));
}

// ---------------------------------------------------------------- batch meshes

TEST_P(EffectsPlayerTest, QuadMeshesAreBatchedAndCachedPerGridLayout)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject&)
        {
            using Effects::Quads;
            g_Seen.clear();
            // Writes the number of meshes and then the vertices of each divided by 4, which is the
            // number of quads. For triangle meshes the same division gives three quarters of the
            // triangle count, rounded down.
            const auto describe = [](nabrix::ArrayOf<VelmoEngine::Mesh*>* meshes)
            {
                std::string text = std::to_string(meshes->Length()) + ":";
                for (int32_t i = 0; i < meshes->Length(); ++i)
                {
                    auto* mesh =
                        static_cast<::Mesh*>(ScriptingWrapperToObjectOfClass((*meshes)[i], ::Mesh::kClassID));
                    text += " " + std::to_string(mesh->GetVertexCount() / 4);
                }
                return text;
            };
            // 200 x 100 is 20000 quads, more than one mesh takes. The first holds 10833 and the
            // second the remaining 9167. The next two requests test the boundary: 10833 still fits
            // in one mesh, 10834 needs a second one with a single quad.
            auto* big = Quads::GetMeshes(200, 100);
            g_Seen.push_back(describe(big));
            // The same layout must return the very same array, not an equal one; otherwise the
            // meshes would be built again each frame.
            g_Seen.push_back(Quads::GetMeshes(200, 100) == big ? "cached" : "rebuilt");
            g_Seen.push_back(describe(Quads::GetMeshes(10833, 1)));
            g_Seen.push_back(describe(Quads::GetMeshes(10834, 1)));
            auto* square = Quads::GetMeshes(64, 64);
            // Fetched before the next request, because that request destroys the old set. 64 x 64
            // and 32 x 128 both have 4096 cells, so a cache that compared just the number of cells
            // would return the wrong layout.
            VelmoEngine::Mesh* squareMesh = (*square)[0];
            auto* tall = Quads::GetMeshes(32, 128);
            g_Seen.push_back(tall == square ? "same layout kept" : "rebuilt for 32 x 128");
            g_Seen.push_back(Effects::Exists(squareMesh) ? "old set alive" : "old set destroyed");
            // Cell 32 starts the second row of a 32-wide grid.
            auto* native =
                static_cast<::Mesh*>(ScriptingWrapperToObjectOfClass((*tall)[0], ::Mesh::kClassID));
            // The second texture coordinate holds the cell's place in the grid. There are four
            // vertices to a cell, so 32 x 4 steps lead to the first vertex of cell 32. In 128 rows
            // the second one starts at 1 / 128 = 0.0078125, printed as 0.007812.
            auto uv2 = native->GetVertexData().GetChannelIterator<Vector2f>(kVertexChannelTexCoord1);
            for (int i = 0; i < 32 * 4; ++i)
                ++uv2;
            g_Seen.push_back("cell 32 at " + std::to_string((*uv2).x) + ", " + std::to_string((*uv2).y));
            // Destroys one mesh behind the cache's back. HasMeshes must notice this, or the next
            // draw would use a destroyed object.
            VelmoEngine::Object::DestroyImmediate((*tall)[0]);
            g_Seen.push_back(Quads::HasMeshes() ? "has meshes" : "a mesh was destroyed");
            // A grid with no columns has no cells and yields an empty array, not null: describe
            // reads its length.
            g_Seen.push_back(describe(Quads::GetMeshes(0, 64)));
            Quads::Cleanup();
            // The second call finds nothing left to destroy and must do no harm.
            Quads::Cleanup();
            g_Seen.push_back(Quads::HasMeshes() ? "has meshes" : "cleaned");
            // 200 x 200 is 40000 triangles. The first mesh takes 21666, which is 64998 vertices,
            // and the second 18334 with 55002. Divided by 4 and rounded down these become 16249
            // and 13750.
            g_Seen.push_back(describe(Effects::Triangles::GetMeshes(200, 200)));
            Effects::Triangles::Cleanup();
        })));
    EXPECT_EQ(g_Seen, (Lines{"2: 10833 9167", "cached", "1: 10833", "2: 10833 1", "rebuilt for 32 x 128",
                             "old set destroyed", "cell 32 at 0.000000, 0.007812", "a mesh was destroyed",
                             "0:", "cleaned", "2: 16249 13750"}));
}

// ---------------------------------------------------------------- vignetting

TEST_P(EffectsPlayerTest, VignettingBlursTheCornersInTwoHalfSizeRounds)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Vignetting = AddVignetting(camera);
            // Intensity and blur above zero ask for the prepass, and the advanced mode draws the
            // aberration with pass 2, where the simple mode uses 1 or 3.
            g_Vignetting->intensity = 1.5f;
            g_Vignetting->blur = 0.8f;
            g_Vignetting->chromaticAberration = 20;
            g_Vignetting->mode = Effects::AberrationMode::Advanced;
        })));
    // Each of the two rounds blurs down and then across, with an offset of 0.75 / 512 =
    // 0.00146484. A step draws into a new half-size buffer and releases the old one. The vignette
    // is drawn into its own 64x64 buffer because the aberration reads it afterwards; both that and
    // the last blurred buffer are released at the end.
    EXPECT_EQ(Frame(1), (Lines{"temporary 64x64 format 0",
                               "temporary 32x32 format 0",
                               "blit 64x64 -> 32x32 pass 0",
                               "vector offsets (0, 0.00146484, 0, 0)",
                               "temporary 32x32 format 0",
                               "blit 32x32 -> 32x32 pass -1",
                               "release 32x32",
                               "vector offsets (0.00146484, 0, 0, 0)",
                               "temporary 32x32 format 0",
                               "blit 32x32 -> 32x32 pass -1",
                               "release 32x32",
                               "vector offsets (0, 0.00146484, 0, 0)",
                               "temporary 32x32 format 0",
                               "blit 32x32 -> 32x32 pass -1",
                               "release 32x32",
                               "vector offsets (0.00146484, 0, 0, 0)",
                               "temporary 32x32 format 0",
                               "blit 32x32 -> 32x32 pass -1",
                               "release 32x32",
                               "float _Intensity 1.5",
                               "float _Blur 0.8",
                               "texture _VignetteTex 32x32",
                               "blit 64x64 -> 64x64 pass 0",
                               "float _ChromaticAberration 20",
                               "float _AxialAberration 0.5",
                               "vector _BlurDistance (-2.5, 2.5, 0, 0)",
                               "float _Luminance 4",
                               "blit 64x64 -> screen pass 2",
                               "release 64x64",
                               "release 32x32"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("vignetting"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(EffectsPlayerTest, VignettingWithoutPrepassOnlyAberratesTheSource)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Vignetting = AddVignetting(camera);
            // With both at zero there is nothing for the prepass to draw, so no buffer is taken
            // and pass 1 reads the source directly.
            g_Vignetting->intensity = 0;
            g_Vignetting->blur = 0;
        })));
    EXPECT_EQ(Frame(1), (Lines{"float _ChromaticAberration 0.2", "float _AxialAberration 0.5",
                               "vector _BlurDistance (-2.5, 2.5, 0, 0)", "float _Luminance 4",
                               "blit 64x64 -> screen pass 1"}));
}

// Without blur (and in the simple mode) the aberration darkens its own taps
// as the vignette would have: no prepass and no texture of it, one pass (3)
// onto the screen.
TEST_P(EffectsPlayerTest, VignettingWithoutBlurDrawsInOnePass)
{
    ASSERT_TRUE(RunFrames(With([](Velmo::GameObject& camera) { g_Vignetting = AddVignetting(camera); })));
    // This differs from the test above in two places: the intensity is set as well, and the pass
    // is 3, the one that applies the vignette itself.
    EXPECT_EQ(Frame(1), (Lines{"float _ChromaticAberration 0.2", "float _AxialAberration 0.5",
                               "vector _BlurDistance (-2.5, 2.5, 0, 0)", "float _Luminance 4",
                               "float _Intensity 0.375", "blit 64x64 -> screen pass 3"}));
}

// ---------------------------------------------------------------- tonemapping

TEST_P(EffectsPlayerTest, TonemappingPhotographicRaisesAZeroExposure)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Tonemapping = AddTonemapping(camera, Effects::TonemapperType::Photographic);
            // Zero would make the image black. The effect raises it to 0.001 and stores that in
            // the field, where tearDown reads it.
            g_Tonemapping->exposureAdjustment = 0;
        },
        [] { g_Seen = {std::to_string(g_Tonemapping->exposureAdjustment)}; })));
    // Taken only when the ES 2.0 device did not draw with pass 8 in the first frame. On ES 3.0 a
    // missing pass falls through to the comparison below and fails there.
    if (Api() == 2 && !Contains(Frame(0), "blit 64x64 -> screen pass 8"))
    {
        // No half-float render textures: the unprocessed image and the report.
        EXPECT_EQ(Frame(0), (Lines{"copy 64x64 -> screen"}));
        EXPECT_EQ(Count("The image effect Eye (Tonemapping) has been disabled"), 1);
        return;
    }
    EXPECT_EQ(Frame(1), (Lines{"float _ExposureAdjustment 0.001", "blit 64x64 -> screen pass 8"}));
    EXPECT_EQ(g_Seen, (Lines{std::to_string(0.001f)}));
}

// One fixed operator: its pass and exposure, and the image. The ES 2.0
// device without half-float targets shows the unprocessed image instead.
#define VELMO_TONEMAP_CASE(Name, Type, Image, ...)                                                           \
    TEST_P(EffectsPlayerTest, Tonemapping##Name##DrawsItsPass)                                               \
    {                                                                                                        \
        ASSERT_TRUE(                                                                                         \
            RunFrames(With([](Velmo::GameObject& camera)                                                     \
                           { g_Tonemapping = AddTonemapping(camera, Effects::TonemapperType::Type); })));    \
        if (Contains(Frame(0), "copy 64x64 -> screen"))                                                      \
        {                                                                                                    \
            EXPECT_EQ(Api(), 2) << "only the ES 2.0 device may lack half-float targets";                     \
            EXPECT_TRUE(MatchesReferenceImage(Reference("scene"), Pixels().data(), 64, 64, kTolerance));     \
            return;                                                                                          \
        }                                                                                                    \
        EXPECT_EQ(Frame(1), (Lines{__VA_ARGS__}));                                                           \
        EXPECT_TRUE(MatchesReferenceImage(Reference(Image), Pixels().data(), 64, 64, kTolerance));           \
    }

VELMO_TONEMAP_CASE(SimpleReinhard, SimpleReinhard, "tonemap-reinhard", "float _ExposureAdjustment 1.5",
                   "blit 64x64 -> screen pass 6")
VELMO_TONEMAP_CASE(Hable, Hable, "tonemap-hable", "float _ExposureAdjustment 1.5",
                   "blit 64x64 -> screen pass 5")
VELMO_TONEMAP_CASE(Photographic, Photographic, "tonemap-photographic", "float _ExposureAdjustment 1.5",
                   "blit 64x64 -> screen pass 8")
VELMO_TONEMAP_CASE(HejlDawson, OptimizedHejiDawson, "tonemap-hejl", "float _ExposureAdjustment 0.75",
                   "blit 64x64 -> screen pass 7")

TEST_P(EffectsPlayerTest, AdaptiveTonemappingStoresTheFirstFrameThenAdapts)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Tonemapping = AddTonemapping(camera, Effects::TonemapperType::AdaptiveReinhardAutoWhite);
            // A small square keeps the chain of reductions short enough to list in full: 16, 8, 4,
            // 2, 1.
            g_Tonemapping->adaptiveTextureSize = Effects::AdaptiveTexSize::Square16;
        })));
    if (Contains(Frame(0), "copy 64x64 -> screen"))
        GTEST_SKIP() << "no half-float render textures on this device";
    // The two-channel half format is used where the device has it, otherwise the four-channel one.
    // The numbers are those of the two formats as they appear in the trace.
    const std::string f = gGraphicsCaps.renderTextureFormatSupported[kRTFormatRGHalf] ? "13" : "2";
    // Pass 1 is used for the first reduction and pass 9 for the rest. The last blit, 1x1 to 1x1,
    // writes into a texture that lives on between frames, which is why it has no "temporary" line.
    // Pass 3 stores the measured value as it is, since there is no earlier one to adapt from.
    EXPECT_EQ(Frame(0), (Lines{"temporary 16x16 format " + f,
                               "copy 64x64 -> 16x16",
                               "temporary 8x8 format " + f,
                               "temporary 4x4 format " + f,
                               "temporary 2x2 format " + f,
                               "temporary 1x1 format " + f,
                               "blit 16x16 -> 8x8 pass 1",
                               "blit 8x8 -> 4x4 pass 9",
                               "blit 4x4 -> 2x2 pass 9",
                               "blit 2x2 -> 1x1 pass 9",
                               "float _AdaptionSpeed 1.5",
                               "blit 1x1 -> 1x1 pass 3",
                               "vector _HdrParams (0.4, 0.4, 0.4, 4)",
                               "texture _SmallTex 1x1",
                               "blit 64x64 -> screen pass 10",
                               "release 8x8",
                               "release 4x4",
                               "release 2x2",
                               "release 1x1",
                               "release 16x16"}));
    // From the second frame on, pass 2 moves the stored value towards the new one. Using pass 3
    // again would discard the adaptation each frame.
    EXPECT_TRUE(Contains(Frame(1), "blit 1x1 -> 1x1 pass 2"));
    EXPECT_FALSE(Contains(Frame(1), "blit 1x1 -> 1x1 pass 3"));
    EXPECT_TRUE(MatchesReferenceImage(Reference("tonemap-adaptive"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(EffectsPlayerTest, TonemappingAdaptsAfreshWhenReEnabledAndReadsABadSizeAs256)
{
    ASSERT_TRUE(RunFrames(With(
                              [](Velmo::GameObject& camera)
                              {
                                  g_Tonemapping =
                                      AddTonemapping(camera, Effects::TonemapperType::AdaptiveReinhard);
                                  // 0 is not one of the sizes offered. The effect must read it as
                                  // 256, not build an empty chain.
                                  g_Tonemapping->adaptiveTextureSize = Effects::AdaptiveTexSize(0);
                                  AddProbe(camera,
                                           [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                                           {
                                               // Off and on again after the second frame.
                                               if (VelmoEngine::Time::get_frameCount() == 2 && g_Seen.empty())
                                               {
                                                   // Marks the toggle as done. The block is entered
                                                   // only while the list is empty, so it runs once even
                                                   // if the probe is called again in that frame.
                                                   g_Seen.push_back("toggled");
                                                   // Switching off drops the stored brightness. This
                                                   // happens after the effect has drawn the second
                                                   // frame, so the change shows in the third.
                                                   g_Tonemapping->set_enabled(false);
                                                   g_Tonemapping->set_enabled(true);
                                               }
                                           });
                                  // Needed because the probe tests for an empty list: text left by
                                  // an earlier test would keep the toggle from running at all.
                                  // setUp comes before the frames, so the list is empty in time.
                                  g_Seen.clear();
                              }),
                          4));
    if (Contains(Frame(0), "copy 64x64 -> screen"))
        GTEST_SKIP() << "no half-float render textures on this device";
    EXPECT_TRUE(Contains(Frame(0), "temporary 256x256 format 13") ||
                Contains(Frame(0), "temporary 256x256 format 2"));
    // From 256 down to 1 by halves there are nine sizes: 256, 128, 64, 32, 16, 8, 4, 2 and 1. In
    // this mode the reductions after the first are plain copies, which the line for 128x128
    // confirms.
    EXPECT_EQ(CountOf(Frame(0), "temporary "), 9);
    EXPECT_EQ(CountOf(Frame(0), "copy 128x128"), 1);
    // One number per frame: the pass that wrote the stored brightness, or 0 if neither pass
    // appears. Four frames with a toggle after the second give 3, 2, 3, 2; if the old value had
    // survived, 3 would occur once.
    std::vector<int> stores;
    for (size_t i = 0; i < FrameCount(); ++i)
        stores.push_back(Contains(Frame(i), "blit 1x1 -> 1x1 pass 3")   ? 3
                         : Contains(Frame(i), "blit 1x1 -> 1x1 pass 2") ? 2
                                                                        : 0);
    EXPECT_EQ(stores[0], 3);
    EXPECT_EQ(stores[1], 2);
    EXPECT_EQ(std::count(stores.begin(), stores.end(), 3), 2) << "the frame after re-enabling stores afresh";
}

TEST_P(EffectsPlayerTest, TonemappingUserCurveBakesTheDefaultCurveForAnEmptyOne)
{
    ASSERT_TRUE(
        RunFrames(With([](Velmo::GameObject& camera)
                       { g_Tonemapping = AddTonemapping(camera, Effects::TonemapperType::UserCurve); },
                       [] { g_Seen = {std::to_string(g_Tonemapping->remapCurve->get_length())}; })));
    if (Contains(Frame(0), "copy 64x64 -> screen"))
        GTEST_SKIP() << "no half-float render textures on this device";
    // The curve is baked into a texture 256 wide and 1 high, which pass 4 reads. No texture is
    // built by hand for it in this test.
    EXPECT_EQ(Frame(1),
              (Lines{"float _RangeScale 0.5", "texture _Curve 256x1", "blit 64x64 -> screen pass 4"}));
    EXPECT_EQ(g_Seen, (Lines{"2"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("tonemap-curve"), Pixels().data(), 64, 64, kTolerance));
}

// ---------------------------------------------------------------- noise and grain

TEST_P(EffectsPlayerTest, GrainIsTiledInSixtyFourPixelCells)
{
    ASSERT_TRUE(RunFrames(With([](Velmo::GameObject& camera) { g_Grain = AddGrain(camera); })));
    // The 64x64 source fits exactly one cell, hence a single quad. In _MidGrey the numbers after
    // 0.2 are 1 / (1 - 0.2) = 1.25 and -1 / 0.2 = -5, so they must change together with the first.
    EXPECT_EQ(Frame(1),
              (Lines{"texture _NoiseTex 16x16", "vector _NoisePerChannel (1, 1, 1, 0)",
                     "vector _NoiseTilingPerChannel (64, 64, 64, 0)", "vector _MidGrey (0.2, 1.25, -5, 0)",
                     "vector _NoiseAmount (0.125, 0.25, 0.25, 0)", "active screen", "texture _MainTex 64x64",
                     "pass 0", "quads 1"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("grain"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(EffectsPlayerTest, SoftGrainIsDrawnIntoASmallerBufferAndCombined)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Grain = AddGrain(camera);
            // Full softness would leave a buffer of size zero. It is cut to 0.99, and the field
            // keeps the clamped value.
            g_Grain->softness = 1;
            g_Grain->monochrome = true;
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture*)
                     {
                         // Limited to the first frame, so the probe's lines stand at the end of
                         // Frame(0), after those of the effect itself.
                         if (VelmoEngine::Time::get_frameCount() != 1)
                             return;
                         // A 1280 x 720 source: 20 columns of 12 cells, the last row cut at the top.
                         auto big = VelmoEngine::RenderTexture::GetTemporary(1280, 720);
                         auto out = VelmoEngine::RenderTexture::GetTemporary(640, 360);
                         // The cells are counted from the source: 1280 / 64 = 20 columns and 720 /
                         // 64 = 11.25, rounded up to 12 rows, so 240 quads. Counted from the
                         // 640x360 target there would be 60.
                         Effects::NoiseAndGrain::DrawNoiseQuadGrid(big, out, g_Grain->noiseMaterial,
                                                                   g_Grain->noiseTexture, 0);
                         VelmoEngine::RenderTexture::ReleaseTemporary(out);
                         VelmoEngine::RenderTexture::ReleaseTemporary(big);
                         (void)source;
                     });
        },
        [] { g_Seen = {std::to_string(g_Grain->softness)}; })));
    EXPECT_EQ(g_Seen, (Lines{std::to_string(0.99f)}));
    // 0.99 of 64 texels leaves less than one: the buffer keeps one.
    EXPECT_EQ(Frame(0),
              (Lines{"texture _NoiseTex 16x16", "vector _NoisePerChannel (1, 1, 1, 0)",
                     "vector _NoiseTilingPerChannel (64, 64, 64, 0)", "vector _MidGrey (0.2, 1.25, -5, 0)",
                     "vector _NoiseAmount (0.125, 0.25, 0.25, 0)", "temporary 1x1 format 7", "active 1x1",
                     "texture _MainTex 64x64", "pass 2", "quads 1", "texture _NoiseTex 1x1",
                     "blit 64x64 -> 64x64 pass 1", "release 1x1", "active 640x360",
                     "texture _MainTex 1280x720", "pass 0", "quads 240"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("grain-soft"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(EffectsPlayerTest, GrainWithoutItsTextureWarnsEveryFrame)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Grain = AddGrain(camera);
            g_Grain->noiseTexture = nullptr;
        })));
    EXPECT_EQ(Frame(1), (Lines{"copy 64x64 -> screen"}));
    // One warning for each frame of the run: the effect stays on and repeats it, while the image
    // is still copied through.
    EXPECT_EQ(Count("Noise & Grain effect failing as noise texture is not assigned. please assign."),
              int(FrameCount()));
}

TEST_P(EffectsPlayerTest, GrainTakesTheStandardPathWithoutShaderLevelFifty)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Grain = AddGrain(camera);
            // Asks for the second path on a device that does not claim shader level 50. The
            // request is ignored rather than switching the effect off.
            g_Grain->dx11Grain = true;
        },
        []
        { g_Seen = {Effects::Exists(g_Grain->dx11NoiseMaterial) ? "second material" : "standard only"}; })));
    EXPECT_EQ(g_Seen, (Lines{"standard only"}));
    // The tiling vector belongs to the standard path; the trace of the second path, in the next
    // test, does not have it.
    EXPECT_TRUE(Contains(Frame(1), "vector _NoiseTilingPerChannel (64, 64, 64, 0)"));
}

TEST_P(EffectsPlayerTest, TheLevelFiftyGrainPathRunsWhereTheDeviceClaimsIt)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            ChangeCaps(
                [](GfxCapabilities& caps)
                {
                    // The devices do not offer these two themselves. They are claimed before the
                    // effect is added, as its support test runs at Start, and stay claimed through
                    // the frames.
                    caps.shaderLevel = 50;
                    caps.hasComputeBuffers = true;
                });
            g_Grain = AddGrain(camera);
            g_Grain->dx11Grain = true;
            g_Grain->monochrome = true;
            g_Grain->softness = 0.5f;
        },
        []
        {
            RestoreCaps();
            g_Seen = {Effects::Exists(g_Grain->dx11NoiseMaterial) ? "second material" : "standard only"};
        })));
    EXPECT_EQ(g_Seen, (Lines{"second material"}));
    // The noise time is 2 because this is the frame with frameCount 2. A softness of 0.5 halves
    // the buffer to 32x32; the noise is drawn there with pass 3 and combined with pass 4.
    EXPECT_EQ(Frame(1), (Lines{"float _DX11NoiseTime 2", "texture _NoiseTex 16x16",
                               "vector _NoisePerChannel (1, 1, 1, 0)", "vector _MidGrey (0.2, 1.25, -5, 0)",
                               "vector _NoiseAmount (0.125, 0.25, 0.25, 0)", "temporary 32x32 format 7",
                               "active 32x32", "texture _MainTex 64x64", "pass 3", "quads 1",
                               "texture _NoiseTex 32x32", "blit 64x64 -> screen pass 4", "release 32x32"}));
}

// ---------------------------------------------------------------- overlay and tilt shift

TEST_P(EffectsPlayerTest, ScreenOverlayBlendsItsTextureWithThePassOfItsMode)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Overlay = AddEffect<Effects::ScreenOverlay>(camera);
            g_Overlay->overlayShader = EffectShader("BlendModesOverlay.shader");
            g_Overlay->blendMode = Effects::OverlayBlendMode::Multiply;
            g_Overlay->texture = MakeTexture(8, 8,
                                             [](int x, int y, float c[4])
                                             {
                                                 // Multiplied with the scene, red disappears on one
                                                 // side and stays on the other, blue does the same
                                                 // along the other axis, and green is kept. A swapped
                                                 // or mirrored axis would therefore show in the
                                                 // image.
                                                 c[0] = float(x) / 7.0f;
                                                 c[1] = 1.0f;
                                                 c[2] = float(y) / 7.0f;
                                             });
        })));
    // (1, 0, 0, 1) leaves the texture coordinates as they are, neither turned nor flipped. The
    // blend mode shows only in the number of the pass, 2 for Multiply.
    EXPECT_EQ(Frame(1), (Lines{"vector _UV_Transform (1, 0, 0, 1)", "float _Intensity 1",
                               "texture _Overlay 8x8", "blit 64x64 -> screen pass 2"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("overlay-multiply"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(EffectsPlayerTest, TiltShiftBlursIntoADownsampledBufferAndCombines)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_TiltShift = AddEffect<Effects::TiltShiftHdr>(camera);
            g_TiltShift->tiltShiftShader = EffectShader("TiltShiftHdrLensBlur.shader");
            // One step of downsampling halves each side, so the blur goes into a 32x32 buffer, and
            // pass 6 combines it with the sharp source.
            g_TiltShift->downsample = 1;
            // A negative size is clamped only on its way to the shader, which gets 0. The field
            // keeps -3, unlike the effects that store their clamped values.
            g_TiltShift->maxBlurSize = -3;
            g_TiltShift->mode = Effects::TiltShiftMode::IrisMode;
            g_TiltShift->quality = Effects::TiltShiftQuality::High;
        },
        []
        {
            g_Seen = {std::to_string(g_TiltShift->maxBlurSize), g_TiltShift->get_enabled() ? "on" : "off",
                      "depth " + std::to_string(int(g_TiltShift->OwnCamera()->get_depthTextureMode()))};
        })));
    // Without depth textures the effect copies the first frame and switches itself off, so the
    // remaining checks do not apply.
    if (!gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
    {
        EXPECT_EQ(Frame(0), (Lines{"copy 64x64 -> screen"}));
        EXPECT_EQ(g_Seen[1], "off");
        return;
    }
    EXPECT_EQ(Frame(1), (Lines{"float _BlurSize 0", "float _BlurArea 1", "temporary 32x32 format 0",
                               "blit 64x64 -> 32x32 pass 5", "texture _Blurred 32x32",
                               "blit 64x64 -> screen pass 6", "release 32x32"}));
    EXPECT_EQ(g_Seen, (Lines{std::to_string(-3.0f), "on", "depth 1"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("tiltshift-scene"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(EffectsPlayerTest, TiltShiftAtFullSizeBlursStraightIntoTheDestination)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_TiltShift = AddEffect<Effects::TiltShiftHdr>(camera);
            g_TiltShift->tiltShiftShader = EffectShader("TiltShiftHdrLensBlur.shader");
            g_TiltShift->blurArea = 4;
        })));
    if (!gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
        GTEST_SKIP() << "no depth render textures on this device";
    // Without downsampling there is no buffer and no combining pass: one blit goes to the screen.
    // Here the blur size is the default of 5.
    EXPECT_EQ(Frame(1), (Lines{"float _BlurSize 5", "float _BlurArea 4", "blit 64x64 -> screen pass 2"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("tiltshift"), Pixels().data(), 64, 64, kTolerance));
}

// ---------------------------------------------------------------- fog and sun shafts

TEST_P(EffectsPlayerTest, FogDrawsThePassOfItsModeWithTheFrustumCorners)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Fog = AddEffect<Effects::GlobalFog>(camera);
            g_Fog->fogShader = EffectShader("GlobalFog.shader");
            // The mode picks the pass, 2 for distance fog. Fog needs the scene's depth, so the
            // effect also sets the camera's depth mode to 1, which tearDown reads.
            g_Fog->fogMode = Effects::FogMode::Distance;
        },
        [] { g_Seen = {"depth " + std::to_string(int(g_Fog->OwnCamera()->get_depthTextureMode()))}; })));
    if (!gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
    {
        EXPECT_EQ(Frame(0), (Lines{"copy 64x64 -> screen"}));
        EXPECT_EQ(Count("The image effect Eye (GlobalFog) has been disabled"), 1);
        return;
    }
    // The corners are 1000 x tan(30 degrees) = 577.35 to the sides, listed clockwise from the top
    // left. A corner is 1290.99 from the camera; 1090.99 is that less 200, and 0.005 is 1 / 200.
    // The image is drawn as one full-screen quad, since a plain blit would not carry the corners.
    EXPECT_EQ(
        Frame(1),
        (Lines{"matrix _FrustumCornersWS (-577.35, 577.35, 1000, 0) (577.35, 577.35, 1000, 0) "
               "(577.35, -577.35, 1000, 0) (-577.35, -577.35, 1000, 0)",
               "vector _CameraWS (0, 0, 0, 0)", "vector _StartDistance (0.005, 1090.99, 0, 0)",
               "vector _Y (0, 0.01, 0, 0)", "float _GlobalDensity 0.01", "color _FogColor (0.5, 0.5, 0.5, 1)",
               "active screen", "texture _MainTex 64x64", "pass 2", "quads 1"}));
    EXPECT_EQ(g_Seen, (Lines{"depth 1"}));
}

TEST_P(EffectsPlayerTest, SunShaftsClampTheirIterationsAndSizeTheirBuffers)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Shafts = AddEffect<Effects::SunShafts>(camera);
            g_Shafts->sunShaftsShader = EffectShader("SunShaftsComposite.shader");
            g_Shafts->simpleClearShader = EffectShader("SimpleClear.shader");
            // Without the depth texture the effect has to draw the sky into a temporary of its own
            // to find what hides the sun, and the camera's depth mode stays at 0.
            g_Shafts->useDepthTexture = false;
            // Below the minimum. It is raised to 1 and stored, and one iteration means two radial
            // blits.
            g_Shafts->radialBlurIterations = 0;
            g_Shafts->resolution = Effects::SunShaftsResolution::Low;
        },
        []
        {
            g_Seen = {std::to_string(g_Shafts->radialBlurIterations),
                      "depth " + std::to_string(int(g_Shafts->OwnCamera()->get_depthTextureMode()))};
        })));
    EXPECT_EQ(g_Seen, (Lines{"1", "depth 0"}));
    // Low is a quarter of each side, 64 / 4 = 16. The blur radius starts at 2.5 / 768 = 0.00325521
    // and grows to 6 and then 12 times that. The last value is set after the second blit, for a
    // further round that does not come. The four quads of pass 0 are the border cleared around the
    // buffer before it is blurred.
    EXPECT_EQ(Frame(1), (Lines{"temporary 16x16 format 7",
                               "vector _BlurRadius4 (2.5, 2.5, 0, 0)",
                               "vector _SunPosition (0.5, 0.5, 0, 0.75)",
                               "float _NoSkyBoxMask 0.25",
                               "temporary 64x64 format 7",
                               "active 64x64",
                               "texture _Skybox 64x64",
                               "blit 64x64 -> 16x16 pass 3",
                               "release 64x64",
                               "active 16x16",
                               "pass 0",
                               "quads 4",
                               "vector _BlurRadius4 (0.00325521, 0.00325521, 0, 0)",
                               "vector _SunPosition (0.5, 0.5, 0, 0.75)",
                               "temporary 16x16 format 7",
                               "blit 16x16 -> 16x16 pass 1",
                               "release 16x16",
                               "vector _BlurRadius4 (0.0195312, 0.0195312, 0, 0)",
                               "temporary 16x16 format 7",
                               "blit 16x16 -> 16x16 pass 1",
                               "release 16x16",
                               "vector _BlurRadius4 (0.0390625, 0.0390625, 0, 0)",
                               "vector _SunColor (1.15, 1.15, 1.15, 1.15)",
                               "texture _ColorBuffer 16x16",
                               "blit 64x64 -> screen pass 0",
                               "release 16x16"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("sunshafts"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(EffectsPlayerTest, ASunBehindTheCameraAddsNoShafts)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Shafts = AddEffect<Effects::SunShafts>(camera);
            g_Shafts->sunShaftsShader = EffectShader("SunShaftsComposite.shader");
            g_Shafts->simpleClearShader = EffectShader("SimpleClear.shader");
            g_Shafts->useDepthTexture = false;
            // Above the maximum; it is cut to 4, which also fixes the number of buffers counted
            // below.
            g_Shafts->radialBlurIterations = 9;
            g_Shafts->screenBlendMode = Effects::ShaftsScreenBlendMode::Add;
            // A bare object with a transform is enough: the effect takes just the position from
            // it.
            Velmo::GameObject* sun = CreateGameObject("Sun", "Transform", nullptr);
            auto* sunTransform = static_cast<VelmoEngine::Transform*>(
                GetOrCreateScriptingWrapper(sun->QueryComponentByClassID(Transform::kClassID)));
            // The camera sits at the origin and looks along positive z, so -10 lies behind it.
            sunTransform->set_position(VelmoEngine::Vector3{0, 0, -10});
            g_Shafts->sunTransform = sunTransform;
        },
        [] { g_Seen = {std::to_string(g_Shafts->radialBlurIterations)}; })));
    EXPECT_EQ(g_Seen, (Lines{"4"}));
    const Lines frame = Frame(1);
    // One buffer for the mask and two for each of the four iterations: 1 + 4 x 2 = 9. The prefix
    // leaves out the 64x64 sky buffer.
    EXPECT_EQ(CountOf(frame, "temporary 32x32"), 9);
    // A sun behind the camera does not skip the passes; the work is done and its colour is zero,
    // so the final Add, pass 4, adds nothing.
    EXPECT_TRUE(Contains(frame, "vector _SunColor (0, 0, 0, 0)"));
    EXPECT_TRUE(Contains(frame, "blit 64x64 -> screen pass 4"));
}

// ---------------------------------------------------------------- devices without what an effect needs

TEST_P(EffectsPlayerTest, FogWithoutDepthTargetsReportsAndPassesTheImage)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            // Taken away on both devices, so this path is tested even where depth textures exist.
            // It has to happen before the effect's support test at Start.
            ChangeCaps([](GfxCapabilities& caps)
                       { caps.renderTextureFormatSupported[kRTFormatDepth] = false; });
            g_Fog = AddEffect<Effects::GlobalFog>(camera);
            g_Fog->fogShader = EffectShader("GlobalFog.shader");
        },
        []
        {
            RestoreCaps();
            g_Seen = {g_Fog->get_enabled() ? "on" : "off",
                      "depth " + std::to_string(int(g_Fog->OwnCamera()->get_depthTextureMode()))};
        })));
    // The depth mode stays 0: a camera must not be asked for depth that the device cannot deliver.
    EXPECT_EQ(g_Seen, (Lines{"off", "depth 0"}));
    EXPECT_EQ(Count("The image effect Eye (GlobalFog) has been disabled as it's not supported on the current "
                    "platform."),
              1);
    EXPECT_TRUE(MatchesReferenceImage(Reference("scene"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(EffectsPlayerTest, TonemappingWithoutHalfFloatTargetsReportsAndPassesTheImage)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            // Covers the fallback on the ES 3.0 device too, where the operator tests above do not
            // accept an unprocessed image.
            ChangeCaps([](GfxCapabilities& caps)
                       { caps.renderTextureFormatSupported[kRTFormatARGBHalf] = false; });
            g_Tonemapping = AddTonemapping(camera, Effects::TonemapperType::AdaptiveReinhard);
        },
        []
        {
            RestoreCaps();
            g_Seen = {g_Tonemapping->get_enabled() ? "on" : "off"};
        })));
    EXPECT_EQ(g_Seen, (Lines{"off"}));
    // The prefix of the message is enough here; the fog test above compares its full text.
    EXPECT_EQ(Count("The image effect Eye (Tonemapping) has been disabled"), 1);
    EXPECT_TRUE(MatchesReferenceImage(Reference("scene"), Pixels().data(), 64, 64, kTolerance));
}

// The tests in this file use the shared fixture directly, so this line instantiates
// EffectsPlayerTest itself, including the cases made by the tonemapping macro.
INSTANTIATE_TEST_SUITE_P(Api, EffectsPlayerTest, testing::Values(2, 3), ApiName);
} // namespace
} // namespace PostEffectsPlayerTests
