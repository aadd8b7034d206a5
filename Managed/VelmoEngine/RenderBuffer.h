#pragma once
// VelmoEngine.RenderBuffer: a colour or depth buffer of a render texture or
// of a display's surface.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct RenderBuffer
{
    NABRIX_CLASS_BODY(RenderBuffer);
    int32_t m_RenderTextureInstanceID;
    void* m_BufferPtr;
};
} // namespace VelmoEngine
