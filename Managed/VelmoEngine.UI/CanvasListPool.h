#pragma once
// VelmoEngine.UI.CanvasListPool: reusable lists of canvases, with which a
// graphic finds its nearest canvas without allocating. Every Get is paired
// with one Release by the caller before it returns; a released list comes
// back empty.
#include "Managed/VelmoEngine.UI/ObjectPool.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct Canvas;
}

namespace VelmoEngine::UI
{
struct CanvasListPool : System::Object
{
    NABRIX_CLASS_BODY(CanvasListPool);
    using CanvasList = System::Collections::Generic::List<VelmoEngine::Canvas*>;
    static ObjectPool<CanvasList>* s_CanvasListPool;
    static CanvasList* Get();
    static void Release(CanvasList* toRelease);
    // The pool's release action: the list goes back empty.
    static void Clear(CanvasList* list) { nabrix::Checked(list)->Clear(); }
};
} // namespace VelmoEngine::UI
