// Occlusion descriptions baked into the kit's data: what is listed comes out
// in order (objects with their user indices, occluders, gates) and the kit
// reads it back and culls with it; a description with a slip is refused
// naming the file and the entry, and gives no data.
#include "tools/OcclusionDataWriter/OcclusionDescription.h"

#include "Platform/Umbra/Umbra.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Object 0 is the crate straight ahead and object 1 a box beside it. The baked bytes go through
// the kit's own loader before anything is checked, so both the layout and the culling result come
// from the kit.
TEST(OcclusionDescription, ListedBoxesComeOutInOrderAndTheKitCullsWithThem)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // A box is its least corner, then its greatest. Seen from the origin, the crate's near face
    // reaches 0.5 / 4 = 0.125 to the side per unit of depth, while the wall's far face reaches 0.3
    // / 1.2 = 0.25, so the crate lies wholly behind it. The second object starts at 3 / 5 = 0.6,
    // well clear of the wall and still inside the view.
    ASSERT_TRUE(BakeOcclusionDescription(R"({"about": "a wall before a crate",
        "objects": [{"user": 2, "box": [-0.5, -0.5, 4, 0.5, 0.5, 5]}, {"user": 0, "box": [3, -0.5, 4, 4, 0.5, 5]}],
        "occluders": [[-0.3, -0.3, 1, 0.3, 0.3, 1.2], [-20, -20, -20, 20, -19, 20]],
        "gates": [{"user": 2, "box": [5, -1, 1, 6, 1, 1.2]}]})",
                                         "crate.occlusion.json", bytes, error))
        << error;
    Umbra::OcclusionData* data = Umbra::OcclusionLoadData(bytes.data(), bytes.size());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Umbra::OcclusionCheckData(data), 0);
    ASSERT_EQ(Umbra::OcclusionObjectCount(data), 2);
    // The place in the list sets the object index: the first entry keeps user index 2 and the
    // second 0. Sorting by user index would swap them.
    EXPECT_EQ(Umbra::OcclusionObjectUserIndex(data, 0), 2);
    EXPECT_EQ(Umbra::OcclusionObjectUserIndex(data, 1), 0);
    ASSERT_EQ(Umbra::OcclusionGateCount(data), 1);
    EXPECT_EQ(Umbra::OcclusionGateUserIndex(data, 0), 2);

    // A camera at the origin looking down +z: the wall hides object 0 (the
    // crate); the one beside it is seen.
    alignas(16) static uint8_t block[Umbra::kQueryBlockSize];
    // The query is made in the caller's block and from the loaded data, so both must outlive its
    // use.
    Umbra::OcclusionQuery* query = Umbra::OcclusionQueryCreate(block, sizeof(block), data);
    ASSERT_NE(query, nullptr);
    Umbra::Camera camera;
    Umbra::CameraInitialize(camera);
    // Perspective looking down +z, 90 degrees, near 0.1, far 100 (column-major).
    const float n = 0.1f, f = 100.0f;
    // Clip w is the depth z, and clip z runs from -w at the near plane to +w at the far one: at z
    // = 0.1 it is 0.1002 - 0.2002 = -0.1, at z = 100 it is 100.2 - 0.2 = 100.
    const float clip[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, (f + n) / (f - n), 1, 0, 0, -2 * f * n / (f - n),
                            0};
    const float eye[3] = {0, 0, 0};
    Umbra::CameraSetMatrix(camera, clip, eye, 0, 0);
    int32_t visible[2] = {};
    Umbra::Visibility visibility;
    // There is room for both objects, so a wall that failed to hide the crate would show as a size
    // of 2.
    visibility.objects = Umbra::IndexList{visible, 2, 0};
    ASSERT_EQ(Umbra::OcclusionQueryPortalVisibility(query, 2, visibility, camera, 0, 0, 1, 0.0f, -1.0f), 0);
    ASSERT_EQ(visibility.objects.size, 1);
    // The list holds object indices, not user indices: the seen object is number 1, though its
    // user index is 0.
    EXPECT_EQ(visible[0], 1);
    Umbra::OcclusionFreeData(data);
}

TEST(OcclusionDescription, SlipsAreRefusedNamingTheFileAndTheEntry)
{
    // Valid pieces shared by the cases, so that the slip a case names is the one thing wrong in
    // its text.
    const std::string box = "[0, 0, 0, 1, 1, 1]";
    const std::string object = R"({"user": 0, "box": )" + box + "}";
    struct Case
    {
        const char* what;
        std::string text;
        const char* message;
    };
    // 4294967296 is 2^32, one more than 32 bits hold, and 1e300 fits a double but not a float.
    // Where a good entry comes first, the message must say [1], which shows that entries are
    // counted from 0 within their own list.
    const Case cases[] = {
        {"not JSON", "{\"objects\": [", "yard.json is not a JSON object"},
        {"an array", "[]", "yard.json is not a JSON object"},
        {"empty", "", "yard.json is not a JSON object"},
        {"no objects", R"({"occluders": [)" + box + "]}", "yard.json: \"objects\" lists no object"},
        {"no object listed", R"({"objects": []})", "yard.json: \"objects\" lists no object"},
        {"objects not a list", R"({"objects": {"user": 0}})", "yard.json: \"objects\" must be an array"},
        {"a negative user", R"({"objects": [{"user": -1, "box": )" + box + "}]}",
         "yard.json: objects[0]: expected"},
        {"a user too large", R"({"objects": [{"user": 4294967296, "box": )" + box + "}]}",
         "yard.json: objects[0]: expected"},
        {"a fractional user", R"({"objects": [{"user": 0.5, "box": )" + box + "}]}",
         "yard.json: objects[0]: expected"},
        {"no box", R"({"objects": [)" + object + R"(, {"user": 1}]})", "yard.json: objects[1]: expected"},
        {"five numbers", R"({"objects": [{"user": 0, "box": [0, 0, 0, 1, 1]}]})",
         "yard.json: objects[0]: expected"},
        {"min above max", R"({"objects": [{"user": 0, "box": [0, 2, 0, 1, 1, 1]}]})",
         "yard.json: objects[0]: expected"},
        {"beyond float's range", R"({"objects": [{"user": 0, "box": [0, 0, 0, 1, 1, 1e300]}]})",
         "yard.json: objects[0]: expected"},
        {"a string number", R"({"objects": [{"user": 0, "box": [0, 0, 0, 1, 1, "1"]}]})",
         "yard.json: objects[0]: expected"},
        {"occluders not a list", R"({"objects": [)" + object + R"(], "occluders": 3})",
         "yard.json: \"occluders\" must be an array"},
        {"a bad occluder",
         R"({"objects": [)" + object + R"(], "occluders": [)" + box + R"(, [1, 1, 1, 0, 0, 0]]})",
         "yard.json: occluders[1]: expected"},
        {"a bad gate", R"({"objects": [)" + object + R"(], "gates": [{"box": )" + box + "}]}",
         "yard.json: gates[0]: expected"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The 7 marks the caller's bytes: a refused description must leave them as they were,
        // neither emptied nor added to.
        std::vector<uint8_t> bytes = {7};
        std::string error;
        EXPECT_FALSE(BakeOcclusionDescription(c.text, "yard.json", bytes, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(bytes, std::vector<uint8_t>{7});
    }
}
} // namespace
