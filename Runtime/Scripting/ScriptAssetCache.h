#pragma once
// The method cache of a script class: one shared, reference-counted record per
// class holding the class, its kind and a flat table of the managed methods
// that answer the engine's fixed messages and the registered object-model
// messages. The table is built once per class (signatures are checked and bad
// ones reported as script errors); from then on nothing looks a message
// method up by name.
//
// Records are shared through the scripting manager's registry, keyed by the
// hash of the class key; the registry holds one reference on each record it
// lists, every script asset and script behaviour using the class one more.
// Script assets build theirs on the loading thread while the main thread
// builds and releases others, so building, acquiring and releasing go
// through the functions below, which serialise every registry change and
// every reference change with one mutex.
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/ScriptingTypes.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class Object;

// What a class is as a script.
enum ScriptClassType
{
    kScriptTypeBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassNotDerived = -2,
    kScriptTypeClassDoesNotExist = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeScriptMissing = -7,
};

// The fixed entries of the table; entry kScriptMethodIndexCount + m holds the
// method of registered message m.
enum ScriptMethodIndex
{
    kScriptMethodUpdate = 0,
    kScriptMethodLateUpdate,
    kScriptMethodFixedUpdate,
    kScriptMethodAwake,
    kScriptMethodStart,
    kScriptMethodMain,
    kScriptMethodRenderObject,
    kScriptMethodOnEnable,
    kScriptMethodOnDisable,
    kScriptMethodOnDisableInternal,
    kScriptMethodCoroutineStart,
    kScriptMethodCoroutineMain,
    kScriptMethodRenderImageFilter,
    kScriptMethodDrawGizmos,
    kScriptMethodGUI,
    kScriptMethodValidate,
    kScriptMethodSerializeNetView,
    kScriptMethodNetworkInstantiate,
    kScriptMethodOnDestroy,
    kScriptMethodAudioFilterRead,
    kScriptMethodOnDidApplyAnimationProperties,
    kScriptMethodIndexCount // 21
};

// The method name of a fixed entry ("" outside the fixed entries).
const char* GetScriptMethodIndexName(int index);

struct ScriptMethodEntry
{
    ScriptingMethodPtr method = nullptr;
    // Travels with the method into every invocation.
    uint8_t methodFlag = 0;
    // The method checked for calling directly (the fixed entries, called
    // every frame).
    ScriptingDirectCall direct;
};

struct ScriptFieldCommandCache;

struct ScriptAssetCache
{
    // A record of no class (type -1, empty table) under the key.
    explicit ScriptAssetCache(uint32_t cacheKey) : key(cacheKey) {}
    ScriptAssetCache(ScriptingClassPtr klass, uint32_t cacheKey) : key(cacheKey), m_Class(klass) {}
    virtual ~ScriptAssetCache();
    ScriptAssetCache(const ScriptAssetCache&) = delete;
    ScriptAssetCache& operator=(const ScriptAssetCache&) = delete;

    // Records live under the ScriptManager memory label.
    static void* operator new(size_t size) { return NewWithLabel(size, kMemScriptManagerId, true, 16); }
    static void operator delete(void* memory) { FreeWithLabel(memory, kMemScriptManagerId); }

    // The raw count; the registry uses them while it holds the cache mutex.
    // Holders use AcquireScriptAssetCache / ReleaseScriptAssetCache.
    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the record when this was the last reference.
    void Release()
    {
        if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetReferenceCount() const { return m_References.load(std::memory_order_acquire); }

    ScriptingClassPtr GetClass() const { return m_Class; }
    // A ScriptClassType.
    int GetScriptType() const { return m_ScriptType; }
    const LabeledArray<ScriptMethodEntry>& GetMethods() const { return m_Methods; }
    // Null when the index is outside the table or the class has no valid
    // method there.
    ScriptingMethodPtr GetMethod(int index) const
    {
        return (size_t)index < m_Methods.size() ? m_Methods[(size_t)index].method : nullptr;
    }
    // Null when the index is outside the table.
    const ScriptMethodEntry* GetMethodEntry(int index) const
    {
        return (size_t)index < m_Methods.size() ? &m_Methods[(size_t)index] : nullptr;
    }

    // The key the registry files the record under.
    const uint32_t key;

    // The class's compiled script-field queues (ScriptFieldSerialization.h):
    // built on first use by whichever thread gets there first and published
    // once; freed with the record.
    mutable std::atomic<ScriptFieldCommandCache*> fieldCommands{nullptr};

private:
    friend class ScriptAssetCacheBuilder;

    std::atomic<int> m_References{1};
    ScriptingClassPtr m_Class = nullptr;
    LabeledArray<ScriptMethodEntry> m_Methods{kMemDynamicArrayId};
    // Every instance method of the class and its bases by name (the most
    // derived declaration); used while building.
    std::map<std::string, ScriptingMethodPtr> m_MethodsByName;
    int32_t m_ScriptType = kScriptTypeNotInitialized;
};

// "ClassNotFound" for null, else "<assembly file>:<namespace>:<class>".
std::string GetScriptAssetCacheKey(ScriptingClassPtr klass);
// MurmurHash2A of the key with seed 0xD00DD00D.
uint32_t GetScriptAssetCacheKeyHash(ScriptingClassPtr klass);

// The registry's record for the class, built and listed when there is none
// (an existing record is returned unchanged: a class's table is fixed until
// every holder has let go). The result comes with one reference already taken
// for the caller, under the cache mutex, so a record is never handed out
// while another thread drops its last reference; the caller gives it back
// with ReleaseScriptAssetCache. Without a scripting manager the record is
// built for the caller alone. The editor-script flag is not used. Errors
// logged while building carry the owner's instance identifier (0 without
// owner).
ScriptAssetCache* BuildScriptAssetCache(ScriptingClassPtr klass, bool isEditorScript, Object* owner);
// One more reference on a record the caller reaches through a reference it
// holds; lists the record again when its key has no record.
void AcquireScriptAssetCache(ScriptAssetCache* cache);
// One reference less. When only the registry's own reference is left the
// record is unlisted and destroyed; with no reference left it is destroyed.
void ReleaseScriptAssetCache(ScriptAssetCache* cache);

// The parameter test of the fixed entries that take parameters: the method
// takes exactly `count` parameters and each accepts types[i] (a parameter of
// System.Object accepts anything). Failures are logged as script errors.
bool CheckMessageSignature(ScriptingMethodPtr method, ScriptingClassPtr klass, const ScriptingClassPtr* types,
                           int count, Object* owner);

// The user text for a script type that is not valid ("Unknown" stands for an
// empty class name); "" for other values.
std::string GetScriptCacheErrorMessage(int scriptType, const char* className);
// 0, 1 and 2.
bool IsValidScriptClassType(int scriptType);
