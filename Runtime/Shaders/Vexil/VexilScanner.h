#pragma once
// The Vexil scanner: turns shader text into tokens. Words are keywords only
// in the blocks where they mean something (start conditions), and the
// scanner switches condition itself on the words that open or close such a
// block. One scanner per process, used by the thread that parses shaders.
#include <cstddef>
#include <string>

class ShaderErrors;

enum VexilToken
{
    kVexilEnd = 0,
    // Single characters are returned as themselves (1..255).
    kVexilFirstKeyword = 258,
    kVexilId = kVexilFirstKeyword,
    kVexilString,
    kVexilBracket,
    kVexilNumber,
    kVexilTrue,
    kVexilFalse,
    kVexilFloat,
    // Value tokens.
    kVexilCullMode,
    kVexilBlendFactor,
    kVexilBlendOp,
    kVexilCompareFunc,
    kVexilStencilOp,
    kVexilTexGenMode,
    kVexilColorMask,
    kVexilBindTarget,
    kVexilFogMode,
    kVexilCombinerSource,
    kVexilTextureDim,
    kVexilColorMaterialMode,
    // Plain keywords.
    kVexilProperties,
    kVexilRange,
    kVexilBind,
    kVexilBindChannels,
    kVexilTags,
    kVexilLod,
    kVexilShader,
    kVexilSubShader,
    kVexilCategory,
    kVexilFallback,
    kVexilDependency,
    kVexilCustomEditor,
    kVexilSeparateSpecular,
    kVexilOffset,
    kVexilName,
    kVexilZWrite,
    kVexilZTest,
    kVexilAlphaTest,
    kVexilFog,
    kVexilStencil,
    kVexilColorMaskWord,
    kVexilAlphaToMask,
    kVexilCull,
    kVexilMaterial,
    kVexilAmbient,
    kVexilDiffuse,
    kVexilSpecular,
    kVexilEmission,
    kVexilShininess,
    kVexilBlend,
    kVexilBlendOpWord,
    kVexilColorMaterial,
    kVexilColor,
    kVexilLighting,
    kVexilPass,
    kVexilGrabPass,
    kVexilUsePass,
    kVexilProgram,
    kVexilSubProgram,
    kVexilGpuProgramId,
    kVexilSetTexture,
    kVexilVector,
    kVexilMatrix,
    kVexilMatrixHalf,
    kVexilKeywords,
    kVexilConstBuffer,
    kVexilBindCB,
    kVexilSetBuffer,
    kVexilVectorInt,
    kVexilScalarInt,
    kVexilVectorBool,
    kVexilScalarBool,
    kVexilVectorHalf,
    kVexilScalarHalf,
    kVexilVectorShort,
    kVexilScalarShort,
    kVexilConstantColor,
    kVexilCombine,
    kVexilOne,
    kVexilQuad,
    kVexilDouble,
    kVexilLerp,
    kVexilDot3,
    kVexilDot3Rgba,
    kVexilLightmapMode,
    kVexilTexGen,
    kVexilMode,
    kVexilDensity,
    kVexilRef,
    kVexilReadMask,
    kVexilWriteMask,
    kVexilComp,
    kVexilCompFront,
    kVexilCompBack,
    kVexilFail,
    kVexilZFail,
    kVexilPassFront,
    kVexilFailFront,
    kVexilZFailFront,
    kVexilPassBack,
    kVexilFailBack,
    kVexilZFailBack,
};

// The value of the last token.
struct VexilTokenValue
{
    int integer = 0;  // value tokens
    float number = 0; // NUMBER
    std::string text; // ID, STRING, BRACKET
};

extern int VexilLineNumber;
extern VexilTokenValue VexilTokenValueOfLast;

// Copies the text into a new scan buffer; line 1, initial condition. Errors
// and directives of the text go into the given list until VexilScannerEnd.
void VexilScannerBegin(const char* text, size_t length, ShaderErrors* errors);
int VexilScanner();
void VexilScannerEnd();
// Adds "Parse error: <message>" as an error at the current line; returns 0.
int VexilParseError(const char* message);
