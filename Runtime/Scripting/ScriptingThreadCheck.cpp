/*
 * Logs the refusal behind the inline main-thread check, always returning false.
 */
#include "Runtime/Scripting/ScriptingThreadCheck.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"

#include <cstring>

bool ScriptingRefuseOffMainThread(const char* member)
{
    // "VelmoEngine.Object::Destroy" is logged as "Destroy".
    const char* colons = std::strstr(member, "::");
    ErrorString(
        FormatString("%s can only be called from the main thread.", colons ? colons + 2 : member).c_str());
    return false;
}
