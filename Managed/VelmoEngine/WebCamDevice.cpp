/*
 * Registers the camera record with the runtime as a value type: two private fields and the two
 * getters that read them.
 */
#include "Managed/VelmoEngine/WebCamDevice.h"

using VelmoEngine::WebCamDevice;

NABRIX_DEFINE_VALUETYPE(WebCamDevice, "VelmoEngine", "VelmoEngine", "WebCamDevice")
{
    b.Field<&WebCamDevice::m_Name>("m_Name", nabrix::kFieldAttrPrivate);
    b.Field<&WebCamDevice::m_Flags>("m_Flags", nabrix::kFieldAttrPrivate);
    b.Method<&WebCamDevice::get_name>("get_name");
    b.Method<&WebCamDevice::get_isFrontFacing>("get_isFrontFacing");
}
