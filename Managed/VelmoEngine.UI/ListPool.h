#pragma once
// VelmoEngine.UI.ComponentListPool: reusable lists of components for the
// UI's frequent component queries. Every Get is paired with one Release
// by the caller before it returns; a released list comes back empty.
#include "Managed/VelmoEngine.UI/ObjectPool.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct Component;
}

namespace VelmoEngine::UI
{
struct ComponentListPool : System::Object
{
    NABRIX_CLASS_BODY(ComponentListPool);
    using ComponentList = System::Collections::Generic::List<VelmoEngine::Component*>;

    static ObjectPool<ComponentList>* s_ComponentListPool;

    static ComponentList* Get();
    static void Release(ComponentList* toRelease);
};
} // namespace VelmoEngine::UI
