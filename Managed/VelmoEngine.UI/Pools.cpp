// The UI's shared pools: the definitions of the generic pool and set, and
// the component-list pool.
#include "Managed/VelmoEngine.UI/IndexedSet.h"
#include "Managed/VelmoEngine.UI/ListPool.h"
#include "Managed/VelmoEngine.UI/ObjectPool.h"
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Debug.h"

namespace
{
// The open generic definitions, which stand for the generic classes by name.
struct ObjectPoolDefinition : System::Object
{
    NABRIX_CLASS_BODY(ObjectPoolDefinition);
};
struct IndexedSetDefinition : System::Object
{
    NABRIX_CLASS_BODY(IndexedSetDefinition);
};
} // namespace

NABRIX_DEFINE_CLASS(ObjectPoolDefinition, System::Object, "VelmoEngine.UI", "VelmoEngine.UI", "ObjectPool`1")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Get()->genericDefinition = true;
}

NABRIX_DEFINE_CLASS(IndexedSetDefinition, System::Object, "VelmoEngine.UI", "VelmoEngine.UI.Collections",
                    "IndexedSet`1")
{
    b.Get()->genericDefinition = true;
}

namespace VelmoEngine::UI::Detail
{
nabrix::Class* ObjectPoolDefinition()
{
    return ::ObjectPoolDefinition::StaticClass();
}

void LogDoubleRelease()
{
    VelmoEngine::Debug::LogError(
        nabrix::StringNewUtf8("Internal error. Trying to destroy object that is already released to pool."));
}
} // namespace VelmoEngine::UI::Detail

namespace VelmoEngine::UI::Collections::Detail
{
nabrix::Class* IndexedSetDefinition()
{
    return ::IndexedSetDefinition::StaticClass();
}

void RaiseRandomInsertion()
{
    nabrix::RaiseNamed("System", "NotSupportedException",
                       "Random Insertion is semantically invalid, since this structure does not guarantee "
                       "ordering.");
}

void RaiseNotImplemented()
{
    nabrix::Throw<System::NotImplementedException>();
}

void RaiseIndexOutOfRange()
{
    nabrix::RaiseNamed("System", "ArgumentOutOfRangeException", "arrayIndex");
}
} // namespace VelmoEngine::UI::Collections::Detail

// ---------------------------------------------------------------- ComponentListPool

using VelmoEngine::UI::ComponentListPool;

namespace
{
// The pool's release action: the list goes back empty.
struct ComponentListPoolActions : System::Object
{
    NABRIX_CLASS_BODY(ComponentListPoolActions);
    static void Clear(ComponentListPool::ComponentList* l) { l->Clear(); }
};
} // namespace

NABRIX_DEFINE_CLASS(ComponentListPoolActions, System::Object, "VelmoEngine.UI", "VelmoEngine.UI",
                    "ComponentListPool/<>c")
{
    b.Method<&ComponentListPoolActions::Clear>("<s_ComponentListPool>m__0");
}

VelmoEngine::UI::ObjectPool<ComponentListPool::ComponentList>* ComponentListPool::s_ComponentListPool;

NABRIX_DEFINE_CLASS(ComponentListPool, System::Object, "VelmoEngine.UI", "VelmoEngine.UI",
                    "ComponentListPool")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.StaticField("s_ComponentListPool", &ComponentListPool::s_ComponentListPool,
                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Method<&ComponentListPool::Get>("Get");
    b.Method<&ComponentListPool::Release>("Release");
    b.ClassConstructor(
        []
        {
            using Pool = VelmoEngine::UI::ObjectPool<ComponentListPool::ComponentList>;
            ComponentListPoolActions::StaticClass();
            auto* onRelease = static_cast<Pool::Action*>(
                nabrix::DelegateCreate(Pool::Action::StaticClass(), nullptr,
                                       nabrix::MethodOf<&ComponentListPoolActions::Clear>::method));
            ComponentListPool::s_ComponentListPool = nabrix::New<Pool>(nullptr, onRelease);
        });
}

ComponentListPool::ComponentList* ComponentListPool::Get()
{
    return s_ComponentListPool->Get();
}

void ComponentListPool::Release(ComponentList* toRelease)
{
    s_ComponentListPool->Release(toRelease);
}
