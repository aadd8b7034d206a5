#pragma once
// What the sample scenes' scripts write to the log: each line names the
// frame it was written at, so a replayed run's lines can be compared whole.
#include <string>

namespace VelmoEngine
{
struct Object;
}

namespace Sample
{
// The object's name, or "" for a destroyed or missing one.
std::string ObjectName(VelmoEngine::Object* object);
// Logs the text followed by " at frame " and the frame count.
void LogAtFrame(const std::string& text);
} // namespace Sample
