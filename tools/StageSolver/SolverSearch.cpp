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

namespace
{
// Makes the process that plays the stage. In that process: sets it up at
// the start state and answers -2. In the first process: the connection to
// it, or -1 with the reason it could not be made.
int StartPlayingProcess(const Settings& settings, std::string& reason)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    {
        reason = std::string("no connection to the playing process: ") + std::strerror(errno);
        return -1;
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
        return -2;
    }
    GC_atfork_parent();
    ::close(pair[1]);
    const int w = pair[0];
    if (pid < 0)
    {
        ::close(w);
        reason = std::string("the playing process was not made: ") + std::strerror(errno);
        return -1;
    }
    char ready = 0;
    pollfd p{w, POLLIN, 0};
    if (::poll(&p, 1, kReportTimeoutMs) <= 0 || !ReadAll(w, &ready, 1) || ready != 'S')
    {
        std::string why;
        char c;
        while (ready == 'F' && ::read(w, &c, 1) == 1)
            why += c;
        ::close(w);
        reason = why.empty() ? "the playing process did not start" : why;
        return -1;
    }
    return w;
}

// The search in the first process, over the connection `w` to the playing
// process: the states met, the queue of those to expand, and what it found.
// A step that answers false has refused the stage (the result says why)
// and ended the playing process.
class Search
{
public:
    Search(const Settings& settings, Estimate estimate, uint8_t allMissions, int w, Result& result)
        : m_Settings(settings), m_Estimate(estimate), m_AllMissions(allMissions), m_W(w), m_Result(result),
          m_Horizon(settings.maxTurns)
    {
    }

    void Start(const std::string& key, int x, int y)
    {
        m_Nodes.resize(1);
        m_Nodes[0].estimate = m_Estimate(x, y);
        m_Nodes[0].x = (int16_t)x;
        m_Nodes[0].y = (int16_t)y;
        m_Nodes[0].kept = true;
        m_Seen.emplace(key, 0);
        m_Nodes[0].key = &m_Seen.begin()->first;
        m_Open.push({m_Nodes[0].estimate, 0, 0, 0});
    }

    bool Run()
    {
        while (!m_Open.empty())
        {
            const Entry entry = m_Open.top();
            // The queue is in order of turns plus steps still needed, which
            // never overstates the turns a state still needs: nothing left
            // can win within the horizon.
            if (entry.f > m_Horizon)
                break;
            m_Open.pop();
            SearchNode& popped = m_Nodes[entry.node];
            if (entry.version != popped.version || popped.expanded)
                continue;
            const int n = entry.node;
            if (popped.win)
            {
                if (TakeWin(n))
                    break;
                continue;
            }
            m_Nodes[n].expanded = true;
            if (n != 0 && m_Nodes[n].kept)
                --m_Parked;
            if (m_Nodes[n].depth >= m_Settings.maxTurns)
            {
                EndNode(n);
                continue;
            }
            if (!m_Nodes[n].kept && !MakeAgain(n))
                return false;
            if (!Expand(n))
                return false;
            EndNode(n);
            if (m_Result.statesRanOut)
                break;
        }
        return true;
    }

    // The winning moves once more: from the start in one go, and, from the
    // state after half of them, on without a pause and again with that state
    // put back. Each turn must end as it did in the search.
    bool CheckWin()
    {
        if (!m_Won)
            return true;
        m_Chain.clear();
        for (int i = m_FirstWin; i >= 0; i = m_Nodes[i].parent)
            m_Chain.insert(m_Chain.begin(), i);
        const int moves = (int)m_Chain.size() - 1;
        const int mid = moves / 2;
        const int32_t stored = (int32_t)m_Nodes.size(); // the id of no node
        int32_t midId = 0;
        if (mid > 0)
        {
            if (!PlayFromStart(mid))
                m_Fault =
                    "played from the start, turn " + std::to_string(mid) + " did not end as in the search";
            else
            {
                Send(m_W, 'K', stored);
                midId = stored;
            }
        }
        if (m_Fault.empty())
            PlayOn(midId, mid, "from the start");
        if (m_Fault.empty())
            PlayOn(midId, mid, ("from the state after turn " + std::to_string(mid) + " put back").c_str());
        if (m_Fault.empty() && mid > 0 && !PlayFromStart(moves))
            m_Fault = "played from the start in one go, the moves did not win as in the search";
        if (!m_Fault.empty())
            return Refuse("the winning moves " + m_Result.moves + " " + m_Fault +
                          ": the stage's turns do not repeat, so the stage is not decided");
        m_Result.checkedAfter = mid;
        return true;
    }

    void Finish()
    {
        EndAll();
        m_Result.horizon = m_Horizon;
        m_Result.verdict = m_Won ? Result::Verdict::Won : Result::Verdict::Unwinnable;
    }

private:
    // The start state stays: states let go are made again from it.
    void EndNode(int i)
    {
        if (i != 0 && m_Nodes[i].kept)
        {
            Send(m_W, 'D', i);
            m_Nodes[i].kept = false;
        }
    }

    // Beyond the bound the stored state the queue takes last is let go.
    void EvictIfOver()
    {
        if (m_Parked <= (size_t)m_Settings.maxParked)
            return;
        int victim = -1;
        for (int i = 1; i < (int)m_Nodes.size(); ++i)
        {
            const SearchNode& c = m_Nodes[i];
            if (!c.kept || c.expanded)
                continue;
            const Entry e{c.depth + c.estimate, c.depth, i, 0};
            if (victim >= 0 &&
                Entry{m_Nodes[victim].depth + m_Nodes[victim].estimate, m_Nodes[victim].depth, victim, 0} < e)
                continue;
            victim = i;
        }
        if (victim >= 0)
        {
            EndNode(victim);
            --m_Parked;
        }
    }

    void EndAll()
    {
        Send(m_W, 'E');
        ::close(m_W);
        m_Result.states = (long)m_Seen.size();
    }

    bool Refuse(const std::string& reason)
    {
        EndAll();
        m_Result.verdict = Result::Verdict::Refused;
        m_Result.reason = reason;
        return false;
    }

    // A win taken from the queue; true when the search is done (every
    // mission met, by one win too).
    bool TakeWin(int n)
    {
        SearchNode& popped = m_Nodes[n];
        popped.expanded = true;
        if (!m_Won)
        {
            m_Won = true;
            m_FirstWin = n;
            m_Result.moves = Route(m_Nodes, popped.parent, popped.dir, &m_Result.waits);
            m_Result.missionsOnRoute = popped.missions;
            m_Result.bestMoves = m_Result.moves;
            m_Result.bestMissions = popped.missions;
            // Wins and states beyond it are not looked at: the turn bound,
            // and after the first win the turn mission (or that win's turns,
            // if more).
            if (m_Settings.turnMission > 0)
                m_Horizon = std::min(m_Horizon, std::max(popped.depth, m_Settings.turnMission));
        }
        else if (__builtin_popcount(popped.missions) > __builtin_popcount(m_Result.bestMissions))
        {
            m_Result.bestMoves = Route(m_Nodes, popped.parent, popped.dir, nullptr);
            m_Result.bestMissions = popped.missions;
        }
        m_Result.missionsMet |= popped.missions;
        return (m_Result.missionsMet & m_AllMissions) == m_AllMissions &&
               (m_Result.bestMissions & m_AllMissions) == m_AllMissions;
    }

    // A state let go to keep the stored states within bounds: the start
    // state plays its moves again, which must lead to the same state.
    bool MakeAgain(int n)
    {
        const std::vector<int> dirs = RouteDirs(m_Nodes, n);
        std::string bytes(dirs.begin(), dirs.end());
        Send(m_W, 'R', 0, (int32_t)bytes.size());
        WriteAll(m_W, bytes.data(), bytes.size());
        Report report;
        if (!WaitReport(m_W, report))
            return Refuse("the stage's player did not finish replaying " +
                          Route(m_Nodes, m_Nodes[n].parent, m_Nodes[n].dir, nullptr) +
                          " (it crashed or hung)");
        if (report.outcome != Outcome::TurnBack || report.key != *m_Nodes[n].key)
        {
            if (report.outcome == Outcome::TurnBack)
                Send(m_W, 'X');
            const std::string moves = Route(m_Nodes, m_Nodes[n].parent, m_Nodes[n].dir, nullptr);
            return Refuse("the moves " + moves +
                          " played again from the start did not lead to the same state: the stage's "
                          "turns do not repeat, so the stage is not decided");
        }
        Send(m_W, 'K', n);
        m_Nodes[n].kept = true;
        ++m_Result.replayed;
        return true;
    }

    // Plays each move the state allows and takes in what it led to.
    bool Expand(int n)
    {
        char answer = 0;
        Send(m_W, 'Q', n);
        pollfd p{m_W, POLLIN, 0};
        if (::poll(&p, 1, kReportTimeoutMs) <= 0 || !ReadAll(m_W, &answer, 1))
            return Refuse("the stage's player is gone after " +
                          (n == 0 ? std::string("the start")
                                  : Route(m_Nodes, m_Nodes[n].parent, m_Nodes[n].dir, nullptr)));
        const int mask = answer;
        // The move towards the goal (the fewest steps still needed from the
        // tile it steps to) last: the order the sides were always tried in.
        int last = -1, lastSteps = 0;
        for (int dir = 0; dir < 4; ++dir)
            if (mask >> dir & 1)
            {
                const int steps = m_Estimate(m_Nodes[n].x + kStepX[dir], m_Nodes[n].y + kStepY[dir]);
                if (last < 0 || steps <= lastSteps)
                    last = dir, lastSteps = steps;
            }
        for (int turn = 0; turn < 4; ++turn)
        {
            const int dir = turn < 3 ? (last + 1 + turn) % 4 : last;
            if (!(mask >> dir & 1))
                continue;
            if (!Move(n, dir))
                return false;
            if (m_Result.statesRanOut)
                break;
        }
        return true;
    }

    // One move from state n and what it led to.
    bool Move(int n, int dir)
    {
        Send(m_W, 'M', n, dir);
        Report report;
        if (!WaitReport(m_W, report))
            return Refuse("the stage's player did not finish its turn (it crashed or hung) after " +
                          Route(m_Nodes, n, dir, nullptr));
        const int g = m_Nodes[n].depth + 1;
        switch (report.outcome)
        {
        case Outcome::TurnBack:
            return TakeState(n, dir, g, report);
        case Outcome::Win:
        {
            SearchNode child;
            child.parent = n;
            child.dir = dir;
            child.depth = g;
            child.win = true;
            child.frames = report.frames;
            child.missions = report.missions;
            m_Nodes.push_back(child);
            m_Open.push({g, g, (int)m_Nodes.size() - 1, 0});
            return true;
        }
        case Outcome::TooLong:
            return Refuse("the turn after " + Route(m_Nodes, n, dir, nullptr) +
                          " did not give the turn back; the stage is not decided");
        case Outcome::Loss:
        case Outcome::Refused:
        default:
            return true;
        }
    }

    // The turn came back after move `dir` from n, `g` turns in: a new
    // state is stored and queued, one met before only when this way to it
    // is shorter.
    bool TakeState(int n, int dir, int g, const Report& report)
    {
        auto [it, added] = m_Seen.try_emplace(report.key, (int)m_Nodes.size());
        if (!added)
        {
            SearchNode& known = m_Nodes[it->second];
            if (known.expanded || known.depth <= g)
            {
                Send(m_W, 'X');
                return true;
            }
            // A shorter way to a state still waiting: its stored state is
            // replaced by this one.
            const bool wasParked = known.kept;
            known.parent = n;
            known.dir = dir;
            known.depth = g;
            known.frames = report.frames;
            known.kept = true;
            ++known.version;
            Send(m_W, 'K', it->second);
            m_Open.push({g + known.estimate, g, it->second, known.version});
            if (!wasParked)
            {
                ++m_Parked;
                EvictIfOver();
            }
            return true;
        }
        const int childEstimate = m_Estimate(report.x, report.y);
        if (g + childEstimate > m_Horizon)
        {
            // It cannot win within the horizon; met again by a shorter way
            // it is looked at then.
            m_Seen.erase(it);
            Send(m_W, 'X');
            return true;
        }
        if ((long)m_Seen.size() > m_Settings.maxStates)
        {
            Send(m_W, 'X');
            if (m_Won)
            {
                // The win stands; the missions it did not meet are left
                // undecided.
                m_Seen.erase(it);
                m_Result.statesRanOut = true;
                return true;
            }
            return Refuse("more than " + std::to_string(m_Settings.maxStates) +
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
        m_Nodes.push_back(child);
        m_Open.push({g + child.estimate, g, (int)m_Nodes.size() - 1, 0});
        Send(m_W, 'K', (int32_t)m_Nodes.size() - 1);
        ++m_Parked;
        EvictIfOver();
        return true;
    }

    // Whether report r is how turn k of the winning chain ended in the
    // search.
    bool Same(const Report& r, int k) const
    {
        const int moves = (int)m_Chain.size() - 1;
        const SearchNode& node = m_Nodes[m_Chain[k]];
        if (k == moves)
            return r.outcome == Outcome::Win && r.missions == node.missions && r.frames == node.frames;
        return r.outcome == Outcome::TurnBack && r.key == *node.key && r.frames == node.frames;
    }

    // The first k winning moves from the start in one go; whether the last
    // ended as in the search.
    bool PlayFromStart(int k)
    {
        std::string dirs;
        for (int i = 1; i <= k; ++i)
            dirs += (char)m_Nodes[m_Chain[i]].dir;
        Send(m_W, 'R', 0, (int32_t)dirs.size());
        WriteAll(m_W, dirs.data(), dirs.size());
        Report r;
        if (WaitReport(m_W, r) && Same(r, k))
            return true;
        if (r.outcome == Outcome::TurnBack)
            Send(m_W, 'X');
        return false;
    }

    // The winning moves after the k-th, one at a time from state `from`,
    // each state kept as a scratch state for the next; the first that does
    // not end as in the search is the fault.
    void PlayOn(int32_t from, int k, const char* how)
    {
        const int moves = (int)m_Chain.size() - 1;
        const int32_t scratch = (int32_t)m_Nodes.size() + 1; // the id of no node
        for (; k < moves && m_Fault.empty(); ++k)
        {
            Send(m_W, 'M', from, m_Nodes[m_Chain[k + 1]].dir);
            Report r;
            if (!WaitReport(m_W, r) || !Same(r, k + 1))
            {
                m_Fault = std::string("played on ") + how + ", turn " + std::to_string(k + 1) +
                          " did not end as in the search";
                if (r.outcome == Outcome::TurnBack)
                    Send(m_W, 'X');
                break;
            }
            if (k + 1 < moves)
            {
                Send(m_W, 'K', scratch);
                from = scratch;
            }
        }
    }

    const Settings& m_Settings;
    const Estimate m_Estimate;
    const uint8_t m_AllMissions;
    const int m_W;
    Result& m_Result;
    std::vector<SearchNode> m_Nodes;
    std::unordered_map<std::string, int> m_Seen;
    std::priority_queue<Entry> m_Open;
    size_t m_Parked = 0;
    bool m_Won = false;
    int m_FirstWin = -1;
    int m_Horizon;
    // The winning chain of states from the start, while it is checked, and
    // the first way it was not played again as in the search.
    std::vector<int> m_Chain;
    std::string m_Fault;
};
} // namespace

std::optional<Result> SearchFrom(const Settings& settings, const std::string& key, int x, int y,
                                 Estimate estimate, AllowedMoves allowed, uint8_t allMissions)
{
    Result result;
    g_Allowed = allowed;
    const int w = StartPlayingProcess(settings, result.reason);
    if (w == -2)
        return std::nullopt;
    if (w < 0)
        return result;
    Search search(settings, estimate, allMissions, w, result);
    search.Start(key, x, y);
    if (search.Run() && search.CheckWin())
        search.Finish();
    return result;
}
} // namespace StageSolver
