// The device's base bodies of the shader-pass operations: back ends that
// draw override them; these keep what every device must (the per-draw
// property block, whether a program is bound, freeing sub-programs).
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderProgram.h"

TextureCombiners* GfxDevice::CreateTextureCombiners(int stageCount, const Vexil::TextureStage* stages,
                                                    const Vexil::PropertySheet* sheet, bool needsVertexData,
                                                    bool separateSpecular)
{
    (void)sheet, (void)needsVertexData, (void)separateSpecular;
    if (stageCount < 0 || stageCount > gGraphicsCaps.maxTexUnits)
        return nullptr;
    return new TextureCombiners{stageCount, stages};
}

void GfxDevice::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    delete combiners;
    combiners = nullptr;
}

void GfxDevice::SetTextureCombiners(TextureCombiners* combiners, const Vexil::PropertySheet* sheet)
{
    if (combiners == nullptr)
        return;
    for (int unit = 0; unit < combiners->stageCount; ++unit)
    {
        const Vexil::TextureStage& stage = combiners->stages[unit];
        Vexil::TexEnv* env =
            Vexil::PropertySheet::FindTexture(sheet, FastPropertyName(stage.textureName), kTexDimAny);
        TexEnvStageSetup setup;
        env->FillStageSetup(unit, FastPropertyName(stage.matrixName), sheet, setup);
        ApplyTexEnvToDevice(unit, unit, setup);
    }
}

void GfxDevice::DestroySubProgram(Vexil::SubProgram* subProgram)
{
    if (subProgram == nullptr)
        return;
    subProgram->Destroy();
    delete subProgram;
}

void GfxDevice::SetMaterialProperties(const PropertyBlock& block)
{
    m_MaterialProperties.CopyFrom(block);
}

void GfxDevice::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                     GpuProgramParamTable* const tables[kShaderStageCount],
                                     const uint8_t* const values[kShaderStageCount])
{
    (void)tables, (void)values;
    m_ShaderActive = programs[1] != nullptr || programs[2] != nullptr;
}
