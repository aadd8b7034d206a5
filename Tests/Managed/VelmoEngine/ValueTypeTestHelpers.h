#pragma once
// Small helpers shared by the managed value type tests.
#include <cstring>
#include <string>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace ValueTypeTests
{
inline std::string Text(System::String* s)
{
    return ScriptingStringToUtf8(s);
}

template <class T> System::Object* BoxValue(T value)
{
    return nabrix::Box(nabrix::ClassOfType<T>(), &value);
}

inline uint32_t Bits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// "Class: message" of the managed exception the call raises; "" when none.
template <class F> std::string Raised(F&& call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        auto* exception = static_cast<System::Exception*>(e.Get());
        return std::string(exception->klass->name) + ": " + Text(exception->get_Message());
    }
    return "";
}
} // namespace ValueTypeTests
