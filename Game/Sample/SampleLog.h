#pragma once
// What the sample scenes' scripts write to the log: each line names the
// frame it was written at, so a replayed run's lines can be compared whole.
#include <cstdint>
#include <string>

namespace System
{
struct String;
}
namespace VelmoEngine
{
struct Object;
}

namespace Sample
{
// The object's name, or "" for a destroyed or missing one.
std::string ObjectName(VelmoEngine::Object* object);
// The text as UTF-8 for a log line; "null" for a null string.
std::string LogText(System::String* text);
// Counts a frame of a script that acts once, reportFrame frames in: true on
// that frame alone (framesSeen then stays -1).
bool DueOnce(int32_t& framesSeen, int32_t reportFrame);
// Logs the text followed by " at frame " and the frame count.
void LogAtFrame(const std::string& text);
} // namespace Sample
