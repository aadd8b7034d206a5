// libFuzzer target: the player's tables through the real load. The input is
// stored as the user table or the clear table (the first byte picks which,
// and whether a last good copy lies beside it), then the base load runs as
// at a launch after the first (the other tables stored). Whatever the
// bytes, the player's file is never written over: afterwards the bytes are
// either still the table (it was read) or kept aside as "name.damaged", and
// the table is there with its last good copy (restored from that copy when
// the input is damaged beside one).
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz UserTablesLoad.
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNSecurity.h"
#include "Game/ZN/ZNText.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/TestTemporary.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
std::string g_Documents;
// The documents folder of a launch before: every table stored with its
// last good copy, so an input writes only what its own table needs (each
// write is flushed to the disk).
std::string g_StoredTables;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogRedirectCallback(&DiscardFuzzLogText);
    std::string folder = TestTemporaryPath("velmo-user-tables-fuzz-XXXXXX");
    if (mkdtemp(folder.data()) == nullptr)
        std::abort();
    setenv("VELMO_USER_DATA", (std::string(folder) + "/user").c_str(), 1);
    g_Documents = std::string(folder) + "/user/Documents";
    std::filesystem::create_directories(g_Documents);
    // The shipped tables, as the player's data folder holds them.
    std::filesystem::create_directories(std::string(folder) + "/bundle/Data");
    std::filesystem::copy(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage",
                          std::string(folder) + "/bundle/Data/DataStorage",
                          std::filesystem::copy_options::recursive);
    SetApplicationBundlePath(std::string(folder) + "/bundle");
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    ZN::ZNDebug::isDebug = false;
    ZN::ZNDebug::isCoreDebug = false;
    GameData::DataIOManager::LoadBaseAll();
    g_StoredTables = std::string(folder) + "/stored";
    std::filesystem::copy(g_Documents, g_StoredTables, std::filesystem::copy_options::recursive);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1 << 20))
        return 0;
    const std::string table = (data[0] & 1) ? "RVStageClearData.rvd" : "RVUserData.rvd";
    const bool checked = (data[0] & 2) != 0;
    const bool withCopy = (data[0] & 4) != 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (checked)
    {
        // Through the check, so mutations also reach good files' content.
        auto* plain = nabrix::ArrayOf<uint8_t>::New((int32_t)bytes.size());
        if (!bytes.empty())
            memcpy(plain->Items(), bytes.data(), bytes.size());
        auto* sealed = ZN::ZNSecurity::EncryptCheckedBytesByZNAES(plain);
        bytes.assign(reinterpret_cast<const char*>(sealed->Items()), (size_t)sealed->Length());
    }
    std::filesystem::remove_all(g_Documents);
    std::filesystem::copy(g_StoredTables, g_Documents, std::filesystem::copy_options::recursive);
    std::filesystem::remove(g_Documents + "/" + table + ".bak");
    Write(g_Documents + "/" + table, bytes);
    // The last good copy: a player's own user table (an identifier, stage
    // 5, past the first launch), or the shipped clear table.
    if (withCopy)
        Write(g_Documents + "/" + table + ".bak",
              table == "RVUserData.rvd"
                  ? std::string("userID\tcurrentEpisode\tcurrentStage\tlastEpisode\tlastStage\t"
                                "lastStageWithoutHidden\tisFirst\tenableBGM\tenableSFX\tenableRecode\t"
                                "enableReviewPopup\tplayedCutSceneNum\tmoveSpeed\tcostumeNum\n"
                                "fuzz-player\t1\t5\t1\t5\t5\tFalse\tTrue\tTrue\tFalse\tTrue\t0\t10\t0")
                  : Read(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/" +
                         table.substr(2, table.size() - 6) + ".txt"));
    GameData::DataContainer::ResetAll();
    GameData::UserData::ResetAll();
    GameData::DataIOManager::LoadBaseAll();
    const std::string after = Read(g_Documents + "/" + table);
    const std::string aside = Read(g_Documents + "/" + table + ".damaged");
    // Afterwards the table is there, with its last good copy beside it:
    // read, restored from the copy, or (without a good copy) the shipped one.
    if (after.empty() || !std::filesystem::exists(g_Documents + "/" + table + ".bak"))
        std::abort();
    // Kept aside, or read: then still there as it was, or stored again (with
    // its check, or saved by the game after reading it).
    if (aside == bytes)
    {
        // Damaged beside a good copy: the copy is what is read and stored.
        if (withCopy && table == "RVUserData.rvd" &&
            (GameData::UserData::userID.Get() == nullptr ||
             ZN::Utf8(GameData::UserData::userID) != "fuzz-player" || GameData::UserData::currentStage != 5))
            std::abort();
        return 0;
    }
    if (after != bytes && after.compare(0, 8, std::string("ZN\x80RZNC1", 8)) != 0)
        std::abort();
    return 0;
}
