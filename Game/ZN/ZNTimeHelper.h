#pragma once
// ZN.ZNTimeHelper: Unix time of the device's clock plus a settable offset
// (the server's time once it is known), and date-times from and to it.
#include "Platform/Nabrix/Corlib/DateTime.h"

namespace ZN
{
struct ZNTimeHelper : System::Object
{
    NABRIX_CLASS_BODY(ZNTimeHelper);

    // Seconds added to the device's clock.
    static double customInterval;

    static double get_currentTimestamp();
    static System::DateTime get_currentDateTime();
    static System::DateTime get_originDateTime();
    static System::DateTime ConvertFromUnixTimestamp(double timestamp);
    // The date-time's clock fields as they are: a local one is not moved to UTC.
    static double ConvertToUnixTimestamp(System::DateTime dateTime);
    // The current timestamp reads the given one from now on; 0 removes the offset.
    static void SetCustomTimestamp(double customCurrentTimestamp);
    // Finds "y-m-d h:m:s", else "y-m-d", anywhere in the text.
    static bool ConvertFromString(System::DateTime& resultDateTime, System::String* dateTimeText);
    static bool ConvertFromString(System::DateTime& resultDateTime, System::String* dateTimeText,
                                  System::DateTimeKind dateTimeKind);
};
} // namespace ZN
