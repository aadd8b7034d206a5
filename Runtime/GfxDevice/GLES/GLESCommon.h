#pragma once
// What both OpenGL ES back ends share: the common detection step of the
// capability record, the device state block the layer reaches, and the
// draw-time GL state helpers.
#include "Runtime/GfxDevice/GLES/UniformBufferCache.h"

#include <cstdint>
#include <string>

class GfxDevice;
class PixelImageRef;

struct GfxCapabilities;
struct GfxCapabilitiesGLES;

// The fields of a texture unit the layer touches. Every field starts as
// ResetTextureUnitRecord leaves it: the fixed-function program key reads them
// all, so none may hold whatever the heap held.
struct GLESTextureUnitRecord
{
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float envColor[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    float mipBias = 1000000.0f;
    int textureName = -1;
    uint32_t colorCombiner = 0xFFFFFFFFu;
    uint32_t alphaCombiner = 0xFFFFFFFFu;
    int dimension = 0;
    int texGen = -1;
    bool identityMatrix = true;
    bool projected = false;
    bool texGenNeedsPosition = false;
    bool texGenNeedsNormal = false;
};

struct GLESDeviceState
{
    uint32_t currentProgram = 0;
    int primitiveType = 0;
    // Whether the draw feeds the colour input from a per-vertex colour; set
    // by the vertex buffers before each draw, read by fixed function.
    bool vertexColor = true;
    UniformBufferCache uniformBuffers;
};

// The state block of the device constructed last (one GLES device at a time).
extern GLESDeviceState* gGLESState;
// The GLES part of the capability record DetectCommonGLESCapabilities filled.
extern GfxCapabilitiesGLES* gGLESCaps;

// The driver's own text after "OpenGL ES <version> " of a version string,
// else "n/a".
std::string ParseGLESDriverString(const char* version);

// Fills strings, memory, vertex limits, vendor flags and the layer's
// extension flags, and logs what was found. Entry points must be loaded.
void DetectCommonGLESCapabilities(GfxCapabilities& caps);

// Whether the current context lists the extension.
bool HasGLESExtension(const char* name);

// The texture formats that only an extension makes native on both devices
// (DXT, BGRA, PVRTC, ATC and ASTC); ETC is the devices' own decision.
void DetectExtensionTextureFormats(bool* formats);

// While a device rebuilds after its context was lost, the GL names it still
// holds belong to the lost context: they are forgotten, never deleted, since
// a delete could hit an object the new context has given the same name.
bool GLESNamesAreLost();
// Both devices' answer to an invalid state: the shell makes the lost
// contexts anew and the device reloads its resources into them. False when
// the shell could not.
bool RecoverLostGLESContext(GfxDevice& device);
class GLESLostNamesScope
{
public:
    GLESLostNamesScope();
    ~GLESLostNamesScope();
    GLESLostNamesScope(const GLESLostNamesScope&) = delete;
    GLESLostNamesScope& operator=(const GLESLostNamesScope&) = delete;

private:
    bool m_Previous;
};

// The EGL context a device was made in, handed from thread to thread: a
// device's thread ownership makes it current on the calling thread (with the
// surfaces it was last current with) and takes it off again.
class GLESThreadContext
{
public:
    // Remembers what is current on the calling thread.
    void CaptureCurrent();
    void MakeCurrent();
    void Release();

private:
    void* m_Display = nullptr;
    void* m_Context = nullptr;
    void* m_Draw = nullptr;
    void* m_Read = nullptr;
};

void UseProgramCached(GLESDeviceState& state, uint32_t program);
void SetCurrentPrimitiveType(GLESDeviceState& state, int type);
// Immediate-mode quads as two triangles each: for the quad starting at vertex
// v the six indices v+1, v+2, v, v+2, v+3, v, for `quads` quads from index 0.
void FillQuadIndices(uint16_t* indices, int quads);
// A mesh's quads as two triangles each (ES has no quads): for the quad of
// indices a, b, c, d the triangles a, b, c and c, d, a, into `triangles`,
// which holds 6 per quad. `indexCount / 4` whole quads are split (indices
// beyond the last whole quad are dropped); returns the triangle indices
// written.
int SplitQuadsIntoTriangles(const uint16_t* quads, int indexCount, uint16_t* triangles);
// Whether an immediate-mode run holding `vertices` is drawn before the next
// vertex joins it: long runs go in batches of whole primitives (triangles for
// primitive 0, quads otherwise) so that quads stay within the quad indices.
bool ImmediateRunIsFull(size_t vertices, int primitive);
// An immediate-mode vertex colour: each channel clamped to 0..1 and scaled to
// a byte, red in the low byte.
uint32_t PackImmediateColor(float r, float g, float b, float a);
// Whether an immediate-mode texture coordinate may go to `unit` (0 to 7);
// logs "Invalid unit for texcoord" when not.
bool IsImmediateTexCoordUnit(int unit);
// Impossible values, so the next real setting counts as a change.
void ResetTextureUnitRecord(GLESTextureUnitRecord& unit);
void SetTextureUnitTexGen(GLESTextureUnitRecord& unit, int mode);

// The clip-all switch of both back ends: GL's scissor test on an empty
// rectangle, and back to the device's own scissor state (enabled 1, 0, or
// -1 when unknown, which leaves it off) when drawing resumes.
void ClipAllDrawingGLES();
void RestoreScissorGLES(int& scissorEnabled, const int scissor[4]);

// ReadbackImage of both devices: the current target's rectangle through the
// device's screenshot, straight into the image's rows when they are RGBA32
// rows of exactly that width, otherwise converted into place at (destX, destY).
bool ReadbackImageThroughScreenshot(GfxDevice& device, PixelImageRef& image, int x, int y, int width,
                                    int height, int destX, int destY);
