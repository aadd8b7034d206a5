// Layout groups whose padding comes from the scene data: the sample's
// sources with rows added to its canvas, each a horizontal layout group of
// one padding (given in the source as the offset's fields) around an image
// that prefers 100 wide, built by the content build into a data folder and
// drawn by the built player. Each row's background shows where its padding
// lies around the child.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Procedural/ProceduralGenerationQueue.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "tools/ContentBuilder/ContentBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;

// A row of 300 x 60 canvas units (pixels: the canvas has no scaler),
// topLeft units below the canvas's top edge and 20 from its left.
struct PaddingRow
{
    const char* what;
    int left, right, top, bottom;
    int alignment; // TextAnchor
    float topEdge;
    // Where the child must be, in the row (from its left and top edges).
    float childLeft, childTop, childWidth, childHeight;
};

const float kRowLeft = 20, kRowWidth = 300, kRowHeight = 60;

const PaddingRow kRows[] = {
    {"no padding", 0, 0, 0, 0, 0, 160, 0, 0, 100, 60},
    {"left and top, bottom", 30, 0, 10, 20, 0, 240, 30, 10, 100, 30},
    {"right, aligned right", 0, 40, 5, 15, 2, 320, 160, 5, 100, 40},
};

json Script(const char* className)
{
    return {{"name", std::string(className) + " Script"},
            {"class", "ScriptAsset"},
            {"fields",
             {{"m_ClassName", className},
              {"m_Namespace", "VelmoEngine.UI"},
              {"m_AssemblyName", "VelmoEngine.UI.dll"}}}};
}

json Rect(const std::string& father, json fields)
{
    fields["m_Father"] = father + "/RectTransform";
    return {{"class", "RectTransform"}, {"fields", fields}};
}

// The global managers' source with the layout scripts' assets.
json MainDataWithLayoutScripts(json source)
{
    json& objects = source["objects"];
    size_t lastScript = 0;
    for (size_t i = 0; i < objects.size(); i++)
        if (objects[i]["class"] == "ScriptAsset")
            lastScript = i;
    objects.insert(objects.begin() + long(lastScript) + 1,
                   {Script("HorizontalLayoutGroup"), Script("LayoutElement")});
    return source;
}

json MainDataScript(const std::string& name)
{
    return {{"file", "mainData"}, {"object", name}};
}

// The sample's level with the rows on its canvas.
json SourceWithRows(json source)
{
    json& objects = source["objects"];
    json* canvasRect = nullptr;
    for (json& object : objects)
        if (object["name"] == "Canvas")
            for (json& component : object["components"])
                if (component["class"] == "RectTransform")
                    canvasRect = &component;
    if (canvasRect == nullptr)
        return json();
    for (const PaddingRow& row : kRows)
    {
        const std::string name = std::string("Row ") + std::to_string(&row - kRows);
        const std::string child = name + " Child";
        (*canvasRect)["fields"]["m_Children"].push_back(name + "/RectTransform");
        objects.push_back(
            {{"name", name},
             {"class", "GameObject"},
             {"fields", {{"m_IsActive", true}, {"m_Layer", 5}}},
             {"components",
              {Rect("Canvas", {{"m_Children", json::array({child + "/RectTransform"})},
                               {"m_AnchorMin", {0, 1}},
                               {"m_AnchorMax", {0, 1}},
                               {"m_Pivot", {0, 1}},
                               {"m_AnchoredPosition", {kRowLeft, -row.topEdge}},
                               {"m_SizeDelta", {kRowWidth, kRowHeight}}}),
               {{"class", "CanvasRenderer"}},
               {{"class", "ScriptBehaviour"},
                {"name", name + "/Image"},
                {"fields", {{"m_Script", MainDataScript("Image Script")}, {"m_Color", {0.1, 0.1, 0.1, 1}}}}},
               {{"class", "ScriptBehaviour"},
                {"name", name + "/HorizontalLayoutGroup"},
                {"fields",
                 {{"m_Script", MainDataScript("HorizontalLayoutGroup Script")},
                  {"m_Padding",
                   {{"m_Left", row.left},
                    {"m_Right", row.right},
                    {"m_Top", row.top},
                    {"m_Bottom", row.bottom}}},
                  {"m_ChildAlignment", row.alignment},
                  {"m_ChildForceExpandWidth", false}}}}}}});
        objects.push_back(
            {{"name", child},
             {"class", "GameObject"},
             {"fields", {{"m_IsActive", true}, {"m_Layer", 5}}},
             {"components",
              {Rect(name, json::object()),
               {{"class", "CanvasRenderer"}},
               {{"class", "ScriptBehaviour"},
                {"name", child + "/Image"},
                {"fields", {{"m_Script", MainDataScript("Image Script")}, {"m_Color", {1, 0, 1, 1}}}}},
               {{"class", "ScriptBehaviour"},
                {"name", child + "/LayoutElement"},
                {"fields",
                 {{"m_Script", MainDataScript("LayoutElement Script")}, {"m_PreferredWidth", 100}}}}}}});
    }
    return source;
}

// The content build of the sample's sources, mainData's and the sample
// level's replaced by the ones given, into the folder; as the build tool
// runs it.
bool BuildData(const std::string& mainDataSource, const std::string& sampleSource, const std::string& into,
               std::string& error)
{
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    // The content holds procedural materials, which only the build tool's
    // class list reads.
    SetExtraClassPreRegistration(&PreRegisterProceduralClasses);
    StartAllEngineClasses();
    ScriptRuntimeManager* scripting = Object::Produce<ScriptRuntimeManager>(kMemBaseObjectId);
    scripting->GetAssemblyNames() = {"VelmoEngine.dll", "VelmoEngine.UI.dll", "Game.dll", "Sk2D.dll",
                                     "Assembly-VelmoScript-firstpass.dll"};
    scripting->AwakeAfterLoad(0);
    ContentBuildOptions options;
    options.contentFolder = std::string(VELMO_SOURCE_DIR) + "/Content";
    // The sprite sheets the build drew beside the player.
    options.generatedFolder = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "GeneratedContent";
    options.outputFolder = into;
    for (const std::string& source : FindContentSources(options.contentFolder))
    {
        const std::string name = std::filesystem::path(source).filename();
        options.sources.push_back(name == "mainData.json"       ? mainDataSource
                                  : name == "level4.level.json" ? sampleSource
                                                                : source);
    }
    const bool built = BuildContent(options, error);
    Object::Delete(scripting);
    CleanupEngine();
    SetExtraClassPreRegistration(nullptr);
    return built;
}

bool IsColor(const PlayerFrame& frame, float x, float y, std::vector<int> rgb)
{
    const size_t i = (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
    for (int c = 0; c < 3; c++)
        if (std::abs(int(frame.pixels[i + size_t(c)]) - rgb[size_t(c)]) > 8)
            return false;
    return true;
}

TEST(LayoutPaddingPlayerTest, RowsArePaddedAsTheSceneDataSays)
{
    PlayerFolder folder("velmo-padding", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    std::filesystem::copy(std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data",
                          folder.DataFolder(), std::filesystem::copy_options::recursive);

    std::ifstream mainIn(std::string(VELMO_SOURCE_DIR) + "/Content/Data/mainData.json");
    const std::string mainData = folder.DataFolder() + "/../mainData.json";
    std::ofstream(mainData) << MainDataWithLayoutScripts(json::parse(mainIn)).dump(1);
    std::ifstream sampleIn(std::string(VELMO_SOURCE_DIR) + "/Content/Data/level4.level.json");
    const json source = SourceWithRows(json::parse(sampleIn));
    ASSERT_FALSE(source.is_null());
    const std::string sample = folder.DataFolder() + "/../level4.level.json";
    std::ofstream(sample) << source.dump(1);
    std::string error;
    ASSERT_TRUE(BuildData(mainData, sample, folder.DataFolder(), error)) << error;

    const PlayerFrame frame = folder.RunForFrame({"-scene", "Sample", "-frames", "3"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    ASSERT_GE(frame.width, int(kRowLeft + kRowWidth));

    const std::vector<int> childColor = {255, 0, 255}, rowColor = {26, 26, 26};
    for (const PaddingRow& row : kRows)
    {
        SCOPED_TRACE(row.what);
        const float x0 = kRowLeft + row.childLeft, y0 = row.topEdge + row.childTop;
        const float x1 = x0 + row.childWidth, y1 = y0 + row.childHeight;
        // The child's corners, just inside.
        EXPECT_TRUE(IsColor(frame, x0 + 1, y0 + 1, childColor));
        EXPECT_TRUE(IsColor(frame, x1 - 2, y0 + 1, childColor));
        EXPECT_TRUE(IsColor(frame, x0 + 1, y1 - 2, childColor));
        EXPECT_TRUE(IsColor(frame, x1 - 2, y1 - 2, childColor));
        // Just outside it, inside the row: the row's background.
        const float midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
        if (row.childLeft > 0)
        {
            EXPECT_TRUE(IsColor(frame, x0 - 2, midY, rowColor));
        }
        if (row.childTop > 0)
        {
            EXPECT_TRUE(IsColor(frame, midX, y0 - 2, rowColor));
        }
        EXPECT_TRUE(IsColor(frame, x1 + 1, midY, rowColor));
        if (row.childTop + row.childHeight < kRowHeight)
        {
            EXPECT_TRUE(IsColor(frame, midX, y1 + 1, rowColor));
        }
    }
}
} // namespace
