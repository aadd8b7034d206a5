#include "tools/StageSolver/SolverSearch.h"

#include "tools/StageSolver/SolverSnapshot.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <queue>
#include <unordered_map>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// The collector's own fork hooks: the search's player must not inherit its
// lock held or threads that are not there.
extern "C" void GC_atfork_prepare(void);
extern "C" void GC_atfork_parent(void);
extern "C" void GC_atfork_child(void);
extern "C" void GC_disable(void);

namespace StageSolver
{
namespace
{
// A player that does not report within this time is taken for lost.
constexpr int kReportTimeoutMs = 120000;

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= (size_t)n;
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size)
{
    char* p = static_cast<char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= (size_t)n;
    }
    return true;
}

bool WriteReport(int fd, const Report& r)
{
    const uint8_t kind = (uint8_t)r.outcome;
    const uint32_t size = (uint32_t)r.key.size();
    return WriteAll(fd, &kind, 1) && WriteAll(fd, &r.frames, sizeof r.frames) &&
           WriteAll(fd, &r.missions, 1) && WriteAll(fd, &r.x, sizeof r.x) && WriteAll(fd, &r.y, sizeof r.y) &&
           WriteAll(fd, &size, sizeof size) && WriteAll(fd, r.key.data(), r.key.size());
}

bool ReadReport(int fd, Report& r)
{
    uint8_t kind = 0;
    uint32_t size = 0;
    if (!ReadAll(fd, &kind, 1) || !ReadAll(fd, &r.frames, sizeof r.frames) || !ReadAll(fd, &r.missions, 1) ||
        !ReadAll(fd, &r.x, sizeof r.x) || !ReadAll(fd, &r.y, sizeof r.y) ||
        !ReadAll(fd, &size, sizeof size) || size > (1u << 24))
        return false;
    r.outcome = (Outcome)kind;
    r.key.resize(size);
    return ReadAll(fd, r.key.data(), size);
}

bool WaitReport(int fd, Report& r)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kReportTimeoutMs) <= 0)
        return false;
    return ReadReport(fd, r);
}

// A command to the playing process: its letter, the state it is about and a
// side or a count.
void Send(int fd, char command, int32_t id = 0, int32_t dir = 0)
{
    char bytes[9];
    bytes[0] = command;
    std::memcpy(bytes + 1, &id, 4);
    std::memcpy(bytes + 5, &dir, 4);
    WriteAll(fd, bytes, sizeof bytes);
}

struct SearchNode
{
    int parent = -1;
    int dir = -1;
    int depth = 0;
    int frames = 0;    // of the move that reached it, until it was taken
    bool kept = false; // stored in the playing process
    int estimate = 0;
    int16_t x = 0, y = 0; // the player's tile
    bool expanded = false;
    // A win: no process, the move from `parent` ended the stage.
    bool win = false;
    uint8_t missions = 0;
    int version = 0;                  // a better way to the same state makes queue entries stale
    const std::string* key = nullptr; // in `seen`, whose entries stay put
};

struct Entry
{
    int f, g, node, version;
    bool operator<(const Entry& o) const
    {
        // std::priority_queue takes the greatest: the smallest f first, then
        // the deepest (nearest to a win), then the oldest.
        if (f != o.f)
            return f > o.f;
        if (g != o.g)
            return g < o.g;
        return node > o.node;
    }
};

const char kMoveLetters[] = "LRUD";
// The tile a move steps to, from the player's.
const int kStepX[] = {-1, 1, 0, 0};
const int kStepY[] = {0, 0, 1, -1};

std::string Route(const std::vector<SearchNode>& nodes, int last, int dir, std::vector<int>* waits)
{
    std::string moves(1, kMoveLetters[dir]);
    std::vector<int> frames;
    for (int n = last; nodes[n].parent >= 0; n = nodes[n].parent)
    {
        moves.insert(moves.begin(), kMoveLetters[nodes[n].dir]);
        frames.insert(frames.begin(), nodes[n].frames);
    }
    if (waits != nullptr)
        *waits = frames;
    return moves;
}
std::vector<int> RouteDirs(const std::vector<SearchNode>& nodes, int last)
{
    std::vector<int> dirs;
    for (int n = last; nodes[n].parent >= 0; n = nodes[n].parent)
        dirs.insert(dirs.begin(), nodes[n].dir);
    return dirs;
}
AllowedMoves g_Allowed = nullptr;

[[noreturn]] void Lost()
{
    ::_exit(0); // the first process is gone or has ended the search
}
} // namespace

Node& CurrentNode()
{
    static Node node;
    return node;
}

void Serve()
{
    Node& node = CurrentNode();
    for (;;)
    {
        Snapshot::Carried command = Snapshot::Carry();
        Snapshot::Carry().pending = false;
        if (!command.pending)
        {
            char bytes[9];
            if (!ReadAll(node.fd, bytes, sizeof bytes))
                Lost();
            command.command = bytes[0];
            std::memcpy(&command.id, bytes + 1, 4);
            std::memcpy(&command.dir, bytes + 5, 4);
        }
        switch (command.command)
        {
        case 'K': // keep the state just reached
            Snapshot::Take(command.id);
            continue; // taken, or put back later with its next command carried
        case 'X':
            continue;
        case 'D':
            Snapshot::Drop(command.id);
            continue;
        case 'Q': // the sides a state allows
        case 'M': // a move from a state
        case 'R': // the start state, then the moves that follow on the connection
            if (Snapshot::Exact() != command.id)
            {
                command.pending = true;
                Snapshot::Carry() = command;
                Snapshot::Restore(command.id);
            }
            if (command.command == 'Q')
            {
                const char mask = (char)g_Allowed();
                if (!WriteAll(node.fd, &mask, 1))
                    Lost();
                continue;
            }
            Snapshot::Exact() = -1;
            if (command.command == 'M')
            {
                node.pendingMove = command.dir;
                return;
            }
            {
                std::vector<int8_t> dirs((size_t)std::max(command.dir, 1));
                if (command.dir < 1 || !ReadAll(node.fd, dirs.data(), dirs.size()))
                    Lost();
                node.pendingMove = dirs[0];
                node.route.assign(dirs.begin() + 1, dirs.end());
            }
            return;
        default:
            Lost();
        }
    }
}

void SendReport(const Report& report)
{
    Node& node = CurrentNode();
    if (!WriteReport(node.fd, report))
        Lost();
    Serve();
}

std::optional<Result> SearchFrom(const Settings& settings, const std::string& key, int x, int y,
                                 Estimate estimate, AllowedMoves allowed, uint8_t allMissions)
{
    Result result;
    g_Allowed = allowed;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    {
        result.reason = std::string("no connection to the playing process: ") + std::strerror(errno);
        return result;
    }
    std::fflush(nullptr);
    GC_atfork_prepare();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        GC_atfork_child();
        // Collecting would only change pages to store: what the turns make
        // stays until the state goes.
        GC_disable();
        // The player's log says nothing the first process has not said; why
        // it ends, if it must, still goes to the error output.
        const int errorFd = ::dup(2);
        static int s_errorFd = 2;
        s_errorFd = errorFd >= 0 ? errorFd : 2;
        std::set_terminate(
            []
            {
                const char line[] =
                    "StageSolver: the stage's player ended on an exception it did not catch\n";
                (void)!::write(s_errorFd, line, sizeof line - 1);
                std::abort();
            });
        const int quiet = std::getenv("VELMO_SOLVER_COPY_LOG") ? -1 : ::open("/dev/null", O_WRONLY);
        if (quiet >= 0)
        {
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::close(quiet);
        }
        Node& node = CurrentNode();
        if (node.reportFd >= 0)
            ::close(node.reportFd);
        node.reportFd = -1;
        ::close(pair[0]);
        node.fd = pair[1];
        char error[512] = "";
        if (!Snapshot::Start(settings.tracking, errorFd >= 0 ? errorFd : 2, error, sizeof error))
        {
            const char kind = 'F';
            WriteAll(node.fd, &kind, 1);
            WriteAll(node.fd, error, std::strlen(error));
            ::_exit(0);
        }
        const char ready = 'S';
        if (!WriteAll(node.fd, &ready, 1))
            Lost();
        // The start state is state 0.
        Snapshot::Carry() = Snapshot::Carried{true, 'K', 0, 0};
        return std::nullopt;
    }
    GC_atfork_parent();
    ::close(pair[1]);
    const int w = pair[0];
    if (pid < 0)
    {
        ::close(w);
        result.reason = std::string("the playing process was not made: ") + std::strerror(errno);
        return result;
    }
    {
        char ready = 0;
        pollfd p{w, POLLIN, 0};
        if (::poll(&p, 1, kReportTimeoutMs) <= 0 || !ReadAll(w, &ready, 1) || ready != 'S')
        {
            std::string why;
            char c;
            while (ready == 'F' && ::read(w, &c, 1) == 1)
                why += c;
            ::close(w);
            result.reason = why.empty() ? "the playing process did not start" : why;
            return result;
        }
    }
    std::vector<SearchNode> nodes(1);
    nodes[0].estimate = estimate(x, y);
    nodes[0].x = (int16_t)x;
    nodes[0].y = (int16_t)y;
    nodes[0].kept = true;
    std::unordered_map<std::string, int> seen{{key, 0}};
    nodes[0].key = &seen.begin()->first;
    std::priority_queue<Entry> open;
    open.push({nodes[0].estimate, 0, 0, 0});
    size_t parked = 0;
    bool won = false;
    int firstWin = -1;
    // The start state stays: states let go are made again from it.
    auto endNode = [&](int i)
    {
        if (i != 0 && nodes[i].kept)
        {
            Send(w, 'D', i);
            nodes[i].kept = false;
        }
    };
    // Beyond the bound the stored state the queue takes last is let go.
    auto evictIfOver = [&]()
    {
        if (parked <= (size_t)settings.maxParked)
            return;
        int victim = -1;
        for (int i = 1; i < (int)nodes.size(); ++i)
        {
            const SearchNode& c = nodes[i];
            if (!c.kept || c.expanded)
                continue;
            const Entry e{c.depth + c.estimate, c.depth, i, 0};
            if (victim >= 0 &&
                Entry{nodes[victim].depth + nodes[victim].estimate, nodes[victim].depth, victim, 0} < e)
                continue;
            victim = i;
        }
        if (victim >= 0)
        {
            endNode(victim);
            --parked;
        }
    };
    auto endAll = [&]()
    {
        Send(w, 'E');
        ::close(w);
        result.states = (long)seen.size();
    };
    auto refuse = [&](const std::string& reason)
    {
        endAll();
        result.verdict = Result::Verdict::Refused;
        result.reason = reason;
        return result;
    };
    // Wins and states beyond it are not looked at: the turn bound, and
    // after the first win the turn mission (or that win's turns, if more).
    int horizon = settings.maxTurns;
    while (!open.empty())
    {
        const Entry entry = open.top();
        // The queue is in order of turns plus steps still needed, which never
        // overstates the turns a state still needs: nothing left can win
        // within the horizon.
        if (entry.f > horizon)
            break;
        open.pop();
        SearchNode& popped = nodes[entry.node];
        if (entry.version != popped.version || popped.expanded)
            continue;
        const int n = entry.node;
        if (popped.win)
        {
            popped.expanded = true;
            if (!won)
            {
                won = true;
                firstWin = n;
                result.moves = Route(nodes, popped.parent, popped.dir, &result.waits);
                result.missionsOnRoute = popped.missions;
                result.bestMoves = result.moves;
                result.bestMissions = popped.missions;
                if (settings.turnMission > 0)
                    horizon = std::min(horizon, std::max(popped.depth, settings.turnMission));
            }
            else if (__builtin_popcount(popped.missions) > __builtin_popcount(result.bestMissions))
            {
                result.bestMoves = Route(nodes, popped.parent, popped.dir, nullptr);
                result.bestMissions = popped.missions;
            }
            result.missionsMet |= popped.missions;
            if ((result.missionsMet & allMissions) == allMissions &&
                (result.bestMissions & allMissions) == allMissions)
                break;
            continue;
        }
        nodes[n].expanded = true;
        if (n != 0 && nodes[n].kept)
            --parked;
        if (nodes[n].depth >= settings.maxTurns)
        {
            endNode(n);
            continue;
        }
        if (!nodes[n].kept)
        {
            // Let go to keep the stored states within bounds: the start
            // state plays its moves again, which must lead to the same state.
            const std::vector<int> dirs = RouteDirs(nodes, n);
            std::string bytes(dirs.begin(), dirs.end());
            Send(w, 'R', 0, (int32_t)bytes.size());
            WriteAll(w, bytes.data(), bytes.size());
            Report report;
            if (!WaitReport(w, report))
                return refuse("the stage's player did not finish replaying " +
                              Route(nodes, nodes[n].parent, nodes[n].dir, nullptr) + " (it crashed or hung)");
            if (report.outcome != Outcome::TurnBack || report.key != *nodes[n].key)
            {
                if (report.outcome == Outcome::TurnBack)
                    Send(w, 'X');
                const std::string moves = Route(nodes, nodes[n].parent, nodes[n].dir, nullptr);
                return refuse("the moves " + moves +
                              " played again from the start did not lead to the same state: the stage's "
                              "turns do not repeat, so the stage is not decided");
            }
            Send(w, 'K', n);
            nodes[n].kept = true;
            ++result.replayed;
        }
        int mask = 0;
        {
            char answer = 0;
            Send(w, 'Q', n);
            pollfd p{w, POLLIN, 0};
            if (::poll(&p, 1, kReportTimeoutMs) <= 0 || !ReadAll(w, &answer, 1))
                return refuse("the stage's player is gone after " +
                              (n == 0 ? std::string("the start")
                                      : Route(nodes, nodes[n].parent, nodes[n].dir, nullptr)));
            mask = answer;
        }
        // The move towards the goal (the fewest steps still needed from the
        // tile it steps to) last: the order the sides were always tried in.
        int last = -1, lastSteps = 0;
        for (int dir = 0; dir < 4; ++dir)
            if (mask >> dir & 1)
            {
                const int steps = estimate(nodes[n].x + kStepX[dir], nodes[n].y + kStepY[dir]);
                if (last < 0 || steps <= lastSteps)
                    last = dir, lastSteps = steps;
            }
        for (int turn = 0; turn < 4; ++turn)
        {
            const int dir = turn < 3 ? (last + 1 + turn) % 4 : last;
            if (!(mask >> dir & 1))
                continue;
            Send(w, 'M', n, dir);
            Report report;
            if (!WaitReport(w, report))
                return refuse("the stage's player did not finish its turn (it crashed or hung) after " +
                              Route(nodes, n, dir, nullptr));
            const int g = nodes[n].depth + 1;
            switch (report.outcome)
            {
            case Outcome::TurnBack:
            {
                auto [it, added] = seen.try_emplace(report.key, (int)nodes.size());
                if (!added)
                {
                    SearchNode& known = nodes[it->second];
                    if (known.expanded || known.depth <= g)
                    {
                        Send(w, 'X');
                        break;
                    }
                    // A shorter way to a state still waiting: its stored
                    // state is replaced by this one.
                    const bool wasParked = known.kept;
                    known.parent = n;
                    known.dir = dir;
                    known.depth = g;
                    known.frames = report.frames;
                    known.kept = true;
                    ++known.version;
                    Send(w, 'K', it->second);
                    open.push({g + known.estimate, g, it->second, known.version});
                    if (!wasParked)
                    {
                        ++parked;
                        evictIfOver();
                    }
                    break;
                }
                const int childEstimate = estimate(report.x, report.y);
                if (g + childEstimate > horizon)
                {
                    // It cannot win within the horizon; met again by a
                    // shorter way it is looked at then.
                    seen.erase(it);
                    Send(w, 'X');
                    break;
                }
                if ((long)seen.size() > settings.maxStates)
                {
                    Send(w, 'X');
                    if (won)
                    {
                        // The win stands; the missions it did not meet are
                        // left undecided.
                        seen.erase(it);
                        result.statesRanOut = true;
                        break;
                    }
                    return refuse("more than " + std::to_string(settings.maxStates) +
                                  " states without a decision; the stage is not decided (-max-states raises "
                                  "the bound)");
                }
                SearchNode child;
                child.parent = n;
                child.dir = dir;
                child.depth = g;
                child.frames = report.frames;
                child.kept = true;
                child.estimate = childEstimate;
                child.x = report.x;
                child.y = report.y;
                child.key = &it->first;
                nodes.push_back(child);
                open.push({g + child.estimate, g, (int)nodes.size() - 1, 0});
                Send(w, 'K', (int32_t)nodes.size() - 1);
                ++parked;
                evictIfOver();
                break;
            }
            case Outcome::Win:
            {
                SearchNode child;
                child.parent = n;
                child.dir = dir;
                child.depth = g;
                child.win = true;
                child.frames = report.frames;
                child.missions = report.missions;
                nodes.push_back(child);
                open.push({g, g, (int)nodes.size() - 1, 0});
                break;
            }
            case Outcome::TooLong:
                return refuse("the turn after " + Route(nodes, n, dir, nullptr) +
                              " did not give the turn back; the stage is not decided");
            case Outcome::Loss:
            case Outcome::Refused:
            default:
                break;
            }
            if (result.statesRanOut)
                break;
        }
        endNode(n);
        if (result.statesRanOut)
            break;
    }
    if (won)
    {
        // The winning moves once more: from the start in one go, and, from
        // the state after half of them, on without a pause and again with
        // that state put back. Each turn must end as it did in the search.
        std::vector<int> chain;
        for (int i = firstWin; i >= 0; i = nodes[i].parent)
            chain.insert(chain.begin(), i);
        const int moves = (int)chain.size() - 1;
        const int mid = moves / 2;
        const int32_t stored = (int32_t)nodes.size(), scratch = stored + 1; // ids of no node
        std::string fault;
        auto same = [&](const Report& r, int k)
        {
            const SearchNode& node = nodes[chain[k]];
            if (k == moves)
                return r.outcome == Outcome::Win && r.missions == node.missions && r.frames == node.frames;
            return r.outcome == Outcome::TurnBack && r.key == *node.key && r.frames == node.frames;
        };
        auto playOn = [&](int32_t from, int k, const char* how)
        {
            for (; k < moves && fault.empty(); ++k)
            {
                Send(w, 'M', from, nodes[chain[k + 1]].dir);
                Report r;
                if (!WaitReport(w, r) || !same(r, k + 1))
                {
                    fault = std::string("played on ") + how + ", turn " + std::to_string(k + 1) +
                            " did not end as in the search";
                    if (r.outcome == Outcome::TurnBack)
                        Send(w, 'X');
                    break;
                }
                if (k + 1 < moves)
                {
                    Send(w, 'K', scratch);
                    from = scratch;
                }
            }
        };
        int32_t midId = 0;
        if (mid > 0)
        {
            std::string dirs;
            for (int k = 1; k <= mid; ++k)
                dirs += (char)nodes[chain[k]].dir;
            Send(w, 'R', 0, (int32_t)dirs.size());
            WriteAll(w, dirs.data(), dirs.size());
            Report r;
            if (!WaitReport(w, r) || !same(r, mid))
            {
                fault =
                    "played from the start, turn " + std::to_string(mid) + " did not end as in the search";
                if (r.outcome == Outcome::TurnBack)
                    Send(w, 'X');
            }
            else
            {
                Send(w, 'K', stored);
                midId = stored;
            }
        }
        if (fault.empty())
            playOn(midId, mid, "from the start");
        if (fault.empty())
            playOn(midId, mid, ("from the state after turn " + std::to_string(mid) + " put back").c_str());
        if (fault.empty() && mid > 0)
        {
            std::string dirs;
            for (int k = 1; k <= moves; ++k)
                dirs += (char)nodes[chain[k]].dir;
            Send(w, 'R', 0, (int32_t)dirs.size());
            WriteAll(w, dirs.data(), dirs.size());
            Report r;
            if (!WaitReport(w, r) || !same(r, moves))
                fault = "played from the start in one go, the moves did not win as in the search";
        }
        if (!fault.empty())
            return refuse("the winning moves " + result.moves + " " + fault +
                          ": the stage's turns do not repeat, so the stage is not decided");
        result.checkedAfter = mid;
    }
    endAll();
    result.horizon = horizon;
    result.verdict = won ? Result::Verdict::Won : Result::Verdict::Unwinnable;
    return result;
}
} // namespace StageSolver
