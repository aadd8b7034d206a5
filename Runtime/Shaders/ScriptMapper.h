#pragma once
// ScriptMapper: the global manager that finds shader assets by the names
// written in their texts (Shader.Find, built-in names such as "Diffuse",
// fallback and UsePass names). Names older shader texts used are redirected
// through a fixed rename table.
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class Shader;

class ScriptMapper : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(ScriptMapper, 94, GlobalGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    ScriptMapper(MemoryLabel label, ObjectCreationMode mode);
    ~ScriptMapper() override;
    bool QueryAssetTrait() const override { return true; }

    // The registered shader of that name (the last visible one), else the
    // one its renamed name gives; null when none resolves.
    Shader* FindShaderByName(const char* name) const;
    void AddShader(Shader* shader, const std::string& name);
    size_t GetShaderCount() const { return m_ObjectToName.size(); }

private:
    Shader* FindByExactName(const std::string& name) const;
    void RebuildNameIndex();

    // Serialized: reference -> name, ordered by instance identifier.
    std::vector<std::pair<PPtr<Shader>, std::string>> m_ObjectToName;
    // Name -> references in insertion order; rebuilt after reading.
    std::multimap<std::string, PPtr<Shader>> m_NameToObject;
};

ScriptMapper* GetScriptMapper();

namespace ShaderRenameTable
{
// The new name of an old shader name, or null.
const char* Lookup(const char* name);
} // namespace ShaderRenameTable
