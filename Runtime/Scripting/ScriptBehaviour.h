#pragma once
// ScriptBehaviour: the native side of every script component (and scriptable
// object). It holds the script asset reference, the class's shared method
// cache and the managed instance (the object's wrapper slot), and turns the
// engine's life-cycle events into calls of the script's methods: Awake,
// OnEnable, the first Start, Update, LateUpdate, FixedUpdate, OnDisable,
// OnDestroy. Messages of the object model and calls by name arrive through
// ScriptCalls.cpp; coroutines live in Coroutine.cpp.
//
// Every call into the script may destroy the behaviour (a script that
// destroys itself). Each step therefore keeps the managed instance on the
// stack and checks, after the call, that the instance still has its native
// object before touching the behaviour again.
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/Behaviour.h"
#include "Runtime/Player/BehaviourManager.h"

#include <string>

struct ScriptAssetCache;
struct MessageData;
namespace FMOD
{
class DSP;
}
class ScriptAsset;
struct CoroutineRecord;

// A link of the circular list of a behaviour's coroutines; the behaviour
// holds the head, records are linked at the front.
struct CoroutineLink
{
    CoroutineLink* prev = nullptr;
    CoroutineLink* next = nullptr;
    bool IsInList() const { return next != nullptr; }
    void Unlink()
    {
        if (next == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

// The audio module's filter of a behaviour whose script has
// OnAudioFilterRead; the behaviour owns it.
class ScriptAudioFilter
{
public:
    virtual ~ScriptAudioFilter() = default;
};

class ScriptBehaviour : public Behaviour
{
    VELMO_DECLARE_OBJECT(ScriptBehaviour, 114, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    ScriptBehaviour(MemoryLabel label, ObjectCreationMode mode);
    ~ScriptBehaviour() override;

    // Class callbacks: the message handler (needs the message registry), the
    // renamed fields and the object model's script hooks; the clean-up
    // removes the hooks.
    static void InitializeClass();
    static void CleanupClass();
    // Registers the class (after Behaviour) with its initialisation step.
    static void PreRegisterWithCallbacks();

    // ---- object and component operations ----
    int ReleaseBeforeDestroy() override;
    void AwakeAfterLoad(int awakeMode) override;
    void SetupAsNewComponent() override {}
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool QueryScriptTrait() const override { return true; }
    int GetMessageInterestMask() override;
    void BeforeDestroy() override;
    void Deactivate(int operation) override;

    // ---- behaviour operations ----
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    bool GetDirectCall(BehaviourCallKind kind, BehaviourDirectCall& call) override;

    // ---- script and instance ----
    ScriptingObjectPtr GetInstance() const
    {
        return static_cast<ScriptingObjectPtr>(GetCachedScriptingObject());
    }
    // The instance exists and still has its native object.
    static bool IsInstanceAlive(ScriptingObjectPtr instance);
    ScriptingClassPtr GetScriptClass() const;
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    // A ScriptClassType; -1 without cache.
    int GetScriptType() const;
    const ScriptAssetCache* GetScriptCache() const { return m_ScriptCache; }
    // The method of a cache entry (ScriptMethodIndex, or 21 + message number);
    // null without a valid script.
    ScriptingMethodPtr GetMethod(int index) const;
    PPtr<ScriptAsset> GetScript() const { return m_Script; }
    ScriptAsset* GetScriptAsset() const;

    void SetScript(PPtr<ScriptAsset> script, ScriptingObjectPtr instance = nullptr);
    void SetClass(ScriptingClassPtr klass, ScriptingObjectPtr instance = nullptr);
    void CopyScriptFrom(const ScriptBehaviour& source);
    void CheckMissingScript();
    // Reset, SetupAsNewComponent and AwakeAfterLoad(4) after run-time creation.
    void FinishCreation();

    // ---- calls ----
    // A parameterless method (static or instance, class then bases) by name;
    // false when there is none.
    bool CallMethodByName(const char* name);
    // Invokes a parameterless method on the instance; true when nothing was
    // thrown (the exception is logged).
    bool CallMethodChecked(ScriptingMethodPtr method);
    // Runs Main and then Start (either may be a coroutine) the first time.
    void RunFirstStart();
    bool IsStarted() const { return m_DidStart; }
    bool IsAwakeCalled() const { return m_DidAwake; }
    bool IsDestroying() const { return m_IsDestroying; }
    // Read by the immediate-mode GUI.
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    bool IsInGUIList() const { return m_GUINode.IsInList(); }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    // Before a scriptable object is unloaded: OnDisable and OnDisableINTERNAL;
    // whether the instance is still alive.
    bool CallDisableForUnload();
    // The render manager's call for its render-object list.
    void CallOnRenderObject();
    // The component types the class requires (the managed
    // AttributeHelperEngine.GetRequiredComponents); null when unknown.
    static ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass);

    // ---- messages and calls by name (ScriptCalls.cpp) ----
    bool WillHandleMessage(int messageID);
    void HandleMessage(int messageID, MessageData& data);
    // The first instance method of that name, class first, then bases.
    ScriptingMethodPtr FindMethod(const char* name) const;
    // Calls the method with at most one argument (null for none); an
    // IEnumerator result becomes a coroutine, whose record is returned.
    CoroutineRecord* CallMethodOrStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument);
    ScriptingObjectPtr InvokeMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                ScriptingObjectPtr* exception);
    CoroutineRecord* TryCreateCoroutineFromResult(ScriptingMethodPtr method, ScriptingObjectPtr result);

    // ---- coroutines (Coroutine.cpp) ----
    CoroutineRecord* CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr method);
    ScriptingObjectPtr StartCoroutineManaged2(ScriptingObjectPtr enumerator);
    CoroutineRecord* StartCoroutineByName(const char* name, ScriptingObjectPtr argument);
    ScriptingObjectPtr StartCoroutineManaged(const char* name, ScriptingObjectPtr argument);
    void StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutine(CoroutineRecord* record);
    void StopAllCoroutines();
    void RemoveCoroutine(CoroutineRecord* record);
    // The list of running coroutines (for the coroutine code and tests).
    CoroutineLink& GetCoroutineList() { return m_Coroutines; }
    int GetCoroutineCount() const;

    // ---- audio filter (OnAudioFilterRead) ----
    // The unit of the behaviour's script filter, making the filter first
    // when the script has OnAudioFilterRead and the game object is active;
    // null otherwise.
    FMOD::DSP* GetAudioFilterDSP();
    // The unit of an existing filter; never makes one.
    FMOD::DSP* GetAudioFilterDSPIfExists();
    void SetAudioFilterBypass(bool bypass);
    ScriptAudioFilter* GetAudioFilter() const { return m_AudioFilter; }
    // Deletes the filter (its unit released first).
    void DeleteAudioFilter();

private:
    // Update, FixedUpdate, LateUpdate and OnRenderObject: Start first when
    // it has not run, then the method while the game object is active.
    void InvokeUpdateEntry(int index);
    // The managers' direct call of an update entry (target: the instance,
    // data: the entry).
    static bool InvokeDirectUpdateEntry(Behaviour& owner, void* target, const void* data);
    // Whether the game object is active in the hierarchy, for a call of the
    // update entry.
    bool IsActiveForCall() const;
    // OnDisable, then OnDisableInternal while the instance lives; whether it
    // still lives.
    bool CallOnDisableMethods(ScriptingObjectPtr instance);
    void CallAwake();
    void AddToManagerLists();
    void RebuildFromScript(ScriptingClassPtr klass, ScriptingObjectPtr instance);
    void RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, ScriptAsset* asset);
    void ReleaseMonoInstance();
    void EnsureScriptCache(ScriptingClassPtr klass, ScriptAsset* asset);
    void UnlinkAllNodes();
    static void DelayedStartCall(Object* object, void* userData);

    // What every Update reads comes first, near the object's start (its
    // class, managed instance and game object), so that a pass over
    // thousands of behaviours touches as few cache lines of each as it can.
    // The flags fill the behaviour part's last word, so that the method
    // table lies in the first 64 bytes too.
    bool m_DidAwake;
    bool m_DidStart;
    bool m_UseGUILayout;
    bool m_IsDestroying;
    // The cache's table while the script type is valid.
    const ScriptAssetCache* m_Methods;
    PPtr<ScriptAsset> m_Script;
    std::string m_Name;
    ScriptAssetCache* m_ScriptCache;
    CoroutineLink m_Coroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    // Membership in the GUI manager's OnGUI list and the render manager's
    // OnRenderObject list, for those managers to use.
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    ScriptAudioFilter* m_AudioFilter = nullptr;
};

// How script behaviours reach the audio module's script filters; the audio
// module installs them when it registers.
struct ScriptAudioFilterHooks
{
    ScriptAudioFilter* (*create)(ScriptBehaviour& behaviour) = nullptr;
    FMOD::DSP* (*getOrCreateDSP)(ScriptAudioFilter& filter) = nullptr;
    FMOD::DSP* (*getDSP)(ScriptAudioFilter& filter) = nullptr;
    void (*setBypass)(FMOD::DSP* dsp, bool bypass) = nullptr;
};
void SetScriptAudioFilterHooks(const ScriptAudioFilterHooks& hooks);
bool HasScriptAudioFilterHooks();

// The pairing of ScriptBehaviour with the object model's hooks for adding
// script components (the scripting layer's registration, RegisterScripting,
// installs it; the hooks stay while the class comes and goes, since without
// the class no script component exists to reach them).
void InstallScriptBehaviourComponentHooks();
// Whether every one of them is installed (start-up's check).
bool HasScriptBehaviourComponentHooks();

// A behaviour with OnRenderImage is an image filter of its game object's
// camera while it is enabled: the rendering layer installs how it joins and
// leaves the camera's filters.
void SetScriptImageFilterHooks(void (*add)(ScriptBehaviour& behaviour),
                               void (*remove)(ScriptBehaviour& behaviour));
bool HasScriptImageFilterHooks();

// A behaviour whose script has OnGUI joins the immediate-mode GUI's list
// when it joins its managers (its node unlinks itself when it leaves): the
// GUI layer installs how.
void SetScriptGUIHook(void (*add)(BehaviourListNode& node));
bool HasScriptGUIHook();

// What the script-field reader stores in an object-reference field: the
// wrapper of the object of that identifier. With the transfer flag
// kOnLoadingThread the object is looked up under the object-map lock and,
// when not loaded, read for the loading thread without being integrated.
ScriptingObjectPtr InstanceIDToScriptingObjectForField(InstanceID instanceID, uint32_t transferFlags);
