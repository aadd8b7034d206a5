#pragma once
// A managed string's UTF-8 straight into a std::string, apart from Runtime.h
// so that the runtime's own header stays free of <string>.
#include <string>

namespace System
{
struct String;
}

namespace nabrix
{
using String = System::String;

// The string's UTF-8 without a terminating 0 (null gives ""), unpaired
// surrogates as their 3-byte form: the bytes of StringToUtf8 into a vector.
void StringToUtf8(const String* str, std::string& out);
} // namespace nabrix
