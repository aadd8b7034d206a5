#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"

#include "Platform/OpenGLES/EAGLContext.h"

void GlesContextFixture::SetUp()
{
    EGLTestFixture::SetUp();
    if (HasFatalFailure())
        return;
    m_Context =
        EAGLContext::initWithAPI(m_API == 2 ? kEAGLRenderingAPIOpenGLES2 : kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(nullptr, m_Context);
    ASSERT_TRUE(EAGLContext::setCurrentContext(m_Context));
    LoadCommonGLESEntryPoints(m_Entries);
    // The 3.0 back end's own entries the tests reach.
    m_Entries.getProgramBinary =
        reinterpret_cast<decltype(m_Entries.getProgramBinary)>(LookupGLFunction("glGetProgramBinary"));
    m_Entries.programBinary =
        reinterpret_cast<decltype(m_Entries.programBinary)>(LookupGLFunction("glProgramBinary"));
    m_Entries.getActiveUniformBlockiv = reinterpret_cast<decltype(m_Entries.getActiveUniformBlockiv)>(
        LookupGLFunction("glGetActiveUniformBlockiv"));
    m_Entries.getActiveUniformBlockName = reinterpret_cast<decltype(m_Entries.getActiveUniformBlockName)>(
        LookupGLFunction("glGetActiveUniformBlockName"));
    m_Entries.uniformBlockBinding =
        reinterpret_cast<decltype(m_Entries.uniformBlockBinding)>(LookupGLFunction("glUniformBlockBinding"));
    m_Entries.getActiveUniformsiv =
        reinterpret_cast<decltype(m_Entries.getActiveUniformsiv)>(LookupGLFunction("glGetActiveUniformsiv"));
    m_Entries.bindBufferBase =
        reinterpret_cast<decltype(m_Entries.bindBufferBase)>(LookupGLFunction("glBindBufferBase"));
    m_PreviousEntries = gGLES;
    gGLES = &m_Entries;
}

void GlesContextFixture::TearDown()
{
    gGLES = m_PreviousEntries;
    if (m_Context)
    {
        EAGLContext::setCurrentContext(nullptr);
        delete m_Context;
        m_Context = nullptr;
    }
    EGLTestFixture::TearDown();
}
