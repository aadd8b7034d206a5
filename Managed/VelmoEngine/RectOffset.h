#pragma once
// VelmoEngine.RectOffset: four integer margins (left, right, top, bottom)
// over a native record, either its own (made by the constructors, freed by
// the finalizer) or one borrowed from the style that owns it. Layout groups
// use it for their padding.
#include "Managed/VelmoEngine/Geometry.h"

namespace VelmoEngine
{
struct RectOffset : System::Object
{
    NABRIX_CLASS_BODY(RectOffset);

    void* m_Ptr;                               // the native record
    nabrix::Ref<System::Object> m_SourceStyle; // the style that owns the record; null when it is ours

    void Ctor();
    void Ctor(int32_t left, int32_t right, int32_t top, int32_t bottom);
    // Borrows the record of the style that owns it.
    void Ctor(System::Object* sourceStyle, void* source);
    void Finalize();

    void Init();
    void Cleanup();
    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    int32_t get_horizontal();
    int32_t get_vertical();
    Rect Add(Rect rect) { return INTERNAL_CALL_Add(this, rect); }
    Rect Remove(Rect rect) { return INTERNAL_CALL_Remove(this, rect); }
    static Rect INTERNAL_CALL_Add(RectOffset* self, Rect& rect);
    static Rect INTERNAL_CALL_Remove(RectOffset* self, Rect& rect);
    System::String* ToString();
};
} // namespace VelmoEngine
