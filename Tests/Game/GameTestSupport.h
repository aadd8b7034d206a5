#pragma once
// Shared by the game's test programs: a fixture with a storage folder and a
// shipped-data folder of its own (the documents folder under a temporary
// user-data folder, the bundle's "Data" folder beside it), every static
// table and user field back at its start, and small managed helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"
#include "Game/ZN/ZNTimeHelper.h"
#include "Runtime/Core/FileUtilities.h"
#include "Tests/Support/TemporaryGameFolder.h"

namespace GameTests
{
inline System::String* S(const std::string& text)
{
    return nabrix::StringNewUtf8(text.data(), text.size());
}

inline std::string Utf8(System::String* s)
{
    if (s == nullptr)
        return "<null>";
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data(), out.size() - 1);
}

inline nabrix::ArrayOf<uint8_t>* Bytes(const std::string& bytes)
{
    auto* array = nabrix::ArrayOf<uint8_t>::New((int32_t)bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        (*array)[(int32_t)i] = (uint8_t)bytes[i];
    return array;
}

inline std::string Text(nabrix::ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        return "<null>";
    return std::string(reinterpret_cast<const char*>(bytes->Items()), (size_t)bytes->Length());
}

// The class name of the managed exception the call raises, "" when none.
inline std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        return e.Get()->klass->name;
    }
    return "";
}

// A row list as text: rows separated by " | ", cells "column=value" in the
// row's own order; a value that is not a text shows its text form.
inline std::string Describe(ZN::RowList* rows)
{
    if (rows == nullptr)
        return "<null>";
    std::string out;
    for (int32_t r = 0; r < rows->get_Count(); ++r)
    {
        if (r > 0)
            out += " | ";
        ZN::Row* row = rows->get_Item(r);
        auto* entries = row->_entries.Get();
        for (int32_t i = 0; i < entries->get_Count(); ++i)
        {
            if (i > 0)
                out += ",";
            out += Utf8(static_cast<System::String*>(entries->Keys()[i])) + "=" +
                   Utf8(nabrix::CallVirtual<&System::Object::ToString>(entries->Values()[i]));
        }
    }
    return out;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class GameStorageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folders.Make("game"));
        m_Folder = m_Folders.Path();
        std::filesystem::create_directories(m_Folder + "/bundle/Data/DataStorage");
        ResetGameState();
    }

    void TearDown() override
    {
        m_Folders.Release();
        ResetGameState();
    }

    // Everything a new run of the game starts from.
    static void ResetGameState()
    {
        GameData::DataContainer::ResetAll();
        GameData::UserData::ResetAll();
        GameData::LocalTextData::instance = nullptr;
        ZN::ZNDebug::isDebug = true;
        ZN::ZNDebug::isCoreDebug = true;
        ZN::ZNTimeHelper::customInterval = 0;
    }

    // The documents folder the game stores its files in.
    std::string Documents() const { return m_Folder + "/user/Documents"; }
    std::string Stored(const std::string& name) const { return Documents() + "/" + name; }
    std::string ShippedFolder() const { return m_Folder + "/bundle/Data/DataStorage"; }
    void Ship(const std::string& table, const std::string& text) const
    {
        WriteFile(ShippedFolder() + "/" + table + ".txt", text);
    }
    // Ships the game's own content tables.
    void ShipContent() const
    {
        std::filesystem::copy(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage", ShippedFolder(),
                              std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::recursive);
    }

    std::string m_Folder;

private:
    TemporaryGameFolder m_Folders;
};
} // namespace GameTests
