/*
 * Collects the GLES helpers that do not depend on one device: capability detection, a
 * program-binding cache, index and colour packing for immediate drawing, texture unit records, and
 * the handling of lost or handed-over contexts. Detection needs a current context and fills the
 * caller's capability record, which gGLESCaps then points into. The drawing helpers work on
 * records or buffers passed in by the caller, so their cached values hold only while GL changes go
 * through them. The lost-names flag is shared by the whole process and is raised for the lifetime
 * of a scope object. Clipping everything and restoring the scissor are two halves of one
 * operation, as are releasing a context and making it current again.
 */
#include "Runtime/GfxDevice/GLES/GLESCommon.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Platform/AppShellInterface.h"

#include <unistd.h>

#define EGL_NO_X11
#include <EGL/egl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

GLESDeviceState* gGLESState = nullptr;
GfxCapabilitiesGLES* gGLESCaps = nullptr;

namespace
{
std::string GetGLString(GLenum name)
{
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    // glGetString returns null on an error, such as no current context, and a std::string must not
    // be built from null.
    return text ? text : "<unknown>";
}

const char* QueryExtensions()
{
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

int PhysicalMemoryMB()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // The product is taken in 64 bits because long may be 32 bits wide, where 4 GB of memory would
    // already overflow. The shift by 20 turns bytes into megabytes.
    return static_cast<int>((static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize)) >> 20);
}
} // namespace

// Steps over three space-terminated words and returns the rest: "OpenGL ES 3.2 Mesa 23.1" gives
// "Mesa 23.1". The first two words are matched by prefix only, and the third need only begin with
// a digit. A string that ends right after the version number has no third space and gives "n/a".
std::string ParseGLESDriverString(const char* version)
{
    const char* cursor = version;
    for (int word = 0; word < 3; ++word)
    {
        bool ok = word == 0   ? strncmp(cursor, "OpenGL", 6) == 0
                  : word == 1 ? strncmp(cursor, "ES", 2) == 0
                              : isdigit(static_cast<unsigned char>(*cursor)) != 0;
        const char* space = strchr(cursor, ' ');
        if (!ok || !space)
            return "n/a";
        cursor = space + 1;
    }
    return cursor;
}

void DetectCommonGLESCapabilities(GfxCapabilities& caps)
{
    GfxCapabilitiesGLES& gles = caps.gles;
    // This is a pointer into the caller's record, not a copy, so the record must stay alive and in
    // place for as long as gGLESCaps is used.
    gGLESCaps = &gles;

    caps.rendererString = GetGLString(GL_RENDERER);
    caps.vendorString = GetGLString(GL_VENDOR);
    caps.versionString = GetGLString(GL_VERSION);
    caps.fixedVersionString = caps.versionString;
    caps.driverString = ParseGLESDriverString(caps.versionString.c_str());

    // Rounds physical memory up to a power of two and takes a quarter of it as video memory: 5700
    // MB rounds to 8192 and reports 2048. If the size is unknown (0), the loop does not run and
    // the integer division 1 / 4 reports 0.
    unsigned memory = 1;
    unsigned physical = static_cast<unsigned>(PhysicalMemoryMB());
    while (memory < physical)
        memory <<= 1;
    caps.videoMemoryMB = static_cast<float>(memory / 4);

    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &gles.maxVertexAttribs);
    glGetIntegerv(GL_MAX_VARYING_VECTORS, &gles.maxVaryings);
    glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &gles.maxVertexTextureUnits);
    // A query enum set before this call is kept; zero selects the core one. hasMultiSample must
    // also be decided beforehand, since without it maxSamples is left as it was.
    if (gles.samplesQueryEnum == 0)
        gles.samplesQueryEnum = GL_MAX_SAMPLES;
    if (gles.hasMultiSample)
        glGetIntegerv(gles.samplesQueryEnum, &gles.maxSamples);

    // Vendors only from what the driver reports: a Mesa or desktop GPU is
    // never taken for a mobile vendor's, so no vendor workaround applies.
    const char* renderer = caps.rendererString.c_str();
    gles.isPowerVR = strstr(renderer, "PowerVR") != nullptr;
    gles.isMali = strstr(renderer, "Mali") != nullptr;
    gles.isAdreno = strstr(renderer, "Adreno") != nullptr;
    gles.isTegra = strstr(renderer, "Tegra") != nullptr;
    gles.isIntel = strstr(renderer, "Intel") != nullptr;
    gles.clearOnDiscard = true;

    const GLESEntryPoints* entries = gGLES;
    // An extension counts only if the driver lists it and its entry points were loaded, so code
    // that tests these flags may call the pointers without checking them again.
    gles.hasDebugMarkers = HasGLExtension("GL_EXT_debug_marker", QueryExtensions) && entries &&
                           entries->pushGroupMarker && entries->popGroupMarker;
    gles.hasQCOMAlphaTest =
        HasGLExtension("GL_QCOM_alpha_test", QueryExtensions) && entries && entries->alphaFuncQCOM;
    gles.hasKHRDebug = HasGLExtension("GL_KHR_debug", QueryExtensions) && entries &&
                       entries->debugMessageControl && entries->debugMessageCallback;

    PrintConsole("Renderer: %s\n", caps.rendererString.c_str());
    PrintConsole("Vendor:   %s\n", caps.vendorString.c_str());
    PrintConsole("Version:  %s\n", caps.versionString.c_str());
    const char* extensions = QueryExtensions();
    if (!extensions)
    {
        PrintConsole("glGetString(GL_EXTENSIONS) - failure\n");
        return;
    }
    // In lines of at most 200 characters, broken between names: a line per
    // extension (well over a hundred on Mesa) would bury everything else the
    // player prints while it starts, and one line of thousands is more than
    // a console shows.
    const size_t kLineLength = 200;
    std::string line = "Extensions:";
    for (const char* at = extensions; *at != '\0';)
    {
        while (*at == ' ')
            ++at;
        const char* end = at;
        while (*end != '\0' && *end != ' ')
            ++end;
        // Trailing spaces lead here with an empty name at the terminator.
        if (end == at)
            break;
        // A line of 190 characters and a name of 12 would make 203, so the line is printed first.
        // A continuation line starts as a single space, and the size test keeps that from being
        // printed as a blank line when one name alone exceeds the limit.
        if (line.size() + 1 + size_t(end - at) > kLineLength && line.size() > 1)
        {
            PrintConsole("%s\n", line.c_str());
            line = " ";
        }
        line += ' ';
        line.append(at, end);
        at = end;
    }
    PrintConsole("%s\n", line.c_str());
}

// Skips the GL call when the program is already bound. currentProgram must therefore match the
// real binding: a glUseProgram made elsewhere without updating it would cause a later, needed bind
// to be skipped.
void UseProgramCached(GLESDeviceState& state, uint32_t program)
{
    if (state.currentProgram == program)
        return;
    glUseProgram(program);
    state.currentProgram = program;
}

// Writes six indices per quad over vertices numbered in fours: quad 0 gives 1,2,0 and 2,3,0, quad
// 1 gives 5,6,4 and 6,7,4. Indices are 16 bits wide, so at most 16384 quads can be addressed
// before they wrap.
void FillQuadIndices(uint16_t* indices, int quads)
{
    for (int q = 0; q < quads; ++q)
    {
        const uint16_t v = uint16_t(q * 4);
        uint16_t* out = indices + size_t(q) * 6;
        out[0] = uint16_t(v + 1);
        out[1] = uint16_t(v + 2);
        out[2] = v;
        out[3] = uint16_t(v + 2);
        out[4] = uint16_t(v + 3);
        out[5] = v;
    }
}

// Returns the number of indices written. An incomplete last quad is dropped, so 10 indices make 2
// quads and 12 output indices, and a negative count gives 0. The output needs room for six indices
// per quad and must not overlap the input, because it grows faster than the input is read.
int SplitQuadsIntoTriangles(const uint16_t* quads, int indexCount, uint16_t* triangles)
{
    const int count = indexCount > 0 ? indexCount / 4 : 0;
    for (int q = 0; q < count; ++q)
    {
        const uint16_t* in = quads + size_t(q) * 4;
        uint16_t* out = triangles + size_t(q) * 6;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = in[2];
        out[4] = in[3];
        out[5] = in[0];
    }
    return count * 6;
}

bool ImmediateRunIsFull(size_t vertices, int primitive)
{
    const size_t kFlushVertices = 2044;
    // A run may end only on a whole primitive, or the next run would start in the middle of one.
    // 2044 is a multiple of 4, so groups of four stop there, while triangles (primitive 0) go on
    // to 2046.
    return vertices >= kFlushVertices && vertices % (primitive == 0 ? 3 : 4) == 0;
}

uint32_t PackImmediateColor(float r, float g, float b, float a)
{
    // Clamping keeps a channel from spilling into its neighbours, and the conversion truncates, so
    // 0.5 becomes 127. Red sits in the lowest byte: (1, 0.5, 0, 1) packs to 0xFF007FFF.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
}

bool IsImmediateTexCoordUnit(int unit)
{
    // The unsigned cast turns negative units into huge values, so one comparison rejects both ends
    // of the range.
    if (unsigned(unit) <= 7u)
        return true;
    ErrorString("Invalid unit for texcoord");
    return false;
}

void SetCurrentPrimitiveType(GLESDeviceState& state, int type)
{
    state.primitiveType = type;
}

// The flags must agree with the values they summarise: identityMatrix with the matrix written here
// (elements 0, 5, 10 and 15 are the diagonal), and both texgen flags with mode -1, for which
// SetTextureUnitTexGen also gives false.
void ResetTextureUnitRecord(GLESTextureUnitRecord& unit)
{
    for (int i = 0; i < 16; ++i)
        unit.matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    for (float& c : unit.envColor)
        c = -1.0f;
    unit.mipBias = 1000000.0f;
    unit.textureName = -1;
    unit.colorCombiner = static_cast<uint32_t>(-1);
    unit.alphaCombiner = static_cast<uint32_t>(-1);
    unit.dimension = 0;
    unit.texGen = -1;
    unit.identityMatrix = true;
    unit.projected = false;
    unit.texGenNeedsPosition = false;
    unit.texGenNeedsNormal = false;
}

// Both flags are derived from the mode, so texGen should be changed through here or they go stale.
// Modes other than 1 to 5 need neither input.
void SetTextureUnitTexGen(GLESTextureUnitRecord& unit, int mode)
{
    unit.texGen = mode;
    unit.texGenNeedsPosition = mode == 2 || mode == 3;
    unit.texGenNeedsNormal = mode == 1 || mode == 4 || mode == 5;
}

bool HasGLESExtension(const char* name)
{
    return FindExtensionInString(QueryExtensions(), name);
}

// Overwrites only the entries it decides and leaves the others as the caller set them. The array
// must reach at least index 59.
void DetectExtensionTextureFormats(bool* formats)
{
    formats[kTexFormatARGB4444] = false;
    const bool s3tc = HasGLESExtension("GL_EXT_texture_compression_s3tc");
    formats[kTexFormatDXT1] = s3tc || HasGLESExtension("GL_EXT_texture_compression_dxt1");
    formats[kTexFormatDXT3] = s3tc || HasGLESExtension("GL_CHROMIUM_texture_compression_dxt3") ||
                              HasGLESExtension("GL_ANGLE_texture_compression_dxt3");
    formats[kTexFormatDXT5] = s3tc || HasGLESExtension("GL_CHROMIUM_texture_compression_dxt5") ||
                              HasGLESExtension("GL_ANGLE_texture_compression_dxt5");
    formats[kTexFormatBGRA32] = HasGLESExtension("GL_APPLE_texture_format_BGRA8888") ||
                                HasGLESExtension("GL_EXT_texture_format_BGRA8888") ||
                                HasGLESExtension("GL_IMG_texture_format_BGRA8888");
    const bool pvrtc = HasGLESExtension("GL_IMG_texture_compression_pvrtc");
    for (int f = 30; f <= 33; ++f)
        formats[f] = pvrtc;
    const bool atc = HasGLESExtension("GL_AMD_compressed_ATC_texture") ||
                     HasGLESExtension("GL_ATI_texture_compression_atitc");
    formats[kTexFormatATC_RGB4] = formats[kTexFormatATC_RGBA8] = atc;
    const bool astc = HasGLESExtension("GL_KHR_texture_compression_astc_ldr");
    for (int f = 48; f <= 59; ++f)
        formats[f] = astc;
}

namespace
{
bool g_NamesAreLost = false;
}

bool GLESNamesAreLost()
{
    return g_NamesAreLost;
}

// Saving the earlier value lets scopes nest: an inner scope ends by restoring true, and only the
// outermost one brings back false.
GLESLostNamesScope::GLESLostNamesScope() : m_Previous(g_NamesAreLost)
{
    g_NamesAreLost = true;
}

GLESLostNamesScope::~GLESLostNamesScope()
{
    g_NamesAreLost = m_Previous;
}

bool RecoverLostGLESContext(GfxDevice& device)
{
    bool recreated = false;
    // The hook itself is tested first because it may be absent on a platform; recreated then stays
    // false and nothing is reloaded. A hook that reports failure ends the call with the device
    // untouched.
    if (AppShellRecreateGLESContextIfLost && !AppShellRecreateGLESContextIfLost(&recreated))
        return false;
    if (recreated)
        device.ReloadResources();
    // Runs even if the context survived, and after any reload, so state cached during the reload
    // is invalidated too.
    device.InvalidateState();
    return true;
}

// Must run on the thread where the context is current. With no current context, EGL hands back
// null handles, and MakeCurrent and Release then do nothing.
void GLESThreadContext::CaptureCurrent()
{
    m_Display = eglGetCurrentDisplay();
    m_Context = eglGetCurrentContext();
    m_Draw = eglGetCurrentSurface(EGL_DRAW);
    m_Read = eglGetCurrentSurface(EGL_READ);
}

void GLESThreadContext::MakeCurrent()
{
    if (m_Context == nullptr || m_Display == nullptr)
        return;
    if (eglGetCurrentContext() == m_Context)
        return;
    // EGL lets a context be current on only one thread at a time, so the thread holding it has to
    // call Release before this can succeed elsewhere.
    if (!eglMakeCurrent(m_Display, m_Draw, m_Read, m_Context))
        ErrorString("The graphics context could not be made current on this thread");
}

// Does nothing unless this context is current on the calling thread, so another context is never
// unbound by mistake. The surfaces read here are the ones the next MakeCurrent binds.
void GLESThreadContext::Release()
{
    if (m_Context == nullptr || eglGetCurrentContext() != m_Context)
        return;
    // The surfaces may have changed since the context was captured.
    m_Draw = eglGetCurrentSurface(EGL_DRAW);
    m_Read = eglGetCurrentSurface(EGL_READ);
    glFlush();
    eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// An empty scissor rectangle discards all fragments and also blocks glClear. The caller's cached
// scissor state is not updated, so RestoreScissorGLES has to follow.
void ClipAllDrawingGLES()
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
}

void RestoreScissorGLES(int& scissorEnabled, const int scissor[4])
{
    // If the test was on before the clip, only the rectangle needs putting back. Any other value,
    // including one that means unknown, ends with the test off and recorded as 0.
    if (scissorEnabled == 1)
    {
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        return;
    }
    glDisable(GL_SCISSOR_TEST);
    scissorEnabled = 0;
}

bool ReadbackImageThroughScreenshot(GfxDevice& device, PixelImageRef& image, int x, int y, int width,
                                    int height, int destX, int destY)
{
    if (width <= 0 || height <= 0 || !image.HasPixels())
        return false;
    // Captures straight into the image only when its rows match the capture exactly: at width 100,
    // RGBA32 rows of 400 bytes starting at column 0. Rows destY to destY + height - 1 must then
    // exist, since nothing here clips them.
    if (image.GetFormat() == kTexFormatRGBA32 && destX == 0 && image.GetRowBytes() == width * 4)
        return device.CaptureScreenshot(x, y, width, height, image.GetRow(destY));
    // Other layouts go through a tightly packed temporary, so a failed capture leaves the image
    // unchanged. The sizes are widened before multiplying to avoid int overflow.
    std::vector<uint8_t> buffer(size_t(width) * size_t(height) * 4, 0);
    const bool ok = device.CaptureScreenshot(x, y, width, height, buffer.data());
    if (ok)
    {
        PixelImageRef source(width, height, width * 4, kTexFormatRGBA32, buffer.data());
        image.BlitFromAt(destX, destY, source);
    }
    return ok;
}
