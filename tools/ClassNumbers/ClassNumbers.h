#pragma once
// The native class numbers in use, as the text of docs/class-numbers.md:
// every class the registry holds (start it with the whole class list first,
// as the player does), by number, with its name and base class.
#include <string>

std::string FormatClassNumbersDocument();
