// Object event lists: (callback, user data) subscriptions that an object calls
// when it is destroyed or changes state, newest subscriber first.
#include "Runtime/Objects/BaseObject.h"

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/InitCleanup.h"

struct ObjectEventListNode
{
    void* userData;
    ObjectEventListNode* next;
    ObjectEventCallback callback;
};

namespace
{
// Nodes come from one process-wide pool of equal blocks so that subscribing
// and unsubscribing only pop and push a free list. Main thread only.
FixedBlockPool* g_EventPool = nullptr;

ObjectEventListNode* AllocateNode()
{
    if (g_EventPool == nullptr)
        g_EventPool =
            new FixedBlockPool(0, "EventManager", (int)sizeof(ObjectEventListNode), 4096, kMemBaseObjectId);
    return static_cast<ObjectEventListNode*>(g_EventPool->AllocateBlock());
}

void FreeNode(ObjectEventListNode* node)
{
    g_EventPool->Deallocate(node);
}

// Engine shutdown frees the pool (every object is gone by then).
void DestroyEventPool()
{
    delete g_EventPool;
    g_EventPool = nullptr;
}

struct RegisterEventListSteps
{
    RegisterEventListSteps() { RegisterInitAndCleanup(nullptr, &DestroyEventPool, 0); }
} g_RegisterEventListSteps;
} // namespace

void Object::AddEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    ObjectEventListNode* node = AllocateNode();
    node->userData = userData;
    node->callback = callback;
    node->next = object->m_EventList;
    object->m_EventList = node;
}

bool Object::HasEvent(const Object* object, ObjectEventCallback callback, const void* userData)
{
    for (const ObjectEventListNode* node = object->m_EventList; node != nullptr; node = node->next)
    {
        if (node->callback == callback && node->userData == userData)
            return true;
    }
    return false;
}

void Object::RemoveEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    for (ObjectEventListNode** link = &object->m_EventList; *link != nullptr; link = &(*link)->next)
    {
        ObjectEventListNode* node = *link;
        if (node->callback == callback && node->userData == userData)
        {
            *link = node->next;
            FreeNode(node);
            return;
        }
    }
}

void Object::InvokeEvent(Object* object, int eventKind)
{
    ObjectEventListNode* node = object->m_EventList;
    while (node != nullptr)
    {
        // A callback may remove its own node: read the successor first.
        ObjectEventListNode* next = node->next;
        node->callback(node->userData, object, eventKind);
        node = next;
    }
}

void Object::InvokeDestroyEventsAndClearList()
{
    if (m_EventList == nullptr)
        return;
    InvokeEvent(this, kWillDestroyEvent);
    ObjectEventListNode* node = m_EventList;
    m_EventList = nullptr;
    while (node != nullptr)
    {
        ObjectEventListNode* next = node->next;
        FreeNode(node);
        node = next;
    }
}
