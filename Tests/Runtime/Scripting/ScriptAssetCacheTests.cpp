// The method cache of script classes: one shared record per class, the table
// of fixed entries and registered messages (most-derived declaration wins),
// signature errors, reference counting, and building on a second thread
// while the main thread releases.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Hash.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Runtime/Scripting/ScriptObjectTestClasses.h"
#include "Tests/Support/LogCapture.h"

namespace ScriptAssetCacheTests
{

// Messages of these tests, numbered with the engine's when the registry is made.
ScriptMessageId kOnObjectTestText("OnObjectTestText", kSendToScripts, 49);
// The parameter kind is a plain bool and not an object class, so a mismatch has no class name to
// show: the error text for an int handler ends in an empty type.
ScriptMessageId kOnObjectTestFlag("OnObjectTestFlag", kSendToScripts, kMessageParameterBool);
// Lacks kSendToScripts, so the table must leave this slot null even though Mover declares a method
// of the same name.
ScriptMessageId kOnObjectTestNative("OnObjectTestNative", kMessageDefault);

namespace CacheTests
{
using ObjectTests::Collision;
using ObjectTests::Collision2D;
using ObjectTests::RenderTexture;

// The well-formed class. Its methods either fit an entry or are passed over in silence, which lets
// the table test demand an empty log. The quiet special cases are a static FixedUpdate, a Start
// that returns an enumerator, and a collision handler without its parameter.
struct Mover : ObjectTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Mover);
    void Update() {}
    void LateUpdate() {}
    void Awake() {}
    void OnEnable() {}
    nabrix::Enumerator Start() { co_return; }
    static void FixedUpdate() {}
    void OnCollisionEnter(Collision*) {}
    void OnCollisionEnter2D() {}
    void OnJointBreak(float) {}
    // The message carries a TextAsset. Declaring the parameter as a base class of it is enough,
    // where Faulty's unrelated Collision is refused.
    void OnObjectTestText(ObjectTests::EngineObject*) {}
    void OnObjectTestFlag(bool) {}
    void OnObjectTestNative() {}
    void OnRenderImage(RenderTexture*, RenderTexture*) {}
    void OnAudioFilterRead(nabrix::ArrayOf<float>*, int32_t) {}
};
// Redeclares only Update, so its table must mix its own method with those inherited from Mover.
// Main covers a method that fills two entries, and OnGUI an entry that refuses the coroutine form.
struct FastMover : Mover
{
    NABRIX_CLASS_BODY(FastMover);
    void Update() {}
    void Main() {}
    nabrix::Enumerator OnGUI() { co_return; }
};
// Ten of these methods have a signature their entry must refuse: wrong parameter count, wrong
// parameter type, or a coroutine where none is allowed. The two exceptions, OnCollisionEnter2D
// taking System::Object and OnSerializeNetworkView with one parameter, look just as odd but must
// be accepted.
struct Faulty : ObjectTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Faulty);
    void Update(int32_t) {}
    nabrix::Enumerator Awake() { co_return; }
    void OnAudioFilterRead(nabrix::ArrayOf<float>*) {}
    void OnRenderImage(RenderTexture*, int32_t) {}
    void OnCollisionEnter(int32_t) {}
    void OnCollisionEnter2D(System::Object*) {}
    void OnCollisionStay(Collision*, Collision*) {}
    void OnBecameVisible(int32_t) {}
    void OnObjectTestText(Collision*) {}
    void OnObjectTestFlag(int32_t) {}
    void OnSerializeNetworkView(ObjectTests::BitStream*) {}
    void OnNetworkInstantiate(int32_t) {}
};
struct Settings : ObjectTests::ScriptableObject
{
    NABRIX_CLASS_BODY(Settings);
    void OnEnable() {}
};
// An ordinary struct in C++; only the flag set in its registration makes it abstract to the
// runtime.
struct AbstractScript : ObjectTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(AbstractScript);
};
// Not a C++ template. It counts as generic because the classification test raises
// genericDefinition on its class for the length of that test.
struct GenericScript : ObjectTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(GenericScript);
};
// Has an Update that would fit the table, but derives from neither script base class, so it must
// be refused and its table stay empty.
struct Plain : System::Object
{
    NABRIX_CLASS_BODY(Plain);
    void Update() {}
};
// Classes for the thread test.
#define DECLARE_WORKER_(N)                                                                                   \
    struct Worker##N : ObjectTests::ScriptBehaviour                                                          \
    {                                                                                                        \
        NABRIX_CLASS_BODY(Worker##N);                                                                        \
        void Update() {}                                                                                     \
    };
// No other test here builds records for these six, so the thread test can expect that none is
// listed once its own holds are gone.
DECLARE_WORKER_(0)
DECLARE_WORKER_(1)
DECLARE_WORKER_(2)
DECLARE_WORKER_(3)
DECLARE_WORKER_(4)
DECLARE_WORKER_(5)
} // namespace CacheTests

using namespace CacheTests;

// Assembly shared by the classes below; it shows up in their cache keys as ObjectTestsGame.dll.
#define GAME_ "ObjectTestsGame"
// Lookups go by the name strings given here, not by the struct. A method missing from this list,
// or listed under another name, does not exist for the cache whatever the struct declares.
NABRIX_DEFINE_CLASS(Mover, ObjectTests::ScriptBehaviour, GAME_, "", "Mover")
{
    b.Method<&Mover::Update>("Update");
    b.Method<&Mover::LateUpdate>("LateUpdate");
    b.Method<&Mover::Awake>("Awake");
    b.Method<&Mover::OnEnable>("OnEnable");
    b.Method<&Mover::Start>("Start");
    b.Method<&Mover::FixedUpdate>("FixedUpdate");
    b.Method<&Mover::OnCollisionEnter>("OnCollisionEnter");
    b.Method<&Mover::OnCollisionEnter2D>("OnCollisionEnter2D");
    b.Method<&Mover::OnJointBreak>("OnJointBreak");
    b.Method<&Mover::OnObjectTestText>("OnObjectTestText");
    b.Method<&Mover::OnObjectTestFlag>("OnObjectTestFlag");
    b.Method<&Mover::OnObjectTestNative>("OnObjectTestNative");
    b.Method<&Mover::OnRenderImage>("OnRenderImage");
    b.Method<&Mover::OnAudioFilterRead>("OnAudioFilterRead");
}
NABRIX_DEFINE_CLASS(FastMover, Mover, GAME_, "Game", "FastMover")
{
    b.Method<&FastMover::Update>("Update");
    b.Method<&FastMover::Main>("Main");
    b.Method<&FastMover::OnGUI>("OnGUI");
}
NABRIX_DEFINE_CLASS(Faulty, ObjectTests::ScriptBehaviour, GAME_, "", "Faulty")
{
    b.Method<&Faulty::Update>("Update");
    b.Method<&Faulty::Awake>("Awake");
    b.Method<&Faulty::OnAudioFilterRead>("OnAudioFilterRead");
    b.Method<&Faulty::OnRenderImage>("OnRenderImage");
    b.Method<&Faulty::OnCollisionEnter>("OnCollisionEnter");
    b.Method<&Faulty::OnCollisionEnter2D>("OnCollisionEnter2D");
    b.Method<&Faulty::OnCollisionStay>("OnCollisionStay");
    b.Method<&Faulty::OnBecameVisible>("OnBecameVisible");
    b.Method<&Faulty::OnObjectTestText>("OnObjectTestText");
    b.Method<&Faulty::OnObjectTestFlag>("OnObjectTestFlag");
    b.Method<&Faulty::OnSerializeNetworkView>("OnSerializeNetworkView");
    b.Method<&Faulty::OnNetworkInstantiate>("OnNetworkInstantiate");
}
NABRIX_DEFINE_CLASS(Settings, ObjectTests::ScriptableObject, GAME_, "", "Settings")
{
    b.Method<&Settings::OnEnable>("OnEnable");
}
NABRIX_DEFINE_CLASS(AbstractScript, ObjectTests::ScriptBehaviour, GAME_, "", "AbstractScript")
{
    b.Flags(nabrix::kTypeAttrAbstract);
}
NABRIX_DEFINE_CLASS(GenericScript, ObjectTests::ScriptBehaviour, GAME_, "", "GenericScript`1") {}
NABRIX_DEFINE_CLASS(Plain, System::Object, GAME_, "", "Plain")
{
    b.Method<&Plain::Update>("Update");
}
// Update is the one entry the thread test looks up, as a sign that a record found through the
// registry was completely built.
#define DEFINE_WORKER_(N)                                                                                    \
    NABRIX_DEFINE_CLASS(Worker##N, ObjectTests::ScriptBehaviour, GAME_, "", "Worker" #N)                     \
    {                                                                                                        \
        b.Method<&Worker##N::Update>("Update");                                                              \
    }
DEFINE_WORKER_(0)
DEFINE_WORKER_(1)
DEFINE_WORKER_(2)
DEFINE_WORKER_(3)
DEFINE_WORKER_(4)
DEFINE_WORKER_(5)

namespace
{
using ScriptCacheTest = ScriptObjectTest;

// Fixed entries fill the front of the table and messages follow, so message 0 sits at index
// kScriptMethodIndexCount and message 5 five places after it. The numbers exist only once the
// registry has been made, so this is called inside running tests and not from static data.
int MessageEntry(const ScriptMessageId& message)
{
    return kScriptMethodIndexCount + message.GetMessageID();
}

// The record, with the reference the builder took for the test.
struct HeldCache
{
    // The owner is the object that signature errors are logged against. It may be left null, as it
    // is for the classes here that have no such errors.
    explicit HeldCache(ScriptingClassPtr klass, ::Object* owner = nullptr)
        : cache(BuildScriptAssetCache(klass, false, owner))
    {
    }
    // Releasing in the destructor keeps the counts right even when a failed ASSERT leaves the test
    // early.
    ~HeldCache() { ReleaseScriptAssetCache(cache); }
    // A copy would give back the same single reference twice.
    HeldCache(const HeldCache&) = delete;
    HeldCache& operator=(const HeldCache&) = delete;
    ScriptAssetCache* operator->() const { return cache; }
    ScriptAssetCache* cache;
};
} // namespace

// The key joins assembly file, namespace and class name with colons, so an empty namespace leaves
// two colons side by side. A null class has a fixed key of its own, which is how all missing
// classes come to share one record.
TEST_F(ScriptCacheTest, KeyOfAClass)
{
    EXPECT_EQ(GetScriptAssetCacheKey(nullptr), "ClassNotFound");
    EXPECT_EQ(GetScriptAssetCacheKey(Mover::StaticClass()), "ObjectTestsGame.dll::Mover");
    EXPECT_EQ(GetScriptAssetCacheKey(FastMover::StaticClass()), "ObjectTestsGame.dll:Game:FastMover");
    const std::string key = "ObjectTestsGame.dll::Mover";
    // Records are listed under this hash, so the algorithm, the seed and the exact bytes are
    // pinned. The length leaves out the string's terminating zero.
    EXPECT_EQ(GetScriptAssetCacheKeyHash(Mover::StaticClass()),
              MurmurHash2A(key.data(), key.size(), 0xD00DD00D));
}

TEST_F(ScriptCacheTest, ClassifiesScriptClasses)
{
    // Raised before the loop builds a record for the class, and lowered again at the end because
    // the class object is shared and outlives this test.
    GenericScript::StaticClass()->genericDefinition = true;
    struct Case
    {
        ScriptingClassPtr klass;
        int type;
    };
    const Case cases[] = {
        {Mover::StaticClass(), kScriptTypeBehaviour},
        {Settings::StaticClass(), kScriptTypeScriptableObject},
        {nullptr, kScriptTypeScriptMissing},
        {AbstractScript::StaticClass(), kScriptTypeClassIsAbstract},
        {GenericScript::StaticClass(), kScriptTypeClassIsGeneric},
        {Plain::StaticClass(), kScriptTypeClassNotDerived},
    };
    for (const Case& c : cases)
    {
        HeldCache cache(c.klass);
        // A refused class, even a null one, still gets a record. Callers learn of the refusal from
        // the script type, not from a null pointer.
        ASSERT_NE(cache.cache, nullptr);
        EXPECT_EQ(cache->GetScriptType(), c.type) << (c.klass ? c.klass->name : "null");
        EXPECT_EQ(cache->GetClass(), c.klass);
        // The sign alone separates the kinds: valid ones are zero or above, refusals are negative,
        // such as -7 for a missing script.
        if (c.type < 0)
        {
            EXPECT_TRUE(cache->GetMethods().empty()) << "invalid classes get no table";
        }
        EXPECT_EQ(IsValidScriptClassType(c.type), c.type >= 0);
    }
    GenericScript::StaticClass()->genericDefinition = false;
}

TEST_F(ScriptCacheTest, TableHoldsTheMethodsTheClassImplements)
{
    LogCapture log;
    HeldCache mover(Mover::StaticClass());
    // An ASSERT, because the lookups below index into this table. The size counts each registered
    // message, including those the class does not handle, so an entry has the same index in the
    // table of any valid class.
    ASSERT_EQ(mover->GetMethods().size(),
              (size_t)(kScriptMethodIndexCount + GetMessageRegistry()->GetMessageCount()));
    // The count of -1 stands for any number of parameters. That is unambiguous here, as Mover
    // declares each name once, with none to two parameters.
    auto method = [](const char* name, ScriptingClassPtr klass)
    { return ScriptingClassFindMethod(klass, name, -1); };
    ScriptingClassPtr k = Mover::StaticClass();
    EXPECT_EQ(mover->GetMethod(kScriptMethodUpdate), method("Update", k));
    EXPECT_EQ(mover->GetMethod(kScriptMethodLateUpdate), method("LateUpdate", k));
    EXPECT_EQ(mover->GetMethod(kScriptMethodAwake), method("Awake", k));
    EXPECT_EQ(mover->GetMethod(kScriptMethodOnEnable), method("OnEnable", k));
    EXPECT_EQ(mover->GetMethod(kScriptMethodFixedUpdate), nullptr) << "static methods are never found";
    EXPECT_EQ(mover->GetMethod(kScriptMethodOnDisable), nullptr);
    // Start returning IEnumerator: the coroutine entry, not the plain one, and no message.
    EXPECT_EQ(mover->GetMethod(kScriptMethodStart), nullptr);
    EXPECT_EQ(mover->GetMethod(kScriptMethodCoroutineStart), method("Start", k));
    EXPECT_EQ(mover->GetMethod(kScriptMethodRenderImageFilter), method("OnRenderImage", k));
    EXPECT_EQ(mover->GetMethod(kScriptMethodAudioFilterRead), method("OnAudioFilterRead", k));
    // Messages: the class's parameter fits (or is absent).
    EXPECT_EQ(mover->GetMethod(MessageEntry(kOnCollisionEnter)), method("OnCollisionEnter", k));
    EXPECT_EQ(mover->GetMethod(MessageEntry(kOnCollisionEnter2D)), method("OnCollisionEnter2D", k));
    EXPECT_EQ(mover->GetMethod(MessageEntry(kOnJointBreak)), method("OnJointBreak", k));
    EXPECT_EQ(mover->GetMethod(MessageEntry(kOnObjectTestText)), method("OnObjectTestText", k))
        << "an engine class the message's object derives from";
    EXPECT_EQ(mover->GetMethod(MessageEntry(kOnObjectTestFlag)), method("OnObjectTestFlag", k));
    EXPECT_EQ(mover->GetMethod(MessageEntry(kOnObjectTestNative)), nullptr) << "not sent to scripts";
    // Mover has no such method. The slot is there all the same and holds null, so a caller tests
    // the pointer and needs no separate list of handled messages.
    EXPECT_EQ(mover->GetMethod(MessageEntry(kOnBecameVisible)), nullptr);
    EXPECT_EQ(log.Text(), "") << "a well-formed class logs nothing";
}

TEST_F(ScriptCacheTest, MostDerivedDeclarationWins)
{
    LogCapture log;
    HeldCache fast(FastMover::StaticClass());
    ScriptingClassPtr derived = FastMover::StaticClass();
    ScriptingClassPtr base = Mover::StaticClass();
    EXPECT_EQ(fast->GetMethod(kScriptMethodUpdate), ScriptingClassFindMethod(derived, "Update", 0));
    // Keeps the line above honest: if the lookup on the derived class merely returned Mover's
    // inherited Update, the two checks could not both pass.
    EXPECT_NE(fast->GetMethod(kScriptMethodUpdate), ScriptingClassFindMethod(base, "Update", 0));
    // Inherited ones fill the rest.
    EXPECT_EQ(fast->GetMethod(kScriptMethodLateUpdate), ScriptingClassFindMethod(base, "LateUpdate", 0));
    EXPECT_EQ(fast->GetMethod(MessageEntry(kOnCollisionEnter)),
              ScriptingClassFindMethod(base, "OnCollisionEnter", 1));
    // Main fills both its entries; OnGUI may not be a coroutine.
    EXPECT_EQ(fast->GetMethod(kScriptMethodMain), ScriptingClassFindMethod(derived, "Main", 0));
    EXPECT_EQ(fast->GetMethod(kScriptMethodCoroutineMain), ScriptingClassFindMethod(derived, "Main", 0));
    EXPECT_EQ(fast->GetMethod(kScriptMethodGUI), nullptr);
    EXPECT_TRUE(log.Contains("Script error (FastMover): OnGUI() can not be a coroutine.")) << log.Text();
}

TEST_F(ScriptCacheTest, BadSignaturesAreReportedAndLeftOut)
{
    TextAsset* owner = MakeTextAsset("owner");
    LogCapture log;
    HeldCache faulty(Faulty::StaticClass(), owner);
    ScriptingClassPtr k = Faulty::StaticClass();
    // The wording is compared to the letter. Errors for fixed entries name the class, some with a
    // space before the bracket and some without, while errors for registered messages name only
    // the message.
    const char* const expected[] = {
        "Script error (Faulty): Update() can not take parameters.",
        "Script error (Faulty): Awake() can not be a coroutine.",
        "Script error (Faulty): OnAudioFilterRead.\nThe function must have exactly 2 parameters.\n"
        "The function will be ignored.",
        "Script error(Faulty): OnRenderImage.\nThe function parameters have to be of type: RenderTexture and "
        "RenderTexture.\nThe function will be ignored.",
        "Script error(Faulty): OnNetworkInstantiate.\nThe function parameters have to be of type: "
        "NetworkMessageInfo.\nThe function will be ignored.",
        "Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\n"
        "The message will be ignored.",
        "Script error: OnCollisionStay\nThe message must have 0 or 1 parameters.\nThe message will be "
        "ignored.",
        "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message will be "
        "ignored.",
        "Script error: OnObjectTestText\nThis message parameter has to be of type: TextAsset\n"
        "The message will be ignored.",
        "Script error: OnObjectTestFlag\nThis message parameter has to be of type: \nThe message will be "
        "ignored.",
    };
    for (const char* text : expected)
        EXPECT_TRUE(log.Contains(text)) << text << "\n---\n" << log.Text();

    // A logged error is not enough: the slot must be null too, or a call through the table would
    // reach the method with arguments it does not take. The casts give the braced list a single
    // element type, which the loop needs to deduce it from enumerators and ints.
    for (int index :
         {(int)kScriptMethodUpdate, (int)kScriptMethodAwake, (int)kScriptMethodAudioFilterRead,
          (int)kScriptMethodRenderImageFilter, MessageEntry(kOnCollisionEnter),
          MessageEntry(kOnCollisionStay), MessageEntry(kOnBecameVisible), MessageEntry(kOnObjectTestText),
          MessageEntry(kOnObjectTestFlag), (int)kScriptMethodNetworkInstantiate})
        EXPECT_EQ(faulty->GetMethod(index), nullptr) << index;
    // A parameter of System.Object takes any message object; the one-parameter
    // form of OnSerializeNetworkView is accepted.
    EXPECT_EQ(faulty->GetMethod(MessageEntry(kOnCollisionEnter2D)),
              ScriptingClassFindMethod(k, "OnCollisionEnter2D", 1));
    EXPECT_EQ(faulty->GetMethod(kScriptMethodSerializeNetView),
              ScriptingClassFindMethod(k, "OnSerializeNetworkView", 1));
}

// Checks what goes along with the text of a signature error: the mode, the identifier of the owner
// passed to the build, and the source file.
TEST_F(ScriptCacheTest, SignatureErrorsCarryTheOwner)
{
    TextAsset* owner = MakeTextAsset("owner");
    struct Seen
    {
        int mode = 0;
        int instanceID = 0;
        std::string file;
    };
    // Static because the callback is a lambda without captures and can reach only static storage.
    // The assignment that follows clears it, since a static's initialiser runs once however often
    // the test is repeated.
    static Seen seen;
    seen = Seen();
    SetLogPreprocessCallback(
        [](std::string&, std::string&, std::string&, int, std::string& file, int&, int mode, int instanceID)
        {
            // A mode of zero means nothing has been seen yet. Only the first error is kept, so the
            // many later ones from Faulty do not overwrite it.
            if (seen.mode == 0)
            {
                seen.mode = mode;
                seen.instanceID = instanceID;
                seen.file = file;
            }
        });
    {
        LogCapture log;
        // Building the record is what logs the errors, so the constructor alone drives the
        // callback; the table is not looked at here.
        HeldCache faulty(Faulty::StaticClass(), owner);
    }
    // Taken off before the checks, so that no later log line passes through this test's lambda.
    SetLogPreprocessCallback(nullptr);
    EXPECT_EQ(seen.mode, 0x804);
    EXPECT_EQ(seen.instanceID, owner->GetInstanceID());
    EXPECT_EQ(seen.file, "Runtime/Scripting/ScriptAssetCache");
}

TEST_F(ScriptCacheTest, RecordsAreSharedCountedAndReleased)
{
    // Holds are taken and given back by hand here, not through HeldCache, because the count is
    // checked after each single step.
    ScriptAssetCache* first = BuildScriptAssetCache(Mover::StaticClass(), false, nullptr);
    // Passes the other value of the flag on purpose: it must not lead to a second record for the
    // class.
    ScriptAssetCache* second = BuildScriptAssetCache(Mover::StaticClass(), true, nullptr);
    EXPECT_EQ(first, second) << "one record per class";
    // From 3 the count goes to 4 with the extra hold, back to 3, then to 2 when the second holder
    // leaves. The registry's own reference does not keep a record alive, so the release after that
    // removes it instead of leaving it listed at 1.
    EXPECT_EQ(first->GetReferenceCount(), 3) << "the registry's and two holders'";
    EXPECT_EQ(m_Manager->FindScriptCache(first->key), first);

    // A second holder copying a reference.
    AcquireScriptAssetCache(first);
    EXPECT_EQ(first->GetReferenceCount(), 4);
    ReleaseScriptAssetCache(first);

    // One holder lets go: the other's table is intact.
    ReleaseScriptAssetCache(second);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    EXPECT_EQ(first->GetMethod(kScriptMethodUpdate),
              ScriptingClassFindMethod(Mover::StaticClass(), "Update", 0));
    EXPECT_EQ(m_Manager->FindScriptCache(first->key), first);

    // The last holder lets go: the registry forgets the record.
    uint32_t key = first->key;
    // The key was copied out beforehand because this gives up the last hold, and first may not be
    // read afterwards.
    ReleaseScriptAssetCache(first);
    EXPECT_EQ(m_Manager->FindScriptCache(key), nullptr);

    // The next build makes a fresh record.
    HeldCache again(Mover::StaticClass());
    // Back to the registry's reference plus one holder. The new record is not compared with the
    // old pointer, as the allocator may hand out the same address again.
    EXPECT_EQ(again->GetReferenceCount(), 2);
    EXPECT_EQ(m_Manager->FindScriptCache(key), again.cache);

    // A missing class shares the "ClassNotFound" record.
    HeldCache missingA(nullptr);
    HeldCache missingB(nullptr);
    EXPECT_EQ(missingA.cache, missingB.cache);
    EXPECT_EQ(missingA->GetScriptType(), kScriptTypeScriptMissing);
}

TEST_F(ScriptCacheTest, WithoutScriptingManagerTheRecordIsTheCallersAlone)
{
    // The manager keeps the list of records, so it has to go before the first build for the
    // builder to find nothing to share through.
    Object::Delete(m_Manager);
    m_Manager = nullptr;
    ScriptAssetCache* cache = BuildScriptAssetCache(Mover::StaticClass(), false, nullptr);
    ASSERT_NE(cache, nullptr);
    // One, against two for a first build with a manager, as there is no registry to hold a
    // reference.
    EXPECT_EQ(cache->GetReferenceCount(), 1);
    ScriptAssetCache* other = BuildScriptAssetCache(Mover::StaticClass(), false, nullptr);
    EXPECT_NE(other, cache) << "nothing to share through";
    ReleaseScriptAssetCache(other);
    ReleaseScriptAssetCache(cache);
    m_Manager = Object::Produce<ScriptRuntimeManager>(kMemBaseObjectId); // for TearDown
}

TEST_F(ScriptCacheTest, ErrorMessagesForScriptTypes)
{
    struct Case
    {
        int type;
        const char* name;
        const char* text;
    };
    // Raw numbers pin the values as well as the texts. An empty or null name turns into 'Unknown',
    // the missing-script text does not use the name at all, and both the valid types and a number
    // below the range, such as -8, give an empty text.
    const Case cases[] = {
        {-7, "Mover", "The referenced script on this Behaviour is missing!"},
        {-6, "Mover", "The class named 'Mover' is generic. Generic ScriptBehaviours are not supported!"},
        {-5, "Mover", "The class named 'Mover' is an interface. The script can't be an interface!"},
        {-4, "Mover", "The class named 'Mover' is abstract. The script class can't be abstract!"},
        {-3, "", "The class named 'Unknown' does not exist!"},
        {-2, "Mover", "The class named 'Mover' is not derived from ScriptBehaviour or ScriptableObject!"},
        {-1, nullptr, "The class named 'Unknown' is not yet initialized!"},
        {0, "Mover", ""},
        {1, "Mover", ""},
        {-8, "Mover", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetScriptCacheErrorMessage(c.type, c.name), c.text) << c.type;
}

// Script assets build their records on the loading thread while the main
// thread builds and releases others; the registry and the counts stay sound.
TEST_F(ScriptCacheTest, BuildingOnASecondThreadWhileTheMainThreadReleases)
{
    const ScriptingClassPtr classes[] = {Worker0::StaticClass(), Worker1::StaticClass(),
                                         Worker2::StaticClass(), Worker3::StaticClass(),
                                         Worker4::StaticClass(), Worker5::StaticClass()};
    constexpr int kRounds = 200;
    // Holds the loading thread back until the main thread is about to start its own rounds, which
    // makes it likelier that the two loops overlap.
    std::atomic<bool> go{false};
    // Needs no lock: the loading thread alone touches it until the join, and the main thread reads
    // it only after that.
    std::vector<ScriptAssetCache*> loaded;
    std::thread loading(
        [&]
        {
            // The thread attaches before it touches script classes and detaches itself as its last
            // step.
            ScriptingThreadPtr thread = AttachCurrentThreadToScripting();
            while (!go.load())
                std::this_thread::yield();
            for (int round = 0; round < kRounds; round++)
            {
                ScriptAssetCache* cache = BuildScriptAssetCache(classes[round % 6], false, nullptr);
                // Multiples of 3 taken modulo 6 are only ever 0 or 3, so just those two classes
                // are kept: over 200 rounds 34 holds on class 0 and 33 on class 3. Records of the
                // other four are built and dropped over and over.
                if (round % 3 == 0)
                    loaded.push_back(cache); // kept, like a loaded asset
                else
                    ReleaseScriptAssetCache(cache);
            }
            DetachScriptingThread(thread);
        });
    go.store(true);
    for (int round = 0; round < kRounds; round++)
    {
        // The offsets 1 and 4 are three apart, so a and b never share a class within a round. Over
        // six rounds this thread touches all six classes, both those the loading thread keeps and
        // those it drops.
        ScriptAssetCache* a = BuildScriptAssetCache(classes[(round + 1) % 6], false, nullptr);
        ScriptAssetCache* b = BuildScriptAssetCache(classes[(round + 4) % 6], false, nullptr);
        // The extra pair moves the count up and down while the other thread may be doing the same
        // to this record. The hold from the build lasts until the final release, so a stays valid
        // throughout.
        AcquireScriptAssetCache(a);
        ReleaseScriptAssetCache(a);
        ReleaseScriptAssetCache(b);
        ReleaseScriptAssetCache(a);
    }
    // Nothing builds or releases on another thread after this, so the list and the counts read
    // below are settled.
    loading.join();

    // What the loading thread kept is listed, whole, and counted once per holder.
    for (ScriptAssetCache* cache : loaded)
    {
        EXPECT_EQ(m_Manager->FindScriptCache(cache->key), cache);
        EXPECT_EQ(cache->GetScriptType(), kScriptTypeBehaviour);
        EXPECT_NE(cache->GetMethod(kScriptMethodUpdate), nullptr);
    }
    // Tallies the kept holds per class, giving 34, 0, 0, 33, 0, 0.
    std::vector<int> holders(6, 0);
    for (ScriptAssetCache* cache : loaded)
        for (int i = 0; i < 6; i++)
            holders[(size_t)i] += cache->GetClass() == classes[i];
    for (int i = 0; i < 6; i++)
    {
        ScriptAssetCache* listed = m_Manager->FindScriptCache(GetScriptAssetCacheKeyHash(classes[i]));
        // Classes 1, 2, 4 and 5 had every hold given back, so they must be gone from the list. A
        // record still there would mean a release was lost between the threads.
        if (holders[(size_t)i] == 0)
        {
            EXPECT_EQ(listed, nullptr) << i;
        }
        else
        {
            ASSERT_NE(listed, nullptr) << i;
            // The added one is the registry's reference, so class 0 should stand at 35 and class 3
            // at 34.
            EXPECT_EQ(listed->GetReferenceCount(), holders[(size_t)i] + 1) << i;
        }
    }
    for (ScriptAssetCache* cache : loaded)
        ReleaseScriptAssetCache(cache);
    // With the kept holds returned too, none of the six may still be listed.
    for (const ScriptingClassPtr klass : classes)
        EXPECT_EQ(m_Manager->FindScriptCache(GetScriptAssetCacheKeyHash(klass)), nullptr);
}
} // namespace ScriptAssetCacheTests

// The unity group's next file may name its own game.
#undef GAME_
