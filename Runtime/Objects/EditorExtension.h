#pragma once
// EditorExtension: the class between Object and the classes that make up
// scenes and assets. In the player it adds nothing but its place in the tree.
#include "Runtime/Objects/BaseObject.h"

class EditorExtension : public Object
{
    VELMO_DECLARE_OBJECT(EditorExtension, kClassIDEditorExtension, Object)
public:
    EditorExtension(MemoryLabel memoryLabel, ObjectCreationMode mode) : Object(memoryLabel, mode) {}
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};
