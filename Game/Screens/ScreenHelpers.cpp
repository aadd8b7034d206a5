/*
 * Gives the screens shared access to local texts, graphic colours, sounds and object visibility.
 * Scene references go through Required, which calls RaiseIfMissing, so a missing one raises at the
 * point of use. The sound functions work the other way: they catch managed errors and log them, so
 * a screen carries on without its sound.
 */
#include "Game/Screens/ScreenHelpers.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Graphic.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"

namespace GameScreens
{
// The list, the row and the cell are checked in turn: a row outside the list raises the index
// error, a missing list or cell the null-reference error.
System::String* LocalRow(int32_t row, const char* column)
{
    ZN::RowList* rows = GameData::DataContainer::localTextDataInfoTableList;
    if (rows == nullptr)
        nabrix::RaiseNullReference();
    if (row < 0 || row >= rows->get_Count())
        nabrix::RaiseIndexOutOfRange();
    System::Object* cell = ZN::Cell(rows->get_Item(row), column);
    if (cell == nullptr)
        nabrix::RaiseNullReference();
    return ZN::TextOf(cell);
}

void SetWhite(VelmoEngine::UI::Graphic* graphic, float alpha)
{
    Required(graphic)->set_color(VelmoEngine::Color{1, 1, 1, alpha});
}

// The colour is read, changed and written back whole, which keeps red, green and blue.
void SetAlpha(VelmoEngine::UI::Graphic* graphic, float alpha)
{
    VelmoEngine::Color color = Required(graphic)->get_color();
    color.a = alpha;
    graphic->set_color(color);
}

// The catch also covers managed errors raised inside the service's own call, so the log line does
// not prove that the service is missing. Both PlayBGM functions work the same way.
void PlayUIClip(GameActors::BGMManager::UIType type)
{
    try
    {
        GameActors::BGMManager* service = GameActors::BGMManager::instance.Get();
        if (!VelmoEngine::Object::op_Implicit(service))
            nabrix::RaiseNullReference();
        service->PlayUIClip(type);
    }
    catch (const nabrix::ManagedException&)
    {
        VelmoEngine::Debug::Log(ZN::Str("BGMManager null exception"));
    }
}

void PlayBGM(GameActors::BGMManager::BGMType type)
{
    try
    {
        GameActors::BGMManager* service = GameActors::BGMManager::instance.Get();
        if (!VelmoEngine::Object::op_Implicit(service))
            nabrix::RaiseNullReference();
        service->PlayBGM(type);
    }
    catch (const nabrix::ManagedException&)
    {
        VelmoEngine::Debug::Log(ZN::Str("BGMManager null exception"));
    }
}

void PlayBGM(GameActors::BGMManager::BGMType type, int32_t number)
{
    try
    {
        GameActors::BGMManager* service = GameActors::BGMManager::instance.Get();
        if (!VelmoEngine::Object::op_Implicit(service))
            nabrix::RaiseNullReference();
        service->PlayBGM(type, number);
    }
    catch (const nabrix::ManagedException&)
    {
        VelmoEngine::Debug::Log(ZN::Str("BGMManager null exception"));
    }
}

bool IsFirstLaunch()
{
    return GameData::UserData::get_IsFirstGameLaunched() || GameData::UserData::firstLaunchRun;
}

void SetActive(VelmoEngine::GameObject* object, bool active)
{
    Required(object)->SetActive(active);
}

bool IsShown(VelmoEngine::GameObject* object)
{
    return Required(object)->get_activeSelf();
}

// An engine object can be destroyed while its reference is still not null, hence the second test.
// Other managed objects, such as arrays, are tested for null only.
void RaiseIfMissing(System::Object* reference)
{
    if (reference == nullptr)
        nabrix::RaiseNullReference();
    if (auto* engineObject = nabrix::As<VelmoEngine::Object>(reference))
        if (!VelmoEngine::Object::op_Implicit(engineObject))
            nabrix::RaiseNullReference();
}
// std::stoi skips leading white space but stops at the first character that is no digit, so " 42"
// gives 42 while "42 " and "4x" fail the length test. Empty and out-of-range text throw inside the
// try and end in the same FormatException.
int32_t WholeNumber(const std::string& text)
{
    try
    {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size())
            return value;
    }
    catch (const std::exception&)
    {
    }
    nabrix::Throw<System::FormatException>(
        ZN::Str("Input string was not in a correct format: \"" + text + "\""));
}

} // namespace GameScreens
