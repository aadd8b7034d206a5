/*
 * Lets tests assemble controller constants from small calls, working from the leaves upward:
 * conditions go into transitions, nodes into trees, both into states, states into machines, and
 * machines with parameters into a controller. Each builder returns a raw pointer into one shared
 * allocator, and the next builder links it by relative offset. Names are hashed with ComputeNameID
 * as they are stored, so a parameter and the conditions or blends that use it match only if
 * spelled alike.
 */
#pragma once
// Building Kinetra constants in code for tests: every record and array
// comes from one chained allocator, as a loaded constant's would.
#include "Runtime/Kinetra/ClipConstant.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/KinetraMemory.h"
#include "Runtime/Kinetra/NameID.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace kinetra_test
{
using namespace kinetra;

// Owns every record built through it, so the pointers it returns must not be used after it is
// gone. Link records by pointer and do not copy them by value: a relative pointer copied without
// its target leads somewhere else.
struct Blob
{
    memory::ChainedAllocator allocator{4096};

    template <class T> T* New() { return allocator.Construct<T>(); }

    // Copies elements byte by byte, so T must not contain relative pointers, whose offsets would
    // be wrong at the new address. Use Point for arrays of those. An empty list gives a null array
    // of size 0, and a failed allocation leaves the array untouched.
    template <class T> void Fill(OffsetArray<T>& array, const std::vector<T>& values)
    {
        if (values.empty())
        {
            array.Assign(nullptr, 0);
            return;
        }
        T* elements = allocator.ConstructArray<T>(values.size());
        if (elements == nullptr)
            return;
        for (size_t i = 0; i < values.size(); ++i)
            std::memcpy((void*)&elements[i], (const void*)&values[i], sizeof(T));
        array.Assign(elements, (uint32_t)values.size());
    }
    // Each pointer is set in its final place in the array, because its offset is measured from its
    // own address.
    template <class T> void Point(OffsetArray<OffsetPtr<T>>& array, const std::vector<T*>& records)
    {
        OffsetPtr<T>* elements = allocator.ConstructArray<OffsetPtr<T>>(records.size());
        for (size_t i = 0; i < records.size(); ++i)
            elements[i].Set(records[i]);
        array.Assign(elements, (uint32_t)records.size());
    }

    struct Parameter
    {
        const char* name;
        uint32_t type;
        float value; // bools and triggers: non-zero is true; ints: truncated
    };
    // m_Values and m_DefaultValues for the parameters, slots in order per
    // kind.
    void SetParameters(ControllerConstant& controller, const std::vector<Parameter>& parameters)
    {
        // Entries keep the order of the parameters, but slots are counted separately per kind. For
        // float, bool, float, trigger the indices are 0, 0, 1, 1.
        ValueArrayConstant* values = New<ValueArrayConstant>();
        std::vector<ValueConstant> entries;
        std::vector<bool> bools;
        std::vector<int32_t> ints;
        std::vector<float> floats;
        for (const Parameter& p : parameters)
        {
            ValueConstant v;
            v.m_ID = ComputeNameID(p.name);
            v.m_Type = p.type;
            // Triggers share the bool storage, so both kinds draw from one run of slots.
            if (p.type == kValueBool || p.type == kValueTrigger)
            {
                v.m_Index = (uint32_t)bools.size();
                bools.push_back(p.value != 0.0f);
            }
            else if (p.type == kValueInt)
            {
                v.m_Index = (uint32_t)ints.size();
                ints.push_back((int32_t)p.value);
            }
            else if (p.type == kValueFloat)
            {
                v.m_Index = (uint32_t)floats.size();
                floats.push_back(p.value);
            }
            // A type outside the four handled kinds still gets an entry here, but no default value
            // is stored for it.
            entries.push_back(v);
        }
        Fill(values->m_ValueArray, entries);
        ValueArray* defaults = New<ValueArray>();
        // std::vector<bool> packs its bits and has no addressable elements, so Fill cannot take it
        // and the values are copied one at a time.
        if (!bools.empty())
        {
            bool* b = allocator.ConstructArray<bool>(bools.size());
            for (size_t i = 0; i < bools.size(); ++i)
                b[i] = bools[i];
            defaults->m_BoolValues.Assign(b, (uint32_t)bools.size());
        }
        Fill(defaults->m_IntValues, ints);
        Fill(defaults->m_FloatValues, floats);
        controller.m_Values.Set(values);
        controller.m_DefaultValues.Set(defaults);
    }

    // Pass a null parameter for a mode that tests none; the event ID is then 0 instead of a hash.
    ConditionConstant* Condition(uint32_t mode, const char* parameter, float threshold = 0,
                                 float exitTime = 0)
    {
        ConditionConstant* c = New<ConditionConstant>();
        c->m_ConditionMode = mode;
        c->m_EventID = parameter != nullptr ? ComputeNameID(parameter) : 0;
        c->m_EventThreshold = threshold;
        c->m_ExitTime = exitTime;
        return c;
    }
    // The destination number is stored unchecked, so a test can also build a transition to a state
    // that does not exist.
    TransitionConstant* Transition(uint32_t destination, std::vector<ConditionConstant*> conditions,
                                   float duration = 0, float offset = 0, bool atomic = true)
    {
        TransitionConstant* t = New<TransitionConstant>();
        Point(t->m_ConditionConstantArray, conditions);
        t->m_DestinationState = destination;
        t->m_TransitionDuration = duration;
        t->m_TransitionOffset = offset;
        t->m_Atomic = atomic;
        return t;
    }
    // The one number serves as both clip ID and clip index, so tests that look clips up by index
    // should number them from 0.
    BlendTreeNodeConstant* Leaf(uint32_t clipID, float duration = 1, float cycleOffset = 0,
                                bool mirror = false)
    {
        BlendTreeNodeConstant* n = New<BlendTreeNodeConstant>();
        n->m_ClipID = clipID;
        n->m_ClipIndex = clipID;
        n->m_Duration = duration;
        n->m_CycleOffset = cycleOffset;
        n->m_Mirror = mirror;
        return n;
    }
    // Children and thresholds are copied as two separate lists that correspond by position. Their
    // lengths are not compared, so the caller keeps them equal.
    BlendTreeNodeConstant* Blend1d(const char* parameter, std::vector<uint32_t> children,
                                   std::vector<float> thresholds)
    {
        BlendTreeNodeConstant* n = New<BlendTreeNodeConstant>();
        n->m_BlendType = kBlend1d;
        n->m_BlendEventID = ComputeNameID(parameter);
        Fill(n->m_ChildIndices, children);
        Blend1dDataConstant* data = New<Blend1dDataConstant>();
        Fill(data->m_ChildThresholdArray, thresholds);
        n->m_Blend1dData.Set(data);
        return n;
    }
    // The blend type is stored as given, unlike in Blend1d, and the two parameters become the X
    // and Y inputs in that order. Positions correspond to children by position in the list.
    BlendTreeNodeConstant* Blend2d(uint32_t type, const char* x, const char* y,
                                   std::vector<uint32_t> children, std::vector<float2> positions)
    {
        BlendTreeNodeConstant* n = New<BlendTreeNodeConstant>();
        n->m_BlendType = type;
        n->m_BlendEventID = ComputeNameID(x);
        n->m_BlendEventYID = ComputeNameID(y);
        Fill(n->m_ChildIndices, children);
        Blend2dDataConstant* data = New<Blend2dDataConstant>();
        Fill(data->m_ChildPositionArray, positions);
        n->m_Blend2dData.Set(data);
        return n;
    }
    // The order of the list is the order of the node array, so it decides which index each node
    // has.
    BlendTreeConstant* Tree(std::vector<BlendTreeNodeConstant*> nodes)
    {
        BlendTreeConstant* t = New<BlendTreeConstant>();
        Point(t->m_NodeArray, nodes);
        return t;
    }
    // One motion set; the leaves' clip IDs in tree order give the leaf list.
    StateConstant* State(const char* name, BlendTreeConstant* tree, std::vector<uint32_t> leafIDs,
                         uint32_t indexOffset, std::vector<TransitionConstant*> transitions = {},
                         float speed = 1)
    {
        StateConstant* s = New<StateConstant>();
        s->m_NameID = ComputeNameID(name);
        // The path always starts with the same layer name: "Idle" is stored under the hashes of
        // "Idle" and "Base Layer.Idle", whichever machine the state ends up in.
        s->m_PathID = ComputeNameID((std::string("Base Layer.") + name).c_str());
        s->m_Speed = speed;
        Point(s->m_TransitionConstantArray, transitions);
        // The index array has one entry for the single motion set: 0 for the tree just stored, or
        // -1 when the state has no tree.
        if (tree != nullptr)
        {
            Point(s->m_BlendTreeConstantArray, {tree});
            Fill(s->m_BlendTreeConstantIndexArray, std::vector<int32_t>{0});
        }
        else
            Fill(s->m_BlendTreeConstantIndexArray, std::vector<int32_t>{-1});
        // Constructed directly in the allocator and filled there, since the record contains a
        // relative array and Fill's byte copy would break its offset.
        LeafInfoConstant* info = allocator.ConstructArray<LeafInfoConstant>(1);
        Fill(info->m_IDArray, leafIDs);
        info->m_IndexOffset = indexOffset;
        s->m_LeafInfoArray.Assign(info, 1);
        return s;
    }
    StateMachineConstant* Machine(std::vector<StateConstant*> states,
                                  std::vector<TransitionConstant*> any = {}, uint32_t defaultState = 0)
    {
        StateMachineConstant* m = New<StateMachineConstant>();
        Point(m->m_StateConstantArray, states);
        Point(m->m_AnyStateTransitionConstantArray, any);
        m->m_DefaultState = defaultState;
        // Matches State, which gives each state exactly one tree index and one leaf record.
        m->m_MotionSetCount = 1;
        return m;
    }
    // One layer on machine 0.
    ControllerConstant* Controller(std::vector<StateMachineConstant*> machines,
                                   const std::vector<Parameter>& parameters)
    {
        ControllerConstant* c = New<ControllerConstant>();
        std::vector<LayerConstant*> layers;
        // Every machine gets a layer of its own at full weight, so two machines give layer 0 on
        // machine 0 and layer 1 on machine 1.
        for (size_t i = 0; i < machines.size(); ++i)
        {
            LayerConstant* layer = New<LayerConstant>();
            layer->m_StateMachineIndex = (uint32_t)i;
            layer->m_DefaultWeight = 1;
            layers.push_back(layer);
        }
        Point(c->m_LayerArray, layers);
        Point(c->m_StateMachineArray, machines);
        SetParameters(*c, parameters);
        return c;
    }
};
} // namespace kinetra_test
