/*
 * Exercises the managed runtime from C++, from class metadata, strings, arrays and calls to
 * collection, coroutines, threads, finalizers and liveness walks. Many tests find a class or
 * method by name and check that the metadata route gives what compiled C++ calls on the test
 * classes give. The tests share one runtime and one heap within the process, so finalizer counts,
 * statics, handlers and registered calls outlive a test, and those that rely on such state reset
 * it or take a baseline first. Tests that expect an object to die allocate it in a separate frame
 * and overwrite the dead stack, because the collector scans stacks conservatively.
 */
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "Platform/Nabrix/FinalPass.h"
#include "Platform/Nabrix/Metadata.h"
#include "Platform/Nabrix/StringUtf8.h"
#include "Tests/Platform/Nabrix/TestClasses.h"

using namespace NabrixTests;
using nabrix::Class;

namespace
{
// Through both forms of the conversion, which must agree byte for byte.
std::string Utf8(const String* s)
{
    // The vector form ends with a terminating NUL, even for a null string, so its size is one more
    // than the text and data() can be used as a C string.
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    // The old content shows that the std::string form replaces its target and does not append to
    // it.
    std::string sized = "left over";
    nabrix::StringToUtf8(s, sized);
    EXPECT_EQ(sized, std::string(out.data(), out.size() - 1));
    // Built from a C string, so the result stops at the first NUL. A test with embedded NULs has
    // to call the std::string form directly.
    return std::string(out.data());
}

// Searches the test image and the "Tests" namespace alone, and gives null for a name that is not
// there.
Class* Find(const char* name)
{
    return nabrix::ClassFromName(nabrix::GetImage("NabrixTests"), "Tests", name);
}

// Allocates in a frame of its own so no stray copy stays on the test's stack.
__attribute__((noinline)) uint32_t NewWeakOrphan()
{
    // Returning the handle as a plain integer keeps the object's address out of the caller's
    // frame, where it would count as a reference.
    return nabrix::GCHandleNewWeak(nabrix::ObjectNew(Animal::StaticClass()));
}

__attribute__((noinline)) uint32_t NewStrongOrphan()
{
    Object* o = nabrix::ObjectNew(Animal::StaticClass());
    // An unusual value that lets the test recognise this very object after several collections,
    // and not merely some live Animal.
    static_cast<Animal*>(o)->legs = 77;
    return nabrix::GCHandleNew(o);
}

__attribute__((noinline)) bool WeakIsSet(uint32_t handle)
{
    // The target's address stays within this frame and the caller gets a bool, so asking the
    // question does not itself keep the object alive.
    return nabrix::GCHandleGetTarget(handle) != nullptr;
}

// Overwrites 16 KiB of stack below the caller, where finished calls may have left object
// addresses. Inlined, the buffer would become part of the caller's frame and would no longer cover
// those dead frames.
__attribute__((noinline)) void ClobberStack()
{
    volatile char buffer[16384];
    memset((void*)buffer, 0, sizeof(buffer));
}
} // namespace

TEST(NabrixClasses, LookupByNameAndHierarchy)
{
    Class* dog = Find("Dog");
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog, Dog::StaticClass());
    EXPECT_EQ(dog->parent, Animal::StaticClass());
    EXPECT_EQ(Animal::StaticClass()->parent, System::Object::StaticClass());
    EXPECT_EQ(nabrix::ClassFromName(nabrix::GetCorlib(), "System", "String"), System::String::StaticClass());
    // An unknown name is an ordinary result, null, and not an exception.
    EXPECT_EQ(Find("Cat"), nullptr);
    EXPECT_TRUE(nabrix::IsSubclassOf(Puppy::StaticClass(), Animal::StaticClass()));
    EXPECT_FALSE(nabrix::IsSubclassOf(Animal::StaticClass(), Dog::StaticClass()));
    // The same query covers interfaces: the iterator class counts as a subclass of IEnumerator.
    EXPECT_TRUE(nabrix::IsSubclassOf(nabrix::Iterator::StaticClass(),
                                     System::Collections::IEnumerator::StaticClass()));
}

TEST(NabrixClasses, FieldsFoundThroughBasesWithOffsetsAndTypes)
{
    Class* dog = Dog::StaticClass();
    // The search climbs from Dog to its base, and the record it returns is the base's own, so its
    // parent is Animal and not the class that was asked.
    nabrix::Field* legs = nabrix::FindField(dog, "legs");
    ASSERT_NE(legs, nullptr);
    EXPECT_EQ(legs->parent, Animal::StaticClass());
    // The first field follows the 16-byte object header.
    EXPECT_EQ(legs->offset, 16);
    EXPECT_EQ(legs->type->code, nabrix::kTypeI4);
    EXPECT_EQ(nabrix::FindField(dog, "weight")->offset, 16 + 4 + 4 + 8 + 16 + 8 + 8); // after the Animal part
    EXPECT_EQ(nabrix::FindField(dog, "name")->type->code, nabrix::kTypeString);
    EXPECT_EQ(nabrix::FindField(dog, "name")->flags, nabrix::kFieldAttrPrivate);
    EXPECT_EQ(nabrix::FindField(dog, "friendAnimal")->type->klass, Animal::StaticClass());
    // An enum has no StaticClass member, so its class is reached through ClassOf.
    EXPECT_EQ(nabrix::FindField(dog, "mood")->type->klass, nabrix::ClassOf<Mood>::Get());
    EXPECT_EQ(nabrix::FindField(dog, "nothing"), nullptr);
    // Value-type fields count the header too.
    EXPECT_EQ(nabrix::FindField(Vec2::StaticClass(), "y")->offset, 16 + 4);
    EXPECT_EQ(Vec2::StaticClass()->instanceSize, 16 + 8);
    // Own fields only, in declaration order.
    std::vector<std::string> names;
    // The list includes the static s_Registry along with the instance fields, so code that reads
    // offsets from it must tell the two apart.
    for (nabrix::Field* f : Animal::StaticClass()->fields)
        names.push_back(f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"legs", "name", "tag", "friendAnimal", "s_Registry"}));
}

TEST(NabrixClasses, EnumsAndPrimitives)
{
    Class* mood = nabrix::ClassOf<Mood>::Get();
    EXPECT_TRUE(mood->enumType);
    EXPECT_TRUE(mood->valueType);
    EXPECT_EQ(mood->parent, System::Enum::StaticClass());
    // For an enum, elementClass names the underlying integer type, here a byte.
    EXPECT_EQ(mood->elementClass, System::Byte::StaticClass());
    // The header of 16 plus one byte of value; the size is not rounded up to an alignment.
    EXPECT_EQ(mood->instanceSize, 17);
    EXPECT_STREQ(nabrix::EnumName(mood, 7), "Angry");
    EXPECT_EQ(nabrix::PrimitiveClass(nabrix::kTypeI4)->byval.code, nabrix::kTypeI4);
    EXPECT_EQ(nabrix::PrimitiveClass(nabrix::kTypeI4)->instanceSize, 20);
    // The element size is the space one slot takes: 4 for an int, 8 for a reference whatever the
    // class behind it, and 8 for a Vec2 because its two floats are stored in the array itself.
    EXPECT_EQ(nabrix::GetArrayClass(System::Int32::StaticClass())->elementSize, 4);
    EXPECT_EQ(nabrix::GetArrayClass(Animal::StaticClass())->elementSize, 8);
    EXPECT_EQ(nabrix::GetArrayClass(Vec2::StaticClass())->elementSize, 8);
}

TEST(NabrixClasses, TypeNamesAndInternalCallNames)
{
    auto name = [](nabrix::Type* t)
    {
        // The returned name belongs to the caller and is released with free, so it is copied into
        // a std::string first.
        char* n = nabrix::TypeGetName(t);
        std::string s = n;
        free(n);
        return s;
    };
    EXPECT_EQ(name(&System::Int32::StaticClass()->byval), "System.Int32");
    EXPECT_EQ(name(&nabrix::GetArrayClass(Vec2::StaticClass())->byval), "Tests.Vec2[]");
    // thisArg is the by-reference form of the class's type, hence the trailing ampersand.
    EXPECT_EQ(name(&Vec2::StaticClass()->thisArg), "Tests.Vec2&");
    EXPECT_EQ(name(&System::Collections::Generic::List<Animal*>::StaticClass()->byval),
              "System.Collections.Generic.List`1<Tests.Animal>");
    // The last argument of FindMethod is the number of parameters, which tells overloads of one
    // name apart.
    nabrix::Method* grow = nabrix::FindMethod(Animal::StaticClass(), "Grow", 1);
    EXPECT_STREQ(nabrix::MethodInternalCallName(grow).data(), "Tests.Animal::Grow(System.Int32&)");
    nabrix::Method* describe = nabrix::FindMethod(Animal::StaticClass(), "Describe", 2);
    // Parameter types are spelled in full and separated by a comma without a space. A lookup
    // compares this text, so the spacing matters.
    EXPECT_STREQ(nabrix::MethodInternalCallName(describe).data(),
                 "Tests.Animal::Describe(System.Int32,System.String)");
}

TEST(NabrixObjects, NewWithAndWithoutConstructor)
{
    // ObjectNew gives zeroed memory with the class set but runs no constructor, so legs is 0 here
    // and 4 for an object that was constructed.
    auto* bare = static_cast<Animal*>(nabrix::ObjectNew(Animal::StaticClass()));
    EXPECT_EQ(bare->klass, Animal::StaticClass());
    EXPECT_EQ(bare->legs, 0);
    EXPECT_EQ(bare->name, nullptr);

    Dog* dog = nabrix::New<Dog>();
    EXPECT_EQ(dog->legs, 4);
    EXPECT_EQ(Utf8(dog->name), "animal");
    EXPECT_EQ(dog->mood, Mood::Angry);

    // Through the metadata: the parameterless constructor by invoke.
    Object* animal = nabrix::ObjectNew(Animal::StaticClass());
    Object* exc = nullptr;
    // A constructor is a method named ".ctor". It is invoked on an object that already exists, and
    // with no parameters the argument array may be null.
    nabrix::RuntimeInvoke(nabrix::FindMethod(Animal::StaticClass(), ".ctor", 0), animal, nullptr, &exc);
    EXPECT_EQ(exc, nullptr);
    EXPECT_EQ(static_cast<Animal*>(animal)->legs, 4);
}

TEST(NabrixStrings, Utf8RoundTrips)
{
    struct Case
    {
        const char* utf8;
        std::u16string utf16;
    };
    // The inputs take one, two, three and four bytes per character, and the mixed case puts its
    // first non-ASCII character after a plain run.
    const Case cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"}, // a surrogate pair
        {"a plain text longer than any small-string buffer",
         u"a plain text longer than any small-string buffer"},
        {"plain, then \xC3\xA9", u"plain, then \u00E9"},
    };
    for (const Case& c : cases)
    {
        String* s = nabrix::StringNewUtf8(c.utf8);
        ASSERT_NE(s, nullptr);
        // The length counts UTF-16 units, not characters: U+1F600 followed by "!" is 3 units,
        // since the first character needs a surrogate pair.
        EXPECT_EQ(std::u16string(s->chars, (size_t)s->length), c.utf16) << c.utf8;
        // A terminating zero follows the last unit and is not counted in the length.
        EXPECT_EQ(s->chars[s->length], 0);
        EXPECT_EQ(Utf8(s), c.utf8);
    }
    // Embedded NUL with an explicit length.
    String* withNul = nabrix::StringNewUtf8("a\0b", 3);
    EXPECT_EQ(std::u16string(withNul->chars, (size_t)withNul->length), std::u16string(u"a\0b", 3));
    EXPECT_EQ(withNul->chars[3], 0);
    std::string sized;
    // Uses the std::string form, which keeps all three characters; the helper above would return
    // just "a".
    nabrix::StringToUtf8(withNul, sized);
    EXPECT_EQ(sized, std::string("a\0b", 3));
}

TEST(NabrixStrings, MalformedAndUnpairedUnits)
{
    // The literal is split because a hex escape takes every hex digit that follows, so an unbroken
    // "\xFFb" would swallow the b. The invalid byte turns into one U+FFFD and decoding resumes at
    // the next byte.
    EXPECT_EQ(std::u16string(nabrix::StringNewUtf8("a\xFF"
                                                   "b")
                                 ->chars,
                             3),
              u"a\uFFFDb");
    // Two of the three bytes of a character give two replacement characters, one for each byte and
    // not one for the broken sequence.
    EXPECT_EQ(std::u16string(nabrix::StringNewUtf8("\xE2\x82")->chars, 2), u"\uFFFD\uFFFD"); // cut short
    // An unpaired high surrogate is not replaced on the way out. It is written as an ordinary
    // three-byte value, so 0xD83D becomes ED A0 BD.
    const char16_t lone[] = {u'x', 0xD83D};
    EXPECT_EQ(Utf8(nabrix::StringNewUtf16(lone, 2)), "x\xED\xA0\xBD");
    EXPECT_EQ(Utf8(nullptr), "");
}

TEST(NabrixArrays, ValuesAndReferences)
{
    auto* ints = nabrix::ArrayOf<int32_t>::New(3);
    EXPECT_EQ(ints->Length(), 3);
    ints->Items()[2] = 9;
    // The caller passes the element size, so index 2 with size 4 lies 8 bytes into the data. A
    // size that does not match the array's class would address the wrong element.
    EXPECT_EQ(*static_cast<int32_t*>(nabrix::ArrayElementAddress(ints, 2, 4)), 9);
    EXPECT_EQ((char*)nabrix::ArrayElementAddress(ints, 1, 4) - (char*)ints->Data(), 4);

    auto* vecs = nabrix::ArrayOf<Vec2>::New(2);
    vecs->Items()[1] = Vec2{1.5f, 2.5f};
    // Value types are stored side by side without headers, so float 3 of the raw data is the y of
    // element 1.
    EXPECT_EQ(static_cast<float*>(vecs->Data())[3], 2.5f);

    auto* animals = nabrix::ArrayOf<Animal*>::New(2);
    animals->Items()[0] = nabrix::New<Dog>();
    // The class of the array follows its declared element type, not the Dog that was stored in it.
    EXPECT_EQ(animals->klass->elementClass, Animal::StaticClass());
    // Slots that were not assigned read null, as new arrays are zeroed.
    EXPECT_EQ(animals->Items()[1], nullptr);

    // Indexing the array object is bounds-checked and throws a managed exception, whereas Items()
    // hands out a plain pointer.
    EXPECT_THROW((*ints)[3], nabrix::ManagedException);
    EXPECT_THROW(nabrix::ArrayOf<int32_t>::New(-1), nabrix::ManagedException);
    // Zero is a valid length; a negative one throws.
    EXPECT_EQ(nabrix::ArrayOf<int32_t>::New(0)->Length(), 0);
}

TEST(NabrixArrays, ReferencesInArraysSurviveCollection)
{
    // Apart from the array, nothing holds these animals on purpose, so they survive only if the
    // collector follows references in array elements.
    auto* animals = nabrix::ArrayOf<Animal*>::New(64);
    for (int i = 0; i < 64; ++i)
    {
        animals->Items()[i] = nabrix::New<Animal>();
        animals->Items()[i]->legs = i;
    }
    // A Tag is a value type with a reference inside it. The collector has to find strings embedded
    // in the elements, not just elements that are references themselves.
    auto* tags = nabrix::ArrayOf<Tag>::New(8);
    for (int i = 0; i < 8; ++i)
        tags->Items()[i].label = nabrix::StringNewUtf8(std::to_string(i).c_str());
    nabrix::Collect();
    for (int i = 0; i < 2000; ++i)
        nabrix::New<Animal>(); // reuse freed memory if anything was wrongly freed
    // A freed and reused animal would show the constructor's legs of 4 instead of its own index.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(animals->Items()[i]->legs, i);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Utf8(tags->Items()[i].label), std::to_string(i));
}

namespace
{
// A class whose description makes a list of a type nothing else uses: the
// list's class is first met, and the list made, while the classes are still
// being registered, before the list's layout is known.
struct EarlyLists : Object
{
    // The class has no instance fields; what matters is the static list whose element type is the
    // class itself.
    NABRIX_CLASS_BODY(EarlyLists);
    static nabrix::Ref<System::Collections::Generic::List<EarlyLists*>> s_Made;
};
nabrix::Ref<System::Collections::Generic::List<EarlyLists*>> EarlyLists::s_Made;
} // namespace

NABRIX_DEFINE_CLASS(EarlyLists, Object, "NabrixTests", "Tests", "EarlyLists")
{
    // The static is described before the list is stored in it.
    b.StaticField("s_Made", &EarlyLists::s_Made);
    // Allocates in the middle of the description on purpose. A real class description has no need
    // to create objects.
    EarlyLists::s_Made = nabrix::New<System::Collections::Generic::List<EarlyLists*>>();
}

TEST(NabrixHeap, AnObjectMadeWhileItsClassIsDescribedKeepsWhatItHoldsThroughCollections)
{
    EarlyLists::StaticClass();
    auto* list = EarlyLists::s_Made.Get();
    ASSERT_NE(list, nullptr);
    // A hundred additions make the list outgrow its storage, so the items end up in an array held
    // through the early list's own field. Had that list been allocated as if it contained no
    // references, the array would be freed below.
    for (int i = 0; i < 100; ++i)
        list->Add(nabrix::New<EarlyLists>());
    for (int round = 0; round < 3; ++round)
    {
        nabrix::Collect();
        for (int i = 0; i < 2000; ++i)
            nabrix::ArrayOf<int32_t>::New(8); // reuse freed memory if anything was wrongly freed
    }
    ASSERT_EQ(list->get_Count(), 100);
    // Reads through every item: a slot whose memory had been reused for an int array would show
    // another class.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(list->get_Item(i)->klass, EarlyLists::StaticClass()) << "item " << i;
}

// A reference declared without a value is null, whatever the memory under
// it held before: a script's local assigned on one branch only reads null on
// the other (a checked member call on it raises NullReferenceException).
TEST(NabrixRefs, ADeclaredReferenceStartsNull)
{
    // Raw storage, aligned for the type, lets the test decide what lies under the references
    // before they are constructed.
    alignas(nabrix::Ref<System::Object>) unsigned char memory[sizeof(nabrix::Ref<System::Object>) * 3];
    std::memset(memory, 0xAB, sizeof(memory));
    // There is no initializer, so null can come from nothing but the default constructor; without
    // one the 0xAB bytes would show through.
    auto* refs = new (memory) nabrix::Ref<System::Object>[3];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(refs[i].Get(), nullptr) << i;
    // A second pattern and the single-object form make it unlikely that a leftover null from the
    // first half passes for a constructed one.
    std::memset(memory, 0xCD, sizeof(memory));
    auto* one = new (memory) nabrix::Ref<System::String>;
    EXPECT_EQ(one->Get(), nullptr);
}

TEST(NabrixHandles, StrongKeepsAliveWeakClears)
{
    // Both objects are made in helper frames, so from here on the test holds nothing but integers
    // for them.
    uint32_t strong = NewStrongOrphan();
    uint32_t weak = NewWeakOrphan();
    // Zero stands for "no handle": real handles differ from it, and asking for its target gives
    // null.
    EXPECT_NE(strong, 0u);
    EXPECT_TRUE(WeakIsSet(weak));
    // Conservative scanning may find a stale copy now and then; a few rounds settle it.
    for (int i = 0; i < 5; ++i)
    {
        // Done before each collection, since the helper calls in between may leave addresses
        // behind again.
        ClobberStack();
        GC_gcollect();
    }
    EXPECT_FALSE(WeakIsSet(weak));
    auto* kept = static_cast<Animal*>(nabrix::GCHandleGetTarget(strong));
    ASSERT_NE(kept, nullptr);
    // The value set at creation shows that the object was kept intact, not just that the handle is
    // non-null.
    EXPECT_EQ(kept->legs, 77);
    nabrix::GCHandleFree(strong);
    // After the free the handle reads null although the object is still referenced by the local
    // above.
    EXPECT_EQ(nabrix::GCHandleGetTarget(strong), nullptr);
    nabrix::GCHandleFree(strong); // twice is harmless
    nabrix::GCHandleFree(weak);
    EXPECT_EQ(nabrix::GCHandleGetTarget(0), nullptr);
}

TEST(NabrixInvoke, ArgumentsResultsAndByRef)
{
    Dog* dog = nabrix::New<Dog>();
    nabrix::Method* describe = nabrix::FindMethod(Animal::StaticClass(), "Describe", 2);
    int32_t times = 3;
    String* suffix = nabrix::StringNewUtf8("ab");
    // A value type is passed as a pointer to the value and a reference type as the object pointer
    // itself. Three times "ab" gives "ababab".
    void* args[] = {&times, suffix};
    Object* exc = nullptr;
    Object* result = nabrix::RuntimeInvoke(describe, dog, args, &exc);
    EXPECT_EQ(exc, nullptr);
    EXPECT_EQ(Utf8(static_cast<String*>(result)), "ababab");

    int32_t v = 21;
    void* twiceArgs[] = {&v};
    // A static method takes a null target, and a value-type result comes back boxed, so 21 returns
    // as an Int32 object holding 42.
    Object* boxed = nabrix::RuntimeInvoke(nabrix::FindMethod(Animal::StaticClass(), "Twice", 1), nullptr,
                                          twiceArgs, &exc);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->klass, System::Int32::StaticClass());
    EXPECT_EQ(*static_cast<int32_t*>(nabrix::Unbox(boxed)), 42);

    // For a by-reference parameter the slot points to the caller's variable, and the method writes
    // straight into it: 0 becomes 5.
    int32_t out = 0;
    void* growArgs[] = {&out};
    nabrix::RuntimeInvoke(nabrix::FindMethod(Animal::StaticClass(), "Grow", 1), dog, growArgs, &exc);
    EXPECT_EQ(out, 5);
}

TEST(NabrixInvoke, ExceptionLandsInSlot)
{
    Animal* a = nabrix::New<Animal>();
    Object* exc = nullptr;
    Object* result = nullptr;
    // With an exception slot supplied, a managed throw ends inside RuntimeInvoke: the result is
    // null and the slot holds the exception.
    EXPECT_NO_THROW(result = nabrix::RuntimeInvoke(nabrix::FindMethod(Animal::StaticClass(), "Fail", 0), a,
                                                   nullptr, &exc));
    EXPECT_EQ(result, nullptr);
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(exc->klass, System::InvalidOperationException::StaticClass());
    auto* e = static_cast<System::Exception*>(exc);
    EXPECT_EQ(Utf8(e->message), "failed on purpose");
    // The trace names the managed method that threw, although the method was entered from native
    // code.
    EXPECT_NE(Utf8(e->stackTrace).find("Tests.Animal.Fail ()"), std::string::npos);

    // An instance method invoked on null: NullReferenceException, nothing propagates.
    nabrix::RuntimeInvoke(nabrix::FindMethod(Animal::StaticClass(), "Speak", 0), nullptr, nullptr, &exc);
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(exc->klass, System::NullReferenceException::StaticClass());
    EXPECT_EQ(Utf8(static_cast<System::Exception*>(exc)->message),
              "Object reference not set to an instance of an object.");
}

TEST(NabrixInvoke, VirtualByNameReachesMostDerived)
{
    nabrix::Method* speak = nabrix::FindMethod(Animal::StaticClass(), "Speak", 0);
    ASSERT_NE(speak, nullptr);
    struct Case
    {
        Object* target;
        const char* expected;
    };
    // One base method record serves three receivers. The Puppy is made without running its
    // constructor, which dispatch does not need because it depends on the class in the header
    // alone.
    const Case cases[] = {
        {nabrix::New<Animal>(), "..."},
        {nabrix::New<Dog>(), "woof"},
        {nabrix::ObjectNew(Puppy::StaticClass()), "yip"},
    };
    for (const Case& c : cases)
    {
        // Maps the base method to the implementation for the receiver's class, so RuntimeInvoke is
        // handed the final method.
        nabrix::Method* impl = nabrix::GetVirtualMethod(c.target->klass, speak);
        Object* exc = nullptr;
        EXPECT_EQ(Utf8(static_cast<String*>(nabrix::RuntimeInvoke(impl, c.target, nullptr, &exc))),
                  c.expected);
        // Compiled code's virtual call.
        EXPECT_EQ(Utf8(nabrix::CallVirtual<&Animal::Speak>(c.target)), c.expected);
    }
    // ToString through Object's slot reaches the Exception override.
    Object* ex = nabrix::CreateException(System::ArgumentException::StaticClass(), "bad");
    EXPECT_EQ(Utf8(nabrix::CallVirtual<&Object::ToString>(ex)), "System.ArgumentException: bad");
    // Dispatch needs the receiver's class, so a null receiver raises a managed exception instead
    // of reading through the pointer.
    EXPECT_THROW(nabrix::CallVirtual<&Animal::Speak>(nullptr), nabrix::ManagedException);
}

// The unboxed call the engine makes for Update and MoveNext: a Boolean
// result read as itself, nothing for a void one, any other result false, and
// exceptions, null targets and interface dispatch as with RuntimeInvoke.
TEST(NabrixInvoke, ParameterlessCallsReadTheirBooleanResultUnboxed)
{
    Animal* animal = nabrix::New<Animal>();
    Object* exc = nullptr;

    // Clearing legs first makes the constructor's work visible: the call returns false for a void
    // method, yet 4 shows that it ran.
    animal->legs = 0;
    EXPECT_FALSE(nabrix::RuntimeInvokeReturningBoolean(nabrix::FindMethod(Animal::StaticClass(), ".ctor", 0),
                                                       animal, &exc));
    EXPECT_EQ(exc, nullptr);
    EXPECT_EQ(animal->legs, 4);

    // A result of another type is no Boolean true.
    EXPECT_FALSE(nabrix::RuntimeInvokeReturningBoolean(nabrix::FindMethod(Animal::StaticClass(), "Speak", 0),
                                                       nabrix::New<Dog>(), &exc));
    EXPECT_EQ(exc, nullptr);

    // Starts as true so that the false checked below can come from nothing but the call.
    bool result = true;
    EXPECT_NO_THROW(result = nabrix::RuntimeInvokeReturningBoolean(
                        nabrix::FindMethod(Animal::StaticClass(), "Fail", 0), animal, &exc));
    EXPECT_FALSE(result);
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(exc->klass, System::InvalidOperationException::StaticClass());
    EXPECT_NE(Utf8(static_cast<System::Exception*>(exc)->stackTrace).find("Tests.Animal.Fail ()"),
              std::string::npos);

    // The next call that throws nothing clears the slot.
    nabrix::RuntimeInvokeReturningBoolean(nabrix::FindMethod(Animal::StaticClass(), ".ctor", 0), animal,
                                          &exc);
    EXPECT_EQ(exc, nullptr);
    // The null target is noticed before the body runs, so the exception is NullReferenceException
    // and not the one Fail throws.
    nabrix::RuntimeInvokeReturningBoolean(nabrix::FindMethod(Animal::StaticClass(), "Fail", 0), nullptr,
                                          &exc);
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(exc->klass, System::NullReferenceException::StaticClass());
    // A null method is accepted and does nothing. The result is false, and the slot is cleared of
    // the exception left by the call before.
    EXPECT_FALSE(nabrix::RuntimeInvokeReturningBoolean(nullptr, animal, &exc));
    EXPECT_EQ(exc, nullptr);

    // MoveNext named by the interface dispatches to the iterator's own.
    Puppy* puppy = static_cast<Puppy*>(nabrix::ObjectNew(Puppy::StaticClass()));
    int32_t to = 2;
    void* args[] = {&to};
    Object* enumerator =
        nabrix::RuntimeInvoke(nabrix::FindMethod(Puppy::StaticClass(), "Count", 1), puppy, args, &exc);
    ASSERT_NE(enumerator, nullptr);
    nabrix::Method* moveNext =
        nabrix::FindMethod(System::Collections::IEnumerator::StaticClass(), "MoveNext", 0);
    // Two rounds of two values, then the end, which stays the end.
    const bool expected[] = {true, true, true, true, false, false};
    for (bool more : expected)
    {
        EXPECT_EQ(nabrix::RuntimeInvokeReturningBoolean(moveNext, enumerator, &exc), more);
        EXPECT_EQ(exc, nullptr);
    }
}

// The direct calls the engine makes every frame (Update, MoveNext, Current):
// only a method whose call needs no per-call check is direct, and every call
// gives what the general entries give: the result, the exception and its
// managed frame, a null target's exception, and the general entry's
// dispatch for a method that is not direct.
TEST(NabrixInvoke, DirectCallsAreMadeOnlyForCheckedMethodsAndGiveTheGeneralEntrysResults)
{
    Object* exc = nullptr;
    Puppy* puppy = static_cast<Puppy*>(nabrix::ObjectNew(Puppy::StaticClass()));
    int32_t to = 1;
    void* countArgs[] = {&to};
    // This enumerator supplies the class for the lookups below and must stay unadvanced, because
    // the last part of the test walks it from its start.
    Object* enumerator =
        nabrix::RuntimeInvoke(nabrix::FindMethod(Puppy::StaticClass(), "Count", 1), puppy, countArgs, &exc);
    ASSERT_NE(enumerator, nullptr);
    Class* ienum = System::Collections::IEnumerator::StaticClass();
    nabrix::Method* interfaceMoveNext = nabrix::FindMethod(ienum, "MoveNext", 0);
    nabrix::Method* interfaceCurrent = nabrix::FindMethod(ienum, "get_Current", 0);

    struct Case
    {
        const char* what;
        nabrix::Method* method;
        nabrix::DirectCallKind kind;
    };
    // The kind follows the return type for an instance method without parameters. Abstract, static
    // and value-type methods, methods with parameters and null all give kDirectCallNone.
    const Case cases[] = {
        {"void instance", nabrix::FindMethod(Animal::StaticClass(), ".ctor", 0), nabrix::kDirectCallVoid},
        {"void that throws", nabrix::FindMethod(Animal::StaticClass(), "Fail", 0), nabrix::kDirectCallVoid},
        {"Boolean", nabrix::GetVirtualMethod(enumerator->klass, interfaceMoveNext),
         nabrix::kDirectCallBoolean},
        {"reference", nabrix::GetVirtualMethod(enumerator->klass, interfaceCurrent),
         nabrix::kDirectCallReference},
        {"virtual string", nabrix::FindMethod(Animal::StaticClass(), "Speak", 0),
         nabrix::kDirectCallReference},
        {"abstract", interfaceMoveNext, nabrix::kDirectCallNone},
        {"static", nabrix::FindMethod(Animal::StaticClass(), "Twice", 1), nabrix::kDirectCallNone},
        {"parameters", nabrix::FindMethod(Animal::StaticClass(), "Describe", 2), nabrix::kDirectCallNone},
        {"value type", nabrix::FindMethod(Vec2::StaticClass(), "IsZero", 0), nabrix::kDirectCallNone},
        {"no method", nullptr, nabrix::kDirectCallNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const nabrix::DirectCall call = nabrix::MakeDirectCall(c.method);
        EXPECT_EQ(call.kind, c.kind);
        // The method is kept even when the call is not direct, so the invoking functions can still
        // hand it to the general entry.
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.pointer != nullptr, c.kind != nabrix::kDirectCallNone);
    }

    // Each call beside the general entry's on a target of its own kind, a
    // null target too; a stale exception slot is cleared.
    Object* invalid = nabrix::CreateException(System::InvalidOperationException::StaticClass(), nullptr);
    // makeTarget is called separately for the general and the direct call. Sharing one target
    // would let the first call change what the second sees; an enumerator, for example, would
    // already have advanced.
    const auto compare = [&](const nabrix::Method* method, auto makeTarget)
    {
        for (bool null : {false, true})
        {
            SCOPED_TRACE(null ? "null target" : "target");
            const nabrix::DirectCall call = nabrix::MakeDirectCall(method);
            Object* generalExc = invalid;
            Object* directExc = invalid;
            // The branch follows the kind of the call, not the declared return type. A method that
            // is not direct, such as the interface's MoveNext, takes the Boolean branch and tests
            // the fallback there.
            const bool returnsReference = call.kind == nabrix::kDirectCallReference;
            if (returnsReference)
            {
                void* none[1] = {};
                Object* general =
                    nabrix::RuntimeInvoke(method, null ? nullptr : makeTarget(), none, &generalExc);
                Object* direct =
                    nabrix::InvokeDirectReturningReference(call, null ? nullptr : makeTarget(), &directExc);
                // The two calls have separate targets and may return different objects, so the
                // test compares whether a result exists and, for strings, the text.
                EXPECT_EQ(general == nullptr, direct == nullptr);
                if (general != nullptr && direct != nullptr && general->klass == String::StaticClass())
                {
                    EXPECT_EQ(Utf8(static_cast<String*>(general)), Utf8(static_cast<String*>(direct)));
                }
            }
            else
            {
                const bool general =
                    nabrix::RuntimeInvokeReturningBoolean(method, null ? nullptr : makeTarget(), &generalExc);
                const bool direct =
                    nabrix::InvokeDirectReturningBoolean(call, null ? nullptr : makeTarget(), &directExc);
                EXPECT_EQ(general, direct);
            }
            // Has to stop the test on a mismatch, because the code below reads both exceptions
            // once it knows that one is set.
            ASSERT_EQ(generalExc == nullptr, directExc == nullptr);
            if (directExc != nullptr)
            {
                EXPECT_EQ(directExc->klass, generalExc->klass);
                // The managed frame was there while it threw, and is gone.
                const String* trace = static_cast<System::Exception*>(directExc)->stackTrace;
                const String* expected = static_cast<System::Exception*>(generalExc)->stackTrace;
                EXPECT_EQ(trace == nullptr, expected == nullptr);
                if (trace != nullptr && expected != nullptr)
                {
                    EXPECT_EQ(Utf8(trace), Utf8(expected));
                }
            }
            std::vector<const nabrix::Method*> frames;
            // Taken after both calls, throwing or not: a frame left on the managed stack would
            // show up in the traces of later exceptions.
            nabrix::GetManagedFrames(frames);
            EXPECT_TRUE(frames.empty());
        }
    };
    const auto newAnimal = [] { return static_cast<Object*>(nabrix::New<Animal>()); };
    const auto newDog = [] { return static_cast<Object*>(nabrix::New<Dog>()); };
    compare(nabrix::FindMethod(Animal::StaticClass(), ".ctor", 0), newAnimal);
    compare(nabrix::FindMethod(Animal::StaticClass(), "Fail", 0), newAnimal);
    // The method record is Animal's and the target is a Dog, so both entries are compared on a
    // receiver of a derived class.
    compare(nabrix::FindMethod(Animal::StaticClass(), "Speak", 0), newDog);
    const auto newEnumerator = [&]
    {
        Object* e = nullptr;
        return nabrix::RuntimeInvoke(nabrix::FindMethod(Puppy::StaticClass(), "Count", 1), puppy, countArgs,
                                     &e);
    };
    // The interface's own methods are abstract and have no code to call directly, so these two
    // compare the dispatch through the fallback.
    compare(interfaceMoveNext, newEnumerator);
    compare(interfaceCurrent, newEnumerator);

    // Without a slot what a direct call throws is reported as unhandled, and
    // what the entries do not catch goes on to the caller; either way the
    // managed frame is gone.
    static Object* s_unhandled = nullptr;
    nabrix::SetUnhandledExceptionHandler([](Object* e) { s_unhandled = e; });
    const nabrix::DirectCall fail =
        nabrix::MakeDirectCall(nabrix::FindMethod(Animal::StaticClass(), "Fail", 0));
    EXPECT_FALSE(nabrix::InvokeDirectReturningBoolean(fail, nabrix::New<Animal>(), nullptr));
    // The handler is process-wide, so it is removed before an assertion can leave the test early.
    nabrix::SetUnhandledExceptionHandler(nullptr);
    ASSERT_NE(s_unhandled, nullptr);
    EXPECT_EQ(s_unhandled->klass, System::InvalidOperationException::StaticClass());
    // A C++ type unrelated to managed exceptions, which the invoking functions are expected to let
    // through.
    struct Foreign
    {
    };
    // Works on a copy of the record, so replacing the code pointer does not affect the real Fail
    // method that other tests call.
    nabrix::Method foreign = *nabrix::FindMethod(Animal::StaticClass(), "Fail", 0);
    // The plus sign turns the lambda into a plain function pointer, which can then be stored as
    // the method's code; its one parameter receives the target.
    foreign.methodPointer = reinterpret_cast<void*>(+[](void*) { throw Foreign{}; });
    EXPECT_THROW(
        nabrix::InvokeDirectReturningBoolean(nabrix::MakeDirectCall(&foreign), nabrix::New<Animal>(), &exc),
        Foreign);
    std::vector<const nabrix::Method*> frames;
    nabrix::GetManagedFrames(frames);
    EXPECT_TRUE(frames.empty());

    // A direct MoveNext and Current walk an enumerator as the general ones do.
    const nabrix::DirectCall moveNext =
        nabrix::MakeDirectCall(nabrix::GetVirtualMethod(enumerator->klass, interfaceMoveNext));
    const nabrix::DirectCall current =
        nabrix::MakeDirectCall(nabrix::GetVirtualMethod(enumerator->klass, interfaceCurrent));
    std::vector<std::string> seen;
    // The loop ends on false, which an exception would cause as well, so the slot is checked after
    // the loop.
    while (nabrix::InvokeDirectReturningBoolean(moveNext, enumerator, &exc))
    {
        Object* value = nabrix::InvokeDirectReturningReference(current, enumerator, &exc);
        ASSERT_NE(value, nullptr);
        // Count yields boxed integers and strings by turns, and the class in the header tells
        // which one arrived.
        seen.push_back(value->klass == String::StaticClass()
                           ? Utf8(static_cast<String*>(value))
                           : std::to_string(*static_cast<int32_t*>(nabrix::Unbox(value))));
    }
    EXPECT_EQ(exc, nullptr);
    // Count(1) is a single round: the number and then the string.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "kept alive"}));
}

TEST(NabrixCoroutines, YieldsAcrossCollectionsAndKeepsLocalsAlive)
{
    Puppy* puppy = static_cast<Puppy*>(nabrix::ObjectNew(Puppy::StaticClass()));
    auto* it = static_cast<System::Collections::IEnumerator*>(puppy->Count(3));
    std::vector<std::string> seen;
    while (true)
    {
        // Every step comes after a collection and 500 new strings, so a local of the suspended
        // coroutine that the collector had missed would probably be overwritten before it is
        // yielded.
        ClobberStack();
        nabrix::Collect();
        for (int i = 0; i < 500; ++i)
            nabrix::StringNewUtf8("garbage to reuse freed memory");
        if (!it->MoveNext())
            break;
        Object* current = it->get_Current();
        if (current->klass == System::String::StaticClass())
            seen.push_back(Utf8(static_cast<String*>(current)));
        else
            seen.push_back(std::to_string(*static_cast<int32_t*>(nabrix::Unbox(current))));
    }
    // Three rounds of number and string. The string is a local that has to survive between one
    // MoveNext and the next.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "kept alive", "2", "kept alive", "3", "kept alive"}));
    EXPECT_FALSE(it->MoveNext());
    // Once the walk has ended, the last value is no longer readable and Current gives null.
    EXPECT_EQ(it->get_Current(), nullptr);
}

TEST(NabrixCoroutines, InvokedByNameThroughTheInterface)
{
    Puppy* puppy = static_cast<Puppy*>(nabrix::ObjectNew(Puppy::StaticClass()));
    int32_t to = 1;
    void* args[] = {&to};
    Object* exc = nullptr;
    Object* enumerator =
        nabrix::RuntimeInvoke(nabrix::FindMethod(Puppy::StaticClass(), "Count", 1), puppy, args, &exc);
    ASSERT_NE(enumerator, nullptr);
    Class* ienum = System::Collections::IEnumerator::StaticClass();
    // The interface method is resolved against the enumerator's class first, giving the
    // implementation that the calls below run.
    nabrix::Method* moveNext =
        nabrix::GetVirtualMethod(enumerator->klass, nabrix::FindMethod(ienum, "MoveNext", 0));
    nabrix::Method* current =
        nabrix::GetVirtualMethod(enumerator->klass, nabrix::FindMethod(ienum, "get_Current", 0));
    ASSERT_NE(moveNext, nullptr);
    ASSERT_NE(current, nullptr);
    Object* more = nabrix::RuntimeInvoke(moveNext, enumerator, nullptr, &exc);
    // The general entry returns a Boolean boxed, so it has to be unboxed before it can be tested.
    EXPECT_TRUE(*static_cast<bool*>(nabrix::Unbox(more)));
    EXPECT_EQ(
        *static_cast<int32_t*>(nabrix::Unbox(nabrix::RuntimeInvoke(current, enumerator, nullptr, &exc))), 1);
    // Invoking the interface's own method dispatches too.
    more = nabrix::RuntimeInvoke(nabrix::FindMethod(ienum, "MoveNext", 0), enumerator, nullptr, &exc);
    EXPECT_TRUE(*static_cast<bool*>(nabrix::Unbox(more)));
    more = nabrix::RuntimeInvoke(moveNext, enumerator, nullptr, &exc);
    EXPECT_FALSE(*static_cast<bool*>(nabrix::Unbox(more)));
}

TEST(NabrixThreads, AttachCallDetach)
{
    // Set on the worker and read after the join.
    std::atomic<bool> ok{false};
    std::thread worker(
        [&]
        {
            EXPECT_FALSE(nabrix::IsThreadAttached());
            // The worker attaches before it allocates or collects, so that the collector knows its
            // stack.
            nabrix::Thread* t = nabrix::AttachCurrentThread();
            EXPECT_EQ(nabrix::AttachCurrentThread(), t); // once per thread
            Dog* dog = nabrix::New<Dog>();
            nabrix::Collect(); // the worker's stack is scanned: dog survives
            Object* exc = nullptr;
            Object* r =
                nabrix::RuntimeInvoke(nabrix::FindMethod(Dog::StaticClass(), "Speak", 0), dog, nullptr, &exc);
            // Checks the call's result and the object's field together, so a dog lost in the
            // collection would show in either.
            ok = exc == nullptr && Utf8(static_cast<String*>(r)) == "woof" && dog->legs == 4;
            // One detach undoes both attach calls above: attaching again returned the same record
            // and did not add a level to be released.
            nabrix::DetachThread(t);
            EXPECT_FALSE(nabrix::IsThreadAttached());
        });
    worker.join();
    EXPECT_TRUE(ok);
}

// The player's small heap is marked by the collecting thread and one helper:
// more markers only add threads each collection waits for.
TEST(NabrixHeap, MarksWithOneHelperThreadAtMost)
{
    // The environment variable overrides the number of markers, so the limit below would test the
    // environment and not the runtime.
    if (std::getenv("GC_MARKERS") != nullptr)
        GTEST_SKIP() << "GC_MARKERS decides the markers";
    // The markers start with the first thread the collector is told of.
    std::thread worker(
        []
        {
            nabrix::Thread* t = nabrix::AttachCurrentThread();
            nabrix::Collect();
            nabrix::DetachThread(t);
        });
    worker.join();
    EXPECT_LE(GC_get_parallel(), 1);
    int markers = 0;
    // Lists the threads of this process through procfs. Where the directory cannot be opened the
    // count stays 0 and the check above is what remains.
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (const dirent* entry = readdir(tasks))
        {
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            // rfind from position 0 matches at the very start alone, which makes it a prefix test.
            // An entry whose name cannot be read gives an empty string and does not count.
            markers += name.rfind("GC-marker", 0) == 0 ? 1 : 0;
        }
        closedir(tasks);
    }
    EXPECT_LE(markers, 1);
}

TEST(NabrixFinalizers, RunOnlyWhenAsked)
{
    Mortal::s_Finalized = 0;
    // The allocations happen in a lambda's frame, which is dead when the collection runs.
    []
    {
        for (int i = 0; i < 100; ++i)
            nabrix::ObjectNew(Mortal::StaticClass());
    }();
    ClobberStack();
    GC_gcollect();
    EXPECT_EQ(Mortal::s_Finalized, 0); // nothing runs on its own
    // Collecting merely queues the finalizers; they run here, on the calling thread's request.
    int ran = nabrix::RunPendingFinalizers();
    // Not an exact 100, because a stale address on the stack may keep some of the objects alive.
    EXPECT_GT(Mortal::s_Finalized, 0);
    EXPECT_LE(Mortal::s_Finalized, ran); // other finalizable garbage may run too
}

// The end of the process: objects still held (a handle, a static field)
// are finalized as well as garbage, each once, so whatever native memory
// their finalizers release is not left behind.
TEST(NabrixFinalizers, TheFinalPassFinalizesReachableObjectsOnce)
{
    // Uses up the finalizers still owed to older objects; without it the exact count of 3 below
    // would depend on which tests ran before.
    nabrix::RunFinalPass(); // what earlier tests left
    Mortal::s_Finalized = 0;
    // Reachable from a static, as a live script's object would be.
    [[maybe_unused]] static Object* s_Held = nullptr;
    s_Held = nabrix::ObjectNew(Mortal::StaticClass());
    // The handle is the second way to stay reachable, next to the static above.
    const uint32_t handle = nabrix::GCHandleNew(nabrix::ObjectNew(Mortal::StaticClass()));
    [] { nabrix::ObjectNew(Mortal::StaticClass()); }();
    ClobberStack();
    // One object held by the static, one by the handle and one that is garbage. The exact count is
    // possible because the pass does not depend on what the collector considers dead.
    EXPECT_EQ(nabrix::RunFinalPass(), 3);
    EXPECT_EQ(Mortal::s_Finalized, 3);
    // Two of the three are still referenced, so this shows that the pass remembers what it has
    // finalized.
    EXPECT_EQ(nabrix::RunFinalPass(), 0);
    EXPECT_EQ(Mortal::s_Finalized, 3);
    // The objects behind the handle and the static are already finalized, so both references are
    // dropped to let the memory go.
    nabrix::GCHandleFree(handle);
    s_Held = nullptr;
}

namespace NabrixTests
{
// Statics a launch changes, one of them filled by the class constructor with
// an animal counting the constructor's runs in its legs.
struct LaunchState : Object
{
    // Covers the kinds of statics a restart has to put back: a primitive, a value type, a
    // reference filled by the class constructor and one filled later by running code.
    NABRIX_CLASS_BODY(LaunchState);
    static int32_t s_Count;
    static Vec2 s_Where;
    static Animal* s_Made;
    static Animal* s_Kept;
    static int32_t s_ConstructorRuns; // not described: outside the runtime's view
};
// These initial values are what a restart has to bring back; the test repeats them as literals.
int32_t LaunchState::s_Count = 5;
Vec2 LaunchState::s_Where = {1.0f, 2.0f};
Animal* LaunchState::s_Made;
Animal* LaunchState::s_Kept;
int32_t LaunchState::s_ConstructorRuns;
} // namespace NabrixTests

NABRIX_DEFINE_CLASS(NabrixTests::LaunchState, Object, "NabrixTests", "Tests", "LaunchState")
{
    using L = NabrixTests::LaunchState;
    // Registers the address of the C++ static. Through it the runtime can write the starting value
    // back, so a static left out here, like the run counter, keeps its value over a restart.
    b.StaticField("s_Count", &L::s_Count);
    b.StaticField("s_Where", &L::s_Where);
    b.StaticField("s_Made", &L::s_Made);
    b.StaticField("s_Kept", &L::s_Kept);
    b.ClassConstructor(
        []
        {
            L::s_Made = static_cast<Animal*>(nabrix::ObjectNew(Animal::StaticClass()));
            // Stores the number of the run in the object itself, so the test can tell an object
            // made by the new start from one left over from the last.
            L::s_Made->legs = ++L::s_ConstructorRuns;
        });
}

// A start of the runtime after the final pass (a test's or the editor's next
// launch in the same process) begins from a fresh process's statics: each
// back to its value before any class constructor ran, then the constructors
// run again, so nothing the last launch left there (finalized by the pass) is
// reached. A start without a final pass changes nothing.
TEST(NabrixFinalizers, AStartAfterTheFinalPassBeginsFromAFreshProcesssStatics)
{
    auto start = [] { nabrix::Initialize("Nabrix Root Domain", "v2.0.50727"); };
    start(); // takes a final pass an earlier test ran
    ASSERT_NE(LaunchState::s_Made, nullptr) << "made by the class constructor";
    // A baseline and not a fixed 1, since earlier tests may already have caused restarts.
    const int32_t runs = LaunchState::s_ConstructorRuns;
    EXPECT_EQ(LaunchState::s_Made->legs, runs);
    EXPECT_EQ(LaunchState::s_Count, 5);

    // What a launch leaves behind.
    LaunchState::s_Count = 9;
    LaunchState::s_Where = Vec2{7.0f, 8.0f};
    LaunchState::s_Kept = static_cast<Animal*>(nabrix::ObjectNew(Animal::StaticClass()));
    // No final pass has happened since the last start, so this call must leave everything alone.
    start();
    EXPECT_EQ(LaunchState::s_Count, 9) << "no final pass, no restart";
    EXPECT_EQ(LaunchState::s_ConstructorRuns, runs);

    nabrix::RunFinalPass();
    // The pass itself resets nothing; the values go back at the following start.
    EXPECT_EQ(LaunchState::s_Count, 9) << "the ended launch's values stay readable until the next start";
    start();
    EXPECT_EQ(LaunchState::s_Count, 5);
    EXPECT_EQ(LaunchState::s_Where.x, 1.0f);
    EXPECT_EQ(LaunchState::s_Where.y, 2.0f);
    // Its value before any constructor ran was null, so the object from the ended launch is no
    // longer reachable from here.
    EXPECT_EQ(LaunchState::s_Kept, nullptr);
    ASSERT_EQ(LaunchState::s_ConstructorRuns, runs + 1) << "the class constructor ran again";
    ASSERT_NE(LaunchState::s_Made, nullptr);
    EXPECT_EQ(LaunchState::s_Made->legs, runs + 1) << "the new start's object";
    // The restart used up the final pass, so one more start is again without effect.
    start();
    EXPECT_EQ(LaunchState::s_ConstructorRuns, runs + 1) << "once per final pass";
}

TEST(NabrixInternalCalls, ExactThenCutName)
{
    // The variables serve as two distinct addresses to compare; nothing is ever called through
    // them.
    static int a, b;
    nabrix::AddInternalCall("Tests.Camera::get_fieldOfView", &a);
    nabrix::AddInternalCall("System.Array::GetRank()", &b);
    // The full name with its parameter list is not registered, so the lookup falls back to the
    // part before the parenthesis.
    EXPECT_EQ(nabrix::ResolveInternalCall("Tests.Camera::get_fieldOfView()"), &a);
    EXPECT_EQ(nabrix::ResolveInternalCall("System.Array::GetRank()"), &b);
    // The fallback works in one direction: a request without a parameter list does not find an
    // entry that was registered with one.
    EXPECT_EQ(nabrix::ResolveInternalCall("System.Array::GetRank"), nullptr);
    EXPECT_EQ(nabrix::ResolveInternalCall("Tests.Camera::get_near()"), nullptr);
    nabrix::AddInternalCall("Tests.Camera::get_fieldOfView", &b); // replaces
    EXPECT_EQ(nabrix::ResolveInternalCall("Tests.Camera::get_fieldOfView()"), &b);

    // Building the call object for an unregistered name succeeds; the managed exception comes when
    // it is called.
    nabrix::InternalCall<int32_t(int32_t)> missing("Tests.Nowhere::Call(System.Int32)");
    EXPECT_THROW(missing(1), nabrix::ManagedException);
}

TEST(NabrixLiveness, FindsExactlyTheReachableObjectsOfAClass)
{
    Animal* root = nabrix::New<Animal>();
    Dog* viaField = nabrix::New<Dog>();
    Dog* viaArray = nabrix::New<Dog>();
    Dog* viaList = nabrix::New<Dog>();
    Dog* viaValueType = nabrix::New<Dog>();
    Dog* unreachable = nabrix::New<Dog>();
    // Builds a chain with one Dog behind each kind of link: root leads to viaField, its field to
    // the array, the array to viaArray and the list, the list to viaList, and viaArray to the tags
    // whose element holds viaValueType.
    root->friendAnimal = viaField;
    auto* list = nabrix::New<System::Collections::Generic::List<Animal*>>();
    list->Add(viaList);
    // The list points back to the root, so a walk that did not remember visited objects would not
    // end.
    list->Add(root); // a cycle
    auto* array = nabrix::ArrayOf<Object*>::New(2);
    array->Items()[0] = viaArray;
    array->Items()[1] = list;
    // The field is declared as Animal but holds an array. The walk gets through it only by going
    // by the class in the object's header, not by the field's type.
    viaField->friendAnimal = reinterpret_cast<Animal*>(array);
    auto* tags = nabrix::ArrayOf<Tag>::New(1);
    tags->Items()[0].label = reinterpret_cast<String*>(viaValueType);
    viaArray->friendAnimal = reinterpret_cast<Animal*>(tags);

    std::set<Object*> found;
    // The callback receives objects in batches and cannot capture, so the set travels through the
    // user pointer.
    auto report = [](Object** objects, int count, void* user)
    {
        for (int i = 0; i < count; ++i)
            static_cast<std::set<Object*>*>(user)->insert(objects[i]);
    };
    nabrix::LivenessState* state = nabrix::LivenessBegin(Dog::StaticClass(), 0, report, &found);
    nabrix::LivenessFromRoot(root, state);
    nabrix::LivenessEnd(state);
    // The root is walked but not reported, because it is an Animal and not a Dog.
    EXPECT_EQ(found, (std::set<Object*>{viaField, viaArray, viaList, viaValueType}));
    // The object is still held by a local here: the walk follows managed references from its root
    // and does not look at the C++ stack.
    EXPECT_EQ(found.count(unreachable), 0u);

    // From statics: a static field and a registered root.
    found.clear();
    // The static is declared as a string; putting a Dog there works for the same reason as above,
    // the walk going by the object's own class.
    Animal::s_Registry = reinterpret_cast<String*>(viaList);
    Object* extraRoot = unreachable;
    // Registers the address of a local variable, so it has to be unregistered before the test
    // returns, or later walks would read a dead stack slot.
    nabrix::RegisterStaticRoot(&extraRoot);
    state = nabrix::LivenessBegin(Dog::StaticClass(), 10, report, &found);
    nabrix::LivenessFromStatics(state);
    nabrix::LivenessEnd(state);
    nabrix::UnregisterStaticRoot(&extraRoot);
    Animal::s_Registry = nullptr;
    EXPECT_EQ(found, (std::set<Object*>{viaList, unreachable}));
}

TEST(NabrixLiveness, SeesCoroutineLocals)
{
    // Made without a constructor, so its own name stays null and adds no second string to the
    // result below.
    Puppy* puppy = static_cast<Puppy*>(nabrix::ObjectNew(Puppy::StaticClass()));
    nabrix::Enumerator e = puppy->Count(1);
    e.Get()->MoveNext(); // the frame now holds its local string
    std::set<Object*> found;
    auto report = [](Object** objects, int count, void* user)
    {
        for (int i = 0; i < count; ++i)
            static_cast<std::set<Object*>*>(user)->insert(objects[i]);
    };
    // Asks for strings, so the boxed number that was just yielded is passed over and the
    // coroutine's local is the one hit.
    nabrix::LivenessState* state = nabrix::LivenessBegin(System::String::StaticClass(), 0, report, &found);
    nabrix::LivenessFromRoot(e.Get(), state);
    nabrix::LivenessEnd(state);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(Utf8(static_cast<String*>(*found.begin())), "kept alive");
}

TEST(NabrixAttributes, OnClassesFieldsAndMethods)
{
    std::vector<Object*> attrs;
    nabrix::GetCustomAttributes(Animal::StaticClass()->attributes, attrs);
    ASSERT_EQ(attrs.size(), 1u);
    EXPECT_EQ(attrs[0]->klass, Marker::StaticClass());
    std::vector<Object*> again;
    nabrix::GetCustomAttributes(Animal::StaticClass()->attributes, again);
    // Comparing addresses shows that the second query returned the same instance, not an equal new
    // one.
    EXPECT_EQ(again[0], attrs[0]); // made once
    EXPECT_EQ(nabrix::FindField(Animal::StaticClass(), "name")->attributes.size(), 1u);
    EXPECT_EQ(nabrix::FindMethod(Animal::StaticClass(), "Describe", 2)->attributes.size(), 1u);
}

TEST(NabrixList, LayoutAndOperations)
{
    using IntList = System::Collections::Generic::List<int32_t>;
    Class* k = IntList::StaticClass();
    EXPECT_STREQ(k->name, "List`1");
    EXPECT_EQ(k->image, nabrix::GetCorlib());
    EXPECT_EQ(k->byval.code, nabrix::kTypeGenericInst);
    ASSERT_GE(k->fields.size(), 4u);
    // The reference to the items comes second in the description yet sits at offset 16, right
    // after the header, so the field described before it takes up no room in the instance.
    EXPECT_STREQ(k->fields[1]->name, "_items");
    EXPECT_EQ(k->fields[1]->offset, 16);
    EXPECT_EQ(k->fields[1]->type->klass->elementClass, System::Int32::StaticClass());
    // The layout continues with an 8-byte reference at 16, the size at 24 and the version at 28.
    EXPECT_EQ(nabrix::FindField(k, "_size")->offset, 24);
    EXPECT_EQ(nabrix::FindField(k, "_version")->offset, 28);
    // Looking the name up gives the open generic definition, not the class for lists of int.
    EXPECT_EQ(nabrix::ClassFromName(nabrix::GetCorlib(), "System.Collections.Generic", "List`1"),
              nabrix::ListDefinitionClass());

    IntList* list = nabrix::New<IntList>();
    for (int i = 0; i < 10; ++i)
        list->Add(i);
    // Traced: 0 to 9 loses its first item and gets 42 in that place, giving 42, 1, 2 up to 9. The
    // count is 10 again and the value 9 is at index 9.
    list->RemoveAt(0);
    list->Insert(0, 42);
    EXPECT_EQ(list->get_Count(), 10);
    EXPECT_EQ(list->get_Item(0), 42);
    EXPECT_EQ(list->IndexOf(9), 9);
    EXPECT_TRUE(list->Remove(5));
    EXPECT_FALSE(list->Contains(5));
    // Removing the 5 leaves nine items, so index 9 is now one past the end and throws.
    EXPECT_THROW(list->get_Item(9), nabrix::ManagedException);
    EXPECT_EQ(list->ToArray()->Length(), 9);
}

TEST(NabrixDelegates, CombineRemoveInvoke)
{
    static int calls;
    calls = 0;
    struct Counter
    {
        static void Hit() { ++calls; }
    };
    (void)Counter::Hit;
    // A static method described on a test class is enough for delegates.
    nabrix::Method* twice = nabrix::FindMethod(Animal::StaticClass(), "Twice", 1);
    Dog* dog = nabrix::New<Dog>();
    nabrix::Method* speak = nabrix::FindMethod(Animal::StaticClass(), "Speak", 0);
    // Binds the dog to the method record found on Animal; which body runs is settled when the
    // delegate is invoked.
    auto* a = nabrix::DelegateCreate(System::Action::StaticClass(), dog, speak);
    // A static method needs no target. The same null with an instance method is refused when the
    // delegate is created, not when it is called.
    auto* b = nabrix::DelegateCreate(System::Action::StaticClass(), nullptr, twice);
    EXPECT_THROW(nabrix::DelegateCreate(System::Action::StaticClass(), nullptr, speak),
                 nabrix::ManagedException);
    System::Delegate* both = System::Delegate::Combine(a, b);
    // Combining flattens the lists, so adding a to the pair gives a, b, a and a length of 3.
    System::Delegate* three = System::Delegate::Combine(both, a);
    EXPECT_EQ(static_cast<System::MulticastDelegate*>(three)->delegates->Length(), 3);
    // Takes away the last a, leaving a, b, which equals the earlier pair. Removing the first one
    // would leave b, a.
    System::Delegate* removed = System::Delegate::Remove(three, a);
    EXPECT_TRUE(removed->Equals(both));
    // An empty invocation list is represented by null, so a caller has to expect null after a
    // removal.
    EXPECT_EQ(System::Delegate::Remove(a, a), nullptr);
    // The virtual method of the target's class runs.
    EXPECT_EQ(Utf8(nabrix::DelegateInvoke<String*>(a)), "woof");
}
