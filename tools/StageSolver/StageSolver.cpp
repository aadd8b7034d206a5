// StageSolver: says whether a stage file can be won, in how few turns, which
// of its missions can be met, and a winning move list. It starts the player
// headless on the built data folder, as the player's own main does (the
// clock stepping one refresh a frame, the scripts' generator seeded), stores
// the stage file where the game reads the stage from, opens the "Stage"
// scene on it and plays its turns with the game's own turn code; the search
// over the turns is in SolverSearch.cpp. Nothing is drawn that matters: the
// screen is a few points wide.
#include "Classes/AppShellInit.h"
#include "Classes/VelmoAppController.h"
#include "Game/Actors/DoorManager.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/MissionManager.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageFile.h"
#include "Game/MapFiles/StageRecords.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/FMOD/FMOD.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSLog.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "tools/StageSolver/SanitizedBuild.h"
#include "tools/StageSolver/SolverSearch.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

extern "C" void GC_gcollect(void);

namespace StageSolver
{
namespace
{
const char kUsage[] =
    "usage: StageSolver [-data FOLDER] [-max-states N] [-max-turns N] [-max-waiting N] [-seed N]\n"
    "                   [-track-writes auto|compare|compare-read-pagemap] STAGE_FILE\n"
    "  Plays STAGE_FILE (a stage document, as the level editor saves it: StageData_N.xml, or a\n"
    "  shipped Content/DataStorage/StageData_N.txt) with the game's own turn code and searches its\n"
    "  turns, fewest first. Prints whether it can be won, the fewest turns, whether each mission of\n"
    "  the stage's row in MissionData can be met and a winning move list (L R U D).\n"
    "  -data FOLDER   the player's built data folder (default: the build's Data folder)\n"
    "  -max-states N  give up, undecided, beyond N states (default 20000)\n"
    "  -max-turns N   search no deeper than N turns (default 400)\n"
    "  -max-waiting N keep at most N states stored; others are played again from the start when\n"
    "                 they are needed (default 300, a megabyte or so each)\n"
    "  -seed N        the scripts' generator seed (default 20261219, as the replay tests)\n"
    "  -track-writes auto|compare|compare-read-pagemap\n"
    "                 how the pages a turn wrote are found: auto (the kernel tracks the writes\n"
    "                 where it can; the default), compare (every page that holds anything is\n"
    "                 compared with the stored state) or compare-read-pagemap (the same, those\n"
    "                 pages found by reading /proc/self/pagemap, as on Linux before 6.7). Each\n"
    "                 gives the same answers; the slower ways are there to check that.\n"
    "Exit status: 0 can be won, 1 cannot be won, 2 not decided or the file cannot be read, 3 usage,\n"
    "4 a sanitizer build (the search cannot run there).\n";

// Frames the stage may take to give the player the first turn, and a turn
// to give it back.
constexpr int kStartFrames = 3600;
constexpr int kTurnFrames = 1200;
// Frames after the stage first gave the player the turn before the search
// starts, and after each turn came back before the state is taken: the side
// areas' next physics steps decide the blocked sides.
constexpr int kSettleFrames = 10;
constexpr int kTurnSettleFrames = 2;

struct Options
{
    std::string stagePath;
    std::string dataFolder = VELMO_DEFAULT_DATA_FOLDER;
    Settings settings;
    uint32_t seed = 20261219u;
};

Options g_Options;
std::string g_StageText;
std::string g_Temp;
bool g_IsRoot = true;
// The goal and the teleport entries, for the search's estimate.
int g_GoalX = 0, g_GoalY = 0;
std::vector<std::pair<int, int>> g_Entries;
// The report. (The game's own log is kept back: KeepLog.)
FILE* g_Out = stdout;

// The game's own log in the first process: kept, not shown (a stage of
// one's own may log hundreds of lines while it opens), and shown only when
// the solver gives up on the stage, after its reason. The playing copies
// write theirs to the null device (SolverSearch). VELMO_SOLVER_COPY_LOG
// shows every log as it comes.
std::string g_KeptLog;
constexpr size_t kKeptLogLimit = 64 * 1024;

int KeepLog(int, const char* format, va_list args)
{
    if (!g_IsRoot)
        return 1;
    char line[2048];
    const int n = std::vsnprintf(line, sizeof line, format, args);
    if (n > 0)
        g_KeptLog.append(line, std::min(size_t(n), sizeof line - 1));
    // The last of it: what led up to the end.
    if (g_KeptLog.size() > kKeptLogLimit)
        g_KeptLog.erase(0, g_KeptLog.size() - kKeptLogLimit / 2);
    return 0;
}

[[noreturn]] void Finish(int code)
{
    if (code == 2 && g_IsRoot && !g_KeptLog.empty())
    {
        std::fputs("StageSolver: the game's log up to here:\n", stderr);
        std::fputs(g_KeptLog.c_str(), stderr);
    }
    std::fflush(g_Out);
    std::fflush(stdout);
    std::fflush(stderr);
    if (g_IsRoot && !g_Temp.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(g_Temp, ignored);
    }
    ::_exit(code);
}

int Steps(int x, int y, int toX, int toY)
{
    return std::abs(x - toX) + std::abs(y - toY);
}

// A lower bound of the turns still needed: the steps to the goal, or the
// steps to a teleport and, after it, from the teleport end nearest the goal
// (less one: the player may come out beside it). A teleport is taken to
// cost no turn at all.
int StepsLeft(int x, int y)
{
    int best = Steps(x, y, g_GoalX, g_GoalY);
    if (g_Entries.empty())
        return best;
    int afterTeleport = best;
    for (const auto& [ex, ey] : g_Entries)
        afterTeleport = std::min(afterTeleport, Steps(ex, ey, g_GoalX, g_GoalY));
    afterTeleport = std::max(0, afterTeleport - 1);
    for (const auto& [ex, ey] : g_Entries)
        best = std::min(best, Steps(x, y, ex, ey) + afterTeleport);
    return best;
}

bool ParseCell(System::String* text, int& x, int& y)
{
    if (text == nullptr)
        return false;
    return std::sscanf(ZN::Utf8(text).c_str(), "%d,%d", &x, &y) == 2;
}

void Tile(GameStage::PlayerManager* player, Report& r)
{
    const VelmoEngine::Vector3 p = player->get_transform()->get_position();
    r.x = (int16_t)std::lround(p.x);
    r.y = (int16_t)std::lround(p.y);
}

double SteppedHostClock()
{
    return PlatformHost::Current()->Now();
}

void Put(std::string& key, const void* data, size_t size)
{
    key.append(static_cast<const char*>(data), size);
}
template <class T> void Put(std::string& key, T value)
{
    Put(key, &value, sizeof value);
}
void PutVector(std::string& key, const VelmoEngine::Vector3& v)
{
    Put(key, v.x);
    Put(key, v.y);
}
bool Alive(VelmoEngine::Object* o)
{
    return VelmoEngine::Object::op_Implicit(o);
}

// The stage's mission n (0 to 2), or null when the mission table has no row
// for the stage (a designer's own stage): the manager's three records then
// hold only their defaults, which name no mission of the stage.
GameData::MissionInfo* MissionOf(GameData::MissionManager* m, int n)
{
    if (m == nullptr || m->curMissionHashTable.Get() == nullptr)
        return nullptr;
    return n == 0 ? m->missionInfo1.Get() : n == 1 ? m->missionInfo2.Get() : m->missionInfo3.Get();
}

// The state of the stage between turns: what the game's checkpoint takes
// (player, keys, fence doors, zombies, traps, removed items, opened doors,
// reached checkpoints) and the counts of the missions that count events,
// with which of the stage's objects are still there.
std::string StateKey(GameStage::StageManager* m, GameStage::PlayerManager* player)
{
    std::string key;
    PutVector(key, player->get_transform()->get_position());
    const GameStage::PlayerState& ps = player->playerState;
    // The facing only matters to a strike of the weapon.
    if (ps.isGetWeapon && Alive(player->playerRoot.Get()))
        Put(key, player->playerRoot->get_transform()->get_localScale().x);
    Put(key, (uint8_t)(ps.isGetWeapon | ps.isNearZombie << 1 | ps.inTracked << 2 | ps.outTracked << 3));
    if (GameActors::KeyManager* keys = GameActors::KeyManager::instance.Get())
        Put(key, (uint8_t)(keys->isGetKey1 | keys->isGetKey2 << 1 | keys->isGetKey3 << 2));
    if (auto* doors = m->GetFenceDoorManagers())
        for (int32_t i = 0; i < doors->get_Count(); ++i)
            if (GameActors::DoorManager* d = doors->get_Item(i);
                d != nullptr && d->doorState.Get() != nullptr)
            {
                Put(key, d->doorState->_curTurn);
                Put(key, d->doorState->_isOpenDoor);
            }
    if (auto* zombies = m->GetZombieManagers())
    {
        Put(key, zombies->get_Count());
        for (int32_t i = 0; i < zombies->get_Count(); ++i)
        {
            GameActors::ZombieManager* z = zombies->get_Item(i);
            if (!Alive(z) || z->zombieState.Get() == nullptr)
            {
                Put(key, (uint8_t)0xff);
                continue;
            }
            const GameActors::ZombieState* zs = z->zombieState.Get();
            Put(key, (uint8_t)z->get_gameObject()->get_activeSelf());
            PutVector(key, z->get_transform()->get_position());
            Put(key, (int32_t)zs->_lookDir);
            Put(key, (uint8_t)(zs->isTracking | zs->isConflict << 1 | zs->isSturn << 2 | zs->bossWait << 3));
            Put(key, zs->trackX);
            Put(key, zs->trackY);
            Put(key, zs->returnX);
            Put(key, zs->returnY);
            Put(key, zs->curSpot);
            Put(key, z->curConflict);
            Put(key, z->maxConflict);
            Put(key, z->sturnCount);
            Put(key, z->curSturn);
            Put(key, z->maxSturn);
        }
    }
    if (auto* traps = m->GetTrapManagers())
        for (int32_t i = 0; i < traps->get_Count(); ++i)
            if (GameActors::TrapManager* t = traps->get_Item(i);
                t != nullptr && t->trapState.Get() != nullptr)
            {
                const GameActors::TrapState* ts = t->trapState.Get();
                Put(key, ts->_curTurn);
                Put(key, (uint8_t)(ts->_isTrapOn | ts->_isButtonOn << 1 | ts->_isRangeOn << 2 |
                                   ts->_isButtonRangeOn << 3 | ts->_isButtonInPlayer << 4 |
                                   ts->_isButtonInZombie << 5));
                Put(key, t->trapCount);
            }
    if (GameStage::CheckPointManager* cp = GameStage::CheckPointManager::instance.Get())
    {
        if (cp->deleteItemList.Get() != nullptr)
            for (int32_t i = 0; i < cp->deleteItemList->get_Count(); ++i)
                PutVector(key, cp->deleteItemList->get_Item(i));
        Put(key, (uint8_t)0xfe);
        if (cp->openedDoorSetNumList.Get() != nullptr)
            for (int32_t i = 0; i < cp->openedDoorSetNumList->get_Count(); ++i)
                Put(key, cp->openedDoorSetNumList->get_Item(i));
    }
    if (auto* areas = m->GetCheckPointAreas())
        for (int32_t i = 0; i < areas->get_Count(); ++i)
            Put(key, (uint8_t)(areas->get_Item(i) != nullptr && areas->get_Item(i)->isCheckIn));
    // What is still there of the stage's objects.
    for (GameStage::GameObjectList* list :
         {m->GetZombies(), m->GetTraps(), m->GetDoors(), m->GetBushes(), m->itemList.Get()})
    {
        Put(key, (uint8_t)0xfd);
        if (list != nullptr)
            for (int32_t i = 0; i < list->get_Count(); ++i)
            {
                VelmoEngine::GameObject* o = list->get_Item(i);
                Put(key, (uint8_t)(Alive(o) ? 1 + o->get_activeSelf() : 0));
            }
    }
    if (auto* specials = m->GetSpecialManagers())
        for (int32_t i = 0; i < specials->get_Count(); ++i)
        {
            auto* s = specials->get_Item(i);
            Put(key, (uint8_t)(Alive(s) ? 1 + s->get_gameObject()->get_activeSelf() : 0));
        }
    GameData::MissionManager* missions = GameData::MissionManager::instance.Get();
    if (missions != nullptr)
    {
        const int32_t counts[3] = {missions->mission1curValue, missions->mission2curValue,
                                   missions->mission3curValue};
        for (int n = 0; n < 3; ++n)
        {
            GameData::MissionInfo* info = MissionOf(missions, n);
            if (info == nullptr)
                continue;
            const auto type = info->_missionType;
            if (type == GameData::EnumMissionType::citizen || type == GameData::EnumMissionType::item ||
                type == GameData::EnumMissionType::attack)
                Put(key, counts[n]);
        }
    }
    return key;
}

uint8_t MissionFlags()
{
    GameData::MissionManager* m = GameData::MissionManager::instance.Get();
    if (m == nullptr)
        return 0;
    return (uint8_t)(m->mission1Clear | m->mission2Clear << 1 | m->mission3Clear << 2);
}

const char* TypeName(GameData::EnumMissionType type)
{
    switch (type)
    {
    case GameData::EnumMissionType::goal:
        return "goal";
    case GameData::EnumMissionType::turn:
        return "turn";
    case GameData::EnumMissionType::time:
        return "time";
    case GameData::EnumMissionType::citizen:
        return "citizen";
    case GameData::EnumMissionType::item:
        return "item";
    case GameData::EnumMissionType::attack:
        return "attack";
    }
    return "?";
}

void PrintResult(const Result& r, int stage)
{
    std::fprintf(g_Out, "states: %ld\n", r.states);
    std::fprintf(g_Out, "states replayed: %ld\n", r.replayed);
    if (r.verdict == Result::Verdict::Refused)
    {
        std::fprintf(g_Out, "verdict: not decided\n");
        std::fprintf(stderr, "StageSolver: %s: %s\n", g_Options.stagePath.c_str(), r.reason.c_str());
        return;
    }
    if (r.verdict == Result::Verdict::Unwinnable)
    {
        std::fprintf(g_Out, "verdict: cannot be won\n");
        std::fprintf(
            stderr,
            "StageSolver: %s: the goal cannot be reached: no order of moves ends on it (%ld states)\n",
            g_Options.stagePath.c_str(), r.states);
        return;
    }
    std::fprintf(g_Out, "verdict: can be won\n");
    std::fprintf(g_Out, "fewest turns: %zu\n", r.moves.size());
    std::fprintf(g_Out, "moves: %s\n", r.moves.c_str());
    std::string waits;
    for (int w : r.waits)
        waits += (waits.empty() ? "" : " ") + std::to_string(w);
    std::fprintf(g_Out, "frames between moves: %s\n", waits.c_str());
    std::fprintf(g_Out, "stars on that route: %d\n", __builtin_popcount(r.missionsOnRoute));
    std::fprintf(g_Out, "most stars: %d by %s\n", __builtin_popcount(r.bestMissions), r.bestMoves.c_str());
    std::fprintf(g_Out,
                 "moves checked: the same turns played again from the start and from the state after turn %d "
                 "put back\n",
                 r.checkedAfter);
    GameData::MissionManager* missions = GameData::MissionManager::instance.Get();
    if (MissionOf(missions, 0) == nullptr)
    {
        std::fprintf(g_Out, "missions: none (stage %d has no mission row): checked for winning alone\n",
                     stage);
        return;
    }
    for (int n = 0; n < 3; ++n)
    {
        GameData::MissionInfo* info = MissionOf(missions, n);
        const bool isTurn = info->_missionType == GameData::EnumMissionType::turn;
        std::string met = (r.missionsMet >> n & 1) ? "can be met" : "cannot be met";
        // A turn mission below the fewest turns can never be met; another
        // was looked for within the horizon, or the states ran out first.
        if (!(r.missionsMet >> n & 1) && !isTurn)
        {
            if (r.statesRanOut)
                met = "not decided within " + std::to_string(g_Options.settings.maxStates) +
                      " states (-max-states raises the bound)";
            else if (r.horizon < g_Options.settings.maxTurns)
                met += " within " + std::to_string(r.horizon) + " turns";
        }
        std::fprintf(g_Out, "mission %d: %s %d: %s\n", n + 1, TypeName(info->_missionType),
                     info->_missionValue, met.c_str());
    }
}

// The sides the player may step to now: not blocked, not off the stage
// (as the player's move refuses the edges).
int AllowedNow()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    GameStage::PlayerManager* player = m != nullptr ? m->playerManager.Get() : nullptr;
    if (player == nullptr || m->stageData.Get() == nullptr)
        return 0;
    int w = 0, h = 0;
    ParseCell(m->stageData->_stageSize.Get(), w, h);
    const VelmoEngine::Vector3 p = player->get_transform()->get_position();
    const int x = (int)std::lround(p.x), y = (int)std::lround(p.y);
    const bool inside[4] = {x > 0, x < w - 1, y<h - 1, y> 0};
    int mask = 0;
    for (int dir = 0; dir < 4; ++dir)
        if (inside[dir] && !player->IsBlocked(dir))
            mask |= 1 << dir;
    return mask;
}

struct Game
{
    GameStage::StageManager* stage = nullptr;
    GameStage::PlayerManager* player = nullptr;
};

Game Current()
{
    Game g;
    g.stage = GameStage::StageManager::instance.Get();
    if (g.stage != nullptr)
        g.player = g.stage->playerManager.Get();
    return g;
}
} // namespace

struct SolverBoot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SolverBoot);
    int32_t phase;  // 0 the stage opening, 1 a move in flight, 2 the turn back settling
    int32_t frames; // in this phase
    int32_t settle;
    int32_t turnsBefore;
    int32_t stageNumber;

    void Start();
    void Update();
    void PlayPendingMove(const Game& g);
};

void SolverBoot::Start()
{
    VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
    // No turn waits for a sound: the player's audio setting is off, so no
    // source plays and nothing is mixed a frame.
    if (AudioManager* audio = GetAudioManager())
        audio->SetDisableAudio(true);
    SeedScriptingRandom(g_Options.seed);
    auto* data = nabrix::New<GameMapFiles::StageData>();
    try
    {
        GameMapFiles::StageFile::Read(ZN::Str(g_StageText), data, ZN::Str(g_Options.stagePath));
    }
    catch (const nabrix::ManagedException& e)
    {
        auto* exception = static_cast<System::Exception*>(e.Get());
        std::fprintf(stderr, "StageSolver: %s\n", ZN::Utf8(exception->get_Message()).c_str());
        Finish(2);
    }
    stageNumber = data->_stageID;
    ParseCell(data->_endPos.Get(), g_GoalX, g_GoalY);
    if (auto* specials = data->_specials.Get())
        for (int32_t i = 0; i < specials->get_Count(); ++i)
        {
            GameMapFiles::SpecialData* sp = specials->get_Item(i);
            const std::string type = sp != nullptr ? ZN::Utf8(sp->_type.Get()) : std::string();
            int x = 0, y = 0;
            if (type.find("way_") != std::string::npos && ParseCell(sp->_position.Get(), x, y))
                g_Entries.emplace_back(x, y); // either end of a two-way pair takes the player away
        }
    GameData::DataIOManager::SaveXmlToStorage(ZN::Str("StageData_" + std::to_string(stageNumber)),
                                              ZN::Str(g_StageText));
    GameStage::GameManager::selectedStageNumber = stageNumber;
    GameStage::GameManager::selectedEpisodeNumber = data->_episodeID;
    GameData::UserData::currentStage = stageNumber;
    GameStage::CheckPointManager::resetCheckPoint = true;
    GameStage::CheckPointManager::existCheckPoint = false;
    std::fprintf(g_Out, "stage: %d (episode %d) %s\n", stageNumber, data->_episodeID,
                 g_Options.stagePath.c_str());
    VelmoEngine::Application::LoadLevel(ZN::Str("Stage"));
}

void SolverBoot::PlayPendingMove(const Game& g)
{
    Node& node = CurrentNode();
    const int dir = node.pendingMove;
    node.pendingMove = -1;
    turnsBefore = g.player->turnCount;
    // As a swipe asks for it: a blocked side takes no turn (the swipe would
    // show the stuck hint), otherwise the turn goes to the move.
    bool taken = false;
    if (!g.player->IsBlocked(dir))
    {
        g.player->isPlayerTurn = false;
        g.player->PlayerMove(dir);
        taken = true;
    }
    if (!taken || g.player->turnCount == turnsBefore)
    {
        Report r;
        r.outcome = Outcome::Refused;
        SendReport(r);
        PlayPendingMove(Current()); // from the state the next move is for
        return;
    }
    phase = 1;
    frames = 0;
}

void SolverBoot::Update()
{
    const Game g = Current();
    ++frames;
    if (g.stage == nullptr || g.player == nullptr)
    {
        if (phase == 0 && frames > kStartFrames)
        {
            std::fprintf(stderr, "StageSolver: %s: the stage did not open (the game's log follows)\n",
                         g_Options.stagePath.c_str());
            Finish(2);
        }
        return;
    }
    GameStage::StageManager* m = g.stage;
    GameStage::PlayerManager* player = g.player;
    if (phase == 0)
    {
        // The first stages' tutorial: its button, as a tap on it ends.
        if (m->isShowPopup && Alive(m->tutorial.Get()) && m->tutorial->get_activeSelf())
            if (VelmoEngine::GameObject* next = VelmoEngine::GameObject::Find(ZN::Str("Tutorial Next")).Get())
                if (auto* button = next->GetComponent<VelmoEngine::UI::Button>().Get())
                    button->get_onClick()->Invoke();
        const bool ready = player->isPlayerTurn && GameStage::TouchManager::isStartGame && !m->isShowPopup &&
                           GameStage::TouchManager::instance.Get() != nullptr;
        settle = ready ? settle + 1 : 0;
        if (frames > kStartFrames)
        {
            std::fprintf(stderr, "StageSolver: %s: the stage never gave the player a turn\n",
                         g_Options.stagePath.c_str());
            Finish(2);
        }
        if (settle < kSettleFrames)
            return;
        GameData::MissionManager* missions = GameData::MissionManager::instance.Get();
        uint8_t all = 0;
        Settings settings = g_Options.settings;
        for (int n = 0; n < 3; ++n)
            if (GameData::MissionInfo* info = MissionOf(missions, n))
            {
                all |= (uint8_t)(1 << n);
                if (info->_missionType == GameData::EnumMissionType::turn && info->_missionValue > 0)
                    settings.turnMission = info->_missionValue;
            }
        // Nothing the turns decide is drawn: the cameras stop drawing.
        if (std::getenv("VELMO_SOLVER_DRAW") == nullptr)
            if (auto cameras = VelmoEngine::Camera::get_allCameras())
                for (int32_t i = 0; i < cameras->Length(); ++i)
                    if (VelmoEngine::Camera* c = (*cameras)[i])
                        c->set_enabled(false);
        // The search's player starts as a copy of this process: the garbage
        // and the free memory go first, so there are fewer pages to store
        // in its start state.
        GC_gcollect();
        ::malloc_trim(0);
        Report start;
        Tile(player, start);
        std::optional<Result> result =
            SearchFrom(settings, StateKey(m, player), start.x, start.y, &StepsLeft, &AllowedNow, all);
        if (!result)
        {
            // The playing process, at the start state.
            g_IsRoot = false;
            Serve();
            PlayPendingMove(Current());
            return;
        }
        PrintResult(*result, stageNumber);
        Finish(result->verdict == Result::Verdict::Won          ? 0
               : result->verdict == Result::Verdict::Unwinnable ? 1
                                                                : 2);
    }
    // The search's player playing its move.
    GameData::MissionManager* missions = GameData::MissionManager::instance.Get();
    Report r;
    r.frames = frames;
    Tile(player, r);
    // After a report the next move may be from another state: the game's
    // objects are then that state's.
    if (m->isDiePlayer || m->isGameOver)
    {
        r.outcome = Outcome::Loss;
        SendReport(r);
        PlayPendingMove(Current());
        return;
    }
    if (missions != nullptr && missions->gameEnd)
    {
        r.outcome = Outcome::Win;
        r.missions = MissionFlags();
        SendReport(r);
        PlayPendingMove(Current());
        return;
    }
    if (phase == 1)
    {
        if (player->isPlayerTurn)
        {
            phase = 2;
            settle = 0;
        }
        else if (frames > kTurnFrames)
        {
            r.outcome = Outcome::TooLong;
            SendReport(r);
            PlayPendingMove(Current());
        }
        return;
    }
    if (!player->isPlayerTurn)
    {
        phase = 1; // a second half step, or a queued one
        return;
    }
    if (++settle < kTurnSettleFrames)
        return;
    if (Node& node = CurrentNode(); !node.route.empty())
    {
        // A state made again from the start: the next of its moves.
        node.pendingMove = node.route.front();
        node.route.erase(node.route.begin());
        PlayPendingMove(g);
        return;
    }
    r.outcome = Outcome::TurnBack;
    r.key = StateKey(m, player);
    SendReport(r);
    PlayPendingMove(Current());
}
} // namespace StageSolver

NABRIX_DEFINE_CLASS(StageSolver::SolverBoot, VelmoEngine::ScriptBehaviour, "Game", "StageSolver",
                    "SolverBoot")
{
    b.Field<&StageSolver::SolverBoot::phase>("phase");
    b.Field<&StageSolver::SolverBoot::frames>("frames");
    b.Field<&StageSolver::SolverBoot::settle>("settle");
    b.Field<&StageSolver::SolverBoot::turnsBefore>("turnsBefore");
    b.Field<&StageSolver::SolverBoot::stageNumber>("stageNumber");
    b.Method<&StageSolver::SolverBoot::Start>("Start");
    b.Method<&StageSolver::SolverBoot::Update>("Update");
}

namespace
{
using namespace StageSolver;

void LoadBootLevel()
{
    Velmo::GameObject* go = CreateGameObject("Boot", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour,
                 ScriptingClassFromName("Game.dll", "StageSolver", "SolverBoot"), &error);
    if (!error.empty())
    {
        std::fprintf(stderr, "StageSolver: %s\n", error.c_str());
        Finish(2);
    }
}

void Quiet(const std::string&) {}

bool ParseCount(const char* text, long& out)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 1)
        return false;
    out = v;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (StageSolver::kSanitizedBuild)
    {
        std::fprintf(stderr, "%s\n", StageSolver::kSanitizedBuildMessage);
        return StageSolver::kExitSanitizedBuild;
    }
    // The collector marks on this thread alone and Mesa draws without
    // threads of its own: the search's player is a copy of the process with
    // only the thread that made it, and its states are put back in that one
    // thread. Both are read at start-up, so the program starts itself again
    // with them set (the processor stays chosen). One processor: the
    // engine's job scheduler then starts no workers, whose locks the copy
    // could inherit held.
    cpu_set_t one;
    CPU_ZERO(&one);
    const int cpu = sched_getcpu();
    CPU_SET(cpu >= 0 ? cpu : 0, &one);
    sched_setaffinity(0, sizeof one, &one);
    if (std::getenv("GC_MARKERS") == nullptr || std::getenv("LP_NUM_THREADS") == nullptr)
    {
        setenv("GC_MARKERS", "1", 1);
        setenv("LP_NUM_THREADS", "0", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1); // no cache thread either
        // Nothing is drawn: Mesa's plain software driver starts without
        // compiling its shaders to machine code (a second of start-up).
        setenv("GALLIUM_DRIVER", "softpipe", 0);
        // Small pages only: the search stores the pages a turn writes, and
        // a large page would count as written whole.
        ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
        ::execv("/proc/self/exe", argv);
        std::perror("StageSolver: execv");
        return 2;
    }
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        long value = 0;
        if ((a == "-data" || a == "-max-states" || a == "-max-turns" || a == "-max-waiting" ||
             a == "-seed") &&
            i + 1 < argc)
        {
            const char* v = argv[++i];
            if (a == "-data")
                g_Options.dataFolder = v;
            else if (!ParseCount(v, value))
            {
                std::fprintf(stderr, "StageSolver: %s needs a whole number of 1 or more, not \"%s\"\n%s",
                             a.c_str(), v, kUsage);
                return 3;
            }
            else if (a == "-max-states")
                g_Options.settings.maxStates = value;
            else if (a == "-max-turns")
                g_Options.settings.maxTurns = (int)std::min<long>(value, 1 << 30);
            else if (a == "-max-waiting")
                g_Options.settings.maxParked = (int)std::min<long>(value, 1 << 30);
            else
                g_Options.seed = (uint32_t)value;
        }
        else if (a == "-track-writes" && i + 1 < argc)
        {
            const std::string v = argv[++i];
            if (v == "auto")
                g_Options.settings.tracking = Snapshot::WriteTracking::Auto;
            else if (v == "compare")
                g_Options.settings.tracking = Snapshot::WriteTracking::Compare;
            else if (v == "compare-read-pagemap")
                g_Options.settings.tracking = Snapshot::WriteTracking::CompareReadPagemap;
            else
            {
                std::fprintf(stderr,
                             "StageSolver: -track-writes takes auto, compare or compare-read-pagemap, not "
                             "\"%s\"\n%s",
                             v.c_str(), kUsage);
                return 3;
            }
        }
        else if (a == "-h" || a == "-help" || a == "--help")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        else if (!a.empty() && a[0] != '-' && g_Options.stagePath.empty())
            g_Options.stagePath = a;
        else
        {
            std::fprintf(stderr, "StageSolver: unknown argument \"%s\"\n%s", a.c_str(), kUsage);
            return 3;
        }
    }
    if (g_Options.stagePath.empty())
    {
        std::fputs(kUsage, stderr);
        return 3;
    }
    {
        std::ifstream in(g_Options.stagePath, std::ios::binary);
        if (!in)
        {
            std::fprintf(stderr, "StageSolver: %s: cannot be read: %s\n", g_Options.stagePath.c_str(),
                         std::strerror(errno));
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        g_StageText = text.str();
    }
    const std::filesystem::path data(g_Options.dataFolder);
    if (!std::filesystem::exists(data / "mainData"))
    {
        std::fprintf(stderr,
                     "StageSolver: %s is no player data folder (no mainData); build VelmoPlayer first\n",
                     g_Options.dataFolder.c_str());
        return 2;
    }

    // The report keeps standard output; whatever the engine prints there
    // (the application's events) goes nowhere, or to the error output with
    // VELMO_SOLVER_COPY_LOG.
    std::fflush(stdout);
    const int report = ::dup(1);
    g_Out = report >= 0 ? ::fdopen(report, "w") : nullptr;
    if (g_Out == nullptr)
        g_Out = stdout;
    else
    {
        const int sink = std::getenv("VELMO_SOLVER_COPY_LOG") ? -1 : ::open("/dev/null", O_WRONLY);
        ::dup2(sink >= 0 ? sink : 2, 1);
        if (sink >= 0)
            ::close(sink);
        CurrentNode().reportFd = report;
    }

    // The game saves as it plays (its achievements' counts, say, which the
    // search's turns move hundreds of times, each save synced to the disk):
    // in a folder in memory, where the system has one, no save waits for a
    // disk.
    char inMemory[] = "/dev/shm/velmo-solver-XXXXXX";
    char folder[] = "/tmp/velmo-solver-XXXXXX";
    if (::mkdtemp(inMemory) != nullptr)
        g_Temp = inMemory;
    else if (::mkdtemp(folder) != nullptr)
        g_Temp = folder;
    else
    {
        std::perror("StageSolver: mkdtemp");
        return 2;
    }
    // The player's bundle: its data folder is the built one, read only;
    // the game's storage goes to the solver's own folder.
    const std::string bundle = g_Temp + "/bundle";
    std::filesystem::create_directories(bundle);
    std::error_code linkError;
    std::filesystem::create_directory_symlink(std::filesystem::absolute(data), bundle + "/Data", linkError);
    if (linkError)
    {
        std::fprintf(stderr, "StageSolver: %s\n", linkError.message().c_str());
        Finish(2);
    }
    setenv("VELMO_USER_DATA", (g_Temp + "/user").c_str(), 1);
    // The playing process ends by itself; it is not waited for.
    std::signal(SIGCHLD, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    NSBundle::setMainBundlePath(bundle);
    NSLogSetSink(&Quiet);
    if (std::getenv("VELMO_SOLVER_COPY_LOG") == nullptr)
        SetLogRedirectCallback(&KeepLog);
    AppShellInit();
    InstallEngineStartupServices();
    static char name[] = "StageSolver";
    static char* playerArgv[] = {name, nullptr};
    if (EngineSetCommandLine(1, playerArgv) == 0)
        Finish(2);
    InitializeScriptingRuntime();
    std::unique_ptr<PlatformHost> host = PlatformHost::Create(PlatformHostKind::Headless);
    host->SetScreenScale(1);
    host->SetScreenSize(48, 84);
    std::string error;
    if (!host->Open(error))
    {
        std::fprintf(stderr, "StageSolver: %s\n", error.c_str());
        Finish(2);
    }
    host->UseSteppedClock();
    // Every frame runs whole, but no pixel is drawn: the turns do not
    // depend on them.
    if (std::getenv("VELMO_SOLVER_DRAW") == nullptr)
        host->SetDrawOnlyKeptFrames(true);
    TimeManager::SetClockOverride(&SteppedHostClock);
    // No sound, mixed on the main thread: a mixer thread could hold the
    // audio kit's lock at the moment the search's player is made, and it
    // would wait for it for ever.
    AudioOutputRequest audio;
    audio.output = FMOD_OUTPUTTYPE_NOSOUND_NRT;
    audio.framesPerUpdate = 735; // one refresh of sound per frame
    SetAudioOutputRequest(audio);
    PlatformHost::SetCurrent(host.get());
    GetPlayerServices().loadFirstLevel = &LoadBootLevel;
    const int result = UIApplicationMain(1, playerArgv, nullptr, AppControllerClassName);
    std::fprintf(stderr, "StageSolver: the player ended (%d) before the search did\n", result);
    Finish(2);
}
