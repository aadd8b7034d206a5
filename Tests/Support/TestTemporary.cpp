/*
 * Gives a test program a temporary folder and hands it on through the environment, so that
 * TestTemporaryPath, which reads TMPDIR at each call, leads into it until the owning object is
 * destroyed.
 */
#include "Tests/Support/TestTemporary.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

std::string TestTemporaryPath(const std::string& name)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && folder[0] == '/' ? folder : "/tmp") + "/" + name;
}

OwnTemporaryFolder::OwnTemporaryFolder()
{
    const char* inherited = std::getenv("VELMO_TEST_TEMPORARY");
    if (inherited != nullptr && *inherited != '\0')
        return;
    // The pattern is made while TMPDIR still has the caller's value, so the folder lies in the
    // caller's.
    std::string pattern = TestTemporaryPath("velmo-tests-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    m_Folder = pattern;
    m_Owner = int(getpid());
    setenv("TMPDIR", m_Folder.c_str(), 1);
    setenv("VELMO_TEST_TEMPORARY", m_Folder.c_str(), 1);
}

OwnTemporaryFolder::~OwnTemporaryFolder()
{
    // A forked child that returns through here leaves the folder to its
    // parent.
    if (m_Folder.empty() || int(getpid()) != m_Owner)
        return;
    std::error_code error;
    std::filesystem::remove_all(m_Folder, error);
}
