#include "tools/StageSolver/SolverSearch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <queue>
#include <unordered_map>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The collector's own fork hooks: a copy must not inherit its lock held or
// threads that are not there.
extern "C" void GC_atfork_prepare(void);
extern "C" void GC_atfork_parent(void);
extern "C" void GC_atfork_child(void);
extern "C" void GC_disable(void);

namespace StageSolver
{
namespace
{
// A copy that does not connect or report within this time is taken for lost.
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

int Connect(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

int AcceptCopy(int listenFd)
{
    pollfd p{listenFd, POLLIN, 0};
    if (::poll(&p, 1, kReportTimeoutMs) <= 0)
        return -1;
    return ::accept(listenFd, nullptr, nullptr);
}

bool WaitReport(int fd, Report& r)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kReportTimeoutMs) <= 0)
        return false;
    return ReadReport(fd, r);
}

void Send(int fd, char command, int dir = 0)
{
    const char bytes[2] = {command, (char)dir};
    WriteAll(fd, bytes, command == 'E' || command == 'P' ? 2 : 1);
}

struct SearchNode
{
    int parent = -1;
    int dir = -1;
    int depth = 0;
    int frames = 0; // of the move that reached it, until it parked
    int fd = -1;    // its parked process; -1 for the coordinator's own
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
} // namespace

Node& CurrentNode()
{
    static Node node;
    return node;
}

bool ForkFor(int dir, const std::string& socketPath, int listenFd)
{
    std::fflush(nullptr);
    GC_atfork_prepare();
    const pid_t pid = ::fork();
    if (pid != 0)
    {
        GC_atfork_parent();
        if (pid < 0)
            std::fprintf(stderr, "StageSolver: fork: %s\n", std::strerror(errno));
        return false;
    }
    GC_atfork_child();
    // A copy lives for one turn or waits parked: collecting would only
    // touch (and so copy) the whole heap it shares with its parent.
    GC_disable();
    // A copy's log says nothing the first process has not said already.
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
    if (node.fd >= 0)
        ::close(node.fd);
    if (listenFd >= 0)
        ::close(listenFd);
    node.fd = Connect(socketPath);
    if (node.fd < 0)
        ::_exit(3);
    node.pendingMove = dir;
    return true;
}

bool SendReport(const Report& report)
{
    Node& node = CurrentNode();
    if (!WriteReport(node.fd, report))
        ::_exit(3);
    if (report.outcome != Outcome::TurnBack)
        ::_exit(0);
    char word = 0;
    if (!ReadAll(node.fd, &word, 1) || word != 'K')
        ::_exit(0);
    return true;
}

void Park(const std::string& socketPath, int listenFd, AllowedMoves allowed)
{
    Node& node = CurrentNode();
    for (;;)
    {
        char command = 0;
        if (!ReadAll(node.fd, &command, 1))
            ::_exit(0);
        if (command == 'Q')
        {
            const char mask = (char)allowed();
            if (!WriteAll(node.fd, &mask, 1))
                ::_exit(0);
            continue;
        }
        char dir = 0;
        if ((command != 'E' && command != 'P') || !ReadAll(node.fd, &dir, 1))
            ::_exit(0);
        if (command == 'P')
        {
            node.pendingMove = dir; // this process plays it; it reports on its own connection
            return;
        }
        if (ForkFor(dir, socketPath, listenFd))
            return; // the copy plays the move
        // Made, or not (the coordinator then waits in vain for the copy's
        // connection and says so).
    }
}

std::optional<Result> SearchFrom(const Settings& settings, const std::string& key, int x, int y,
                                 Estimate estimate, AllowedMoves allowed, uint8_t allMissions, int listenFd,
                                 const std::string& socketPath)
{
    Result result;
    std::vector<SearchNode> nodes(1);
    nodes[0].estimate = estimate(x, y);
    nodes[0].x = (int16_t)x;
    nodes[0].y = (int16_t)y;
    std::unordered_map<std::string, int> seen{{key, 0}};
    nodes[0].key = &seen.begin()->first;
    std::priority_queue<Entry> open;
    open.push({nodes[0].estimate, 0, 0, 0});
    size_t parked = 0;
    bool won = false;
    auto endNode = [&](SearchNode& node)
    {
        if (node.fd >= 0)
        {
            Send(node.fd, 'X');
            ::close(node.fd);
            node.fd = -1;
        }
    };
    // Beyond the bound the parked state the queue takes last is ended.
    auto evictIfOver = [&]()
    {
        if (parked <= (size_t)settings.maxParked)
            return;
        int victim = -1;
        for (int i = 1; i < (int)nodes.size(); ++i)
        {
            const SearchNode& c = nodes[i];
            if (c.fd < 0 || c.expanded)
                continue;
            const Entry e{c.depth + c.estimate, c.depth, i, 0};
            if (victim >= 0 &&
                Entry{nodes[victim].depth + nodes[victim].estimate, nodes[victim].depth, victim, 0} < e)
                continue;
            victim = i;
        }
        if (victim >= 0)
        {
            endNode(nodes[victim]);
            --parked;
        }
    };
    auto endAll = [&]()
    {
        for (SearchNode& node : nodes)
            endNode(node);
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
        if (nodes[n].fd >= 0)
            --parked;
        if (nodes[n].depth >= settings.maxTurns)
        {
            endNode(nodes[n]);
            continue;
        }
        if (n != 0 && nodes[n].fd < 0)
        {
            // Ended to keep the parked states within bounds: a copy of the
            // start replays its moves, which must lead to the same state.
            const std::vector<int> dirs = RouteDirs(nodes, n);
            Node& self = CurrentNode();
            self.route.assign(dirs.begin() + 1, dirs.end());
            if (ForkFor(dirs[0], socketPath, listenFd))
                return std::nullopt; // this process is the copy
            self.route.clear();
            const int fd = AcceptCopy(listenFd);
            Report report;
            if (fd < 0 || !WaitReport(fd, report))
            {
                if (fd >= 0)
                    ::close(fd);
                return refuse("a copy of the stage did not finish replaying " +
                              Route(nodes, nodes[n].parent, nodes[n].dir, nullptr) + " (it crashed or hung)");
            }
            if (report.outcome != Outcome::TurnBack || report.key != *nodes[n].key)
            {
                if (report.outcome == Outcome::TurnBack)
                    Send(fd, 'X');
                ::close(fd);
                const std::string moves = Route(nodes, nodes[n].parent, nodes[n].dir, nullptr);
                return refuse("the moves " + moves +
                              " played again from the start did not lead to the same state: the stage's "
                              "turns do not repeat, so the stage is not decided");
            }
            Send(fd, 'K');
            nodes[n].fd = fd;
            ++result.replayed;
        }
        int mask = 0;
        if (n == 0)
            mask = allowed();
        else
        {
            char answer = 0;
            Send(nodes[n].fd, 'Q');
            if (!ReadAll(nodes[n].fd, &answer, 1))
                return refuse("a parked state of the stage is gone after " +
                              Route(nodes, nodes[n].parent, nodes[n].dir, nullptr));
            mask = answer;
        }
        // The state's own process makes the move towards the goal (the
        // fewest steps still needed from the tile it steps to), after the
        // others: a copy made by forking a copy made by forking costs more
        // to make each generation (the kernel links every copy's memory to
        // all its forebears'), so the line the search most likely follows
        // stays the fewest forks from the start.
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
            int fd = -1;
            if (n == 0)
            {
                if (ForkFor(dir, socketPath, listenFd))
                    return std::nullopt; // this process is the copy
                fd = AcceptCopy(listenFd);
            }
            else if (dir == last)
            {
                // The state's last move: its own process makes it.
                Send(nodes[n].fd, 'P', dir);
                fd = nodes[n].fd;
                nodes[n].fd = -1;
            }
            else
            {
                Send(nodes[n].fd, 'E', dir);
                fd = AcceptCopy(listenFd);
            }
            Report report;
            if (fd < 0 || !WaitReport(fd, report))
            {
                if (fd >= 0)
                    ::close(fd);
                return refuse("a copy of the stage did not finish its turn (it crashed or hung) after " +
                              Route(nodes, n, dir, nullptr));
            }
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
                        Send(fd, 'X');
                        ::close(fd);
                        break;
                    }
                    // A shorter way to a state still waiting: its process
                    // is replaced by this one.
                    const bool wasParked = known.fd >= 0;
                    endNode(known);
                    known.parent = n;
                    known.dir = dir;
                    known.depth = g;
                    known.frames = report.frames;
                    known.fd = fd;
                    ++known.version;
                    Send(fd, 'K');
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
                    Send(fd, 'X');
                    ::close(fd);
                    break;
                }
                if ((long)seen.size() > settings.maxStates)
                {
                    Send(fd, 'X');
                    ::close(fd);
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
                child.fd = fd;
                child.estimate = childEstimate;
                child.x = report.x;
                child.y = report.y;
                child.key = &it->first;
                nodes.push_back(child);
                open.push({g + child.estimate, g, (int)nodes.size() - 1, 0});
                Send(fd, 'K');
                ++parked;
                evictIfOver();
                break;
            }
            case Outcome::Win:
            {
                ::close(fd);
                SearchNode child;
                child.parent = n;
                child.dir = dir;
                child.depth = g;
                child.win = true;
                child.missions = report.missions;
                nodes.push_back(child);
                open.push({g, g, (int)nodes.size() - 1, 0});
                break;
            }
            case Outcome::TooLong:
                ::close(fd);
                return refuse("the turn after " + Route(nodes, n, dir, nullptr) +
                              " did not give the turn back; the stage is not decided");
            case Outcome::Loss:
            case Outcome::Refused:
            default:
                ::close(fd);
                break;
            }
            if (result.statesRanOut)
                break;
        }
        endNode(nodes[n]);
        if (result.statesRanOut)
            break;
    }
    endAll();
    result.horizon = horizon;
    result.verdict = won ? Result::Verdict::Won : Result::Verdict::Unwinnable;
    return result;
}
} // namespace StageSolver
