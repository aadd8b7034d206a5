/*
 * Passes shader values, clears and matrices on to the current device. While the device records,
 * the fixed-function setters hand it the unresolved values with their property sheet; otherwise
 * they resolve them to plain floats first. Clear falls back to a drawn quad where a device clear
 * would reach beyond the viewport. GLPushMatrix and GLPopMatrix move three process-wide stacks
 * together, so the calls have to be paired.
 */
#include "Runtime/GfxDevice/GraphicsHelper.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstring>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// DrawClearQuad draws nothing while this is null.
GraphicsHelper::ClearPassSetter gClearPassSetter = nullptr;

// Built on first use and kept for the life of the process. The three entries are indexed by
// DeviceMatrixStackKind.
DeviceMatrixStack* MatrixStacks()
{
    static DeviceMatrixStack* stacks = []
    {
        DeviceMatrixStack* s = new DeviceMatrixStack[3];
        // new leaves the plain structs uninitialised, so the depth must be set before a push or
        // pop reads it.
        for (int i = 0; i < 3; ++i)
            InitDeviceMatrixStack(s[i]);
        return s;
    }();
    return stacks;
}
} // namespace

namespace GraphicsHelper
{
void SetClearPassSetter(ClearPassSetter setter)
{
    gClearPassSetter = setter;
}

// A device clear is used if it keeps to the viewport or the viewport covers the target. On a
// 1280x720 target, a 640x360 viewport without that capability takes the quad path.
void Clear(int clearFlags, const float color[4], float depth, int stencil)
{
    GfxDevice& device = GetGfxDevice();
    int viewport[4];
    device.GetViewport(viewport);
    const bool wholeTarget = viewport[0] == 0 && viewport[1] == 0 &&
                             viewport[2] == device.GetCurrentTargetWidth() &&
                             viewport[3] == device.GetCurrentTargetHeight();
    if (gGraphicsCaps.deviceClearRespectsViewport || wholeTarget)
        device.Clear(clearFlags, color, depth, stencil);
    else
        DrawClearQuad(clearFlags, color);
}

// Draws with its own matrices and restores the old ones, so callers find the wireframe flag and
// the transforms unchanged.
void DrawClearQuad(int clearFlags, const float color[4])
{
    // The mask limits the pass index to 0 to 7. Leaving here is harmless to device state, since
    // nothing has been changed yet by this function.
    if (gClearPassSetter == nullptr || !gClearPassSetter(clearFlags & 7))
        return;
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    // In wireframe mode only the outline of the quad would be drawn, not its area.
    device.SetWireframe(false);
    float world[16], view[16], proj[16];
    // Copied into locals before the set calls below replace them.
    device.GetWorldMatrix(world);
    device.GetViewMatrix(view);
    device.GetProjectionMatrix(proj);
    int viewport[4];
    device.GetViewport(viewport);
    // A unit-square orthographic projection over the viewport.
    Matrix4x4f ortho;
    // Corners from 0 to 1 in x and y then span the viewport, whatever its size in pixels.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho.GetPtr());
    device.SetViewMatrix(kIdentity);
    device.SetWorldMatrix(kIdentity);
    device.ImmediateBegin(2);
    device.ImmediateColor(color[0], color[1], color[2], color[3]);
    device.ImmediateVertex(0, 0, -100);
    device.ImmediateVertex(0, 1, -100);
    device.ImmediateVertex(1, 1, -100);
    device.ImmediateVertex(1, 0, -100);
    device.ImmediateEnd();
    device.SetWireframe(wireframe);
    device.SetProjectionMatrix(proj);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

// A property ID of -1 marks a literal; any other ID is looked up in the sheet, and the literal is
// ignored.
float EvaluateFloat(const ShaderFloatValue& value, const Vexil::PropertySheet* sheet)
{
    if (value.propertyID == -1)
        return value.literal;
    return *Vexil::PropertySheet::FindFloat(sheet, FastPropertyName(value.propertyID));
}

// A vector property supplies all four channels and overrides the components. Without one each
// channel resolves by itself, so a literal alpha can sit beside red, green and blue bound to
// properties.
void EvaluateColor(const ShaderColorValue& value, const Vexil::PropertySheet* sheet, float out[4])
{
    if (value.vectorPropertyID != -1)
    {
        std::memcpy(out, Vexil::PropertySheet::FindVector(sheet, FastPropertyName(value.vectorPropertyID)),
                    sizeof(float) * 4);
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = EvaluateFloat(value.components[i], sheet);
}

// While recording, the alpha reference is passed on unresolved together with the sheet, so this
// function does no lookup.
void SetBlendState(const BlendStateObject* state, const ShaderFloatValue& alphaRef,
                   const Vexil::PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetBlendState(state, alphaRef, sheet);
        return;
    }
    device.SetBlendState(state, EvaluateFloat(alphaRef, sheet));
}

// Follows the same split as SetBlendState: all five values are resolved here only when the device
// is not recording.
void SetMaterial(const ShaderColorValue& ambient, const ShaderColorValue& diffuse,
                 const ShaderColorValue& specular, const ShaderColorValue& emission,
                 const ShaderFloatValue& shininess, const Vexil::PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetMaterial(ambient, diffuse, specular, emission, shininess, sheet);
        return;
    }
    float a[4], d[4], s[4], e[4];
    EvaluateColor(ambient, sheet, a);
    EvaluateColor(diffuse, sheet, d);
    EvaluateColor(specular, sheet, s);
    EvaluateColor(emission, sheet, e);
    device.SetMaterial(a, d, s, e, EvaluateFloat(shininess, sheet));
}

void SetColor(const ShaderColorValue& color, const Vexil::PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetColor(color, sheet);
        return;
    }
    float c[4];
    EvaluateColor(color, sheet, c);
    device.SetColor(c);
}

// Start, end and density are all resolved whatever the fog mode, so each must be a valid literal
// or property reference.
void EnableFog(int fogMode, const ShaderFloatValue& start, const ShaderFloatValue& end,
               const ShaderFloatValue& density, const ShaderColorValue& color,
               const Vexil::PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordEnableFog(fogMode, start, end, density, color, sheet);
        return;
    }
    GfxFogParams fog;
    fog.mode = fogMode;
    EvaluateColor(color, sheet, fog.color);
    fog.start = EvaluateFloat(start, sheet);
    fog.end = EvaluateFloat(end, sheet);
    fog.density = EvaluateFloat(density, sheet);
    device.EnableFog(fog);
}
} // namespace GraphicsHelper

// Depth starts at 1, not 0, so that the top at depth - 1 exists from the start. Only that slot is
// filled.
void InitDeviceMatrixStack(DeviceMatrixStack& stack)
{
    stack.depth = 1;
    std::memcpy(stack.matrices[0], kIdentity, sizeof(kIdentity));
}

// Saves a matrix for a later pop. From the initial depth of 1, 15 pushes fit; a further one logs
// an error and changes nothing.
void PushDeviceMatrices(DeviceMatrixStack& stack, const float matrix[16])
{
    if (stack.depth >= DeviceMatrixStack::kMaxDepth)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    // The matrix goes into the slot that was the top before the push. From depth 1 it lands in
    // slot 0 and the depth becomes 2; the pop returns to depth 1, where slot 0 is the top again.
    ++stack.depth;
    std::memcpy(stack.matrices[stack.depth - 2], matrix, sizeof(float) * 16);
}

// The depth does not fall below 1, so reading the top after a surplus pop still stays inside the
// array.
void PopDeviceMatrices(DeviceMatrixStack& stack)
{
    if (stack.depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    --stack.depth;
}

const float* GetDeviceMatrixStackTop(const DeviceMatrixStack& stack)
{
    return stack.matrices[stack.depth - 1];
}

// The kind is used as an array index without a check, so it must be one of the three enum values.
DeviceMatrixStack& GetDeviceMatrixStack(int kind)
{
    return MatrixStacks()[kind];
}

// Saves the current matrices without changing them on the device.
void GLPushMatrix()
{
    GfxDevice& device = GetGfxDevice();
    float m[16];
    device.GetViewMatrix(m);
    PushDeviceMatrices(GetDeviceMatrixStack(kViewMatrixStack), m);
    device.GetWorldMatrix(m);
    PushDeviceMatrices(GetDeviceMatrixStack(kWorldMatrixStack), m);
    device.GetProjectionMatrix(m);
    PushDeviceMatrices(GetDeviceMatrixStack(kProjectionMatrixStack), m);
}

// Pops before reading, since the saved matrix becomes the top only then. A surplus pop logs errors
// but still loads the bottom entries, which are the identity only until a first push overwrites
// them.
void GLPopMatrix()
{
    GfxDevice& device = GetGfxDevice();
    PopDeviceMatrices(GetDeviceMatrixStack(kWorldMatrixStack));
    PopDeviceMatrices(GetDeviceMatrixStack(kViewMatrixStack));
    PopDeviceMatrices(GetDeviceMatrixStack(kProjectionMatrixStack));
    device.SetViewMatrix(
        GetDeviceMatrixStack(kViewMatrixStack).matrices[GetDeviceMatrixStack(kViewMatrixStack).depth - 1]);
    device.SetWorldMatrix(
        GetDeviceMatrixStack(kWorldMatrixStack).matrices[GetDeviceMatrixStack(kWorldMatrixStack).depth - 1]);
    device.SetProjectionMatrix(GetDeviceMatrixStack(kProjectionMatrixStack)
                                   .matrices[GetDeviceMatrixStack(kProjectionMatrixStack).depth - 1]);
}
