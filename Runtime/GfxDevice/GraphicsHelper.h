#pragma once
// Device-independent helpers right above the device: clearing, resolving
// fixed-function values (literal or bound to a property) before handing them
// to the device, and the matrix stacks behind GL.PushMatrix/PopMatrix.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace Vexil
{
class PropertySheet;
}

namespace GraphicsHelper
{
void Clear(int clearFlags, const float color[4], float depth, int stencil);
// Clears the viewport by drawing a quad with the clear shader's pass
// (flags & 7); the shader system hands the pass in (nothing without it).
typedef bool (*ClearPassSetter)(int passIndex);
void SetClearPassSetter(ClearPassSetter setter);
void DrawClearQuad(int clearFlags, const float color[4]);

void SetBlendState(const BlendStateObject* state, const ShaderFloatValue& alphaRef,
                   const Vexil::PropertySheet* sheet);
void SetMaterial(const ShaderColorValue& ambient, const ShaderColorValue& diffuse,
                 const ShaderColorValue& specular, const ShaderColorValue& emission,
                 const ShaderFloatValue& shininess, const Vexil::PropertySheet* sheet);
void SetColor(const ShaderColorValue& color, const Vexil::PropertySheet* sheet);
void EnableFog(int fogMode, const ShaderFloatValue& start, const ShaderFloatValue& end,
               const ShaderFloatValue& density, const ShaderColorValue& color,
               const Vexil::PropertySheet* sheet);

float EvaluateFloat(const ShaderFloatValue& value, const Vexil::PropertySheet* sheet);
void EvaluateColor(const ShaderColorValue& value, const Vexil::PropertySheet* sheet, float out[4]);
} // namespace GraphicsHelper

struct DeviceMatrixStack
{
    enum
    {
        kMaxDepth = 16
    };
    float matrices[kMaxDepth][16];
    int depth;
};

enum DeviceMatrixStackKind
{
    kWorldMatrixStack = 0,
    kViewMatrixStack = 1,
    kProjectionMatrixStack = 2,
};

void InitDeviceMatrixStack(DeviceMatrixStack& stack);
void PushDeviceMatrices(DeviceMatrixStack& stack, const float matrix[16]);
void PopDeviceMatrices(DeviceMatrixStack& stack);
const float* GetDeviceMatrixStackTop(const DeviceMatrixStack& stack);
DeviceMatrixStack& GetDeviceMatrixStack(int kind);
// GL.PushMatrix / GL.PopMatrix on the current device.
void GLPushMatrix();
void GLPopMatrix();
