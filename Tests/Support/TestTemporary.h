#pragma once
// Where tests make their temporary files and folders. Each test program
// runs in a temporary folder of its own (TMPDIR, set by the test main),
// which it removes when it ends, with whatever its tests left in it: a
// test stopped by a failed assertion, a death test's child or a killed
// player leaves nothing behind in the machine's /tmp.
#include <string>

// "<temporary folder>/<name>", for mkdtemp/mkstemp patterns and plain
// paths alike ("velmo-audio-XXXXXX").
std::string TestTemporaryPath(const std::string& name);

// A test program's own temporary folder (TMPDIR), removed with everything
// in it when the object goes: what a test leaves (one stopped by a failed
// assertion, a death test's child, which ends without its fixture's
// TearDown, a player a test killed, a fuzz target's folders, which live as
// long as the process) goes with it. A program started by a test (a death
// test's child, a player) finds VELMO_TEST_TEMPORARY set and uses its
// parent's. Made first thing in a test program's main.
class OwnTemporaryFolder
{
public:
    OwnTemporaryFolder();
    ~OwnTemporaryFolder();
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

private:
    std::string m_Folder;
    int m_Owner = 0;
};
