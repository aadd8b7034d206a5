#pragma once
// Script messages: named notifications that reach components natively (a
// handler installed per class) and scripts (the script-behaviour class's
// default handler). Each message is one static ScriptMessageId that lives for
// the whole run; the message registry (MessageHandler.h) numbers them at
// start-up, in byte order of their names.
#include <cstdint>
#include <cstring>

class Object;

enum ScriptMessageOptions
{
    kMessageDefault = 0,
    // Scripts may receive the message.
    kSendToScripts = 1,
    // The message is not numbered and keeps identifier -1 (cannot be sent).
    kDontNumberMessage = 2,
    // Not delivered to a script behaviour that is disabled.
    kDontSendToDisabled = 4,
};

// What a message's parameter is: 0 none, an engine class identifier (an
// object of that class), or one of these value kinds.
enum MessageParameterKind : int32_t
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    // A managed object handed on unchanged.
    kMessageParameterManagedObject = 100003,
    // A 3D collision record (turned into the managed collision for scripts).
    kMessageParameterCollision = 100004,
    // A velocity-change record (native receivers only).
    kMessageParameterVelocityChange = 100005,
    // An animator-move record (native receivers only).
    kMessageParameterAnimatorMove = 100006,
    // A 2D collision record (turned into the managed 2D collision for scripts).
    kMessageParameterCollision2D = 100007,
};

// The payload sent with a message.
struct MessageData
{
    // The parameter kind of the value (0: no value).
    int32_t type = 0;
    // The int, bool, float, object pointer or record pointer.
    uint64_t data = 0;
    // The managed object of kind kMessageParameterManagedObject.
    void* scriptingObject = nullptr;

    MessageData() = default;

    // Stores a plain value (int, bool, float, pointer) in the value word.
    template <class T> void SetData(T value, int32_t valueType)
    {
        static_assert(sizeof(T) <= sizeof(data), "the value word holds at most 8 bytes");
        data = 0;
        std::memcpy(&data, &value, sizeof(T));
        type = valueType;
    }
    template <class T> T GetData() const
    {
        static_assert(sizeof(T) <= sizeof(data), "the value word holds at most 8 bytes");
        T value;
        std::memcpy(&value, &data, sizeof(T));
        return value;
    }
    void SetScriptingObject(void* managedObject)
    {
        scriptingObject = managedObject;
        data = 0;
        type = kMessageParameterManagedObject;
    }
};

class ScriptMessageId
{
public:
    // parameterClassName: the managed parameter type where it is not an engine
    // class ("NetworkPlayer", ...), else null.
    ScriptMessageId(const char* name, int options, int32_t parameterClassID = kMessageParameterNone,
                    const char* parameterClassName = nullptr);
    // Leaves the list of all messages (a message that goes away must never be
    // numbered again).
    ~ScriptMessageId();
    ScriptMessageId(const ScriptMessageId& other);
    ScriptMessageId& operator=(const ScriptMessageId& other);

    const char* GetName() const { return m_Name; }
    const char* GetParameterClassName() const { return m_ParameterClassName; }
    int32_t GetMessageID() const { return m_MessageID; }
    int32_t GetParameterClassID() const { return m_ParameterClassID; }
    int32_t GetOptions() const { return m_Options; }
    bool IsSentToScripts() const { return (m_Options & kSendToScripts) != 0; }

    // Set by the message registry when it numbers the messages.
    void SetMessageID(int32_t messageID) { m_MessageID = messageID; }

    // The list of all messages, in construction order.
    struct ListNode
    {
        ScriptMessageId* message;
        ListNode* next;
    };
    // Made again on first use after a shutdown freed it: tests start and shut
    // the engine down several times in one process.
    static ListNode* GetAllMessages();
    // Frees the list at shutdown (the messages themselves stay); registered
    // with the engine's clean-ups.
    static void CleanupAllMessages();

private:
    const char* m_Name;
    const char* m_ParameterClassName;
    int32_t m_MessageID;
    int32_t m_ParameterClassID;
    int32_t m_Options;
    // Whether this record is in the list of all messages (copies are not).
    bool m_Listed;
    // Every constructed record, newest first, without allocating: what the
    // list is made again from after a shutdown.
    ScriptMessageId* m_NextConstructed;
};

// The engine's built-in messages.
extern ScriptMessageId kOnTriggerEnter;
extern ScriptMessageId kOnTriggerExit;
extern ScriptMessageId kOnTriggerStay;
extern ScriptMessageId kOnCollisionEnter;
extern ScriptMessageId kOnCollisionExit;
extern ScriptMessageId kOnCollisionStay;
extern ScriptMessageId kOnCollisionEnter2D;
extern ScriptMessageId kOnCollisionExit2D;
extern ScriptMessageId kOnCollisionStay2D;
extern ScriptMessageId kOnTriggerEnter2D;
extern ScriptMessageId kOnTriggerExit2D;
extern ScriptMessageId kOnTriggerStay2D;
extern ScriptMessageId kOnJointBreak;
extern ScriptMessageId kOnTransformChanged;
extern ScriptMessageId kOnBeforeTransformParentChanged;
extern ScriptMessageId kOnTransformParentChanged;
extern ScriptMessageId kOnTransformChildrenChanged;
extern ScriptMessageId kOnParticleCollision;
extern ScriptMessageId kOnDidModifyMeshValidity;
extern ScriptMessageId kOnDidModifyMeshDelete;
extern ScriptMessageId kOnDidModifyMeshBounds;
extern ScriptMessageId kOnDidModifyMesh;
extern ScriptMessageId kOnLayersChanged;
extern ScriptMessageId kOnDestroyedComponent;
extern ScriptMessageId kOnDidAddComponent;
extern ScriptMessageId kOnBecameVisible;
extern ScriptMessageId kOnBecameInvisible;
extern ScriptMessageId kOnWillRenderObject;
extern ScriptMessageId kOnPreCull;
extern ScriptMessageId kOnPostRender;
extern ScriptMessageId kOnPreRender;
extern ScriptMessageId kOnControllerColliderHit;
extern ScriptMessageId kOnAnimatorMove;
extern ScriptMessageId kOnAnimatorMoveBuiltin;
extern ScriptMessageId kOnAnimatorIK;
extern ScriptMessageId kForceRecreateCollider;
extern ScriptMessageId kRecreateRigidBodyDependencies2D;
extern ScriptMessageId kOnServerInitialized;
extern ScriptMessageId kOnPlayerConnected;
extern ScriptMessageId kOnConnectedToServer;
extern ScriptMessageId kOnPlayerDisconnected;
extern ScriptMessageId kOnDisconnectedFromServer;
extern ScriptMessageId kOnFailedToConnect;
extern ScriptMessageId kOnFailedToConnectToMasterServer;
extern ScriptMessageId kOnDisconnectedFromMasterServer;
extern ScriptMessageId kOnMasterServerEvent;
extern ScriptMessageId kOnLevelWasLoaded;
extern ScriptMessageId kOnApplicationPause;
extern ScriptMessageId kOnApplicationFocus;
extern ScriptMessageId kOnApplicationQuit;
extern ScriptMessageId kOnTerrainChanged;
extern ScriptMessageId kSetLightmapIndex;
extern ScriptMessageId kShiftLightmapIndex;
extern ScriptMessageId kOnDidModifyAnimatorController;
extern ScriptMessageId kOnDidModifyMotion;
extern ScriptMessageId kOnDidVelocityChange;
extern ScriptMessageId kOnDidModifyAvatar;
extern ScriptMessageId kOnRectTransformRemoved;
extern ScriptMessageId kOnRectTransformDimensionsChange;
extern ScriptMessageId kOnCanvasGroupChanged;
extern ScriptMessageId kOnCanvasHierarchyChanged;
