#pragma once
// The one walk down a game object's hierarchy that destruction, activation
// and the searches of components in children share.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

#include <unordered_set>
#include <vector>

struct NoHierarchyWalkState
{
};

// Visits root and the game objects below it, depth first over an explicit
// stack: hierarchies from files may be hundreds of thousands of levels deep.
// enter(go, state) runs before go's children and returns whether to walk
// them; leave(go, state) runs after them, only for game objects entered with
// true. state is a State of go's own, kept from enter to leave.
// Each level reads its child list again at every step, as the callbacks may
// change it: when the child just visited left its slot, the child that moved
// into the slot comes next. Children without a game object are passed over.
// No game object is visited twice, so a damaged hierarchy (a loop, a child
// listed twice) cannot lead the walk in circles.
template <class State, class Enter, class Leave>
void WalkGameObjectHierarchy(Velmo::GameObject& root, Enter enter, Leave leave)
{
    struct Frame
    {
        Velmo::GameObject* go;
        State state;
        int nextChild;
        // The child being visited and its slot, until the walk is back here.
        Transform* visiting;
        int visitingSlot;
    };
    std::unordered_set<Velmo::GameObject*> visited;
    std::vector<Frame> stack;
    visited.insert(&root);
    stack.push_back(Frame{&root, State(), 0, nullptr, 0});
    if (!enter(root, stack.back().state))
        return;
    while (!stack.empty())
    {
        const size_t top = stack.size() - 1;
        Transform* transform = stack[top].go->GetTransform();
        if (stack[top].visiting != nullptr)
        {
            if (transform == nullptr || transform->GetChild(stack[top].visitingSlot) != stack[top].visiting)
                stack[top].nextChild = stack[top].visitingSlot;
            stack[top].visiting = nullptr;
        }
        if (transform == nullptr || stack[top].nextChild >= transform->GetChildrenCount())
        {
            leave(*stack[top].go, stack[top].state);
            stack.pop_back();
            continue;
        }
        const int slot = stack[top].nextChild++;
        Transform* child = transform->GetChild(slot);
        Velmo::GameObject* childGO = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childGO == nullptr || !visited.insert(childGO).second)
            continue;
        stack[top].visiting = child;
        stack[top].visitingSlot = slot;
        stack.push_back(Frame{childGO, State(), 0, nullptr, 0});
        if (!enter(*childGO, stack.back().state))
            stack.pop_back();
    }
}

template <class Enter> void WalkGameObjectHierarchy(Velmo::GameObject& root, Enter enter)
{
    WalkGameObjectHierarchy<NoHierarchyWalkState>(
        root, [&](Velmo::GameObject& go, NoHierarchyWalkState&) { return enter(go); },
        [](Velmo::GameObject&, NoHierarchyWalkState&) {});
}
