#include "Runtime/Meshes/CustomPropertiesOnMaterial.h"

#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"

#include <algorithm>
#include <cstring>

namespace
{
bool Reads(const Vexil::ShaderValue& value, int name)
{
    return value.propertyID == name;
}

bool Reads(const Vexil::ShaderColorValue& value, int name)
{
    if (value.vectorPropertyID == name)
        return true;
    for (const Vexil::ShaderValue& component : value.components)
        if (component.propertyID == name)
            return true;
    return false;
}
} // namespace

bool PassReadsPropertyAsState(const Vexil::Pass& pass, int name)
{
    const Vexil::ShaderState& s = pass.state;
    // Blend, depth, raster and stencil values.
    if (std::find(s.propertyIds.begin(), s.propertyIds.end(), name) != s.propertyIds.end())
        return true;
    if (Reads(s.color, name) || Reads(s.matDiffuse, name) || Reads(s.matAmbient, name) ||
        Reads(s.matSpecular, name) || Reads(s.matEmission, name) || Reads(s.fogColor, name))
        return true;
    if (Reads(s.alphaTestRef, name) || Reads(s.shininess, name) || Reads(s.stencilRef, name) ||
        Reads(s.fogStart, name) || Reads(s.fogEnd, name) || Reads(s.fogDensity, name))
        return true;
    for (const Vexil::TextureStage& stage : pass.textureStages)
        if (stage.matrixName == name || (stage.hasConstantColor && Reads(stage.constantColor, name)))
            return true;
    return false;
}

CustomPropertiesOnMaterial::CustomPropertiesOnMaterial(const BaseRenderer& renderer, Material* material,
                                                       Shader* shader, int subShader)
{
    const PropertyBlock* block = renderer.GetCustomProperties();
    if (block == nullptr || block->IsEmpty() || material == nullptr || shader == nullptr)
        return;
    Vexil::ParsedShader* parsed = shader->GetParsedShader();
    if (parsed == nullptr || subShader < 0 || subShader >= parsed->GetSubShaderCount())
        return;
    const Vexil::SubShader& sub = parsed->GetSubShader(subShader);
    m_Material = material;
    for (int i = 0; i < block->RecordCount(); ++i)
    {
        const PropertyBlockRecord& r = block->Records()[i];
        const bool shaped =
            (r.rows == 1 && (r.columns == 1 || r.columns == 4)) || (r.rows == 4 && r.columns == 4);
        if (r.textureDimension != 0 || r.count != 1 || !shaped)
            continue;
        const int passes = sub.GetTotalPassCount();
        bool read = false;
        for (int p = 0; p < passes && !read; ++p)
            read = PassReadsPropertyAsState(*sub.GetPass(p), r.name);
        if (read)
            Write(r.name, r.rows, r.columns, block->Values() + r.offset);
    }
}

void CustomPropertiesOnMaterial::Write(int name, int rows, int columns, const float* values)
{
    Vexil::PropertySheet& sheet = m_Material->EnsurePropertySheet();
    const FastPropertyName id(name);
    SavedValue saved{name, rows, columns, {}};
    // Only values the material holds: a value it lacks would stay behind in
    // its sheet.
    if (rows == 4)
    {
        int count = 0;
        const float* old = sheet.GetArray(id, count);
        if (old == nullptr || count != 16)
            return;
        std::memcpy(saved.values, old, sizeof(float) * 16);
        sheet.SetArray(id, 16, values);
    }
    else if (columns == 4)
    {
        if (sheet.GetVectors().count(id) == 0)
            return;
        std::memcpy(saved.values, sheet.GetVector(id), sizeof(float) * 4);
        sheet.SetVector(id, values);
    }
    else
    {
        if (sheet.GetFloats().count(id) == 0)
            return;
        saved.values[0] = *sheet.GetFloat(id);
        sheet.SetFloat(id, values[0]);
    }
    m_Saved.push_back(saved);
    m_Material->OnPropertyChanged(id);
}

void CustomPropertiesOnMaterial::Restore()
{
    if (m_Saved.empty())
        return;
    Vexil::PropertySheet& sheet = m_Material->EnsurePropertySheet();
    // Backwards, so a name written twice ends with the material's value.
    for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it)
    {
        const FastPropertyName id(it->name);
        if (it->rows == 4)
            sheet.SetArray(id, 16, it->values);
        else if (it->columns == 4)
            sheet.SetVector(id, it->values);
        else
            sheet.SetFloat(id, it->values[0]);
        m_Material->OnPropertyChanged(id);
    }
    m_Saved.clear();
}
