// A scripted game: the player's positions turn by turn on a stage with
// every zombie kind; the zombies' places, facings and states repeat exactly
// from run to run.
#include "Tests/Game/Actors/ZombieTestSupport.h"

namespace ZombieTests
{
namespace
{
// The player's tile before each zombies' phase.
const std::pair<float, float> kMoves[] = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 2}, {0, 1}, {0, 0}, {1, 0},
                                          {2, 0}, {3, 0}, {3, 1}, {0, 5}, {4, 6}, {4, 2}, {5, 2}, {5, 3}};
} // namespace

class ZombieGameTest : public ZombieTest
{
protected:
    // Builds the stage and plays the moves; the trace has one line a turn.
    std::string Play()
    {
        for (int32_t i = 0; i < stage->zombieManagerList->get_Count(); ++i)
            VelmoEngine::Object::DestroyImmediate(stage->zombieManagerList->get_Item(i)->get_gameObject());
        stage->zombieManagerList->Clear();
        stage->obstacleBoxList->Clear();
        stage->fenceList->Clear();
        stage->fenceBoxList->Clear();
        stage->doorBoxList->Clear();
        stage->citizenItemManagerList->Clear();
        stage->isDiePlayer = false;
        (*stage->limitPos)[0] = 7;
        (*stage->limitPos)[1] = 12;
        Obstacle(3, 5);
        Fence(2.5f, 10);
        Door(2.5f, 10);
        Citizen(2, 3);
        std::vector<ZombieManager*> zombies{Zombie("guard", 0, 3, "right"),
                                            Zombie("guard", 1, 8, "right"),
                                            Zombie("guard", 3, 8, "left"),
                                            Zombie("watcher", 6, 6, "down", "2", "", ColumnSight(4)),
                                            Zombie("runner", 5, 10, "left", "0", "", ColumnSight(5)),
                                            Zombie("boss", 6, 1, "up", "0", "6,1|6,3|4,3")};
        std::string trace;
        for (auto [x, y] : kMoves)
        {
            PlayerAt(x, y);
            const int frames = Turn();
            trace += std::to_string(frames) + ":";
            for (ZombieManager* z : zombies)
            {
                const Vector3 body = z->zombieRoot->get_transform()->get_localPosition();
                trace += " " + Where(z) + "/" + std::to_string((int)z->zombieState->_lookDir) +
                         (z->zombieState->isTracking ? "T" : "") + (z->zombieState->isConflict ? "C" : "") +
                         (z->zombieState->isSturn ? "S" : "") + "@" + Fmt(body.x) + "," + Fmt(body.y);
            }
            trace += "\n";
            if (stage->isDiePlayer)
                break;
        }
        return trace;
    }
};

TEST_F(ZombieGameTest, TheSameMovesGiveTheSameGameEveryRun)
{
    const std::string first = Play();
    const std::string second = Play();
    EXPECT_EQ(first, second);
    // The two guards of row 8 meet on (2, 8) in the first turn and are held
    // at the tile's corners in order of report.
    const std::string turn1 = first.substr(0, first.find('\n'));
    EXPECT_NE(turn1.find(" 2,8/1C@-0.2,0.2 2,8/0C@0.2,-0.2"), std::string::npos) << turn1;
    EXPECT_NE(first.find("T"), std::string::npos) << "someone saw the player\n" << first;
}
} // namespace ZombieTests
