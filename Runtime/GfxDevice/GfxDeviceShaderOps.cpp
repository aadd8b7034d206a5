// The device's base bodies of the shader-pass operations: back ends that
// draw override them; these keep what every device must (the per-draw
// property block, whether a program is bound, freeing sub-programs).
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderProgram.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/TextureStage.h"

#include <algorithm>
#include <memory>

TextureCombiners* GfxDevice::CreateTextureCombiners(int stageCount, const Vexil::TextureStage* stages,
                                                    const Vexil::PropertySheet* sheet, bool needsVertexData,
                                                    bool separateSpecular)
{
    (void)sheet, (void)needsVertexData, (void)separateSpecular;
    // Counts from 0 to maxTexUnits inclusive are accepted. Outside that range the result is null,
    // which SetTextureCombiners skips and DeleteTextureCombiners accepts.
    if (stageCount < 0 || stageCount > gGraphicsCaps.maxTexUnits)
        return nullptr;
    return new TextureCombiners{stageCount, stages};
}

// Takes the caller's pointer by reference and nulls it, so a second call through the same variable
// deletes null, which does nothing.
void GfxDevice::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    delete combiners;
    combiners = nullptr;
}

// Resolves each stage against the sheet first, so SetTextureCombinersThreadable gets finished
// setups and colours and needs no sheet.
void GfxDevice::SetTextureCombiners(TextureCombiners* combiners, const Vexil::PropertySheet* sheet)
{
    if (combiners == nullptr)
        return;
    // Combiners are made for at most maxTexUnits stages, and no device has
    // more than 32 units.
    enum
    {
        kMaxStages = 32
    };
    // The lower of the two limits, held to 0..32 so that the loop stays inside both stack arrays:
    // 6 stages with maxTexCoords 4 give 4. Colour rows from count on stay uninitialised.
    const int count =
        std::clamp(std::min(combiners->stageCount, gGraphicsCaps.maxTexCoords), 0, int(kMaxStages));
    TexEnvStageSetup setups[kMaxStages];
    float colors[kMaxStages][4];
    for (int unit = 0; unit < count; ++unit)
    {
        const Vexil::TextureStage& stage = combiners->stages[unit];
        Vexil::TexEnv* env =
            Vexil::PropertySheet::FindTexture(sheet, FastPropertyName(stage.textureName), kTexDimAny);
        env->FillStageSetup(unit, FastPropertyName(stage.matrixName), sheet, setups[unit]);
        GraphicsHelper::EvaluateColor(stage.constantColor, sheet, colors[unit]);
    }
    SetTextureCombinersThreadable(combiners, setups, colors);
}

void GfxDevice::SetTextureCombinersThreadable(TextureCombiners* combiners, const TexEnvStageSetup* setups,
                                              const float (*)[4])
{
    if (combiners == nullptr)
        return;
    // The arrays carry no length, so the count is worked out again from the same two limits. This
    // base body ignores the colours.
    const int count = std::max(std::min(combiners->stageCount, gGraphicsCaps.maxTexCoords), 0);
    for (int unit = 0; unit < count; ++unit)
        ApplyTexEnvToDevice(unit, unit, setups[unit]);
}

void GfxDevice::DestroySubProgram(Vexil::SubProgram* subProgram)
{
    if (subProgram == nullptr)
        return;
    // Destroy must come first: delete ends the object it works on.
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
    // Slot 0 does not count: a program there alone leaves the flag false, and so does a call with
    // every slot null, which unbinds.
    m_ShaderActive = programs[1] != nullptr || programs[2] != nullptr;
}

// True for 0, 8, 10 and 11. The null (4) and Metal (16) renderers get false and so stay on
// parameter table 0.
bool RendererUsesFogVariants(int renderer)
{
    return renderer == 0 || renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt ||
           renderer == kGfxRendererOpenGLES30;
}

void GfxDevice::SetShadersMainThread(Vexil::SubProgram* const subPrograms[kShaderStageCount],
                                     const Vexil::PropertySheet* sheet)
{
    const int fogMode = RendererUsesFogVariants(GetRenderer()) ? GetFogParams().mode : 0;
    // Keeps the index within the four values 0..3: mode 2 picks table 2, a negative mode picks 0.
    // Renderers without fog variants always arrive here with 0.
    const int index = std::max(fogMode, 0) & 3;
    GpuProgram* programs[kShaderStageCount] = {};
    GpuProgramParamTable* tables[kShaderStageCount] = {};
    std::unique_ptr<uint8_t[]> buffers[kShaderStageCount];
    const uint8_t* values[kShaderStageCount] = {};
    for (int slot = 0; slot < kShaderStageCount; ++slot)
    {
        Vexil::SubProgram* sub = subPrograms[slot];
        // An empty slot keeps null in all three arrays, so the slot positions still line up.
        if (sub == nullptr)
            continue;
        GpuProgramParamTable* table = sub->paramTables[index];
        if (table != nullptr && table->GetState() != GpuProgramParamTable::kReady)
            CreateFogVariantProgram(sub, fogMode);
        // Read after CreateFogVariantProgram, so that a program this call puts into the
        // sub-program is the one bound.
        programs[slot] = sub->gpuProgram;
        tables[slot] = table;
        if (table != nullptr && table->GetValuesSize() > 0)
        {
            // These buffers are freed when this function returns, so SetShadersThreadable must use
            // or copy the values before it returns. A table without values passes a null pointer
            // here.
            buffers[slot].reset(new uint8_t[table->GetValuesSize()]);
            table->PrepareValues(sheet, buffers[slot].get());
            values[slot] = buffers[slot].get();
        }
    }
    SetShadersThreadable(programs, tables, values);
}

void SetShadersOnDevice(GfxDevice& device, Vexil::SubProgram* const subPrograms[kShaderStageCount],
                        const Vexil::PropertySheet* sheet)
{
    // The qualified call skips virtual dispatch: for a threadable device this base body prepares
    // the values on the calling side, and only its inner SetShadersThreadable call goes to the
    // device. Other devices may replace the whole operation.
    if (device.IsThreadable())
        device.GfxDevice::SetShadersMainThread(subPrograms, sheet);
    else
        device.SetShadersMainThread(subPrograms, sheet);
}
