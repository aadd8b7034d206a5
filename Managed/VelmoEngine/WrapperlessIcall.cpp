/*
 * Registers the marker attribute and its parameterless constructor with the runtime.
 */
#include "Managed/VelmoEngine/WrapperlessIcall.h"

NABRIX_DEFINE_CLASS(VelmoEngine::WrapperlessIcall, System::Attribute, "VelmoEngine", "VelmoEngine",
                    "WrapperlessIcall")
{
    b.Constructor<&VelmoEngine::WrapperlessIcall::Ctor>();
}
