// The GLES back ends make GLSL programs for the "!!GLES" and "!!GLES3"
// program texts of shaders (the device's CreateGpuProgram reaches them
// through the program maker).
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"

namespace
{
GpuProgram* MakeGlslProgram(const char* body, GpuProgramCreateContext& context)
{
    return new GlslGpuProgramGLES(body, context);
}

struct GlslProgramMakerRegistration
{
    GlslProgramMakerRegistration() { RegisterGlslProgramMaker(&MakeGlslProgram); }
} g_GlslProgramMakerRegistration;
} // namespace
