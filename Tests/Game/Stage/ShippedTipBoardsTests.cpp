// Every tip board of the shipped stages stands where the screen shows it
// whole wherever the stage camera stands: at the opening's goal, at the
// start, and at each tile the camera follows the player to, on each screen
// shape the game runs on (the shell's iPhone and iPad sizes). A board the
// screen's edge cuts reads as a slip of the layout, and one the camera
// scrolls away from is a tip the player may never see. The camera's rule is
// the stage camera's own framing; its height is the Stage scene's camera
// size; the board's art fills its tile.
#include "Tests/Game/Stage/PlayerTurnTestSupport.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace ShippedTipBoardsTests
{

namespace
{
using namespace TurnTests;

std::string ReadSource(const std::string& path)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Tag(const std::string& file, const char* tag)
{
    const std::regex re(std::string("<") + tag + ">([^<]*)</" + tag + ">");
    std::smatch m;
    return std::regex_search(file, m, re) ? m[1].str() : std::string();
}

struct Board
{
    std::string stage;
    int x = 0, y = 0;
};

// The tip table's boards, its header naming the columns.
std::vector<Board> ShippedBoards()
{
    std::vector<Board> boards;
    std::istringstream lines(ReadSource("Content/DataStorage/IngameTipData.txt"));
    std::vector<std::string> header;
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');)
            cells.push_back(cell);
        if (header.empty())
        {
            header = cells;
            continue;
        }
        for (size_t i = 0; i < cells.size() && i < header.size(); ++i)
        {
            int x = 0, y = 0;
            if (header[i].rfind("tipGrid", 0) == 0 && !cells[0].empty() &&
                std::sscanf(cells[i].c_str(), "%d,%d", &x, &y) == 2 && x >= 0)
                boards.push_back({cells[0], x, y});
        }
    }
    return boards;
}

// The Stage scene's camera height: half the world the screen shows up.
float StageCameraSize()
{
    const std::string scene = ReadSource("Content/Data/level1.level.json");
    const size_t camera = scene.find("\"name\": \"Main Camera\"");
    const std::regex size("\"orthographic size\": ([0-9.]+)");
    std::smatch m;
    if (camera == std::string::npos ||
        !std::regex_search(scene.begin() + (std::ptrdiff_t)camera, scene.end(), m, size))
        return 0;
    return std::stof(m[1].str());
}

struct Screen
{
    int width, height; // points, landscape
};
// iPhone 4, iPhone 5, iPhone 6, iPhone 6 Plus, iPad.
const Screen kScreens[] = {{480, 320}, {568, 320}, {667, 375}, {736, 414}, {1024, 768}};

class ShippedTipBoardsTest : public TurnTest
{
};

TEST_F(ShippedTipBoardsTest, EveryBoardIsWholeOnScreenWhereverTheStageCameraStands)
{
    const float size = StageCameraSize();
    ASSERT_GT(size, 0.0f) << "the Stage scene's main camera has no orthographic size";
    const std::vector<Board> boards = ShippedBoards();
    ASSERT_GT(boards.size(), 5u);
    for (const Board& board : boards)
    {
        const std::string file = ReadSource("Content/DataStorage/StageData_" + board.stage + ".txt");
        ASSERT_FALSE(file.empty()) << "stage " << board.stage;
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(Tag(file, "stageSize").c_str(), "%d,%d", &width, &height), 2);
        SizeStage(width, height, Tag(file, "startPosition").c_str(), Tag(file, "endPosition").c_str());
        // The opening frames the goal, then the start; play, any tile the
        // player may stand on.
        std::vector<std::pair<std::string, Vector3>> cameras = {
            {"the start", cameraManager->GetCameraStartPos()}};
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                cameras.push_back({"tile " + std::to_string(x) + "," + std::to_string(y),
                                   cameraManager->GetCameraTeleportPos(Vector3{(float)x, (float)y, 0})});
        [&]
        {
            for (const Screen& screen : kScreens)
            {
                const float halfHeight = size, halfWidth = size * (float)screen.width / (float)screen.height;
                for (const auto& [where, c] : cameras)
                {
                    // How far the board's tile reaches past the screen's edges.
                    const float cut = std::max(
                        {(c.x - halfWidth) - (board.x - 0.5f), (board.x + 0.5f) - (c.x + halfWidth),
                         (c.y - halfHeight) - (board.y - 0.5f), (board.y + 0.5f) - (c.y + halfHeight)});
                    if (cut > 0)
                    {
                        ADD_FAILURE()
                            << "stage " << board.stage << ": the board at " << board.x << "," << board.y
                            << " is cut by " << std::lround(cut * (float)screen.height / (2 * size))
                            << " points of a " << screen.width << " x " << screen.height
                            << " screen when the camera frames " << where;
                        return;
                    }
                }
            }
        }();
    }
}
} // namespace
} // namespace ShippedTipBoardsTests
