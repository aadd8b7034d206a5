/*
 * Ties the three names stored in a script asset to a managed class and its method cache, and keeps
 * the manager's sorted set of such assets. Reading fills the names through Transfer, then
 * ThreadAwake or AwakeAfterLoad resolves the class and swaps in its cache. The class and type
 * getters only read that cache, so until then they answer null or not initialized. An asset made
 * at run time takes the same path, with InitFromClass supplying the names. The find functions
 * share one walk over the set.
 */
#include "Runtime/Scripting/ScriptAsset.h"

#include <algorithm>

#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/TransferFunctions.h"

ScriptAsset::ScriptAsset(MemoryLabel memoryLabel, ObjectCreationMode mode)
    : TextAsset(memoryLabel, mode), m_ExecutionOrder(0), m_PropertiesHash(0), m_IsEditorScript(false),
      m_ScriptCache(nullptr)
{
}

ScriptAsset::~ScriptAsset()
{
    ReleaseScriptAssetCache(m_ScriptCache);
    m_ScriptCache = nullptr;
}

void ScriptAsset::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Mode 4, which CreateScriptAssetForClass passes, has this bit clear (4 & 2 = 0), so such an
    // asset resolves here. After a threaded load this is the second resolve, and it replaces the
    // cache taken by ThreadAwake.
    if ((awakeMode & 2) == 0)
        Rebuild();
}

void ScriptAsset::ThreadAwake()
{
    Rebuild();
}

ScriptingClassPtr ScriptAsset::GetScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

int ScriptAsset::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetScriptType() : kScriptTypeNotInitialized;
}

std::string ScriptAsset::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    return m_Namespace + "." + m_ClassName;
}

void ScriptAsset::Rebuild()
{
    RebuildCache(ScriptingClassFromName(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str()));
}

void ScriptAsset::RebuildCache(ScriptingClassPtr klass)
{
    // The member is cleared before the release, so it does not point at a record the release may
    // destroy. The release also comes before the build: if it removes the record from the
    // registry, the build makes a new one.
    ScriptAssetCache* previous = m_ScriptCache;
    m_ScriptCache = nullptr;
    ReleaseScriptAssetCache(previous);
    // The builder hands the record over with the asset's reference taken.
    m_ScriptCache = BuildScriptAssetCache(klass, m_IsEditorScript, this);
}

void ScriptAsset::Init(const std::string& text, const std::string& className, const std::string& nameSpace,
                       const std::string& assemblyName, bool isEditorScript)
{
    SetScriptText(text);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_PropertiesHash = 0;
    m_IsEditorScript = isEditorScript;
    // Init does not touch m_ScriptCache, so GetScriptClass keeps its earlier answer until the next
    // rebuild resolves the new names.
    AddScript(this);
}

void ScriptAsset::InitFromClass(ScriptingClassPtr klass)
{
    Init(std::string(), ScriptingClassGetName(klass), ScriptingClassGetNamespace(klass),
         AppendExtension(ScriptingClassGetAssemblyName(klass), "dll"), false);
}

// The cache pointer is not transferred; the awake steps derive it again from the three names read
// here.
template <class TransferFunction> void ScriptAsset::Transfer(TransferFunction& transfer)
{
    // The text and path of the text asset are not part of a script asset.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    const uint32_t kScriptField = 0x10;
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptField);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptField);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptField);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptField);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptField);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kHiddenField);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(ScriptAsset)

ScriptAsset* CreateScriptAssetForClass(ScriptingClassPtr klass)
{
    ScriptAsset* script = Object::Produce<ScriptAsset>(kMemBaseObjectId);
    if (script == nullptr)
        return nullptr;
    script->Reset();
    // The names must be set before the asset is woken, because AwakeAfterLoad looks the class up
    // by them.
    script->InitFromClass(klass);
    script->AwakeAfterLoad(4);
    return script;
}

std::string GetScriptClassKey(ScriptingClassPtr klass)
{
    return FormatString("%s:%s:%s", ScriptingClassGetAssemblyName(klass), ScriptingClassGetNamespace(klass),
                        ScriptingClassGetName(klass));
}

// ------------------------------------------------------------- script set

void AddScript(ScriptAsset* script)
{
    ScriptRuntimeManager* manager = GetScriptRuntimeManager();
    if (script == nullptr || manager == nullptr)
        return;
    auto& scripts = manager->GetScriptsForEditing();
    PPtr<ScriptAssetReferenceTag> entry =
        PPtr<ScriptAssetReferenceTag>::FromInstanceID(script->GetInstanceID());
    // Finds the first entry not below the new one, which keeps the set sorted and free of
    // duplicates. With entries 10 and 30, adding 20 inserts before 30, while adding 30 finds its
    // equal and changes nothing.
    auto it = std::lower_bound(scripts.begin(), scripts.end(), entry);
    if (it == scripts.end() || !(*it == entry))
        scripts.insert(it, entry);
}

namespace
{
template <class Predicate> ScriptAsset* FindFirstScript(Predicate predicate)
{
    ScriptRuntimeManager* manager = GetScriptRuntimeManager();
    if (manager == nullptr)
        return nullptr;
    auto& scripts = manager->GetScriptsForEditing();
    // The size is read again on each turn because the loop may erase. After an erase the index
    // stays: if entry 1 of three is dropped, the old entry 2 moves into slot 1 and is looked at
    // next.
    for (size_t i = 0; i < scripts.size();)
    {
        Object* object = InstanceIDToObject(scripts[i].GetInstanceID());
        if (object == nullptr)
        {
            scripts.erase(scripts.begin() + (ptrdiff_t)i);
            continue;
        }
        // The type test must come before the predicate, which gets the object through an unchecked
        // cast. An object of another type is passed over but stays in the set.
        if (object->IsDerivedFrom<ScriptAsset>() && predicate(*static_cast<ScriptAsset*>(object)))
            return static_cast<ScriptAsset*>(object);
        ++i;
    }
    return nullptr;
}
} // namespace

ScriptAsset* FindScriptByClassName(const std::string& className)
{
    return FindFirstScript([&](ScriptAsset& script) { return script.GetScriptClassName() == className; });
}

ScriptAsset* FindScriptByFullName(const std::string& className, const std::string& nameSpace,
                                  const std::string& assemblyName)
{
    return FindFirstScript(
        [&](ScriptAsset& script)
        {
            return script.GetScriptClassName() == className && script.GetNameSpace() == nameSpace &&
                   script.GetAssemblyName() == assemblyName;
        });
}

ScriptAsset* FindScriptByClass(ScriptingClassPtr klass)
{
    // Compares resolved classes, so an asset that has not built its cache counts as having a null
    // class.
    return FindFirstScript([&](ScriptAsset& script) { return script.GetScriptClass() == klass; });
}

int GetScriptExecutionOrderOfBehaviour(InstanceID instanceID)
{
    Object* object = InstanceIDToObject(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(kClassIDScriptBehaviour))
        return 0;
    ScriptAsset* script = static_cast<ScriptBehaviour*>(object)->GetScript();
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

VELMO_CLASS_PREREGISTRATION(ScriptAsset, ScriptAsset::PreRegister())
