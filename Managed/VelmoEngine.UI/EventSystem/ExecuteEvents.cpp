/*
 * Delivers an event to the components of a game object, or to the nearest object up its parent
 * chain that takes it. The class constructor builds one delegate per handler interface, a pool of
 * handler lists and one shared transform list, and the other methods depend on these being set. A
 * delivery gathers the fitting components with GetEventList and invokes the delegate on each,
 * which leads to a typed Execute overload that checks the event data and calls the interface
 * method. ExecuteHierarchy repeats this upward until an object has a handler, while
 * GetEventHandler makes the same climb without calling anything.
 */
#include "Managed/VelmoEngine.UI/EventSystem/ExecuteEvents.h"

#include "Managed/VelmoEngine.UI/ListPool.h"
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

#include <string>

using VelmoEngine::Component;
using VelmoEngine::GameObject;
using VelmoEngine::Transform;
using VelmoEngine::EventSystems::BaseEventData;
using VelmoEngine::EventSystems::ExecuteEvents;
using VelmoEngine::EventSystems::IBeginDragHandler;
using VelmoEngine::EventSystems::ICancelHandler;
using VelmoEngine::EventSystems::IDeselectHandler;
using VelmoEngine::EventSystems::IDragHandler;
using VelmoEngine::EventSystems::IDropHandler;
using VelmoEngine::EventSystems::IEndDragHandler;
using VelmoEngine::EventSystems::IInitializePotentialDragHandler;
using VelmoEngine::EventSystems::IMoveHandler;
using VelmoEngine::EventSystems::IPointerClickHandler;
using VelmoEngine::EventSystems::IPointerDownHandler;
using VelmoEngine::EventSystems::IPointerEnterHandler;
using VelmoEngine::EventSystems::IPointerExitHandler;
using VelmoEngine::EventSystems::IPointerUpHandler;
using VelmoEngine::EventSystems::IScrollHandler;
using VelmoEngine::EventSystems::ISelectHandler;
using VelmoEngine::EventSystems::ISubmitHandler;
using VelmoEngine::EventSystems::IUpdateSelectedHandler;
using EngineObject = VelmoEngine::Object;

namespace
{
// Stands for the open definition EventFunction`1.
struct EventFunctionDefinition : System::MulticastDelegate
{
    NABRIX_CLASS_BODY(EventFunctionDefinition);
};

// The pool's release action: a handler list goes back empty.
struct ExecuteEventsActions : System::Object
{
    NABRIX_CLASS_BODY(ExecuteEventsActions);
    static void Clear(ExecuteEvents::HandlerList* l) { l->Clear(); }
};

// Wraps one static Execute overload in a delegate of the matching EventFunction type; the target
// is null because a static method has no instance. T and F are independent template arguments, so
// the compiler does not notice if the overload belongs to another interface than T. Each pair in
// ClassConstructor has to be kept matched by hand.
template <class T, auto F> ExecuteEvents::EventFunction<T>* MakeFunction()
{
    using Function = ExecuteEvents::EventFunction<T>;
    return static_cast<Function*>(
        nabrix::DelegateCreate(Function::StaticClass(), nullptr, nabrix::MethodOf<F>::method));
}

// Joins namespace and name with a dot for error texts: System and Object give System.Object. A
// class without a namespace gives its bare name, with no leading dot.
std::string FullName(const nabrix::Class* k)
{
    std::string name = k->nameSpace;
    if (!name.empty())
        name += ".";
    return name + k->name;
}

// Declared ahead because the class definition below takes its address, while the body follows only
// after that definition.
void ClassConstructor();
} // namespace

NABRIX_DEFINE_CLASS(EventFunctionDefinition, System::MulticastDelegate, "VelmoEngine.UI",
                    "VelmoEngine.EventSystems", "ExecuteEvents/EventFunction`1")
{
    b.Flags(nabrix::kTypeAttrSealed);
    // Marks the class as the open generic definition rather than a type that delegates are made
    // of; MakeFunction uses the closed EventFunction<T> classes.
    b.Get()->genericDefinition = true;
}

NABRIX_DEFINE_CLASS(ExecuteEventsActions, System::Object, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "ExecuteEvents/<>c")
{
    // The runtime knows the method by this string, not by its C++ name Clear.
    b.Method<&ExecuteEventsActions::Clear>("<s_HandlerListPool>m__0");
}

// Gives code outside this unnamed namespace access to the definition's class. The leading :: is
// needed, since inside this function the plain name would find the function itself instead of the
// struct.
nabrix::Class* VelmoEngine::EventSystems::Detail::EventFunctionDefinition()
{
    return ::EventFunctionDefinition::StaticClass();
}

// These pointers are null until ClassConstructor has run, and nothing here assigns them again
// afterwards.
ExecuteEvents::EventFunction<IPointerEnterHandler>* ExecuteEvents::s_PointerEnterHandler;
ExecuteEvents::EventFunction<IPointerExitHandler>* ExecuteEvents::s_PointerExitHandler;
ExecuteEvents::EventFunction<IPointerDownHandler>* ExecuteEvents::s_PointerDownHandler;
ExecuteEvents::EventFunction<IPointerUpHandler>* ExecuteEvents::s_PointerUpHandler;
ExecuteEvents::EventFunction<IPointerClickHandler>* ExecuteEvents::s_PointerClickHandler;
ExecuteEvents::EventFunction<IInitializePotentialDragHandler>*
    ExecuteEvents::s_InitializePotentialDragHandler;
ExecuteEvents::EventFunction<IBeginDragHandler>* ExecuteEvents::s_BeginDragHandler;
ExecuteEvents::EventFunction<IDragHandler>* ExecuteEvents::s_DragHandler;
ExecuteEvents::EventFunction<IEndDragHandler>* ExecuteEvents::s_EndDragHandler;
ExecuteEvents::EventFunction<IDropHandler>* ExecuteEvents::s_DropHandler;
ExecuteEvents::EventFunction<IScrollHandler>* ExecuteEvents::s_ScrollHandler;
ExecuteEvents::EventFunction<IUpdateSelectedHandler>* ExecuteEvents::s_UpdateSelectedHandler;
ExecuteEvents::EventFunction<ISelectHandler>* ExecuteEvents::s_SelectHandler;
ExecuteEvents::EventFunction<IDeselectHandler>* ExecuteEvents::s_DeselectHandler;
ExecuteEvents::EventFunction<IMoveHandler>* ExecuteEvents::s_MoveHandler;
ExecuteEvents::EventFunction<ISubmitHandler>* ExecuteEvents::s_SubmitHandler;
ExecuteEvents::EventFunction<ICancelHandler>* ExecuteEvents::s_CancelHandler;
// Shared by Execute and CanHandleEvent. Each call takes its own list, so a handler that sends
// another event does not disturb the list its caller is still looping over.
VelmoEngine::UI::ObjectPool<ExecuteEvents::HandlerList>* ExecuteEvents::s_HandlerListPool;
// A single list used by every ExecuteHierarchy call, in contrast to the pooled handler lists.
ExecuteEvents::TransformList* ExecuteEvents::s_InternalTransformList;

// Describes the class to the runtime. Abstract together with sealed is how a static class is
// expressed in .NET metadata: it can be neither instantiated nor derived from.
NABRIX_DEFINE_CLASS(ExecuteEvents, System::Object, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "ExecuteEvents")
{
    // Private and init-only in the metadata, matching fields that are set once by the class
    // constructor and read through the getters.
    constexpr uint16_t kField = nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly;
    constexpr uint16_t kPrivateStatic = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.StaticField("s_PointerEnterHandler", &ExecuteEvents::s_PointerEnterHandler, kField);
    b.StaticField("s_PointerExitHandler", &ExecuteEvents::s_PointerExitHandler, kField);
    b.StaticField("s_PointerDownHandler", &ExecuteEvents::s_PointerDownHandler, kField);
    b.StaticField("s_PointerUpHandler", &ExecuteEvents::s_PointerUpHandler, kField);
    b.StaticField("s_PointerClickHandler", &ExecuteEvents::s_PointerClickHandler, kField);
    b.StaticField("s_InitializePotentialDragHandler", &ExecuteEvents::s_InitializePotentialDragHandler,
                  kField);
    b.StaticField("s_BeginDragHandler", &ExecuteEvents::s_BeginDragHandler, kField);
    b.StaticField("s_DragHandler", &ExecuteEvents::s_DragHandler, kField);
    b.StaticField("s_EndDragHandler", &ExecuteEvents::s_EndDragHandler, kField);
    b.StaticField("s_DropHandler", &ExecuteEvents::s_DropHandler, kField);
    b.StaticField("s_ScrollHandler", &ExecuteEvents::s_ScrollHandler, kField);
    b.StaticField("s_UpdateSelectedHandler", &ExecuteEvents::s_UpdateSelectedHandler, kField);
    b.StaticField("s_SelectHandler", &ExecuteEvents::s_SelectHandler, kField);
    b.StaticField("s_DeselectHandler", &ExecuteEvents::s_DeselectHandler, kField);
    b.StaticField("s_MoveHandler", &ExecuteEvents::s_MoveHandler, kField);
    b.StaticField("s_SubmitHandler", &ExecuteEvents::s_SubmitHandler, kField);
    b.StaticField("s_CancelHandler", &ExecuteEvents::s_CancelHandler, kField);
    b.StaticField("s_HandlerListPool", &ExecuteEvents::s_HandlerListPool, kField);
    b.StaticField("s_InternalTransformList", &ExecuteEvents::s_InternalTransformList, kField);
    // Execute is overloaded, so its address alone is ambiguous, and the cast picks the overload by
    // its handler parameter. The registrations that follow share the name Execute and differ only
    // in that parameter's type. An overload added for a new interface needs its own line here as
    // well as its own delegate.
    b.Method<static_cast<void (*)(IPointerEnterHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>(
        "Execute", kPrivateStatic);
    b.Method<static_cast<void (*)(IPointerExitHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>(
        "Execute", kPrivateStatic);
    b.Method<static_cast<void (*)(IPointerDownHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>(
        "Execute", kPrivateStatic);
    b.Method<static_cast<void (*)(IPointerUpHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>(
        "Execute", kPrivateStatic);
    b.Method<static_cast<void (*)(IPointerClickHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>(
        "Execute", kPrivateStatic);
    b.Method<static_cast<void (*)(IInitializePotentialDragHandler*, BaseEventData*)>(
        &ExecuteEvents::Execute)>("Execute", kPrivateStatic);
    b.Method<static_cast<void (*)(IBeginDragHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>(
        "Execute", kPrivateStatic);
    b.Method<static_cast<void (*)(IDragHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>("Execute",
                                                                                            kPrivateStatic);
    b.Method<static_cast<void (*)(IEndDragHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>(
        "Execute", kPrivateStatic);
    b.Method<static_cast<void (*)(IDropHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>("Execute",
                                                                                            kPrivateStatic);
    b.Method<static_cast<void (*)(IScrollHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>("Execute",
                                                                                              kPrivateStatic);
    b.Method<static_cast<void (*)(IUpdateSelectedHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>(
        "Execute", kPrivateStatic);
    b.Method<static_cast<void (*)(ISelectHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>("Execute",
                                                                                              kPrivateStatic);
    b.Method<static_cast<void (*)(IDeselectHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>(
        "Execute", kPrivateStatic);
    b.Method<static_cast<void (*)(IMoveHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>("Execute",
                                                                                            kPrivateStatic);
    b.Method<static_cast<void (*)(ISubmitHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>("Execute",
                                                                                              kPrivateStatic);
    b.Method<static_cast<void (*)(ICancelHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>("Execute",
                                                                                              kPrivateStatic);
    b.Method<&ExecuteEvents::get_pointerEnterHandler>("get_pointerEnterHandler");
    b.Method<&ExecuteEvents::get_pointerExitHandler>("get_pointerExitHandler");
    b.Method<&ExecuteEvents::get_pointerDownHandler>("get_pointerDownHandler");
    b.Method<&ExecuteEvents::get_pointerUpHandler>("get_pointerUpHandler");
    b.Method<&ExecuteEvents::get_pointerClickHandler>("get_pointerClickHandler");
    // This getter's name has no Handler ending, unlike its neighbours, although the field behind
    // it does.
    b.Method<&ExecuteEvents::get_initializePotentialDrag>("get_initializePotentialDrag");
    b.Method<&ExecuteEvents::get_beginDragHandler>("get_beginDragHandler");
    b.Method<&ExecuteEvents::get_dragHandler>("get_dragHandler");
    b.Method<&ExecuteEvents::get_endDragHandler>("get_endDragHandler");
    b.Method<&ExecuteEvents::get_dropHandler>("get_dropHandler");
    b.Method<&ExecuteEvents::get_scrollHandler>("get_scrollHandler");
    b.Method<&ExecuteEvents::get_updateSelectedHandler>("get_updateSelectedHandler");
    b.Method<&ExecuteEvents::get_selectHandler>("get_selectHandler");
    b.Method<&ExecuteEvents::get_deselectHandler>("get_deselectHandler");
    b.Method<&ExecuteEvents::get_moveHandler>("get_moveHandler");
    b.Method<&ExecuteEvents::get_submitHandler>("get_submitHandler");
    b.Method<&ExecuteEvents::get_cancelHandler>("get_cancelHandler");
    b.Method<&ExecuteEvents::GetEventChain>("GetEventChain", kPrivateStatic);
    // Hands over the function that fills the static fields registered above.
    b.ClassConstructor(&ClassConstructor);
}

namespace
{
// Creates the delegates first and the shared lists last; none of the steps reads the result of an
// earlier one. A handler interface added to the class needs an assignment here, or its getter
// would hand out null.
void ClassConstructor()
{
    // The interface is named twice on purpose: once for the delegate's type and once in the cast
    // that selects the overload. Both must name the same interface in each of these assignments.
    ExecuteEvents::s_PointerEnterHandler =
        MakeFunction<IPointerEnterHandler,
                     static_cast<void (*)(IPointerEnterHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_PointerExitHandler =
        MakeFunction<IPointerExitHandler,
                     static_cast<void (*)(IPointerExitHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_PointerDownHandler =
        MakeFunction<IPointerDownHandler,
                     static_cast<void (*)(IPointerDownHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_PointerUpHandler =
        MakeFunction<IPointerUpHandler,
                     static_cast<void (*)(IPointerUpHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_PointerClickHandler =
        MakeFunction<IPointerClickHandler,
                     static_cast<void (*)(IPointerClickHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_InitializePotentialDragHandler =
        MakeFunction<IInitializePotentialDragHandler,
                     static_cast<void (*)(IInitializePotentialDragHandler*, BaseEventData*)>(
                         &ExecuteEvents::Execute)>();
    ExecuteEvents::s_BeginDragHandler =
        MakeFunction<IBeginDragHandler,
                     static_cast<void (*)(IBeginDragHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_DragHandler =
        MakeFunction<IDragHandler,
                     static_cast<void (*)(IDragHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_EndDragHandler =
        MakeFunction<IEndDragHandler,
                     static_cast<void (*)(IEndDragHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_DropHandler =
        MakeFunction<IDropHandler,
                     static_cast<void (*)(IDropHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_ScrollHandler =
        MakeFunction<IScrollHandler,
                     static_cast<void (*)(IScrollHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_UpdateSelectedHandler =
        MakeFunction<IUpdateSelectedHandler, static_cast<void (*)(IUpdateSelectedHandler*, BaseEventData*)>(
                                                 &ExecuteEvents::Execute)>();
    ExecuteEvents::s_SelectHandler =
        MakeFunction<ISelectHandler,
                     static_cast<void (*)(ISelectHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_DeselectHandler =
        MakeFunction<IDeselectHandler,
                     static_cast<void (*)(IDeselectHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_MoveHandler =
        MakeFunction<IMoveHandler,
                     static_cast<void (*)(IMoveHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_SubmitHandler =
        MakeFunction<ISubmitHandler,
                     static_cast<void (*)(ISubmitHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    ExecuteEvents::s_CancelHandler =
        MakeFunction<ICancelHandler,
                     static_cast<void (*)(ICancelHandler*, BaseEventData*)>(&ExecuteEvents::Execute)>();
    using Pool = VelmoEngine::UI::ObjectPool<ExecuteEvents::HandlerList>;
    // The returned class is not used; the call is made so that the class holding Clear is set up
    // before its method is looked up in the next statement.
    ExecuteEventsActions::StaticClass();
    auto* onRelease = static_cast<Pool::Action*>(nabrix::DelegateCreate(
        Pool::Action::StaticClass(), nullptr, nabrix::MethodOf<&ExecuteEventsActions::Clear>::method));
    // Only the release action is given, the other argument being null. Since Clear empties each
    // list on its way back, users of the pool can append to a list from Get() and trust its count
    // without clearing it first.
    ExecuteEvents::s_HandlerListPool = nabrix::New<Pool>(nullptr, onRelease);
    // The 30 is a starting capacity, not a length or a limit: the list begins empty and grows if a
    // hierarchy is deeper.
    ExecuteEvents::s_InternalTransformList = nabrix::New<ExecuteEvents::TransformList>(30);
}
} // namespace

// The event data is validated before the handler method is entered, so OnPointerEnter sees pointer
// data or is not called at all. The exception raised for unsuitable data travels back to the
// general Execute, which logs it and goes on with the next handler. The other overloads for
// pointer events work the same way.
void ExecuteEvents::Execute(IPointerEnterHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnPointerEnter(ValidateEventData<PointerEventData>(eventData));
}

void ExecuteEvents::Execute(IPointerExitHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnPointerExit(ValidateEventData<PointerEventData>(eventData));
}

void ExecuteEvents::Execute(IPointerDownHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnPointerDown(ValidateEventData<PointerEventData>(eventData));
}

void ExecuteEvents::Execute(IPointerUpHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnPointerUp(ValidateEventData<PointerEventData>(eventData));
}

void ExecuteEvents::Execute(IPointerClickHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnPointerClick(ValidateEventData<PointerEventData>(eventData));
}

void ExecuteEvents::Execute(IInitializePotentialDragHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnInitializePotentialDrag(ValidateEventData<PointerEventData>(eventData));
}

void ExecuteEvents::Execute(IBeginDragHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnBeginDrag(ValidateEventData<PointerEventData>(eventData));
}

void ExecuteEvents::Execute(IDragHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnDrag(ValidateEventData<PointerEventData>(eventData));
}

void ExecuteEvents::Execute(IEndDragHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnEndDrag(ValidateEventData<PointerEventData>(eventData));
}

void ExecuteEvents::Execute(IDropHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnDrop(ValidateEventData<PointerEventData>(eventData));
}

void ExecuteEvents::Execute(IScrollHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnScroll(ValidateEventData<PointerEventData>(eventData));
}

// Takes the base event type, so there is nothing to validate and a null event is passed through to
// the handler. The overloads for select, deselect, submit and cancel do the same, whereas those
// that validate raise on null.
void ExecuteEvents::Execute(IUpdateSelectedHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnUpdateSelected(eventData);
}

void ExecuteEvents::Execute(ISelectHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnSelect(eventData);
}

void ExecuteEvents::Execute(IDeselectHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnDeselect(eventData);
}

// Expects AxisEventData where the pointer overloads expect PointerEventData; data of a class not
// derived from it raises an ArgumentException instead of reaching OnMove.
void ExecuteEvents::Execute(IMoveHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnMove(ValidateEventData<AxisEventData>(eventData));
}

void ExecuteEvents::Execute(ISubmitHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnSubmit(eventData);
}

void ExecuteEvents::Execute(ICancelHandler* handler, BaseEventData* eventData)
{
    nabrix::Checked(handler)->OnCancel(eventData);
}

// The untyped part of the check: returns the same object when its class fits, and raises
// otherwise. The function has no return after the last statement because RaiseNamed does not come
// back.
nabrix::Ref<BaseEventData> ExecuteEvents::ValidateEventData(BaseEventData* data, nabrix::Class* expected)
{
    // Has to come first, since both the class test and the error text read data->klass.
    if (data == nullptr)
        nabrix::RaiseNullReference();
    if (nabrix::IsSubclassOf(data->klass, expected))
        return data;
    // Names the class that was passed first and the one that was expected second.
    const std::string message =
        "Invalid type: " + FullName(data->klass) + " passed to event expecting " + FullName(expected);
    nabrix::RaiseNamed("System", "ArgumentException", message.c_str());
}

// Decides whether one component takes part in an event. Its class must implement the handler
// interface, and if it is a Behaviour it must also be enabled and active. A disabled Behaviour
// with the right interface is refused, while a component that is no Behaviour has no such switch
// and is accepted on its class alone.
bool ExecuteEvents::ShouldSendToComponent(Component* component, nabrix::Class* handlerClass)
{
    if (component == nullptr || !nabrix::IsSubclassOf(component->klass, handlerClass))
        return false;
    // Null when the component is not a Behaviour, which leads to the plain true at the end.
    auto* behaviour = nabrix::As<VelmoEngine::Behaviour>(component);
    if (EngineObject::op_Inequality(behaviour, nullptr))
        return behaviour->get_enabled() && behaviour->get_isActiveAndEnabled();
    return true;
}

// Appends the components of go that should receive the event, in the order GetComponents delivers
// them. It does not clear results, so a caller that wants only this object's handlers must pass an
// empty list, as Execute and CanHandleEvent do with a pooled one.
void ExecuteEvents::GetEventList(GameObject* go, HandlerList* results, nabrix::Class* handlerClass)
{
    // Checked before the game object, so a missing list raises even when go is null or inactive.
    if (results == nullptr)
    {
        auto* error = nabrix::New<System::ArgumentException>(nabrix::StringNewUtf8("Results array is null"),
                                                             nabrix::StringNewUtf8("results"));
        nabrix::Raise(error);
    }
    // A null or inactive object adds nothing. The callers then count 0 handlers and treat the
    // object as one that does not take the event, which lets the climb go on to its parent.
    if (EngineObject::op_Equality(go, nullptr) || !go->get_activeInHierarchy())
        return;
    // A borrowed list for all components of the object; it is given back at the end, once the
    // fitting ones have been copied to results.
    auto* components = VelmoEngine::UI::ComponentListPool::Get();
    go->GetComponents<Component>(components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = components->get_Item(i);
        if (ShouldSendToComponent(component, handlerClass))
            results->Add(reinterpret_cast<IEventSystemHandler*>(component));
    }
    VelmoEngine::UI::ComponentListPool::Release(components);
}

// Sends the event to every fitting component of one object and tells whether there was any. The
// result counts the handlers found, not those that succeeded: with two handlers that both throw,
// it is still true. handlerClass must be the interface that functor was made for, because the
// gathered components are passed straight to that delegate.
bool ExecuteEvents::Execute(GameObject* target, BaseEventData* eventData, System::Delegate* functor,
                            nabrix::Class* handlerClass)
{
    HandlerList* internalHandlers = s_HandlerListPool->Get();
    // The whole list is gathered before the first handler runs, so a component that an earlier
    // handler disables is still called in this round.
    GetEventList(target, internalHandlers, handlerClass);
    for (int32_t i = 0; i < internalHandlers->get_Count(); ++i)
    {
        System::Object* handler = internalHandlers->get_Item(i);
        // GetEventList has already applied the same class test, so an entry is not expected to
        // fail here. One that does is logged and passed over, though it still counts in the
        // result.
        if (!nabrix::IsSubclassOf(handler->klass, handlerClass))
        {
            // The wanted interface comes first and the actual class second, both without a
            // namespace: for ISelectHandler and a class Foo the text reads Type ISelectHandler
            // expected Foo received.
            const std::string message = std::string("Type ") + handlerClass->name + " expected " +
                                        handler->klass->name + " received.";
            auto* inner = nabrix::New<System::InvalidCastException>();
            VelmoEngine::Debug::LogException(
                nabrix::New<System::Exception>(nabrix::StringNewUtf8(message.c_str()), inner));
            continue;
        }
        // The try block sits inside the loop, so a managed exception from one handler is logged
        // and the remaining handlers still get the event. Exceptions of other C++ types are not
        // caught here.
        try
        {
            nabrix::DelegateInvoke<void>(functor, handler, eventData);
        }
        catch (const nabrix::ManagedException& e)
        {
            VelmoEngine::Debug::LogException(static_cast<System::Exception*>(e.Get()));
        }
    }
    // Read before the list is released, because the release action clears it; read afterwards, the
    // count would be 0 and the event would seem unhandled.
    const int32_t handlerCount = internalHandlers->get_Count();
    s_HandlerListPool->Release(internalHandlers);
    return handlerCount > 0;
}

// Fills eventChain with the transform of root followed by its ancestors, nearest first. For a
// label inside a button inside a panel the order is label, button, panel.
void ExecuteEvents::GetEventChain(GameObject* root, TransformList* eventChain)
{
    // Clearing comes before the null check, so a null root leaves an empty chain and not the one
    // from the previous walk.
    eventChain->Clear();
    if (EngineObject::op_Equality(root, nullptr))
        return;
    for (Transform* t = root->get_transform(); EngineObject::op_Inequality(t, nullptr); t = t->get_parent())
        eventChain->Add(t);
}

// Offers the event to root and then to each ancestor, and returns the first object that had a
// handler. If label has none but button and panel do, Execute gives false for label and true for
// button; button is returned and panel never sees the event. Null means that nothing in the chain
// took it.
nabrix::Ref<GameObject> ExecuteEvents::ExecuteHierarchy(GameObject* root, BaseEventData* eventData,
                                                        System::Delegate* callbackFunction,
                                                        nabrix::Class* handlerClass)
{
    GetEventChain(root, s_InternalTransformList);
    // A nested walk from a handler refills the shared list; the walk goes on
    // over the new contents from its index, as the list is read each step.
    for (int32_t i = 0; i < s_InternalTransformList->get_Count(); ++i)
    {
        Transform* transform = s_InternalTransformList->get_Item(i);
        GameObject* go = transform->get_gameObject();
        // True as soon as the object had a handler, so the walk also stops at an object whose
        // handlers threw.
        if (Execute(go, eventData, callbackFunction, handlerClass))
            return go;
    }
    return nullptr;
}

// Finds the object that would take the event without sending it. It follows the parent links
// directly instead of filling the shared transform list, so a handler can call it during an
// ExecuteHierarchy walk without changing that walk.
nabrix::Ref<GameObject> ExecuteEvents::GetEventHandler(GameObject* root, nabrix::Class* handlerClass)
{
    if (EngineObject::op_Equality(root, nullptr))
        return nullptr;
    for (Transform* t = root->get_transform(); EngineObject::op_Inequality(t, nullptr); t = t->get_parent())
    {
        GameObject* go = t->get_gameObject();
        // Uses the same gathering step as Execute, so inactive objects and disabled behaviours are
        // passed over here too, and the climb continues with the parent.
        if (CanHandleEvent(go, handlerClass))
            return go;
    }
    return nullptr;
}

// Gathers the handlers only to count them and invokes none. A null or inactive object gives false.
bool ExecuteEvents::CanHandleEvent(GameObject* go, nabrix::Class* handlerClass)
{
    HandlerList* internalHandlers = s_HandlerListPool->Get();
    GetEventList(go, internalHandlers, handlerClass);
    // Taken before Release for the same reason as in Execute: the list is emptied on its way back
    // to the pool.
    const int32_t handlerCount = internalHandlers->get_Count();
    s_HandlerListPool->Release(internalHandlers);
    return handlerCount != 0;
}
