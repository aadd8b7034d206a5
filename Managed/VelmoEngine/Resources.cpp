#include "Managed/VelmoEngine/Resources.h"

NABRIX_DEFINE_CLASS(VelmoEngine::Resources, System::Object, "VelmoEngine", "VelmoEngine", "Resources")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
}
