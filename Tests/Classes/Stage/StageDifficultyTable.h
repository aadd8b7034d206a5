/*
 * Turns the difficulty page into rows and checks the rules over them, and separately derives a
 * stage's kinds and corridor length from the raw text of its file. ParseTable's map is what
 * RuleBreaks takes, while KindsOf and LongestForcedCorridor know nothing of the table, so their
 * results can be compared with a row's fields. Stage files are searched as text, not parsed as
 * XML, so the patterns depend on tag order and on no white space between tags. The only shared
 * state is constant tables and patterns built on first use.
 */
#pragma once
// The stage difficulty table (docs/stage-difficulty.md) as rows, what a
// stage file holds as the table's kinds and longest forced corridor, and
// the table's design rules for episodes 2 to 4. Written by
// tools/StageContent/stage_difficulty.py; ShippedStageSolved compares the
// solver's figures with its rows.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace StageDifficulty
{
struct Row
{
    // Numbers in the order of the page's first five cells; corridor is a length in tiles.
    int stage = 0, episode = 0, turns = 0, states = 0, corridor = 0;
    // In the order the page lists them; empty when the cell says none.
    std::vector<std::string> kinds;
};

inline std::string ReadFile(const std::string& path)
{
    // A file that can't be opened gives an empty string, not an error. Binary mode can leave a
    // carriage return at a line's end, which ParseTable's pattern accepts as trailing space.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The rows of the page's table, by stage; a line that is not a row of six
// cells starting with a number is not read.
inline std::map<int, Row> ParseTable(const std::string& page)
{
    std::map<int, Row> rows;
    std::istringstream lines(page);
    static const std::regex row(
        "^\\| (\\d+) \\| (\\d+) \\| (\\d+) \\| (\\d+) \\| (\\d+) \\| ([a-z, ]+) \\|\\s*$");
    for (std::string line; std::getline(lines, line);)
    {
        std::smatch m;
        if (!std::regex_match(line, m, row))
            continue;
        Row r;
        r.stage = std::stoi(m[1]);
        r.episode = std::stoi(m[2]);
        r.turns = std::stoi(m[3]);
        r.states = std::stoi(m[4]);
        r.corridor = std::stoi(m[5]);
        std::istringstream kinds(m[6].str());
        for (std::string k; std::getline(kinds, k, ',');)
        {
            // The split is at commas only, so "guard, trap" yields "guard" and " trap"; the
            // leading space must go for the names to equal those in Kinds().
            k.erase(0, k.find_first_not_of(' '));
            if (k != "none")
                r.kinds.push_back(k);
        }
        // If a stage is listed twice, the later row replaces the earlier one.
        rows[r.stage] = r;
    }
    return rows;
}

// The table's kinds, in its order, and the stage-file types that make each.
inline const std::vector<std::pair<std::string, std::vector<std::string>>>& Kinds()
{
    // KindsOf returns names in this order, so reordering entries changes its result. A name needs
    // lower-case letters or spaces only, or ParseTable skips the row that uses it.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> kinds = {
        {"guard", {"guard", "hidden_guard"}},
        {"watcher", {"watcher"}},
        {"runner", {"runner"}},
        {"boss", {"boss"}},
        {"trap", {"trap", "trap_button"}},
        {"launcher", {"range", "range_button"}},
        {"swamp", {"swamp"}},
        {"gate", {"door_fence"}},
        {"key", {"door_key"}},
        {"hole", {"oneway_enter", "twoway_enter"}},
        {"bush", {"bush"}},
        {"citizen", {"citizen"}},
        {"article", {"article"}},
        {"bat", {"weapon"}}};
    return kinds;
}

inline const std::set<std::string>& Dangers()
{
    // These are names from the left column of Kinds(), not stage-file types: "launcher", not
    // "range".
    static const std::set<std::string> dangers = {"guard", "watcher",  "runner", "boss",
                                                  "trap",  "launcher", "swamp"};
    return dangers;
}

inline std::vector<std::string> KindsOf(const std::string& stageFile)
{
    std::vector<std::string> out;
    for (const auto& [name, types] : Kinds())
        for (const std::string& t : types)
            if (stageFile.find("<type>" + t + "</type>") != std::string::npos)
            {
                // One matching type is enough; the break keeps a kind from being listed twice when
                // a file holds both guard and hidden_guard. The closing tag in the search keeps
                // "trap" from matching "trap_button".
                out.push_back(name);
                break;
            }
    return out;
}

using Cell = std::pair<int, int>;

inline std::vector<Cell> Cells(const std::string& value)
{
    // "3,2|3,0" gives (3,2) and (3,0). An empty value gives no cells, so a caller's at(0) throws.
    std::vector<Cell> out;
    std::istringstream in(value);
    for (std::string c; std::getline(in, c, '|');)
        if (!c.empty())
            out.emplace_back(std::stoi(c.substr(0, c.find(','))), std::stoi(c.substr(c.find(',') + 1)));
    return out;
}

// The longest straight stretch of one-wide tiles (blocked on both sides
// across it) that every way from the start to the exit walks: tiles no way
// goes round, one after the other. Obstacles, launchers and the stage's edge block;
// a hole joins its entry to its way out (a two-way hole both ways).
inline int LongestForcedCorridor(const std::string& text)
{
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("<stageSize>(\\d+),(\\d+)</stageSize>")))
        return -1;
    const int width = std::stoi(m[1]), height = std::stoi(m[2]);
    std::set<Cell> blocked;
    // Size must directly precede position. An obstacle of size 2,3 at 4,5 blocks x 4 to 5 and y 5
    // to 7; cells beyond the edge do no harm, since free() already rejects them.
    static const std::regex obstacle("<obstacle><assetName>[^<]*</assetName><size>(\\d+),(\\d+)</size>"
                                     "<position>(-?\\d+),(-?\\d+)</position>");
    for (std::sregex_iterator it(text.begin(), text.end(), obstacle), end; it != end; ++it)
        for (int i = 0; i < std::stoi((*it)[1]); ++i)
            for (int j = 0; j < std::stoi((*it)[2]); ++j)
                blocked.insert({std::stoi((*it)[3]) + i, std::stoi((*it)[4]) + j});
    static const std::regex launcher("<position>(\\d+),(\\d+)</position><type>range</type>");
    for (std::sregex_iterator it(text.begin(), text.end(), launcher), end; it != end; ++it)
        blocked.insert({std::stoi((*it)[1]), std::stoi((*it)[2])});
    std::regex_search(text, m, std::regex("<startPosition>([^<]*)<"));
    const Cell start = Cells(m[1]).at(0);
    std::regex_search(text, m, std::regex("<endPosition>([^<]*)<"));
    const Cell goal = Cells(m[1]).at(0);
    std::map<Cell, std::vector<Cell>> holes;
    for (const char* kind : {"oneway", "twoway"})
    {
        const std::regex in(std::string("<position>(\\d+,\\d+)</position><type>") + kind +
                            "_enter</type><set>(-?\\d+)</set>");
        const std::regex out(std::string("<position>(\\d+,\\d+)</position><type>") + kind +
                             "_exit</type><set>(-?\\d+)</set>");
        // Entries and exits pair up by equal set number, and an entry is joined to each exit of
        // its set.
        for (std::sregex_iterator a(text.begin(), text.end(), in), end; a != end; ++a)
            for (std::sregex_iterator b(text.begin(), text.end(), out); b != end; ++b)
                if ((*a)[2] == (*b)[2])
                {
                    holes[Cells((*a)[1]).at(0)].push_back(Cells((*b)[1]).at(0));
                    if (std::string(kind) == "twoway")
                        holes[Cells((*b)[1]).at(0)].push_back(Cells((*a)[1]).at(0));
                }
    }
    auto free = [&](Cell p)
    { return p.first >= 0 && p.first < width && p.second >= 0 && p.second < height && !blocked.count(p); };
    // Searches from the start with one tile treated as a wall, and tells whether the goal can
    // still be reached. The seen set queues a tile once, so loops through two-way holes end.
    auto reaches = [&](Cell without)
    {
        std::set<Cell> seen = {start};
        std::vector<Cell> todo = {start};
        while (!todo.empty())
        {
            const Cell p = todo.back();
            todo.pop_back();
            if (p == goal)
                return true;
            std::vector<Cell> next = {{p.first + 1, p.second},
                                      {p.first - 1, p.second},
                                      {p.first, p.second + 1},
                                      {p.first, p.second - 1}};
            if (auto h = holes.find(p); h != holes.end())
                next.insert(next.end(), h->second.begin(), h->second.end());
            for (const Cell& q : next)
                if (free(q) && q != without && seen.insert(q).second)
                    todo.push_back(q);
        }
        return false;
    };
    int longest = 0;
    // The first pass finds corridors running along y, blocked at left and right; the second finds
    // those along x.
    for (const auto& [across, along] :
         {std::pair<Cell, Cell>{{1, 0}, {0, 1}}, std::pair<Cell, Cell>{{0, 1}, {1, 0}}})
    {
        std::set<Cell> narrow;
        // Off-stage tiles count as blocked, so a tile at x = 0 is narrow in the first pass as soon
        // as x = 1 is blocked.
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                if (free({x, y}) && !free({x + across.first, y + across.second}) &&
                    !free({x - across.first, y - across.second}))
                    narrow.insert({x, y});
        for (const Cell& p : narrow)
        {
            if (narrow.count({p.first - along.first, p.second - along.second}))
                continue; // not the run's first tile
            std::vector<Cell> run = {p};
            while (narrow.count({run.back().first + along.first, run.back().second + along.second}))
                run.push_back({run.back().first + along.first, run.back().second + along.second});
            int stretch = 0;
            for (const Cell& q : run)
            {
                // A tile that can be bypassed resets the count: forced, forced, bypassed, forced
                // counts 1, 2, 0, 1. The start needs its own test because reaches() begins there
                // whatever tile is left out.
                stretch = q == start || q == goal || !reaches(q) ? stretch + 1 : 0;
                longest = std::max(longest, stretch);
            }
        }
    }
    return longest;
}

// What the table breaks of the rules for episodes 2 to 4: no corridor
// longer than three tiles; from each episode's third stage on two kinds of
// danger; its stage 10 among its two hardest normal stages by states; its
// first stage searched more, in no fewer turns, than the previous
// episode's first.
inline std::vector<std::string> RuleBreaks(const std::map<int, Row>& table)
{
    std::vector<std::string> out;
    auto row = [&](int stage) -> const Row*
    {
        auto it = table.find(stage);
        return it == table.end() ? nullptr : &it->second;
    };
    for (int e = 2; e <= 4; ++e)
    {
        std::vector<const Row*> normal;
        for (int n = 1; n <= 10; ++n)
        {
            // Episode 2 has stages 101 to 110, and its hidden stage is 20000.
            const Row* r = row((e - 1) * 100 + n);
            if (r == nullptr)
            {
                // Stops at the first gap, because the later checks need all ten rows.
                out.push_back("stage " + std::to_string((e - 1) * 100 + n) + " has no row");
                return out;
            }
            normal.push_back(r);
        }
        std::vector<const Row*> all = normal;
        // The hidden stage is optional and is held to the corridor rule alone.
        if (const Row* hidden = row(e * 10000))
            all.push_back(hidden);
        for (const Row* r : all)
            if (r->corridor > 3)
                out.push_back("stage " + std::to_string(r->stage) + ": every way out walks a corridor of " +
                              std::to_string(r->corridor) + " tiles");
        for (size_t n = 2; n < normal.size(); ++n)
        {
            const auto& k = normal[n]->kinds;
            if (std::count_if(k.begin(), k.end(),
                              [](const std::string& s) { return Dangers().count(s) != 0; }) < 2)
                out.push_back("stage " + std::to_string(normal[n]->stage) +
                              ": fewer than two kinds of danger");
        }
        std::vector<int> states;
        for (const Row* r : normal)
            states.push_back(r->states);
        // Sorted from highest to lowest, so states[1] is the second highest. A tie passes: with
        // 900, 700, 700, a stage 10 at 700 is accepted.
        std::sort(states.rbegin(), states.rend());
        if (normal.back()->states < states[1])
            out.push_back("stage " + std::to_string(normal.back()->stage) + ": " +
                          std::to_string(normal.back()->states) +
                          " states, not among its episode's two hardest");
        // Episode 3 is compared with stage 101. States must rise, but turns may stay equal: after
        // 500 states in 12 turns, 501 in 12 passes and 500 in 13 does not.
        const Row* before = row(e == 2 ? 1 : (e - 2) * 100 + 1);
        if (before != nullptr && (normal[0]->states <= before->states || normal[0]->turns < before->turns))
            out.push_back("stage " + std::to_string(normal[0]->stage) + ": not beyond stage " +
                          std::to_string(before->stage) + ", the previous episode's first");
    }
    return out;
}
} // namespace StageDifficulty
