#pragma once
// An OpenGL ES context of the requested API on the shared EGL host, current
// for the test, with the layer's entry-point table loaded as a back end
// would load it.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Tests/Support/EGLTestFixture.h"

class EAGLContext;

class GlesContextFixture : public EGLTestFixture
{
protected:
    explicit GlesContextFixture(int api = 3) : m_API(api) {}
    void SetUp() override;
    void TearDown() override;

    GLESEntryPoints m_Entries{};
    int m_API;

private:
    EAGLContext* m_Context = nullptr;
    bool m_CheckErrors = false;
    GLESEntryPoints* m_PreviousEntries = nullptr;
};
