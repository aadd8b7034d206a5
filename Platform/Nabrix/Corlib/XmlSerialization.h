#pragma once
// System.Xml.Serialization: the object serializer for classes of public
// instance fields. A class is written as one element, named by its
// XmlRootAttribute or else by the class; each public instance field (bases
// first, in declaration order) becomes an attribute when it carries
// XmlAttributeAttribute, otherwise a child element. An array field marked
// XmlElementAttribute repeats the field's element once per item; an
// unmarked array is one element holding an item element per value, named by
// the item type ("int", "string", "boolean", "float", "double" or the
// class). Static fields are not written, as in .NET. Null texts, arrays and
// objects are left out and read back as null.
//
// Field kinds: texts, booleans, 32- and 64-bit integers, floats, doubles,
// enums (by name), classes of such fields, and one-dimensional arrays of
// them. Reading refuses a document whose root is not the type's element,
// and values that do not convert, with InvalidOperationException carrying
// the cause; unknown elements and attributes are skipped.
#include "Platform/Nabrix/Corlib/Xml.h"

namespace System::Xml::Serialization
{
struct XmlRootAttribute : Attribute
{
    NABRIX_CLASS_BODY(XmlRootAttribute);
    nabrix::Ref<String> elementName;
    void Ctor() {}
    void Ctor(String* name) { elementName = name; }
    String* get_ElementName() { return elementName; }
};

struct XmlAttributeAttribute : Attribute
{
    NABRIX_CLASS_BODY(XmlAttributeAttribute);
    nabrix::Ref<String> attributeName;
    void Ctor() {}
    void Ctor(String* name) { attributeName = name; }
    String* get_AttributeName() { return attributeName; }
};

struct XmlElementAttribute : Attribute
{
    NABRIX_CLASS_BODY(XmlElementAttribute);
    nabrix::Ref<String> elementName;
    void Ctor() {}
    void Ctor(String* name) { elementName = name; }
    String* get_ElementName() { return elementName; }
};

struct XmlIgnoreAttribute : Attribute
{
    NABRIX_CLASS_BODY(XmlIgnoreAttribute);
    void Ctor() {}
};

struct XmlSerializer : Object
{
    NABRIX_CLASS_BODY(XmlSerializer);
    nabrix::Ref<Type> type;

    // ArgumentNullException for a null type.
    void Ctor(Type* type);
    // InvalidOperationException when o is not of the serializer's type.
    void Serialize(IO::Stream* stream, Object* o);
    Object* Deserialize(IO::Stream* stream);
};
} // namespace System::Xml::Serialization
