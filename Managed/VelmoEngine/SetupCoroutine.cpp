/*
 * Calls a script method by name with at most one boxed argument. InvokeMember and InvokeStatic
 * both go through InvokeByName, which walks the class and its bases for a method whose name,
 * staticness and parameter count fit. Bind then decides whether the argument suits the parameter
 * and fills the pointer that the runtime call reads, using CanWiden and Widen when a primitive has
 * to change type. A failed bind moves the search on to the next method; an exhausted search throws
 * MissingMethodException.
 */
#include "Managed/VelmoEngine/SetupCoroutine.h"

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Nabrix/Metadata.h"

using System::Object;
using System::String;
using VelmoEngine::SetupCoroutine;

NABRIX_DEFINE_CLASS(SetupCoroutine, System::Object, "VelmoEngine", "VelmoEngine", "SetupCoroutine")
{
    b.Constructor<&SetupCoroutine::Ctor>();
    b.Method<&SetupCoroutine::InvokeMember>("InvokeMember");
    b.Method<&SetupCoroutine::InvokeStatic>("InvokeStatic");
}

namespace
{
// Relies on the type codes from Char to U8 being contiguous. Boolean lies outside the range, so it
// does not count as an integer.
bool IsIntegerCode(int code)
{
    return code >= nabrix::kTypeChar && code <= nabrix::kTypeU8;
}

bool IsUnsignedCode(int code)
{
    return code == nabrix::kTypeChar || code == nabrix::kTypeU1 || code == nabrix::kTypeU2 ||
           code == nabrix::kTypeU4 || code == nabrix::kTypeU8;
}

int SizeOfCode(int code)
{
    switch (code)
    {
    case nabrix::kTypeI1:
    case nabrix::kTypeU1:
        return 1;
    case nabrix::kTypeChar:
    case nabrix::kTypeI2:
    case nabrix::kTypeU2:
        return 2;
    case nabrix::kTypeI4:
    case nabrix::kTypeU4:
    case nabrix::kTypeR4:
        return 4;
    // The 64-bit integers and double end up here.
    default:
        return 8;
    }
}

// The widening conversions of the default binder: an integer to a wider
// integer that holds all its values, or to a floating type; float to double.
bool CanWiden(int from, int to)
{
    if (from == to)
        return true;
    if (from == nabrix::kTypeR4)
        return to == nabrix::kTypeR8;
    if (!IsIntegerCode(from))
        return false;
    if (to == nabrix::kTypeR4 || to == nabrix::kTypeR8)
        return true;
    if (!IsIntegerCode(to) || to == nabrix::kTypeChar)
        return false;
    const int fromSize = from == nabrix::kTypeChar ? 2 : SizeOfCode(from);
    const int toSize = SizeOfCode(to);
    if (IsUnsignedCode(from))
        return IsUnsignedCode(to) ? toSize >= fromSize : toSize > fromSize;
    return !IsUnsignedCode(to) && toSize > fromSize;
}

// Reads a primitive of the code and writes it widened into `out` (8 bytes).
void Widen(int from, const void* value, int to, void* out)
{
    double real = 0;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    switch (from)
    {
    case nabrix::kTypeI1:
        integer = *static_cast<const int8_t*>(value);
        break;
    case nabrix::kTypeU1:
        unsignedInteger = *static_cast<const uint8_t*>(value);
        break;
    case nabrix::kTypeChar:
    case nabrix::kTypeU2:
        unsignedInteger = *static_cast<const uint16_t*>(value);
        break;
    case nabrix::kTypeI2:
        integer = *static_cast<const int16_t*>(value);
        break;
    case nabrix::kTypeI4:
        integer = *static_cast<const int32_t*>(value);
        break;
    case nabrix::kTypeU4:
        unsignedInteger = *static_cast<const uint32_t*>(value);
        break;
    case nabrix::kTypeI8:
        integer = *static_cast<const int64_t*>(value);
        break;
    case nabrix::kTypeU8:
        unsignedInteger = *static_cast<const uint64_t*>(value);
        break;
    case nabrix::kTypeR4:
        real = *static_cast<const float*>(value);
        break;
    case nabrix::kTypeR8:
        real = *static_cast<const double*>(value);
        break;
    default:
        break;
    }
    if (IsIntegerCode(from))
    {
        // Keeps the bit pattern, so the integer targets below can all be written from one
        // variable.
        if (IsUnsignedCode(from))
            integer = (int64_t)unsignedInteger;
        // Unsigned values convert from the unsigned variable. Going through int64_t would turn a
        // U8 of 2^63 or more into a negative number.
        real = IsUnsignedCode(from) ? (double)unsignedInteger : (double)integer;
    }
    switch (to)
    {
    case nabrix::kTypeR4:
        *static_cast<float*>(out) = (float)real;
        break;
    case nabrix::kTypeR8:
        *static_cast<double*>(out) = real;
        break;
    case nabrix::kTypeI2:
        *static_cast<int16_t*>(out) = (int16_t)integer;
        break;
    case nabrix::kTypeU2:
        *static_cast<uint16_t*>(out) = (uint16_t)integer;
        break;
    case nabrix::kTypeI4:
        *static_cast<int32_t*>(out) = (int32_t)integer;
        break;
    case nabrix::kTypeU4:
        *static_cast<uint32_t*>(out) = (uint32_t)integer;
        break;
    // Serves both I8 and U8, whose 64 bits are stored alike.
    default:
        *static_cast<int64_t*>(out) = integer;
        break;
    }
}

// Reference types and a null class report kTypeClass, which CanWiden does not widen to any
// primitive.
int PrimitiveCodeOf(nabrix::Class* klass)
{
    return klass != nullptr && klass->valueType ? (int)klass->byval.code : (int)nabrix::kTypeClass;
}

// Whether the argument binds to the parameter; fills the invoke slot.
bool Bind(const nabrix::Type* parameter, Object* argument, void** slot, uint64_t* scratch)
{
    if (parameter->byRef)
        return false;
    const int code = parameter->code;
    if (argument == nullptr)
    {
        // null binds to any reference parameter.
        *slot = nullptr;
        return code != nabrix::kTypeValueType && !(code >= nabrix::kTypeBoolean && code <= nabrix::kTypeR8);
    }
    nabrix::Class* argumentClass = argument->klass;
    if (code >= nabrix::kTypeBoolean && code <= nabrix::kTypeR8)
    {
        const int from = PrimitiveCodeOf(argumentClass);
        // The exact type needs no copy; the slot points into the boxed object.
        if (from == code)
        {
            *slot = nabrix::Unbox(argument);
            return true;
        }
        // Boolean binds to Boolean only, and that case has already returned above.
        if (from == nabrix::kTypeBoolean || code == nabrix::kTypeBoolean || !CanWiden(from, code))
            return false;
        Widen(from, nabrix::Unbox(argument), code, scratch);
        *slot = scratch;
        return true;
    }
    if (code == nabrix::kTypeValueType)
    {
        // Structs have no widening, so the class must be the very same one.
        if (argumentClass != parameter->klass)
            return false;
        *slot = nabrix::Unbox(argument);
        return true;
    }
    if (parameter->klass != nullptr && !nabrix::IsSubclassOf(argumentClass, parameter->klass))
        return false;
    *slot = argument;
    return true;
}

// Searches from the most derived class upwards and takes the first method that binds, without
// ranking overloads. A boxed I4 therefore goes to an I8 overload if that one comes earlier in the
// class's method list than the I4 one.
Object* InvokeByName(nabrix::Class* klass, Object* target, String* name, Object* variable, bool isStatic)
{
    if (name == nullptr)
        nabrix::RaiseNullReference();
    std::vector<char> utf8;
    nabrix::StringToUtf8(name, utf8);
    // The buffer may carry the terminating zero.
    std::string methodName(utf8.data(), utf8.size());
    methodName.resize(strlen(methodName.c_str()));
    // A null variable means a call without arguments, so it matches only methods with no
    // parameters.
    const int argumentCount = variable != nullptr ? 1 : 0;
    for (nabrix::Class* c = klass; c != nullptr; c = c->parent)
    {
        for (nabrix::Method* method : c->methods)
        {
            if (method->IsStatic() != isStatic || method->ParamCount() != argumentCount ||
                methodName != method->name)
                continue;
            void* args[1] = {nullptr};
            uint64_t scratch = 0;
            // A parameter that does not fit is no error yet, as a later overload or a base class
            // may still accept the argument.
            if (argumentCount == 1 && !Bind(method->params[0], variable, &args[0], &scratch))
                continue;
            // For a virtual method, calls the implementation that belongs to the target's own
            // class; the method found is the fallback when the lookup gives null.
            const nabrix::Method* resolved =
                !isStatic && method->IsVirtual() ? nabrix::GetVirtualMethod(target->klass, method) : method;
            Object* exception = nullptr;
            Object* result =
                nabrix::RuntimeInvoke(resolved != nullptr ? resolved : method, target, args, &exception);
            // The invoke hands a script exception back through the out parameter. Raising it again
            // passes it to the caller, so it is not mistaken for a null result.
            if (exception != nullptr)
                nabrix::Raise(exception);
            return result;
        }
    }
    const std::string message = "Method '" + std::string(klass->name) + "." + methodName + "' not found.";
    nabrix::Throw<System::MissingMethodException>(nabrix::StringNewUtf8(message.c_str()));
}
} // namespace

nabrix::Ref<Object> SetupCoroutine::InvokeMember(Object* behaviour, String* name, Object* variable)
{
    if (behaviour == nullptr)
        nabrix::RaiseNullReference();
    // Uses the object's own class, so methods of derived scripts are found before those of their
    // bases.
    return InvokeByName(behaviour->klass, behaviour, name, variable, false);
}

nabrix::Ref<Object> SetupCoroutine::InvokeStatic(System::Type* klass, String* name, Object* variable)
{
    if (klass == nullptr)
        nabrix::RaiseNullReference();
    return InvokeByName(klass->Class(), nullptr, name, variable, true);
}
