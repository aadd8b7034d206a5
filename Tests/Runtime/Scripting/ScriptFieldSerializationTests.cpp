// Script fields written into a serialized file by the writer tool and loaded
// by the persistent manager into a fresh scene; their type tree; files
// damaged in each field shape.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Tests/Runtime/Scripting/ScriptFieldTestClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "tools/SerializedFileWriter/ScriptFieldBytes.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstring>
#include <functional>

namespace ScriptFieldSerializationTests
{

using namespace FieldTests;
using Velmo::GameObject;

namespace
{
System::String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// T is given by the caller wherever the literals alone would deduce another type. An empty list
// gives an array of length 0, not null, and the two count as different in SameArray.
template <class T> Array<T>* MakeArray(std::initializer_list<T> values)
{
    Array<T>* array = Array<T>::New((int32_t)values.size());
    int32_t i = 0;
    for (const T& value : values)
        array->Items()[i++] = value;
    return array;
}

// The elements go in through Add, so the list itself decides how long _items grows. Anything that
// reads the list back must stop at _size and not at the length of _items.
template <class T> List<T>* MakeList(std::initializer_list<T> values)
{
    List<T>* list = nabrix::New<List<T>>();
    for (const T& value : values)
        list->Add(value);
    return list;
}

std::string Text(System::String* text)
{
    return text != nullptr ? ScriptingStringToUtf8(text) : std::string("<null>");
}

// Null gives 0, the same value that Mapped passes through unchanged, so null references can be
// compared like the others.
InstanceID IDOfWrapper(System::Object* wrapper)
{
    return wrapper != nullptr ? ScriptingObjectGetInstanceID(wrapper) : 0;
}

// The comparison is of raw bytes, so floats must match bit for bit. It suits plain values without
// padding bytes; with padding, two equal values could still differ here.
template <class T> bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Null equals only null, so an array that came back empty where null was stored is a failure. The
// lengths are compared first to keep memcmp within both arrays. Elements that are references would
// be compared by address, which differs after loading, so such arrays have comparisons of their
// own in the table.
template <class T> bool SameArray(Array<T>* a, Array<T>* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->Length() == b->Length() &&
           (a->Length() == 0 || std::memcmp(a->Items(), b->Items(), sizeof(T) * (size_t)a->Length()) == 0);
}

// Only the first _size elements count; the slots of _items behind them may hold anything. The
// early return for an empty list avoids touching _items at all.
template <class T> bool SameList(List<T>* a, List<T>* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->_size != b->_size)
        return false;
    return a->_size == 0 ||
           std::memcmp(a->_items->Items(), b->_items->Items(), sizeof(T) * (size_t)a->_size) == 0;
}

// The objects of one scene the reference fields point at.
struct Scene
{
    // Identifiers are kept in place of pointers because the source objects are destroyed before
    // the loaded fields are compared with them.
    InstanceID transform = 0;
    InstanceID notes = 0;
    InstanceID behaviour = 0;
};

// The identifier in `to` of the object a source reference named in `from`.
InstanceID Mapped(InstanceID id, const Scene& from, const Scene& to)
{
    if (id == from.transform)
        return to.transform;
    if (id == from.notes)
        return to.notes;
    if (id == from.behaviour)
        return to.behaviour;
    // A null reference has to stay null. An identifier that belongs to none of the three objects
    // gives -1, so the comparison fails and does not pass as null.
    return id == 0 ? 0 : -1;
}

// One row fills a field and later judges what came back. The two functions run at different times,
// with the writing, the destruction of the source scene and the loading between them.
struct FieldCase
{
    const char* name;
    // The Scene passed in holds the source's identifiers, from which reference fields get their
    // wrappers.
    std::function<void(Holder&, const Scene&)> set;
    // This runs after the source's native objects are gone. The source's managed instance must
    // still be readable, and its wrappers must still give their old identifiers, or Mapped could
    // not translate them.
    std::function<bool(Holder& source, Holder& loaded, const Scene& from, const Scene& to)> same;
};

// The value is variadic because the preprocessor does not treat braces as grouping: Vector3{3, 4,
// 5} arrives as three arguments, and __VA_ARGS__ joins them again. The field's name is also turned
// into the case's name.
#define VALUE_CASE(field, ...)                                                                               \
    FieldCase                                                                                                \
    {                                                                                                        \
#field, [](Holder & h, const Scene&)                                                                 \
        { h.field = __VA_ARGS__; }, [](Holder & s, Holder & l, const Scene&, const Scene&)                   \
        { return SameBytes(s.field, l.field); }                                                              \
    }
// T is passed on to MakeArray since a list such as {1, 2, 3} would deduce int even where the field
// holds bytes. The result is compared as raw bytes, so this is for elements that are plain values.
#define ARRAY_CASE(field, T, ...)                                                                            \
    FieldCase                                                                                                \
    {                                                                                                        \
#field, [](Holder & h, const Scene&)                                                                 \
        { h.field = MakeArray<T>(__VA_ARGS__); }, [](Holder & s, Holder & l, const Scene&, const Scene&)     \
        { return SameArray<T>(s.field, l.field); }                                                           \
    }
// The list form of ARRAY_CASE, with the same limit to plain values. Lists of strings, references
// and nested objects are written out by hand in the table.
#define LIST_CASE(field, T, ...)                                                                             \
    FieldCase                                                                                                \
    {                                                                                                        \
#field, [](Holder & h, const Scene&)                                                                 \
        { h.field = MakeList<T>(__VA_ARGS__); }, [](Holder & s, Holder & l, const Scene&, const Scene&)      \
        { return SameList<T>(s.field, l.field); }                                                            \
    }

// The sixteen floats are filled in memory order through a pointer to the first, which relies on
// them lying next to each other. The values 1 to 16 are all different, so a swapped or transposed
// element cannot go unnoticed.
Matrix4x4 CountingMatrix()
{
    Matrix4x4 m;
    float* values = &m.m00;
    for (int i = 0; i < 16; i++)
        values[i] = (float)(i + 1);
    return m;
}

// The result has the base type, and each caller casts it to its field's class without a check. The
// identifier must therefore belong to an object of that class.
System::Object* WrapperOf(InstanceID id)
{
    return ScriptingWrapperForInstanceID(id);
}

// Left, right, top, bottom is the order used here, in Edges and in the stored form. Keeping it the
// same makes the numbers in the tables readable side by side.
RectOffset* Offset(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    return nabrix::New<RectOffset>(left, right, top, bottom);
}

// "l r t b" of an offset, "<null>" for none.
std::string Edges(RectOffset* offset)
{
    if (offset == nullptr)
        return "<null>";
    return std::to_string(offset->get_left()) + " " + std::to_string(offset->get_right()) + " " +
           std::to_string(offset->get_top()) + " " + std::to_string(offset->get_bottom());
}

// Every row is applied to one Holder and goes through one file, so a field that is read with
// another size than it was written also upsets the fields behind it. The text row holds 11
// characters in 13 bytes of UTF-8: its length has to count bytes, and 3 bytes of padding follow
// it.
const FieldCase kFieldCases[] = {
    VALUE_CASE(flag, true),
    VALUE_CASE(byteValue, 200),
    VALUE_CASE(sbyteValue, -100),
    VALUE_CASE(intValue, -123456),
    VALUE_CASE(floatValue, 1.5f),
    VALUE_CASE(doubleValue, 2.25e100),
    {"text", [](Holder& h, const Scene&) { h.text = S("Zombies \xC3\xA9t\xC3\xA9"); },
     [](Holder& s, Holder& l, const Scene&, const Scene&) { return Text(s.text) == Text(l.text); }},
    VALUE_CASE(mood, Mood::Angry),
    VALUE_CASE(tint, Tint::Red),
    VALUE_CASE(v2, Vector2{1, 2}),
    VALUE_CASE(v3, Vector3{3, 4, 5}),
    VALUE_CASE(v4, Vector4{6, 7, 8, 9}),
    VALUE_CASE(rect, Rect{1, 2, 30, 40}),
    VALUE_CASE(rotation, Quaternion{0.5f, 0.5f, 0.5f, 0.5f}),
    VALUE_CASE(matrix, CountingMatrix()),
    VALUE_CASE(bounds, Bounds{Vector3{1, 2, 3}, Vector3{4, 5, 6}}),
    VALUE_CASE(color, Color{0.25f, 0.5f, 0.75f, 1}),
    VALUE_CASE(color32, Color32{0x11, 0x22, 0x33, 0x44}),
    VALUE_CASE(mask, LayerMask{0x00F0000F}),
    {"target", [](Holder& h, const Scene& s) { h.target = (EngineObject*)WrapperOf(s.transform); },
     [](Holder& s, Holder& l, const Scene& from, const Scene& to)
     { return IDOfWrapper(l.target) == Mapped(IDOfWrapper(s.target), from, to) && l.target != nullptr; }},
    {"asset", [](Holder& h, const Scene& s) { h.asset = (VelmoEngine::TextAsset*)WrapperOf(s.notes); },
     [](Holder& s, Holder& l, const Scene& from, const Scene& to)
     { return IDOfWrapper(l.asset) == Mapped(IDOfWrapper(s.asset), from, to) && l.asset != nullptr; }},
    VALUE_CASE(inner, Inner{42, -0.5f}),
    {"leaf",
     [](Holder& h, const Scene& s)
     {
         // The leaf's reference names the very behaviour that holds the leaf, so loading has to
         // resolve an identifier of the object that is still being read.
         h.leaf = nabrix::New<Leaf>();
         h.leaf->label = S("leafy");
         h.leaf->count = 9;
         h.leaf->target = (EngineObject*)WrapperOf(s.behaviour);
     },
     [](Holder& s, Holder& l, const Scene& from, const Scene& to)
     {
         return l.leaf != nullptr && Text(l.leaf->label) == "leafy" && l.leaf->count == s.leaf->count &&
                IDOfWrapper(l.leaf->target) == Mapped(IDOfWrapper(s.leaf->target), from, to);
     }},
    ARRAY_CASE(flags, bool, {true, false, true}),
    ARRAY_CASE(bytes, uint8_t, {1, 2, 3, 250, 7}),
    ARRAY_CASE(sbytes, int8_t, {-1, 2}),
    ARRAY_CASE(ints, int32_t, {1, -2, 3}),
    ARRAY_CASE(floats, float, {0.5f, -1.5f}),
    ARRAY_CASE(doubles, double, {1e-300, 3.0}),
    {"texts",
     [](Holder& h, const Scene&) {
         // Three different inputs are mixed here: a text, an empty text and null. The last two
         // cannot be told apart after loading.
         h.texts = MakeArray<System::String*>({S("ab"), S(""), nullptr});
     },
     [](Holder&, Holder& l, const Scene&, const Scene&)
     {
         // A null element is written as the empty string.
         return l.texts != nullptr && l.texts->Length() == 3 && Text(l.texts->Items()[0]) == "ab" &&
                Text(l.texts->Items()[1]).empty() && Text(l.texts->Items()[2]).empty();
     }},
    ARRAY_CASE(moods, Mood, {Mood::Angry, Mood::Calm}),
    ARRAY_CASE(tints, Tint, {Tint::Red, Tint::None, Tint::Red}),
    ARRAY_CASE(v2s, Vector2, {Vector2{1, 2}}),
    ARRAY_CASE(v3s, Vector3, {Vector3{1, 2, 3}, Vector3{4, 5, 6}}),
    ARRAY_CASE(v4s, Vector4, {Vector4{1, 2, 3, 4}}),
    ARRAY_CASE(rects, Rect, {Rect{1, 2, 3, 4}}),
    ARRAY_CASE(rotations, Quaternion, {Quaternion{0, 0, 0, 1}}),
    ARRAY_CASE(matrices, Matrix4x4, {CountingMatrix(), Matrix4x4{}}),
    ARRAY_CASE(boundses, Bounds, {Bounds{Vector3{1, 1, 1}, Vector3{2, 2, 2}}}),
    ARRAY_CASE(colors, Color, {Color{1, 0, 0, 1}, Color{0, 1, 0, 0.5f}}),
    ARRAY_CASE(color32s, Color32, {Color32{1, 2, 3, 4}}),
    ARRAY_CASE(masks, LayerMask, {LayerMask{1}, LayerMask{-1}}),
    {"targets",
     [](Holder& h, const Scene& s)
     {
         // The null stands in the middle, so dropping it instead of storing it would shift the
         // transform's reference to the wrong index.
         h.targets = MakeArray<EngineObject*>(
             {(EngineObject*)WrapperOf(s.notes), nullptr, (EngineObject*)WrapperOf(s.transform)});
     },
     [](Holder& s, Holder& l, const Scene& from, const Scene& to)
     {
         if (l.targets == nullptr || l.targets->Length() != 3)
             return false;
         // For the null element both sides give 0. The other two are translated from the source
         // scene to the loaded one before they are compared.
         for (int i = 0; i < 3; i++)
             if (IDOfWrapper(l.targets->Items()[i]) != Mapped(IDOfWrapper(s.targets->Items()[i]), from, to))
                 return false;
         return true;
     }},
    ARRAY_CASE(inners, Inner, {Inner{1, 2}, Inner{3, 4}}),
    {"leaves",
     [](Holder& h, const Scene&)
     {
         Leaf* one = nabrix::New<Leaf>();
         one->label = S("one");
         one->count = 1;
         // The null comes back as a Leaf whose count is -1, as in a newly made one. A count of 0
         // would mean that blank memory was written in its place.
         h.leaves = MakeArray<Leaf*>({one, nullptr});
     },
     [](Holder&, Holder& l, const Scene&, const Scene&)
     {
         // The null element was written as a new default instance.
         return l.leaves != nullptr && l.leaves->Length() == 2 &&
                Text(l.leaves->Items()[0]->label) == "one" && l.leaves->Items()[0]->count == 1 &&
                l.leaves->Items()[1] != nullptr && l.leaves->Items()[1]->count == -1;
     }},
    LIST_CASE(shortList, int16_t, {-7, 8, 9}),
    LIST_CASE(ushortList, uint16_t, {65535}),
    LIST_CASE(charList, char16_t, {u'z', u'\u00e9'}),
    LIST_CASE(uintList, uint32_t, {4000000000u}),
    LIST_CASE(longList, int64_t, {-5000000000LL, 1}),
    LIST_CASE(ulongList, uint64_t, {18000000000000000000ULL}),
    LIST_CASE(flagList, bool, {false, true}),
    LIST_CASE(intList, int32_t, {10, 20, 30, 40, 50}),
    LIST_CASE(floatList, float, {3.5f}),
    {"textList",
     [](Holder& h, const Scene&) {
         // "x" and "yz" have different lengths, so each element needs its own length and its own
         // padding to four bytes.
         h.textList = MakeList<System::String*>({S("x"), S("yz")});
     },
     [](Holder&, Holder& l, const Scene&, const Scene&)
     {
         return l.textList != nullptr && l.textList->_size == 2 &&
                Text(l.textList->_items->Items()[0]) == "x" && Text(l.textList->_items->Items()[1]) == "yz";
     }},
    LIST_CASE(v3List, Vector3, {Vector3{9, 8, 7}}),
    LIST_CASE(colorList, Color, {Color{0, 0, 1, 1}}),
    {"targetList",
     [](Holder& h, const Scene& s)
     { h.targetList = MakeList<EngineObject*>({(EngineObject*)WrapperOf(s.behaviour)}); },
     [](Holder& s, Holder& l, const Scene& from, const Scene& to)
     {
         return l.targetList != nullptr && l.targetList->_size == 1 &&
                IDOfWrapper(l.targetList->_items->Items()[0]) ==
                    Mapped(IDOfWrapper(s.targetList->_items->Items()[0]), from, to);
     }},
    {"leafList",
     [](Holder& h, const Scene&)
     {
         Leaf* leaf = nabrix::New<Leaf>();
         // The label stays null on purpose: inside a list's element too, a null string has to come
         // back as an empty one.
         leaf->count = 77;
         h.leafList = MakeList<Leaf*>({leaf});
     },
     [](Holder&, Holder& l, const Scene&, const Scene&)
     {
         return l.leafList != nullptr && l.leafList->_size == 1 &&
                l.leafList->_items->Items()[0]->count == 77 &&
                Text(l.leafList->_items->Items()[0]->label).empty();
     }},
    LIST_CASE(innerList, Inner, {Inner{5, 6}}),
    {"padding", [](Holder& h, const Scene&) { h.padding = Offset(1, -2, 3, 40); },
     [](Holder& s, Holder& l, const Scene&, const Scene&)
     {
         // A new wrapper of its own record, with the values.
         return l.padding != s.padding && Edges(l.padding) == "1 -2 3 40";
     }},
    {"paddings",
     [](Holder& h, const Scene&) {
         // The array's element count includes the null, so the loaded array has two offsets, the
         // second reading "0 0 0 0".
         h.paddings = MakeArray<RectOffset*>({Offset(5, 6, 7, 8), nullptr});
     },
     [](Holder&, Holder& l, const Scene&, const Scene&)
     {
         // The null element was written as a new offset's values.
         return l.paddings != nullptr && l.paddings->Length() == 2 &&
                Edges(l.paddings->Items()[0]) == "5 6 7 8" && Edges(l.paddings->Items()[1]) == "0 0 0 0";
     }},
    {"paddingList",
     [](Holder& h, const Scene&) { h.paddingList = MakeList<RectOffset*>({Offset(9, 10, 11, 2147483647)}); },
     [](Holder&, Holder& l, const Scene&, const Scene&)
     {
         // The last edge is the largest 32-bit integer, which would not survive being narrowed or
         // passed through a float.
         return l.paddingList != nullptr && l.paddingList->_size == 1 &&
                Edges(l.paddingList->_items->Items()[0]) == "9 10 11 2147483647";
     }},
    VALUE_CASE(keptPrivate, 31337),
};

// Fields that are never serialized keep what a new instance holds.
const FieldCase kUnserializedCases[] = {
    VALUE_CASE(longValue, 5),
    VALUE_CASE(shortValue, 6),
    VALUE_CASE(privateValue, 7),
    VALUE_CASE(wide, Wide::Broad),
    {"shortArray", [](Holder& h, const Scene&) { h.shortArray = MakeArray<int16_t>({1}); },
     [](Holder&, Holder& l, const Scene&, const Scene&) { return l.shortArray == nullptr; }},
};
} // namespace

class ScriptFieldFileTest : public ScriptFieldTest
{
protected:
    // Writes a Holder with every case's value into "level.assets", destroys
    // the scene, loads the file and returns the loaded behaviour.
    ::ScriptBehaviour* WriteAndLoad(Holder*& source, Scene& from, Scene& to)
    {
        // The script asset is handed back separately because it has to be written to the file and
        // deleted by itself; it is not part of the game object.
        ScriptAsset* script = nullptr;
        ::ScriptBehaviour* behaviour = MakeHolder("Keeper", &script);
        // The managed instance is passed out to the caller, which compares against it after its
        // behaviour has been destroyed.
        source = HolderOf(behaviour);
        GameObject& go = behaviour->GetGameObject();
        ::TextAsset* notes = Object::Produce<::TextAsset>(kMemTextAssetId);
        notes->SetName("notes");
        // The identifiers have to be recorded before the cases run, because the reference cases
        // look up their wrappers through them.
        from.transform = go.GetTransform()->GetInstanceID();
        from.notes = notes->GetInstanceID();
        from.behaviour = behaviour->GetInstanceID();
        for (const FieldCase& c : kFieldCases)
            c.set(*source, from);
        // The fields that must not be stored get values as well. If they stayed at their defaults,
        // a field that was wrongly written would look the same after loading.
        for (const FieldCase& c : kUnserializedCases)
            c.set(*source, from);

        SerializedFileWriter writer;
        // The numbers given here are the local identifiers that IDOf looks up after the file is
        // written. The behaviour comes before its script in this file, so the order in the file
        // does not settle the order of loading.
        writer.AddObject(&go, 1);
        writer.AddObject(go.GetTransform(), 2);
        writer.AddObject(behaviour, 3);
        writer.AddObject(script, 4);
        writer.AddObject(notes, 5);
        Write(writer, "level.assets");

        // The sources go before anything is loaded, so a loaded reference cannot resolve to an
        // object left over from the first scene. The asset and the script are outside the
        // hierarchy and need deleting one by one.
        DestroyObjectWithChecks(&go);
        Object::Delete(notes);
        Object::Delete(script);
        g_AwakeSeen.clear();

        // Script assets are loaded before the scenes that use them.
        EXPECT_NE(InstanceIDToObject(IDOf("level.assets", 4)), nullptr);
        // Asking for the game object must bring its components with it: the behaviour is
        // afterwards only looked up among the loaded objects, never requested.
        GameObject* loaded = dynamic_cast<GameObject*>(InstanceIDToObject(IDOf("level.assets", 1)));
        EXPECT_NE(loaded, nullptr);
        // GoogleTest's ASSERT macros need a function that returns void, so the failure is recorded
        // with EXPECT and the null return makes the caller's own ASSERT end the test.
        if (loaded == nullptr)
            return nullptr;
        to.transform = IDOf("level.assets", 2);
        to.behaviour = IDOf("level.assets", 3);
        to.notes = IDOf("level.assets", 5);
        return dynamic_cast<::ScriptBehaviour*>(Object::FindLoadedObject(to.behaviour));
    }
};

// A single round trip serves both tables. The stored fields are compared with the source, the
// others with an untouched instance.
TEST_F(ScriptFieldFileTest, EveryFieldKindSurvivesTheFile)
{
    Holder* source = nullptr;
    Scene from, to;
    ::ScriptBehaviour* behaviour = WriteAndLoad(source, from, to);
    ASSERT_NE(behaviour, nullptr);
    Holder* loaded = HolderOf(behaviour);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded, source);
    for (const FieldCase& c : kFieldCases)
        EXPECT_TRUE(c.same(*source, *loaded, from, to)) << c.name;
    // The source cannot serve here, as its longValue was set to 5: a loaded 5 would mean that the
    // field went through the file, so the expected values come from a fresh Holder.
    Holder fresh{};
    for (const FieldCase& c : kUnserializedCases)
        EXPECT_TRUE(c.same(fresh, *loaded, from, to)) << c.name << " must not be serialized";
    // An asset's game object is never active: nothing awoke.
    EXPECT_TRUE(g_AwakeSeen.empty());
}

// Unlike the asset file above, a level's objects are in the scene and active, so their scripts do
// awake. The recorded entry joins intValue and text, which shows that both were filled in before
// Awake ran.
TEST_F(ScriptFieldFileTest, ALevelWithAScriptAwakesOnItsStoredValues)
{
    ScriptAsset* script = nullptr;
    ::ScriptBehaviour* behaviour = MakeHolder("Keeper", &script);
    HolderOf(behaviour)->intValue = 77;
    HolderOf(behaviour)->text = S("stored");
    GameObject& go = behaviour->GetGameObject();
    SerializedFileWriter writer;
    writer.AddObject(script, 1);
    writer.AddObject(&go, 2);
    writer.AddObject(go.GetTransform(), 3);
    writer.AddObject(behaviour, 4);
    Write(writer, "level0.level");
    // The source scene has to be gone before the level loads, or the search by class below would
    // find two behaviours. The script asset is left loaded.
    DestroyObjectWithChecks(&go);
    g_AwakeSeen.clear();

    LoadAsLevel("level0.level");
    EXPECT_EQ(g_AwakeSeen, (std::vector<std::string>{"77:stored"}));
    std::vector<Object*> behaviours;
    Object::FindObjectsOfType(::ScriptBehaviour::kClassID, &behaviours);
    // Exactly one result is needed before the first element is used; an empty vector must end the
    // test here.
    ASSERT_EQ(behaviours.size(), 1u);
    ::ScriptBehaviour* loaded = static_cast<::ScriptBehaviour*>(behaviours[0]);
    EXPECT_TRUE(loaded->GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(HolderOf(loaded)->intValue, 77);
}

// The log is captured before the behaviour is made, since the message belongs to the building of
// the class's queues and could come before the tree is asked for.
TEST_F(ScriptFieldFileTest, UnsupportedEnumIsReportedWhenTheQueuesAreBuilt)
{
    LogCapture log;
    ::ScriptBehaviour* behaviour = MakeHolder("Keeper");
    TypeTree tree;
    BuildObjectTypeTree(*behaviour, tree);
    EXPECT_TRUE(
        log.Contains("Unsupported enum type 'FieldTests.Wide' used for field 'wide' in class 'Holder'"))
        << log.Text();
}

namespace
{
// One row describes a node of the type tree. Only the listed flag bits have to be present, whereas
// type, version and children must match exactly.
struct NodeCase
{
    // Names are joined with dots. An element of an array or a list is reached through two further
    // nodes, as in "leaves.Array.data".
    const char* path;
    const char* type;
    uint32_t metaFlags; // bits that must be set
    int32_t version;
    // The names of the direct children in order; an empty list demands that the node has none.
    std::vector<const char*> children;
};

// Some rows differ in ways that matter to a reader of the tree. color and color32 share the type
// name ColorRGBA, and version 1 with four children against version 2 with one tells them apart. An
// array of Leaf carries the class's name on the array's node and "Generic Script" on its element,
// whereas an array of offsets is a "vector" of "RectOffset". Single bytes ask for alignment behind
// them.
const NodeCase kNodeCases[] = {
    {"flag", "UInt8", 0x900 | kAlignAfter, 1, {}},
    {"byteValue", "UInt8", 0x800 | kAlignAfter, 1, {}},
    {"sbyteValue", "SInt8", 0x800 | kAlignAfter, 1, {}},
    {"intValue", "int", 0x800, 1, {}},
    {"doubleValue", "double", 0x800, 1, {}},
    {"text", "string", 0x800, 1, {"Array"}},
    {"mood", "int", 0x800, 1, {}},
    {"tint", "UInt8", 0x800 | kAlignAfter, 1, {}},
    {"v3", "Vector3f", 0x200800, 1, {"x", "y", "z"}},
    {"v2", "Vector2f", 0x200800, 1, {"x", "y"}},
    {"rect", "Rectf", 0x800, 2, {"x", "y", "width", "height"}},
    {"rotation", "Quaternionf", 0x200800, 1, {"x", "y", "z", "w"}},
    {"bounds", "AABB", 0x800, 1, {"m_Center", "m_Extent"}},
    {"color", "ColorRGBA", 0x200800, 1, {"r", "g", "b", "a"}},
    {"color32", "ColorRGBA", 0x800, 2, {"rgba"}},
    {"mask", "BitField", 0x800, 2, {"m_Bits"}},
    {"target", "PPtr<$Object>", 0x800, 1, {"m_FileID", "m_PathID"}},
    {"asset", "PPtr<$TextAsset>", 0x800, 1, {"m_FileID", "m_PathID"}},
    {"inner", "Inner", 0x800, 1, {"a", "b"}},
    {"leaf", "Leaf", 0x800, 1, {"label", "count", "target"}},
    {"ints", "vector", 0x800, 1, {"Array"}},
    {"bytes", "vector", 0x800 | kAlignAfter, 1, {"Array"}},
    {"leaves", "Leaf", 0x800, 1, {"Array"}},
    {"leaves.Array.data", "Generic Script", 0x800, 1, {"label", "count", "target"}},
    {"targets.Array.data", "PPtr<$Object>", 0x800, 1, {"m_FileID", "m_PathID"}},
    {"shortList.Array.data", "SInt16", 0x800, 1, {}},
    {"uintList.Array.data", "unsigned int", 0x800, 1, {}},
    {"matrix",
     "Matrix4x4f",
     0x800,
     1,
     {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22", "e23", "e30", "e31", "e32",
      "e33"}},
    {"keptPrivate", "int", 0x800, 1, {}},
    {"padding", "RectOffset", 0x800, 1, {"m_Left", "m_Right", "m_Top", "m_Bottom"}},
    {"paddings", "vector", 0x800, 1, {"Array"}},
    {"paddings.Array.data", "RectOffset", 0x800, 1, {"m_Left", "m_Right", "m_Top", "m_Bottom"}},
    {"paddingList.Array.data", "RectOffset", 0x800, 1, {"m_Left", "m_Right", "m_Top", "m_Bottom"}},
};
} // namespace

TEST_F(ScriptFieldFileTest, TypeTreeDescribesTheFieldLayout)
{
    ::ScriptBehaviour* behaviour = MakeHolder("Keeper");
    TypeTree tree;
    {
        // Building the tree reports the unsupported enum of the field wide. That message is
        // expected and is tested elsewhere, so it is captured here, for this block alone.
        LogCapture quiet;
        BuildObjectTypeTree(*behaviour, tree);
    }
    // The native fields first, then the script's in declaration order.
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // The comparison below takes the first six names through iterators, so a shorter list has to
    // stop the test before it runs past the end.
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(
        std::vector<std::string>(names.begin(), names.begin() + 6),
        (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "flag", "byteValue"}));
    // These are the fields that the file test finds unserialized; they must leave no node, or the
    // tree would describe bytes that are never written.
    for (const char* absent : {"longValue", "shortValue", "shortArray", "privateValue", "wide"})
        EXPECT_EQ(FindTypeTreeNodeByPath(tree, absent), nullptr) << absent;

    for (const NodeCase& c : kNodeCases)
    {
        SCOPED_TRACE(c.path);
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        // A missing node ends the whole test, since the checks below would follow a null pointer.
        // The trace names the path it happened at.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, c.type);
        // Masking first lets the node carry further bits without failing.
        EXPECT_EQ(node->m_MetaFlag & c.metaFlags, c.metaFlags);
        EXPECT_EQ(node->m_Version, c.version);
        std::vector<std::string> children;
        for (const TypeTree& child : node->m_Children)
            children.push_back(child.m_Name);
        EXPECT_EQ(children, std::vector<std::string>(c.children.begin(), c.children.end()));
    }
}

// A live behaviour's tree points each value at its place in the managed
// instance, down to the components of vectors, rectangles, matrices (column
// after column), bounds, colours and nested structs: an animation binds a
// script's "v3.y" or "color.a" through them. A reference's value has no
// place inline (a reference to an engine object is no value of its own).
TEST_F(ScriptFieldFileTest, TypeTreeNodesAddressTheValuesOfTheInstance)
{
    ::ScriptBehaviour* behaviour = MakeHolder("Keeper");
    TypeTree tree;
    {
        LogCapture quiet;
        BuildObjectTypeTree(*behaviour, tree);
    }
    // The addresses belong to this one instance, so the tree must be built from the same behaviour
    // and is of use only while that instance stays where it is.
    auto* holder = reinterpret_cast<Holder*>(behaviour->GetInstance());
    ASSERT_NE(holder, nullptr);
    // Node names and member names differ in places: "rect.width" is m_Width, and "bounds.m_Extent"
    // is m_Extents. In a matrix the first digit is the row: with columns stored one after another,
    // m12 is float 2 * 4 + 1 = 9, which is 36 bytes in, and m30 is float 3, which is 12 bytes in.
    const struct
    {
        const char* path;
        const void* address;
    } cases[] = {
        {"flag", &holder->flag},
        {"intValue", &holder->intValue},
        {"floatValue", &holder->floatValue},
        {"doubleValue", &holder->doubleValue},
        {"v2.y", &holder->v2.y},
        {"v3", &holder->v3},
        {"v3.z", &holder->v3.z},
        {"v4.w", &holder->v4.w},
        {"rect.width", &holder->rect.m_Width},
        {"rotation.w", &holder->rotation.w},
        {"matrix.e12", &holder->matrix.m12},
        {"matrix.e30", &holder->matrix.m30},
        {"bounds.m_Center.y", &holder->bounds.m_Center.y},
        {"bounds.m_Extent.z", &holder->bounds.m_Extents.z},
        {"color.a", &holder->color.a},
        {"inner.b", &holder->inner.b},
        {"target", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        ASSERT_NE(node, nullptr);
        // The exact address is compared, so an offset that is wrong by one component fails even if
        // the values there happen to be equal.
        EXPECT_EQ(node->m_DirectPtr, c.address);
    }
}

// ---- damaged files ----

namespace
{
// The fields of a Sparse behaviour, up to (not including) the field named
// stopAt, then the damaged bytes the case gives.
struct DamageCase
{
    const char* name;
    // This has to be one of the names AppendSparseFields checks for. Any other name would put the
    // damage behind a complete set of fields.
    const char* stopAt;
    // The function appends the last bytes of the record. Nothing follows them, so a count or
    // length given here can be measured against what is left.
    std::function<void(ScriptFieldBytes&)> damage;
    // The field the error names ("" when only the stream's own report comes).
    const char* namedField;
};

// The stored form has no field names, so the order and sizes here have to follow the fields of
// Sparse exactly. Each check comes before its field is written, which leaves the stream right
// where the named field would begin. A name that matches none of them writes the whole record.
void AppendSparseFields(ScriptFieldBytes& b, const std::string& stopAt)
{
    b.Int(11); // before
    if (stopAt == "ints")
        return;
    // An array is its element count followed by the elements: 2, then 1 and 2, which makes 12
    // bytes.
    b.Count(2);
    b.Int(1);
    b.Int(2);
    if (stopAt == "text")
        return;
    b.String("hi");
    if (stopAt == "leaves")
        return;
    // A nested object has no header of its own; its label, count and target simply follow the
    // array's count.
    b.Count(1);
    b.String("leaf");
    b.Int(3);
    // A pair of zeros is a null reference.
    b.Reference(0, 0);
    if (stopAt == "list")
        return;
    b.Count(1);
    b.Int(99);
    if (stopAt == "inners")
        return;
    b.Count(1);
    b.Int(4);
    b.Float(5.0f);
    if (stopAt == "target")
        return;
    // File 0 is the file itself, and object 1 in it is the script asset, as WriteBehaviourFile
    // numbers them.
    b.Reference(0, 1);
    if (stopAt == "texts")
        return;
    b.Count(1);
    b.String("t");
    if (stopAt == "after")
        return;
    b.Int(22);
}

// The counts probe different mistakes. 0x7FFFFFFF elements are far more than any data left.
// 0x40000000 structs of 8 bytes make 2 to the power of 33 bytes, which becomes 0 in 32-bit
// arithmetic, so a size check has to calculate wider than that. Negative counts must not be taken
// for huge unsigned ones or reach an allocation.
const DamageCase kDamageCases[] = {
    {"negative array count", "ints", [](ScriptFieldBytes& b) { b.Count(-1); }, "ints"},
    {"huge array count", "ints", [](ScriptFieldBytes& b) { b.Count(0x7FFFFFFF); }, "ints"},
    {"array cut inside its elements", "ints",
     [](ScriptFieldBytes& b)
     {
         // Three integers need 12 bytes and only 4 follow, so the count alone gives the damage
         // away before an element is read.
         b.Count(3);
         b.Int(1);
     },
     "ints"},
    {"negative string length", "text", [](ScriptFieldBytes& b) { b.Int(-5); }, ""},
    {"string longer than the data", "text",
     [](ScriptFieldBytes& b)
     {
         // The length promises 1000 bytes with 4 left. Strings are reported by the stream, which
         // does not know the field, so the case expects no name.
         b.Int(1000);
         b.Int(0);
     },
     ""},
    {"huge nested array count", "leaves", [](ScriptFieldBytes& b) { b.Count(100000000); }, "leaves"},
    {"negative nested array count", "leaves", [](ScriptFieldBytes& b) { b.Count(-2); }, "leaves"},
    {"nested element cut short", "leaves",
     [](ScriptFieldBytes& b)
     {
         // A count of two is plausible for the 8 bytes that follow. The data ends inside the first
         // element, after its label, so the error comes from the stream and not from the check of
         // the count.
         b.Count(2);
         b.String("x");
     },
     ""},
    {"negative list count", "list", [](ScriptFieldBytes& b) { b.Count(-3); }, "list"},
    {"huge struct array count", "inners", [](ScriptFieldBytes& b) { b.Count(0x40000000); }, "inners"},
    {"reference cut in half", "target", [](ScriptFieldBytes& b) { b.Int(0); }, ""},
    {"string array count past the data", "texts", [](ScriptFieldBytes& b) { b.Count(50); }, "texts"},
    {"value cut short", "after", [](ScriptFieldBytes& b) { b.Bytes().push_back(1); }, ""},
};
} // namespace

class ScriptFieldDamageTest : public ScriptFieldTest
{
protected:
    // A file holding the script's asset and one behaviour of it whose
    // stored fields are exactly `bytes`; the asset object is deleted again.
    void WriteBehaviourFile(ScriptAsset* script, ScriptFieldBytes& bytes, const std::string& file)
    {
        SerializedFileWriter writer;
        writer.AddObject(script, 1);
        // The behaviour goes in as raw bytes because a live one could only write a well-formed
        // record.
        SerializedFileWriter::RawObject raw;
        // Callers load the behaviour as object 2. The script has to be object 1, which is what the
        // header and the stored target refer to.
        raw.localIdentifier = 2;
        raw.classID = raw.typeID = ::ScriptBehaviour::kClassID;
        raw.data = bytes.Bytes();
        writer.AddRawObject(raw);
        Write(writer, file);
        // With the asset deleted, loading the behaviour has to fetch its script from the file as
        // well. The caller's pointer is dangling from here on.
        Object::Delete(script);
    }
};

// Every case gets a file, a script asset and a log of its own. The behaviour must come into being
// in spite of the damage, keep the fields in front of it and leave an error that names the field
// where that is known.
TEST_F(ScriptFieldDamageTest, DamagedFieldsLoadEmptyWithAClearErrorAndNoCrash)
{
    for (const DamageCase& c : kDamageCases)
    {
        SCOPED_TRACE(c.name);
        // Several cases stop at the same field, so the row's index, taken from its address in the
        // table, keeps the file names apart.
        const std::string file =
            std::string("damaged-") + c.stopAt + "-" + std::to_string(&c - kDamageCases) + ".assets";
        ScriptAsset* script = CreateScriptAssetForClass(GameClass("Sparse"));
        ASSERT_NE(script, nullptr);
        ScriptFieldBytes bytes;
        // The header has to name the script asset, object 1 of this file, or there would be no
        // class to make an instance of.
        bytes.BehaviourHeader(0, true, 0, 1);
        AppendSparseFields(bytes, c.stopAt);
        c.damage(bytes);

        WriteBehaviourFile(script, bytes, file);

        // The capture starts after the file is written and lasts for one round, so a message can
        // only come from loading this case.
        LogCapture log;
        ::ScriptBehaviour* behaviour = dynamic_cast<::ScriptBehaviour*>(InstanceIDToObject(IDOf(file, 2)));
        ASSERT_NE(behaviour, nullptr) << log.Text();
        Sparse* sparse = reinterpret_cast<Sparse*>(behaviour->GetInstance());
        ASSERT_NE(sparse, nullptr) << log.Text();
        EXPECT_EQ(sparse->before, 11) << "the fields before the damage are read";
        EXPECT_TRUE(log.Contains("is damaged")) << log.Text();
        // Some cases expect only the stream's general report, and for those there is no name to
        // look for.
        if (*c.namedField != 0)
        {
            EXPECT_TRUE(log.Contains(std::string("'") + c.namedField + "'")) << log.Text();
        }
        // A damaged array is empty, never partly filled from outside the data.
        const std::string stop = c.stopAt;
        if (stop == "ints")
        {
            EXPECT_TRUE(sparse->ints == nullptr || sparse->ints->Length() <= 3);
        }
        if (stop == "leaves")
        {
            EXPECT_TRUE(sparse->leaves == nullptr || sparse->leaves->Length() <= 2);
        }
        if (stop == "list")
        {
            EXPECT_TRUE(sparse->list == nullptr || sparse->list->_size == 0);
        }
        // Here a count whose byte size wraps around must not lead to an array that claims elements
        // it has no memory for.
        if (stop == "inners")
        {
            EXPECT_TRUE(sparse->inners == nullptr || sparse->inners->Length() == 0);
        }
        if (stop == "texts")
        {
            EXPECT_TRUE(sparse->texts == nullptr || sparse->texts->Length() == 0);
        }
        // Where the damage lies behind text, the two fields in front of it must be complete. The
        // cases for ints and text are left out because their own values are in doubt.
        if (stop != "ints" && stop != "text")
        {
            ASSERT_NE(sparse->ints, nullptr);
            EXPECT_EQ(sparse->ints->Length(), 2);
            EXPECT_EQ(Text(sparse->text), "hi");
        }
        // The behaviour was stored without a game object, so it is destroyed directly, before the
        // next case loads its own.
        DestroyObjectWithChecks(behaviour);
    }
}

// This is the control for the damage cases: the same hand-built record without damage must load
// with no error. If the layout in AppendSparseFields were out of step with Sparse, this test would
// fail too, and the errors above would prove nothing.
TEST_F(ScriptFieldDamageTest, AnUndamagedSparseFileReadsEveryField)
{
    ScriptAsset* script = CreateScriptAssetForClass(GameClass("Sparse"));
    ScriptFieldBytes bytes;
    bytes.BehaviourHeader(0, true, 0, 1);
    AppendSparseFields(bytes, "");
    WriteBehaviourFile(script, bytes, "sparse.assets");

    LogCapture log;
    ::ScriptBehaviour* behaviour =
        dynamic_cast<::ScriptBehaviour*>(InstanceIDToObject(IDOf("sparse.assets", 2)));
    ASSERT_NE(behaviour, nullptr);
    Sparse* sparse = reinterpret_cast<Sparse*>(behaviour->GetInstance());
    ASSERT_NE(sparse, nullptr);
    EXPECT_FALSE(log.Contains("is damaged")) << log.Text();
    EXPECT_EQ(sparse->before, 11);
    EXPECT_EQ(sparse->ints->Length(), 2);
    EXPECT_EQ(Text(sparse->text), "hi");
    // The length is settled before the first element is read, since the next line indexes without
    // a check.
    ASSERT_EQ(sparse->leaves->Length(), 1);
    EXPECT_EQ(Text(sparse->leaves->Items()[0]->label), "leaf");
    EXPECT_EQ(sparse->list->_size, 1);
    EXPECT_EQ(sparse->inners->Items()[0].a, 4);
    // The reference names the script asset (an engine Object).
    EXPECT_EQ(IDOfWrapper(sparse->target), IDOf("sparse.assets", 1));
    EXPECT_EQ(Text(sparse->texts->Items()[0]), "t");
    // The last field has the right value only if each field before it took exactly its own number
    // of bytes.
    EXPECT_EQ(sparse->after, 22);
    DestroyObjectWithChecks(behaviour);
}

// Chain contains itself through ping and pong, so without a limit both the tree and the stream
// would go on forever. The test pins down where the nesting ends, that it is reported once, and
// that writing and reading stop at the same place.
TEST_F(ScriptFieldFileTest, ACompositionCycleStopsAtTheDepthLimitWithOneMessage)
{
    LogCapture log;
    ::ScriptBehaviour* behaviour = AddScript(*MakeGameObject("Cycle"), GameClass("Chain"));
    ASSERT_NE(behaviour, nullptr);
    TypeTree tree;
    BuildObjectTypeTree(*behaviour, tree);
    // ping (depth 1) . pong (2) . ping (3) ... the class-typed field at depth 8
    // is dropped, the ints on the way are kept.
    std::string path = "ping";
    int depth = 1;
    // The path starts with one name and gains one per step: after an odd depth comes pong, after
    // an even one ping. The loop ends with depth at 8 and eight names, the last of them pong, and
    // that node must exist. One more step would be a ninth name, ping, which must not.
    for (; depth < 8; depth++)
        path += depth % 2 == 1 ? ".pong" : ".ping";
    EXPECT_NE(FindTypeTreeNodeByPath(tree, path.c_str()), nullptr) << path;
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, (path + (depth % 2 == 1 ? ".pong" : ".ping")).c_str()), nullptr);
    // A field outside the cycle must survive the cut.
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "tail"), nullptr);
    const std::string message = "Serialization depth limit exceeded at 'FieldTests::";
    size_t count = 0;
    // Each search restarts one character behind the last hit, so every occurrence is counted. The
    // text searched for ends before the class name, so a report from either class of the cycle
    // counts.
    for (size_t at = log.Text().find(message); at != std::string::npos; at = log.Text().find(message, at + 1))
        count++;
    EXPECT_EQ(count, 1u) << log.Text();

    // A stream write and read of the cycle agree (and end).
    StreamBytes bytes = WriteObjectToBytes(*behaviour);
    // The flag starts as true, so a read that never sets it cannot pass the check below.
    bool failed = true;
    // The return value is the number of bytes taken. Equality with the size means that reading
    // followed the same nesting as writing, with nothing left over.
    EXPECT_EQ(ReadObjectFromBytes(*behaviour, bytes, &failed), bytes.size());
    EXPECT_FALSE(failed);
}

// The expected bytes are put together by hand and compared as a whole, which catches a mistake
// that writing and reading would make in the same way and so hide in a round trip.
TEST_F(ScriptFieldDamageTest, WritingLaysFieldsOutAsTheStreamForm)
{
    ::ScriptBehaviour* behaviour = AddScript(*MakeGameObject("Sparse"), GameClass("Sparse"));
    ASSERT_NE(behaviour, nullptr);
    Sparse* sparse = reinterpret_cast<Sparse*>(behaviour->GetInstance());
    sparse->before = 11;
    sparse->ints = MakeArray<int32_t>({1, 2});
    sparse->text = S("hello");
    Leaf* leaf = nabrix::New<Leaf>();
    leaf->label = S("leaf");
    leaf->count = 3;
    sparse->leaves = MakeArray<Leaf*>({leaf});
    // Null is planted in two places, this list and the one element of texts, to fix how absent
    // values are stored.
    sparse->list = nullptr;
    sparse->inners = MakeArray<Inner>({Inner{4, 5.0f}});
    // The behaviour refers to itself, so the expected value is known without another object.
    sparse->target =
        reinterpret_cast<EngineObject*>(ScriptingWrapperForInstanceID(behaviour->GetInstanceID()));
    sparse->texts = MakeArray<System::String*>({nullptr});
    sparse->after = 22;

    ScriptFieldBytes expected;
    // The order is that of the tree's native fields: game object, enabled, script, name. In this
    // memory stream a reference holds the instance identifier and 0, whereas in a file it holds a
    // file number and an object number.
    expected.Reference(behaviour->GetGameObject().GetInstanceID(), 0);
    expected.Byte(1);
    expected.Reference(behaviour->GetScript().GetInstanceID(), 0);
    expected.String("");
    expected.Int(11);
    expected.Count(2);
    expected.Int(1);
    expected.Int(2);
    expected.String("hello"); // 5 bytes, then 3 of padding
    expected.Count(1);
    expected.String("leaf");
    expected.Int(3);
    // The leaf's target was never set, and a null reference still takes its full place in the
    // stream.
    expected.Reference(0, 0);
    expected.Count(0); // a null list is written as an empty one ...
    expected.Count(1);
    expected.Int(4);
    expected.Float(5.0f);
    expected.Reference(behaviour->GetInstanceID(), 0);
    expected.Count(1);
    expected.String(""); // ... and a null string as an empty one
    expected.Int(22);
    EXPECT_EQ(WriteObjectToBytes(*behaviour), expected.Bytes());
    EXPECT_EQ(sparse->list, nullptr) << "writing leaves a null list null";
}

// ---- offsets ----

namespace
{
// A Framed behaviour's fields: before, then the bytes the case gives.
struct OffsetFileCase
{
    const char* name;
    // The function appends everything behind before, including the value of after if the case has
    // one.
    std::function<void(ScriptFieldBytes&)> fields;
    const char* padding;  // what the loaded offset reads
    const char* paddings; // its array's elements, "|" after each
    int32_t after;        // -1: what follows a refused count is not looked at
    const char* message;  // "" when the file is sound
};

// An offset is four integers, 16 bytes, with neither a count nor a marker for null. It therefore
// takes the same space whatever it holds.
void Edges4(ScriptFieldBytes& b, int32_t l, int32_t r, int32_t t, int32_t bottom)
{
    b.Int(l);
    b.Int(r);
    b.Int(t);
    b.Int(bottom);
}

// The sound row comes first as a control. The others show three outcomes: a value keeps what could
// be read, a count too large for the data is refused with the rest left open, and a negative count
// is refused with the following field still in step.
const OffsetFileCase kOffsetFileCases[] = {
    {"sound",
     [](ScriptFieldBytes& b)
     {
         Edges4(b, 1, 2, 3, 4);
         b.Count(2);
         Edges4(b, -5, 6, 7, 8);
         Edges4(b, 0, 0, 0, 9);
         b.Int(33);
     },
     "1 2 3 4", "-5 6 7 8|0 0 0 9|", 33, ""},
    {"an offset cut short",
     [](ScriptFieldBytes& b)
     {
         // Two of four edges are there. They are kept, and the missing ones as well as the fields
         // behind them read as zero, hence "1 2 0 0" and an after of 0.
         b.Int(1);
         b.Int(2);
     },
     "1 2 0 0", "", 0, "is damaged"},
    {"an array count past the data",
     [](ScriptFieldBytes& b)
     {
         Edges4(b, 1, 2, 3, 4);
         // Three offsets would need 48 bytes, but one offset and one integer make 20, so no
         // element may be created.
         b.Count(3);
         Edges4(b, 5, 6, 7, 8);
         b.Int(33);
     },
     "1 2 3 4", "", -1, "'paddings'"},
    {"a negative array count",
     [](ScriptFieldBytes& b)
     {
         Edges4(b, 1, 2, 3, 4);
         // A negative count takes no elements, so the next integer, 33, is read as after.
         b.Count(-1);
         b.Int(33);
     },
     "1 2 3 4", "", 33, "'paddings'"},
};
} // namespace

TEST_F(ScriptFieldDamageTest, OffsetsReadFromTheFileAndDamagedOnesGiveAClearErrorAndNoCrash)
{
    for (const OffsetFileCase& c : kOffsetFileCases)
    {
        SCOPED_TRACE(c.name);
        // The row's index makes each file name unique.
        const std::string file = "framed-" + std::to_string(&c - kOffsetFileCases) + ".assets";
        ScriptAsset* script = CreateScriptAssetForClass(GameClass("Framed"));
        ASSERT_NE(script, nullptr);
        ScriptFieldBytes bytes;
        bytes.BehaviourHeader(0, true, 0, 1);
        bytes.Int(11);
        c.fields(bytes);
        WriteBehaviourFile(script, bytes, file);

        LogCapture log;
        ::ScriptBehaviour* behaviour = dynamic_cast<::ScriptBehaviour*>(InstanceIDToObject(IDOf(file, 2)));
        ASSERT_NE(behaviour, nullptr) << log.Text();
        Framed* framed = reinterpret_cast<Framed*>(behaviour->GetInstance());
        ASSERT_NE(framed, nullptr) << log.Text();
        EXPECT_EQ(framed->before, 11);
        EXPECT_EQ(Edges(framed->padding), c.padding);
        std::string elements;
        // A null array and an empty one both give an empty text, so a case with a refused count
        // accepts either.
        for (int32_t i = 0; framed->paddings != nullptr && i < framed->paddings->Length(); i++)
            elements += Edges(framed->paddings->Items()[i]) + "|";
        EXPECT_EQ(elements, c.paddings);
        if (c.after != -1)
        {
            EXPECT_EQ(framed->after, c.after);
        }
        if (*c.message == 0)
        {
            EXPECT_FALSE(log.Contains("is damaged")) << log.Text();
        }
        else
        {
            // The general wording is required in addition to the case's own message, which for a
            // refused count is the field's name in quotes.
            EXPECT_TRUE(log.Contains("is damaged")) << log.Text();
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        }
        DestroyObjectWithChecks(behaviour);
    }
}

// The test goes through three states of an offset: null, held by the field, and held but with its
// native record gone. The first and the last must write the same bytes.
TEST_F(ScriptFieldDamageTest, OffsetsAreWrittenAsTheirFourValuesAndANullOneAsZeros)
{
    ::ScriptBehaviour* behaviour = AddScript(*MakeGameObject("Framed"), GameClass("Framed"));
    ASSERT_NE(behaviour, nullptr);
    Framed* framed = reinterpret_cast<Framed*>(behaviour->GetInstance());
    framed->before = 11;
    framed->padding = nullptr;
    framed->paddings = MakeArray<RectOffset*>({Offset(1, 2, 3, 4), nullptr});
    framed->after = 22;

    ScriptFieldBytes expected;
    expected.Reference(behaviour->GetGameObject().GetInstanceID(), 0);
    expected.Byte(1);
    expected.Reference(behaviour->GetScript().GetInstanceID(), 0);
    expected.String("");
    expected.Int(11);
    // Null takes up 16 bytes of zeros; leaving them out would move the count of paddings forward.
    Edges4(expected, 0, 0, 0, 0);
    expected.Count(2);
    Edges4(expected, 1, 2, 3, 4);
    Edges4(expected, 0, 0, 0, 0);
    expected.Int(22);
    EXPECT_EQ(WriteObjectToBytes(*behaviour), expected.Bytes());
    EXPECT_EQ(framed->padding, nullptr) << "writing leaves a null offset null";
    EXPECT_EQ(framed->paddings->Items()[1], nullptr);

    // Reading into an offset the field holds fills that offset.
    RectOffset* held = Offset(9, 9, 9, 9);
    framed->padding = held;
    // With the array null, reading has to create it together with its elements, while padding next
    // to it is filled in place.
    framed->paddings = nullptr;
    bool failed = true;
    EXPECT_EQ(ReadObjectFromBytes(*behaviour, expected.Bytes(), &failed), expected.Bytes().size());
    EXPECT_FALSE(failed);
    // The same wrapper must still be in the field, so script code that kept a reference to it sees
    // the new values. They are zeros because the bytes were written from a null offset.
    EXPECT_EQ(framed->padding, held);
    EXPECT_EQ(Edges(held), "0 0 0 0");
    ASSERT_NE(framed->paddings, nullptr);
    EXPECT_EQ(Edges(framed->paddings->Items()[0]), "1 2 3 4");
    EXPECT_EQ(Edges(framed->paddings->Items()[1]), "0 0 0 0");

    // An offset whose record is gone (finalized) is written as zeros and
    // replaced by a new one when read.
    RectOffset* freed = Offset(1, 2, 3, 4);
    // After this the field is not null but the wrapper has no record, so a check of the field
    // alone would not be enough for either writing or reading.
    freed->Cleanup();
    framed->padding = freed;
    // The read above replaced the array, so it is set up again as it was for the expected bytes,
    // with the null at its end.
    framed->paddings = MakeArray<RectOffset*>({Offset(1, 2, 3, 4), nullptr});
    EXPECT_EQ(WriteObjectToBytes(*behaviour), expected.Bytes());
    EXPECT_EQ(ReadObjectFromBytes(*behaviour, expected.Bytes(), &failed), expected.Bytes().size());
    EXPECT_FALSE(failed);
    // A wrapper without a record cannot be filled, so identity must change here, in contrast to
    // the held offset above.
    EXPECT_NE(framed->padding, freed);
    EXPECT_EQ(Edges(framed->padding), "0 0 0 0");
}

namespace
{
::Gradient* NativeOf(VelmoEngine::Gradient* gradient)
{
    // The pointer is to the wrapper's own record, so assigning through it changes the managed
    // gradient directly.
    return gradient != nullptr ? static_cast<::Gradient*>(gradient->m_Ptr) : nullptr;
}

// A gradient of three colour keys: red at 0, green at 32768, blue at 65535,
// alpha 255 then 0.
::Gradient ThreeKeys()
{
    ::Gradient value;
    // Only the counts say how many keys are in use. The remaining slots keep what the constructor
    // gave them and are stored all the same.
    value.m_NumColorKeys = 3;
    value.m_NumAlphaKeys = 2;
    // Colours and alphas share the slots but have separate times and counts. The alphas in use are
    // 255 and 0; the third colour's alpha lies beyond the count of two.
    const ColorRGBA32 colours[] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 0),
                                   ColorRGBA32(0, 0, 255, 0)};
    for (int i = 0; i < 3; i++)
        value.m_Keys[i] = colours[i];
    value.m_ColorTimes[0] = 0;
    // Times are 16-bit fractions of 65535, which puts 32768 at about one half.
    value.m_ColorTimes[1] = 32768;
    value.m_ColorTimes[2] = 65535;
    value.m_AlphaTimes[0] = 0;
    value.m_AlphaTimes[1] = 65535;
    return value;
}

// The gradient's stream form: eight key colours, eight colour and eight alpha
// times, the two counts, padding to four.
void GradientBytes(ScriptFieldBytes& b, const ::Gradient& value)
{
    // All eight slots are written whatever the count says, so a gradient's size in the stream is
    // fixed.
    for (const ColorRGBA32& key : value.m_Keys)
        b.PaddedBytes({key.r, key.g, key.b, key.a});
    // Two 16-bit times share one integer, the earlier in the low half, so it comes first when the
    // low byte is stored first. Stepping by two needs an even number of slots.
    for (int i = 0; i < ::Gradient::kMaxKeys; i += 2)
        b.Int((int32_t)value.m_ColorTimes[i] | ((int32_t)value.m_ColorTimes[i + 1] << 16));
    for (int i = 0; i < ::Gradient::kMaxKeys; i += 2)
        b.Int((int32_t)value.m_AlphaTimes[i] | ((int32_t)value.m_AlphaTimes[i + 1] << 16));
    // The two counts fill 2 bytes and are padded to 4, so the field behind the gradient starts
    // aligned.
    b.PaddedBytes({value.m_NumColorKeys, value.m_NumAlphaKeys});
}

// The whole record is compared, unused slots included. That works because both sides start from
// the same constructor and the stream carries every slot.
bool SameGradient(const ::Gradient* a, const ::Gradient& b)
{
    return a != nullptr && std::memcmp(a, &b, sizeof(::Gradient)) == 0;
}
} // namespace

TEST_F(ScriptFieldDamageTest, GradientFieldsAreWrittenAndReadAsTheGradientsOwnForm)
{
    ::ScriptBehaviour* behaviour = AddScript(*MakeGameObject("Shaded"), GameClass("Shaded"));
    ASSERT_NE(behaviour, nullptr);
    Shaded* shaded = reinterpret_cast<Shaded*>(behaviour->GetInstance());
    shaded->before = 11;
    shaded->tint = nabrix::New<VelmoEngine::Gradient>();
    *NativeOf(shaded->tint) = ThreeKeys();
    // One element is null and the other is a new gradient; both must produce the same bytes.
    shaded->tints = MakeArray<VelmoEngine::Gradient*>({nullptr, nabrix::New<VelmoEngine::Gradient>()});
    shaded->after = 22;

    ScriptFieldBytes expected;
    expected.Reference(behaviour->GetGameObject().GetInstanceID(), 0);
    expected.Byte(1);
    expected.Reference(behaviour->GetScript().GetInstanceID(), 0);
    expected.String("");
    expected.Int(11);
    GradientBytes(expected, ThreeKeys());
    expected.Count(2);
    GradientBytes(expected, ::Gradient()); // a null element is written as a new gradient's value
    GradientBytes(expected, ::Gradient());
    expected.Int(22);
    EXPECT_EQ(WriteObjectToBytes(*behaviour), expected.Bytes());
    EXPECT_EQ(shaded->tints->Items()[0], nullptr) << "writing leaves a null gradient null";

    // Reading fills the gradient the field holds; null fields and elements get new ones.
    VelmoEngine::Gradient* held = shaded->tint;
    *NativeOf(held) = ::Gradient();
    // Everything except the wrapper in tint is reset, so the values checked below can only have
    // come from the stream.
    shaded->tints = nullptr;
    shaded->before = shaded->after = 0;
    bool failed = true;
    EXPECT_EQ(ReadObjectFromBytes(*behaviour, expected.Bytes(), &failed), expected.Bytes().size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(shaded->tint, held);
    EXPECT_TRUE(SameGradient(NativeOf(held), ThreeKeys()));
    ASSERT_NE(shaded->tints, nullptr);
    ASSERT_EQ(shaded->tints->Length(), 2);
    EXPECT_TRUE(SameGradient(NativeOf(shaded->tints->Items()[0]), ::Gradient()));
    EXPECT_EQ(shaded->after, 22) << "the fields after a gradient stay in step";

    // The type tree describes the gradient with its own nodes.
    TypeTree tree;
    BuildObjectTypeTree(*behaviour, tree);
    const TypeTree* node = FindTypeTreeNodeByPath(tree, "tint");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_Type, "GradientNEW");
    // The keys are numbered from 0, so key7 is the last of the eight, and its presence shows that
    // unused slots are described too.
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "tint.key7"), nullptr);
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "tint.m_NumAlphaKeys"), nullptr);
    const TypeTree* element = FindTypeTreeNodeByPath(tree, "tints.Array.data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "GradientNEW");
}

namespace
{
::AnimationCurve* NativeOf(VelmoEngine::AnimationCurve* curve)
{
    // As with gradients, the result is the wrapper's own record and can be assigned through.
    return curve != nullptr ? static_cast<::AnimationCurve*>(curve->m_Ptr) : nullptr;
}

// The null needs a type so that the constructor taking an array of keys is chosen. It gives a
// curve without keys.
VelmoEngine::AnimationCurve* NewCurve()
{
    return nabrix::New<VelmoEngine::AnimationCurve>(
        static_cast<nabrix::ArrayOf<VelmoEngine::Keyframe>*>(nullptr));
}

// Two keys, (0, 0) rising to (1, 2), repeating after its end.
::AnimationCurve TwoKeys()
{
    ::AnimationCurve value;
    Keyframe keys[2];
    keys[0].time = 0;
    keys[0].value = 0;
    // The first key has equal slopes and the second has 3 and 4, so slopes stored in the wrong
    // order would show in the bytes.
    keys[0].inSlope = keys[0].outSlope = 1;
    keys[1].time = 1;
    keys[1].value = 2;
    keys[1].inSlope = 3;
    keys[1].outSlope = 4;
    // The end pointer is one past the last key.
    value.Assign(keys, keys + 2);
    // Only the mode behind the last key is changed. The one in front keeps its default, so swapped
    // modes would be noticed.
    value.SetPostInfinity(kCurveWrapRepeat);
    return value;
}

// The curve's stream form: the key count, each key's time, value and
// slopes, then the two wrap modes.
void CurveBytes(ScriptFieldBytes& b, const ::AnimationCurve& value)
{
    // Unlike a gradient, a curve varies in size. The two keys above give 4 bytes for the count, 2
    // * 16 for the keys and 8 for the modes, 44 in all, and an empty curve gives 12.
    b.Count(value.GetKeyCount());
    for (const Keyframe& key : value.GetKeys())
        b.Floats({key.time, key.value, key.inSlope, key.outSlope});
    b.Int(value.GetPreInfinity());
    b.Int(value.GetPostInfinity());
}

// Times and values are cut to whole numbers and slopes are left out, so this suits curves with
// integer keys. Two keys give "0:0 1:2 " followed by the modes, and a curve without keys gives the
// modes alone.
std::string KeysOf(const ::AnimationCurve* curve)
{
    if (curve == nullptr)
        return "none";
    std::string text;
    for (const Keyframe& key : curve->GetKeys())
        text += std::to_string(int(key.time)) + ":" + std::to_string(int(key.value)) + " ";
    return text + std::to_string(curve->GetPreInfinity()) + "/" + std::to_string(curve->GetPostInfinity());
}
} // namespace

TEST_F(ScriptFieldDamageTest, CurveFieldsAreWrittenAndReadAsTheCurvesKeysAndWrapModes)
{
    ::ScriptBehaviour* behaviour = AddScript(*MakeGameObject("Curved"), GameClass("Curved"));
    ASSERT_NE(behaviour, nullptr);
    Curved* curved = reinterpret_cast<Curved*>(behaviour->GetInstance());
    curved->before = 11;
    curved->curve = NewCurve();
    *NativeOf(curved->curve) = TwoKeys();
    // A null element and a curve without keys side by side have to be written alike, as 12 bytes
    // each.
    curved->curves = MakeArray<VelmoEngine::AnimationCurve*>({nullptr, NewCurve()});
    curved->after = 22;

    ScriptFieldBytes expected;
    expected.Reference(behaviour->GetGameObject().GetInstanceID(), 0);
    expected.Byte(1);
    expected.Reference(behaviour->GetScript().GetInstanceID(), 0);
    expected.String("");
    expected.Int(11);
    CurveBytes(expected, TwoKeys());
    expected.Count(2);
    CurveBytes(expected, ::AnimationCurve()); // a null element is written as a new curve: no keys
    CurveBytes(expected, ::AnimationCurve());
    expected.Int(22);
    EXPECT_EQ(WriteObjectToBytes(*behaviour), expected.Bytes());
    EXPECT_EQ(curved->curves->Items()[0], nullptr) << "writing leaves a null curve null";

    // Reading fills the curve the field holds; null fields and elements get new ones.
    VelmoEngine::AnimationCurve* held = curved->curve;
    *NativeOf(held) = ::AnimationCurve();
    // The array is dropped and the held curve has just been emptied, so both ways of reading are
    // covered: filling a curve that exists and making new ones.
    curved->curves = nullptr;
    curved->before = curved->after = 0;
    bool failed = true;
    EXPECT_EQ(ReadObjectFromBytes(*behaviour, expected.Bytes(), &failed), expected.Bytes().size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(curved->curve, held);
    // The 2 in front of the slash is the default mode before the first key, which the source never
    // changed.
    EXPECT_EQ(KeysOf(NativeOf(held)), "0:0 1:2 2/" + std::to_string(kCurveWrapRepeat));
    // The keys span 0 to 1, so a repeating curve has the same value at 1.5 as at 0.5. This shows
    // that the restored mode takes effect and is not merely stored.
    EXPECT_FLOAT_EQ(NativeOf(held)->Evaluate(1.5f), NativeOf(held)->Evaluate(0.5f)) << "it repeats";
    ASSERT_NE(curved->curves, nullptr);
    ASSERT_EQ(curved->curves->Length(), 2);
    EXPECT_EQ(KeysOf(NativeOf(curved->curves->Items()[0])), "2/2");
    EXPECT_EQ(curved->after, 22) << "the fields after a curve stay in step";

    // The type tree describes the curve with its own nodes.
    TypeTree tree;
    BuildObjectTypeTree(*behaviour, tree);
    const TypeTree* node = FindTypeTreeNodeByPath(tree, "curve");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_Type, "AnimationCurve");
    // The keys lie in an array inside the curve's node, so the path goes through m_Curve to reach
    // the layout of one key.
    const TypeTree* key = FindTypeTreeNodeByPath(tree, "curve.m_Curve.Array.data");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_Type, "Keyframe");
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "curve.m_Curve.Array.data.outSlope"), nullptr);
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "curve.m_PostInfinity"), nullptr);
    const TypeTree* element = FindTypeTreeNodeByPath(tree, "curves.Array.data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "AnimationCurve");
}

TEST_F(ScriptFieldDamageTest, SerializationCallbacksRunOncePerTransferAroundTheFields)
{
    ::ScriptBehaviour* behaviour = AddScript(*MakeGameObject("Heeding"), GameClass("Heeding"));
    ASSERT_NE(behaviour, nullptr);
    Heeding* heeding = reinterpret_cast<Heeding*>(behaviour->GetInstance());
    // One value sits in the base class, one in the class itself and one in a nested part, and the
    // callbacks have to fit around all three.
    heeding->baseValue = 5;
    heeding->value = 3;
    heeding->part = nabrix::New<Heeded>();
    heeding->part->value = 4;

    const StreamBytes written = WriteObjectToBytes(*behaviour);
    // The number in the text is the value at the time of the call, which tells this object's
    // callback from the nested part's.
    EXPECT_EQ(Text(heeding->seen), "before 3") << "writing calls OnBeforeSerialize only, once";
    EXPECT_EQ(Text(heeding->part->seen), "before 4") << "a nested part gets its own callbacks";

    // Reading: OnAfterDeserialize once, after every field (the base's too).
    heeding->seen = nullptr;
    // The records of the write are cleared, so what is found later was left by the read.
    heeding->part->seen = nullptr;
    // With the values at 0, a callback that ran before its field was read would record 0 and not
    // 3.
    heeding->value = 0;
    heeding->baseValue = 0;
    bool failed = true;
    EXPECT_EQ(ReadObjectFromBytes(*behaviour, written, &failed), written.size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(Text(heeding->seen), "after 3") << "the callback sees the value just read";
    EXPECT_EQ(heeding->baseValue, 5);
    EXPECT_EQ(Text(heeding->part->seen), "after 4");

    // A callback that throws is logged; the transfer goes on.
    heeding->value = -1;
    // The value -1 makes the callback throw. The capture has to be open before the write that
    // calls it.
    LogCapture log;
    const StreamBytes again = WriteObjectToBytes(*behaviour);
    EXPECT_TRUE(log.Contains("the callback failed")) << log.Text();
    // Only the sizes are compared, since value differs between the two writes. Equal sizes show
    // that no field was left out after the exception.
    EXPECT_EQ(again.size(), written.size());
}
} // namespace ScriptFieldSerializationTests
