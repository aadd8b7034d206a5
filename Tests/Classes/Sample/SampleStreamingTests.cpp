// The render-paths level through the player's own start-up and frame
// (in-process, on the built data): its scene settings carry occlusion data
// the content build baked with tools/OcclusionDataWriter, and a second scene
// streams in beside it on the loading thread.
//
// Occlusion: the crate behind the cube is inside every camera's frustum but
// hidden by the cube, so the data culls it: no camera sees it, while the
// cube and the ball are seen; a frame with the cameras' occlusion culling
// switched off sees it, so it is the data that hides it.
//
// Streaming: sixty frames in, Sample.SampleSceneStreamer loads
// "StreamedYard" additively and asynchronously; the render-paths level goes
// on drawing frames while the load runs, and the yard then shows in the top
// left corner through its own camera: grass over its terrain and a ball
// resting on a pedestal whose mesh collider's triangle mesh the loading
// thread cooked (no cook on the main thread), with the grass's detail atlas
// packed on the loading thread too (it exists before the terrain first
// draws, without an instance identifier until the main thread takes it in);
// the yard's own lightmap joins the level's and the yard's baked tile,
// beside its view, is lit by it.
#include "Platform/Host/PlatformHost.h"
#include "Platform/Umbra/Umbra.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace
{
// The player's physics module, watched: which meshes were cooked on which
// thread.
class WatchedPhysics final : public IPhysics
{
public:
    IPhysics* real = nullptr;
    std::mutex lock;
    std::vector<std::string> cookedOffTheMainThread, cookedOnTheMainThread;

    void SetRigidbodyState(Rigidbody& b, const RigidbodyState& s) override { real->SetRigidbodyState(b, s); }
    void GetRigidbodyState(Rigidbody& b, RigidbodyState& s) override { real->GetRigidbodyState(b, s); }
    Vector3f GetRigidbodyVelocity(Rigidbody& b) override { return real->GetRigidbodyVelocity(b); }
    bool GetVelocityOfBodyAbove(Transform& t, Vector3f& v) override
    {
        return real->GetVelocityOfBodyAbove(t, v);
    }
    Vector3f GetGravity() override { return real->GetGravity(); }
    void* CreateNxMeshFromStream(bool convex, MemoryStream& stream) override
    {
        return real->CreateNxMeshFromStream(convex, stream);
    }
    void ReleaseNxTriangleMesh(NxTriangleMesh& m) override { real->ReleaseNxTriangleMesh(m); }
    void ReleaseNxConvexMesh(NxConvexMesh& m) override { real->ReleaseNxConvexMesh(m); }
    void SetCapsuleColliderHeight(Collider& c, float h) override { real->SetCapsuleColliderHeight(c, h); }
    ScriptingObjectPtr ConvertCollisionForScript(CollisionReport* c) override
    {
        return real->ConvertCollisionForScript(c);
    }
    int GetColliderMaterial(Collider& c) override { return real->GetColliderMaterial(c); }
    int GetMeshColliderMesh(Collider& c) override { return real->GetMeshColliderMesh(c); }
    bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& m, int flags, MemoryStream& stream) override
    {
        Note(mesh);
        return real->CookMesh(mesh, convex, m, flags, stream);
    }
    void* CreateNxMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& m, int flags) override
    {
        Note(mesh);
        return real->CreateNxMeshFromMesh(mesh, convex, m, flags);
    }
    MemoryStream* CookMeshToStream(Mesh& mesh, bool convex) override
    {
        Note(mesh);
        return real->CookMeshToStream(mesh, convex);
    }
    void DeleteMemoryStream(MemoryStream* s) override { real->DeleteMemoryStream(s); }
    void ReleaseNxHeightField(NxHeightField& h) override { real->ReleaseNxHeightField(h); }
    NxHeightField* CreateNxHeightField(const NxHeightFieldDesc& d) override
    {
        return real->CreateNxHeightField(d);
    }
    void SetSkinnedClothVertices(SkinnedCloth& c, const Vector3f* p, const Vector3f* n, const Vector4f* t,
                                 int stride) override
    {
        real->SetSkinnedClothVertices(c, p, n, t, stride);
    }

    void Reset()
    {
        real = nullptr;
        cookedOffTheMainThread.clear();
        cookedOnTheMainThread.clear();
    }

private:
    void Note(Mesh& mesh)
    {
        std::lock_guard<std::mutex> hold(lock);
        (CurrentThreadIsMainThread() ? cookedOnTheMainThread : cookedOffTheMainThread)
            .push_back(mesh.GetName());
    }
};

// What each frame showed, read around its cameras' rendering.
struct StreamingFrame
{
    bool occlusionOn = true;
    bool crateSeen = false, cubeSeen = false, ballSeen = false;
    bool yardLoaded = false;
};

// The loaded level's occlusion data: its object count and the rows of its
// renderer table.
struct OcclusionTables
{
    int objects = 0, rows = 0;
};

Renderer* RendererAtPath(const char* path)
{
    Transform* transform = FindActiveGameObjectByPath(path);
    if (transform == nullptr)
        return nullptr;
    return transform->GetGameObject().QueryComponent<Renderer>();
}

TerrainData* YardGround()
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(TerrainData::kClassID, &found);
    for (Object* object : found)
        if (std::string(object->GetName()) == "Yard Ground")
            return static_cast<TerrainData*>(object);
    return nullptr;
}

class SampleStreamingTest : public WholePlayerTest
{
protected:
    // The frame in which the cameras' occlusion culling is off, once.
    static constexpr size_t kFrameWithoutOcclusion = 20;
    // Frames the yard is watched for after it came in: its ball drops onto
    // the pedestal and settles.
    static constexpr size_t kFramesAfterTheYard = 90;

    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("RenderPaths");
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        TimeManager::SetClockOverrideForTesting(&HostClock);
        s_LoadFirstLevel = GetPlayerServices().loadFirstLevel;
        ASSERT_NE(s_LoadFirstLevel, nullptr);
        GetPlayerServices().loadFirstLevel = &WatchThenLoad;
        s_Frames.clear();
        s_Physics.Reset();
        s_AtlasBeforeFirstDraw = s_AtlasAdopted = false;
        s_AtlasWidth = 0;
        s_YardFrame = 0;
        s_Data = OcclusionTables();
        s_Lightmaps.clear();
        s_BakedTileIndex = s_YardBakedTileIndex = -1;
        // Every frame is rasterized: the last one is read.
        Host().SetDrawOnlyKeptFrames(false);
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        // The player's clean-up unregisters its module, the watcher in its
        // place; should it not have run, the module goes back.
        if (GetIPhysics() == &s_Physics)
            SetIPhysics(s_Physics.real);
        WholePlayerTest::TearDown();
    }

    static double HostClock() { return PlatformHost::Current()->Now(); }

    // Runs the player until the yard has been in for a while and checks
    // every frame and the last picture.
    void RunAndCheck(const char* device);

    static void WatchThenLoad()
    {
        s_Physics.real = GetIPhysics();
        if (s_Physics.real != nullptr)
            SetIPhysics(&s_Physics);
        s_RenderCameras = GetPlayerServices().renderCameras;
        GetPlayerServices().renderCameras = &RenderCamerasWatching;
        s_LoadFirstLevel();
        if (SceneSettings* settings = GetSceneSettings())
        {
            const Umbra::OcclusionData* data = settings->GetOcclusionData();
            s_Data.objects = data != nullptr ? Umbra::OcclusionObjectCount(data) : -1;
            s_Data.rows = int(settings->GetObjects().size());
        }
    }

    static void SetOcclusionCulling(bool on)
    {
        std::vector<Object*> cameras;
        Object::FindObjectsOfType(Camera::kClassID, &cameras);
        for (Object* camera : cameras)
            static_cast<Camera*>(camera)->SetOcclusionCulling(on);
    }

    static void RenderCamerasWatching()
    {
        StreamingFrame frame;
        frame.occlusionOn = s_Frames.size() != kFrameWithoutOcclusion;
        SetOcclusionCulling(frame.occlusionOn);
        TerrainData* yard = YardGround();
        frame.yardLoaded = yard != nullptr;
        if (yard != nullptr && s_YardFrame == 0)
        {
            s_YardFrame = s_Frames.size();
            // Packed before anything on the main thread drew the grass.
            const Texture2D* atlas = yard->GetDetailDatabase().GetAtlas();
            s_AtlasBeforeFirstDraw = atlas != nullptr && atlas->GetInstanceID() == 0;
        }
        s_RenderCameras();
        if (yard != nullptr)
        {
            const Texture2D* atlas = yard->GetDetailDatabase().GetAtlas();
            s_AtlasAdopted = atlas != nullptr && atlas->GetInstanceID() != 0;
            s_AtlasWidth = atlas != nullptr ? atlas->GetImageWidth() : 0;
        }
        if (yard != nullptr)
        {
            s_Lightmaps.clear();
            if (const LightmapSettings* settings = GetLightmapSettings())
                for (const LightmapData& lightmap : settings->GetLightmaps())
                {
                    const Texture2D* texture = lightmap.m_Lightmap.Dereference();
                    s_Lightmaps.push_back(texture != nullptr ? texture->GetName() : "");
                }
            const Renderer* baked = RendererAtPath("Baked Tile");
            const Renderer* yardBaked = RendererAtPath("Yard Baked Tile");
            s_BakedTileIndex = baked != nullptr ? baked->GetLightmapIndex() : -1;
            s_YardBakedTileIndex = yardBaked != nullptr ? yardBaked->GetLightmapIndex() : -1;
        }
        Renderer* crate = RendererAtPath("Hidden Crate");
        Renderer* cube = RendererAtPath("Cube");
        Renderer* ball = RendererAtPath("Ball");
        frame.crateSeen = crate != nullptr && crate->IsSeenByAnyCamera();
        frame.cubeSeen = cube != nullptr && cube->IsSeenByAnyCamera();
        frame.ballSeen = ball != nullptr && ball->IsSeenByAnyCamera();
        s_Frames.push_back(frame);
        if (s_YardFrame != 0 && s_Frames.size() == s_YardFrame + kFramesAfterTheYard)
        {
            if (GetPlayerServices().setQuitRequested != nullptr)
                GetPlayerServices().setQuitRequested();
        }
    }

    static inline void (*s_LoadFirstLevel)() = nullptr;
    static inline void (*s_RenderCameras)() = nullptr;
    static inline std::vector<StreamingFrame> s_Frames;
    static inline WatchedPhysics s_Physics;
    static inline bool s_AtlasBeforeFirstDraw = false, s_AtlasAdopted = false;
    static inline int s_AtlasWidth = 0;
    static inline size_t s_YardFrame = 0;
    static inline OcclusionTables s_Data;
    // Once the yard is in: the names of the lightmaps, the baked tiles'
    // lightmap indices.
    static inline std::vector<std::string> s_Lightmaps;
    static inline int s_BakedTileIndex = -1, s_YardBakedTileIndex = -1;
};

void SampleStreamingTest::RunAndCheck(const char* device)
{
    // A bound, should the yard never come: the test then fails below.
    Host().SetFrameLimit(1200);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::string text = log.Text();
    EXPECT_NE(text.find(device), std::string::npos) << text;
    EXPECT_EQ(text.find("could not be loaded"), std::string::npos) << text;
    EXPECT_EQ(text.find("Exception"), std::string::npos) << text;
    EXPECT_EQ(text.find("Occlusion culling data is damaged"), std::string::npos) << text;

    // The level's scene settings hold the baked data, one row per object.
    EXPECT_EQ(s_Data.objects, 4);
    EXPECT_EQ(s_Data.rows, 4);
    ASSERT_GT(s_Frames.size(), kFrameWithoutOcclusion);
    for (size_t i = 1; i < s_Frames.size(); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i));
        const StreamingFrame& f = s_Frames[i];
        EXPECT_TRUE(f.cubeSeen);
        EXPECT_TRUE(f.ballSeen);
        // Seen in the frame without occlusion culling; a renderer hears that
        // it became invisible at the start of the next frame's rendering.
        const bool seen = i == kFrameWithoutOcclusion || i == kFrameWithoutOcclusion + 1;
        EXPECT_EQ(f.crateSeen, seen) << "the crate is culled by the data alone";
    }

    // The load began at frame 61 of the level and completed frames later,
    // each of them drawn; the streamer says so.
    ASSERT_NE(s_YardFrame, 0u) << text;
    EXPECT_GT(s_YardFrame, 60u);
    EXPECT_EQ(s_Frames.size(), s_YardFrame + kFramesAfterTheYard);
    for (size_t i = 0; i < s_YardFrame; ++i)
        EXPECT_FALSE(s_Frames[i].yardLoaded) << i;
    EXPECT_NE(text.find("SampleSceneStreamer: streaming StreamedYard in from frame 61"), std::string::npos)
        << text;
    const size_t came = text.find("SampleSceneStreamer: StreamedYard came in at frame ");
    ASSERT_NE(came, std::string::npos) << text;

    // The loading thread cooked the pedestal's collision mesh; nothing was
    // cooked on the main thread.
    {
        std::lock_guard<std::mutex> hold(s_Physics.lock);
        EXPECT_EQ(s_Physics.cookedOffTheMainThread, std::vector<std::string>{"Yard Pedestal"});
        EXPECT_TRUE(s_Physics.cookedOnTheMainThread.empty());
    }
    // ... and packed the grass's atlas, which the main thread took in.
    EXPECT_TRUE(s_AtlasBeforeFirstDraw);
    EXPECT_TRUE(s_AtlasAdopted);
    EXPECT_GT(s_AtlasWidth, 2);

    // The last frame: the yard's corner (sky, grass, the ball on the
    // pedestal) and the render-paths cubes as before.
    const std::vector<uint8_t>& pixels = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_FALSE(pixels.empty());
    auto at = [&](float fx, float fy)
    {
        const size_t i = (size_t(float(height) * fy) * size_t(width) + size_t(float(width) * fx)) * 4;
        return std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    const std::vector<int> sky = at(0.03f, 0.02f);
    const std::vector<int> ball = at(0.075f, 0.076f);
    const std::vector<int> pedestal = at(0.075f, 0.107f);
    EXPECT_GT(sky[2], sky[0] + 60) << "the yard's sky";
    EXPECT_GT(ball[0], 200) << "the ball resting on the pedestal";
    EXPECT_LT(ball[1], 120) << "the ball resting on the pedestal";
    EXPECT_NEAR(pedestal[0], pedestal[1], 12) << "the stone-grey pedestal under it";
    EXPECT_NEAR(pedestal[0], pedestal[2], 25) << "the stone-grey pedestal under it";
    EXPECT_GT(pedestal[0], 100) << "the grey pedestal under it";
    int blades = 0;
    for (int i = 0; i < 100; ++i)
    {
        const std::vector<int> p = at(0.15f * float(i) / 100.0f, 0.15f);
        blades += p[1] > p[0] + 40 && p[1] > p[2] + 40;
    }
    EXPECT_GT(blades, 10) << "grass across the yard";
    // The yard brought its own lightmap: it follows the level's, and the
    // yard's baked tile points past the level's lightmap to it, so its
    // vertex-lit camera shows the yard's cool glow, not the level's warm
    // one; the level's own tile keeps its index.
    EXPECT_EQ(s_Lightmaps, (std::vector<std::string>{"Baked Light", "Yard Baked Light"}));
    EXPECT_EQ(s_BakedTileIndex, 0) << "the level's baked tile";
    EXPECT_EQ(s_YardBakedTileIndex, 1) << "the yard's baked tile";
    EXPECT_EQ(text.find("different lightmaps mode"), std::string::npos) << text;
    const std::vector<int> yardBaked = at(0.18f, 0.09f);
    EXPECT_GT(yardBaked[2], yardBaked[0] + 60) << "the yard's baked light";
    EXPECT_GT(yardBaked[2], 150) << "the yard's baked light";
    // The render-paths level still draws each third as its path does.
    const std::vector<int> vertexLit = at(0.24f, 0.45f), deferred = at(0.57f, 0.45f),
                           forward = at(0.9f, 0.45f);
    EXPECT_GT(vertexLit[2], vertexLit[0]) << "the Vertex pass's glow";
    EXPECT_GT(deferred[0], deferred[2]) << "the light buffer";
    EXPECT_GT(forward[0], forward[2]) << "the ForwardBase pass";
}

// The ES 2.0 shard runs the second on a real ES 2.0 context.
TEST_F(SampleStreamingTest,
       TheBakedDataCullsTheHiddenCrateAndTheYardStreamsInWhileTheLevelDrawsOnTheGles3Device)
{
    RunAndCheck("Version:  OpenGL ES 3.");
}

TEST_F(SampleStreamingTest,
       TheBakedDataCullsTheHiddenCrateAndTheYardStreamsInWhileTheLevelDrawsOnTheGles2Device)
{
    RunAndCheck("Version:  OpenGL ES 2.0");
}
} // namespace
