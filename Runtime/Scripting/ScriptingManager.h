#pragma once
// The scripting manager: the global manager that knows the game's managed
// assemblies, the managed classes and methods native code uses often
// (CoreManagedTypes), and which managed class stands for which native class
// identifier. It also keeps the registry of shared script-cache records.
// Main thread only; the loading thread reads the tables, which change only
// at load.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/CoreManagedTypes.h"

struct ScriptAssetCache;

// How the manager's script list names its elements ("PPtr<ScriptAsset>").
struct ScriptAssetReferenceTag
{
    static constexpr int32_t kClassID = 115;
    static const char* GetClassStringStatic() { return "ScriptAsset"; }
};

class ScriptingManager : public GlobalGameManager
{
public:
    ScriptingManager(MemoryLabel label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    // Rebuilds the class table and the class-to-identifier table.
    virtual void RebuildClassIDToScriptingClass();
    virtual int QueryManagedDebuggerState() const { return 0; }

    // Callers pass registered identifiers; others give null.
    ScriptingClassPtr ClassIDToScriptingClass(int classID) const;
    // -1 when the class is not named like a native class.
    int ScriptingClassToClassIDExact(ScriptingClassPtr klass) const;
    ScriptingObjectPtr CreateInstance(ScriptingClassPtr klass) const;

    ScriptAssetCache* FindScriptCache(uint32_t key) const;
    // Files the record under its key (taking one reference) unless a record
    // is already there.
    void RegisterScriptCache(ScriptAssetCache* record);
    // Drops the registry's reference when nobody else holds one.
    void UnregisterScriptCache(uint32_t key);

    const CoreManagedTypes& GetCommonTypes() const { return m_CommonTypes; }
    const std::vector<PPtr<ScriptAssetReferenceTag>>& GetScripts() const { return m_Scripts; }

protected:
    // Sorted, no duplicates: serialized as a "set".
    std::vector<PPtr<ScriptAssetReferenceTag>> m_Scripts;
    CoreManagedTypes m_CommonTypes;
    std::vector<ScriptingClassPtr> m_ClassIDToScriptingClass;
    std::map<uint32_t, ScriptAssetCache*> m_ScriptCaches;
    std::vector<std::pair<ScriptingClassPtr, int>> m_ScriptingClassToClassID;
};

class ScriptRuntimeManager : public ScriptingManager
{
    VELMO_DECLARE_OBJECT(ScriptRuntimeManager, 116, GlobalGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    ScriptRuntimeManager(MemoryLabel label, ObjectCreationMode mode);
    ~ScriptRuntimeManager() override;

    // Opens the assemblies, fills the common types, rebuilds the class
    // tables and installs the log preprocessing step.
    void AwakeAfterLoad(int awakeMode) override;

    void LoadAssemblies();
    ScriptingImagePtr GetAssemblyImage(int index) const;
    int GetAssemblyIndex(ScriptingImagePtr image) const;
    // VelmoEngine.<name> in the first assembly; logged when missing unless optional.
    ScriptingClassPtr FindEngineClass(const char* name, bool optional) const;

    std::vector<std::string>& GetAssemblyNames() { return m_AssemblyNames; }
    std::vector<PPtr<ScriptAssetReferenceTag>>& GetScriptsForEditing() { return m_Scripts; }

private:
    std::vector<std::string> m_AssemblyNames;
    std::vector<ScriptingImagePtr> m_AssemblyImages;
};

// The manager in slot 5, or null.
ScriptingManager* GetScriptingManager();
ScriptRuntimeManager* GetScriptRuntimeManager();
Object* GetScriptRuntimeManagerIfExists();

// The native class a managed class stands for, walking towards its bases;
// script classes (behaviours and scriptable objects) give the script class
// 114 even when named like a native class. -1 when none.
int ScriptingClassToClassID(ScriptingClassPtr klass);
