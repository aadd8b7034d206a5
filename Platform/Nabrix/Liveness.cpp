// A precise walk of managed references for the engine's search for assets
// that nothing references: from class statics, registered static roots and
// single objects, reporting the reached objects of a filter class in batches.
#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_set>

#include "Platform/Nabrix/Internal.h"

namespace nabrix
{
// One search, from LivenessBegin to LivenessEnd. The marked set lasts across walks, so an object
// reached from several roots is reported once per state.
struct LivenessState
{
    Class* filter;
    LivenessReport report;
    void* user;
    size_t batchSize;
    std::vector<Object*> batch;
    std::unordered_set<Object*> marked;
    std::vector<Object*> stack;
};

namespace
{
std::mutex g_rootsMutex;
std::set<Object**>& Roots()
{
    static std::set<Object**>* roots = new std::set<Object**>;
    return *roots;
}

void Flush(LivenessState* s)
{
    // The array belongs to the state and is emptied right after the call, so the callback must
    // copy what it wants to keep.
    if (!s->batch.empty() && s->report)
        s->report(s->batch.data(), (int)s->batch.size(), s->user);
    s->batch.clear();
}

void Visit(Object* obj, void* user)
{
    auto* s = static_cast<LivenessState*>(user);
    // Marking before the object is pushed is what ends the walk on cycles.
    if (!obj || !obj->klass || !s->marked.insert(obj).second)
        return;
    // The filter limits what is reported, not what is followed; a non-matching object can still
    // lead to matching ones. A null filter reports everything.
    if (!s->filter || IsSubclassOf(obj->klass, s->filter))
    {
        s->batch.push_back(obj);
        if (s->batch.size() >= s->batchSize)
            Flush(s);
    }
    // Pushed rather than recursed into, so a long linked list cannot exhaust the native stack.
    s->stack.push_back(obj);
}

void VisitValue(LivenessState* s, const Class* valueClass, const char* value)
{
    // The offsets count from the start of a boxed object, but an embedded value has no header. An
    // offset of kObjectHeaderSize + 8 is therefore read at value + 8.
    for (int32_t off : valueClass->referenceOffsets)
        Visit(*reinterpret_cast<Object* const*>(value + off - kObjectHeaderSize), s);
}

void Drain(LivenessState* s)
{
    while (!s->stack.empty())
    {
        Object* obj = s->stack.back();
        s->stack.pop_back();
        const Class* k = obj->klass;
        if (k->rank > 0)
        {
            auto* array = static_cast<Array*>(obj);
            const Class* element = k->elementClass;
            const char* data = static_cast<const char*>(array->Data());
            if (!element->valueType)
                for (int32_t i = 0; i < array->Length(); ++i)
                    Visit(reinterpret_cast<Object* const*>(data)[i], s);
            else if (!element->referenceOffsets.empty())
                for (int32_t i = 0; i < array->Length(); ++i)
                    VisitValue(s, element, data + (size_t)i * (size_t)k->elementSize);
            continue;
        }
        for (int32_t off : k->referenceOffsets)
            Visit(*reinterpret_cast<Object* const*>(reinterpret_cast<const char*>(obj) + off), s);
        if (k->extraReferences)
            k->extraReferences(obj, &Visit, s);
    }
}
} // namespace

LivenessState* LivenessBegin(Class* filter, int expectedCount, LivenessReport report, void* user)
{
    auto* s = new LivenessState;
    s->filter = filter;
    s->report = report;
    s->user = user;
    // An expected count of 50 gives batches of 1000, and 5000 gives 5000.
    s->batchSize = (size_t)std::max(expectedCount, 1000);
    s->batch.reserve(s->batchSize);
    return s;
}

void LivenessFromRoot(Object* root, LivenessState* state)
{
    if (!state || !root)
        return;
    Visit(root, state);
    Drain(state);
    Flush(state);
}

void LivenessFromStatics(LivenessState* state)
{
    if (!state)
        return;
    for (Class* k : GetAllClasses())
        for (Field* f : k->fields)
        {
            // Literal fields are constants, and a field without an address has no storage to read.
            if (!(f->flags & kFieldAttrStatic) || (f->flags & kFieldAttrLiteral) || !f->staticAddress)
                continue;
            const Class* fc = f->type->klass;
            if (!fc)
                continue;
            if (!fc->valueType)
                Visit(*static_cast<Object**>(f->staticAddress), state);
            else
                VisitValue(state, fc, static_cast<const char*>(f->staticAddress));
        }
    {
        // Visit can flush a full batch while this lock is held, so the report callback must not
        // register or unregister roots.
        std::lock_guard<std::mutex> lock(g_rootsMutex);
        for (Object** root : Roots())
            Visit(*root, state);
    }
    Drain(state);
    Flush(state);
}

void LivenessEnd(LivenessState* state)
{
    delete state;
}

// The address is read on every statics walk, so it must stay valid until unregistered. Registering
// it twice keeps one entry, which a single unregister removes.
void RegisterStaticRoot(Object** address)
{
    if (!address)
        return;
    std::lock_guard<std::mutex> lock(g_rootsMutex);
    Roots().insert(address);
}

void UnregisterStaticRoot(Object** address)
{
    std::lock_guard<std::mutex> lock(g_rootsMutex);
    Roots().erase(address);
}
} // namespace nabrix
