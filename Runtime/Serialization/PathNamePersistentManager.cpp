/*
 * Gives each distinct path one file index, which the base manager uses to find the file's slot. A
 * path is normalised, folded to lower case and looked up in the map; a new one is appended to the
 * list and gets a slot in the base. The creation function places the manager in labelled memory.
 */
#include "Runtime/Serialization/PathNamePersistentManager.h"

#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"

#include <new>

namespace
{
std::string ToLowerASCII(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return lower;
}

// "./a", "a/./b" and "a//b" name the same file as "a" and "a/b": one file
// must get one index, or its objects would be loaded twice under two.
std::string NormalizePath(const std::string& path)
{
    std::string result;
    result.reserve(path.size());
    if (!path.empty() && path[0] == '/')
        result += '/';
    size_t start = 0;
    // The bound is inclusive so that the last component is handled too. "a//./b/" splits into "a",
    // "", ".", "b" and "", which gives "a/b". A ".." component is kept as it is.
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const size_t length = end - start;
        if (length != 0 && !(length == 1 && path[start] == '.'))
        {
            if (!result.empty() && result.back() != '/')
                result += '/';
            result.append(path, start, length);
        }
        start = end + 1;
    }
    return result;
}
} // namespace

PathNamePersistentManager::PathNamePersistentManager(int cacheBlockCount) : PersistentManager(cacheBlockCount)
{
}

PathNamePersistentManager::~PathNamePersistentManager() = default;

int32_t PathNamePersistentManager::PathToFileIndex(const std::string& path, bool create)
{
    return PathToFileIndexInternal(path, create);
}

int32_t PathNamePersistentManager::PathToFileIndexInternal(const std::string& givenPath, bool create)
{
    const std::string path = NormalizePath(givenPath);
    std::string key = ToLowerASCII(path);
    auto it = m_PathMap.find(key);
    if (it != m_PathMap.end())
        return it->second;
    if (!create)
        return -1;
    // The index is the position in m_PathList and also in the base's slot arrays, so the push and
    // AddFileSlot must stay together.
    int32_t index = (int32_t)m_PathList.size();
    m_PathMap.emplace(key, index);
    m_PathList.push_back(path);
    AddFileSlot();
    return index;
}

std::string PathNamePersistentManager::FileIndexToPath(int32_t fileIndex) const
{
    if (fileIndex < 0 || (size_t)fileIndex >= m_PathList.size())
        return std::string();
    return m_PathList[fileIndex];
}

PathNamePersistentManager* CreatePathNamePersistentManager()
{
    void* memory = MallocWithLabel(sizeof(PathNamePersistentManager), 16, kMemManagerId);
    // Built in place in labelled memory, so it must be ended by DestroyPersistentManager, not by
    // delete.
    return new (memory) PathNamePersistentManager(2);
}

bool IsBuiltinResourcesFile(const std::string& path)
{
    static const char* const kBuiltinNames[] = {"library/velmo default resources", "library/velmo_web_old",
                                                "library/velmo editor resources"};
    for (const char* name : kBuiltinNames)
    {
        if (CompareIgnoreCase(path.c_str(), name) == 0)
            return true;
    }
    return false;
}
