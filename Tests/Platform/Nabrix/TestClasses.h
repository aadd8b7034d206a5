/*
 * Declares a small class family that covers the member shapes the runtime has to describe:
 * references, value types, an enum, statics, virtual methods, a by-reference parameter, a
 * coroutine and a finalizer. The NABRIX_CLASS_BODY types are matched by definition blocks in the
 * source file, which give their members registered names.
 */
#pragma once
// Managed classes used by the runtime tests.
#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Nabrix/Coroutine.h"

namespace NabrixTests
{
using System::Object;
using System::String;

enum class Mood : uint8_t
{
    Calm = 0,
    Angry = 7,
};

struct Vec2
{
    NABRIX_CLASS_BODY(Vec2);
    float x, y;

    // Negative zero counts as zero here, while a NaN in either part does not.
    bool IsZero() const { return x == 0.0f && y == 0.0f; }
};

// A value type that holds a reference.
struct Tag
{
    NABRIX_CLASS_BODY(Tag);
    int32_t id;
    nabrix::Ref<String> label;
};

struct Marker : System::Attribute
{
    NABRIX_CLASS_BODY(Marker);
};

struct Animal : Object
{
    NABRIX_CLASS_BODY(Animal);
    int32_t legs;
    nabrix::Ref<String> name;
    // Embedded by value, so the string reference in Tag lies inside the Animal object itself.
    Tag tag;
    nabrix::Ref<Animal> friendAnimal;
    static String* s_Registry;
    static int32_t s_Constructed;

    void Ctor();
    String* Speak();
    String* Describe(int32_t times, String* suffix);
    static int32_t Twice(int32_t v) { return v * 2; }
    void Fail();
    // Leaves the animal unchanged and answers only through the reference: with legs at 4 the
    // caller's variable becomes 5.
    void Grow(int32_t& legsOut) { legsOut = legs + 1; }
};

struct Dog : Animal
{
    NABRIX_CLASS_BODY(Dog);
    int8_t small;
    double weight;
    Mood mood;
    Vec2 position;

    void Ctor();
    String* Speak();
};

struct Puppy : Dog
{
    NABRIX_CLASS_BODY(Puppy);
    String* Speak();
    nabrix::Enumerator Count(int32_t to);
};

// Counts finalizations.
struct Mortal : Object
{
    NABRIX_CLASS_BODY(Mortal);
    static int32_t s_Finalized;
    void Finalize() { ++s_Finalized; }
};
} // namespace NabrixTests

NABRIX_DECLARE_ENUM(NabrixTests::Mood);
