#pragma once
// The build the player runs: its scenes in build order (and the data-folder
// file holding each), a few build options, the content's engine version and
// the per-class serialization hashes asset bundles are checked against.
// Global game manager of slot 10, read from "mainData".
#include "Runtime/Objects/GameManager.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BuildSettings : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(BuildSettings, 141, GlobalGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kFlagBlockSize = 11
    };
    typedef std::pair<int32_t, uint32_t> ClassHash;

    BuildSettings(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;

    // "" for an index outside the list.
    std::string GetLevelFileName(int index) const;
    // The scene path's last component without extension; "" out of range.
    std::string GetLevelName(int index) const;
    // First level whose name equals name ignoring ASCII case; -1 when none.
    int GetLevelIndex(const std::string& name) const;
    int GetLevelCount() const { return (int)m_LevelFileNames.size(); }
    // 0 for a class the table does not list.
    uint32_t GetRuntimeClassHash(int32_t classID) const;
    uint32_t GetContentVersionNumber() const { return m_ContentVersionNumber; }

    std::vector<std::string> levels;
    std::vector<ClassHash> runtimeClassHashes;
    // Stored and read back; nothing acts on them.
    uint8_t m_FlagBlock[kFlagBlockSize];
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasOculusPlugin = false;
    std::string m_Version;
    // Carried through unchanged and never printed: it may be a credential.
    std::string m_AuthToken;

private:
    std::vector<std::string> m_LevelFileNames;
    uint32_t m_ContentVersionNumber;
};

// The manager of slot 10; null until the global managers were loaded.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPointer();
