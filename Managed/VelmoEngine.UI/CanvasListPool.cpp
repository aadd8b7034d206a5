/*
 * Holds one static pool of canvas lists, created by the class constructor, and forwards Get and
 * Release to it.
 */
#include "Managed/VelmoEngine.UI/CanvasListPool.h"

#include "Managed/VelmoEngine/Canvas.h"

using VelmoEngine::UI::CanvasListPool;

VelmoEngine::UI::ObjectPool<CanvasListPool::CanvasList>* CanvasListPool::s_CanvasListPool;

NABRIX_DEFINE_CLASS(CanvasListPool, System::Object, "VelmoEngine.UI", "VelmoEngine.UI", "CanvasListPool")
{
    // Abstract and sealed together are how metadata marks a static class, one that can be neither
    // instantiated nor derived from.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.StaticField("s_CanvasListPool", &CanvasListPool::s_CanvasListPool,
                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Method<&CanvasListPool::Get>("Get");
    b.Method<&CanvasListPool::Release>("Release");
    b.Method<&CanvasListPool::Clear>("<s_CanvasListPool>m__0", nabrix::kMethodAttrPrivate);
    b.ClassConstructor(
        []
        {
            using Pool = VelmoEngine::UI::ObjectPool<CanvasListPool::CanvasList>;
            // The delegate has no target because Clear is static. Emptying a list on release, not
            // on the next Get, keeps an idle list from holding on to canvases.
            auto* onRelease = static_cast<Pool::Action*>(nabrix::DelegateCreate(
                Pool::Action::StaticClass(), nullptr, nabrix::MethodOf<&CanvasListPool::Clear>::method));
            CanvasListPool::s_CanvasListPool = nabrix::New<Pool>(nullptr, onRelease);
        });
}

CanvasListPool::CanvasList* CanvasListPool::Get()
{
    return s_CanvasListPool->Get();
}

void CanvasListPool::Release(CanvasList* toRelease)
{
    s_CanvasListPool->Release(toRelease);
}
