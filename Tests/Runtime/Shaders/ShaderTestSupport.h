#pragma once
// A recording device that also records what shader passes set (state
// objects, stencil reference, bound programs, texture stages) and makes
// stand-in GPU programs, plus a fixture with the engine's classes and the
// shader system running on it.
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class Shader;

// A program made from any text the engine knows; a text that contains
// "unsupported" reports itself unsupported. Holds the text for checks.
class StandInGpuProgram : public GpuProgram
{
public:
    explicit StandInGpuProgram(const std::string& text);
    void ApplyGpuProgram() override {}
    std::string text;
};

class ShaderTestDevice : public RecordingGfxDevice
{
public:
    explicit ShaderTestDevice(int renderer = kGfxRendererOpenGLES30) : RecordingGfxDevice(renderer) {}

    GpuProgram* CreateGpuProgram(const char* source, GpuProgramCreateContext& context) override;
    void SetDepthState(const DepthStateObject* state) override { depth = state; }
    void SetRasterState(const RasterStateObject* state) override { raster = state; }
    void SetStencilState(const StencilStateObject* state, int ref) override
    {
        stencil = state;
        stencilRef = ref;
    }
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              GpuProgramParamTable* const tables[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;
    void SetTextureCombiners(TextureCombiners* combiners, const Vexil::PropertySheet* sheet) override
    {
        GfxDevice::SetTextureCombiners(combiners, sheet);
        combinersSet.push_back(combiners);
    }
    void SetFixedFunctionLighting(bool on, bool, int) override { lighting = on; }
    void SetColor(const float c[4]) override
    {
        for (int i = 0; i < 4; ++i)
            ffColor[i] = c[i];
    }

    const DepthStateObject* depth = nullptr;
    const RasterStateObject* raster = nullptr;
    const StencilStateObject* stencil = nullptr;
    int stencilRef = -1;
    bool lighting = false;
    float ffColor[4] = {};
    // Texts of the programs bound by the last pass, by slot ("" for none).
    std::vector<std::string> boundPrograms;
    std::vector<TextureCombiners*> combinersSet;
    int programsCreated = 0;
};

class ShaderSystemTest : public ::testing::Test
{
protected:
    explicit ShaderSystemTest(int renderer = kGfxRendererOpenGLES30) : device(renderer) {}
    void SetUp() override;
    void TearDown() override;

    // A shader asset made at run time from the text.
    Shader* MakeShader(const std::string& text);

    ShaderTestDevice device;

private:
    GfxDevice* m_Previous = nullptr;
};
