#pragma once
// Number and composite formatting of the class library, with the rules of the
// .NET Framework 4 invariant culture:
//
// - standard numeric format strings: a letter and at most two digits ("G",
//   "F1", "E3", "N0", "P", "C", "R", "D5", "X8"); null or "" is "G";
// - a float keeps 7 significant digits and a double 15 before a format rounds
//   them again ("G" beyond 7 or "E" beyond 6 digits keep 9 for a float, 17
//   for a double), so 123456.78f with "F2" is "123456.80";
// - digits round half away from zero ("F1" of 1.25 is "1.3");
// - a result that rounds to zero has no sign ("F1" of -0.04 is "0.0", -0 is "0");
// - NaN, "Infinity" and "-Infinity" whatever the format;
// - exponents: "E+15" and "E-05" in "G", "E+015" in "E".
//
// Custom format strings ("0.00", "#,##0") are not supported: they fail like
// an invalid format.
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Nabrix/Corlib/Corlib.h"

namespace nabrix
{
// Each appends the text of the value to out; false (out unchanged) when the
// format is not a valid standard format for the type.
bool FormatSingle(float value, std::u16string_view format, std::u16string& out);
bool FormatDouble(double value, std::u16string_view format, std::u16string& out);
// sizeBytes (1, 2, 4 or 8) is the width of the managed type: "X" writes a
// negative value as the two's complement of that width.
bool FormatSigned(int64_t value, int sizeBytes, std::u16string_view format, std::u16string& out);
bool FormatUnsigned(uint64_t value, int sizeBytes, std::u16string_view format, std::u16string& out);

// Managed forms (Single.ToString(format) and the like): a null format is "G";
// an invalid format raises System.FormatException.
String* SingleToString(float value, String* format);
String* DoubleToString(double value, String* format);
String* Int32ToString(int32_t value, String* format);

// The text of one argument of a composite format: "" for null, the number
// rules above for boxed numbers, the name of an enum value, "True"/"False",
// else the object's ToString() (format ignored).
void AppendFormattedObject(Object* arg, std::u16string_view format, std::u16string& out);

// System.String.Format(format, args): "{index[,alignment][:format]}" items,
// "{{" and "}}" for braces. ArgumentNullException for a null format or args;
// FormatException for a malformed format or an index outside args.
String* StringFormat(String* format, ArrayOf<Object*>* args);
} // namespace nabrix
