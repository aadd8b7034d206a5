// Which C++ types the class builders accept for fields, parameters and
// results. The builders assert this where the member is named, so a
// std::string field or a const char* parameter stops the build with the
// member in the message instead of deep inside the type mapping.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Coroutine.h"

namespace TypeCheckTests
{
enum class Declared : int32_t
{
    A
};
enum class Undeclared : int32_t
{
    B
};
struct Point
{
    NABRIX_CLASS_BODY(Point);
    float x, y;
};
struct PlainStruct
{
    int32_t value;
};
} // namespace TypeCheckTests

NABRIX_DECLARE_ENUM(TypeCheckTests::Declared);

TEST(ManagedTypeCheck, TheBuildersAcceptExactlyTheTypesWithAManagedCounterpart)
{
    using nabrix::HasManagedCounterpart;
    using namespace TypeCheckTests;
    static_assert(HasManagedCounterpart<int32_t>() && HasManagedCounterpart<bool>() &&
                  HasManagedCounterpart<char16_t>() && HasManagedCounterpart<double>());
    static_assert(HasManagedCounterpart<void>() && HasManagedCounterpart<void*>());
    static_assert(HasManagedCounterpart<System::String*>() && HasManagedCounterpart<System::Object*>());
    static_assert(HasManagedCounterpart<nabrix::ArrayOf<int32_t>*>());
    static_assert(HasManagedCounterpart<nabrix::Ref<System::String>>(), "null-checked reference fields");
    static_assert(HasManagedCounterpart<Point>() && HasManagedCounterpart<Point&>(),
                  "value types, by reference too");
    static_assert(HasManagedCounterpart<Declared>(), "an enum declared with NABRIX_DECLARE_ENUM");
    static_assert(HasManagedCounterpart<nabrix::Enumerator>(), "iterator methods");

    static_assert(!HasManagedCounterpart<std::string>());
    static_assert(!HasManagedCounterpart<const char*>());
    static_assert(!HasManagedCounterpart<char>());
    static_assert(!HasManagedCounterpart<PlainStruct>(), "a struct without NABRIX_CLASS_BODY");
    static_assert(!HasManagedCounterpart<PlainStruct*>());
    static_assert(!HasManagedCounterpart<Undeclared>(), "an enum without NABRIX_DECLARE_ENUM");
    SUCCEED();
}
