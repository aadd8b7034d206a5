#pragma once
// How the stage dresses an object from its record: the animator takes the
// library of that name from the stage's animation table and plays the
// clip; art that is not animated shows the clip's first frame, still.
#include "Platform/Nabrix/Corlib/Corlib.h"

#include <string>

namespace Sk2D
{
struct sk2dSpriteAnimator;
}

namespace GameStage
{
// format with "{0}" replaced by `ep` (null counts as empty).
std::string LibraryName(const char* format, System::String* ep);
// A null animator raises NullReferenceException; a clip the library lacks
// leaves the animator without one.
void DressAnimator(Sk2D::sk2dSpriteAnimator* animator, const std::string& library, System::String* clip,
                   bool isAnim);
} // namespace GameStage
