/*
 * Exercises the path of a message from its definition to the handler that receives it. Creating
 * the registry numbers the living message definitions, tests then install handlers per class, and
 * BuildMessageTable turns these into a matrix of class by message that SendMessageToObject obeys.
 * The handlers here are plain functions that append to the global g_Received, which the tests
 * compare with what they expect. The order create, install, build, send matters throughout;
 * further tests cover conflicting definitions, inheritance, default handlers for script-like
 * classes, a removed registry and the payload type MessageData.
 */
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Tests/Runtime/Objects/ObjectTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A small receiver hierarchy: Base <- Middle <- Leaf, Base <- ScriptLike, and
// HighBase <- LowDerived (the derived class has the lower identifier).
class MsgBase : public EditorExtension
{
    VELMO_DECLARE_OBJECT(MsgBase, 180, EditorExtension)
public:
    MsgBase(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};
class MsgMiddle : public MsgBase
{
    VELMO_DECLARE_OBJECT(MsgMiddle, 181, MsgBase)
public:
    MsgMiddle(MemoryLabel label, ObjectCreationMode mode) : MsgBase(label, mode) {}
};
class MsgLeaf : public MsgMiddle
{
    VELMO_DECLARE_OBJECT(MsgLeaf, 182, MsgMiddle)
public:
    MsgLeaf(MemoryLabel label, ObjectCreationMode mode) : MsgMiddle(label, mode) {}
};
class MsgScriptLike : public MsgBase
{
    VELMO_DECLARE_OBJECT(MsgScriptLike, 183, MsgBase)
public:
    MsgScriptLike(MemoryLabel label, ObjectCreationMode mode) : MsgBase(label, mode) {}
    // HandlesQuery returns this flag, so a test can change the answer for one object while the
    // handlers of its class stay the same.
    bool m_ImplementsMessages = true;
};
// Has no handlers installed directly in any test, so whatever it receives must have come down from
// MsgScriptLike.
class MsgScriptDerived : public MsgScriptLike
{
    VELMO_DECLARE_OBJECT(MsgScriptDerived, 184, MsgScriptLike)
public:
    MsgScriptDerived(MemoryLabel label, ObjectCreationMode mode) : MsgScriptLike(label, mode) {}
};

// Holds copies of the receiver's identifier and the payload's type and value word, so a record
// stays valid after the receiver is deleted or the payload is reused. The scriptingObject pointer
// is not recorded.
struct Received
{
    std::string handler;
    InstanceID receiver;
    int messageID;
    int32_t type;
    uint64_t data;
};
// Handlers are bare function pointers without a context argument, so their results have to go
// through a global. SetUp empties it to keep records of one test out of the next.
std::vector<Received> g_Received;

// Each N gives a separate function with its own address, which lets a test tell installed handlers
// apart: RecordingHandler<2> records "handler2".
template <int N> void RecordingHandler(Object* receiver, int messageID, MessageData& data)
{
    g_Received.push_back(
        {"handler" + std::to_string(N), receiver->GetInstanceID(), messageID, data.type, data.data});
}
void DefaultHandler(Object* receiver, int messageID, MessageData& data)
{
    g_Received.push_back({"default", receiver->GetInstanceID(), messageID, data.type, data.data});
}
// Serves as the query beside a default handler and is asked whether this particular object wants a
// message. The cast is valid only for MsgScriptLike and classes derived from it, so it must not be
// installed for another class.
bool HandlesQuery(Object* receiver, int, MessageData& data)
{
    EXPECT_EQ(data.type, 0) << "the query gets an empty payload";
    return static_cast<MsgScriptLike*>(receiver)->m_ImplementsMessages;
}

class MessageRegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetUpFreshRegistryWithTestClasses();
        MsgBase::PreRegister();
        MsgMiddle::PreRegister();
        MsgLeaf::PreRegister();
        MsgScriptLike::PreRegister();
        MsgScriptDerived::PreRegister();
        Object::RegisterAllClasses();
        g_Received.clear();
        // Messages have their identifiers from here on, but the message count and the matrix come
        // only with BuildMessageTable, which a test calls after installing its handlers.
        CreateMessageRegistry();
    }
    void TearDown() override
    {
        std::vector<Object*> alive;
        Object::FindObjectsOfType(kClassIDObject, &alive);
        for (Object* object : alive)
            Object::Delete(object);
        DestroyMessageRegistry();
    }
    MessageRegistry& Registry() { return *GetMessageRegistry(); }
    // Tells whether the built matrix lets the class receive the message. A message without a
    // number passes -1, for which HasEntry answers false.
    bool Bit(int32_t classID, const ScriptMessageId& message)
    {
        return Registry().HasEntry(classID, message.GetMessageID());
    }
};

TEST_F(MessageRegistryTest, BuiltinMessagesAreNumberedInByteOrderOfTheirNames)
{
    MessageRegistry& registry = Registry();
    ASSERT_EQ(registry.GetMessageCount(), 0) << "counts are set when the table is built";
    BuildMessageTable();
    // With 60 numbered messages the identifiers run from 0 to 59, so the last one in byte order,
    // kShiftLightmapIndex, has 59.
    ASSERT_EQ(registry.GetMessageCount(), 60);
    EXPECT_EQ(kForceRecreateCollider.GetMessageID(), 0);
    EXPECT_EQ(kOnAnimatorIK.GetMessageID(), 1);
    EXPECT_EQ(kShiftLightmapIndex.GetMessageID(), 59);
    // This message is defined but deliberately left without a number, and a search by its name
    // gives the same -1 as a name nobody defined.
    EXPECT_EQ(kOnDestroyedComponent.GetMessageID(), -1);
    EXPECT_EQ(registry.FindMessageID("OnDestroyedComponent"), -1);
    EXPECT_EQ(registry.FindMessageID("NoSuchMessage"), -1);

    for (int32_t id = 0; id < registry.GetMessageCount(); id++)
    {
        EXPECT_EQ(registry.FindMessageID(registry.GetMessageName(id)), id);
        EXPECT_EQ(registry.GetMessage(id).GetMessageID(), id);
        if (id > 0)
        {
            // Converting to std::string compares the characters rather than the addresses. The
            // strict comparison also proves that no name occurs twice.
            EXPECT_LT(std::string(registry.GetMessageName(id - 1)), std::string(registry.GetMessageName(id)));
        }
    }
    // A name sorts before its own extensions.
    EXPECT_LT(kOnCollisionEnter.GetMessageID(), kOnCollisionEnter2D.GetMessageID());

    struct Expectation
    {
        const ScriptMessageId* message;
        int32_t parameter;
        // The parameter identifier alone does not describe the parameter: OnServerInitialized and
        // OnMasterServerEvent both have 100000 and are told apart only by this name. Null means
        // the definition names no class.
        const char* parameterName;
        int options;
    };
    const Expectation table[] = {
        {&kOnTriggerEnter, 56, nullptr, 1},
        {&kOnTriggerEnter2D, 53, nullptr, 1},
        {&kOnCollisionStay, 100004, nullptr, 1},
        {&kOnCollisionExit2D, 100007, nullptr, 1},
        {&kOnJointBreak, 100002, nullptr, 1},
        {&kOnTransformChanged, 100000, nullptr, 0},
        {&kOnParticleCollision, 1, nullptr, 1},
        {&kOnDidModifyMeshDelete, 43, nullptr, 0},
        {&kOnDidAddComponent, 2, nullptr, 0},
        {&kOnWillRenderObject, 0, nullptr, 5},
        {&kOnControllerColliderHit, 100003, nullptr, 1},
        {&kOnAnimatorMoveBuiltin, 100006, nullptr, 0},
        {&kRecreateRigidBodyDependencies2D, 50, nullptr, 0},
        {&kOnServerInitialized, 100000, "NetworkPlayer", 1},
        {&kOnDisconnectedFromServer, 100000, "NetworkDisconnection", 1},
        {&kOnFailedToConnect, 100000, "NetworkConnectionError", 1},
        {&kOnMasterServerEvent, 100000, "MasterServerEvent", 1},
        {&kOnApplicationPause, 100001, nullptr, 1},
        {&kOnTerrainChanged, 100000, "TerrainChangedFlags", 1},
        {&kOnDidVelocityChange, 100005, nullptr, 4},
        {&kOnCanvasHierarchyChanged, 0, nullptr, 0},
    };
    for (const Expectation& e : table)
    {
        SCOPED_TRACE(e.message->GetName());
        int32_t id = e.message->GetMessageID();
        // Stops the test on -1, since the lookups below would otherwise run with an identifier
        // that belongs to no message.
        ASSERT_GE(id, 0);
        EXPECT_STREQ(registry.GetMessageName(id), e.message->GetName());
        EXPECT_EQ(registry.GetParameterClassID(id), e.parameter);
        ScriptMessageId copy = registry.GetMessage(id);
        EXPECT_EQ(copy.GetOptions(), e.options);
        if (e.parameterName == nullptr)
        {
            EXPECT_EQ(copy.GetParameterClassName(), nullptr);
        }
        else
        {
            EXPECT_STREQ(copy.GetParameterClassName(), e.parameterName);
        }
    }
    // Identifier 60 is one past the end and gives an empty name, not null. An identifier out of
    // range likewise yields a message that is itself unnumbered.
    EXPECT_STREQ(registry.GetMessageName(60), "");
    EXPECT_EQ(registry.GetMessage(-1).GetMessageID(), -1);
}

TEST_F(MessageRegistryTest, DefinitionsOfOneNameShareAnIdentifierAndConflictsAreLogged)
{
    struct Case
    {
        const char* what;
        int options;
        int32_t parameter;
        const char* parameterName;
        const char* expectedLog; // null: no log
    };
    // Each case is measured against kOnTransformChanged, which has options 0, parameter 100000 and
    // no parameter name. The first row repeats it exactly and the others change a single property,
    // so each expected log belongs to one kind of conflict.
    const Case cases[] = {
        {"same definition", 0, 100000, nullptr, nullptr},
        {"other parameter", 0, 100001, nullptr,
         "There are conflicting definitions of the message: OnTransformChanged. "
         "The parameter of one message has to be the same across all "
         "definitions of that message."},
        {"other parameter name", 0, 100000, "NetworkPlayer",
         "There are conflicting definitions of the message: "
         "OnTransformChanged."},
        {"other options", 1, 100000, nullptr,
         "There are conflicting options of the message: OnTransformChanged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A definition takes part in numbering for as long as it lives. Being local to the loop
        // body, this one is gone before the next case, so conflicts do not pile up.
        ScriptMessageId again("OnTransformChanged", c.options, c.parameter, c.parameterName);
        LogCapture capture;
        // Numbering happens here, so the registry must be created after the second definition
        // exists and after log capture has begun.
        CreateMessageRegistry();
        if (c.expectedLog == nullptr)
        {
            EXPECT_EQ(capture.Text(), "");
        }
        else
        {
            EXPECT_TRUE(capture.Contains(c.expectedLog)) << capture.Text();
        }
        // Even a conflicting definition gets the shared identifier. The conflict is logged, but
        // code that sends through either definition still means the same message.
        EXPECT_EQ(again.GetMessageID(), kOnTransformChanged.GetMessageID());
        int32_t id = kOnTransformChanged.GetMessageID();
        EXPECT_EQ(GetMessageRegistry()->GetParameterClassID(id), 100000) << "the first definition stays";
        EXPECT_EQ(GetMessageRegistry()->GetMessage(id).GetOptions(), 0);
    }
    // A definition that went away takes no part in numbering any more.
    {
        // Its name sorts ahead of the built-in ones, so they all move up by one:
        // kForceRecreateCollider goes from 0 to 1 and the count from 60 to 61. Identifiers are
        // therefore not stable between registries and must not be stored beyond one.
        ScriptMessageId extra("AAAFirstOfAll", kSendToScripts);
        CreateMessageRegistry();
        BuildMessageTable();
        EXPECT_EQ(extra.GetMessageID(), 0);
        EXPECT_EQ(kForceRecreateCollider.GetMessageID(), 1);
        EXPECT_EQ(GetMessageRegistry()->GetMessageCount(), 61);
    }
    // The extra definition ended with the block above. Creating and building again brings the
    // numbers back to 0 and 60, which also keeps the change from leaking into later tests.
    CreateMessageRegistry();
    BuildMessageTable();
    EXPECT_EQ(kForceRecreateCollider.GetMessageID(), 0);
    EXPECT_EQ(GetMessageRegistry()->GetMessageCount(), 60);
}

TEST_F(MessageRegistryTest, HandlerWithParameterKindZeroAcceptsAnyParameter)
{
    // The two accepted forms side by side: kind 0 matches whatever the message carries, while 43
    // is accepted because kOnDidModifyMeshDelete itself carries 43.
    InstallMessageHandler(MsgBase::kClassID, kOnTransformChanged, &RecordingHandler<1>, 0);
    InstallMessageHandler(MsgBase::kClassID, kOnDidModifyMeshDelete, &RecordingHandler<1>, 43);
    BuildMessageTable();
    EXPECT_TRUE(Bit(MsgBase::kClassID, kOnTransformChanged));
    EXPECT_TRUE(Bit(MsgBase::kClassID, kOnDidModifyMeshDelete)) << "the expected kind equals the message's";
    EXPECT_FALSE(Bit(MsgBase::kClassID, kOnDidModifyMesh));
    EXPECT_FALSE(Bit(EditorExtension::kClassID, kOnTransformChanged))
        << "bases do not inherit from derived classes";
}

TEST_F(MessageRegistryTest, ParameterKindMismatchIsRefusedAndLogged)
{
    // OnTransformChanged carries 100000 while this handler expects a bool, 100001, so it is
    // refused. The next install uses the same kind for OnApplicationPause, which does carry
    // 100001, and is accepted.
    InstallMessageHandler(MsgBase::kClassID, kOnTransformChanged, &RecordingHandler<1>,
                          kMessageParameterBool);
    InstallMessageHandler(MsgBase::kClassID, kOnApplicationPause, &RecordingHandler<1>,
                          kMessageParameterBool);
    // Capture starts after both installs, so the logged mismatch must come from BuildMessageTable
    // and not from the install call.
    LogCapture capture;
    BuildMessageTable();
    EXPECT_FALSE(Bit(MsgBase::kClassID, kOnTransformChanged));
    EXPECT_FALSE(Bit(MsgLeaf::kClassID, kOnTransformChanged)) << "the refusal is inherited with the handler";
    EXPECT_TRUE(Bit(MsgBase::kClassID, kOnApplicationPause));
    EXPECT_TRUE(
        capture.Contains("The message: OnTransformChanged in the class with classID: 180 uses a parameter "
                         "type that is different from the message's parameter type: 100001 != 100000."))
        << capture.Text();

    MsgBase* receiver = Object::Produce<MsgBase>(kTestObjectLabel);
    MessageData data;
    // The payload has the kind the message itself declares, so the missing delivery is due to the
    // refused handler and not to a wrong payload.
    data.SetData<int>(3, kMessageParameterInt);
    SendMessageToObject(receiver, kOnTransformChanged, data);
    EXPECT_TRUE(g_Received.empty()) << "a mismatching class does not receive the message";
}

TEST_F(MessageRegistryTest, DerivedClassesTakeTheNearestBaseHandler)
{
    InstallMessageHandler(MsgBase::kClassID, kOnLayersChanged, &RecordingHandler<1>, 0);
    InstallMessageHandler(MsgBase::kClassID, kOnDidModifyMesh, &RecordingHandler<1>, 0);
    // Only this one message is replaced in the middle class. The nearest handler is chosen per
    // message: MsgLeaf gets handler2 for OnLayersChanged but still handler1 for OnDidModifyMesh.
    InstallMessageHandler(MsgMiddle::kClassID, kOnLayersChanged, &RecordingHandler<2>, 0);
    // TestLowDerived has a lower identifier than its base. Filling classes in ascending order of
    // identifier would reach it before the base has its handlers, so the build has to follow the
    // hierarchy instead.
    InstallMessageHandler(TestHighBase::kClassID, kOnBecameVisible, &RecordingHandler<3>, 0);
    BuildMessageTable();

    struct Case
    {
        int32_t classID;
        const ScriptMessageId* message;
        const char* expected; // null: no bit
    };
    const Case cases[] = {
        {MsgBase::kClassID, &kOnLayersChanged, "handler1"},
        {MsgMiddle::kClassID, &kOnLayersChanged, "handler2"},
        {MsgLeaf::kClassID, &kOnLayersChanged, "handler2"},
        {MsgLeaf::kClassID, &kOnDidModifyMesh, "handler1"},
        {MsgScriptLike::kClassID, &kOnLayersChanged, "handler1"},
        {TestLowDerived::kClassID, &kOnBecameVisible, "handler3"},
        {TestHighBase::kClassID, &kOnLayersChanged, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.classID << " " << c.message->GetName());
        g_Received.clear();
        Object* receiver = Object::Produce(c.classID, 0, kTestObjectLabel, kCreateObjectDefault);
        ASSERT_NE(receiver, nullptr);
        MessageData data;
        SendMessageToObject(receiver, *c.message, data);
        // The matrix entry and the actual delivery are checked for the same pair, since a set bit
        // without a handler, or the reverse, would be a broken table.
        EXPECT_EQ(Bit(c.classID, *c.message), c.expected != nullptr);
        if (c.expected == nullptr)
        {
            EXPECT_TRUE(g_Received.empty());
            continue;
        }
        ASSERT_EQ(g_Received.size(), 1u);
        EXPECT_EQ(g_Received[0].handler, c.expected);
        EXPECT_EQ(g_Received[0].receiver, receiver->GetInstanceID());
        EXPECT_EQ(g_Received[0].messageID, c.message->GetMessageID());
    }
}

TEST_F(MessageRegistryTest, GameObjectInstallCallsFillTheRegistry)
{
    // Uses the static functions of GameObject instead of the free ones, and then finds the results
    // in the same registry.
    Velmo::GameObject::InstallMessageRegistry(MsgBase::kClassID, kOnLayersChanged, &RecordingHandler<1>, 0);
    Velmo::GameObject::InstallDefaultMessageHandler(MsgScriptLike::kClassID, &DefaultHandler, &HandlesQuery);
    BuildMessageTable();
    EXPECT_TRUE(Bit(MsgBase::kClassID, kOnLayersChanged));
    EXPECT_FALSE(Bit(MsgBase::kClassID, kOnApplicationPause));
    // OnApplicationPause was never installed by name for this class. Its entry comes from the
    // default handler, which covers messages that are sent to scripts.
    EXPECT_TRUE(Registry().HasEntry(MsgScriptLike::kClassID, kOnApplicationPause.GetMessageID()));

    MsgBase* receiver = Object::Produce<MsgBase>(kTestObjectLabel);
    MessageData data;
    SendMessageToObject(receiver, kOnLayersChanged, data);
    ASSERT_EQ(g_Received.size(), 1u);
    EXPECT_EQ(g_Received[0].handler, "handler1");
}

TEST_F(MessageRegistryTest, ScriptClassesReceiveOnlyScriptMessagesThroughTheDefaultHandler)
{
    InstallDefaultMessageHandler(MsgScriptLike::kClassID, &DefaultHandler, &HandlesQuery);
    InstallMessageHandler(MsgScriptLike::kClassID, kOnLayersChanged, &RecordingHandler<1>, 0);
    BuildMessageTable();

    MessageRegistry& registry = Registry();
    for (int32_t id = 0; id < registry.GetMessageCount(); id++)
    {
        ScriptMessageId message = registry.GetMessage(id);
        SCOPED_TRACE(message.GetName());
        // An entry has one of two sources: the default handler, for messages sent to scripts, or
        // the native handler installed for OnLayersChanged, whatever the options of that message
        // are.
        bool expected = message.IsSentToScripts() || id == kOnLayersChanged.GetMessageID();
        EXPECT_EQ(registry.HasEntry(MsgScriptLike::kClassID, id), expected);
        EXPECT_EQ(registry.HasEntry(MsgScriptDerived::kClassID, id), expected)
            << "the default handler is inherited";
        // Inheritance goes downward only, so neither the default handler nor the native one of
        // MsgScriptLike may show up in its base.
        EXPECT_FALSE(registry.HasEntry(MsgBase::kClassID, id));
    }
    EXPECT_FALSE(Bit(MsgScriptLike::kClassID, kOnTransformChanged)) << "options 0 never reach scripts";

    MsgScriptDerived* script = Object::Produce<MsgScriptDerived>(kTestObjectLabel);
    MessageData data;
    data.SetData<bool>(true, kMessageParameterBool);
    SendMessageToObject(script, kOnApplicationPause, data);
    SendMessageToObject(script, kOnLayersChanged, data);
    SendMessageToObject(script, kOnTransformChanged, data);
    // Three messages were sent and two arrive: OnTransformChanged has no entry for this class and
    // is dropped without reaching the default handler.
    ASSERT_EQ(g_Received.size(), 2u);
    EXPECT_EQ(g_Received[0].handler, "default");
    EXPECT_EQ(g_Received[0].messageID, kOnApplicationPause.GetMessageID());
    EXPECT_EQ(g_Received[0].type, kMessageParameterBool);
    EXPECT_EQ(g_Received[1].handler, "handler1") << "a native handler wins over the default one";

    // HasHandler answers for the class alone, whereas WillHandle also takes the object and can
    // consult the query. The checks below flip the flag of the object to show the difference.
    const MessageHandlerTable& table = registry.GetHandlerTable(MsgScriptDerived::kClassID);
    EXPECT_TRUE(MessageRegistry::HasHandler(table, kOnApplicationPause));
    EXPECT_FALSE(MessageRegistry::HasHandler(table, kOnTransformChanged));
    EXPECT_TRUE(MessageRegistry::WillHandle(table, script, kOnApplicationPause));
    EXPECT_TRUE(MessageRegistry::WillHandle(table, script, kOnLayersChanged));
    script->m_ImplementsMessages = false;
    EXPECT_FALSE(MessageRegistry::WillHandle(table, script, kOnApplicationPause)) << "the query is asked";
    EXPECT_TRUE(MessageRegistry::WillHandle(table, script, kOnLayersChanged))
        << "native handlers are not asked";
    // Without an entry the answer is false regardless of the query. The same holds for the table
    // of MsgBase, which has no handlers even though the object passed in is script-like.
    EXPECT_FALSE(MessageRegistry::WillHandle(table, script, kOnTransformChanged));
    EXPECT_FALSE(MessageRegistry::WillHandle(registry.GetHandlerTable(MsgBase::kClassID), script,
                                             kOnApplicationPause));
}

TEST_F(MessageRegistryTest, UnnumberedMessagesCannotBeHandledOrSent)
{
    LogCapture capture;
    // An unnumbered message has no column in the matrix to fill, so the install is reported at
    // once, before the table is built.
    InstallMessageHandler(MsgBase::kClassID, kOnDestroyedComponent, &RecordingHandler<1>, 0);
    EXPECT_TRUE(capture.Contains("OnDestroyedComponent")) << capture.Text();
    InstallDefaultMessageHandler(MsgScriptLike::kClassID, &DefaultHandler, &HandlesQuery);
    BuildMessageTable();
    MsgScriptLike* script = Object::Produce<MsgScriptLike>(kTestObjectLabel);
    MessageData data;
    // The script-like class has a default handler, yet the message still does not arrive, because
    // its identifier -1 never selects an entry.
    SendMessageToObject(script, kOnDestroyedComponent, data);
    EXPECT_TRUE(g_Received.empty());
    EXPECT_FALSE(Registry().HasEntry(MsgScriptLike::kClassID, -1));
}

TEST_F(MessageRegistryTest, EntriesCanBeSwitchedAtRunTimeAroundASubsystemsOwnWrites)
{
    InstallMessageHandler(MsgLeaf::kClassID, kOnTransformChanged, &RecordingHandler<1>, kMessageParameterInt);
    BuildMessageTable();
    MsgLeaf* leaf = Object::Produce<MsgLeaf>(kTestObjectLabel);
    MessageData data;
    data.SetData<int>(5, kMessageParameterInt);

    MessageRegistry& registry = Registry();
    // Only the matrix entry is switched off. The handler stays installed, so setting the entry
    // back to true restores delivery without building the table again.
    registry.SetEntry(MsgLeaf::kClassID, kOnTransformChanged.GetMessageID(), false);
    SendMessageToObject(leaf, kOnTransformChanged, data);
    EXPECT_TRUE(g_Received.empty());
    registry.SetEntry(MsgLeaf::kClassID, kOnTransformChanged.GetMessageID(), true);
    SendMessageToObject(leaf, kOnTransformChanged, data);
    ASSERT_EQ(g_Received.size(), 1u);
    EXPECT_EQ(g_Received[0].data, 5u);

    // Entries outside the matrix are ignored, never written.
    registry.SetEntry(registry.GetClassCount(), 0, true);
    registry.SetEntry(0, registry.GetMessageCount(), true);
    registry.SetEntry(-1, -1, true);
    // Valid classes run from 0 to the class count minus 1, and messages likewise. The first two
    // writes each leave the range in one dimension only, so both limits are checked separately.
    EXPECT_FALSE(registry.HasEntry(registry.GetClassCount(), 0));
    EXPECT_FALSE(registry.HasEntry(0, registry.GetMessageCount()));
}

TEST_F(MessageRegistryTest, ClassCountFollowsTheHighestRegisteredClass)
{
    BuildMessageTable();
    // Rows are indexed directly by class identifier, gaps included: the highest one here is 184,
    // which gives 185. Registering a test class with a higher identifier in the fixture would
    // change this result.
    EXPECT_EQ(Registry().GetClassCount(), MsgScriptDerived::kClassID + 1);
    // Both 500 and -3 lie outside the rows. The function returns a reference and so needs a real
    // table to refer to, even for a class it does not know.
    EXPECT_EQ(&Registry().GetHandlerTable(500), &Registry().GetHandlerTable(-3)) << "one shared empty table";
    EXPECT_TRUE(Registry().GetHandlerTable(500).handlers.empty());
}

TEST(MessageRegistryLifetimeTest, InstallingNeedsARegistryAndTheRegistryCanBeRemoved)
{
    // This test has no fixture, and the call puts it in a known state without a registry,
    // whichever test ran before it.
    DestroyMessageRegistry();
    EXPECT_EQ(GetMessageRegistry(), nullptr);
    LogCapture capture;
    InstallDefaultMessageHandler(180, &DefaultHandler, &HandlesQuery);
    BuildMessageTable();
    EXPECT_TRUE(capture.Contains("message registry")) << capture.Text();
    MessageData data;
    // Nothing is expected afterwards: the test passes if sending without a registry returns
    // normally, here even with a null receiver.
    SendMessageToObject(nullptr, kOnLayersChanged, data);
}

TEST(MessageDataTest, ValuesRoundTripThroughTheValueWord)
{
    MessageData data;
    EXPECT_EQ(data.type, 0);
    data.SetData<int>(-7, kMessageParameterInt);
    EXPECT_EQ(data.GetData<int>(), -7);
    // As a 32-bit int, -7 is 0xFFFFFFF9. Had the value been widened with its sign, the upper half
    // of the 64-bit word would be filled with ones and this comparison would fail.
    EXPECT_EQ(data.data, 0xFFFFFFF9u) << "only the value's own bytes are written";
    data.SetData<float>(1.5f, kMessageParameterFloat);
    EXPECT_EQ(data.GetData<float>(), 1.5f);
    data.SetData<bool>(true, kMessageParameterBool);
    EXPECT_TRUE(data.GetData<bool>());
    int record = 3;
    // The word stores the address and not the record, so a receiver can use it only while the
    // sender's record is alive.
    data.SetData<int*>(&record, kMessageParameterCollision);
    EXPECT_EQ(data.GetData<int*>(), &record);
    EXPECT_EQ(data.type, kMessageParameterCollision);
    // Takes no kind argument, as it sets the type itself, and the pointer is read back from its
    // own member rather than through GetData.
    data.SetScriptingObject(&record);
    EXPECT_EQ(data.type, kMessageParameterManagedObject);
    EXPECT_EQ(data.scriptingObject, &record);
}
} // namespace
