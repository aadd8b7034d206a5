#pragma once
// The bundle's information dictionary, read from "Info.json" in the bundle
// folder: an object whose members are texts, numbers, booleans (kept as
// their text) or arrays of texts.
#include <string>

class NSBundle;

// True when the file is missing (the dictionary stays as it is) or was read;
// false with an error naming the file and the key when it cannot be used.
bool LoadBundleInfoDictionary(NSBundle* bundle, std::string& error);
