// Mesh colliders a content author got wrong, built by the content build
// into a data folder and run by the built player: each names no mesh, or a
// mesh without triangles, and the player says which collider, where and
// which field, and goes on (the collider has no shape), once; one with a
// mesh says nothing. The physics sample's level source is replaced by a
// level of one object per case.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using nlohmann::json;

struct SlipCase
{
    const char* object;
    json collider;    // the MeshCollider's fields
    const char* said; // what the player says about it, or null for nothing
};

json GameObjectWith(const std::string& name, json components)
{
    components.insert(components.begin(), json{{"class", "Transform"}});
    return {{"name", name},
            {"class", "GameObject"},
            {"fields", {{"m_IsActive", true}}},
            {"components", components}};
}

TEST(MeshColliderContentSlipTest, EachColliderWithoutAMeshIsNamedWithItsSceneAndField)
{
    const json cube = {{"file", "velmo default resources"}, {"object", "Cube.fbx"}};
    const SlipCase cases[] = {
        {"No Mesh", json::object(), "its m_Mesh names no mesh"},
        {"Convex No Mesh", {{"m_Convex", true}}, "its m_Mesh names no mesh"},
        {"Flat Mesh Collider", {{"m_Mesh", "Flat Mesh"}}, "its m_Mesh names a mesh without triangles"},
        {"Convex Flat Mesh Collider",
         {{"m_Mesh", "Flat Mesh"}, {"m_Convex", true}},
         "its m_Mesh names a mesh without triangles"},
        {"Cube Collider", {{"m_Mesh", cube}}, nullptr},
    };
    json objects = json::array();
    objects.push_back(GameObjectWith("Main Camera", {{{"class", "Camera"}}}));
    objects.push_back(
        {{"name", "Flat Mesh"},
         {"class", "Mesh"},
         {"fields", {{"m_Name", "Flat"}}},
         {"mesh", {{"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {"triangles", json::array()}}}});
    for (const SlipCase& c : cases)
    {
        json components = {{{"class", "MeshCollider"}, {"fields", c.collider}}};
        // A body on the convex ones: a dynamic collider must be convex.
        if (c.collider.contains("m_Convex"))
            components.push_back({{"class", "Rigidbody"}});
        objects.push_back(GameObjectWith(c.object, components));
    }
    const json level = {{"file", "level6.level"}, {"objects", objects}};

    PlayerFolder folder("velmo-mesh-collider-slips", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    const std::filesystem::path built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path();
    const std::filesystem::path content =
        std::filesystem::path(folder.DataFolder()).parent_path() / "Content";
    std::filesystem::copy(std::string(VELMO_SOURCE_DIR) + "/Content", content,
                          std::filesystem::copy_options::recursive);
    std::ofstream(content / "Data" / "level6.level.json") << level.dump(1);
    std::string buildOutput;
    ASSERT_EQ(RunPlayerProcess((built / "tools" / "ContentBuilder" / "ContentBuilder").string(),
                               {content.string(), folder.DataFolder(), (built / "GeneratedContent").string()},
                               buildOutput),
              0)
        << buildOutput;

    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "PhysicsSample", "-frames", "5"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_TRUE(frame.read) << frame.output;
    for (const SlipCase& c : cases)
    {
        const std::string named =
            std::string("MeshCollider on '") + c.object + "' in the scene 'PhysicsSample': ";
        const size_t at = frame.output.find(named);
        if (c.said == nullptr)
        {
            EXPECT_EQ(at, std::string::npos) << c.object << "\n" << frame.output;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << c.object << "\n" << frame.output;
        EXPECT_EQ(frame.output.compare(at + named.size(), std::string(c.said).size(), c.said), 0)
            << c.object << "\n"
            << frame.output.substr(at, 200);
        EXPECT_EQ(frame.output.find(named, at + 1), std::string::npos)
            << c.object << " is named more than once";
    }
}
} // namespace
