/*
 * Turns engine objects and strings into text for the log and stamps each logged line with the
 * current frame count.
 */
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Time.h"

#include <vector>

namespace Sample
{
std::string ObjectName(VelmoEngine::Object* object)
{
    if (!VelmoEngine::Object::op_Implicit(object))
        return "";
    std::vector<char> name;
    nabrix::StringToUtf8(object->get_name().Get(), name);
    return std::string(name.data());
}

std::string LogText(System::String* text)
{
    if (text == nullptr)
        return "null";
    std::vector<char> bytes;
    nabrix::StringToUtf8(text, bytes);
    return std::string(bytes.data());
}

bool DueOnce(int32_t& framesSeen, int32_t reportFrame)
{
    // With framesSeen at 0 and reportFrame 3, the first three calls return false and raise it to
    // 3, and the fourth returns true; the -1 then fails the first test on later calls.
    if (framesSeen < 0 || framesSeen++ < reportFrame)
        return false;
    framesSeen = -1;
    return true;
}

void LogAtFrame(const std::string& text)
{
    VelmoEngine::Debug::Log(nabrix::StringNewUtf8(
        (text + " at frame " + std::to_string(VelmoEngine::Time::get_frameCount())).c_str()));
}
} // namespace Sample
