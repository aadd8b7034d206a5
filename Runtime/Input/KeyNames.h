#pragma once
// Names of the key codes 0..569 (keys, mouse buttons, joystick buttons) and
// the lookups both ways. Names are lower case and compare exactly. The
// tables are built once by the input manager's class initialisation and
// only read afterwards (main thread).
#include <string>

enum
{
    kKeyCodeCount = 570,
    kMouseButton0Key = 323,
    kFirstJoystickButtonKey = 330,
    kJoystickButtonsPerJoystick = 20,
    kJoystickNameCount = 12, // 0 = any joystick, 1..11
};

// 0 when the name is not in the table (empty names too).
int StringToKey(const std::string& name);
// The empty string for a code without a name (or outside 0..569).
const std::string& KeyToString(int code);

void BuildKeyNameTables();
void FreeKeyNameTables();
