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

struct AddComponentMenu : System::Attribute
{
    NABRIX_CLASS_BODY(AddComponentMenu);
    nabrix::Ref<System::String> m_AddComponentMenu;
    int32_t m_Ordering;
    void Ctor(System::String* menuName) { Ctor(menuName, 0); }
    void Ctor(System::String* menuName, int32_t order)
    {
        m_AddComponentMenu = menuName;
        m_Ordering = order;
    }
};

struct SelectionBaseAttribute : System::Attribute
{
    NABRIX_CLASS_BODY(SelectionBaseAttribute);
    void Ctor() {}
};

// Read from a script's OnRenderImage: the image effect runs after opaque
// geometry only.
struct ImageEffectOpaque : System::Attribute
{
    NABRIX_CLASS_BODY(ImageEffectOpaque);
    void Ctor() {}
};

// Read from a script's OnRenderImage: the image effect maps to low dynamic
// range.
struct ImageEffectTransformsToLDR : System::Attribute
{
    NABRIX_CLASS_BODY(ImageEffectTransformsToLDR);
    void Ctor() {}
};

// Base of the attributes that describe how a field is shown.
struct PropertyAttribute : System::Attribute
{
    NABRIX_CLASS_BODY(PropertyAttribute);
    void Ctor() {}
};

struct TooltipAttribute : PropertyAttribute
{
    NABRIX_CLASS_BODY(TooltipAttribute);
    nabrix::Ref<System::String> tooltip;
    void Ctor(System::String* text) { tooltip = text; }
};

struct SpaceAttribute : PropertyAttribute
{
    NABRIX_CLASS_BODY(SpaceAttribute);
    float height;
    void Ctor(float value) { height = value; }
};

struct RangeAttribute : PropertyAttribute
{
    NABRIX_CLASS_BODY(RangeAttribute);
    float min;
    float max;
    void Ctor(float minValue, float maxValue)
    {
        min = minValue;
        max = maxValue;
    }
};

struct TextAreaAttribute : PropertyAttribute
{
    NABRIX_CLASS_BODY(TextAreaAttribute);
    int32_t minLines;
    int32_t maxLines;
    void Ctor(int32_t minimum, int32_t maximum)
    {
        minLines = minimum;
        maxLines = maximum;
    }
};

// Marks what the engine's own names rely on: no tool may rename it.
struct NotConvertedAttribute : System::Attribute
{
    NABRIX_CLASS_BODY(NotConvertedAttribute);
    void Ctor() {}
};

namespace Serialization
{
// The name a field was serialized under before it was renamed.
struct FormerlySerializedAsAttribute : System::Attribute
{
    NABRIX_CLASS_BODY(FormerlySerializedAsAttribute);
    nabrix::Ref<System::String> m_oldName;
    void Ctor(System::String* oldName) { m_oldName = oldName; }
};
} // namespace Serialization

// Marks an assembly as an editor assembly.
struct AssemblyIsEditorAssembly : System::Attribute
{
    NABRIX_CLASS_BODY(AssemblyIsEditorAssembly);
    void Ctor() {}
};
} // namespace VelmoEngine
