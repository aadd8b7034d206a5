#pragma once
// The script behaviours that implement OnRenderObject: they join while
// enabled, and each camera's render calls them after its render path.
struct BehaviourListNode;

// Links the node at the front of the list (taking it out of any list first);
// the node leaves by unlinking itself.
void AddRenderObjectBehaviour(BehaviourListNode& node);
// Calls each listed behaviour once. Behaviours may leave or join during the
// calls: one that leaves is not called, one that joins waits for the next.
void InvokeOnRenderObject();
