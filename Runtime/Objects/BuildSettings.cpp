#include "Runtime/Objects/BuildSettings.h"

#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cstring>

namespace
{
// Type-tree names of the stored flag block, one byte each.
const char* const kFlagNames[BuildSettings::kFlagBlockSize] = {
    "m_BuildFlag0", "m_BuildFlag1", "m_BuildFlag2", "m_BuildFlag3", "m_BuildFlag4",  "m_BuildFlag5",
    "m_BuildFlag6", "m_BuildFlag7", "m_BuildFlag8", "m_BuildFlag9", "m_BuildFlag10",
};

std::string LevelNameFromPath(const std::string& path)
{
    return StripFileExtension(GetLastPathComponent(path));
}
} // namespace

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Version(GetEngineVersionString()),
      m_ContentVersionNumber(ParseVersionNumber(m_Version.c_str()))
{
    std::memset(m_FlagBlock, 0, sizeof(m_FlagBlock));
}

void BuildSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_LevelFileNames = levels;
    if (levels.empty())
    {
        // A build always has a scene 0: the one stored in "mainData".
        m_LevelFileNames.assign(1, "mainData");
        levels.assign(1, std::string());
    }
    else
    {
        m_LevelFileNames[0] = "mainData";
        for (size_t i = 1; i < m_LevelFileNames.size(); i++)
            m_LevelFileNames[i] = FormatString("level%d.level", (int)(i - 1));
    }
    m_ContentVersionNumber = ParseVersionNumber(m_Version.c_str());
}

std::string BuildSettings::GetLevelFileName(int index) const
{
    if (index < 0 || index >= (int)m_LevelFileNames.size())
        return std::string();
    return m_LevelFileNames[(size_t)index];
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= (int)levels.size())
        return std::string();
    return LevelNameFromPath(levels[(size_t)index]);
}

int BuildSettings::GetLevelIndex(const std::string& name) const
{
    for (size_t i = 0; i < levels.size(); i++)
    {
        if (CompareIgnoreCase(LevelNameFromPath(levels[i]).c_str(), name.c_str()) == 0)
            return (int)i;
    }
    return -1;
}

uint32_t BuildSettings::GetRuntimeClassHash(int32_t classID) const
{
    // The table is kept sorted by class identifier by whoever writes it.
    auto it = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), classID,
                               [](const ClassHash& entry, int32_t id) { return entry.first < id; });
    if (it == runtimeClassHashes.end() || it->first != classID)
        return 0;
    return it->second;
}

template <class TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Build settings hold no references.
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
        return;
    else
    {
        transfer.SetVersion(2);
        TRANSFER(levels);
        for (int i = 0; i < kFlagBlockSize; i++)
        {
            bool flag = m_FlagBlock[i] != 0;
            transfer.Transfer(flag, kFlagNames[i]);
            m_FlagBlock[i] = flag ? 1 : 0;
        }
        TRANSFER(enableDynamicBatching);
        TRANSFER(isDebugBuild);
        TRANSFER(usesOnMouseEvents);
        TRANSFER(hasOculusPlugin);
        transfer.Align();
        TRANSFER(m_Version);
        TRANSFER(m_AuthToken);
        transfer.TransferWithTypeString(runtimeClassHashes, "runtimeClassHashes", "map");
    }
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

BuildSettings* GetBuildSettingsPointer()
{
    Object* manager = GetManagerFromSlot(kBuildSettingsSlot);
    return manager != nullptr && manager->IsDerivedFrom<BuildSettings>()
               ? static_cast<BuildSettings*>(manager)
               : nullptr;
}

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsPointer();
}

VELMO_CLASS_PREREGISTRATION(BuildSettings, BuildSettings::PreRegister())
