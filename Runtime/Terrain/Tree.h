#pragma once
// Tree (class 193): marks a game object as a tree placed on its own (not
// by a terrain) so that its mesh renderer hears the wind: before the
// renderer is drawn, the wind over its bounds, in the object's own space,
// becomes its custom "_Wind" property (the tree shaders bend by it).
#include "Runtime/Objects/Component.h"

class Tree : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(Tree, 193, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Tree(MemoryLabel label, ObjectCreationMode mode);
    static void InitializeClass();
    // It wants the will-render message.
    int GetMessageInterestMask() override { return 16; }
    void OnWillRenderObject();
};
