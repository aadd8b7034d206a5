/*
 * Keeps one table from tag text to integer id, filled on first lookup and scanned by value to get
 * a name back. Releasing it voids the ids handed out before, as numbering restarts at 0.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include <map>
#include <string>

namespace
{
struct CaseInsensitiveLess
{
    static int Fold(char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : (signed char)c; }
    bool operator()(const std::string& a, const std::string& b) const
    {
        const char* x = a.c_str();
        const char* y = b.c_str();
        for (;; ++x, ++y)
        {
            const int fx = Fold(*x);
            const int fy = Fold(*y);
            if (fx != fy)
                return fx < fy;
            if (*x == '\0')
                return false;
        }
    }
};

std::map<std::string, int, CaseInsensitiveLess>& TagTable()
{
    static std::map<std::string, int, CaseInsensitiveLess> table;
    return table;
}
} // namespace

int ShaderTagNameToID(const char* name)
{
    auto& table = TagTable();
    // Null is looked up as the empty text.
    const std::string key(name != nullptr ? name : "");
    auto it = table.find(key);
    if (it != table.end())
        return it->second;
    // The size before the insert is the next free id; entries are never removed singly, so no two
    // share one.
    const int id = (int)table.size();
    table.emplace(key, id);
    return id;
}

const char* ShaderTagIDToName(int id)
{
    for (const auto& entry : TagTable())
        if (entry.second == id)
            return entry.first.c_str();
    return "<unknown tag>";
}

void ReleaseShaderTagTable()
{
    TagTable().clear();
}
