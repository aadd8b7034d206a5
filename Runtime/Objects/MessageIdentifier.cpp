/*
 * Keeps track of the message records and defines the engine's own messages. Each record made by
 * the main constructor joins two chains: an allocated list in construction order, which the
 * message registry walks to number the messages, and an intrusive chain through the records
 * themselves. Shutdown frees the allocated list but leaves the intrusive chain, from which
 * GetAllMessages rebuilds the list when it is next asked for. Copies join neither chain, so they
 * can be made and destroyed without changing what gets numbered.
 */
#include "Runtime/Objects/MessageIdentifier.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/MemoryManager.h"

#include <vector>

namespace
{
// The list of all messages: nodes under the Permanent label, appended in
// construction order. Built during static initialisation, so it is created
// on first use rather than by a constructor of its own.
ScriptMessageId::ListNode* g_FirstMessage = nullptr;
// Lets a new node be appended without walking the list, and so keeps construction order cheaply.
ScriptMessageId::ListNode* g_LastMessage = nullptr;
// Every constructed record, newest first; constant-initialised.
ScriptMessageId* g_LastConstructed = nullptr;
// The list was freed by a shutdown and is made again when next asked for.
bool g_ListFreed = false;

// Freed at the engine's final shutdown, after the objects are gone.
struct RegisterMessageListCleanup
{
    // Passes no start-up callback: the list fills itself as records are constructed, and only the
    // freeing has to be arranged.
    RegisterMessageListCleanup() { RegisterInitAndCleanup(nullptr, &ScriptMessageId::CleanupAllMessages, 0); }
} g_RegisterMessageListCleanup;

// Returns whether the record is now in the list. The caller stores that in m_Listed, so after a
// failed allocation the destructor does not search for a node that was never made.
bool AppendToList(ScriptMessageId* message)
{
    void* memory = MallocWithLabel(sizeof(ScriptMessageId::ListNode), 16, kMemPermanentId);
    if (memory == nullptr)
        return false;
    // The memory is raw and no constructor runs, so each field of the node has to be assigned
    // here.
    ScriptMessageId::ListNode* node = static_cast<ScriptMessageId::ListNode*>(memory);
    node->message = message;
    node->next = nullptr;
    if (g_LastMessage != nullptr)
        g_LastMessage->next = node;
    else
        g_FirstMessage = node;
    g_LastMessage = node;
    return true;
}

// The previous node is tracked because the list is singly linked. Removing the last node must also
// move g_LastMessage back, or the next append would write into freed memory.
void RemoveFromList(ScriptMessageId* message)
{
    ScriptMessageId::ListNode* previous = nullptr;
    for (ScriptMessageId::ListNode* node = g_FirstMessage; node != nullptr;
         previous = node, node = node->next)
    {
        if (node->message != message)
            continue;
        if (previous != nullptr)
            previous->next = node->next;
        else
            g_FirstMessage = node->next;
        if (g_LastMessage == node)
            g_LastMessage = previous;
        FreeWithLabel(node, kMemPermanentId);
        return;
    }
}
} // namespace

ScriptMessageId::ScriptMessageId(const char* name, int options, int32_t parameterClassID,
                                 const char* parameterClassName)
    : m_Name(name), m_ParameterClassName(parameterClassName), m_MessageID(-1),
      m_ParameterClassID(parameterClassID), m_Options(options), m_Listed(false),
      m_NextConstructed(g_LastConstructed)
{
    // The initialiser has already stored the old head as this record's successor, so the chain
    // stays whole when the head moves here.
    g_LastConstructed = this;
    // After a shutdown the record waits in the constructed chain only. GetAllMessages lists
    // everything in that chain when it rebuilds, so appending here as well would list the record
    // twice.
    m_Listed = g_ListFreed ? false : AppendToList(this);
}

ScriptMessageId::~ScriptMessageId()
{
    if (m_Listed)
        RemoveFromList(this);
    // Walking the links rather than the records treats the head like any other place: in the chain
    // C, B, A, destroying B makes C's link point to A. A copy is not in the chain, so the walk
    // ends without a change. Without this step a rebuild could reach a destroyed record.
    for (ScriptMessageId** link = &g_LastConstructed; *link != nullptr; link = &(*link)->m_NextConstructed)
    {
        if (*link == this)
        {
            *link = m_NextConstructed;
            break;
        }
    }
}

// Takes over the values, identifier included, but not the membership. A vector of records can
// therefore grow and copy its elements while the lists still name only the originals.
ScriptMessageId::ScriptMessageId(const ScriptMessageId& other)
    : m_Name(other.m_Name), m_ParameterClassName(other.m_ParameterClassName), m_MessageID(other.m_MessageID),
      m_ParameterClassID(other.m_ParameterClassID), m_Options(other.m_Options), m_Listed(false),
      m_NextConstructed(nullptr)
{
}

// The link to the next constructed record stays as well; overwriting it would cut this record's
// successors out of the chain or tie in the wrong ones.
ScriptMessageId& ScriptMessageId::operator=(const ScriptMessageId& other)
{
    // The record's values only: whether it is listed stays with the object.
    m_Name = other.m_Name;
    m_ParameterClassName = other.m_ParameterClassName;
    m_MessageID = other.m_MessageID;
    m_ParameterClassID = other.m_ParameterClassID;
    m_Options = other.m_Options;
    return *this;
}

// Returns the head of the list, or null when it is empty. The list belongs to this code; callers
// walk it but do not free it.
ScriptMessageId::ListNode* ScriptMessageId::GetAllMessages()
{
    if (g_ListFreed)
    {
        g_ListFreed = false;
        std::vector<ScriptMessageId*> constructed;
        for (ScriptMessageId* message = g_LastConstructed; message != nullptr;
             message = message->m_NextConstructed)
            constructed.push_back(message);
        // The chain runs newest first, so it is walked backwards to restore construction order.
        // That order matters: CreateMessageRegistry lets the first definition of a name decide its
        // parameter and options.
        for (auto it = constructed.rbegin(); it != constructed.rend(); ++it)
            (*it)->m_Listed = AppendToList(*it);
    }
    return g_FirstMessage;
}

// Frees the nodes, not the records. With an already empty list it does nothing further, so a
// repeated call is harmless.
void ScriptMessageId::CleanupAllMessages()
{
    g_ListFreed = true;
    ListNode* node = g_FirstMessage;
    while (node != nullptr)
    {
        // Read before the node is freed, as the link lies inside it.
        ListNode* next = node->next;
        // Tells the record's destructor, which may run later, that there is no node left to
        // remove.
        node->message->m_Listed = false;
        FreeWithLabel(node, kMemPermanentId);
        node = next;
    }
    g_FirstMessage = nullptr;
    g_LastMessage = nullptr;
}

namespace
{
// Class identifiers used as parameter kinds. BuildMessageTable compares them as plain numbers with
// the kind each handler was installed with, so a change here must be matched there: a handler for
// OnTriggerEnter that expects 53 instead of 56 would be logged and not receive the message.
enum
{
    kGameObjectClass = 1,
    kComponentClass = 2,
    kMeshClass = 43,
    kRigidbody2DClass = 50,
    kCollider2DClass = 53,
    kColliderClass = 56,
};
} // namespace

// Defined together, in this order: the first definition of a name decides
// its parameter and options.
ScriptMessageId kOnTriggerEnter("OnTriggerEnter", kSendToScripts, kColliderClass);
ScriptMessageId kOnTriggerExit("OnTriggerExit", kSendToScripts, kColliderClass);
ScriptMessageId kOnTriggerStay("OnTriggerStay", kSendToScripts, kColliderClass);
ScriptMessageId kOnCollisionEnter("OnCollisionEnter", kSendToScripts, kMessageParameterCollision);
ScriptMessageId kOnCollisionExit("OnCollisionExit", kSendToScripts, kMessageParameterCollision);
ScriptMessageId kOnCollisionStay("OnCollisionStay", kSendToScripts, kMessageParameterCollision);
ScriptMessageId kOnCollisionEnter2D("OnCollisionEnter2D", kSendToScripts, kMessageParameterCollision2D);
ScriptMessageId kOnCollisionExit2D("OnCollisionExit2D", kSendToScripts, kMessageParameterCollision2D);
ScriptMessageId kOnCollisionStay2D("OnCollisionStay2D", kSendToScripts, kMessageParameterCollision2D);
ScriptMessageId kOnTriggerEnter2D("OnTriggerEnter2D", kSendToScripts, kCollider2DClass);
ScriptMessageId kOnTriggerExit2D("OnTriggerExit2D", kSendToScripts, kCollider2DClass);
ScriptMessageId kOnTriggerStay2D("OnTriggerStay2D", kSendToScripts, kCollider2DClass);
ScriptMessageId kOnJointBreak("OnJointBreak", kSendToScripts, kMessageParameterFloat);
// Not marked for scripts, so a class's default handler does not count for it; classes receive it
// through a native handler, their own or an inherited one.
ScriptMessageId kOnTransformChanged("OnTransformChanged", kMessageDefault, kMessageParameterInt);
ScriptMessageId kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged", kSendToScripts);
ScriptMessageId kOnTransformParentChanged("OnTransformParentChanged", kSendToScripts);
ScriptMessageId kOnTransformChildrenChanged("OnTransformChildrenChanged", kSendToScripts);
ScriptMessageId kOnParticleCollision("OnParticleCollision", kSendToScripts, kGameObjectClass);
ScriptMessageId kOnDidModifyMeshValidity("OnDidModifyMeshValidity", kMessageDefault);
ScriptMessageId kOnDidModifyMeshDelete("OnDidModifyMeshDelete", kMessageDefault, kMeshClass);
ScriptMessageId kOnDidModifyMeshBounds("OnDidModifyMeshBounds", kMessageDefault);
ScriptMessageId kOnDidModifyMesh("OnDidModifyMesh", kMessageDefault);
ScriptMessageId kOnLayersChanged("OnLayersChanged", kMessageDefault);
// Unnumbered: its identifier stays -1, it has no bit in the matrix, InstallMessageHandler refuses
// it and SendMessageToObject returns without effect.
ScriptMessageId kOnDestroyedComponent("OnDestroyedComponent", kDontNumberMessage);
ScriptMessageId kOnDidAddComponent("OnDidAddComponent", kMessageDefault, kComponentClass);
ScriptMessageId kOnBecameVisible("OnBecameVisible", kSendToScripts);
ScriptMessageId kOnBecameInvisible("OnBecameInvisible", kSendToScripts);
// Options are compared as a whole between definitions of one name, so another definition of this
// message has to carry both flags or a conflict is logged.
ScriptMessageId kOnWillRenderObject("OnWillRenderObject", kSendToScripts | kDontSendToDisabled);
ScriptMessageId kOnPreCull("OnPreCull", kSendToScripts | kDontSendToDisabled);
ScriptMessageId kOnPostRender("OnPostRender", kSendToScripts | kDontSendToDisabled);
ScriptMessageId kOnPreRender("OnPreRender", kSendToScripts | kDontSendToDisabled);
ScriptMessageId kOnControllerColliderHit("OnControllerColliderHit", kSendToScripts,
                                         kMessageParameterManagedObject);
ScriptMessageId kOnAnimatorMove("OnAnimatorMove", kSendToScripts | kDontSendToDisabled);
// A different name and therefore an identifier of its own, separate from OnAnimatorMove. It
// carries a parameter and is not marked for scripts, so native handlers can receive it
// independently of the script message.
ScriptMessageId kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", kMessageDefault,
                                       kMessageParameterAnimatorMove);
ScriptMessageId kOnAnimatorIK("OnAnimatorIK", kSendToScripts | kDontSendToDisabled, kMessageParameterInt);
ScriptMessageId kForceRecreateCollider("ForceRecreateCollider", kMessageDefault);
ScriptMessageId kRecreateRigidBodyDependencies2D("RecreateRigidBodyDependencies2D", kMessageDefault,
                                                 kRigidbody2DClass);
// The last argument names the parameter's class beside its integer kind. Definitions of one name
// must agree on both; a handler's kind is checked against the integer kind alone.
ScriptMessageId kOnServerInitialized("OnServerInitialized", kSendToScripts, kMessageParameterInt,
                                     "NetworkPlayer");
ScriptMessageId kOnPlayerConnected("OnPlayerConnected", kSendToScripts, kMessageParameterInt,
                                   "NetworkPlayer");
ScriptMessageId kOnConnectedToServer("OnConnectedToServer", kSendToScripts);
ScriptMessageId kOnPlayerDisconnected("OnPlayerDisconnected", kSendToScripts, kMessageParameterInt,
                                      "NetworkPlayer");
ScriptMessageId kOnDisconnectedFromServer("OnDisconnectedFromServer", kSendToScripts, kMessageParameterInt,
                                          "NetworkDisconnection");
// Has the same integer kind as OnPlayerDisconnected but another class name, which is no conflict,
// because only definitions sharing a message name are compared.
ScriptMessageId kOnFailedToConnect("OnFailedToConnect", kSendToScripts, kMessageParameterInt,
                                   "NetworkConnectionError");
ScriptMessageId kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", kSendToScripts,
                                                 kMessageParameterInt, "NetworkConnectionError");
ScriptMessageId kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", kSendToScripts,
                                                kMessageParameterInt, "NetworkDisconnection");
ScriptMessageId kOnMasterServerEvent("OnMasterServerEvent", kSendToScripts, kMessageParameterInt,
                                     "MasterServerEvent");
ScriptMessageId kOnLevelWasLoaded("OnLevelWasLoaded", kSendToScripts, kMessageParameterInt);
ScriptMessageId kOnApplicationPause("OnApplicationPause", kSendToScripts, kMessageParameterBool);
ScriptMessageId kOnApplicationFocus("OnApplicationFocus", kSendToScripts, kMessageParameterBool);
ScriptMessageId kOnApplicationQuit("OnApplicationQuit", kSendToScripts);
ScriptMessageId kOnTerrainChanged("OnTerrainChanged", kSendToScripts, kMessageParameterInt,
                                  "TerrainChangedFlags");
// Marked for scripts, so a class with a default handler gets the bit too, even if no instance
// implements the message; WillHandle can ask the single receiver.
ScriptMessageId kSetLightmapIndex("SetLightmapIndex", kSendToScripts, kMessageParameterInt);
ScriptMessageId kShiftLightmapIndex("ShiftLightmapIndex", kSendToScripts, kMessageParameterInt);
ScriptMessageId kOnDidModifyAnimatorController("OnDidModifyAnimatorController", kMessageDefault);
ScriptMessageId kOnDidModifyMotion("OnDidModifyMotion", kMessageDefault);
// The flag for disabled receivers stands alone here, without the one for scripts, so default
// handlers are left out.
ScriptMessageId kOnDidVelocityChange("OnDidVelocityChange", kDontSendToDisabled,
                                     kMessageParameterVelocityChange);
ScriptMessageId kOnDidModifyAvatar("OnDidModifyAvatar", kMessageDefault);
ScriptMessageId kOnRectTransformRemoved("OnRectTransformRemoved", kSendToScripts);
ScriptMessageId kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", kSendToScripts);
ScriptMessageId kOnCanvasGroupChanged("OnCanvasGroupChanged", kSendToScripts);
// Unlike the canvas group message above, this one goes to native handlers only.
ScriptMessageId kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", kMessageDefault);
