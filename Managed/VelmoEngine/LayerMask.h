#pragma once
// VelmoEngine.LayerMask (a set of the 32 layers), VelmoEngine.TrackedReference
// (the base of managed objects standing for native records that are not
// engine objects) and VelmoEngine.VelmoString (composite formatting).
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct LayerMask
{
    NABRIX_CLASS_BODY(LayerMask);
    int32_t m_Mask; // bit n stands for layer n

    int32_t get_value() { return m_Mask; }
    void set_value(int32_t value) { m_Mask = value; }
    static int32_t op_Implicit(LayerMask mask) { return mask.m_Mask; }
    static LayerMask op_Implicit(int32_t intVal) { return LayerMask{intVal}; }
    static nabrix::Ref<System::String> LayerToName(int32_t layer);
    static int32_t NameToLayer(System::String* layerName);
    static int32_t GetMask(nabrix::ArrayOf<System::String*>* layerNames);
};

struct TrackedReference : System::Object
{
    NABRIX_CLASS_BODY(TrackedReference);
    void* m_Ptr; // the native record; null when there is none

    static bool op_Equality(TrackedReference* x, TrackedReference* y);
    bool Equals(System::Object* o);
    int32_t GetHashCode();
};

struct VelmoString : System::Object
{
    NABRIX_CLASS_BODY(VelmoString);
    static nabrix::Ref<System::String> Format(System::String* fmt, nabrix::ArrayOf<System::Object*>* args);
};
} // namespace VelmoEngine
