// The effects that read the camera's depth or depth-normals texture, over a
// scene drawn by mesh renderers (so the depth passes see it: quads at 3, 8
// and 20 units and a bright spot), through the player's frames on both GLES
// devices, against reviewed references (tolerance 3 per channel). Each
// image is also compared with the scene drawn without effects, where the
// depth must show: nearer and farther quads are changed differently.
#include "Managed/Effects/CameraMotionBlur.h"
#include "Managed/Effects/ColorEffects.h"
#include "Managed/Effects/DepthOfField.h"
#include "Managed/Effects/DepthOfFieldScatter.h"
#include "Managed/Effects/ImageEffects.h"
#include "Managed/Effects/PostEffects.h"
#include "Managed/Effects/ScreenEffects.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Classes/Effects/EffectsPlayerFixture.h"
#include "Tests/Support/ImageCompare.h"

#include <cmath>
#include <cstdlib>

namespace DepthEffectsPlayerTests
{

namespace
{
using namespace EffectsTest;
using Image = std::vector<uint8_t>;
constexpr int kTolerance = 3;

// Points (column, row from the top) where only one quad shows.
constexpr int kRed[2] = {12, 48};
constexpr int kGreen[2] = {40, 20};
constexpr int kBlue[2] = {52, 50};

Velmo::GameObject* g_Camera = nullptr;
float g_Turn = 0;

const uint8_t* At(const Image& pixels, const int point[2])
{
    return pixels.data() + (size_t(point[1]) * 64 + size_t(point[0])) * 4;
}

// How far a point moved from the plain scene, summed over the channels.
int Change(const Image& image, const Image& plain, const int point[2])
{
    const uint8_t* a = At(image, point);
    const uint8_t* b = At(plain, point);
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

int MaxDifference(const Image& a, const Image& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (i % 4 != 3)
            worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

VelmoEngine::Transform* ManagedTransform(Velmo::GameObject& go)
{
    return static_cast<VelmoEngine::Transform*>(
        GetOrCreateScriptingWrapper(go.QueryComponentByClassID(Transform::kClassID)));
}

// Focused at the green quad: it stays sharp; the red one in front of the
// focus and the blue one behind it blur.
void InFocusAtTheGreenQuad(const Image& image, const Image& plain)
{
    EXPECT_LE(Change(image, plain, kGreen), 12);
    const int redEdge[2] = {8, 48};
    const int blueEdge[2] = {57, 50};
    EXPECT_GT(Change(image, plain, redEdge), 30);
    EXPECT_GT(Change(image, plain, blueEdge), 30);
}

struct DepthCase
{
    const char* name;
    std::function<void(Velmo::GameObject& camera)> setUp;
    // What the depth does to the image, given the plain scene.
    std::function<void(const Image& image, const Image& plain)> check;
};

const DepthCase kCases[] = {
    {"fog",
     [](Velmo::GameObject& camera)
     {
         auto* fog = AddEffect<Effects::GlobalFog>(camera);
         fog->fogShader = EffectShader("GlobalFog.shader");
         fog->fogMode = Effects::FogMode::Distance;
         fog->startDistance = 1;
         fog->globalDensity = 0.02f;
     },
     [](const Image& image, const Image& plain)
     {
         // Thicker with distance: the far blue quad is greyed the most,
         // and the sky (at the far plane) is left alone.
         const int sky[2] = {58, 6};
         EXPECT_LE(Change(image, plain, sky), 6);
         EXPECT_GT(Change(image, plain, kBlue), Change(image, plain, kGreen));
         EXPECT_GT(Change(image, plain, kGreen), Change(image, plain, kRed));
     }},
    {"sunshafts-depth",
     [](Velmo::GameObject& camera)
     {
         auto* shafts = AddEffect<Effects::SunShafts>(camera);
         shafts->sunShaftsShader = EffectShader("SunShaftsComposite.shader");
         shafts->simpleClearShader = EffectShader("SimpleClear.shader");
         shafts->useDepthTexture = true;
         // A bright sky, which shines where no quad stands in front of it.
         static_cast<::Camera*>(camera.QueryComponentByClassID(::Camera::kClassID))
             ->SetBackgroundColor(ColorRGBAf(0.45f, 0.4f, 0.3f, 1));
         shafts->sunShaftIntensity = 2;
         shafts->resolution = Effects::SunShaftsResolution::Normal;
         Velmo::GameObject* sun = CreateGameObject("Sun", "Transform", nullptr);
         sun->GetTransform()->SetLocalPosition(Vector3f(-6, 6, 30));
         shafts->sunTransform = ManagedTransform(*sun);
     },
     [](const Image& image, const Image& plain)
     {
         // Only the background (at the far plane) shines; the quads in
         // front of the sun block it.
         EXPECT_GT(MaxDifference(image, plain), 20);
     }},
    {"ssao",
     [](Velmo::GameObject& camera)
     {
         auto* ssao = AddEffect<Effects::SSAOEffect>(camera);
         ssao->m_SSAOShader = EffectShader("SSAOShader.shader");
         ssao->m_Radius = 0.8f;
         ssao->m_OcclusionIntensity = 3;
         ssao->m_Downsampling = 0;
     },
     [](const Image& image, const Image& plain)
     {
         // The far blue quad darkens beside the near red one; the middle of
         // the red quad, with nothing nearer around it, keeps its colour.
         const int besideRed[2] = {36, 48};
         const int redMiddle[2] = {20, 40};
         EXPECT_LT(At(image, besideRed)[2] + 10, At(plain, besideRed)[2]);
         EXPECT_LE(Change(image, plain, redMiddle), 6);
     }},
    {"tiltshift-depth",
     [](Velmo::GameObject& camera)
     {
         auto* tilt = AddEffect<Effects::TiltShiftHdr>(camera);
         tilt->tiltShiftShader = EffectShader("TiltShiftHdrLensBlur.shader");
         tilt->blurArea = 4;
     },
     nullptr},
    {"dof-depth",
     [](Velmo::GameObject& camera)
     {
         auto* dof = AddEffect<Effects::DepthOfField34>(camera);
         dof->dofShader = EffectShader("DepthOfField34.shader");
         dof->dofBlurShader = EffectShader("SeparableWeightedBlurDof34.shader");
         dof->bokehShader = EffectShader("Bokeh34.shader");
         dof->bokeh = false;
         dof->focalZDistance = 8;
         dof->focalSize = 0.01f;
         dof->resolution = Effects::DofResolution::High;
     },
     &InFocusAtTheGreenQuad},
    {"dof-scatter-depth",
     [](Velmo::GameObject& camera)
     {
         auto* scatter = AddEffect<Effects::DepthOfFieldScatter>(camera);
         scatter->dofHdrShader = EffectShader("DepthOfFieldScatter.shader");
         scatter->dx11BokehShader = EffectShader("DX11Dof.shader");
         scatter->focalLength = 8;
         // Depths here are fractions of the far plane: green at 0.008, red
         // at 0.003, blue at 0.02.
         scatter->focalSize = 0.002f;
         scatter->aperture = 200;
     },
     &InFocusAtTheGreenQuad},
    {"dof-scatter-near-depth",
     [](Velmo::GameObject& camera)
     {
         auto* scatter = AddEffect<Effects::DepthOfFieldScatter>(camera);
         scatter->dofHdrShader = EffectShader("DepthOfFieldScatter.shader");
         scatter->dx11BokehShader = EffectShader("DX11Dof.shader");
         scatter->focalLength = 8;
         scatter->focalSize = 0.002f;
         scatter->aperture = 200;
         scatter->nearBlur = true;
     },
     [](const Image& image, const Image& plain)
     {
         // The near red quad's blur spreads over its edge, but the green
         // quad away from it stays in focus.
         InFocusAtTheGreenQuad(image, plain);
     }},
    {"obscurance-depth",
     [](Velmo::GameObject& camera)
     {
         auto* ao = AddEffect<Effects::AmbientObscurance>(camera);
         ao->aoShader = EffectShader("AmbientObscurance.shader");
         ao->rand = MakeTexture(4, 4,
                                [](int x, int y, float c[4])
                                {
                                    c[0] = float((x * 5 + y * 3) % 16) / 15.0f;
                                    c[1] = float((x * 7 + y * 11) % 16) / 15.0f;
                                });
         ao->intensity = 2;
         ao->radius = 1;
     },
     nullptr},
    {"crease-depth",
     [](Velmo::GameObject& camera)
     {
         auto* crease = AddEffect<Effects::Crease>(camera);
         crease->blurShader = EffectShader("SeparableBlur.shader");
         crease->depthFetchShader = EffectShader("ConvertDepth.shader");
         crease->creaseApplyShader = EffectShader("CreaseApply.shader");
         crease->intensity = 20;
     },
     nullptr},
    {"edges-sobel-depth",
     [](Velmo::GameObject& camera)
     {
         auto* edges = AddEffect<Effects::EdgeDetectEffectNormals>(camera);
         edges->edgeDetectShader = EffectShader("EdgeDetectNormals.shader");
         edges->mode = Effects::EdgeDetectMode::SobelDepth;
         edges->sensitivityDepth = 2;
     },
     [](const Image& image, const Image& plain)
     {
         // Flat inside every quad; the edges between depths are drawn.
         EXPECT_LE(Change(image, plain, kGreen), 12);
         EXPECT_GT(MaxDifference(image, plain), 60);
     }},
    {"motionblur-depth",
     [](Velmo::GameObject& camera)
     {
         auto* blur = AddEffect<Effects::CameraMotionBlur>(camera);
         blur->shader = EffectShader("CameraMotionBlur.shader");
         blur->dx11MotionBlurShader = EffectShader("CameraMotionBlurDX11.shader");
         blur->noiseTexture =
             MakeTexture(4, 4, [](int x, int y, float c[4]) { c[0] = float((x * 3 + y) % 4) / 3.0f; });
         blur->filterType = Effects::MotionBlurFilter::Reconstruction;
         blur->jitter = 0;
         g_Turn = 0;
         // The camera turns a little after each frame.
         AddProbe(camera,
                  [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                  {
                      g_Turn += 0.05f;
                      g_Camera->GetTransform()->SetLocalRotation(EulerToQuaternion(Vector3f(0, g_Turn, 0)));
                  });
     },
     nullptr},
};

constexpr int kCaseCount = int(sizeof(kCases) / sizeof(kCases[0]));
// The scene without effects: the case after the table's.
constexpr int kPlainScene = kCaseCount;

// The parameter packs the GLES version and the case: 100 x version + case.
class DepthEffectsPlayerTest : public EffectsPlayerTest
{
protected:
    int Api() const override { return GetParam() / 100; }
    int Case() const { return GetParam() % 100; }
};

std::vector<int> AllRuns()
{
    std::vector<int> runs;
    // The plain scene first: the others compare with its reference.
    for (int api : {2, 3})
    {
        runs.push_back(api * 100 + kPlainScene);
        for (int c = 0; c < kCaseCount; ++c)
            runs.push_back(api * 100 + c);
    }
    return runs;
}

std::string RunName(const testing::TestParamInfo<int>& info)
{
    const int c = info.param % 100;
    std::string name = std::string(info.param / 100 == 2 ? "Gles2_" : "Gles3_") +
                       (c == kPlainScene ? "plain" : kCases[c].name);
    for (char& ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}

TEST_P(DepthEffectsPlayerTest, OverMeshRenderersMatchesItsReference)
{
    const int index = Case();
    ASSERT_TRUE(RunFrames(EffectsTest::Run{[index](Velmo::GameObject& camera)
                                           {
                                               g_Camera = &camera;
                                               UseMeshScene();
                                               if (index != kPlainScene)
                                                   kCases[index].setUp(camera);
                                           },
                                           nullptr}));
    const Image image = Pixels();
    if (index == kPlainScene)
    {
        EXPECT_TRUE(MatchesReferenceImage(Reference("mesh-scene"), image.data(), 64, 64, kTolerance));
        return;
    }
    // The plain scene, as its own case drew it.
    Image plain;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPNGForTest(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/" + Reference("mesh-scene"),
                               plain, width, height));
    ASSERT_EQ(plain.size(), image.size());
    if (!gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
    {
        // Without depth textures the effect switches off: the image passes
        // unchanged.
        EXPECT_LE(MaxDifference(image, plain), kTolerance);
        EXPECT_NE(Log().find("has been disabled"), std::string::npos) << Log();
        return;
    }
    EXPECT_TRUE(MatchesReferenceImage(Reference(kCases[index].name), image.data(), 64, 64, kTolerance));
    EXPECT_GT(MaxDifference(image, plain), 8) << "the effect shows";
    if (kCases[index].check)
        kCases[index].check(image, plain);
}

INSTANTIATE_TEST_SUITE_P(Api, DepthEffectsPlayerTest, testing::ValuesIn(AllRuns()), RunName);
} // namespace
} // namespace DepthEffectsPlayerTests
