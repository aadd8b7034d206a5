/*
 * Carries calls from native code into scripts by two routes. QueueScriptMessage copies its texts
 * into one shared queue, and DeliverScriptMessages later swaps the waiting messages out and sends
 * them, one by one, to the active objects their paths find. The Raise functions only set a flag in
 * a fixed table, which DeliverDeferredScriptEvents turns into static method calls.
 */
#include "Runtime/Platform/iOS/ScriptMessageQueue.h"

#include "Platform/Services/ServiceCompletions.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptCalls.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include "Platform/Nabrix/Corlib/Corlib.h"

#include <cstring>

// Copies exactly length bytes, so the text needs no NUL of its own: ("abc", 3) allocates 4 bytes
// and writes the NUL at index 3. A null text leaves the length at 0 whatever was passed.
CountedString::CountedString(const char* text, uint32_t length)
{
    if (text == nullptr)
        return;
    m_Length = length;
    if (length == 0)
        return;
    m_Chars.reset(new char[length + 1]);
    std::memcpy(m_Chars.get(), text, length);
    m_Chars[length] = '\0';
}

CountedString::CountedString(const char* text)
    : CountedString(text, text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0)
{
}

CountedString::CountedString(const CountedString& other) : CountedString(other.m_Chars.get(), other.m_Length)
{
}

CountedString& CountedString::operator=(const CountedString& other)
{
    // The temporary is an rvalue, so the line below picks the defaulted move assignment; without
    // that one it would call itself without end. The copy is complete before the old array is
    // released.
    if (this != &other)
        *this = CountedString(other);
    return *this;
}

ScriptMessageQueue& GetScriptMessageQueue()
{
    // Never destroyed: plug-in threads may post while the process ends.
    static ScriptMessageQueue* s_Queue = new ScriptMessageQueue;
    return *s_Queue;
}

extern "C" void QueueScriptMessage(const char* objectName, const char* methodName, const char* message)
{
    if (message == nullptr)
    {
        ErrorString(("QueueScriptMessage: the message for " + std::string(objectName ? objectName : "") +
                     "." + (methodName ? methodName : "") + " is null; it is not sent.")
                        .c_str());
        return;
    }
    // Built before the lock is taken, so copying the texts does not hold up other posters.
    ScriptMessage queued;
    queued.objectName = CountedString(objectName);
    queued.methodName = CountedString(methodName);
    queued.argument.stringValue = CountedString(message, static_cast<uint32_t>(std::strlen(message)));
    ScriptMessageQueue& queue = GetScriptMessageQueue();
    std::lock_guard<std::recursive_mutex> lock(queue.mutex);
    queue.messages.push_back(std::move(queued));
}

namespace
{
void Deliver(const ScriptMessage& message)
{
    const char* objectName = message.objectName.c_str();
    Transform* transform = FindActiveGameObjectByPath(objectName);
    Velmo::GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
    {
        PrintConsole("SendMessage: object %s not found!\n", objectName);
        return;
    }
    ScriptingObjectPtr argument = nullptr;
    if (message.argument.type == ScriptMessageValue::kTypeString)
        argument = ScriptingStringNewWithLength(message.argument.stringValue.c_str(),
                                                static_cast<int>(message.argument.stringValue.length()));
    if (!SendMessageToScripts(*gameObject, message.methodName.c_str(), argument))
        PrintConsole("SendMessage: object %s does not have receiver for function %s!\n", objectName,
                     message.methodName.c_str());
}

// The flag is no counter: an event raised twice before a pass gives one call.
struct DeferredEvent
{
    uint8_t raised;
    const char* className;
    const char* methodName;
};

// In delivery order.
DeferredEvent g_DeferredEvents[] = {
    {0, "Display", "FireDisplaysUpdated"},
    {0, "ADBannerView", "FireBannerWasClicked"},
    {0, "ADBannerView", "FireBannerWasLoaded"},
    {0, "ADInterstitialAd", "FireInterstitialWasLoaded"},
};
} // namespace

void DeliverScriptMessages(ScriptMessageQueue& queue)
{
    // Taken out in batches under the lock, delivered without it.
    for (;;)
    {
        // A fresh batch each turn keeps arrival order: if A's receiver posts C while A and B are
        // being delivered, C goes to the emptied queue, B is finished first and the next turn
        // takes C.
        std::vector<ScriptMessage> batch;
        {
            std::lock_guard<std::recursive_mutex> lock(queue.mutex);
            if (queue.messages.empty())
                return;
            batch.swap(queue.messages);
        }
        for (const ScriptMessage& message : batch)
            Deliver(message);
    }
}

void RaiseDisplaysUpdated()
{
    // The index is the row's place in g_DeferredEvents, here and in the three functions below, so
    // table and functions must change together.
    g_DeferredEvents[0].raised = 1;
}

void RaiseBannerWasClicked()
{
    g_DeferredEvents[1].raised = 1;
}

void RaiseBannerWasLoaded()
{
    g_DeferredEvents[2].raised = 1;
}

void RaiseInterstitialWasLoaded()
{
    g_DeferredEvents[3].raised = 1;
}

void DeliverDeferredScriptEvents()
{
    for (DeferredEvent& event : g_DeferredEvents)
    {
        if (!event.raised)
            continue;
        // Lowered before the call, so a method that raises its own event again keeps it for the
        // next pass.
        event.raised = 0;
        ScriptingInvocation invocation;
        invocation.ConstructByNames("VelmoEngine.dll", "VelmoEngine", event.className, event.methodName);
        if (invocation.method != nullptr)
            invocation.Invoke();
    }
}

void DeliverPluginMessages()
{
    // A message posted while the completions run waits for a later delivery.
    DeliverScriptMessages(GetScriptMessageQueue());
    DeliverServiceCompletions();
}
