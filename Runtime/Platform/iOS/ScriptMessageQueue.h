#pragma once
// Messages from native plug-ins to scripts: a plug-in names a game object (a
// name or a "/"-separated path of an active object), a method and a text,
// from any thread; the player loop delivers the queued messages once per
// frame on the main thread. Beside them, a few one-byte events raised by
// the shell's display and ad callbacks become calls of fixed static script
// methods once per frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Owned bytes with a NUL after them; absent (null) for a string given as
// null, and a copy of an empty string has none either.
class CountedString
{
public:
    CountedString() = default;
    CountedString(const char* text, uint32_t length);
    explicit CountedString(const char* text); // measured up to its NUL
    CountedString(const CountedString& other);
    CountedString& operator=(const CountedString& other);
    CountedString(CountedString&&) noexcept = default;
    CountedString& operator=(CountedString&&) noexcept = default;

    uint32_t length() const { return m_Length; }
    // Never null: "" when the array is absent.
    const char* c_str() const { return m_Chars ? m_Chars.get() : ""; }
    bool hasChars() const { return m_Chars != nullptr; }

private:
    uint32_t m_Length = 0;
    std::unique_ptr<char[]> m_Chars;
};

struct ScriptMessageValue
{
    enum
    {
        kTypeString = 4
    };
    int32_t type = kTypeString;
    int32_t intValue = -1;
    float floatValue = -1.0f;
    CountedString stringValue;
    std::vector<ScriptMessageValue> elements;
};

struct ScriptMessage
{
    CountedString objectName;
    CountedString methodName;
    ScriptMessageValue argument;
};

struct ScriptMessageQueue
{
    std::recursive_mutex mutex;
    std::vector<ScriptMessage> messages; // in arrival order
};

// The process's queue, made on first use and never destroyed.
ScriptMessageQueue& GetScriptMessageQueue();

// Any thread. A null message is refused with an error (nothing is queued);
// a null name counts as empty.
extern "C" void QueueScriptMessage(const char* objectName, const char* methodName, const char* message);

// Main thread, once per frame. Scripts run without the queue's lock held, so
// a plug-in thread that posts meanwhile is not held up; what is posted
// during the pass (also by a receiver, on the main thread) is delivered in
// the same pass.
void DeliverScriptMessages(ScriptMessageQueue& queue);

void RaiseDisplaysUpdated();
void RaiseBannerWasClicked();
void RaiseBannerWasLoaded();
void RaiseInterstitialWasLoaded();
// Main thread, once per frame, before the scripts' Update: each raised
// event calls its static script method (skipped while that method does not
// exist) and is lowered.
void DeliverDeferredScriptEvents();

// The plug-ins' messages and the service stand-ins' answers
// (DeliverServiceCompletions), as the player loop runs them after the
// scripts' updates.
void DeliverPluginMessages();
