#pragma once
// The attribute classes of the engine API that the engine reads (which
// script fields are serialized, which components a script needs, whether a
// script may be added twice) and the markers that scripts and tools read
// through reflection.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
// A non-public field that carries it is serialized.
struct SerializeField : System::Attribute
{
    NABRIX_CLASS_BODY(SerializeField);
    void Ctor() {}
};

// Every non-public field of a class that carries it is serialized (obsolete:
// SerializeField on the fields says it field by field).
struct SerializePrivateVariables : System::Attribute
{
    NABRIX_CLASS_BODY(SerializePrivateVariables);
    void Ctor() {}
};

struct HideInInspector : System::Attribute
{
    NABRIX_CLASS_BODY(HideInInspector);
    void Ctor() {}
};

// Up to three component types a script class needs; they are added first.
struct RequireComponent : System::Attribute
{
    NABRIX_CLASS_BODY(RequireComponent);
    System::Type* m_Type0;
    System::Type* m_Type1;
    System::Type* m_Type2;
    void Ctor(System::Type* requiredComponent) { m_Type0 = requiredComponent; }
};

// At most one script component of the carrying class (or a subclass) per
// game object.
struct DisallowMultipleComponent : System::Attribute
{
    NABRIX_CLASS_BODY(DisallowMultipleComponent);
    void Ctor() {}
};

struct ExecuteInEditMode : System::Attribute
{
    NABRIX_CLASS_BODY(ExecuteInEditMode);
    void Ctor() {}
};

// Marks a parameter the internal call writes to.
struct WritableAttribute : System::Attribute
{
    NABRIX_CLASS_BODY(WritableAttribute);
    void Ctor() {}
};

// Marks an assembly as an editor assembly.
struct AssemblyIsEditorAssembly : System::Attribute
{
    NABRIX_CLASS_BODY(AssemblyIsEditorAssembly);
    void Ctor() {}
};
} // namespace VelmoEngine
