/*
 * Ties the life of the interned name to its object: set empty on construction, released on
 * destruction.
 */
#include "Runtime/Objects/NamedObject.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <cstring>

NamedObject::NamedObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
    m_Name.InitEmpty();
}

NamedObject::~NamedObject()
{
    m_Name.Release();
}

void NamedObject::SetName(const char* name)
{
    // Null counts as the empty text; strcmp below needs a real string.
    if (name == nullptr)
        name = "";
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.AssignText(name, GetMemoryLabel(this));
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

VELMO_CLASS_PREREGISTRATION(NamedObject, NamedObject::PreRegister())
