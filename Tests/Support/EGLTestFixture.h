#pragma once
// A GoogleTest fixture for tests that need OpenGL ES: opens the headless
// platform host (Mesa's EGL surfaceless platform) with a stepped refresh
// clock, makes it the current host, and closes it after the test. A host
// that cannot be opened fails the test with the reason. Linked programs are
// cached in a temporary folder of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

class PlatformHost;

class EGLTestFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    PlatformHost& Host() { return *m_Host; }

private:
    std::unique_ptr<PlatformHost> m_Host;
    std::string m_ProgramCacheRoot;
};
