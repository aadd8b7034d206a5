#pragma once
// What every screen of the game does the same way: local texts by row
// position, white fades of UI graphics, guarded interface sounds, and
// checked scene references (a missing one raises the null-reference error,
// which stops the frame's update with a logged managed exception).
#include "Game/Actors/BGMManager.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Platform/Nabrix/Corlib/Corlib.h"

#include <string>

namespace VelmoEngine
{
struct GameObject;
namespace UI
{
struct Graphic;
}
} // namespace VelmoEngine

namespace GameScreens
{
// Column `column` of local-text row `row` (from 0, in file order) of the
// current language; a missing row or column raises.
System::String* LocalRow(int32_t row, const char* column);
// White with alpha `alpha`.
void SetWhite(VelmoEngine::UI::Graphic* graphic, float alpha);
// The graphic's own colour with alpha `alpha`.
void SetAlpha(VelmoEngine::UI::Graphic* graphic, float alpha);
// The interface sound, or the log line "BGMManager null exception" when
// the scene has no music and sound service.
void PlayUIClip(GameActors::BGMManager::UIType type);
void SetActive(VelmoEngine::GameObject* object, bool active);
// The whole number the text holds; anything else (blank, trailing
// characters, out of range) raises FormatException.
int32_t WholeNumber(const std::string& text);
// The player had no user table when this run started.
bool IsFirstLaunch();
bool IsShown(VelmoEngine::GameObject* object);
// The reference, or the null-reference error when the scene left it empty
// (or its object was destroyed).
template <class T> T* Required(T* reference);
void RaiseIfMissing(System::Object* reference);
// Element i of a scene array; a missing array or index raises.
template <class T> T& At(nabrix::ArrayOf<T>* array, int32_t i)
{
    if (array == nullptr)
        nabrix::RaiseNullReference();
    return (*array)[i];
}
template <class T> T& At(const nabrix::Ref<nabrix::ArrayOf<T>>& array, int32_t i)
{
    return At(array.Get(), i);
}
// The array of a screen's own state at its length: a scene's data brings
// such fields empty, over what the constructor made.
template <class T> void Sized(nabrix::Ref<nabrix::ArrayOf<T>>& array, int32_t length)
{
    if (array.Get() == nullptr || array->Length() != length)
        array = nabrix::ArrayOf<T>::New(length);
}
// The music change, or the log line "BGMManager null exception" when the
// scene has no music and sound service.
void PlayBGM(GameActors::BGMManager::BGMType type);
// The same with a stage number (EPISODE) or a story's index (THEME).
void PlayBGM(GameActors::BGMManager::BGMType type, int32_t number);

template <class T> T* Required(T* reference)
{
    RaiseIfMissing(reference);
    return reference;
}
} // namespace GameScreens
