#include "Runtime/Scripting/RenderObjectList.h"

#include "Runtime/Player/BehaviourManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

namespace
{
// The list head: prev and next point at itself while the list is empty.
struct RenderObjectListHead : BehaviourListNode
{
    RenderObjectListHead() { prev = next = this; }
    ~RenderObjectListHead()
    {
        while (next != this)
            next->Unlink();
        prev = next = nullptr;
    }
    bool IsEmpty() const { return next == this; }
};

RenderObjectListHead& RenderObjects()
{
    static RenderObjectListHead head;
    return head;
}
} // namespace

void AddRenderObjectBehaviour(BehaviourListNode& node)
{
    node.Unlink();
    node.InsertBefore(*RenderObjects().next);
}

void InvokeOnRenderObject()
{
    RenderObjectListHead& list = RenderObjects();
    if (list.IsEmpty())
        return;
    // The list moves to a local head; each node goes back to the list before
    // its call, so a script may unlink itself or another one.
    RenderObjectListHead pending;
    pending.prev = list.prev;
    pending.next = list.next;
    pending.next->prev = &pending;
    pending.prev->next = &pending;
    list.prev = list.next = &list;
    while (!pending.IsEmpty())
    {
        BehaviourListNode* node = pending.next;
        node->InsertBefore(list);
        if (node->owner != nullptr)
            static_cast<ScriptBehaviour*>(node->owner)->CallOnRenderObject();
    }
}
