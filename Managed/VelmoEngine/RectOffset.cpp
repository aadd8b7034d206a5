/*
 * Registers RectOffset and connects it to the native margins record. One group of constructors
 * asks native code for a record through Init, and the other adopts a pointer it is given;
 * m_SourceStyle remembers which case applies, and Finalize reads it to decide whether to call
 * Cleanup. Getters, setters, sums and the rectangle operations are single internal calls, so no
 * margin value is cached on this side.
 */
#include "Managed/VelmoEngine/RectOffset.h"

#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Rect;
using VelmoEngine::RectOffset;

NABRIX_DEFINE_CLASS(RectOffset, System::Object, "VelmoEngine", "VelmoEngine", "RectOffset")
{
    using R = RectOffset;
    using VelmoEngine::WrapperlessIcall;
    b.Flags(nabrix::kTypeAttrSealed);
    // A native address means nothing outside the running process, so the field must stay out of
    // serialized data.
    b.Field<&R::m_Ptr>("m_Ptr", uint16_t(0x3) /* assembly */ | nabrix::kFieldAttrNotSerialized);
    b.Field<&R::m_SourceStyle>("m_SourceStyle", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized |
                                                    nabrix::kFieldAttrInitOnly);
    b.Constructor<static_cast<void (R::*)()>(&R::Ctor)>();
    b.Constructor<static_cast<void (R::*)(int32_t, int32_t, int32_t, int32_t)>(&R::Ctor)>();
    b.Constructor<static_cast<void (R::*)(System::Object*, void*)>(&R::Ctor)>();
    b.Finalizer<&R::Finalize>();
    b.Method<&R::Init>("Init", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&R::Cleanup>("Cleanup", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&R::get_left>("get_left").Attribute<WrapperlessIcall>();
    b.Method<&R::set_left>("set_left").Attribute<WrapperlessIcall>();
    b.Method<&R::get_right>("get_right").Attribute<WrapperlessIcall>();
    b.Method<&R::set_right>("set_right").Attribute<WrapperlessIcall>();
    b.Method<&R::get_top>("get_top").Attribute<WrapperlessIcall>();
    b.Method<&R::set_top>("set_top").Attribute<WrapperlessIcall>();
    b.Method<&R::get_bottom>("get_bottom").Attribute<WrapperlessIcall>();
    b.Method<&R::set_bottom>("set_bottom").Attribute<WrapperlessIcall>();
    b.Method<&R::get_horizontal>("get_horizontal").Attribute<WrapperlessIcall>();
    b.Method<&R::get_vertical>("get_vertical").Attribute<WrapperlessIcall>();
    b.Method<&R::Add>("Add");
    b.Method<&R::Remove>("Remove");
    b.Method<&R::INTERNAL_CALL_Add>("INTERNAL_CALL_Add", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&R::INTERNAL_CALL_Remove>("INTERNAL_CALL_Remove", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Override<&R::ToString>("ToString");
}

// Leaves m_SourceStyle alone: it has to be null for Finalize to release the record made here.
void RectOffset::Ctor()
{
    Init();
}

void RectOffset::Ctor(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // Must come before the setters, which need a record to write to.
    Init();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

// Skips Init, which would make a record of its own. sourceStyle must not be null: it is the only
// sign that the record is borrowed, and without it Finalize would call Cleanup for a record owned
// elsewhere.
void RectOffset::Ctor(System::Object* sourceStyle, void* source)
{
    m_Ptr = source;
    m_SourceStyle = sourceStyle;
}

void RectOffset::Finalize()
{
    // A borrowed record belongs to its style.
    if (m_SourceStyle.Get() == nullptr)
        Cleanup();
}

// Forms the whole end of a method body: it declares that method's own static binding, then returns
// the call's result. Pasting Id onto the prefix selects the lookup entry, so RectOffset_get_left
// uses kInternalCallLookup_RectOffset_get_left. In the void methods the return is still valid C++,
// as the call itself yields void.
#define VELMO_RECTOFFSET_CALL(Id, Signature, ...)                                                            \
    static nabrix::InternalCall<Signature> icall(kInternalCallLookup_##Id);                                  \
    return icall(__VA_ARGS__)

// Like the accessors below, passes the object and not m_Ptr, so native code has to reach the
// record through the object.
void RectOffset::Init()
{
    VELMO_RECTOFFSET_CALL(RectOffset_Init, void(RectOffset*), this);
}
void RectOffset::Cleanup()
{
    VELMO_RECTOFFSET_CALL(RectOffset_Cleanup, void(RectOffset*), this);
}
int32_t RectOffset::get_left()
{
    VELMO_RECTOFFSET_CALL(RectOffset_get_left, int32_t(RectOffset*), this);
}
void RectOffset::set_left(int32_t value)
{
    VELMO_RECTOFFSET_CALL(RectOffset_set_left, void(RectOffset*, int32_t), this, value);
}
int32_t RectOffset::get_right()
{
    VELMO_RECTOFFSET_CALL(RectOffset_get_right, int32_t(RectOffset*), this);
}
void RectOffset::set_right(int32_t value)
{
    VELMO_RECTOFFSET_CALL(RectOffset_set_right, void(RectOffset*, int32_t), this, value);
}
int32_t RectOffset::get_top()
{
    VELMO_RECTOFFSET_CALL(RectOffset_get_top, int32_t(RectOffset*), this);
}
void RectOffset::set_top(int32_t value)
{
    VELMO_RECTOFFSET_CALL(RectOffset_set_top, void(RectOffset*, int32_t), this, value);
}
int32_t RectOffset::get_bottom()
{
    VELMO_RECTOFFSET_CALL(RectOffset_get_bottom, int32_t(RectOffset*), this);
}
void RectOffset::set_bottom(int32_t value)
{
    VELMO_RECTOFFSET_CALL(RectOffset_set_bottom, void(RectOffset*, int32_t), this, value);
}
// The total comes from native code and is not added up from get_left and get_right here;
// get_vertical works the same way.
int32_t RectOffset::get_horizontal()
{
    VELMO_RECTOFFSET_CALL(RectOffset_get_horizontal, int32_t(RectOffset*), this);
}
int32_t RectOffset::get_vertical()
{
    VELMO_RECTOFFSET_CALL(RectOffset_get_vertical, int32_t(RectOffset*), this);
}
// Static, so the object is an explicit first argument. rect refers to the copy that Add received
// by value, which keeps the caller's rectangle out of it.
Rect RectOffset::INTERNAL_CALL_Add(RectOffset* self, Rect& rect)
{
    VELMO_RECTOFFSET_CALL(RectOffset_INTERNAL_CALL_Add, Rect(RectOffset*, Rect&), self, rect);
}
Rect RectOffset::INTERNAL_CALL_Remove(RectOffset* self, Rect& rect)
{
    VELMO_RECTOFFSET_CALL(RectOffset_INTERNAL_CALL_Remove, Rect(RectOffset*, Rect&), self, rect);
}
#undef VELMO_RECTOFFSET_CALL

System::String* RectOffset::ToString()
{
    // The array order must follow the placeholders: left, right, top, bottom, the same order as
    // the four-argument constructor. Margins 1, 2, 3, 4 print as "RectOffset (l:1 r:2 t:3 b:4)".
    auto* args = nabrix::ArrayOf<System::Object*>::New(4);
    args->Items()[0] = nabrix::BoxResult(get_left());
    args->Items()[1] = nabrix::BoxResult(get_right());
    args->Items()[2] = nabrix::BoxResult(get_top());
    args->Items()[3] = nabrix::BoxResult(get_bottom());
    return VelmoString::Format(nabrix::StringNewUtf8("RectOffset (l:{0} r:{1} t:{2} b:{3})"), args);
}
