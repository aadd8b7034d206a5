/*
 * Registers the script classes used by the field serialization tests with the scripting runtime
 * and implements the fixture that runs them. Each definition block ties a C++ struct to a managed
 * type name and lists its fields, so a struct member takes part only if it is listed here too.
 * Awake and the serialization callbacks leave text records that tests can compare after a load.
 * The fixture gives each test a fresh temporary folder and a persistent manager, writes files into
 * that folder, and loads them either by object identifier or as a whole level through a second
 * thread.
 */
#include "Tests/Runtime/Scripting/ScriptFieldTestClasses.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <cstdio>

// The assembly name passed to each definition below. The fixture's constructor asks for the same
// name with ".dll" added, so change the two together.
#define FIELD_GAME_ "FieldTestsGame"

// Shared by all Holder instances and outlives a single test, which is why SetUp clears it. Awake
// appends, so entries stand in the order the objects woke.
std::vector<std::string> FieldTests::g_AwakeSeen;

NABRIX_DEFINE_ENUM(FieldTests::Mood, FIELD_GAME_, "FieldTests", "Mood")
{
    b.Value("Calm", 0);
    // The value skips from 0 to 7, so storing a member's position (1) instead of its number would
    // show up as a wrong value.
    b.Value("Angry", 7);
}
NABRIX_DEFINE_ENUM(FieldTests::Tint, FIELD_GAME_, "FieldTests", "Tint")
{
    b.Value("None", 0);
    b.Value("Red", 3);
}
NABRIX_DEFINE_ENUM(FieldTests::Wide, FIELD_GAME_, "FieldTests", "Wide")
{
    b.Value("Narrow", 0);
    b.Value("Broad", 1);
}

NABRIX_DEFINE_VALUETYPE(FieldTests::Inner, FIELD_GAME_, "FieldTests", "Inner")
{
    using FieldTests::Inner;
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&Inner::a>("a");
    b.Field<&Inner::b>("b");
}

NABRIX_DEFINE_CLASS(FieldTests::Leaf, System::Object, FIELD_GAME_, "FieldTests", "Leaf")
{
    using FieldTests::Leaf;
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&Leaf::label>("label");
    b.Field<&Leaf::count>("count");
    b.Field<&Leaf::target>("target");
    // The constructor sets count to -1, which tells a Leaf that was constructed and then left
    // alone from one whose memory was merely zeroed or whose count was read as 0.
    b.Constructor<&Leaf::Ctor>();
}

void FieldTests::Holder::Awake()
{
    char seen[64];
    // An int32_t needs at most 11 characters plus the terminator, so the buffer cannot truncate
    // it.
    std::snprintf(seen, sizeof seen, "%d", intValue);
    // With intValue 5 and text "hi" the entry is "5:hi". A null text gives "5:<null>" while an
    // empty one gives "5:", so the two cases stay distinguishable.
    g_AwakeSeen.push_back(std::string(seen) + ":" +
                          (text ? ScriptingStringToUtf8(text) : std::string("<null>")));
}

NABRIX_DEFINE_CLASS(FieldTests::Holder, VelmoEngine::ScriptBehaviour, FIELD_GAME_, "", "Holder")
{
    using FieldTests::Holder;
    b.Field<&Holder::flag>("flag");
    b.Field<&Holder::byteValue>("byteValue");
    b.Field<&Holder::sbyteValue>("sbyteValue");
    b.Field<&Holder::intValue>("intValue");
    b.Field<&Holder::floatValue>("floatValue");
    b.Field<&Holder::doubleValue>("doubleValue");
    b.Field<&Holder::text>("text");
    b.Field<&Holder::mood>("mood");
    b.Field<&Holder::tint>("tint");
    b.Field<&Holder::v2>("v2");
    b.Field<&Holder::v3>("v3");
    b.Field<&Holder::v4>("v4");
    b.Field<&Holder::rect>("rect");
    b.Field<&Holder::rotation>("rotation");
    b.Field<&Holder::matrix>("matrix");
    b.Field<&Holder::bounds>("bounds");
    b.Field<&Holder::color>("color");
    b.Field<&Holder::color32>("color32");
    b.Field<&Holder::mask>("mask");
    b.Field<&Holder::target>("target");
    b.Field<&Holder::asset>("asset");
    b.Field<&Holder::inner>("inner");
    b.Field<&Holder::leaf>("leaf");
    b.Field<&Holder::flags>("flags");
    b.Field<&Holder::bytes>("bytes");
    b.Field<&Holder::sbytes>("sbytes");
    b.Field<&Holder::ints>("ints");
    b.Field<&Holder::floats>("floats");
    b.Field<&Holder::doubles>("doubles");
    b.Field<&Holder::texts>("texts");
    b.Field<&Holder::moods>("moods");
    b.Field<&Holder::tints>("tints");
    b.Field<&Holder::v2s>("v2s");
    b.Field<&Holder::v3s>("v3s");
    b.Field<&Holder::v4s>("v4s");
    b.Field<&Holder::rects>("rects");
    b.Field<&Holder::rotations>("rotations");
    b.Field<&Holder::matrices>("matrices");
    b.Field<&Holder::boundses>("boundses");
    b.Field<&Holder::colors>("colors");
    b.Field<&Holder::color32s>("color32s");
    b.Field<&Holder::masks>("masks");
    b.Field<&Holder::targets>("targets");
    b.Field<&Holder::inners>("inners");
    b.Field<&Holder::leaves>("leaves");
    b.Field<&Holder::shortList>("shortList");
    b.Field<&Holder::ushortList>("ushortList");
    b.Field<&Holder::charList>("charList");
    b.Field<&Holder::uintList>("uintList");
    b.Field<&Holder::longList>("longList");
    b.Field<&Holder::ulongList>("ulongList");
    b.Field<&Holder::flagList>("flagList");
    b.Field<&Holder::intList>("intList");
    b.Field<&Holder::floatList>("floatList");
    b.Field<&Holder::textList>("textList");
    b.Field<&Holder::v3List>("v3List");
    b.Field<&Holder::colorList>("colorList");
    b.Field<&Holder::targetList>("targetList");
    b.Field<&Holder::leafList>("leafList");
    b.Field<&Holder::innerList>("innerList");
    b.Field<&Holder::padding>("padding");
    b.Field<&Holder::paddings>("paddings");
    b.Field<&Holder::paddingList>("paddingList");
    // These are public like the fields above, so it is their type and not their visibility that
    // keeps them out of the stream. The same 64-bit and 16-bit integers are accepted as list
    // elements in longList and shortList.
    b.Field<&Holder::longValue>("longValue");
    b.Field<&Holder::shortValue>("shortValue");
    b.Field<&Holder::shortArray>("shortArray");
    b.Field<&Holder::privateValue>("privateValue", nabrix::kFieldAttrPrivate);
    b.Field<&Holder::wide>("wide");
    // Pairs with privateValue: both are private int32_t fields, and the attribute is the only
    // difference between them.
    b.Field<&Holder::keptPrivate>("keptPrivate", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Method<&Holder::Awake>("Awake");
}

// The before and after ints bracket the variable-length fields. If reading one of those consumes
// the wrong number of bytes, after picks up a wrong value. Framed, Curved and Shaded use the same
// layout.
NABRIX_DEFINE_CLASS(FieldTests::Sparse, VelmoEngine::ScriptBehaviour, FIELD_GAME_, "", "Sparse")
{
    using FieldTests::Sparse;
    b.Field<&Sparse::before>("before");
    b.Field<&Sparse::ints>("ints");
    b.Field<&Sparse::text>("text");
    b.Field<&Sparse::leaves>("leaves");
    b.Field<&Sparse::list>("list");
    b.Field<&Sparse::inners>("inners");
    b.Field<&Sparse::target>("target");
    b.Field<&Sparse::texts>("texts");
    b.Field<&Sparse::after>("after");
}

NABRIX_DEFINE_CLASS(FieldTests::Framed, VelmoEngine::ScriptBehaviour, FIELD_GAME_, "", "Framed")
{
    using FieldTests::Framed;
    b.Field<&Framed::before>("before");
    b.Field<&Framed::padding>("padding");
    b.Field<&Framed::paddings>("paddings");
    b.Field<&Framed::after>("after");
}

NABRIX_DEFINE_CLASS(FieldTests::Ping, System::Object, FIELD_GAME_, "FieldTests", "Ping")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&FieldTests::Ping::pong>("pong");
    b.Field<&FieldTests::Ping::value>("value");
}
NABRIX_DEFINE_CLASS(FieldTests::Pong, System::Object, FIELD_GAME_, "FieldTests", "Pong")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&FieldTests::Pong::ping>("ping");
}
NABRIX_DEFINE_CLASS(FieldTests::Curved, VelmoEngine::ScriptBehaviour, FIELD_GAME_, "", "Curved")
{
    using FieldTests::Curved;
    b.Field<&Curved::before>("before");
    b.Field<&Curved::curve>("curve");
    b.Field<&Curved::curves>("curves");
    b.Field<&Curved::after>("after");
}
NABRIX_DEFINE_CLASS(FieldTests::Shaded, VelmoEngine::ScriptBehaviour, FIELD_GAME_, "", "Shaded")
{
    using FieldTests::Shaded;
    b.Field<&Shaded::before>("before");
    b.Field<&Shaded::tint>("tint");
    b.Field<&Shaded::tints>("tints");
    b.Field<&Shaded::after>("after");
}

namespace
{
// Appends what a callback saw ("before 3", "after 3") to the object's record.
void Record(nabrix::Ref<System::String>& seen, const char* callback, int32_t value)
{
    // Checked before anything is changed, so a callback that throws leaves the earlier record as
    // it was.
    if (value == -1)
        nabrix::RaiseNamed("System", "InvalidOperationException", "the callback failed");
    std::string text = seen != nullptr ? ScriptingStringToUtf8(seen) + "," : std::string();
    text += std::string(callback) + " " + std::to_string(value);
    // Managed strings are immutable, so a new one replaces the old through the reference to the
    // caller's field. Starting from null, value 3 gives "before 3" after the first callback and
    // "before 3,after 3" after the second.
    seen = nabrix::StringNewUtf8(text.c_str());
}
} // namespace

void FieldTests::Heeded::OnBeforeSerialize()
{
    Record(seen, "before", value);
}

void FieldTests::Heeded::OnAfterDeserialize()
{
    Record(seen, "after", value);
}

void FieldTests::Heeding::OnBeforeSerialize()
{
    Record(seen, "before", value);
}

void FieldTests::Heeding::OnAfterDeserialize()
{
    Record(seen, "after", value);
}

NABRIX_DEFINE_CLASS(FieldTests::Heeded, System::Object, FIELD_GAME_, "FieldTests", "Heeded")
{
    using FieldTests::Heeded;
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Implements<VelmoEngine::ISerializationCallbackReceiver>();
    b.Field<&Heeded::value>("value");
    // Private and without SerializeField, so the record of calls stays out of the data that those
    // calls surround.
    b.Field<&Heeded::seen>("seen", nabrix::kFieldAttrPrivate);
    b.Constructor<&Heeded::Ctor>();
    b.Virtual<&Heeded::OnBeforeSerialize>("OnBeforeSerialize");
    b.Virtual<&Heeded::OnAfterDeserialize>("OnAfterDeserialize");
}

NABRIX_DEFINE_CLASS(FieldTests::HeededBase, VelmoEngine::ScriptBehaviour, FIELD_GAME_, "", "HeededBase")
{
    b.Field<&FieldTests::HeededBase::baseValue>("baseValue");
}

// Derives from another script class with a field of its own, so its serialized data spans two
// levels of the hierarchy, and part adds a nested object that receives callbacks as well.
NABRIX_DEFINE_CLASS(FieldTests::Heeding, FieldTests::HeededBase, FIELD_GAME_, "", "Heeding")
{
    using FieldTests::Heeding;
    b.Implements<VelmoEngine::ISerializationCallbackReceiver>();
    b.Field<&Heeding::value>("value");
    b.Field<&Heeding::part>("part");
    b.Field<&Heeding::seen>("seen", nabrix::kFieldAttrPrivate);
    b.Virtual<&Heeding::OnBeforeSerialize>("OnBeforeSerialize");
    b.Virtual<&Heeding::OnAfterDeserialize>("OnAfterDeserialize");
}

// tail follows the cyclic field, so its value shows whether the stream position is still right
// once the nesting has been cut off.
NABRIX_DEFINE_CLASS(FieldTests::Chain, VelmoEngine::ScriptBehaviour, FIELD_GAME_, "", "Chain")
{
    b.Field<&FieldTests::Chain::ping>("ping");
    b.Field<&FieldTests::Chain::tail>("tail");
}

// ---- the fixture ----

void ScriptFieldTest::SetUp()
{
    ScriptTestFixture::SetUp();
    FieldTests::g_AwakeSeen.clear();
    std::string pattern = TestTemporaryPath("velmo-fields-XXXXXX");
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer, and pattern
    // holds the real folder name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Folder = pattern;
    SetBaseFolder(m_Folder);
    CreatePathNamePersistentManager();
}

void ScriptFieldTest::TearDown()
{
    // Objects still queued by a load are integrated while the scripting engine and the manager
    // both exist; the following calls take those down.
    GetPersistentManager().ActivateAllQueuedObjects();
    ScriptTestFixture::TearDown();
    DestroyPersistentManager();
    ClearBaseFolder();
    std::error_code error;
    // The error_code overload reports failure without throwing, and the result is ignored, so a
    // leftover folder does not fail a test.
    std::filesystem::remove_all(m_Folder, error);
}

::ScriptBehaviour* ScriptFieldTest::MakeHolder(const char* name, ScriptAsset** script)
{
    ScriptingClassPtr klass = GameClass("Holder");
    // An asset made by an earlier call is reused, so several holders in one test share one script
    // asset.
    ScriptAsset* asset = FindScriptByClass(klass);
    if (asset == nullptr)
        asset = CreateScriptAssetForClass(klass);
    if (script != nullptr)
        *script = asset;
    return AddScript(*MakeGameObject(name), klass);
}

// The cast is unchecked: pass only behaviours whose script class is Holder. A null behaviour or a
// null instance comes back as null.
FieldTests::Holder* ScriptFieldTest::HolderOf(::ScriptBehaviour* behaviour)
{
    return behaviour != nullptr ? reinterpret_cast<FieldTests::Holder*>(behaviour->GetInstance()) : nullptr;
}

// A failed assertion returns from this helper only, so the calling test carries on unless it
// checks for fatal failures itself.
void ScriptFieldTest::Write(SerializedFileWriter& writer, const std::string& name)
{
    ASSERT_TRUE(writer.WriteToFile(m_Folder + "/" + name));
}

// The path goes to the manager unchanged; unlike Write, this does not put m_Folder in front.
InstanceID ScriptFieldTest::IDOf(const std::string& path, int32_t localIdentifier)
{
    return GetPersistentManager().InstanceIDFromPathAndLocalID(path, localIdentifier);
}

namespace
{
void* ReadLevelOnLoadingThread(void* userData)
{
    // Borrowed from LoadAsLevel, which keeps the string alive until this thread has ended.
    const std::string& path = *static_cast<const std::string*>(userData);
    std::vector<int32_t> locals;
    std::vector<InstanceID> ids;
    GetPersistentManager().ReadFileObjectsForLoadingThread(path, locals, ids, -1, true, nullptr);
    return nullptr;
}
} // namespace

void ScriptFieldTest::LoadAsLevel(const std::string& path)
{
    // A non-const copy, because the thread's argument is a plain void pointer and path is const.
    std::string work = path;
    Thread thread;
    thread.SetName("VelmoPreload");
    thread.Run(&ReadLevelOnLoadingThread, &work);
    // The wait must come before activation: it guarantees that the read has finished, so the whole
    // file's objects are integrated here on the calling thread.
    thread.WaitForExit(false);
    GetPersistentManager().ActivateAllQueuedObjects();
}
