#include "Tests/Support/EGLTestFixture.h"

#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLContext.h"

#include <string>

void EGLTestFixture::SetUp()
{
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
    if (!m_Host)
        return;
    EAGLContext::setCurrentContext(nullptr);
    m_Host->Close();
    PlatformHost::SetCurrent(nullptr);
    m_Host.reset();
}
