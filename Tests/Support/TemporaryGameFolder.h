#pragma once
// A test's own temporary folder for what the game reads and writes outside
// the engine: while it is held, VELMO_USER_DATA names its "user" folder (the
// game's documents and preferences) and, when asked, the application bundle
// is its "bundle" folder (the shipped data). Release puts back what was
// there before and removes the folder; the destructor releases too, so a
// test that stops on a failed assertion leaves nothing behind.
#include "Runtime/Core/FileUtilities.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TestTemporary.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class TemporaryGameFolder
{
public:
    enum class Bundle : bool
    {
        Kept,
        Own
    };

    TemporaryGameFolder() = default;
    TemporaryGameFolder(const TemporaryGameFolder&) = delete;
    TemporaryGameFolder& operator=(const TemporaryGameFolder&) = delete;
    ~TemporaryGameFolder() { Release(); }

    // Makes velmo-<kind>-XXXXXX in the temporary folder and points the user data (and with
    // Bundle::Own the application bundle) into it; false when the folder
    // cannot be made (nothing is changed then).
    bool Make(const std::string& kind, Bundle bundle = Bundle::Own)
    {
        Release();
        std::string pattern = TestTemporaryPath("velmo-" + kind + "-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        m_Path = pattern;
        m_UserData.emplace("VELMO_USER_DATA", (m_Path + "/user").c_str());
        if (bundle == Bundle::Own)
        {
            m_PreviousBundle = GetApplicationBundlePath();
            SetApplicationBundlePath(m_Path + "/bundle");
        }
        return true;
    }

    void Release()
    {
        if (m_PreviousBundle)
            SetApplicationBundlePath(*m_PreviousBundle);
        m_PreviousBundle.reset();
        m_UserData.reset();
        if (!m_Path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Path, ignored);
        }
        m_Path.clear();
    }

    // The folder, empty while none is held.
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
    std::optional<ScopedEnvironment> m_UserData;
    std::optional<std::string> m_PreviousBundle;
};
