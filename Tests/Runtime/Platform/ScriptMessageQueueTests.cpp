// Plug-in messages queued for scripts and delivered by the player loop.
#include "Runtime/Platform/iOS/ScriptMessageQueue.h"

#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Every message any receiver got, as "receiver:text", in arrival order.
std::vector<std::string> g_Received;

struct Receiver : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Receiver);
    // The entry names the class, not the object, so a delivery to Root and one to Child look alike
    // here; SecondReceiver, placed on Root alone, tells them apart.
    void OnPlugin(System::String* text) { g_Received.push_back("Receiver:" + ScriptingStringToUtf8(text)); }
    // Posts again from inside a delivery, as a plug-in called by a script would.
    void Relay(System::String* text)
    {
        g_Received.push_back("Relay:" + ScriptingStringToUtf8(text));
        QueueScriptMessage("Root", "OnPlugin", "relayed");
    }
    // Posts from another thread and waits for it while being delivered: it
    // would wait forever if the queue's lock were held while scripts run.
    void PostFromThread(System::String*)
    {
        std::thread poster([] { QueueScriptMessage("Root", "OnPlugin", "from thread"); });
        poster.join();
        g_Received.push_back("PostFromThread");
    }
};

struct SecondReceiver : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SecondReceiver);
    void OnPlugin(System::String* text)
    {
        g_Received.push_back("SecondReceiver:" + ScriptingStringToUtf8(text));
    }
};

// This is a macro rather than a constant so that GAME_ ".dll" joins into one string literal.
#define GAME_ "ScriptMessageTestsGame"
NABRIX_DEFINE_CLASS(Receiver, VelmoEngine::ScriptBehaviour, GAME_, "", "Receiver")
{
    b.Method<&Receiver::OnPlugin>("OnPlugin");
    b.Method<&Receiver::Relay>("Relay");
    b.Method<&Receiver::PostFromThread>("PostFromThread");
}
NABRIX_DEFINE_CLASS(SecondReceiver, VelmoEngine::ScriptBehaviour, GAME_, "", "SecondReceiver")
{
    b.Method<&SecondReceiver::OnPlugin>("OnPlugin");
}

class ScriptMessageTest : public ScriptTestFixture
{
protected:
    ScriptMessageTest() : ScriptTestFixture(GAME_ ".dll") {}
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        g_Received.clear();
        // RunFrame delivers queued messages through this hook, so it has to be set before a test
        // runs a frame.
        GetPlayerServices().deliverPluginMessages = &DeliverPluginMessages;
        // Root with an active child and an inactive child.
        Velmo::GameObject* root = MakeGameObject("Root");
        Velmo::GameObject* child = MakeGameObject("Child");
        Velmo::GameObject* hidden = MakeGameObject("Hidden", false);
        child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
        hidden->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
        // The order of the scripts on Root is the order in which the tests expect them to answer,
        // Receiver before SecondReceiver.
        AddScript<Receiver>(*root);
        AddScript<SecondReceiver>(*root);
        AddScript<Receiver>(*child);
        // Hidden has a receiver as well, so a message that fails there fails because the object is
        // inactive.
        AddScript<Receiver>(*hidden);
    }
    void TearDown() override
    {
        GetPlayerServices().deliverPluginMessages = nullptr;
        // Messages a failed test left behind are dropped under the queue's lock, so the next test
        // starts with an empty queue.
        std::lock_guard<std::recursive_mutex> lock(GetScriptMessageQueue().mutex);
        GetScriptMessageQueue().messages.clear();
        ScriptTestFixture::TearDown();
    }
};

TEST_F(ScriptMessageTest, MessagesReachEveryReceiverOfTheObjectAtTheirPathInPostingOrder)
{
    // Root has two receivers and Child one, so the three messages make 2 + 1 + 2 = 5 entries, and
    // both receivers on Root get one message before the next is started. The empty text is
    // delivered like the others, unlike a null one.
    QueueScriptMessage("Root", "OnPlugin", "first");
    QueueScriptMessage("Root/Child", "OnPlugin", "to the child");
    QueueScriptMessage("Root", "OnPlugin", "");
    EXPECT_TRUE(g_Received.empty()) << "nothing runs before the frame";
    RunFrame();
    EXPECT_EQ(g_Received,
              (std::vector<std::string>{"Receiver:first", "SecondReceiver:first", "Receiver:to the child",
                                        "Receiver:", "SecondReceiver:"}));
    EXPECT_TRUE(GetScriptMessageQueue().messages.empty());
    g_Received.clear();
    RunFrame();
    EXPECT_TRUE(g_Received.empty()) << "each message is delivered once";
}

TEST_F(ScriptMessageTest, MissingObjectsAndReceiversAreReportedAndDeliveryGoesOn)
{
    // The log is compared whole: one line for each of the four failures in posting order, with the
    // null object name printed as nothing between two spaces. The valid message posted last shows
    // that none of these failures ends the delivery.
    LogCapture log;
    QueueScriptMessage("Root/Hidden", "OnPlugin", "x"); // inactive
    QueueScriptMessage("Nobody", "OnPlugin", "x");
    QueueScriptMessage(nullptr, "OnPlugin", "x");
    QueueScriptMessage("Root", "NoSuchMethod", "x");
    QueueScriptMessage("Root", "OnPlugin", "last");
    RunFrame();
    EXPECT_EQ(g_Received, (std::vector<std::string>{"Receiver:last", "SecondReceiver:last"}));
    EXPECT_EQ(log.Text(), "SendMessage: object Root/Hidden not found!\n"
                          "SendMessage: object Nobody not found!\n"
                          "SendMessage: object  not found!\n"
                          "SendMessage: object Root does not have receiver for function NoSuchMethod!\n");
}

TEST_F(ScriptMessageTest, ANullMessageIsRefused)
{
    LogCapture log;
    QueueScriptMessage("Root", "OnPlugin", nullptr);
    // The refusal happens when posting, before a frame runs, so the queue is already empty here.
    EXPECT_TRUE(GetScriptMessageQueue().messages.empty());
    EXPECT_TRUE(log.Contains("QueueScriptMessage: the message for Root.OnPlugin is null")) << log.Text();
    RunFrame();
    EXPECT_TRUE(g_Received.empty());
}

TEST_F(ScriptMessageTest, PostsDuringDeliveryFromTheMainThreadOrAnotherThreadArriveInTheSameFrame)
{
    // Both messages are queued before the frame, so "relayed" lands behind PostFromThread and is
    // delivered after it, and "from thread" comes last. Each of these two goes to Root and so
    // makes two entries.
    QueueScriptMessage("Root/Child", "Relay", "r");
    QueueScriptMessage("Root/Child", "PostFromThread", "t");
    RunFrame();
    EXPECT_EQ(g_Received, (std::vector<std::string>{"Relay:r", "PostFromThread", "Receiver:relayed",
                                                    "SecondReceiver:relayed", "Receiver:from thread",
                                                    "SecondReceiver:from thread"}));
}

TEST_F(ScriptMessageTest, MessagesFromManyThreadsAllArrive)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            []
            {
                for (int i = 0; i < 50; ++i)
                    QueueScriptMessage("Root/Child", "OnPlugin", "m");
            });
    // Joining the threads first ensures that the one frame finds their messages queued. Child has
    // a single receiver, so 4 threads with 50 posts each make 200 entries; the order among threads
    // is left open.
    for (std::thread& t : threads)
        t.join();
    RunFrame();
    EXPECT_EQ(g_Received.size(), 200u);
}

TEST(CountedStringTest, CopiesOwnTheirBytesAndNullOrEmptyHasNone)
{
    const char text[] = "ab\0c";
    CountedString s(text, 4);
    CountedString copy = s;
    EXPECT_NE(copy.c_str(), s.c_str());
    // Comparing by length looks past the embedded zero byte; a comparison of C strings would stop
    // after "ab".
    EXPECT_EQ(std::string(copy.c_str(), copy.length()), std::string(text, 4));
    EXPECT_FALSE(CountedString(nullptr).hasChars());
    EXPECT_FALSE(CountedString("").hasChars());
    EXPECT_EQ(CountedString(nullptr).length(), 0u);
    // Without characters c_str() still returns an empty string instead of a null pointer.
    EXPECT_STREQ(CountedString(nullptr).c_str(), "");
}
} // namespace

// The unity group's next file may name its own game.
#undef GAME_
