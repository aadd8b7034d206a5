/*
 * Builds and shares a table of callable methods for a managed class, and rejects script methods
 * whose signatures the engine cannot call. BuildScriptAssetCache hashes the class key and looks
 * for a registered record; on a miss the builder classifies the class, collects its methods by
 * name, then fills the fixed entries and after them one entry per engine message. The registry
 * holds a reference of its own beside those of the callers. Lookups in the registry and count
 * changes made here run under one mutex, since records are requested from more than one thread.
 */
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"

#include "Runtime/Core/Hash.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <vector>

namespace
{
const char kSourceUnit[] = "Runtime/Scripting/ScriptAssetCache";
constexpr uint32_t kKeyHashSeed = 0xD00DD00D;

// "Start" and "Main" appear twice: once for plain methods, once for methods
// that may be coroutines.
const char* const kFixedMethodNames[kScriptMethodIndexCount] = {
    "Update",
    "LateUpdate",
    "FixedUpdate",
    "Awake",
    "Start",
    "Main",
    "OnRenderObject",
    "OnEnable",
    "OnDisable",
    "OnDisableINTERNAL",
    "Start",
    "Main",
    "OnRenderImage",
    "OnDrawGizmos",
    "OnGUI",
    "OnValidate",
    "OnSerializeNetworkView",
    "OnNetworkInstantiate",
    "OnDestroy",
    "OnAudioFilterRead",
    "OnDidApplyAnimationProperties",
};

// Serialises the registry (the scripting manager's map) and every reference
// change made through the functions of this file: the loading thread builds
// records while the main thread builds and releases others.
Mutex& CacheMutex()
{
    // The mutex is never deleted, so a cache released during static destruction can still lock it.
    // The language runs the initialiser once even when two threads arrive together.
    static Mutex* mutex = new Mutex; // lives for the whole run
    return *mutex;
}

const CoreManagedTypes& CoreTypes()
{
    static const CoreManagedTypes empty;
    const CoreManagedTypes* types = GetCoreManagedTypes();
    // Callers get a reference even before the core types exist, so they test the single members
    // for null instead of the whole set.
    return types != nullptr ? *types : empty;
}

int ScriptingManagerInstanceID()
{
    ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

// The line comes from the caller, because __LINE__ used here would point at this helper and not at
// the check that rejected the method. A null owner is logged as identifier 0.
void LogScriptCacheError(const std::string& message, Object* owner, int line)
{
    LogMessage(message.c_str(), 0, kSourceUnit, line, kLogModeScriptMethodError | kLogModeLog,
               owner != nullptr ? owner->GetInstanceID() : 0, ScriptingManagerInstanceID());
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int index)
{
    return ScriptingClassFromType(ScriptingMethodGetParamType(method, index));
}

const char* NameOf(ScriptingClassPtr klass)
{
    const char* name = ScriptingClassGetName(klass);
    // The callers append the result to std::string, for which a null pointer is undefined
    // behaviour.
    return name != nullptr ? name : "";
}
} // namespace

// Fills a new record's table (runs under the registry mutex).
class ScriptAssetCacheBuilder
{
public:
    ScriptAssetCacheBuilder(ScriptAssetCache& cache, Object* owner) : m_Cache(cache), m_Owner(owner) {}

    void Build()
    {
        ScriptingClassPtr klass = m_Cache.m_Class;
        m_Cache.m_ScriptType = Classify(klass);
        // A negative type ends the build before methods are collected or the table is sized.
        // BuildScriptAssetCache still registers the record, so code that indexes m_Methods has to
        // allow for an empty table.
        if (m_Cache.m_ScriptType < 0)
            return;
        CollectMethods(klass);
        MessageRegistry* messages = GetMessageRegistry();
        int32_t messageCount = messages != nullptr ? messages->GetMessageCount() : 0;
        // The message entries follow the fixed ones, so a message's slot is
        // kScriptMethodIndexCount + messageID. With 21 fixed entries and 50 messages the table has
        // 71 slots, and message 3 is at 24. Slots start as default entries, which lets the fill
        // functions return early and leave a slot empty. A message registered after this point has
        // no slot in the record.
        m_Cache.m_Methods.Resize(kScriptMethodIndexCount + (size_t)messageCount, ScriptMethodEntry(), false);
        for (int index = 0; index < kScriptMethodIndexCount; index++)
            FillFixedEntry(index);
        for (int32_t messageID = 0; messageID < messageCount; messageID++)
            FillMessageEntry(*messages, messageID);
    }

private:
    static int Classify(ScriptingClassPtr klass)
    {
        // The null test must stay first, as the later queries need a class. Abstract and generic
        // are tested before the base class, so an abstract class derived from the behaviour type
        // is reported as abstract, not as a behaviour.
        if (klass == nullptr)
            return kScriptTypeScriptMissing;
        if (ScriptingClassIsAbstract(klass))
            return kScriptTypeClassIsAbstract;
        if (ScriptingClassIsGeneric(klass))
            return kScriptTypeClassIsGeneric;
        // While the core types are missing, both base class tests are skipped and the class ends
        // up as not derived.
        const CoreManagedTypes& types = CoreTypes();
        if (types.scriptBehaviour != nullptr && ScriptingClassIsSubclassOf(klass, types.scriptBehaviour))
            return kScriptTypeBehaviour;
        if (types.scriptableObject != nullptr && ScriptingClassIsSubclassOf(klass, types.scriptableObject))
            return kScriptTypeScriptableObject;
        return kScriptTypeClassNotDerived;
    }

    // Instance methods of the class, then of each base: the most derived
    // declaration of a name wins, static methods are never found.
    void CollectMethods(ScriptingClassPtr klass)
    {
        std::vector<ScriptingMethodPtr> methods;
        for (ScriptingClassPtr walk = klass; walk != nullptr; walk = ScriptingClassGetParent(walk))
        {
            methods.clear();
            ScriptingClassGetMethods(walk, methods);
            for (ScriptingMethodPtr method : methods)
            {
                if (!ScriptingMethodIsInstance(method))
                    continue;
                // An existing key is left alone by emplace, and the walk runs from the class up to
                // its bases, which is why the derived declaration wins. If a class and its base
                // both declare Update, the class's own is entered first and the base's is ignored.
                // Overloads within one class share a name too, so just the first one listed is
                // kept.
                m_Cache.m_MethodsByName.emplace(ScriptingMethodGetName(method), method);
            }
        }
    }

    ScriptingMethodPtr Lookup(const char* name) const
    {
        auto it = m_Cache.m_MethodsByName.find(name);
        return it != m_Cache.m_MethodsByName.end() ? it->second : nullptr;
    }

    void FillFixedEntry(int index)
    {
        // A name the class does not declare is no error: the slot simply stays empty. The
        // callbacks that take parameters have their own case below, and the remaining names must
        // take none.
        ScriptingMethodPtr method = Lookup(kFixedMethodNames[index]);
        if (method == nullptr)
            return;
        ScriptingClassPtr klass = m_Cache.m_Class;
        const CoreManagedTypes& types = CoreTypes();
        int parameterCount = ScriptingMethodGetParamCount(method);
        switch (index)
        {
        case kScriptMethodRenderImageFilter:
        {
            const ScriptingClassPtr expected[] = {types.renderTexture, types.renderTexture};
            if (!CheckMessageSignature(method, klass, expected, 2, m_Owner))
                return;
            break;
        }
        case kScriptMethodSerializeNetView:
        {
            const ScriptingClassPtr expected[] = {types.bitStream, types.networkMessageInfo};
            // The second parameter is optional. A method with one parameter is checked against the
            // bit stream alone; any other count is checked as two, so a method with none or three
            // is refused with a message that asks for exactly 2.
            if (!CheckMessageSignature(method, klass, expected, parameterCount == 1 ? 1 : 2, m_Owner))
                return;
            break;
        }
        case kScriptMethodNetworkInstantiate:
        {
            const ScriptingClassPtr expected[] = {types.networkMessageInfo};
            if (!CheckMessageSignature(method, klass, expected, 1, m_Owner))
                return;
            break;
        }
        case kScriptMethodAudioFilterRead:
        {
            const ScriptingClassPtr expected[] = {types.floatSingleArray, types.systemInt32};
            if (!CheckMessageSignature(method, klass, expected, 2, m_Owner))
                return;
            break;
        }
        default:
            if (parameterCount != 0)
            {
                LogScriptCacheError(std::string("Script error (") + NameOf(klass) + "): " +
                                        ScriptingMethodGetName(method) + "() can not take parameters.",
                                    m_Owner, __LINE__);
                return;
            }
            break;
        }

        // Decides which slot a coroutine may fill. A Start that returns the enumerator type is
        // turned away at kScriptMethodStart and accepted at kScriptMethodCoroutineStart, while a
        // Start that returns nothing skips this block both times and fills both slots.
        if (parameterCount == 0 && types.systemCollectionsIEnumerator != nullptr &&
            ScriptingClassFromType(ScriptingMethodGetReturnType(method)) ==
                types.systemCollectionsIEnumerator)
        {
            if (index == kScriptMethodStart || index == kScriptMethodMain)
                return; // the coroutine entries take it
            // For the other names a coroutine is an error: an Update that returns the enumerator
            // type is logged and its slot stays empty.
            if (index != kScriptMethodCoroutineStart && index != kScriptMethodCoroutineMain)
            {
                LogScriptCacheError(std::string("Script error (") + NameOf(klass) +
                                        "): " + ScriptingMethodGetName(method) + "() can not be a coroutine.",
                                    m_Owner, __LINE__);
                return;
            }
        }
        m_Cache.m_Methods[(size_t)index].method = method;
        // Just the fixed entries get a direct call. FillMessageEntry sets the method alone and
        // leaves this field at its default.
        m_Cache.m_Methods[(size_t)index].direct = ScriptingMakeDirectCall(method);
    }

    void FillMessageEntry(const MessageRegistry& messages, int32_t messageID)
    {
        ScriptMessageId message = messages.GetMessage(messageID);
        // The slot is left empty, not left out, so the identifiers of later messages still match
        // their positions.
        if (!message.IsSentToScripts())
            return;
        ScriptingMethodPtr method = Lookup(message.GetName());
        if (method == nullptr)
            return;
        std::string prefix = std::string("Script error: ") + message.GetName() + "\n";
        int parameterCount = ScriptingMethodGetParamCount(method);
        if (parameterCount >= 2)
        {
            LogScriptCacheError(prefix +
                                    "The message must have 0 or 1 parameters.\nThe message will be ignored.",
                                m_Owner, __LINE__);
            return;
        }
        // A handler without parameters is accepted for every message sent to scripts, so a script
        // may leave out the value a message carries.
        if (parameterCount == 1)
        {
            int32_t kind = message.GetParameterClassID();
            if (kind == kMessageParameterNone)
            {
                LogScriptCacheError(
                    prefix + "The message may not have any parameters.\nThe message will be ignored.",
                    m_Owner, __LINE__);
                return;
            }
            std::string expected;
            if (!ParameterAccepted(message, ParameterClass(method, 0), expected))
            {
                LogScriptCacheError(prefix + "This message parameter has to be of type: " + expected +
                                        "\nThe message will be ignored.",
                                    m_Owner, __LINE__);
                return;
            }
        }
        m_Cache.m_Methods[(size_t)(kScriptMethodIndexCount + messageID)].method = method;
    }

    // Tries the class named by the message, then System.Object, then the message's parameter kind,
    // and stops at the first match. On a refusal, expected carries the type name for the log; a
    // class name given by the message takes precedence over the name of the kind.
    static bool ParameterAccepted(const ScriptMessageId& message, ScriptingClassPtr parameter,
                                  std::string& expected)
    {
        const CoreManagedTypes& types = CoreTypes();
        const char* className = message.GetParameterClassName();
        if (className != nullptr && className[0] != '\0')
        {
            expected = className;
            ScriptingClassPtr named = ScriptingGetEngineClass(className, true);
            // A mismatch here does not refuse the parameter; the tests below may still accept it.
            if (named != nullptr && parameter == named)
                return true;
        }
        // Comes before the kind tests, so a handler that takes a plain object fits any message
        // with a value.
        if (parameter != nullptr && parameter == types.systemObject)
            return true;

        int32_t kind = message.GetParameterClassID();
        bool accepted = false;
        const char* kindName = nullptr;
        if (kind == kMessageParameterCollision2D)
        {
            accepted = parameter != nullptr && parameter == types.collision2D;
            kindName = "Collision2D";
        }
        else if (kind == kMessageParameterCollision)
        {
            accepted = parameter != nullptr && parameter == types.collision;
            kindName = "Collision";
        }
        else if (kind >= 0 && kind < kClassCount)
        {
            int32_t parameterClassID = ScriptingClassToClassID(parameter);
            // The message's class is tested against the parameter's, in that order, so a handler
            // may declare a base class of what is sent but not a more derived one. A negative
            // identifier is refused before the derivation test.
            accepted = parameterClassID >= 0 && Object::IsDerivedFromClassID(kind, parameterClassID);
            kindName = Object::ClassIDToString(kind).c_str();
        }
        else if (kind == kMessageParameterManagedObject)
            accepted = true;
        else if (kind == kMessageParameterBool)
            accepted = parameter != nullptr && parameter == types.systemBoolean;
        else if (kind == kMessageParameterInt)
            accepted = parameter != nullptr && parameter == types.systemInt32;
        else if (kind == kMessageParameterFloat)
            accepted = parameter != nullptr && parameter == types.systemSingle;

        if (expected.empty() && kindName != nullptr)
            expected = kindName;
        return accepted;
    }

    ScriptAssetCache& m_Cache;
    // Used just for logging, to tie an error to an object; may be null.
    Object* m_Owner;
};

// ------------------------------------------------------------------ record

const char* GetScriptMethodIndexName(int index)
{
    // The unsigned comparison covers both ends: -1 turns into 4294967295, fails the test and gives
    // the empty name.
    return (unsigned)index < (unsigned)kScriptMethodIndexCount ? kFixedMethodNames[index] : "";
}

std::string GetScriptAssetCacheKey(ScriptingClassPtr klass)
{
    // All unresolved classes get this one key and therefore share one record. A class Ship in
    // namespace Space of assembly Game gives "Game:Space:Ship".
    if (klass == nullptr)
        return "ClassNotFound";
    return FormatString("%s:%s:%s", ScriptingClassGetAssemblyName(klass), ScriptingClassGetNamespace(klass),
                        ScriptingClassGetName(klass));
}

uint32_t GetScriptAssetCacheKeyHash(ScriptingClassPtr klass)
{
    std::string key = GetScriptAssetCacheKey(klass);
    return MurmurHash2A(key.data(), key.size(), kKeyHashSeed);
}

ScriptAssetCache* BuildScriptAssetCache(ScriptingClassPtr klass, bool isEditorScript, Object* owner)
{
    (void)isEditorScript;
    uint32_t key = GetScriptAssetCacheKeyHash(klass);
    // The lock covers the lookup, the build and the registration together. If it were dropped in
    // between, two threads asking for the same class could both miss and build two records. The
    // key depends on the class alone, so it is hashed before the lock is taken.
    Mutex::AutoLock lock(CacheMutex());
    ScriptingManager* manager = GetScriptingManager();
    if (manager != nullptr)
    {
        // A hit does not run the builder, so signature errors are not logged again; they appear
        // when the record is built, tied to the owner of that request.
        if (ScriptAssetCache* existing = manager->FindScriptCache(key))
        {
            existing->Retain(); // the caller's
            return existing;
        }
    }
    ScriptAssetCache* cache = new ScriptAssetCache(klass, key); // the caller's reference
    ScriptAssetCacheBuilder(*cache, owner).Build();
    // Without a manager the record stays private to the caller, who holds the sole reference, and
    // the next request builds another.
    if (manager != nullptr)
        manager->RegisterScriptCache(cache); // takes the registry's reference
    return cache;
}

void AcquireScriptAssetCache(ScriptAssetCache* cache)
{
    if (cache == nullptr)
        return;
    Mutex::AutoLock lock(CacheMutex());
    cache->Retain();
    ScriptingManager* manager = GetScriptingManager();
    // Enters the record if its key has no entry, as with one that was built before a manager
    // existed. A record already registered under the key is left in place.
    if (manager != nullptr && manager->FindScriptCache(cache->key) == nullptr)
        manager->RegisterScriptCache(cache);
}

ScriptAssetCache::~ScriptAssetCache()
{
    // The acquire load makes the contents of the commands visible here if another thread published
    // them with a release store.
    FreeScriptFieldCommandCache(fieldCommands.load(std::memory_order_acquire));
}

void ReleaseScriptAssetCache(ScriptAssetCache* cache)
{
    if (cache == nullptr)
        return;
    Mutex::AutoLock lock(CacheMutex());
    // The count has to be read before the release, because the last release destroys the record
    // and its key could not be read afterwards. A record built without a manager has a count of 1
    // and ends in this branch.
    if (cache->GetReferenceCount() <= 1)
    {
        cache->Release(); // the last reference: destroyed
        return;
    }
    cache->Release();
    // Only the registry's reference left: it forgets the record, which goes.
    if (ScriptingManager* manager = GetScriptingManager())
    {
        // Compares the record and not just the key, since another record may be registered under
        // the same key and must not be removed in its place.
        if (manager->FindScriptCache(cache->key) == cache)
            manager->UnregisterScriptCache(cache->key);
    }
}

// --------------------------------------------------------------- signatures

bool CheckMessageSignature(ScriptingMethodPtr method, ScriptingClassPtr klass, const ScriptingClassPtr* types,
                           int count, Object* owner)
{
    const char* className = NameOf(klass);
    const char* methodName = ScriptingMethodGetName(method);
    // The count is checked first, so the loop below asks for parameters the method really has.
    if (ScriptingMethodGetParamCount(method) != count)
    {
        std::string first = FormatString("Script error (%s): %s.\n", className, methodName);
        LogScriptCacheError(FormatString("%sThe function must have exactly %i parameters.\n%s", first.c_str(),
                                         count, "The function will be ignored."),
                            owner, __LINE__);
        return false;
    }
    const CoreManagedTypes& core = CoreTypes();
    for (int i = 0; i < count; i++)
    {
        ScriptingClassPtr parameter = ParameterClass(method, i);
        // A plain object parameter is accepted in any position, even if the expected type is not
        // available.
        if (parameter != nullptr && parameter == core.systemObject)
            continue;
        // Tests the expected type against the parameter, not the reverse, so a method may declare
        // a base class of what it will be given. An expected type that is null fails here.
        if (types[i] != nullptr && parameter != nullptr && ScriptingClassIsSubclassOf(types[i], parameter))
            continue;
        std::string message = FormatString("Script error(%s): %s.\n", className, methodName);
        message += "The function parameters have to be of type: ";
        for (int k = 0; k < count; k++)
        {
            message += NameOf(types[k]);
            // Joins the names: for two types A and B the text ends in "A and B.", and for a single
            // type in "A."
            message += k + 1 < count ? " and " : ".";
        }
        message += "\nThe function will be ignored.";
        LogScriptCacheError(message, owner, __LINE__);
        return false;
    }
    return true;
}

std::string GetScriptCacheErrorMessage(int scriptType, const char* className)
{
    // A null or empty name is replaced here, so the messages below can format it without a further
    // test.
    const char* name = className != nullptr && className[0] != '\0' ? className : "Unknown";
    switch (scriptType)
    {
    case kScriptTypeScriptMissing:
        return "The referenced script on this Behaviour is missing!";
    case kScriptTypeClassIsGeneric:
        return FormatString("The class named '%s' is generic. Generic ScriptBehaviours are not supported!",
                            name);
    case kScriptTypeClassIsInterface:
        return FormatString("The class named '%s' is an interface. The script can't be an interface!", name);
    case kScriptTypeClassIsAbstract:
        return FormatString("The class named '%s' is abstract. The script class can't be abstract!", name);
    case kScriptTypeClassDoesNotExist:
        return FormatString("The class named '%s' does not exist!", name);
    case kScriptTypeClassNotDerived:
        return FormatString("The class named '%s' is not derived from ScriptBehaviour or ScriptableObject!",
                            name);
    case kScriptTypeNotInitialized:
        return FormatString("The class named '%s' is not yet initialized!", name);
    default:
        // A type without a message of its own, such as a usable script class, gives an empty
        // string.
        return std::string();
    }
}

bool IsValidScriptClassType(int scriptType)
{
    // Lists the accepted values, so any other number, negative or above 2, counts as invalid
    // without a change here.
    return scriptType == 0 || scriptType == 1 || scriptType == 2;
}
