/*
 * Keeps a material's values in two forms and applies shader passes with them. The saved maps hold
 * what is serialized; the property sheet holds what the passes read and is built from the shader's
 * defaults overlaid with the saved maps. Setting a colour, float or texture value updates its
 * saved entry if there is one, then the sheet, then the hashes and state key that depend on it.
 * SetPass drops outdated display lists and plays a recorded set-up or applies the pass afresh. The
 * error shader replaces an unresolved one for drawing, but not for hashes or tags.
 */
#include "Runtime/Shaders/Material.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/ScriptPassSetup.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cstring>

namespace
{
bool gWorldRunning = true;
// Copies a material of a derived class the renderer instantiates (the
// procedural materials install theirs while their class is registered).
Material* (*g_DerivedMaterialClone)(Material& source) = nullptr;

// The saved maps keep colours as the caller gave them, while the sheet holds the linear value when
// the linear colour space is on. Vectors that are not declared as colours pass unchanged.
bool IsColorConverted(const Vexil::PropertySheet& sheet, FastPropertyName id)
{
    return sheet.IsColorProperty(id) && IsLinearColorSpace();
}

// Alpha, the fourth value, is left alone because gamma coding applies to the colour channels.
void ToLinear(float c[4])
{
    for (int i = 0; i < 3; ++i)
        c[i] = GammaToLinearSpace(c[i]);
}

// The identifier 0 stands for no texture. An object that is not a texture also gives null, through
// the dynamic_cast.
TexEnvTexture* ResolveTexture(InstanceID id)
{
    if (id == 0)
        return nullptr;
    return dynamic_cast<TexEnvTexture*>(InstanceIDToObject(id));
}

// Compares addresses, not values: a vector counts as a companion when a texture entry points at
// that very storage, even if another vector holds equal numbers.
bool IsCompanion(const Vexil::PropertySheet& sheet, const float* vector)
{
    for (const auto& entry : sheet.GetTexEnvs())
        if (entry.second.scaleOffsetVector == vector || entry.second.texelSizeVector == vector)
            return true;
    return false;
}

// Serialized forms of the saved maps: entries keyed by the property's name.
struct SavedName
{
    std::string name;
    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class T> void Transfer(T& transfer) { transfer.Transfer(name, "name"); }
};

// The field names "first" and "second" give an entry the layout of a map's pair, which is why a
// vector of them can be announced as a "map" below.
struct SavedTexEnvEntry
{
    SavedName first;
    VelmoTexEnv second;
    static const char* GetTypeString() { return "pair"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct SavedFloatEntry
{
    SavedName first;
    float second = 0;
    static const char* GetTypeString() { return "pair"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct SavedColorEntry
{
    SavedName first;
    ColorRGBAf second;
    static const char* GetTypeString() { return "pair"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.TransferWithTypeString(second, "second", "ColorRGBA");
    }
};
} // namespace

// ---------------------------------------------------------------- saved values

template <class TransferFunction> void VelmoTexEnv::Transfer(TransferFunction& transfer)
{
    // The texture goes through TransferPPtr, so that a transfer which remaps references can change
    // the identifier.
    transfer.TransferPPtr(m_Texture, "m_Texture", "PPtr<Texture>");
    transfer.TransferWithTypeString(m_Scale, "m_Scale", "Vector2f", 0x200000);
    transfer.TransferWithTypeString(m_Offset, "m_Offset", "Vector2f", 0x200000);
}

// Adds an entry for each default that the maps lack and leaves existing ones alone, so a value
// already set outlives a change of shader. Entries unknown to the new shader stay as well and come
// into use again if the old shader returns. The result is true when something was added.
bool VelmoPropertySheet::AddNewShaderProperties(const Vexil::PropertySheet& defaults)
{
    bool added = false;
    for (const auto& f : defaults.GetFloats())
        added |= m_Floats.emplace(f.first, f.second).second;
    for (const auto& v : defaults.GetVectors())
    {
        // Scale, offset and texel size vectors belong to a texture and must not show up as
        // colours; scale and offset are saved with the texture entry below.
        if (IsCompanion(defaults, v.second.v))
            continue;
        const ColorRGBAf color(v.second.v[0], v.second.v[1], v.second.v[2], v.second.v[3]);
        // emplace does nothing for a key that exists. The |= still evaluates its right side when
        // added is already true, so no later entry is skipped.
        added |= m_Colors.emplace(v.first, color).second;
    }
    for (const auto& t : defaults.GetTexEnvs())
    {
        if (m_TexEnvs.count(t.first))
            continue;
        const float* m = t.second.texEnv->GetOwnMatrix();
        VelmoTexEnv env;
        // Elements 0 and 5 are the diagonal of a column-major matrix, and 12 starts its
        // translation column. A scale of 2 by 3 with offset 0.5, 0 has m[0] = 2, m[5] = 3, m[12] =
        // 0.5 and m[13] = 0.
        env.m_Scale = Vector2f(m[0], m[5]);
        env.m_Offset = Vector2f(m[12], m[13]);
        m_TexEnvs.emplace(t.first, env);
        added = true;
    }
    return added;
}

// Writes just the properties the sheet already has, so leftovers from another shader do not reach
// it. Each group is collected first and set afterwards, so that no setter runs while the sheet's
// own container is being walked.
void VelmoPropertySheet::AssignDefinedPropertiesTo(Vexil::PropertySheet& sheet) const
{
    std::vector<std::pair<FastPropertyName, float>> floats;
    for (const auto& f : sheet.GetFloats())
    {
        auto it = m_Floats.find(f.first);
        if (it != m_Floats.end())
            floats.emplace_back(f.first, it->second);
    }
    for (const auto& f : floats)
        sheet.SetFloat(f.first, f.second);
    std::vector<FastPropertyName> vectors;
    for (const auto& v : sheet.GetVectors())
        if (m_Colors.count(v.first))
            vectors.push_back(v.first);
    for (FastPropertyName id : vectors)
    {
        const ColorRGBAf& c = m_Colors.at(id);
        // The conversion works on a local copy. Converting the saved colour in place would convert
        // it again at the next rebuild.
        float value[4] = {c.r, c.g, c.b, c.a};
        if (IsColorConverted(sheet, id))
            ToLinear(value);
        sheet.SetVector(id, value);
    }
    std::vector<FastPropertyName> textures;
    for (const auto& t : sheet.GetTexEnvs())
        if (m_TexEnvs.count(t.first))
            textures.push_back(t.first);
    for (FastPropertyName id : textures)
    {
        const VelmoTexEnv& env = m_TexEnvs.at(id);
        sheet.SetTextureWithScaleAndOffset(id, ResolveTexture(env.m_Texture), env.m_Scale.x, env.m_Scale.y,
                                           env.m_Offset.x, env.m_Offset.y);
    }
}

// insert skips keys that exist, so this sheet's entries win over those of other.
void VelmoPropertySheet::AddNewPropertiesFrom(const VelmoPropertySheet& other)
{
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
}

// ---------------------------------------------------------------- material

Material::Material(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Material::~Material()
{
    InvalidateDisplayLists();
    if (m_Sheet != nullptr)
        m_Sheet->Release();
}

// Reset gives the fields their start values, and AwakeAfterLoad then derives the keyword mask and
// the sheet from them, so the order matters.
Material* Material::Create(int awakeMode)
{
    Material* material = Object::Produce<Material>(kMemBaseObjectId);
    material->Reset();
    material->AwakeAfterLoad(awakeMode);
    return material;
}

Material* Material::CreateWithShader(Shader* shader, int hideFlags)
{
    Material* material = Create(4);
    material->SetHideFlags(hideFlags);
    material->SetName(shader != nullptr ? shader->GetName() : "");
    material->m_Shader = PPtr<Shader>(shader);
    // Create ran while m_Shader was still unset, so a sheet it built belongs to the error shader
    // and has to be replaced once m_Shader is assigned.
    material->RebuildPropertySheet();
    return material;
}

Material* Material::CreateWithMaterial(Material* source, int hideFlags)
{
    Material* material = Create(4);
    material->SetHideFlags(hideFlags);
    material->SetName(source->GetName());
    material->m_Shader = source->m_Shader;
    material->m_SavedProperties.AddNewPropertiesFrom(source->m_SavedProperties);
    // Reads both the shader and the saved values, so it comes after both are in place.
    material->RebuildPropertySheet();
    return material;
}

Material* Material::CreateWithString(const std::string& shaderText, int hideFlags)
{
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    shader->Reset();
    shader->SetHideFlags(hideFlags);
    // The shader has its text and is awake before the material is made, because CreateWithShader
    // has it parsed at once through RebuildPropertySheet.
    shader->AssignScriptText(shaderText);
    shader->AwakeAfterLoad(4);
    return CreateWithShader(shader, hideFlags);
}

namespace
{
// The shared default materials, forgotten by the class's clean-up (the next
// engine hands out the same identifiers to other objects).
InstanceID s_Default = 0;
InstanceID s_Hidden = 0;
} // namespace

// Shares one material by identifier instead of by pointer, so one that is no longer loaded is made
// again on the next call. The result is null when neither "Diffuse" nor the error shader is
// available.
Material* Material::GetDefaultDiffuse()
{
    if (Material* material = ObjectCast<Material>(Object::FindLoadedObject(s_Default)))
        return material;
    Shader* shader = FindShaderByName("Diffuse");
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    if (shader == nullptr)
        return nullptr;
    Material* material = CreateWithShader(shader, kHideAndDontSave);
    s_Default = material->GetInstanceID();
    return material;
}

Material* Material::GetDefaultMaterialHidden()
{
    if (Material* material = ObjectCast<Material>(Object::FindLoadedObject(s_Hidden)))
        return material;
    // No shader is assigned, so GetShader answers with the error shader for this material.
    Material* material = Create(4);
    material->SetHideFlags(kHideAndDontSave);
    s_Hidden = material->GetInstanceID();
    return material;
}

void SetDerivedMaterialClone(Material* (*clone)(Material& source))
{
    g_DerivedMaterialClone = clone;
}

// Gives a renderer a material of its own. Renderer 12 asking with a shared material gets a copy
// whose m_OwnerRenderer is 12; asking again with that copy returns it unchanged, so copies do not
// pile up. A null material stands for the default diffuse one, which is then copied like any
// other.
Material* Material::InstantiateForRenderer(Material* material, InstanceID rendererID, int allowFlags)
{
    if (material == nullptr)
        material = GetDefaultDiffuse();
    if (material == nullptr)
        return nullptr;
    if (material->m_OwnerRenderer == rendererID)
        return material;
    if (!(allowFlags & 1) && !gWorldRunning)
        ErrorStringObject(
            "Instantiating material due to calling renderer.material during edit mode. This will "
            "leak materials into the scene. You most likely want to use renderer.sharedMaterial "
            "instead.",
            rendererID);
    Material* copy = nullptr;
    // A derived class has to make its own kind of copy. A plain material is the fallback when no
    // function is installed or it returns null.
    if (material->GetClassIDVirtual() != kClassID && g_DerivedMaterialClone != nullptr)
        copy = g_DerivedMaterialClone(*material);
    if (copy == nullptr)
        copy = Create(4);
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_OwnerRenderer = rendererID;
    if (material->m_Sheet != nullptr)
    {
        if (copy->m_Sheet != nullptr)
            copy->m_Sheet->Release();
        // The copy gets a sheet of its own, not another reference to the same one, so that setting
        // a value on it leaves the source unchanged.
        copy->m_Sheet = new Vexil::PropertySheet(*material->m_Sheet);
        copy->m_Sheet->SetOwner(copy);
    }
    copy->m_CustomRenderQueue = material->m_CustomRenderQueue;
    copy->m_SavedProperties = material->m_SavedProperties;
    copy->m_ShaderKeywords = material->m_ShaderKeywords;
    copy->m_KeywordMask = material->m_KeywordMask;
    // The state key and hashes follow from the shader, keyword mask and sheet taken over above, so
    // the results are copied instead of computed again.
    copy->m_StateKey = material->m_StateKey;
    copy->m_ShadowCasterHash = material->m_ShadowCasterHash;
    copy->m_ShadowCollectorHash = material->m_ShadowCollectorHash;
    return copy;
}

// Drops the saved values, the queue override and the sheet, but keeps m_Shader and the keywords.
// If that shader or the error shader is available, the sheet is rebuilt at once from its defaults.
void Material::Reset()
{
    NamedObject::Reset();
    m_CustomRenderQueue = -1;
    if (m_Sheet != nullptr)
        m_Sheet->Release();
    m_Sheet = nullptr;
    m_StateDirty = true;
    m_SavedProperties = VelmoPropertySheet();
    if (GetShader() != nullptr)
    {
        UpdateKeywordMask();
        RebuildPropertySheet();
    }
}

// Loading may have changed the fields, so what is derived from them is made anew. The mask comes
// first, because RebuildPropertySheet ends in UpdateHashes, which uses it.
void Material::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    UpdateKeywordMask();
    if (m_Sheet != nullptr)
        m_Sheet->Release();
    m_Sheet = nullptr;
    m_StateDirty = true;
    RebuildPropertySheet();
}

// Substitutes the error shader so that a material with a missing shader can still be drawn. Code
// that must not mistake the substitute for the material's own shader calls ShaderResolves.
Shader* Material::GetShader() const
{
    Shader* shader = m_Shader.Dereference();
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

bool Material::ShaderResolves(Shader*& shader) const
{
    shader = m_Shader.Dereference();
    return shader != nullptr;
}

void Material::SetShader(Shader* shader)
{
    m_Shader = PPtr<Shader>(shader);
    if (shader == nullptr)
        return;
    RebuildPropertySheet();
    // The key of a display list does not name the shader, so a list recorded with the old one
    // would match a pass of the new one with the same indices.
    InvalidateDisplayLists();
}

// An override of 0 or more wins, so 3000 is returned without asking the shader; the -1 set by
// Reset hands the choice to the shader.
int Material::GetEffectiveRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    return shader != nullptr ? shader->GetRenderQueue() : 2000;
}

int Material::GetPassCount() const
{
    Shader* shader = GetShader();
    return shader != nullptr ? shader->GetPassCount() : 0;
}

// Reads m_Shader directly, so tags of the error shader are not reported as the material's own. A
// value of -1 means that the tag was not found.
std::string Material::GetTag(const std::string& tag, bool activeOnly, const std::string& defaultValue) const
{
    Shader* shader = m_Shader.Dereference();
    if (shader == nullptr || shader->GetParsedShader() == nullptr)
        return defaultValue;
    const int value = shader->GetParsedShader()->GetTag(ShaderTagNameToID(tag.c_str()), activeOnly);
    return value != -1 ? ShaderTagIDToName(value) : defaultValue;
}

void Material::SetShaderKeywords(const std::vector<std::string>& keywords)
{
    m_ShaderKeywords = keywords;
    // The mask must be current before UpdateHashes, which feeds it into the hashes of the shadow
    // passes.
    UpdateKeywordMask();
    UpdateHashes();
}

// Starts from zero, so a removed keyword loses its bit, and a keyword listed twice just sets the
// same bit again.
void Material::UpdateKeywordMask()
{
    m_KeywordMask = 0;
    for (const std::string& keyword : m_ShaderKeywords)
        m_KeywordMask |= ShaderKeywordBit(GetShaderKeywordIndex(keyword.c_str()));
}

// The reference is good until the sheet is next rebuilt or dropped, so callers fetch it again for
// each operation.
Vexil::PropertySheet& Material::EnsurePropertySheet()
{
    if (m_Sheet == nullptr)
        RebuildPropertySheet();
    if (m_Sheet == nullptr)
    {
        // A shader without a parsed form gives no defaults: values set now
        // live in an empty sheet until the shader can be parsed.
        m_Sheet = new Vexil::PropertySheet();
        m_Sheet->SetOwner(this);
    }
    return *m_Sheet;
}

// Lays the saved values over a fresh sheet. If the shader's default for a float is 0.5 and the
// saved map holds 0.8, the saved entry stays and the sheet ends with 0.8; without a saved entry,
// 0.5 is added to the map. When the shader has no parsed form, m_Sheet stays null and the saved
// maps are untouched.
void Material::RebuildPropertySheet()
{
    if (m_Sheet != nullptr)
        m_Sheet->Release();
    m_Sheet = nullptr;
    Shader* shader = GetShader();
    if (shader != nullptr)
        shader->EnsureParsed();
    if (shader == nullptr || shader->GetParsedShader() == nullptr)
        return;
    // The material holds the reference to this sheet and gives it up through Release.
    m_Sheet = shader->MakePropertySheet();
    m_Sheet->SetOwner(this);
    if (shader->GetParsedShader()->defaultProperties != nullptr)
        m_SavedProperties.AddNewShaderProperties(*shader->GetParsedShader()->defaultProperties);
    m_SavedProperties.AssignDefinedPropertiesTo(*m_Sheet);
    // Comes last because the hashes are computed from the final sheet values.
    UpdateHashes();
}

// Leaves the key and both hashes at zero unless the material's own shader resolves and is parsed
// and a sheet exists. Results for the error shader are thus never stored as the material's.
void Material::UpdateHashes()
{
    m_StateKey = 0;
    m_ShadowCasterHash = m_ShadowCollectorHash = 0;
    Shader* shader;
    if (!ShaderResolves(shader) || m_Sheet == nullptr || shader->GetParsedShader() == nullptr)
        return;
    if (Vexil::Pass* caster = shader->GetShaderShadowCasterPass())
        m_ShadowCasterHash = caster->ComputeStateHash(m_KeywordMask, m_Sheet, shader);
    if (Vexil::Pass* collector = shader->GetShaderShadowCollectorPass())
        m_ShadowCollectorHash = collector->ComputeStateHash(m_KeywordMask, m_Sheet, shader);
    Vexil::ParsedShader& parsed = *shader->GetParsedShader();
    m_StateKey = (int)Vexil::ComputeStateKey(parsed.propertyIds, m_Sheet);
    // Creates the state objects from the same values that gave the key, so the two belong
    // together.
    parsed.CreateStateObjects(m_StateKey, m_Sheet);
}

// The narrow form of UpdateHashes for one property. A shadow hash is computed again only if its
// pass uses id, and the state key only if id is in propertyIds. The sheet must hold the new value
// before this call, since the hashes read it from there.
void Material::OnPropertyChanged(FastPropertyName id)
{
    Shader* shader;
    if (!ShaderResolves(shader) || m_Sheet == nullptr || shader->GetParsedShader() == nullptr)
        return;
    if (Vexil::Pass* caster = shader->GetShaderShadowCasterPass())
        if (caster->usedProperties.ids.count(id.index))
            m_ShadowCasterHash = caster->ComputeStateHash(m_KeywordMask, m_Sheet, shader);
    if (Vexil::Pass* collector = shader->GetShaderShadowCollectorPass())
        if (collector->usedProperties.ids.count(id.index))
            m_ShadowCollectorHash = collector->ComputeStateHash(m_KeywordMask, m_Sheet, shader);
    Vexil::ParsedShader& parsed = *shader->GetParsedShader();
    if (std::find(parsed.propertyIds.begin(), parsed.propertyIds.end(), id.index) != parsed.propertyIds.end())
    {
        m_StateKey = (int)Vexil::ComputeStateKey(parsed.propertyIds, m_Sheet);
        parsed.CreateStateObjects(m_StateKey, m_Sheet);
    }
}

// Clears m_StateDirty as well, because no recording is left that could hold outdated state. A
// caller that empties the table for another reason has to preserve the flag itself.
void Material::InvalidateDisplayLists()
{
    for (PassDisplayList& entry : m_DisplayLists)
        if (entry.list != nullptr)
            entry.list->Release();
    m_DisplayLists.clear();
    m_StateDirty = false;
}

const VertexChannelBindings* Material::ApplyPassRecorded(Shader* shader, int pass, int subShader)
{
    // A device that records (the threaded client) keeps each pass set-up
    // once and plays it again with the current property values. What the
    // recording cannot see from the sheet is in the key: the keywords that
    // pick the programs, the global fog mode, the state key and the
    // stencil flag. Grab passes and passes taken from other shaders are
    // applied each time.
    GfxDevice& device = GetGfxDevice();
    Vexil::ParsedShader* parsed = shader->GetParsedShader();
    // The range of subShader is checked before GetSubShader uses it. A recording already in
    // progress takes this set-up into itself instead of starting a second one.
    if (device.IsRecording() || parsed == nullptr || subShader < 0 ||
        subShader >= parsed->GetSubShaderCount())
        return shader->ApplyPass(subShader, pass, m_StateKey, m_Sheet);
    Vexil::SubShader& sub = parsed->GetSubShader(subShader);
    if (pass < 0 || pass >= sub.GetTotalPassCount() || sub.GetPass(pass)->kind != Vexil::Pass::kNormal)
        return shader->ApplyPass(subShader, pass, m_StateKey, m_Sheet);
    Vexil::Pass& p = *sub.GetPass(pass);
    // A pass whose state reads properties gets a key over just those properties; other passes use
    // the key of the whole material.
    const int stateKey =
        p.state.dependsOnProperties ? int(Vexil::ComputeStateKey(p.state.propertyIds, m_Sheet)) : m_StateKey;
    PassDisplayList key{device.GetSerial(),
                        subShader,
                        pass,
                        g_GlobalShaderKeywords,
                        Vexil::g_GlobalFogMode,
                        stateKey,
                        Vexil::g_ApplyPassStencil,
                        nullptr,
                        nullptr};
    for (PassDisplayList& entry : m_DisplayLists)
    {
        if (entry.device != key.device || entry.subShader != subShader || entry.pass != pass ||
            entry.keywords != key.keywords || entry.globalFogMode != key.globalFogMode ||
            entry.stateKey != stateKey || entry.stencil != key.stencil)
            continue;
        // An entry without a list marks a set-up that could not be played again, so it is applied
        // directly and recording is not tried a second time.
        if (entry.list == nullptr)
            return shader->ApplyPass(subShader, pass, m_StateKey, m_Sheet);
        // Playing the list does not yield the vertex bindings, so they come from the entry, where
        // they were kept at recording time.
        entry.list->Call();
        return entry.bindings;
    }
    enum
    {
        kMaxDisplayLists = 16
    };
    // The table is emptied as a whole: when 16 set-ups are stored and a 17th is needed, all 16 are
    // released, and the new one becomes the first entry once it is recorded.
    if (m_DisplayLists.size() >= kMaxDisplayLists)
    {
        // The lists are dropped here for room, not because the state was refreshed, so the flag
        // keeps its value across the call.
        const bool dirty = m_StateDirty;
        InvalidateDisplayLists();
        m_StateDirty = dirty;
    }
    // When the device declines to record, the pass is applied directly and nothing is stored.
    if (!device.BeginRecording())
        return shader->ApplyPass(subShader, pass, m_StateKey, m_Sheet);
    key.bindings = shader->ApplyPass(subShader, pass, m_StateKey, m_Sheet);
    // Ending performs what was recorded; a set-up that cannot be played
    // again is remembered as such.
    device.EndRecording(&key.list);
    // Stored even when key.list is null, which is the mark that the loop above tests for.
    m_DisplayLists.push_back(key);
    return key.bindings;
}

// The saved maps stay, so the next EnsurePropertySheet builds the sheet from them again.
void Material::DropPropertySheet()
{
    if (m_Sheet != nullptr)
        m_Sheet->Release();
    m_Sheet = nullptr;
    m_StateDirty = true;
}

// The saved entry takes the colour as given and the sheet its converted form. An entry is updated
// but not created here; missing ones are added by AddNewShaderProperties. OnPropertyChanged has to
// follow the write to the sheet, as in the other setters.
void Material::SetColor(FastPropertyName id, const ColorRGBAf& color)
{
    auto saved = m_SavedProperties.m_Colors.find(id);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    Vexil::PropertySheet& sheet = EnsurePropertySheet();
    m_StateDirty = true;
    float value[4] = {color.r, color.g, color.b, color.a};
    if (IsColorConverted(sheet, id))
        ToLinear(value);
    sheet.SetVector(id, value);
    OnPropertyChanged(id);
}

void Material::SetColorComponent(FastPropertyName id, int component, float value)
{
    // Components 0 to 3 are r, g, b and a; another index returns before anything is changed.
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_Colors.find(id);
    if (saved != m_SavedProperties.m_Colors.end())
        (&saved->second.r)[component] = value;
    Vexil::PropertySheet& sheet = EnsurePropertySheet();
    m_StateDirty = true;
    if (IsColorConverted(sheet, id))
        value = GammaToLinearSpace(value);
    sheet.SetVectorComponent(id, component, value);
    OnPropertyChanged(id);
}

// Reads the sheet and converts back to gamma space, so that a colour given to SetColor returns as
// it was set, apart from rounding.
ColorRGBAf Material::GetColor(FastPropertyName id)
{
    Vexil::PropertySheet& sheet = EnsurePropertySheet();
    const float* v = sheet.GetVector(id);
    ColorRGBAf color(v[0], v[1], v[2], v[3]);
    if (IsColorConverted(sheet, id))
    {
        color.r = LinearToGammaSpace(color.r);
        color.g = LinearToGammaSpace(color.g);
        color.b = LinearToGammaSpace(color.b);
    }
    return color;
}

void Material::SetFloat(FastPropertyName id, float value)
{
    auto saved = m_SavedProperties.m_Floats.find(id);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    Vexil::PropertySheet& sheet = EnsurePropertySheet();
    m_StateDirty = true;
    sheet.SetFloat(id, value);
    OnPropertyChanged(id);
}

float Material::GetFloat(FastPropertyName id)
{
    return *EnsurePropertySheet().GetFloat(id);
}

// There is no saved map for matrices. The 16 floats live in the sheet alone, are not serialized
// and must be set again after the sheet is rebuilt from the saved maps.
void Material::SetMatrix(FastPropertyName id, const float values[16])
{
    Vexil::PropertySheet& sheet = EnsurePropertySheet();
    m_StateDirty = true;
    sheet.SetArray(id, 16, values);
    OnPropertyChanged(id);
}

void Material::SetTexture(FastPropertyName id, TexEnvTexture* texture)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        // The cast crosses from the texture interface to Object to get an identifier. A null
        // texture is saved as 0, which ResolveTexture turns back into null.
        Object* object = dynamic_cast<Object*>(texture);
        saved->second.m_Texture = object != nullptr ? object->GetInstanceID() : 0;
    }
    Vexil::PropertySheet& sheet = EnsurePropertySheet();
    m_StateDirty = true;
    Shader* shader;
    // Without a parsed shader of the material's own, the sheet's texture is left alone; a saved
    // reference is resolved when the sheet is next rebuilt.
    if (ShaderResolves(shader) && shader->GetParsedShader() != nullptr)
        sheet.SetTexture(id, texture);
    OnPropertyChanged(id);
}

// Answers from the saved reference and not from the sheet, so a texture without a saved entry
// gives null.
Object* Material::GetTexture(FastPropertyName id) const
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    return saved != m_SavedProperties.m_TexEnvs.end() ? InstanceIDToObject(saved->second.m_Texture) : nullptr;
}

void Material::SetTextureOffset(FastPropertyName id, float x, float y)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Offset = Vector2f(x, y);
    Vexil::PropertySheet& sheet = EnsurePropertySheet();
    m_StateDirty = true;
    sheet.SetTextureOffset(id, x, y);
    OnPropertyChanged(id);
}

void Material::SetTextureScale(FastPropertyName id, float x, float y)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Scale = Vector2f(x, y);
    Vexil::PropertySheet& sheet = EnsurePropertySheet();
    m_StateDirty = true;
    sheet.SetTextureScale(id, x, y);
    OnPropertyChanged(id);
}

void Material::SetTextureScaleOffsetComponent(FastPropertyName id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        // Components 0 and 1 are scale x and y, 2 and 3 offset x and y. Component 3 is not below
        // 2, so it picks m_Offset, and 3 % 2 is 1, so it picks y.
        Vector2f& v = component < 2 ? saved->second.m_Scale : saved->second.m_Offset;
        (component % 2 == 0 ? v.x : v.y) = value;
    }
    Vexil::PropertySheet& sheet = EnsurePropertySheet();
    m_StateDirty = true;
    sheet.SetTextureScaleOffsetComponent(id, component, value);
    OnPropertyChanged(id);
}

// Prefers the sheet, which is what drawing uses, and turns to the saved entry when there is no
// sheet or it lacks the texture. Being const, it does not build a sheet.
Vector2f Material::GetTextureOffset(FastPropertyName id) const
{
    if (m_Sheet != nullptr)
        if (const Vexil::TexEnv* env = m_Sheet->GetTexEnv(id))
            return Vector2f(env->GetOffsetX(), env->GetOffsetY());
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Offset : Vector2f(0, 0);
}

Vector2f Material::GetTextureScale(FastPropertyName id) const
{
    if (m_Sheet != nullptr)
        if (const Vexil::TexEnv* env = m_Sheet->GetTexEnv(id))
            return Vector2f(env->GetScaleX(), env->GetScaleY());
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    // The neutral scale is 1, 1, unlike the offset's 0, 0: a scale of zero would map the whole
    // surface to one point of the texture.
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Scale : Vector2f(1, 1);
}

void Material::SetBuffer(FastPropertyName id, Vexil::ComputeBufferHandle handle)
{
    EnsurePropertySheet().SetBuffer(id, handle);
}

// May build the sheet first, which is why it is not const.
bool Material::HasProperty(FastPropertyName id)
{
    return EnsurePropertySheet().HasProperty(id);
}

void Material::CopyPropertiesFromMaterial(Material& other)
{
    m_SavedProperties = other.m_SavedProperties;
    // The source may not have a sheet yet, so it is asked to build one before the copy is made.
    Vexil::PropertySheet& source = other.EnsurePropertySheet();
    if (m_Sheet != nullptr)
        m_Sheet->Release();
    m_Sheet = new Vexil::PropertySheet(source);
    m_Sheet->SetOwner(this);
    m_StateDirty = true;
    // This material keeps its own shader and keywords, so the hashes have to be computed here and
    // cannot be taken from other.
    UpdateHashes();
}

// Applies a shadow pass directly, without a display list. A shader that lacks such a pass gives
// null bindings.
const VertexChannelBindings* Material::ApplyPassOf(Vexil::Pass* pass, Shader* shader)
{
    if (pass == nullptr)
        return nullptr;
    return pass->Apply(m_StateKey, m_Sheet, shader);
}

const VertexChannelBindings* Material::SetPass(int pass, int subShader)
{
    // The scope has to open before ApplyPassRecorded, which puts the global keywords into the
    // display list key, and it must last until the pass is applied.
    ScopedGlobalKeywords keywords(m_KeywordMask);
    Shader* shader = GetShader();
    if (shader == nullptr)
        return nullptr;
    EnsurePropertySheet();
    // A setter marked the state dirty since the last set-up, so the recordings are dropped before
    // one of them could be played.
    if (m_StateDirty)
        InvalidateDisplayLists();
    return ApplyPassRecorded(shader, pass, subShader);
}

const VertexChannelBindings* Material::SetPassOfShader(Shader* shader, int pass, int subShader)
{
    if (shader == GetShader())
        return SetPass(pass, subShader);
    // A pass of another shader does not go through the display lists, because their key has no
    // shader in it and the indices could match a list of the material's own shader.
    ScopedGlobalKeywords keywords(m_KeywordMask);
    EnsurePropertySheet();
    return shader != nullptr ? shader->ApplyPass(subShader, pass, m_StateKey, m_Sheet) : nullptr;
}

const VertexChannelBindings* Material::SetShadowCasterPass(int subShader)
{
    ScopedGlobalKeywords keywords(m_KeywordMask);
    Shader* shader = GetShader();
    EnsurePropertySheet();
    return shader != nullptr ? ApplyPassOf(shader->GetShadowCasterPass(subShader), shader) : nullptr;
}

const VertexChannelBindings* Material::SetShadowCollectorPass(int subShader)
{
    ScopedGlobalKeywords keywords(m_KeywordMask);
    Shader* shader = GetShader();
    EnsurePropertySheet();
    return shader != nullptr ? ApplyPassOf(shader->GetShadowCollectorPass(subShader), shader) : nullptr;
}

// ---------------------------------------------------------------- transfer

namespace
{
// Moves the maps through vectors of named entries, since the stored key is the property's name and
// not its run-time index. Reading fills the maps from the vectors; the other transfers fill the
// vectors from the maps first.
template <class TransferFunction>
void TransferSavedProperties(VelmoPropertySheet& saved, TransferFunction& transfer)
{
    auto byName = [](const auto& a, const auto& b) { return a.first.name < b.first.name; };
    std::vector<SavedTexEnvEntry> texEnvs;
    std::vector<SavedFloatEntry> floats;
    std::vector<SavedColorEntry> colors;
    if constexpr (!TransferFunction::IsReading())
    {
        for (const auto& e : saved.m_TexEnvs)
            texEnvs.push_back({{FastPropertyName::GetName(e.first)}, e.second});
        for (const auto& e : saved.m_Floats)
            floats.push_back({{FastPropertyName::GetName(e.first)}, e.second});
        for (const auto& e : saved.m_Colors)
            colors.push_back({{FastPropertyName::GetName(e.first)}, e.second});
        if constexpr (TransferFunction::IsWriting())
        {
            // The map's order depends on run-time keys. Sorting by name makes the written order
            // independent of them. Other transfers stay unsorted, which the write-back of remapped
            // references relies on.
            std::sort(texEnvs.begin(), texEnvs.end(), byName);
            std::sort(floats.begin(), floats.end(), byName);
            std::sort(colors.begin(), colors.end(), byName);
        }
    }
    transfer.TransferWithTypeString(texEnvs, "m_TexEnvs", "map");
    transfer.TransferWithTypeString(floats, "m_Floats", "map");
    transfer.TransferWithTypeString(colors, "m_Colors", "map");
    if constexpr (TransferFunction::IsReading())
    {
        // What was read replaces the old values instead of merging with them. If a name occurs
        // twice, emplace keeps its first entry.
        saved.m_TexEnvs.clear();
        saved.m_Floats.clear();
        saved.m_Colors.clear();
        for (const auto& e : texEnvs)
            saved.m_TexEnvs.emplace(FastPropertyName::FromString(e.first.name.c_str()), e.second);
        for (const auto& e : floats)
            saved.m_Floats.emplace(FastPropertyName::FromString(e.first.name.c_str()), e.second);
        for (const auto& e : colors)
            saved.m_Colors.emplace(FastPropertyName::FromString(e.first.name.c_str()), e.second);
    }
    else if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        // Same order as the map: write the remapped references back.
        size_t i = 0;
        // texEnvs holds one entry for each map entry in iteration order, so i stays in step as
        // long as nothing sorts, filters or resizes the vector.
        for (auto& e : saved.m_TexEnvs)
            e.second.m_Texture = texEnvs[i++].second.m_Texture;
    }
}

// Wraps the sheet so that the three maps form a nested field with a version number separate from
// the material's.
struct SavedPropertiesField
{
    VelmoPropertySheet* saved;
    static const char* GetTypeString() { return "VelmoPropertySheet"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        TransferSavedProperties(*saved, transfer);
    }
};
} // namespace

// Defined in this source file and not in the header, so other source files can use it just for the
// transfer kinds instantiated below.
template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // Building the sheet adds the shader defaults that the saved maps lack, so it has to happen
    // before those maps are written.
    if constexpr (TransferFunction::IsWriting())
        if (m_Sheet == nullptr)
            RebuildPropertySheet();
    TRANSFER(m_Shader);
    TRANSFER(m_ShaderKeywords);
    TRANSFER(m_CustomRenderQueue);
    // The wrapper is a local that points at the member, so reading changes m_SavedProperties
    // itself.
    SavedPropertiesField saved{&m_SavedProperties};
    transfer.Transfer(saved, "m_SavedProperties");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Material)
// Derived classes (procedural materials) transfer their base part.
template void Material::Transfer(StreamWriteTransfer&);
template void Material::Transfer(StreamReadTransfer&);
template void Material::Transfer(PointerRemapTransfer&);
template void Material::Transfer(TypeTreeBuilder&);

namespace
{
void InitializeMaterialClass()
{
    ClearScriptPassSetup();
}

void CleanupMaterialClass()
{
    ClearScriptPassSetup();
    s_Default = s_Hidden = 0;
}
} // namespace

VELMO_CLASS_PREREGISTRATION(Material,
                            Material::PreRegister(&InitializeMaterialClass, nullptr, &CleanupMaterialClass))

void InvalidateAllMaterialDisplayLists()
{
    std::vector<Object*> materials;
    Object::FindObjectsOfType(Material::kClassID, &materials);
    // The search was made by Material's class identifier, which is what permits the static_cast.
    // The sheets stay; only the recordings are released.
    for (Object* object : materials)
        static_cast<Material*>(object)->InvalidateDisplayLists();
}

void UpdateAllMaterialHashes()
{
    std::vector<Object*> materials;
    Object::FindObjectsOfType(Material::kClassID, &materials);
    // UpdateHashes does not build a sheet, so a material without one ends with zero hashes until
    // its sheet is rebuilt.
    for (Object* object : materials)
        static_cast<Material*>(object)->UpdateHashes();
}
