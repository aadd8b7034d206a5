#pragma once
// VelmoEngine.SliderHandler: one slider or scrollbar call's reaction to the
// current event: dragging the thumb, jumping or paging towards a trough
// press with repeats, reversed ranges, and a grab area around thin thumbs.
// SliderState is its memory between events, one per control ID.
#include "Managed/VelmoEngine/Geometry.h"
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct GUIStyle;
struct Event;
enum class EventType : int32_t;

struct SliderState : System::Object
{
    NABRIX_CLASS_BODY(SliderState);
    float dragStartPos;
    float dragStartValue;
    bool isDragging;
};

struct SliderHandler
{
    NABRIX_CLASS_BODY(SliderHandler);
    Rect position;
    float currentValue;
    float size;
    float start;
    float end;
    GUIStyle* slider;
    GUIStyle* thumb;
    bool horiz;
    int32_t id;

    void Ctor(Rect position, float currentValue, float size, float start, float end, GUIStyle* slider,
              GUIStyle* thumb, bool horiz, int32_t id);
    float Handle();

    float OnMouseDown();
    float OnMouseDrag();
    float OnMouseUp();
    float OnRepaint();
    EventType CurrentEventType();
    bool IsEmptySlider() { return start == end; }
    bool SupportsPageMovements();
    float MinValue();
    float MaxValue();
    float Clamp(float value);
    float ClampedCurrentValue() { return Clamp(currentValue); }
    SliderState* State();
    float MousePosition();
    float ThumbSize();
    float ValuesPerPixel();
    Rect ThumbRect();
    Rect ThumbSelectionRect();
    void StartDraggingWithValue(float dragStartValue);
    float ValueForCurrentMousePosition();
    float PageUpMovementBound();
    float PageMovementValue();
    int32_t CurrentScrollTroughSide();
};
} // namespace VelmoEngine
