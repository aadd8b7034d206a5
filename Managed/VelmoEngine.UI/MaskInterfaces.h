#pragma once
// The two sides of masking: a component that masks what lies below it
// (IMask) and a graphic that masks can clip (IMaskable). C++ reaches them
// through AsInterface<I>(component), like the other UI interfaces.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine::UI
{
struct IMask : System::Object
{
    NABRIX_CLASS_BODY(IMask);
    // Whether the mask clips the graphics below it now.
    bool MaskEnabled();
};

struct IMaskable : System::Object
{
    NABRIX_CLASS_BODY(IMaskable);
    // A mask above changed: the masking state is recomputed when next needed.
    void ParentMaskStateChanged();
};
} // namespace VelmoEngine::UI
