// The meshes sample, "MeshesSample", through the player's own start-up: six
// strips skinned to a chain of three turned bones, drawn with one, two and
// four bones a vertex, with and without normals (and tangents), one against
// a root bone; a bulb its blend shape alone swells and a leaf whose bones
// and blend shape both act; a banner of three sub-meshes, each with its own
// material; a mesh of each topology besides triangles (a triangle strip and
// quads, lit by normals a script makes, lines, a line strip, points); two
// skinned strips off screen, one updated there; a strip stored compressed;
// a row of lit pebbles of one material, drawn in batches;
// Sample.SampleHierarchyKeeper's moves between parents; two buds of a
// two-frame blend shape, a line renderer in its holder's space and a strip
// an Animator bends. Each OpenGL ES device draws it against its own
// reviewed reference.
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The camera: orthographic, half height 3.75 units.
constexpr float kHalfHeight = 3.75f;

struct Frame
{
    const std::vector<uint8_t>& pixels;
    int width, height;

    float Scale() const { return float(height) / (2.0f * kHalfHeight); }
    const uint8_t* At(float x, float y) const
    {
        const int px = std::clamp(int(float(width) / 2.0f + x * Scale()), 0, width - 1);
        const int py = std::clamp(int(float(height) / 2.0f - y * Scale()), 0, height - 1);
        return &pixels[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
};

bool IsBackground(const uint8_t* p)
{
    // The camera clears to (0.1, 0.12, 0.16).
    return std::abs(p[0] - 26) + std::abs(p[1] - 31) + std::abs(p[2] - 41) < 12;
}

// Whether a pixel within one of the given one (a line or a point is a
// pixel wide) is drawn.
bool DrawnNear(const Frame& frame, float x, float y)
{
    const float pixel = 1.0f / frame.Scale();
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if (!IsBackground(frame.At(x + float(i) * pixel, y + float(j) * pixel)))
                return true;
    return false;
}

// The strips of the top row, 2 units apart from x = -5, their bases at y = 1.3.
float StripX(int index)
{
    return -5.0f + 2.0f * float(index);
}

// How many pixels of the box round two strips' bases (at x, y, the box from
// 0.25 left of the base to 0.95 right of it and 2 high from 0.1 below it) are drawn in one and not
// in the other.
int ShapeDifferenceAt(const Frame& frame, float ax, float ay, float bx, float by)
{
    // Pixel by pixel: the strips are a whole number of pixels apart.
    const int left = int(float(frame.width) / 2.0f + (ax - 0.25f) * frame.Scale());
    const int shiftX = int(std::lround((bx - ax) * frame.Scale()));
    const int shiftY = int(std::lround((ay - by) * frame.Scale()));
    const int top = int(float(frame.height) / 2.0f - (ay + 1.9f) * frame.Scale());
    const int bottom = int(float(frame.height) / 2.0f - (ay - 0.1f) * frame.Scale());
    const int across = int(1.2f * frame.Scale());
    auto pixel = [&](int x, int y)
    { return &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4]; };
    int differing = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < left + across; ++x)
            differing += IsBackground(pixel(x, y)) != IsBackground(pixel(x + shiftX, y + shiftY));
    return differing;
}

// The same for two strips of the top row, their bases at y = 1.3.
int ShapeDifference(const Frame& frame, int a, int b)
{
    return ShapeDifferenceAt(frame, StripX(a), 1.3f, StripX(b), 1.3f);
}

// The strip stored compressed, its base below the banner's right.
constexpr float kCompressedX = 0.0f, kCompressedY = -1.5f;

class SampleMeshesTest : public SteppedSceneOnEachDeviceTest
{
protected:
    SampleMeshesTest() : SteppedSceneOnEachDeviceTest("MeshesSample") {}
};

TEST_P(SampleMeshesTest, SkinningSubMeshesTopologiesAndHierarchiesShow)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(20);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(EngineGetRenderingAPI(), GetParam());
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
    for (const char* slip : {"Exception", "Skinned mesh stream", "Bone influences", "requires a mesh",
                             "Failed setting triangles", "Failed getting triangles", "Compressed mesh data"})
        EXPECT_FALSE(log.Contains(slip)) << slip << "\n" << log.Text();

    for (const char* line : {
             // Kept where it hung over the left post: (1.2, -1) + (0.3, 0.45).
             "the lantern hangs from Right Post, still at (1.5, -0.6, 0.0) at frame 1",
             // Its place beside its post kept, turned with the right post.
             "the pennant flies from Right Post, now at (2.2, -0.9, 0.0) at frame 1",
             // The first and third lamps are inactive.
             "the rack shows 2 of its 4 lamps, the first lit Lamp 2 at frame 1",
             // 36 links deep, turned 10 degrees clockwise about its root.
             "the vine's tip reaches (4.4, -1.4, 0.0) at frame 1",
             // Skinned bounds follow the bent bones (the strip's base at
             // (5, 1.3), bent to the right); a blend shape's bounds hold
             // its shape at full weight.
             "Four Bones Rooted Strip spans Center: (5.3, 1.9, 0.0), Extents: (0.5, 0.6, 0.0) at frame 1",
             "Leaf spans Center: (-3.2, -0.5, 0.0), Extents: (0.7, 0.8, 0.0) at frame 1",
             "Bulb spans Center: (-5.0, -0.6, 0.0), Extents: (1.0, 0.8, 0.0) at frame 1",
             "a ray from the camera meets the lantern 10.00 away at frame 1",
             // A third of the way from east to north: 30 degrees, the
             // needle's length kept.
             "the compass needle points (0.4, 0.3, 0.0) from its centre at frame 1",
             // Stored without normals, lit once the script has made them.
             "gave Ribbon the normals of its faces at frame 1",
             "gave Quad Board the normals of its faces at frame 1",
         })
        EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Text();

    const std::vector<uint8_t>& pixels = Host().LastFrame();
    const Frame frame{pixels, Host().LastFrameWidth(), Host().LastFrameHeight()};
    ASSERT_GE(pixels.size(), size_t(frame.width) * size_t(frame.height) * 4);

    // Positions alone or with normals, against its own transform or its
    // root bone: the same bones a vertex bend a strip the same way.
    EXPECT_EQ(ShapeDifference(frame, 0, 1), 0);
    EXPECT_EQ(ShapeDifference(frame, 2, 3), 0);
    EXPECT_LE(ShapeDifference(frame, 4, 5), 4);
    // One bone a vertex bends the strip at its joints, two round them, and
    // four also take the third bone where a vertex has three.
    EXPECT_GT(ShapeDifference(frame, 0, 2), 250);
    EXPECT_GT(ShapeDifference(frame, 0, 4), 300);
    EXPECT_GT(ShapeDifference(frame, 2, 4), 30);
    // The strip stored compressed (positions in 10 bits, weights in 31sts),
    // unpacked at load, bends as the four-bones strip it was made from, and
    // not as one or two bones would; its colours come back too.
    EXPECT_LE(ShapeDifferenceAt(frame, kCompressedX, kCompressedY, StripX(4), 1.3f), 40);
    EXPECT_GT(ShapeDifferenceAt(frame, kCompressedX, kCompressedY, StripX(0), 1.3f), 250);
    EXPECT_GT(ShapeDifferenceAt(frame, kCompressedX, kCompressedY, StripX(2), 1.3f), 60);
    const uint8_t* compressedTop = frame.At(kCompressedX + 0.55f, kCompressedY + 1.1f);
    EXPECT_TRUE(compressedTop[0] > 180 && compressedTop[1] < 140 && compressedTop[2] > 180)
        << int(compressedTop[0]) << " " << int(compressedTop[1]) << " " << int(compressedTop[2]);

    // The bulb's blend shape at 60 of 100 pushes every other rim vertex
    // (0.45 from the middle, 0.54 at the bulb's scale of 1.2) out to 0.8;
    // those between stay.
    EXPECT_FALSE(IsBackground(frame.At(-5.0f + 0.72f, -0.6f)));
    EXPECT_TRUE(IsBackground(frame.At(-5.0f + 0.62f * 0.866f, -0.6f + 0.62f * 0.5f)));

    // The banner's sub-meshes, each in its own material's colour (its mesh
    // stored not readable: drawn from the GPU's copy alone).
    const float bands[3] = {-1.525f, -1.025f, -0.525f};
    for (int band = 0; band < 3; ++band)
    {
        const uint8_t* p = frame.At(bands[band], -0.6f);
        SCOPED_TRACE(band);
        EXPECT_GT(int(p[band]), int(p[(band + 1) % 3]) + 80);
        EXPECT_GT(int(p[band]), int(p[(band + 2) % 3]) + 80);
    }

    // The ribbon, a triangle strip, lit by the sun facing it: its material's
    // colour (0.85, 0.3, 0.8) in full.
    const uint8_t* ribbon = frame.At(-5.0f, -2.6f);
    EXPECT_TRUE(ribbon[0] > 190 && ribbon[1] < 110 && ribbon[2] > 180)
        << int(ribbon[0]) << " " << int(ribbon[1]) << " " << int(ribbon[2]);
    // Quads: each of the four drawn whole, the gap between them empty.
    for (const float x : {-3.275f, -2.725f})
        for (const float y : {-2.875f, -2.325f})
        {
            const uint8_t* p = frame.At(x, y);
            EXPECT_TRUE(p[0] > 200 && p[1] > 120 && p[1] < 190 && p[2] < 90) << x << ", " << y;
        }
    EXPECT_TRUE(IsBackground(frame.At(-2.975f, -2.575f)));
    EXPECT_TRUE(IsBackground(frame.At(-2.975f, -2.875f)));
    // Lines through the middle of their star, not the space between them.
    EXPECT_TRUE(DrawnNear(frame, -1.3f, -2.6f));
    EXPECT_TRUE(IsBackground(frame.At(-1.3f, -2.5f)));
    // The line strip's corners, and the points of the grid.
    EXPECT_TRUE(DrawnNear(frame, 0.9375f, -2.6f));
    EXPECT_TRUE(DrawnNear(frame, 3.0f - 0.25f, -2.6f + 0.25f));
    EXPECT_TRUE(IsBackground(frame.At(3.0f - 0.125f, -2.6f + 0.125f)));

    // The moves between parents: the lantern where it hung, the pennant
    // beside the turned right post, the rack's active lamps alone.
    EXPECT_FALSE(IsBackground(frame.At(1.5f, -0.55f)));
    EXPECT_FALSE(IsBackground(frame.At(2.23f, -0.87f)));
    EXPECT_TRUE(IsBackground(frame.At(0.9f, -0.75f)));
    for (int lamp = 0; lamp < 4; ++lamp)
        EXPECT_EQ(IsBackground(frame.At(3.4f + 0.4f * float(lamp), -0.4f)), lamp % 2 == 0) << lamp;
    EXPECT_TRUE(DrawnNear(frame, 4.41f, -1.35f));
    // The needle's tip 0.5 from the compass at (5.5, -0.7), 30 degrees up.
    const uint8_t* tip = frame.At(5.5f + 0.433f, -0.7f + 0.25f);
    EXPECT_TRUE(tip[0] > 180 && tip[1] < 110) << int(tip[0]) << " " << int(tip[1]) << " " << int(tip[2]);

    // The pebbles along the top edge, lit quads and diamonds (with tangents
    // and colours) of one material, drawn in batches: each in its place in
    // the material's lit colour, the gaps between them empty.
    for (int pebble = 0; pebble < 11; ++pebble)
    {
        SCOPED_TRACE(pebble);
        const float x = -5.0f + float(pebble);
        const uint8_t* p = frame.At(x, 3.45f);
        EXPECT_TRUE(p[2] > 200 && p[2] > p[0] + 50 && p[1] > p[0] + 20)
            << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        EXPECT_TRUE(IsBackground(frame.At(x + 0.5f, 3.45f)));
        EXPECT_TRUE(IsBackground(frame.At(x, 3.45f - 0.25f)));
    }

    EXPECT_TRUE(MatchesReferenceImage(GetParam() == 2 ? "Sample/sample-meshes-gles2.png"
                                                      : "Sample/sample-meshes-gles3.png",
                                      pixels.data(), frame.width, frame.height, 8));
}

// A pixel at a distance from a bud's middle along a rim vertex's direction.
struct BudProbe
{
    float budX;
    int vertex; // of ten, counted anticlockwise from +x
    float radius;
    bool drawn;
};

// How many pixels of the column at x, from y - 0.2 to y + 0.2, are drawn.
int DrawnRun(const Frame& frame, float x, float y)
{
    int run = 0;
    const float pixel = 1.0f / frame.Scale();
    for (float at = y - 0.2f; at < y + 0.2f; at += pixel)
        run += !IsBackground(frame.At(x, at));
    return run;
}

// Between the top and middle rows: two buds of one mesh whose blend shape
// "Open" has a star at weight 50 (every other rim vertex moved from 0.15 to
// 0.35) and a round disc at 100 (all of them at 0.35), and a line renderer
// whose points lie in its turned holder's space.
TEST_P(SampleMeshesTest, BudsBlendBetweenTheirShapesFramesAndTheLineKeepsToItsHolder)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(5);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::vector<uint8_t>& pixels = Host().LastFrame();
    const Frame frame{pixels, Host().LastFrameWidth(), Host().LastFrameHeight()};
    ASSERT_GE(pixels.size(), size_t(frame.width) * size_t(frame.height) * 4);

    // "Opening Bud" at 75, halfway from the star to the disc: its star's
    // points at 0.35, the vertices between at 0.25 (the disc alone at 0.75
    // would put both at 0.3; the star alone, the ones between at 0.15).
    // "Open Bud" at 130, past the disc's weight, holds the disc.
    const float opening = -1.2f, open = 0.2f, budY = 0.8f;
    const BudProbe probes[] = {
        {opening, 0, 0.33f, true},  {opening, 4, 0.33f, true},  {opening, 1, 0.21f, true},
        {opening, 3, 0.21f, true},  {opening, 1, 0.29f, false}, {opening, 7, 0.29f, false},
        {opening, 2, 0.38f, false}, {open, 0, 0.33f, true},     {open, 1, 0.33f, true},
        {open, 6, 0.33f, true},     {open, 1, 0.38f, false},    {open, 4, 0.38f, false},
    };
    for (const BudProbe& probe : probes)
    {
        const float angle = 2.0f * 3.1415927f * float(probe.vertex) / 10.0f;
        SCOPED_TRACE(testing::Message() << "bud at " << probe.budX << ", vertex " << probe.vertex << ", "
                                        << probe.radius << " out");
        EXPECT_EQ(!IsBackground(frame.At(probe.budX + probe.radius * std::cos(angle),
                                         budY + probe.radius * std::sin(angle))),
                  probe.drawn);
    }

    // "Washing Line": its holder at (-4.2, 0.75) turned 10 degrees
    // anticlockwise; its points sag 0.25 at the middle between ends 1.3
    // either side. Red and 0.1 wide at its first point, yellow and 0.04 at
    // its last.
    struct LinePoint
    {
        float x, y; // in the world, the holder's (-1.2, -0.037), (0, -0.25), (1.2, -0.037)
        bool red, yellow;
    };
    const LinePoint along[] = {
        {-5.375f, 0.505f, true, false}, {-4.157f, 0.504f, false, false}, {-3.012f, 0.922f, false, true}};
    for (const LinePoint& point : along)
    {
        SCOPED_TRACE(testing::Message() << "line at " << point.x << ", " << point.y);
        ASSERT_TRUE(DrawnNear(frame, point.x, point.y));
        const uint8_t* p = frame.At(point.x, point.y);
        if (point.red)
        {
            EXPECT_TRUE(p[0] > 180 && p[1] < 120) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
        if (point.yellow)
        {
            EXPECT_TRUE(p[0] > 200 && p[1] > 170 && p[2] < 120)
                << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
    }
    // Unturned, its first point would be at (-5.4, 0.713); in the world's
    // space, at (-1.2, -0.037).
    EXPECT_TRUE(IsBackground(frame.At(-5.4f, 0.713f)));
    EXPECT_TRUE(IsBackground(frame.At(-1.2f, -0.037f)));
    // Narrowing from its first point to its last.
    EXPECT_GE(DrawnRun(frame, -5.3f, 0.51f), 8);
    EXPECT_LE(DrawnRun(frame, -3.1f, 0.88f), 7);
}

// "Waving Strip", right of the buds at half size (its base at (2.4, 0.42)):
// a skinned strip whose bones an Animator turns by its clip, 30 degrees
// each way every 2 seconds. A quarter of the way round (frame 15) its top
// leans left, three quarters (frame 45) right.
class SampleMeshesWaveTest : public SampleMeshesTest
{
protected:
    void CheckTheLeanAt(int frames, bool left)
    {
        Host().SetMaxAPI(GetParam());
        Host().SetFrameLimit(frames);
        Host().SetCaptureFrames(true);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("damaged")) << log.Text();
        const std::vector<uint8_t>& pixels = Host().LastFrame();
        const Frame frame{pixels, Host().LastFrameWidth(), Host().LastFrameHeight()};
        ASSERT_GE(pixels.size(), size_t(frame.width) * size_t(frame.height) * 4);
        EXPECT_FALSE(IsBackground(frame.At(2.4f, 0.5f))) << "the base stays";
        EXPECT_EQ(!IsBackground(frame.At(2.15f, 0.95f)), left) << "the top on the left";
        EXPECT_EQ(!IsBackground(frame.At(2.65f, 0.95f)), !left) << "the top on the right";
    }
};

TEST_P(SampleMeshesWaveTest, ItsAnimatorBendsTheWavingStripLeftAQuarterOfTheWayRound)
{
    CheckTheLeanAt(15, true);
}

TEST_P(SampleMeshesWaveTest, ItsAnimatorBendsTheWavingStripRightThreeQuartersOfTheWayRound)
{
    CheckTheLeanAt(45, false);
}

INSTANTIATE_TEST_SUITE_P(Api, SampleMeshesWaveTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });

INSTANTIATE_TEST_SUITE_P(Api, SampleMeshesTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
