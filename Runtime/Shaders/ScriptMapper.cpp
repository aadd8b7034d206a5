/*
 * Keeps the names of shaders and finds shaders by name. The serialized list, sorted by reference,
 * is the master copy; the name index is derived from it and rebuilt after each AddShader and each
 * load. A lookup tries the given name in the index first, then, if no shader resolves, the newer
 * name that the rename table gives for it.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cstring>

ScriptMapper::ScriptMapper(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

ScriptMapper::~ScriptMapper()
{
    m_ObjectToName.clear();
    m_NameToObject.clear();
}

void ScriptMapper::AddShader(Shader* shader, const std::string& name)
{
    const PPtr<Shader> reference(shader);
    // The binary search depends on the list being sorted by reference; inserting at the position
    // it finds keeps it so.
    auto at = std::lower_bound(m_ObjectToName.begin(), m_ObjectToName.end(), reference,
                               [](const auto& entry, const PPtr<Shader>& r) { return entry.first < r; });
    // Adding a shader that is already listed changes its name instead of making a second entry.
    if (at != m_ObjectToName.end() && at->first == reference)
        at->second = name;
    else
        m_ObjectToName.insert(at, std::make_pair(reference, name));
    // A full rebuild, so that after a rename the old name no longer leads to the shader.
    RebuildNameIndex();
}

void ScriptMapper::RebuildNameIndex()
{
    m_NameToObject.clear();
    for (const auto& entry : m_ObjectToName)
        m_NameToObject.emplace(entry.second, entry.first);
}

// Several shaders may share a name. The last one that is not hidden wins; if all that resolve are
// hidden, the first of them is returned, and null if none resolves.
Shader* ScriptMapper::FindByExactName(const std::string& name) const
{
    Shader* firstResolved = nullptr;
    Shader* lastVisible = nullptr;
    auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second.Dereference();
        if (shader == nullptr)
            continue;
        if (firstResolved == nullptr)
            firstResolved = shader;
        // Compares against the whole mask, so a shader with just some of these flags set still
        // counts as visible.
        if ((shader->GetHideFlags() & kHideAndDontSave) != kHideAndDontSave)
            lastVisible = shader;
    }
    return lastVisible != nullptr ? lastVisible : firstResolved;
}

Shader* ScriptMapper::FindShaderByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // The name as given comes first, so a shader that really bears an old name is found before its
    // renamed counterpart.
    if (Shader* shader = FindByExactName(name))
        return shader;
    // One renaming step, not a chain: "Alpha/Glossy" is looked up again as "Transparent/Specular",
    // and that result is final.
    const char* renamed = ShaderRenameTable::Lookup(name);
    return renamed != nullptr ? FindByExactName(renamed) : nullptr;
}

template <class TransferFunction> void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_ObjectToName, "m_ObjectToName", "map");
    if constexpr (TransferFunction::IsReading())
    {
        // Restores the order AddShader's binary search needs, whatever order the data was stored
        // in.
        std::sort(m_ObjectToName.begin(), m_ObjectToName.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // The index is not part of the serialized data, so without this a loaded mapper would find
        // nothing by name.
        RebuildNameIndex();
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

VELMO_CLASS_PREREGISTRATION(ScriptMapper, ScriptMapper::PreRegister())

ScriptMapper* GetScriptMapper()
{
    return static_cast<ScriptMapper*>(GetManagerFromSlot(kScriptMapperSlot));
}

namespace ShaderRenameTable
{
namespace
{
// Each row is an old name and its replacement. Leading spaces belong to the key: " Diffuse" is
// renamed, while "Diffuse" has no row.
const char* const kRenames[][2] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
};
} // namespace

// The match is exact and case-sensitive. The result points to a string literal, so the caller does
// not free it; null means the name has no replacement.
const char* Lookup(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const auto& row : kRenames)
        if (std::strcmp(row[0], name) == 0)
            return row[1];
    return nullptr;
}
} // namespace ShaderRenameTable
