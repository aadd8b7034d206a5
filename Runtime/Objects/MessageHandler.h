#pragma once
// The message registry: numbers the script messages, collects each class's
// message handlers and builds the class-by-message bit matrix that decides
// which components a message reaches.
//
// Start-up order: CreateMessageRegistry (after Object::RegisterAllClasses),
// then the classes' InitializeClass callbacks install their handlers
// (InstallMessageHandler / InstallDefaultMessageHandler), then
// BuildMessageTable (after Object::PostInitializeAllClasses). Main thread only.
#include "Runtime/Objects/MessageIdentifier.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Object;

// Runs for a receiver of the class: (receiver, message identifier, data).
typedef void (*MessageHandlerFunction)(Object* receiver, int messageID, MessageData& data);
// Whether this receiver really implements the message (scripts).
typedef bool (*MessageHandlesQuery)(Object* receiver, int messageID, MessageData& data);

struct MessageHandlerTable
{
    // Indexed by message identifier; null: no native handler.
    std::vector<MessageHandlerFunction> handlers;
    // Indexed by message identifier: the parameter kind the class expects
    // (0: any).
    std::vector<int32_t> parameterKinds;
    // Receives every message the class has no native handler for.
    MessageHandlerFunction defaultHandler = nullptr;
    MessageHandlesQuery handlesQuery = nullptr;
};

class MessageRegistry
{
public:
    // The bit of (class, message): whether objects of the class receive it.
    // Read on every send, so a subsystem may switch an entry off around its
    // own writes and on again afterwards.
    bool HasEntry(int32_t classID, int32_t messageID) const
    {
        if ((uint32_t)classID >= (uint32_t)m_ClassCount || (uint32_t)messageID >= (uint32_t)m_MessageCount)
            return false;
        size_t bit = (size_t)classID + (size_t)messageID * (size_t)m_ClassCount;
        return (m_Matrix[bit >> 6] >> (bit & 63)) & 1;
    }
    // `restoring`: a switch that the caller turns back within the step (the
    // physics write-backs); it leaves the handlers' stamp alone.
    void SetEntry(int32_t classID, int32_t messageID, bool handles, bool restoring = false);

    // The bits of one message for every class, for a send that asks them
    // class after class (HasEntry with the message's part worked out once).
    struct MessageRow
    {
        const uint64_t* matrix;
        size_t first;
        uint32_t classCount;
        bool Has(int32_t classID) const
        {
            if ((uint32_t)classID >= classCount)
                return false;
            const size_t bit = first + (size_t)classID;
            return (matrix[bit >> 6] >> (bit & 63)) & 1;
        }
    };
    // False when no message has the identifier.
    bool GetMessageRow(int32_t messageID, MessageRow& row) const
    {
        if ((uint32_t)messageID >= (uint32_t)m_MessageCount)
            return false;
        row.matrix = m_Matrix.data();
        row.first = (size_t)messageID * (size_t)m_ClassCount;
        row.classCount = (uint32_t)m_ClassCount;
        return true;
    }

    // The class's handler, else its default handler.
    static void Dispatch(const MessageHandlerTable& table, Object* receiver, int32_t messageID,
                         MessageData& data)
    {
        MessageHandlerFunction handler =
            (size_t)messageID < table.handlers.size() ? table.handlers[(size_t)messageID] : nullptr;
        if (handler == nullptr)
            handler = table.defaultHandler;
        if (handler != nullptr)
            handler(receiver, messageID, data);
    }
    // Dispatch to a receiver of a class whose bit HasEntry has just found set
    // (so the class is one of the registry's).
    void DispatchToClass(int32_t classID, Object* receiver, int32_t messageID, MessageData& data) const
    {
        Dispatch(m_HandlerTables[(size_t)classID], receiver, messageID, data);
    }
    static bool HasHandler(const MessageHandlerTable& table, const ScriptMessageId& message);
    static bool WillHandle(const MessageHandlerTable& table, Object* receiver,
                           const ScriptMessageId& message);

    // An empty table for classes outside the registry.
    const MessageHandlerTable& GetHandlerTable(int32_t classID) const
    {
        if ((uint32_t)classID >= (uint32_t)m_HandlerTables.size())
            return s_EmptyTable;
        return m_HandlerTables[(size_t)classID];
    }
    int32_t GetClassCount() const { return m_ClassCount; }
    int32_t GetMessageCount() const { return m_MessageCount; }

    // By message identifier (0 .. message count - 1).
    const char* GetMessageName(int32_t messageID) const;
    int32_t GetParameterClassID(int32_t messageID) const;
    ScriptMessageId GetMessage(int32_t messageID) const;
    // -1 when no numbered message has the name.
    int32_t FindMessageID(const char* name) const;

private:
    friend void CreateMessageRegistry();
    friend void BuildMessageTable();

    std::vector<uint64_t> m_Matrix;
    std::vector<MessageHandlerTable> m_HandlerTables;
    int32_t m_ClassCount = 0;
    int32_t m_MessageCount = 0;
    std::vector<ScriptMessageId> m_Messages;
    std::map<std::string, int32_t> m_NameToMessageID;
    static const MessageHandlerTable s_EmptyTable;
};

// Creates the registry and the empty install list, then numbers the messages
// that take part in numbering (in byte order of their names). Conflicting
// definitions of one name are logged; the first one stays.
void CreateMessageRegistry();
// Applies inheritance to the installed handlers, copies them into the
// registry and builds the class-by-message matrix; parameter-kind mismatches
// are logged and leave the bit clear. Empties the install list.
void BuildMessageTable();
// Frees the registry and the install list (shutdown).
void DestroyMessageRegistry();
// Null before CreateMessageRegistry and after DestroyMessageRegistry.
MessageRegistry* GetMessageRegistry();

// Installs a class's native handler for one message; parameterKind is the
// parameter kind it expects (0: any). Between CreateMessageRegistry and
// BuildMessageTable.
void InstallMessageHandler(int32_t classID, const ScriptMessageId& message, MessageHandlerFunction handler,
                           int32_t parameterKind);
// The handler of every message the class has no native handler for (the
// script-behaviour class), with its per-receiver query.
void InstallDefaultMessageHandler(int32_t classID, MessageHandlerFunction handler, MessageHandlesQuery query);

// Counts changes of what a send could reach: a registry bit, the registry
// itself, a game object's component list, a class following transform
// changes. What is worked out from these stays valid while it stands.
// Atomic: objects read on the loading thread bump it while the main thread
// reads and bumps it, and no bump may be lost. Only equality is asked of it,
// so no ordering beyond the count itself is needed.
extern std::atomic<uint64_t> g_MessageReceiversStamp;
// The same but for the physics write-backs' transform-change switches, which
// turn a registry bit off and on again around their own writes every step:
// what depends on who handles other messages (which colliders hear trigger
// messages) keys on this one and stays valid across steps. Script instances
// made or dropped move it too.
extern std::atomic<uint64_t> g_MessageHandlersStamp;
inline void BumpMessageHandlersStamp()
{
    g_MessageHandlersStamp.fetch_add(1, std::memory_order_relaxed);
}
inline void BumpMessageReceiversStamp()
{
    g_MessageReceiversStamp.fetch_add(1, std::memory_order_relaxed);
    BumpMessageHandlersStamp();
}
inline uint64_t MessageReceiversStamp()
{
    return g_MessageReceiversStamp.load(std::memory_order_relaxed);
}
inline uint64_t MessageHandlersStamp()
{
    return g_MessageHandlersStamp.load(std::memory_order_relaxed);
}

// Sends the message to one object when its class has the bit.
void SendMessageToObject(Object* object, const ScriptMessageId& message, MessageData& data);
