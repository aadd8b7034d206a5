#pragma once
// The copies of the data tables and stage texts shipped with the game: the
// engine resource "DataStorage/" + name, read as a text asset's bytes.
#include "Platform/Nabrix/Corlib/Corlib.h"

#include <string>

namespace GameData
{
// The bytes of the shipped text asset at the resource path, null when there
// is none. A path that leaves the resources ("..", a leading "/") is none.
nabrix::ArrayOf<uint8_t>* LoadShippedTextAsset(System::String* resourcePath);

// Whether the shipped text asset at the resource path is there and holds
// bytes, without reading it. `path` is the file found, or (missing) the
// ".txt" file it would be. Native only.
enum class ShippedFileState
{
    Present,
    Empty,
    Missing,
};
ShippedFileState FindShippedTextAsset(const std::string& resourcePath, std::string& path);
} // namespace GameData
