/*
 * Numbers the script messages, gathers the handlers of each class and turns both into a bit matrix
 * that says which class receives which message. CreateMessageRegistry hands out the identifiers,
 * the install functions fill a temporary list of tables indexed by class, and BuildMessageTable
 * spreads inherited handlers, copies the tables into the registry and sets the bits. A send then
 * tests one bit before it dispatches. The registry, the install list and the cached highest
 * component class are created and dropped together. Two stamps count changes, so that results
 * worked out from the registry can be recognised as stale.
 */
#include "Runtime/Objects/MessageHandler.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/BaseObject.h"

#include <algorithm>
#include <cstring>

namespace
{
MessageRegistry* g_MessageRegistry = nullptr;
// Handlers installed by the classes, indexed by class identifier; emptied
// by BuildMessageTable.
std::vector<MessageHandlerTable>* g_InstallList = nullptr;
// The highest class identifier derived from Component (0: not computed yet).
int32_t g_HighestComponentClassID = 0;

// Parameter class names may be null, which strcmp cannot take: two nulls count as equal, a null
// and a text as different.
bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// Makes room for classID in the install list. The list covers every
// component class at least, so the tables of all classes that can receive
// messages exist; it never shrinks, so installed tables are never lost.
MessageHandlerTable* PrepareInstallTable(int32_t classID)
{
    if (g_InstallList == nullptr)
    {
        ErrorString("Message handlers can only be installed after the message registry has been created");
        return nullptr;
    }
    if (classID < 0 || classID >= kClassCount)
    {
        ErrorString(FormatString("Message handlers cannot be installed for the class identifier %d", classID)
                        .c_str());
        return nullptr;
    }
    // Worked out at the first install and kept until the registry is created or destroyed again,
    // so a class registered later would not raise it.
    if (g_HighestComponentClassID == 0)
    {
        std::vector<int32_t> derived;
        Object::FindAllDerivedClasses(kClassIDComponent, derived, false);
        for (int32_t id : derived)
            g_HighestComponentClassID = std::max(g_HighestComponentClassID, id);
    }
    // With a highest component class of 200, an install for class 50 sizes the list to 201 and one
    // for class 300 to 301.
    size_t wanted = (size_t)std::max(classID, g_HighestComponentClassID) + 1;
    if (g_InstallList->size() < wanted)
        g_InstallList->resize(wanted);
    // Growing the list moves its tables, so this pointer holds only until the next call; the
    // install functions use it at once and do not keep it.
    return &(*g_InstallList)[(size_t)classID];
}
} // namespace

// ------------------------------------------------------------------ registry

const MessageHandlerTable MessageRegistry::s_EmptyTable;

// Both stamps start at 1, so a remembered stamp of 0 differs from the first value.
std::atomic<uint64_t> g_MessageReceiversStamp{1};
std::atomic<uint64_t> g_MessageHandlersStamp{1};

// Sets or clears one bit. The stamps move before the range check, so even a call that changes no
// bit makes remembered results stale.
void MessageRegistry::SetEntry(int32_t classID, int32_t messageID, bool handles, bool restoring)
{
    if (restoring)
        g_MessageReceiversStamp.fetch_add(1, std::memory_order_relaxed);
    else
        BumpMessageReceiversStamp();
    // The casts turn a negative identifier into a huge one, so a single comparison rejects both
    // ends of the range.
    if ((uint32_t)classID >= (uint32_t)m_ClassCount || (uint32_t)messageID >= (uint32_t)m_MessageCount)
        return;
    // The bits of one message lie together, one per class. With 100 classes, class 5 and message 3
    // give bit 305, which is bit 49 of word 4. HasEntry and MessageRow work out the same position,
    // so the three must change together.
    size_t bit = (size_t)classID + (size_t)messageID * (size_t)m_ClassCount;
    if (handles)
        m_Matrix[bit >> 6] |= (uint64_t)1 << (bit & 63);
    else
        m_Matrix[bit >> 6] &= ~((uint64_t)1 << (bit & 63));
}

// Answers for the class as a whole: a default handler counts for any message sent to scripts,
// whether or not a given instance implements it. BuildMessageTable sets the bits from this answer;
// WillHandle gives the narrower one for a single receiver.
bool MessageRegistry::HasHandler(const MessageHandlerTable& table, const ScriptMessageId& message)
{
    int32_t messageID = message.GetMessageID();
    if (messageID >= 0 && (size_t)messageID < table.handlers.size() &&
        table.handlers[(size_t)messageID] != nullptr)
        return true;
    if (table.defaultHandler != nullptr)
        return message.IsSentToScripts();
    return false;
}

// A native handler settles the matter without looking at the receiver. Otherwise the receiver
// itself is asked through the class's query, and a default handler installed without a query
// counts as not handling.
bool MessageRegistry::WillHandle(const MessageHandlerTable& table, Object* receiver,
                                 const ScriptMessageId& message)
{
    int32_t messageID = message.GetMessageID();
    if (messageID >= 0 && (size_t)messageID < table.handlers.size() &&
        table.handlers[(size_t)messageID] != nullptr)
        return true;
    if (table.defaultHandler == nullptr || !message.IsSentToScripts())
        return false;
    if (table.handlesQuery == nullptr)
        return false;
    MessageData empty;
    return table.handlesQuery(receiver, messageID, empty);
}

const char* MessageRegistry::GetMessageName(int32_t messageID) const
{
    if (messageID < 0 || (size_t)messageID >= m_Messages.size())
        return "";
    return m_Messages[(size_t)messageID].GetName();
}

int32_t MessageRegistry::GetParameterClassID(int32_t messageID) const
{
    if (messageID < 0 || (size_t)messageID >= m_Messages.size())
        return kMessageParameterNone;
    return m_Messages[(size_t)messageID].GetParameterClassID();
}

ScriptMessageId MessageRegistry::GetMessage(int32_t messageID) const
{
    if (messageID < 0 || (size_t)messageID >= m_Messages.size())
    {
        // An unnumbered record; the copy returned is not in the list of all
        // messages.
        ScriptMessageId none("", kDontNumberMessage);
        return ScriptMessageId(none);
    }
    return m_Messages[(size_t)messageID];
}

int32_t MessageRegistry::FindMessageID(const char* name) const
{
    // The map is keyed by std::string, which must not be built from a null pointer.
    if (name == nullptr)
        return -1;
    auto it = m_NameToMessageID.find(name);
    return it == m_NameToMessageID.end() ? -1 : it->second;
}

// ------------------------------------------------------- creation and build

void CreateMessageRegistry()
{
    // Drops any earlier registry and install list first, so a second call starts afresh instead of
    // leaking them.
    DestroyMessageRegistry();
    g_MessageRegistry = new MessageRegistry();
    g_InstallList = new std::vector<MessageHandlerTable>();
    g_HighestComponentClassID = 0;

    // One definition per name; later definitions must agree with the first.
    std::map<std::string, ScriptMessageId*> byName;
    for (ScriptMessageId::ListNode* node = ScriptMessageId::GetAllMessages(); node != nullptr;
         node = node->next)
    {
        ScriptMessageId* message = node->message;
        // Skipped before the name is entered, so an unnumbered definition can neither claim a name
        // nor conflict with a numbered one.
        if (message->GetOptions() & kDontNumberMessage)
            continue;
        // The map keeps the first definition of each name and sorts the names, which fixes the
        // numbering: "OnTriggerEnter" comes before "OnTriggerEnter2D", and that before
        // "OnTriggerExit".
        auto inserted = byName.insert(std::make_pair(std::string(message->GetName()), message));
        if (inserted.second)
            continue;
        const ScriptMessageId* first = inserted.first->second;
        std::string conflict =
            std::string("There are conflicting definitions of the message: ") + message->GetName() +
            ". The parameter of one message has to be the same across all definitions of that "
            "message.";
        if (first->GetParameterClassID() != message->GetParameterClassID())
            ErrorString(conflict.c_str());
        if (!SameText(first->GetParameterClassName(), message->GetParameterClassName()))
            ErrorString(conflict.c_str());
        if (first->GetOptions() != message->GetOptions())
            ErrorString(
                (std::string("There are conflicting options of the message: ") + message->GetName()).c_str());
    }

    MessageRegistry& registry = *g_MessageRegistry;
    int32_t messageID = 0;
    for (auto& entry : byName)
    {
        // The registry keeps a copy, which does not join the list of all messages, so filling this
        // vector leaves that list unchanged. The identifier set next belongs to the copy; the
        // original records get theirs in the loop below.
        registry.m_Messages.push_back(*entry.second);
        registry.m_Messages.back().SetMessageID(messageID);
        registry.m_NameToMessageID[entry.first] = messageID;
        messageID++;
    }

    // Every definition of a numbered name shares its identifier.
    for (ScriptMessageId::ListNode* node = ScriptMessageId::GetAllMessages(); node != nullptr;
         node = node->next)
    {
        ScriptMessageId* message = node->message;
        if (message->GetOptions() & kDontNumberMessage)
        {
            message->SetMessageID(-1);
            continue;
        }
        message->SetMessageID(registry.FindMessageID(message->GetName()));
    }
}

void InstallMessageHandler(int32_t classID, const ScriptMessageId& message, MessageHandlerFunction handler,
                           int32_t parameterKind)
{
    // The identifier is the index into the handler table, so messages must have been numbered
    // before a class installs anything.
    int32_t messageID = message.GetMessageID();
    if (messageID < 0)
    {
        ErrorString(FormatString("The message %s has no identifier and cannot be handled", message.GetName())
                        .c_str());
        return;
    }
    MessageHandlerTable* table = PrepareInstallTable(classID);
    if (table == nullptr)
        return;
    // Installing message 7 into an empty table makes 8 slots; slots 0 to 6 stay null and can still
    // be filled by a base class. A second install for the same message replaces the first.
    if (table->handlers.size() <= (size_t)messageID)
        table->handlers.resize((size_t)messageID + 1, nullptr);
    if (table->parameterKinds.size() <= (size_t)messageID)
        table->parameterKinds.resize((size_t)messageID + 1, 0);
    table->handlers[(size_t)messageID] = handler;
    table->parameterKinds[(size_t)messageID] = parameterKind;
}

void InstallDefaultMessageHandler(int32_t classID, MessageHandlerFunction handler, MessageHandlesQuery query)
{
    MessageHandlerTable* table = PrepareInstallTable(classID);
    if (table == nullptr)
        return;
    table->defaultHandler = handler;
    table->handlesQuery = query;
}

void BuildMessageTable()
{
    if (g_MessageRegistry == nullptr || g_InstallList == nullptr)
    {
        ErrorString("The message table cannot be built before the message registry exists");
        return;
    }
    MessageRegistry& registry = *g_MessageRegistry;
    std::vector<MessageHandlerTable>& tables = *g_InstallList;

    std::vector<int32_t> registered;
    Object::FindAllDerivedClasses(kClassIDObject, registered, false);
    std::sort(registered.begin(), registered.end());
    // Identifiers serve directly as indices, so the size is the highest one plus one, gaps
    // included: classes 1, 4 and 20 give 21 tables.
    int32_t classCount = registered.empty() ? 1 : registered.back() + 1;
    // Sized before the loop below, which holds references to two tables at once and must not see
    // them move.
    tables.resize((size_t)classCount);

    // A class without a handler of its own takes its nearest base's.
    for (int32_t classID : registered)
    {
        MessageHandlerTable& table = tables[(size_t)classID];
        // Walks from the nearest base upwards and fills only empty slots, so the nearest handler
        // wins. The outcome does not depend on whether a base has already been completed, because
        // the whole chain is walked for each class.
        for (int32_t base = Object::GetSuperClassID(classID); base != 0; base = Object::GetSuperClassID(base))
        {
            if (base < 0 || base >= classCount)
                break;
            const MessageHandlerTable& baseTable = tables[(size_t)base];
            size_t count = std::max(table.handlers.size(), baseTable.handlers.size());
            table.handlers.resize(count, nullptr);
            table.parameterKinds.resize(std::max(count, table.parameterKinds.size()), 0);
            for (size_t k = 0; k < baseTable.handlers.size(); k++)
            {
                if (table.handlers[k] != nullptr)
                    continue;
                // The parameter kind travels with its handler, so the check below judges an
                // inherited handler by the kind it was installed with.
                table.handlers[k] = baseTable.handlers[k];
                table.parameterKinds[k] =
                    k < baseTable.parameterKinds.size() ? baseTable.parameterKinds[k] : 0;
            }
            // Handler and query are taken as a pair, since the query answers on behalf of that
            // handler.
            if (table.defaultHandler == nullptr)
            {
                table.defaultHandler = baseTable.defaultHandler;
                table.handlesQuery = baseTable.handlesQuery;
            }
        }
    }

    registry.m_HandlerTables = tables;
    // Both counts must be set before the loop below, because SetEntry checks its arguments against
    // them and ignores what lies outside.
    registry.m_MessageCount = (int32_t)registry.m_Messages.size();
    registry.m_ClassCount = classCount;
    size_t bits = (size_t)registry.m_MessageCount * (size_t)classCount;
    // Rounds up to whole words: 3 messages and 50 classes need 150 bits, hence 3 words.
    registry.m_Matrix.assign((bits + 63) / 64, 0);

    for (int32_t j = 0; j < classCount; j++)
    {
        const MessageHandlerTable& table = registry.m_HandlerTables[(size_t)j];
        for (int32_t k = 0; k < registry.m_MessageCount; k++)
        {
            const ScriptMessageId& message = registry.m_Messages[(size_t)k];
            bool handles = false;
            if (MessageRegistry::HasHandler(table, message))
            {
                int32_t expected = message.GetParameterClassID();
                // A class that handles the message through its default handler may have no kind
                // recorded, which passes like 0. For a message expecting 56, a handler installed
                // with 56 or 0 gets its bit, one installed with 53 does not.
                if ((size_t)k >= table.parameterKinds.size() || table.parameterKinds[(size_t)k] == 0 ||
                    table.parameterKinds[(size_t)k] == expected)
                {
                    handles = true;
                }
                else
                {
                    ErrorString(
                        FormatString("The message: %s in the class with classID: %d uses a parameter type "
                                     "that is different from the message's parameter type: %d != %d.",
                                     message.GetName(), j, table.parameterKinds[(size_t)k], expected)
                            .c_str());
                }
            }
            registry.SetEntry(j, k, handles);
        }
    }

    // The install list keeps its storage until shutdown.
    tables.clear();
}

void DestroyMessageRegistry()
{
    // Moves both stamps, so nothing remembered from this registry is taken as current afterwards.
    // The message records keep their old identifiers until the next CreateMessageRegistry.
    BumpMessageReceiversStamp();
    delete g_MessageRegistry;
    g_MessageRegistry = nullptr;
    delete g_InstallList;
    g_InstallList = nullptr;
    g_HighestComponentClassID = 0;
}

MessageRegistry* GetMessageRegistry()
{
    return g_MessageRegistry;
}

// Does nothing for a null object, before the registry exists, or for an unnumbered message, whose
// identifier is -1. The bit is tested before the table is used, so a handler whose bit is clear
// does not run even though its table still holds it.
void SendMessageToObject(Object* object, const ScriptMessageId& message, MessageData& data)
{
    MessageRegistry* registry = g_MessageRegistry;
    int32_t messageID = message.GetMessageID();
    if (object == nullptr || registry == nullptr || messageID < 0)
        return;
    int32_t classID = object->GetClassID();
    if (!registry->HasEntry(classID, messageID))
        return;
    MessageRegistry::Dispatch(registry->GetHandlerTable(classID), object, messageID, data);
}
