#include "Runtime/Scripting/ScriptingThreadCheck.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/StringHelpers.h"

#include <cstring>

bool ScriptingCheckMainThread(const char* member)
{
    if (CurrentThreadIsMainThread())
        return true;
    const char* colons = std::strstr(member, "::");
    ErrorString(
        FormatString("%s can only be called from the main thread.", colons ? colons + 2 : member).c_str());
    return false;
}
