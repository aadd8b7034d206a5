/*
 * Registers the test classes with the Nabrix runtime and supplies the method bodies that don't sit
 * in the header. The definition blocks use a builder, b, to tie a registered name to a C++ member,
 * so a member added to a class also needs a line here to be found by name. Animal, Dog and Puppy
 * form one inheritance chain, with Speak declared virtual at the top and overridden twice, so the
 * string it returns shows which body ran. The static counters only go up here.
 */
#include "Tests/Platform/Nabrix/TestClasses.h"

#include "Platform/Nabrix/Metadata.h"

using namespace NabrixTests;

String* Animal::s_Registry;
int32_t Animal::s_Constructed;
int32_t Mortal::s_Finalized;

NABRIX_DEFINE_ENUM(Mood, "NabrixTests", "Tests", "Mood")
{
    // These names and numbers repeat the enum in the header by hand, so a change to one needs the
    // same change in the other.
    b.Value("Calm", 0);
    b.Value("Angry", 7);
}

NABRIX_DEFINE_VALUETYPE(Vec2, "NabrixTests", "Tests", "Vec2")
{
    b.Field<&Vec2::x>("x");
    b.Field<&Vec2::y>("y");
    b.Method<&Vec2::IsZero>("IsZero");
}

NABRIX_DEFINE_VALUETYPE(Tag, "NabrixTests", "Tests", "Tag")
{
    b.Field<&Tag::id>("id");
    b.Field<&Tag::label>("label");
}

NABRIX_DEFINE_CLASS(Marker, System::Attribute, "NabrixTests", "Tests", "Marker") {}

NABRIX_DEFINE_CLASS(Animal, Object, "NabrixTests", "Tests", "Animal")
{
    b.Attribute<Marker>();
    b.Field<&Animal::legs>("legs");
    b.Field<&Animal::name>("name", nabrix::kFieldAttrPrivate).Attribute<Marker>();
    b.Field<&Animal::tag>("tag");
    b.Field<&Animal::friendAnimal>("friendAnimal");
    b.StaticField("s_Registry", &Animal::s_Registry);
    b.Constructor<&Animal::Ctor>();
    b.Virtual<&Animal::Speak>("Speak");
    b.Method<&Animal::Describe>("Describe").Attribute<Marker>();
    b.Method<&Animal::Twice>("Twice");
    b.Method<&Animal::Fail>("Fail");
    b.Method<&Animal::Grow>("Grow");
}

void Animal::Ctor()
{
    legs = 4;
    name = nabrix::StringNewUtf8("animal");
    ++s_Constructed;
}

String* Animal::Speak()
{
    return nabrix::StringNewUtf8("...");
}

String* Animal::Describe(int32_t times, String* suffix)
{
    std::vector<char> text;
    // The buffer comes back zero-terminated, so data() can be appended as a C string. With times 3
    // and suffix "ab" the result is "ababab"; zero or negative times give an empty string.
    nabrix::StringToUtf8(suffix, text);
    std::string s;
    for (int32_t i = 0; i < times; ++i)
        s += text.data();
    return nabrix::StringNewUtf8(s.c_str());
}

void Animal::Fail()
{
    nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("failed on purpose"));
}

NABRIX_DEFINE_CLASS(Dog, Animal, "NabrixTests", "Tests", "Dog")
{
    b.Field<&Dog::small>("small");
    b.Field<&Dog::weight>("weight");
    b.Field<&Dog::mood>("mood");
    b.Field<&Dog::position>("position");
    b.Constructor<&Dog::Ctor>();
    b.Override<&Dog::Speak>("Speak");
}

void Dog::Ctor()
{
    // Ctor is a plain method that hides the base one, so the base part has to be called by hand.
    // Without it a Dog would lack its legs and name and would not be counted in s_Constructed.
    Animal::Ctor();
    mood = Mood::Angry;
}

String* Dog::Speak()
{
    return nabrix::StringNewUtf8("woof");
}

NABRIX_DEFINE_CLASS(Puppy, Dog, "NabrixTests", "Tests", "Puppy")
{
    b.Override<&Puppy::Speak>("Speak");
    b.Method<&Puppy::Count>("Count");
}

String* Puppy::Speak()
{
    return nabrix::StringNewUtf8("yip");
}

nabrix::Enumerator Puppy::Count(int32_t to)
{
    // A local that only the coroutine frame holds.
    String* local = nabrix::StringNewUtf8("kept alive");
    // Yields a number and then the string on each round: Count(2) gives 1, "kept alive", 2, "kept
    // alive". With to below 1 it yields nothing.
    for (int32_t i = 1; i <= to; ++i)
    {
        co_yield i;
        co_yield local;
    }
}

NABRIX_DEFINE_CLASS(Mortal, Object, "NabrixTests", "Tests", "Mortal")
{
    b.Finalizer<&Mortal::Finalize>();
}
