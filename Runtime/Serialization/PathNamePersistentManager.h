#pragma once
// The persistent manager the player creates: it adds the table that turns a
// path name into its file index and back. Paths are normalised ("." parts and
// doubled slashes dropped) and keyed with ASCII letters folded to lower case;
// the table keeps each normalised path as first written. Indices
// are handed out from 0 in order of first use and never reused.
#include "Runtime/Serialization/PersistentManager.h"

#include <map>
#include <string>
#include <vector>

class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int cacheBlockCount);
    ~PathNamePersistentManager() override;

    int32_t PathToFileIndex(const std::string& path, bool create) override;
    int32_t PathToFileIndexInternal(const std::string& path, bool create) override;
    std::string FileIndexToPath(int32_t fileIndex) const override;

private:
    std::map<std::string, int32_t> m_PathMap;
    std::vector<std::string> m_PathList;
};

// Creates the one manager (label Manager, two cached blocks per file).
PathNamePersistentManager* CreatePathNamePersistentManager();

// "library/velmo default resources", "library/velmo_web_old" and
// "library/velmo editor resources", ignoring ASCII case.
bool IsBuiltinResourcesFile(const std::string& path);
