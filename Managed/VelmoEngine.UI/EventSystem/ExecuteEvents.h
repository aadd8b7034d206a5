/*
 * Declares the dispatcher that input code uses to send events to components. A caller picks an
 * operation by passing one of the shared EventFunction delegates, and the delegate's T fixes the
 * handler interface at compile time. Each template then passes T's class at run time to an
 * overload of the same name that takes a nabrix::Class, so dispatch logic exists once however many
 * interfaces there are. The delegates, the list pool and the transform list are static and
 * therefore shared by all callers.
 */
#pragma once
// VelmoEngine.EventSystems.ExecuteEvents: delivers one event to the handler
// components of a game object, or of the first game object up its
// hierarchy that has one. An event is named by its handler interface T; a
// component takes it when it implements T and, being a behaviour, is
// enabled and active. Handlers are collected before the first one runs, and
// an exception in one is logged and does not stop the others.
//
// The generic operations are templates over the interface; the work is done
// once, over the interface's class, in ExecuteEvents.cpp.
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine.UI/ObjectPool.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
// Forward declarations are enough for these two, since the header uses them only behind pointers.
struct Component;
struct Transform;
} // namespace VelmoEngine

namespace VelmoEngine::EventSystems
{
namespace Detail
{
// The open generic type. The descriptor of every closed EventFunction<T> points here, which ties
// the separate run-time classes back to one definition.
nabrix::Class* EventFunctionDefinition(); // "ExecuteEvents/EventFunction`1"
}

struct ExecuteEvents : System::Object
{
    NABRIX_CLASS_BODY(ExecuteEvents);
    using HandlerList = System::Collections::Generic::List<IEventSystemHandler*>;
    using TransformList = System::Collections::Generic::List<VelmoEngine::Transform*>;

    // The delegate that calls one handler's operation with the event data.
    template <class T> struct EventFunction : System::MulticastDelegate
    {
        // Gives a different run-time class for each T, because s_Slot below is a static of the
        // template and so exists once per instantiation.
        static nabrix::Class* StaticClass();
        void Invoke(T* handler, BaseEventData* eventData)
        {
            // The handler goes in as an ordinary argument, not as the delegate's target, so one
            // shared delegate serves any number of handlers.
            nabrix::DelegateInvoke<void>(this, handler, eventData);
        }

    private:
        // The single type argument is the pointer type T*, the form in which a handler reaches
        // Invoke.
        static void Arguments(std::vector<nabrix::Type*>& out) { out.push_back(nabrix::TypeOf<T*>()); }
        static inline nabrix::ClassSlot s_Slot{};
    };

    // One shared delegate per event. The interface in the type is what decides which components
    // are found, so a delegate kept under the wrong T would look for the wrong handlers.
    static EventFunction<IPointerEnterHandler>* s_PointerEnterHandler;
    static EventFunction<IPointerExitHandler>* s_PointerExitHandler;
    static EventFunction<IPointerDownHandler>* s_PointerDownHandler;
    static EventFunction<IPointerUpHandler>* s_PointerUpHandler;
    static EventFunction<IPointerClickHandler>* s_PointerClickHandler;
    static EventFunction<IInitializePotentialDragHandler>* s_InitializePotentialDragHandler;
    static EventFunction<IBeginDragHandler>* s_BeginDragHandler;
    static EventFunction<IDragHandler>* s_DragHandler;
    static EventFunction<IEndDragHandler>* s_EndDragHandler;
    static EventFunction<IDropHandler>* s_DropHandler;
    static EventFunction<IScrollHandler>* s_ScrollHandler;
    static EventFunction<IUpdateSelectedHandler>* s_UpdateSelectedHandler;
    static EventFunction<ISelectHandler>* s_SelectHandler;
    static EventFunction<IDeselectHandler>* s_DeselectHandler;
    static EventFunction<IMoveHandler>* s_MoveHandler;
    static EventFunction<ISubmitHandler>* s_SubmitHandler;
    static EventFunction<ICancelHandler>* s_CancelHandler;
    // A handler may raise further events while the list it came from is still being walked. A pool
    // lets the nested dispatch have a list of its own, where one shared list would be overwritten.
    static VelmoEngine::UI::ObjectPool<HandlerList>* s_HandlerListPool;
    // A single shared list. GetEventChain empties the list it is given, so a chain stored here
    // lasts only until the next call that fills it.
    static TransformList* s_InternalTransformList;

    // These overloads differ only in the handler interface. All take the plain BaseEventData,
    // matching the parameters of EventFunction<T>::Invoke, so each one fits the delegate with the
    // same T. A new event needs an interface, an overload, a delegate field and a getter.
    static void Execute(IPointerEnterHandler* handler, BaseEventData* eventData);
    static void Execute(IPointerExitHandler* handler, BaseEventData* eventData);
    static void Execute(IPointerDownHandler* handler, BaseEventData* eventData);
    static void Execute(IPointerUpHandler* handler, BaseEventData* eventData);
    static void Execute(IPointerClickHandler* handler, BaseEventData* eventData);
    static void Execute(IInitializePotentialDragHandler* handler, BaseEventData* eventData);
    static void Execute(IBeginDragHandler* handler, BaseEventData* eventData);
    static void Execute(IDragHandler* handler, BaseEventData* eventData);
    static void Execute(IEndDragHandler* handler, BaseEventData* eventData);
    static void Execute(IDropHandler* handler, BaseEventData* eventData);
    static void Execute(IScrollHandler* handler, BaseEventData* eventData);
    static void Execute(IUpdateSelectedHandler* handler, BaseEventData* eventData);
    static void Execute(ISelectHandler* handler, BaseEventData* eventData);
    static void Execute(IDeselectHandler* handler, BaseEventData* eventData);
    static void Execute(IMoveHandler* handler, BaseEventData* eventData);
    static void Execute(ISubmitHandler* handler, BaseEventData* eventData);
    static void Execute(ICancelHandler* handler, BaseEventData* eventData);

    // The getters return the fields as they are and create nothing on demand, so a caller sees
    // null until the fields have been set.
    static EventFunction<IPointerEnterHandler>* get_pointerEnterHandler() { return s_PointerEnterHandler; }
    static EventFunction<IPointerExitHandler>* get_pointerExitHandler() { return s_PointerExitHandler; }
    static EventFunction<IPointerDownHandler>* get_pointerDownHandler() { return s_PointerDownHandler; }
    static EventFunction<IPointerUpHandler>* get_pointerUpHandler() { return s_PointerUpHandler; }
    static EventFunction<IPointerClickHandler>* get_pointerClickHandler() { return s_PointerClickHandler; }
    // The one getter whose name lacks the Handler ending that its field has.
    static EventFunction<IInitializePotentialDragHandler>* get_initializePotentialDrag()
    {
        return s_InitializePotentialDragHandler;
    }
    static EventFunction<IBeginDragHandler>* get_beginDragHandler() { return s_BeginDragHandler; }
    static EventFunction<IDragHandler>* get_dragHandler() { return s_DragHandler; }
    static EventFunction<IEndDragHandler>* get_endDragHandler() { return s_EndDragHandler; }
    static EventFunction<IDropHandler>* get_dropHandler() { return s_DropHandler; }
    static EventFunction<IScrollHandler>* get_scrollHandler() { return s_ScrollHandler; }
    static EventFunction<IUpdateSelectedHandler>* get_updateSelectedHandler()
    {
        return s_UpdateSelectedHandler;
    }
    static EventFunction<ISelectHandler>* get_selectHandler() { return s_SelectHandler; }
    static EventFunction<IDeselectHandler>* get_deselectHandler() { return s_DeselectHandler; }
    static EventFunction<IMoveHandler>* get_moveHandler() { return s_MoveHandler; }
    static EventFunction<ISubmitHandler>* get_submitHandler() { return s_SubmitHandler; }
    static EventFunction<ICancelHandler>* get_cancelHandler() { return s_CancelHandler; }

    // The data as a T; ArgumentException "Invalid type: ... passed to event
    // expecting ..." for another record, NullReferenceException for null.
    template <class T> static nabrix::Ref<T> ValidateEventData(BaseEventData* data)
    {
        // The class check in the other overload has to come first: static_cast does no run-time
        // check, so without it a record of another type would be read with the wrong layout.
        return static_cast<T*>(ValidateEventData(data, T::StaticClass()));
    }
    // Does the checking for all record types at run time. The result is still typed as the base,
    // and the template above narrows it.
    static nabrix::Ref<BaseEventData> ValidateEventData(BaseEventData* data, nabrix::Class* expected);

    // True when handlers were found, not that they succeeded.
    template <class T>
    static bool Execute(VelmoEngine::GameObject* target, BaseEventData* eventData, EventFunction<T>* functor)
    {
        // T is deduced from the delegate, so callers need not name the interface and cannot pair a
        // delegate with a different one. The fourth argument selects the non-template overload.
        return Execute(target, eventData, functor, T::StaticClass());
    }
    // The first object from root upwards that had handlers, or null.
    template <class T>
    static nabrix::Ref<VelmoEngine::GameObject> ExecuteHierarchy(VelmoEngine::GameObject* root,
                                                                 BaseEventData* eventData,
                                                                 EventFunction<T>* callbackFunction)
    {
        // The returned object can be an ancestor of root. Press in the input modules depends on
        // that: the object that took pointer-down becomes the pressed object, even when the
        // pointer was over one of its children.
        return ExecuteHierarchy(root, eventData, callbackFunction, T::StaticClass());
    }
    // Asks who would take an event without sending it. There is no delegate to deduce T from, so
    // it must be written out, as in GetEventHandler<IDragHandler>(go).
    template <class T>
    static nabrix::Ref<VelmoEngine::GameObject> GetEventHandler(VelmoEngine::GameObject* root)
    {
        return GetEventHandler(root, T::StaticClass());
    }
    // As with GetEventHandler, T appears in no parameter and has to be named by the caller.
    template <class T> static bool CanHandleEvent(VelmoEngine::GameObject* go)
    {
        return CanHandleEvent(go, T::StaticClass());
    }
    // The test for a single component: the interface T, together with the enabled and active
    // condition for behaviours.
    template <class T> static bool ShouldSendToComponent(VelmoEngine::Component* component)
    {
        return ShouldSendToComponent(component, T::StaticClass());
    }
    // The list holds the common base IEventSystemHandler whatever T is, which lets one list type,
    // and one pool, serve all the events.
    template <class T> static void GetEventList(VelmoEngine::GameObject* go, HandlerList* results)
    {
        GetEventList(go, results, T::StaticClass());
    }
    // Empties eventChain; then root's transform and each parent up to the top.
    static void GetEventChain(VelmoEngine::GameObject* root, TransformList* eventChain);

    // The generic operations over the interface's class.
    static bool Execute(VelmoEngine::GameObject* target, BaseEventData* eventData, System::Delegate* functor,
                        nabrix::Class* handlerClass);
    // Takes the delegate as a plain System::Delegate. The link between delegate and interface is
    // no longer checked by the compiler here, so a direct caller must pass the class that belongs
    // to the delegate.
    static nabrix::Ref<VelmoEngine::GameObject> ExecuteHierarchy(VelmoEngine::GameObject* root,
                                                                 BaseEventData* eventData,
                                                                 System::Delegate* callbackFunction,
                                                                 nabrix::Class* handlerClass);
    // The following overloads take the interface only as a class, for the templates above and for
    // code that has no static T.
    static nabrix::Ref<VelmoEngine::GameObject> GetEventHandler(VelmoEngine::GameObject* root,
                                                                nabrix::Class* handlerClass);
    static bool CanHandleEvent(VelmoEngine::GameObject* go, nabrix::Class* handlerClass);
    static bool ShouldSendToComponent(VelmoEngine::Component* component, nabrix::Class* handlerClass);
    static void GetEventList(VelmoEngine::GameObject* go, HandlerList* results, nabrix::Class* handlerClass);
};

template <class T> nabrix::Class* ExecuteEvents::EventFunction<T>::StaticClass()
{
    // Static and constexpr, so the descriptor outlives the call and needs no initialisation at run
    // time. The lambda captures nothing, which is what allows it to stand in for a plain function
    // pointer.
    static constexpr nabrix::ClassDescriptor descriptor = {"VelmoEngine.UI",
                                                           "VelmoEngine.EventSystems",
                                                           "ExecuteEvents/EventFunction`1",
                                                           nabrix::ClassKind::kReference,
                                                           (int32_t)sizeof(EventFunction),
                                                           (int32_t)alignof(EventFunction),
                                                           &nabrix::ClassOf<System::MulticastDelegate>::Get,
                                                           [](nabrix::Class* k)
                                                           {
                                                               nabrix::ClassBuilder<EventFunction> b(k);
                                                               b.Flags(nabrix::kTypeAttrSealed);
                                                               // The template keyword is required because the type
                                                               // of b depends on T; without it the compiler would
                                                               // read the angle bracket as a comparison.
                                                               b.template Virtual<&EventFunction::Invoke>(
                                                                   "Invoke");
                                                           },
                                                           &Detail::EventFunctionDefinition,
                                                           &EventFunction::Arguments};
    // The slot belongs to this T while the descriptor's text is the same for all of them, so the
    // slot and the Arguments function are what tell the instantiations apart.
    return nabrix::EnsureClass(s_Slot, descriptor);
}
} // namespace VelmoEngine::EventSystems
