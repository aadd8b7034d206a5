#include "Managed/VelmoEngine.UI/MaskInterfaces.h"

using VelmoEngine::UI::IMask;
using VelmoEngine::UI::IMaskable;

NABRIX_DEFINE_INTERFACE(IMask, "VelmoEngine.UI", "VelmoEngine.UI", "IMask")
{
    b.Abstract<&IMask::MaskEnabled>("MaskEnabled");
}
bool IMask::MaskEnabled()
{
    return nabrix::CallVirtual<&IMask::MaskEnabled>(this);
}

NABRIX_DEFINE_INTERFACE(IMaskable, "VelmoEngine.UI", "VelmoEngine.UI", "IMaskable")
{
    b.Abstract<&IMaskable::ParentMaskStateChanged>("ParentMaskStateChanged");
}
void IMaskable::ParentMaskStateChanged()
{
    nabrix::CallVirtual<&IMaskable::ParentMaskStateChanged>(this);
}
