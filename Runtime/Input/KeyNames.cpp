/*
 * Keeps two tables, code to name and name to code, and answers lookups from them. They are built
 * and freed as a pair, the second derived from the first, and a lookup that finds its table
 * missing builds both. A reference that KeyToString returns into the table dies with the next
 * rebuild or free.
 */
#include "Runtime/Input/KeyNames.h"

#include <cstdio>
#include <map>

namespace
{
// Indexed by code; empty = no name.
std::string* g_KeyNames = nullptr;
std::map<std::string, int>* g_KeyByName = nullptr;
const std::string g_NoName;

void Name(int code, const std::string& name)
{
    g_KeyNames[code] = name;
}

void EnterFixedNames()
{
    Name(8, "backspace");
    Name(9, "tab");
    Name(12, "clear");
    Name(13, "return");
    Name(19, "pause");
    Name(27, "escape");
    Name(32, "space");
    // Code 37 gets no name here, and neither do 65 to 90.
    for (int code = 33; code <= 64; code++)
        if (code != 37)
            Name(code, std::string(1, (char)code));
    for (int code = 91; code <= 122; code++)
        Name(code, std::string(1, (char)code));
    Name(127, "delete");
    for (int n = 0; n < 96; n++)
        Name(160 + n, "world " + std::to_string(n));
    for (int n = 0; n < 10; n++)
        Name(256 + n, "[" + std::to_string(n) + "]");
    const char* const keypad[] = {"[.]",  "[/]",   "[*]",  "[-]",    "[+]",  "enter", "equals",  "up",
                                  "down", "right", "left", "insert", "home", "end",   "page up", "page down"};
    // Position in the list sets the code: the 16 names fill 266 to 281, right up to f1 at 282, so
    // an insertion would shift the later ones.
    for (int i = 0; i < (int)(sizeof(keypad) / sizeof(keypad[0])); i++)
        Name(266 + i, keypad[i]);
    for (int n = 1; n <= 15; n++)
        Name(281 + n, "f" + std::to_string(n));
    const char* const modifiers[] = {"numlock",    "caps lock",    "scroll lock", "right shift", "left shift",
                                     "right ctrl", "left ctrl",    "right alt",   "left alt",    "right cmd",
                                     "left cmd",   "left super",   "right super", "alt gr",      "compose",
                                     "help",       "print screen", "sys req",     "break",       "menu",
                                     "power",      "euro",         "undo"};
    // These 23 names fill 300 to 322, directly below mouse 0 at 323.
    for (int i = 0; i < (int)(sizeof(modifiers) / sizeof(modifiers[0])); i++)
        Name(300 + i, modifiers[i]);
    for (int n = 0; n <= 6; n++)
        Name(kMouseButton0Key + n, "mouse " + std::to_string(n));
}

void EnterJoystickNames()
{
    char text[48];
    for (int j = 0; j < kJoystickNameCount; j++)
    {
        for (int b = 0; b < kJoystickButtonsPerJoystick; b++)
        {
            if (j == 0)
                std::snprintf(text, sizeof text, "joystick button %d", b);
            else
                std::snprintf(text, sizeof text, "joystick %d button %d", j, b);
            // Joystick 2, button 5 gets 330 + 20 * 2 + 5 = 375; joystick 11, button 19 gets 569,
            // the last code.
            Name(kFirstJoystickButtonKey + kJoystickButtonsPerJoystick * j + b, text);
        }
    }
}
} // namespace

void BuildKeyNameTables()
{
    // Freeing first makes a repeated build replace the tables instead of leaking them.
    FreeKeyNameTables();
    g_KeyNames = new std::string[kKeyCodeCount];
    g_KeyByName = new std::map<std::string, int>;
    EnterFixedNames();
    EnterJoystickNames();
    // emplace keeps an existing entry, so of two codes with one name the lower would win.
    for (int code = 0; code < kKeyCodeCount; code++)
        if (!g_KeyNames[code].empty())
            g_KeyByName->emplace(g_KeyNames[code], code);
}

void FreeKeyNameTables()
{
    delete[] g_KeyNames;
    // The lookups test these pointers for null to decide on a rebuild.
    g_KeyNames = nullptr;
    delete g_KeyByName;
    g_KeyByName = nullptr;
}

int StringToKey(const std::string& name)
{
    if (g_KeyByName == nullptr)
        BuildKeyNameTables();
    auto it = g_KeyByName->find(name);
    return it == g_KeyByName->end() ? 0 : it->second;
}

const std::string& KeyToString(int code)
{
    if (g_KeyNames == nullptr)
        BuildKeyNameTables();
    if (code < 0 || code >= kKeyCodeCount)
        return g_NoName;
    return g_KeyNames[code];
}
