#pragma once
// ScriptAsset: the persistent asset that names one script class (class name,
// namespace, assembly), its execution order and flags. When it is loaded (on
// the loading thread, then again on the main thread) it finds the managed
// class by the three names and holds that class's shared method cache.
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Scripting/TextAsset.h"

#include <string>

struct ScriptAssetCache;

class ScriptAsset : public TextAsset
{
    VELMO_DECLARE_OBJECT(ScriptAsset, 115, TextAsset)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    ScriptAsset(MemoryLabel memoryLabel, ObjectCreationMode mode);
    // Releases the held cache.
    ~ScriptAsset() override;

    // Resolves the class unless the mode includes 2.
    void AwakeAfterLoad(int awakeMode) override;
    // On the loading thread after reading: resolves the class.
    void ThreadAwake() override;
    bool QueryAssetTrait() const override { return true; }
    const std::string& GetScriptClassName() const override { return m_ClassName; }

    // The cache's class; null without a cache or when the class is missing.
    ScriptingClassPtr GetScriptClass() const;
    // The cache's ScriptClassType; -1 without a cache.
    int GetScriptType() const;
    const ScriptAssetCache* GetScriptCache() const { return m_ScriptCache; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    // "<namespace>.<class>", or the class name alone without namespace.
    std::string GetScriptFullClassName() const;

    // Finds the class by the three names and takes its cache.
    void Rebuild();
    // Releases the held cache, then builds (or shares) the class's and holds it.
    void RebuildCache(ScriptingClassPtr klass);

    // Sets the text, the names, a zero properties hash and the flag, then
    // enters the asset into the script set.
    void Init(const std::string& text, const std::string& className, const std::string& nameSpace,
              const std::string& assemblyName, bool isEditorScript);
    // Init from a managed class: its name, namespace and assembly file name
    // with "." and "dll" appended.
    void InitFromClass(ScriptingClassPtr klass);

private:
    int32_t m_ExecutionOrder;
    uint32_t m_PropertiesHash;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript;
    ScriptAssetCache* m_ScriptCache;
};

// A run-time script asset for a class that no asset names: produced with a
// run-time identifier, reset, initialised from the class and woken with
// mode 4 (which resolves the class and builds its cache).
ScriptAsset* CreateScriptAssetForClass(ScriptingClassPtr klass);

// "<assembly file>:<namespace>:<class>", the class key of the method cache.
std::string GetScriptClassKey(ScriptingClassPtr klass);

// The scripting manager's set of all script assets (its m_Scripts), ordered by
// instance identifier. The searches walk it in ascending order, resolving
// every entry (loading an asset when needed); an entry that resolves to
// nothing is dropped on the way. Without a scripting manager they find
// nothing and AddScript keeps nothing. Main thread.
void AddScript(ScriptAsset* script);
// The first asset whose class name equals the name (whole strings, bytes).
ScriptAsset* FindScriptByClassName(const std::string& className);
// The first asset whose three names are all equal.
ScriptAsset* FindScriptByFullName(const std::string& className, const std::string& nameSpace,
                                  const std::string& assemblyName);
// The first asset whose class is the class.
ScriptAsset* FindScriptByClass(ScriptingClassPtr klass);

// The execution order the awake queue sorts scripts by: the order of the
// script asset of the script behaviour with that identifier (loading it when
// needed); 0 for anything else, a missing object or a missing script.
int GetScriptExecutionOrderOfBehaviour(InstanceID instanceID);
