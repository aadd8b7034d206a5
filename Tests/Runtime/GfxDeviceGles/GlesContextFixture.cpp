/*
 * Makes an ES 2.0 or 3.0 context current for a test and points the global gGLES at a table of
 * entry points loaded for it. Teardown puts the earlier table back, reports GL errors the test
 * left and destroys the context. Derived fixtures run this SetUp first and this TearDown last,
 * since their own GL work needs the context.
 */
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"

#include "Platform/OpenGLES/EAGLContext.h"

#include <cstring>

void GlesContextFixture::SetUp()
{
    EGLTestFixture::SetUp();
    if (HasFatalFailure())
        return;
    m_Context =
        EAGLContext::initWithAPI(m_API == 2 ? kEAGLRenderingAPIOpenGLES2 : kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(nullptr, m_Context);
    ASSERT_TRUE(EAGLContext::setCurrentContext(m_Context));
    if (m_API == 2)
    {
        // An ES 2.0 device must meet ES 2.0's limits: Mesa gives a 3.2 context
        // unless the process asked for 2.0 before its first context.
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ASSERT_TRUE(version && std::strncmp(version, "OpenGL ES 2.", 12) == 0)
            << "got " << (version ? version : "no version")
            << ": ES 2.0 tests run in their own process with MESA_GLES_VERSION_OVERRIDE=2.0 (ctest sets it)";
    }
    // Set only once the context has passed its checks, so a failed set-up adds no GL error reports
    // of its own.
    m_CheckErrors = true;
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
    // glGetError hands out and clears one error at a time, hence the loop. It asks the current
    // context, so the check is skipped when another one is current.
    if (m_Context)
    {
        // Nothing the test did may leave a GL error behind.
        if (m_CheckErrors && EAGLContext::currentContext() == m_Context)
            for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
                ADD_FAILURE() << "GL error 0x" << std::hex << error << " left by the test";
        // Unbound before deletion, so no destroyed context stays current.
        EAGLContext::setCurrentContext(nullptr);
        delete m_Context;
        m_Context = nullptr;
    }
    EGLTestFixture::TearDown();
}
