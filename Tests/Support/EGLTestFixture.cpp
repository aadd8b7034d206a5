#include "Tests/Support/EGLTestFixture.h"

#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/GfxDevice/GLES/ProgramBinaryCache.h"
#include "Tests/Support/TestTemporary.h"

#include <cstdlib>
#include <string>
#include <vector>

void EGLTestFixture::SetUp()
{
    // Devices keep linked programs in a cache: each test gets an empty one
    // of its own, so no test loads what an earlier run stored.
    std::string pattern = TestTemporaryPath("velmo-gl-cache-XXXXXX");
    if (mkdtemp(pattern.data()) != nullptr)
    {
        m_ProgramCacheRoot = pattern;
        SetProgramBinaryCacheRoot(m_ProgramCacheRoot);
    }
    m_Host = PlatformHost::Create(PlatformHostKind::Headless);
    std::string error;
    if (!m_Host->Open(error))
    {
        m_Host.reset();
        FAIL() << "cannot open OpenGL ES (run without the gles label to leave these tests out): " << error;
    }
    m_Host->UseSteppedClock();
    PlatformHost::SetCurrent(m_Host.get());
}

void EGLTestFixture::TearDown()
{
    if (!m_ProgramCacheRoot.empty())
    {
        SetProgramBinaryCacheRoot("");
        DeleteFileOrDirectory(m_ProgramCacheRoot);
        m_ProgramCacheRoot.clear();
    }
    if (!m_Host)
        return;
    EAGLContext::setCurrentContext(nullptr);
    m_Host->Close();
    PlatformHost::SetCurrent(nullptr);
    m_Host.reset();
}
