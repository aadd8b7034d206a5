#pragma once
// Link operations for nodes of circular, doubly linked intrusive lists whose
// head is a node of the same type. A node has prev and next pointers, both
// null while it is in no list.

// Takes node out of its list; a node in no list is left alone.
template <class Node> void UnlinkListNode(Node& node)
{
    if (node.next == nullptr)
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = nullptr;
    node.next = nullptr;
}

// Links node (in no list) in before position: at the end of the list when
// position is its head.
template <class Node> void LinkListNodeBefore(Node& node, Node& position)
{
    node.prev = position.prev;
    node.next = &position;
    position.prev->next = &node;
    position.prev = &node;
}
