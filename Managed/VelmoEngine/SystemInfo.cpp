#include "Managed/VelmoEngine/SystemInfo.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::SystemInfo;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_CLASS(SystemInfo, System::Object, "VelmoEngine", "VelmoEngine", "SystemInfo")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&SystemInfo::get_operatingSystem>("get_operatingSystem").Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_processorType>("get_processorType").Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_systemMemorySize>("get_systemMemorySize").Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_deviceUniqueIdentifier>("get_deviceUniqueIdentifier")
        .Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_deviceModel>("get_deviceModel").Attribute<WrapperlessIcall>();
}

#define VELMO_SYSTEMINFO_GETTER_(Type, Member)                                                               \
    Type SystemInfo::Member()                                                                                \
    {                                                                                                        \
        static nabrix::InternalCall<Type()> icall(kInternalCallLookup_SystemInfo_##Member);                  \
        return icall();                                                                                      \
    }
VELMO_SYSTEMINFO_GETTER_(System::String*, get_operatingSystem)
VELMO_SYSTEMINFO_GETTER_(System::String*, get_processorType)
VELMO_SYSTEMINFO_GETTER_(int32_t, get_systemMemorySize)
VELMO_SYSTEMINFO_GETTER_(System::String*, get_deviceUniqueIdentifier)
VELMO_SYSTEMINFO_GETTER_(System::String*, get_deviceModel)
#undef VELMO_SYSTEMINFO_GETTER_
