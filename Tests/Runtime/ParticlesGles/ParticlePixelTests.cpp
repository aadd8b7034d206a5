// Particle renderers drawn by a camera on Mesa through either GLES device
// (a real ES 2.0 context for the 2.0 device), with the alpha-blended
// particle shader, compared with reference images under
// Tests/Fixtures/Particles (per-channel tolerance 8; regenerate with
// VELMO_UPDATE_REFERENCES=1 and look at them). Both devices match the same
// references. Particles are placed by hand, so the pictures test drawing
// only.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/BuiltinShaderSources.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One hand-placed particle. Tests fill it with braces, so the field order matters: position, size
// and colour come first, and the trailing rotation, velocity and age may be left out. Age is the
// time already lived in seconds, which MakeSystem turns into the life that remains.
struct Dot
{
    Vector3f position;
    float size;
    ColorRGBA32 color;
    float rotation = 0.0f;
    Vector3f velocity = Vector3f(0, 0, 0);
    float age = 0.0f;
};

// Fixture whose helpers build cameras and systems, render them and compare the result. Systems
// with a renderer share one material, so a texture set on it shows in all of them. Render does not
// advance the simulation; a test that needs movement steps the systems itself first.
class ParticlePixels : public EngineOnGlesTarget
{
protected:
    enum
    {
        // The orthographic view is two units across, so 64 pixels give 32 pixels a unit: a quad of
        // size 0.6 is about 19 pixels wide.
        kSize = 64,
    };
    ParticlePixels() : EngineOnGlesTarget(kSize) {}
    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it has to be
        // checked here before the material is made. Without a device m_Material stays null.
        if (HasFatalFailure() || !m_Device)
            return;
        m_Material = MakeMaterial();
    }
    static Material* MakeMaterial()
    {
        size_t count = 0;
        const BuiltinShaderSource* sources = GetBuiltinShaderSources(count);
        std::string text;
        // Looks the shader up by its resource name. The text is copied by its stated length, so it
        // need not end in a null character.
        for (size_t i = 0; i < count; ++i)
            if (std::strcmp(sources[i].resourceName, "Particles-AlphaBlended.shader") == 0)
                text.assign(sources[i].text, sources[i].length);
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        // The capture starts before the source is parsed, so shader errors end up in the failure
        // message.
        LogCapture log;
        EXPECT_TRUE(shader->SetScript(text)) << log.Text();
        return Material::CreateWithShader(shader, 0);
    }

    // A camera at z = -10 looking along +z over x and y in [-1, 1]
    // (orthographic) or with a 90 degree view (perspective), clearing grey.
    Camera* MakeCamera(bool orthographic)
    {
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetOrthographic(orthographic);
        // Both projections are configured whatever the flag says. At 90 degrees the perspective
        // view is twice as wide as its distance from the camera: 5 units away it spans 10 units,
        // 20 units away it spans 40.
        camera->SetOrthographicSize(1);
        camera->SetFov(90);
        camera->SetNear(1);
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.25f, 0.25f, 0.25f, 1));
        camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);
        return camera;
    }

    // A system holding the given particles (world space), drawn by its
    // renderer in a mode.
    ParticleSystem* MakeSystem(const std::vector<Dot>& dots, int mode, Transform* parent = nullptr,
                               bool withRenderer = true)
    {
        Velmo::GameObject* go = MakeTestGameObject("particles", true);
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent);
        auto* system =
            static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::kClassID, nullptr, nullptr));
        // Drops whatever the new component may have started, so the system holds the given dots
        // and nothing else.
        system->Stop();
        system->Clear(false);
        // Keeps particle positions in world space, so the dots land where a test puts them even
        // when the object is moved or parented.
        system->GetMainSettings().moveWithTransform = false;
        system->GetState().closedFormInvalidated = true;
        ParticleArrays& p = system->GetParticles();
        // The arrays run in parallel: index i is the same particle in each of them. They are sized
        // once, and the loop then fills them entry by entry; an empty list leaves an empty system.
        p.Resize(dots.size());
        for (size_t i = 0; i < dots.size(); ++i)
        {
            p.position[i] = dots[i].position;
            p.velocity[i] = dots[i].velocity;
            p.animatedVelocity[i] = Vector3f(0, 0, 0);
            p.rotation[i] = dots[i].rotation;
            p.size[i] = dots[i].size;
            p.color[i] = dots[i].color;
            // Seeds taken from the index differ between particles and are the same on each run,
            // which the reference images need.
            p.randomSeed[i] = uint32_t(i);
            p.startLifetime[i] = 10.0f;
            // The lifetime array counts what is left, not what has passed: an age of 2.475 leaves
            // 7.525 of the 10 seconds.
            p.lifetime[i] = 10.0f - dots[i].age;
        }
        ParticleSystemRenderer* renderer = system->GetRenderer();
        // GetRenderer returns null for this system afterwards, so its particles can only be drawn
        // through another system's renderer.
        if (!withRenderer)
            DestroyObjectWithChecks(renderer);
        else
        {
            renderer->m_RenderMode = mode;
            // The limit is a share of the view, so 10 lets a particle be ten views wide and keeps
            // the limit out of tests that are not about it.
            renderer->m_MaxParticleSize = 10.0f;
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(0, m_Material->GetInstanceID());
        }
        return system;
    }

    // Bounds for culling, then every camera renders.
    std::vector<uint8_t> Render(const std::vector<ParticleSystem*>& systems)
    {
        // Bounds have to be current before the cameras cull, and the queued renderer changes are
        // applied once all systems have been updated. A system without a renderer may be in the
        // list too.
        for (ParticleSystem* system : systems)
        {
            system->UpdateBounds();
            system->PostUpdate();
        }
        Renderer::UpdateQueuedRenderers();
        // Counting starts here, so the statistics cover the cameras' drawing and not the work done
        // before it.
        m_Device->GetFrameStats().ResetCounters();
        RenderAllCameras();
        // Copied before the target is read back, so the read cannot show up in the counts.
        m_Stats = m_Device->GetFrameStats();
        return ReadTarget(true);
    }

    bool Matches(const char* name, const std::vector<uint8_t>& pixels)
    {
        // Pixels must hold the whole kSize by kSize target, as returned by Render.
        return MatchesReferenceImage(std::string("Particles/") + name, pixels.data(), kSize, kSize, 8);
    }

    // Set in SetUp and handed to renderers by instance ID, so it has to exist before MakeSystem is
    // called with a renderer.
    Material* m_Material = nullptr;
    // Counters of the latest Render call only; each call overwrites them, so check them before
    // rendering again.
    GfxDeviceStats m_Stats;
};

// These four colours have full alpha, so under alpha blending the quad drawn last hides what lies
// beneath it.
const ColorRGBA32 kRed(255, 40, 40, 255);
const ColorRGBA32 kGreen(40, 220, 60, 255);
const ColorRGBA32 kBlue(50, 80, 255, 255);
const ColorRGBA32 kYellow(250, 220, 40, 255);

// One system for each of the render modes 0 to 3, each in its own quarter of the view, so a fault
// in one mode shows in one corner. The mode 1 dot has no rotation but a diagonal velocity, because
// that mode stretches the quad along its movement.
TEST_P(ParticlePixels, EachQuadModeWithRotation)
{
    MakeCamera(true);
    std::vector<ParticleSystem*> systems;
    systems.push_back(MakeSystem({{Vector3f(-0.5f, 0.5f, 0), 0.6f, kRed, 0.4f}}, 0));
    systems.push_back(
        MakeSystem({{Vector3f(0.5f, 0.5f, 0), 0.25f, kGreen, 0.0f, Vector3f(1.5f, 1.5f, 0)}}, 1));
    systems.push_back(MakeSystem({{Vector3f(-0.5f, -0.5f, 0), 0.8f, kBlue, 0.4f}}, 2));
    systems.push_back(MakeSystem({{Vector3f(0.5f, -0.5f, 0), 0.8f, kYellow, 0.4f}}, 3));
    EXPECT_TRUE(Matches("quad_modes.png", Render(systems)));
}

TEST_P(ParticlePixels, ASystemAwayFromTheOriginDrawsWhereItsParticlesAre)
{
    MakeCamera(true);
    // World-space particles at the lower left; the system's object sits at
    // the upper right, and its transform must not move the quads.
    ParticleSystem* system = MakeSystem({{Vector3f(-0.5f, -0.5f, 0), 0.6f, kRed}}, 0);
    // Applying the object's transform to the particle would put it at -0.5 + 0.5 = 0, the middle
    // of the picture, instead of the lower left. That makes a wrong transform easy to see.
    system->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(0.5f, 0.5f, 0));
    EXPECT_TRUE(Matches("away_from_origin.png", Render({system})));
}

TEST_P(ParticlePixels, SizeLimitUnderPerspectiveAndOrthographicCameras)
{
    // Under perspective the red dot is 5 units away, where a quarter of the view is 2.5 units, and
    // the green one is 20 away, where it is 10. Both therefore shrink from size 20 to 16 pixels on
    // screen. The orthographic view is 2 units wide at any depth, so the limit there is 0.5 units.
    for (bool orthographic : {true, false})
    {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        Camera* camera = MakeCamera(orthographic);
        // Huge particles, at most a quarter of the view's width.
        ParticleSystem* near = MakeSystem({{Vector3f(-0.5f, 0, -5), 20.0f, kRed}}, 0);
        ParticleSystem* far = MakeSystem({{Vector3f(2.0f, 0, 10), 20.0f, kGreen}}, 0);
        // Replaces the generous limit set by MakeSystem.
        near->GetRenderer()->m_MaxParticleSize = 0.25f;
        far->GetRenderer()->m_MaxParticleSize = 0.25f;
        EXPECT_TRUE(
            Matches(orthographic ? "size_limit_ortho.png" : "size_limit_persp.png", Render({near, far})));
        // Render draws every camera, so the camera and both systems must be gone before the next
        // pass, or they would appear in its picture as well.
        DestroyObjectWithChecks(&near->GetGameObject());
        DestroyObjectWithChecks(&far->GetGameObject());
        DestroyObjectWithChecks(&camera->GetGameObject());
    }
}

TEST_P(ParticlePixels, SortModesDecideWhichParticleIsOnTop)
{
    // The red dot is 8 units away with size 3, about 12 pixels wide; the green one is 12 away with
    // size 5, about 13 pixels. They nearly cover each other, so the picture shows which one was
    // drawn last.
    MakeCamera(false);
    // Red is nearer the camera but stored first; green farther, older.
    const std::vector<Dot> dots = {{Vector3f(-0.1f, 0, -2), 3.0f, kRed, 0, Vector3f(0, 0, 0), 1.0f},
                                   {Vector3f(0.1f, 0, 2), 5.0f, kGreen, 0, Vector3f(0, 0, 0), 5.0f}};
    ParticleSystem* system = MakeSystem(dots, 0);
    // Indexed by the sort mode, so the names must stay in the order of the mode values.
    const char* names[] = {"sort_none.png", "sort_depth.png", "sort_oldest_last.png",
                           "sort_youngest_last.png"};
    // Mode 0 has to run first. Sorting can reorder the stored particles, and the unsorted picture
    // needs them in the order they were placed.
    for (int mode = 0; mode < 4; ++mode)
    {
        SCOPED_TRACE(mode);
        system->GetRenderer()->m_SortMode = mode;
        EXPECT_TRUE(Matches(names[mode], Render({system})));
    }
    // The depth sort left the system's own particles farthest first.
    system->GetRenderer()->m_SortMode = ParticleSystemRenderer::kSortByDistance;
    // Rendered once more for its effect on the stored order, because the loop ended on a different
    // sort mode. The pixels are not needed.
    Render({system});
    EXPECT_EQ(system->GetParticles().color[0], kGreen);
}

TEST_P(ParticlePixels, AChildSystemIsDrawnByItsParentsRenderer)
{
    MakeCamera(true);
    // Parent and child stand side by side in different colours, so a child left undrawn shows as a
    // gap on the right.
    ParticleSystem* parent = MakeSystem({{Vector3f(-0.4f, 0, 0), 0.5f, kBlue}}, 0);
    Transform* parentTransform = parent->GetGameObject().GetTransform();
    ParticleSystem* child = MakeSystem({{Vector3f(0.4f, 0, 0), 0.5f, kYellow}}, 0, parentTransform, false);
    // With a renderer of its own the child could draw itself, and the picture would prove nothing
    // about the parent.
    ASSERT_EQ(child->GetRenderer(), nullptr);
    EXPECT_TRUE(Matches("child_system.png", Render({parent, child})));
    EXPECT_EQ(m_Stats.drawCalls, 1) << "one draw for both systems";
}

TEST_P(ParticlePixels, HorizontalQuadsSeenFromAbove)
{
    Camera* camera = MakeCamera(true);
    // Looking straight down: the world's XZ plane faces the camera.
    Transform* t = camera->GetGameObject().GetTransform();
    t->SetLocalPosition(Vector3f(0, 10, 0));
    // A quarter turn about the x axis, which swings the view direction from +z to -y. The
    // picture's up is then world +z, so the blue dot at z = 0.4 appears at the upper left and the
    // red one at the lower right.
    t->SetLocalRotation(Quaternionf(0.70710677f, 0, 0, 0.70710677f));
    ParticleSystem* flat = MakeSystem(
        {{Vector3f(-0.4f, 0, 0.4f), 0.8f, kBlue, 0.0f}, {Vector3f(0.4f, 0, -0.4f), 0.8f, kRed, 0.6f}},
        ParticleSystemRenderer::kRenderHorizontal);
    EXPECT_TRUE(Matches("horizontal_from_above.png", Render({flat})));
}

TEST_P(ParticlePixels, TwoMeshesInMeshMode)
{
    MakeCamera(true);
    // Builds a mesh with one submesh. The vertices are set before the triangles that index them,
    // and the mesh is awakened only once its geometry is complete.
    auto makeMesh = [](const std::vector<Vector3f>& positions, const std::vector<uint32_t>& triangles)
    {
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        mesh->SetVertices(positions.data(), int(positions.size()));
        mesh->SetSubMeshCount(1, true);
        mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kMeshTopologyTriangles);
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        return mesh;
    };
    // Two triangles sharing the diagonal from corner 0 to corner 2, both wound the same way as the
    // single triangle below.
    Mesh* square = makeMesh({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}},
                            {0, 1, 2, 0, 2, 3});
    Mesh* triangle = makeMesh({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.0f, 0.5f, 0}}, {0, 1, 2});
    std::vector<Dot> dots;
    // Three rows of three, 0.6 apart; i = 5 lands in column 2 of row 1, at (0.6, 0). A square of
    // size 0.4 has a diagonal of about 0.57, so neighbours do not touch whatever their rotation.
    for (int i = 0; i < 9; ++i)
        dots.push_back({Vector3f(-0.6f + 0.6f * float(i % 3), -0.6f + 0.6f * float(i / 3), 0), 0.4f,
                        i % 2 ? kGreen : kYellow, 0.3f * float(i)});
    ParticleSystem* system = MakeSystem(dots, ParticleSystemRenderer::kRenderMesh);
    ParticleSystemRenderer* renderer = system->GetRenderer();
    renderer->m_Meshes[0] = square->GetInstanceID();
    renderer->m_Meshes[1] = triangle->GetInstanceID();
    // The slots hold instance IDs. The cache is filled from them, so this call comes after both
    // are set, and the count below confirms that both meshes were found.
    renderer->CacheMeshes();
    ASSERT_EQ(renderer->GetCachedMeshCount(), 2);
    // Mesh particles turn about their axis: (0, 0, 1) faces the camera.
    system->GetParticles().EnableAxesOfRotation();
    for (Vector3f& axis : system->GetParticles().axisOfRotation)
        axis = Vector3f(0, 0, 1);
    EXPECT_TRUE(Matches("two_meshes.png", Render({system})));
}

// Lays dots out in rows of 50, with x running from x0 to x1 and y from -0.9 to 0.9. Dot 51 is
// column 1 of row 1. After 50 rows the pattern starts again, so dot 2500 lies exactly on dot 0;
// larger counts add particles without adding new places.
std::vector<Dot> Grid(int count, float x0, float x1, ColorRGBA32 color, float z = 0.0f)
{
    std::vector<Dot> dots;
    for (int i = 0; i < count; ++i)
    {
        const float t = float(i % 50) / 49.0f;
        const float u = float(i / 50 % 50) / 49.0f;
        dots.push_back({Vector3f(x0 + (x1 - x0) * t, -0.9f + 1.8f * u, z), 0.02f, color});
    }
    return dots;
}

TEST_P(ParticlePixels, ThreeRenderersBatchUpToTheDrawLimit)
{
    MakeCamera(true);
    // Transparent renderers draw farthest first: 3000, 2000, then 1000.
    std::vector<ParticleSystem*> systems = {MakeSystem(Grid(3000, -0.9f, -0.35f, kRed, 3.0f), 0),
                                            MakeSystem(Grid(2000, -0.25f, 0.25f, kGreen, 2.0f), 0),
                                            MakeSystem(Grid(1000, 0.35f, 0.9f, kBlue, 1.0f), 0)};
    // The three bands do not overlap in x, so the picture does not depend on the draw order. The
    // counters below do.
    const std::vector<uint8_t> pixels = Render(systems);
    EXPECT_TRUE(Matches("three_batched.png", pixels));
    EXPECT_EQ(m_Stats.drawCalls, 2) << "5000 together, then 1000";
    EXPECT_EQ(m_Stats.batches, 1);
    EXPECT_EQ(m_Stats.batchedDrawCalls, 2) << "two renderers in the batch";
    // Four vertices a particle. Only the 3000 and the 2000 add up to 5000, so this number also
    // tells which two renderers were joined.
    EXPECT_EQ(m_Stats.batchedVertices, 4 * 5000);
}

TEST_P(ParticlePixels, OneDrawHoldsAtMost5333Particles)
{
    MakeCamera(true);
    // One particle over the limit must split the draw, while the vertex total shows that no
    // particle was dropped: 4 * 5334 = 21336 over two draws.
    for (int count : {5333, 5334})
    {
        SCOPED_TRACE(count);
        ParticleSystem* system = MakeSystem(Grid(count, -0.9f, 0.9f, kYellow), 0);
        Render({system});
        EXPECT_EQ(m_Stats.drawCalls, count == 5333 ? 1 : 2);
        EXPECT_EQ(m_Stats.vertices, 4 * count);
        // A system left alive would be drawn again with the next count and spoil its numbers.
        DestroyObjectWithChecks(&system->GetGameObject());
    }
}

// A gradient from a to b over the full 16-bit time range. Colour and alpha have separate times and
// counts, and both are set so that alpha runs between the same two keys.
Gradient TwoKeys(ColorRGBA32 a, ColorRGBA32 b)
{
    Gradient g;
    g.m_Keys[0] = a;
    g.m_Keys[1] = b;
    g.m_ColorTimes[0] = g.m_AlphaTimes[0] = 0;
    g.m_ColorTimes[1] = g.m_AlphaTimes[1] = 65535;
    g.m_NumColorKeys = g.m_NumAlphaKeys = 2;
    return g;
}

void Linear(MinMaxCurve& c, float a, float b)
{
    Keyframe keys[2] = {Keyframe(0.0f, a), Keyframe(1.0f, b)};
    // Tangents equal to the overall slope make the cubic between the keys a straight line. From 1
    // to 0.3 the slope is -0.7, so the value halfway is 0.65; flat tangents would ease in and out
    // instead.
    keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = b - a;
    c.maxCurve.Assign(keys, keys + 2);
    c.mode = kMinMaxCurve;
    // A scale of 1 leaves the curve's own values as they are.
    c.SetScalar(1.0f);
}

TEST_P(ParticlePixels, ColourAndSizeOverLifetime)
{
    MakeCamera(true);
    // Five dots of one start size and colour at ages 0 to 9.9 of 10 s: the
    // colour runs from red to blue and the size from 1 to 0.3 of the start.
    std::vector<Dot> dots;
    // The last age is 9.9, not 10, so that dot still has 0.1 s to live. The middle dot, at 4.95 s,
    // is scaled by 1 - 0.7 * 0.495 = 0.65, from 0.45 to about 0.29. White start colours let the
    // gradient show unchanged.
    for (int i = 0; i < 5; ++i)
        dots.push_back({Vector3f(-0.8f + 0.4f * float(i), 0.3f * float(i % 2), 0), 0.45f,
                        ColorRGBA32(255, 255, 255, 255), 0.0f, Vector3f(0, 0, 0), float(i) * 2.475f});
    ParticleSystem* system = MakeSystem(dots, 0);
    system->GetColorModule().enabled = true;
    system->GetColorModule().gradient.mode = 1;
    system->GetColorModule().gradient.maxGradient = TwoKeys(kRed, kBlue);
    system->GetSizeModule().enabled = true;
    Linear(system->GetSizeModule().curve, 1.0f, 0.3f);
    EXPECT_TRUE(Matches("colour_size_over_lifetime.png", Render({system})));
    // The module's colours are worked out for drawing and must not be written back, or they would
    // be applied again on the next frame.
    EXPECT_EQ(system->GetParticles().color[0], ColorRGBA32(255, 255, 255, 255)) << "stored colours stay";
}

TEST_P(ParticlePixels, TextureSheetFramesBlendOverEachOther)
{
    MakeCamera(true);
    // A 4 x 4 sheet, one texel a frame, each frame its own half-transparent
    // colour; four overlapping particles at a quarter of life apart show
    // frames 0, 4, 8 and 12 (the first column, top to bottom).
    Texture2D* sheet = Object::Produce<Texture2D>(kMemTexture);
    sheet->Reset();
    ASSERT_TRUE(sheet->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    sheet->SetFilterMode(0);
    // Red grows with x and green falls with y, so no two frames share a colour and a wrong frame
    // is visible. The first column goes from (0, 1, 1) at y = 0 to (0, 0, 0.5) at y = 3.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sheet->SetPixel(
                0, x, y, ColorRGBAf(float(x) / 3.0f, float(3 - y) / 3.0f, 0.5f + 0.5f * float(x == y), 0.7f));
    sheet->Apply(false, false);
    sheet->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    // The material is shared, but each test makes its own in SetUp, so the sheet does not reach
    // other tests.
    m_Material->SetTexture(FastPropertyName::FromString("_MainTex"), sheet);
    std::vector<Dot> dots;
    // The extra 0.01 s puts each age just past a frame boundary: 2.51 s of 10 is 0.251 of the
    // life, and 0.251 * 16 = 4.016 gives frame 4. Each dot is also 0.1 nearer the camera than the
    // one before, so the stored order is back to front.
    for (int i = 0; i < 4; ++i)
        dots.push_back({Vector3f(-0.5f + 0.33f * float(i), 0.4f - 0.27f * float(i), -0.1f * float(i)), 0.8f,
                        ColorRGBA32(255, 255, 255, 255), 0.0f, Vector3f(0, 0, 0), 2.5f * float(i) + 0.01f});
    ParticleSystem* system = MakeSystem(dots, 0);
    UVModule& uv = system->GetUVModule();
    uv.enabled = true;
    uv.tilesX = uv.tilesY = 4;
    Linear(uv.frameOverTime, 0.0f, 1.0f);
    uv.CheckConsistency();
    EXPECT_TRUE(Matches("sheet_frames.png", Render({system})));
}

TEST_P(ParticlePixels, DeathSubEmitterBursts)
{
    MakeCamera(true);
    // Three parent particles about to die; each death bursts eight child
    // particles that drift outward for half a second.
    std::vector<Dot> dying;
    // With 0.03 s left, all three die within the first step of 0.05 s.
    for (int i = 0; i < 3; ++i)
        dying.push_back({Vector3f(-0.55f + 0.55f * float(i), 0.25f * float(i % 2), 0), 0.3f, kRed, 0.0f,
                         Vector3f(0, 0, 0), 9.97f});
    ParticleSystem* parent = MakeSystem(dying, 0);
    ParticleSystem* child = MakeSystem({}, 0);
    // A fixed seed repeats the burst's directions, without which the picture could not be
    // compared.
    child->GetMainSettings().randomSeed = 3u;
    child->GetMainSettings().looping = false;
    // With no continuous rate, the child's particles come from bursts alone. They live 10 s, so
    // none is lost in the half second simulated, and the count is exactly 3 * 8 = 24.
    child->GetEmissionModule().rate.SetScalar(0.0f);
    child->GetEmissionModule().burstCount = 1;
    child->GetEmissionModule().burstCounts[0] = 8;
    child->GetInitialModule().startLifetime.SetScalar(10.0f);
    child->GetInitialModule().startSpeed.SetScalar(0.6f);
    child->GetInitialModule().startSize.SetScalar(0.12f);
    child->GetInitialModule().startColor.maxColor = kYellow;
    child->GetShapeModule().type = ShapeModule::kSphere;
    child->GetShapeModule().radius = 0.01f;
    child->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    // New parent particles would keep the count checked below from reaching zero.
    parent->GetEmissionModule().enabled = false;
    parent->GetSubModule().enabled = true;
    // Slot 4 is the one that fires on a particle's death.
    parent->GetSubModule().subEmitters[4] = child->GetInstanceID();
    parent->Play(true);
    for (int f = 0; f < 10; ++f)
    {
        // The first call starts the frame's particle work and the second completes it, so the
        // particles may be read after the pair.
        ParticleSystem::BeginUpdateAll(0.05f);
        ParticleSystem::EndUpdateAll();
    }
    EXPECT_EQ(parent->GetParticles().Count(), 0u);
    ASSERT_EQ(child->GetParticles().Count(), 24u);
    EXPECT_TRUE(Matches("death_bursts.png", Render({parent, child})));
}

TEST_P(ParticlePixels, ParticlesBounceOffAPlane)
{
    MakeCamera(true);
    // Falling at 2 units a second for 0.4 s onto a plane at y = -0.5: the
    // two lower ones have bounced and fly up (their stretched tails point
    // down), the upper two have not reached it.
    std::vector<Dot> falling;
    const float heights[] = {0.8f, 0.4f, 0.0f, -0.3f};
    // Each dot would fall 0.8 units in the time simulated. The starts at 0.8 and 0.4 end at 0 and
    // -0.4, still above the plane; those at 0 and -0.3 would end at -0.8 and -1.1 without it.
    for (int i = 0; i < 4; ++i)
        falling.push_back({Vector3f(-0.6f + 0.4f * float(i), heights[i], 0), 0.15f, i < 2 ? kGreen : kBlue,
                           0.0f, Vector3f(0, -2, 0)});
    ParticleSystem* system = MakeSystem(falling, 1);
    system->GetRenderer()->m_LengthScale = 1.0f;
    system->GetRenderer()->m_VelocityScale = 0.1f;
    Velmo::GameObject* plane = MakeTestGameObject("plane", true);
    plane->GetTransform()->SetLocalPosition(Vector3f(0, -0.5f, 0));
    system->GetEmissionModule().enabled = false;
    system->GetCollisionModule().enabled = true;
    // The slot takes the ID of the object's transform, not of the object itself.
    system->GetCollisionModule().planes[0] = plane->GetTransform()->GetInstanceID();
    system->Play(true);
    for (int f = 0; f < 8; ++f)
    {
        ParticleSystem::BeginUpdateAll(0.05f);
        ParticleSystem::EndUpdateAll();
    }
    const ParticleArrays& p = system->GetParticles();
    // Fatal on purpose, since the loop below reads four positions.
    ASSERT_EQ(p.Count(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_GT(p.position[i].y, -0.5f) << i;
    EXPECT_TRUE(Matches("plane_bounce.png", Render({system})));
}

// The parameter is the GLES version of the device, and the suffix makes it readable in the test
// names.
INSTANTIATE_TEST_SUITE_P(Devices, ParticlePixels, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });

// The GLES 3 device's pooled buffers that a particle draw's quads go into.
class ParticleDrawBuffers : public ParticlePixels
{
};

TEST_P(ParticleDrawBuffers, ASystemGrowingEveryFrameReusesAFewBuffers)
{
    if (dynamic_cast<GfxDeviceClient*>(m_Device.get()) != nullptr)
        GTEST_SKIP() << "the threaded client's pool lives on its worker thread";
    MakeCamera(true);
    // Rain setting in: ten particles more every frame, from 100 to 690 over
    // 60 frames, each frame one draw.
    ParticleSystem* system = MakeSystem(Grid(100, -0.9f, 0.9f, kBlue), 0);
    // The pool is shared and may already hold free buffers, so only the growth from here on is
    // counted.
    const size_t before = DataBufferPoolGLES30::Get().GetFreeCount(kDataBufferDynamicVertices);
    for (int frame = 0; frame < 60; ++frame)
    {
        const std::vector<Dot> dots = Grid(100 + 10 * frame, -0.9f, 0.9f, kBlue);
        ParticleArrays& p = system->GetParticles();
        // The particle count changes each frame, so the arrays are resized and the values written
        // afresh for old and new particles alike.
        p.Resize(dots.size());
        for (size_t i = 0; i < dots.size(); ++i)
        {
            p.position[i] = dots[i].position;
            p.velocity[i] = p.animatedVelocity[i] = Vector3f(0, 0, 0);
            p.rotation[i] = 0.0f;
            p.size[i] = dots[i].size;
            p.color[i] = dots[i].color;
            p.randomSeed[i] = uint32_t(i);
            p.startLifetime[i] = p.lifetime[i] = 10.0f;
        }
        // The frame calls tell the device when a frame ends, which the reuse of its buffers
        // depends on. Render does not make them itself.
        m_Device->BeginFrame();
        Render({system});
        m_Device->EndFrame();
        ASSERT_EQ(m_Stats.vertices, 4 * int(dots.size())) << "frame " << frame << " drew what it holds";
    }
    // Two frames without drawing: every buffer the draws used is free again.
    for (int frame = 0; frame < 2; ++frame)
    {
        m_Device->BeginFrame();
        m_Device->EndFrame();
    }
    const size_t kept = DataBufferPoolGLES30::Get().GetFreeCount(kDataBufferDynamicVertices) - before;
    // A frame's buffer is reused two frames later when it is big enough; the
    // count doubles three times (128, 256, 512, 1024 particles of room), each
    // room served by the three buffers of frames in flight.
    EXPECT_LE(kept, 12u) << "one buffer a frame for a count that keeps growing";
}

// The GLES 2 device draws through rings of fixed buffers instead.
INSTANTIATE_TEST_SUITE_P(Devices, ParticleDrawBuffers, ::testing::Values(3),
                         [](const ::testing::TestParamInfo<int>&) { return std::string("Gles3"); });
} // namespace
