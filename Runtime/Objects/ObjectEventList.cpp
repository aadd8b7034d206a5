// Object event lists: (callback, user data) subscriptions that an object calls
// when it is destroyed or changes state, newest subscriber first.
#include "Runtime/Objects/BaseObject.h"

#include "Runtime/Core/InitCleanup.h"

struct ObjectEventListNode
{
    void* userData;
    ObjectEventListNode* next;
    ObjectEventCallback callback;
};

namespace
{
// Nodes come from one process-wide free list so that subscribing and
// unsubscribing reuse memory instead of allocating each time.
ObjectEventListNode* g_FreeNodes = nullptr;

ObjectEventListNode* AllocateNode()
{
    ObjectEventListNode* node = g_FreeNodes;
    if (node != nullptr)
    {
        g_FreeNodes = node->next;
        return node;
    }
    return new ObjectEventListNode();
}

void FreeNode(ObjectEventListNode* node)
{
    node->next = g_FreeNodes;
    g_FreeNodes = node;
}

// Engine shutdown releases the nodes kept for reuse.
void ReleaseFreeEventNodes()
{
    while (g_FreeNodes != nullptr)
    {
        ObjectEventListNode* next = g_FreeNodes->next;
        delete g_FreeNodes;
        g_FreeNodes = next;
    }
}

struct RegisterEventListSteps
{
    RegisterEventListSteps() { RegisterInitAndCleanup(nullptr, &ReleaseFreeEventNodes, 0); }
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
