#pragma once
// A dictionary of keys to values of any type, as user information of
// notifications carries them.
#include <any>
#include <map>
#include <string>

using NSDictionary = std::map<std::string, std::any>;
