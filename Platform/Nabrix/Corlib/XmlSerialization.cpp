/*
 * Turns managed objects into XML and back by walking their fields through runtime class data.
 * Serialize builds a pugixml tree, with WriteObject and WriteValue calling each other, and then
 * saves it into a memory stream; Deserialize loads the text through XmlDocument and lets
 * ReadObject, ReadValue and ReadArray fill new instances. Both directions take their fields from
 * SerializedFields and their names from RootName, NameOr and ItemName, so a change to one of these
 * alters writing and reading alike. SimpleText and StoreSimple convert single values. The
 * attribute classes registered near the end steer names and placement.
 */
#include "Platform/Nabrix/Corlib/XmlSerialization.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <vector>

using System::String;
using namespace System::Xml::Serialization;

namespace
{
// The root is read at depth 0, so 64 levels of objects below it pass and the next one raises. The
// limit keeps the recursion of ReadObject from using up the stack.
constexpr int kMaxDepth = 64; // nesting of classes read from outside text

// Needs a non-null string; callers test for null first.
std::string Utf8(String* s)
{
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    // The converted bytes end in a terminating zero, which the length leaves out.
    return std::string(out.data(), out.size() - 1);
}

[[noreturn]] void Invalid(const std::string& message, System::Exception* inner = nullptr)
{
    auto* e = nabrix::New<System::InvalidOperationException>(nabrix::StringNewUtf8(message.c_str()), inner);
    nabrix::Raise(e);
}

// Puts the offending text in an inner FormatException, while the outer InvalidOperationException
// carries only the general message. Being noreturn, it lets the parsers call it in the middle of a
// check and go on as if the value were good.
[[noreturn]] void BadValue(const std::string& text, const char* kind)
{
    auto* inner = nabrix::New<System::FormatException>(
        nabrix::StringNewUtf8(("The value '" + text + "' is not a valid " + kind + ".").c_str()));
    Invalid("There is an error in XML document.", inner);
}

// Returns the first instance that is an A, or null when the class or field does not carry that
// attribute.
template <class A> A* FindAttribute(std::vector<nabrix::AttributeSpec>& specs)
{
    std::vector<nabrix::Object*> instances;
    nabrix::GetCustomAttributes(specs, instances);
    for (nabrix::Object* a : instances)
        if (auto* found = nabrix::As<A>(a))
            return found;
    return nullptr;
}

// An attribute given without a name counts the same as no attribute: the fallback, the field's or
// class's own name, is used.
std::string NameOr(String* name, const char* fallback)
{
    return name != nullptr && name->length > 0 ? Utf8(name) : std::string(fallback);
}

std::string RootName(nabrix::Class* klass)
{
    auto* root = FindAttribute<XmlRootAttribute>(klass->attributes);
    return NameOr(root != nullptr ? root->elementName.Get() : nullptr, klass->name);
}

bool Is(nabrix::Class* klass, nabrix::TypeCode code)
{
    return klass == nabrix::PrimitiveClass(code);
}

bool IsArray(nabrix::Class* klass)
{
    // Enums are kept out because they also use elementClass, there for their underlying integer
    // type (see StoreSimple).
    return klass->rank == 1 && klass->elementClass != nullptr && !klass->enumType;
}

// The item element name of an unmarked array.
std::string ItemName(nabrix::Class* klass)
{
    if (Is(klass, nabrix::kTypeI4))
        return "int";
    if (Is(klass, nabrix::kTypeI8))
        return "long";
    if (Is(klass, nabrix::kTypeBoolean))
        return "boolean";
    if (Is(klass, nabrix::kTypeR4))
        return "float";
    if (Is(klass, nabrix::kTypeR8))
        return "double";
    if (klass == nabrix::StringClass())
        return "string";
    // Other classes and enums go by their own name; a name set through XmlRootAttribute is applied
    // to the document's root only.
    return klass->name;
}

// The public instance fields of the class and its bases, bases first.
std::vector<nabrix::Field*> SerializedFields(nabrix::Class* klass)
{
    std::vector<nabrix::Class*> chain;
    // Each base is inserted at the front, so for a class B derived from A the chain is A, B and
    // A's fields come first in the output.
    for (nabrix::Class* c = klass; c != nullptr && c != nabrix::ObjectClass(); c = c->parent)
        chain.insert(chain.begin(), c);
    std::vector<nabrix::Field*> fields;
    // The access bits hold one value, so they are masked and compared instead of tested as a flag.
    // Static fields and constants are left out because they do not belong to an instance.
    for (nabrix::Class* c : chain)
        for (nabrix::Field* f : c->fields)
            if ((f->flags & 0x7) == nabrix::kFieldAttrPublic &&
                (f->flags & (nabrix::kFieldAttrStatic | nabrix::kFieldAttrLiteral)) == 0 &&
                FindAttribute<XmlIgnoreAttribute>(f->attributes) == nullptr)
                fields.push_back(f);
    return fields;
}

// ---- values

bool IsSimple(nabrix::Class* klass)
{
    // A class added here needs a branch in both SimpleText and StoreSimple: without one, the first
    // would report empty text as a value and the second would leave the slot untouched.
    return klass == nabrix::StringClass() || Is(klass, nabrix::kTypeI4) || Is(klass, nabrix::kTypeI8) ||
           Is(klass, nabrix::kTypeBoolean) || Is(klass, nabrix::kTypeR4) || Is(klass, nabrix::kTypeR8) ||
           klass->enumType;
}

// Kept a template so that a float is formatted as a float: 0.1f becomes 0.1, where widening it to
// double first would print many more digits.
template <class F> std::string FloatText(F value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same value,
    // whatever the locale. That fits easily in the buffer, and as no terminating zero is written,
    // result.ptr marks the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The text of a simple value at `at`; false for a null text.
bool SimpleText(nabrix::Class* klass, const void* at, std::string& out)
{
    if (klass == nabrix::StringClass())
    {
        String* s = *static_cast<String* const*>(at);
        // False tells the callers to write no element or attribute at all, which keeps null apart
        // from an empty string.
        if (s == nullptr)
            return false;
        out = Utf8(s);
    }
    else if (Is(klass, nabrix::kTypeI4))
        out = std::to_string(*static_cast<const int32_t*>(at));
    else if (Is(klass, nabrix::kTypeI8))
        out = std::to_string(*static_cast<const int64_t*>(at));
    else if (Is(klass, nabrix::kTypeBoolean))
        out = *static_cast<const bool*>(at) ? "true" : "false";
    else if (Is(klass, nabrix::kTypeR4))
        out = FloatText(*static_cast<const float*>(at));
    else if (Is(klass, nabrix::kTypeR8))
        out = FloatText(*static_cast<const double*>(at));
    else if (klass->enumType)
    {
        // A value that has no name in the enum is written as its number.
        const int64_t value = nabrix::EnumValue(klass, at);
        const char* name = nabrix::EnumName(klass, value);
        out = name[0] != '\0' ? name : std::to_string(value);
    }
    return true;
}

std::string TrimXml(const std::string& text)
{
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    // Text of nothing but white space must return here, since substr raises when it starts at
    // npos.
    if (first == std::string::npos)
        return "";
    // For a blank, 12 and a blank, first is 1 and the last match is 2, so two characters are
    // taken.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

template <class I> I ParseInteger(const std::string& raw, const char* kind)
{
    const std::string text = TrimXml(raw);
    I value{};
    // from_chars does not accept a leading plus, so it is stepped over; a lone plus then leaves
    // nothing to parse and is refused.
    const char* begin = text.data();
    if (!text.empty() && text[0] == '+')
        ++begin;
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    // The whole text must be used up: 12x stops at the x and is refused, as is 2147483648 for an
    // Int32, which from_chars reports as out of range. The message quotes the raw text, white
    // space included.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        BadValue(raw, kind);
    return value;
}

template <class F> F ParseFloat(const std::string& raw)
{
    const std::string text = TrimXml(raw);
    // These are the three spellings FloatText writes for values that have no digits.
    if (text == "NaN")
        return (F)NAN;
    if (text == "INF")
        return (F)INFINITY;
    if (text == "-INF")
        return (F)-INFINITY;
    F value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for F, such as 1e39 for a float, is refused and not turned into infinity.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        BadValue(raw, "number");
    return value;
}

// Writes into the slot at `at`, which must have the size and type of klass. Strings keep their
// white space; the other kinds are trimmed before they are compared or parsed.
void StoreSimple(nabrix::Class* klass, void* at, const std::string& text)
{
    if (klass == nabrix::StringClass())
        *static_cast<String**>(at) = nabrix::StringNewUtf8(text.data(), text.size());
    else if (Is(klass, nabrix::kTypeI4))
        *static_cast<int32_t*>(at) = ParseInteger<int32_t>(text, "Int32");
    else if (Is(klass, nabrix::kTypeI8))
        *static_cast<int64_t*>(at) = ParseInteger<int64_t>(text, "Int64");
    else if (Is(klass, nabrix::kTypeBoolean))
    {
        const std::string t = TrimXml(text);
        // The comparison is exact, so True with a capital is refused.
        if (t == "true" || t == "1")
            *static_cast<bool*>(at) = true;
        else if (t == "false" || t == "0")
            *static_cast<bool*>(at) = false;
        else
            BadValue(text, "Boolean");
    }
    else if (Is(klass, nabrix::kTypeR4))
        *static_cast<float*>(at) = ParseFloat<float>(text);
    else if (Is(klass, nabrix::kTypeR8))
        *static_cast<double*>(at) = ParseFloat<double>(text);
    else if (klass->enumType)
    {
        const std::string name = TrimXml(text);
        for (const auto& [valueName, value] : klass->enumValues)
            if (name == valueName)
            {
                // An enum slot is as wide as its underlying type, four bytes unless elementClass
                // says otherwise. Copying more than that would overwrite whatever lies next to it;
                // for a byte enum with the value 3, just the byte 03 is written.
                size_t size = 4;
                if (klass->elementClass != nullptr)
                    switch (klass->elementClass->byval.code)
                    {
                    case nabrix::kTypeI1:
                    case nabrix::kTypeU1:
                        size = 1;
                        break;
                    case nabrix::kTypeI2:
                    case nabrix::kTypeU2:
                        size = 2;
                        break;
                    case nabrix::kTypeI8:
                    case nabrix::kTypeU8:
                        size = 8;
                        break;
                    default:
                        break;
                    }
                memcpy(at, &value, size); // little-endian: the low bytes
                return;
            }
        BadValue(text, klass->name);
    }
}

// ---- writing

void WriteObject(pugi::xml_node element, nabrix::Object* obj, nabrix::Class* klass);

// `at` is the address of the field or array slot, not the value itself: simple kinds are read in
// place, while for a class the slot holds the object pointer.
void WriteValue(pugi::xml_node parent, const std::string& name, nabrix::Class* klass, const void* at)
{
    std::string text;
    if (IsSimple(klass))
    {
        if (SimpleText(klass, at, text))
            parent.append_child(name.c_str()).text().set(text.c_str());
        return;
    }
    nabrix::Object* obj = *static_cast<nabrix::Object* const*>(at);
    if (obj == nullptr)
        return;
    // The object's runtime class is passed on, so fields added by a derived class are written too,
    // under the name of the declaring field.
    WriteObject(parent.append_child(name.c_str()), obj, obj->klass);
}

void WriteObject(pugi::xml_node element, nabrix::Object* obj, nabrix::Class* klass)
{
    for (nabrix::Field* f : SerializedFields(klass))
    {
        nabrix::Class* fieldClass = f->type->klass;
        const void* at = reinterpret_cast<const char*>(obj) + f->offset;
        // The attribute mark is looked at first and ends the work on this field, so it wins over
        // an element mark. Arrays and class objects so marked are passed over, as an XML attribute
        // holds plain text only.
        if (auto* attribute = FindAttribute<XmlAttributeAttribute>(f->attributes))
        {
            std::string text;
            if (IsSimple(fieldClass) && SimpleText(fieldClass, at, text))
                element.append_attribute(NameOr(attribute->attributeName, f->name).c_str())
                    .set_value(text.c_str());
            continue;
        }
        auto* marked = FindAttribute<XmlElementAttribute>(f->attributes);
        const std::string name = NameOr(marked != nullptr ? marked->elementName.Get() : nullptr, f->name);
        if (!IsArray(fieldClass))
        {
            WriteValue(element, name, fieldClass, at);
            continue;
        }
        auto* array = *static_cast<nabrix::Array* const*>(at);
        if (array == nullptr)
            continue;
        nabrix::Class* item = fieldClass->elementClass;
        const int32_t length = reinterpret_cast<nabrix::ArrayOf<nabrix::Object*>*>(array)->Length();
        // An unmarked array gets an element of its own: a field Scores with 1 and 2 becomes Scores
        // holding two int elements. A marked one puts its items straight into the parent, each
        // under the field's element name. An empty unmarked array therefore still leaves its
        // element, while an empty marked one leaves nothing.
        pugi::xml_node holder = marked != nullptr ? element : element.append_child(name.c_str());
        const std::string itemName = marked != nullptr ? name : ItemName(item);
        for (int32_t i = 0; i < length; ++i)
            WriteValue(holder, itemName, item,
                       nabrix::ArrayElementAddress(array, i, fieldClass->elementSize));
    }
}

// ---- reading

nabrix::Object* ReadObject(pugi::xml_node element, nabrix::Class* klass, int depth);

// Joins the direct text and CDATA children only. A comment in the middle splits text into several
// nodes, so taking just the first would lose the rest; text inside nested elements is not
// included.
std::string ElementText(pugi::xml_node element)
{
    std::string out;
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
    return out;
}

void ReadValue(pugi::xml_node element, nabrix::Class* klass, void* at, int depth)
{
    // Depth grows here alone, once per nested object; ReadArray passes it on unchanged.
    if (IsSimple(klass))
        StoreSimple(klass, at, ElementText(element));
    else
        *static_cast<nabrix::Object**>(at) = ReadObject(element, klass, depth + 1);
}

// The number of elements found fixes the length, so an empty list gives an array of length zero,
// not null.
nabrix::Object* ReadArray(const std::vector<pugi::xml_node>& items, nabrix::Class* arrayClass, int depth)
{
    nabrix::Array* array = nabrix::ArrayNew(arrayClass->elementClass, (int32_t)items.size());
    for (size_t i = 0; i < items.size(); ++i)
        ReadValue(items[i], arrayClass->elementClass,
                  nabrix::ArrayElementAddress(array, (int32_t)i, arrayClass->elementSize), depth);
    return reinterpret_cast<nabrix::Object*>(array);
}

nabrix::Object* NewInstance(nabrix::Class* klass)
{
    // Value types, interfaces and abstract classes are refused before anything is allocated.
    if (klass->valueType || klass->interfaceType || (klass->flags & nabrix::kTypeAttrAbstract) != 0)
        Invalid(std::string(klass->name) +
                " cannot be serialized because it has no parameterless constructor.");
    nabrix::Object* obj = nabrix::ObjectNew(klass);
    if (const nabrix::Method* ctor = nabrix::FindDefaultConstructor(klass))
    {
        nabrix::Object* exception = nullptr;
        // RuntimeInvoke hands back what the constructor threw through `exception`; it is raised
        // again as it is, without an InvalidOperationException around it.
        nabrix::RuntimeInvoke(ctor, obj, nullptr, &exception);
        if (exception != nullptr)
            nabrix::Raise(exception);
    }
    return obj;
}

nabrix::Object* ReadObject(pugi::xml_node element, nabrix::Class* klass, int depth)
{
    if (depth > kMaxDepth)
        Invalid("There is an error in XML document: it nests too deeply.");
    nabrix::Object* obj = NewInstance(klass);
    // The fields drive the search, not the document: the order of elements does not matter,
    // unknown ones are ignored, and of repeated ones a field that is not an array takes the first.
    // A field with nothing in the document keeps what the constructor gave it.
    for (nabrix::Field* f : SerializedFields(klass))
    {
        nabrix::Class* fieldClass = f->type->klass;
        void* at = reinterpret_cast<char*>(obj) + f->offset;
        if (auto* attribute = FindAttribute<XmlAttributeAttribute>(f->attributes))
        {
            const pugi::xml_attribute found =
                element.attribute(NameOr(attribute->attributeName, f->name).c_str());
            if (found && IsSimple(fieldClass))
                StoreSimple(fieldClass, at, found.value());
            continue;
        }
        auto* marked = FindAttribute<XmlElementAttribute>(f->attributes);
        const std::string name = NameOr(marked != nullptr ? marked->elementName.Get() : nullptr, f->name);
        if (!IsArray(fieldClass))
        {
            if (pugi::xml_node child = element.child(name.c_str()))
                ReadValue(child, fieldClass, at, depth);
            continue;
        }
        std::vector<pugi::xml_node> items;
        if (marked != nullptr)
        {
            for (pugi::xml_node child : element.children(name.c_str()))
                items.push_back(child);
            // With no item elements, an empty array and a null one look the same in the document,
            // so the field is left alone. In the unmarked case below, the array's own element
            // proves there was one, and even an empty one is stored.
            if (!items.empty())
                *static_cast<nabrix::Object**>(at) = ReadArray(items, fieldClass, depth);
        }
        else if (pugi::xml_node holder = element.child(name.c_str()))
        {
            const std::string itemName = ItemName(fieldClass->elementClass); // outlives the walk
            for (pugi::xml_node child : holder.children(itemName.c_str()))
                items.push_back(child);
            *static_cast<nabrix::Object**>(at) = ReadArray(items, fieldClass, depth);
        }
    }
    return obj;
}

// Receives the saved document from pugixml, which may call write several times with successive
// pieces. The stream is borrowed and must be set before saving.
struct Writer : pugi::xml_writer
{
    System::IO::MemoryStream* stream;
    void write(const void* data, size_t size) override { stream->WriteBytes(data, size); }
};
} // namespace

// These definitions register the classes with the runtime, with their names, fields and methods.
NABRIX_DEFINE_CLASS(XmlRootAttribute, System::Attribute, "System.Xml", "System.Xml.Serialization",
                    "XmlRootAttribute")
{
    b.AttributeUsage<(int32_t)System::AttributeTargets::Class | (int32_t)System::AttributeTargets::Struct>();
    b.Field<&XmlRootAttribute::elementName>("elementName", nabrix::kFieldAttrPrivate);
    // Ctor is overloaded, so the cast picks which one is meant; a plain address would be
    // ambiguous.
    b.Constructor<static_cast<void (XmlRootAttribute::*)()>(&XmlRootAttribute::Ctor)>();
    b.Constructor<static_cast<void (XmlRootAttribute::*)(String*)>(&XmlRootAttribute::Ctor)>();
    b.Method<&XmlRootAttribute::get_ElementName>("get_ElementName");
}

NABRIX_DEFINE_CLASS(XmlAttributeAttribute, System::Attribute, "System.Xml", "System.Xml.Serialization",
                    "XmlAttributeAttribute")
{
    b.AttributeUsage<(int32_t)System::AttributeTargets::Field>();
    b.Field<&XmlAttributeAttribute::attributeName>("attributeName", nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (XmlAttributeAttribute::*)()>(&XmlAttributeAttribute::Ctor)>();
    b.Constructor<static_cast<void (XmlAttributeAttribute::*)(String*)>(&XmlAttributeAttribute::Ctor)>();
    b.Method<&XmlAttributeAttribute::get_AttributeName>("get_AttributeName");
}

NABRIX_DEFINE_CLASS(XmlElementAttribute, System::Attribute, "System.Xml", "System.Xml.Serialization",
                    "XmlElementAttribute")
{
    b.AttributeUsage<(int32_t)System::AttributeTargets::Field>();
    b.Field<&XmlElementAttribute::elementName>("elementName", nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (XmlElementAttribute::*)()>(&XmlElementAttribute::Ctor)>();
    b.Constructor<static_cast<void (XmlElementAttribute::*)(String*)>(&XmlElementAttribute::Ctor)>();
    b.Method<&XmlElementAttribute::get_ElementName>("get_ElementName");
}

NABRIX_DEFINE_CLASS(XmlIgnoreAttribute, System::Attribute, "System.Xml", "System.Xml.Serialization",
                    "XmlIgnoreAttribute")
{
    b.AttributeUsage<(int32_t)System::AttributeTargets::Field>();
    b.Constructor<&XmlIgnoreAttribute::Ctor>();
}

NABRIX_DEFINE_CLASS(XmlSerializer, System::Object, "System.Xml", "System.Xml.Serialization", "XmlSerializer")
{
    b.Field<&XmlSerializer::type>("type", nabrix::kFieldAttrPrivate);
    b.Constructor<&XmlSerializer::Ctor>();
    b.Method<&XmlSerializer::Serialize>("Serialize");
    b.Method<&XmlSerializer::Deserialize>("Deserialize");
}

void XmlSerializer::Ctor(System::Type* t)
{
    // Only null is refused here. Whether the class can be created is first checked when an object
    // is read, in NewInstance.
    if (t == nullptr)
        nabrix::Throw<System::ArgumentNullException>(nabrix::StringNewUtf8("type"));
    type = t;
}

void XmlSerializer::Serialize(System::IO::Stream* stream, System::Object* o)
{
    auto* memory = nabrix::As<System::IO::MemoryStream>(stream);
    if (memory == nullptr)
        nabrix::Throw<System::NotSupportedException>(
            nabrix::StringNewUtf8("Only memory streams are written here."));
    nabrix::Class* klass = type->Class();
    if (o != nullptr && !nabrix::IsSubclassOf(o->klass, klass))
        Invalid(std::string("The type ") + o->klass->name + " was not expected.");
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    // The root is named after the serializer's type, even when o is of a derived class, because
    // Deserialize expects that name.
    pugi::xml_node root = document.append_child(RootName(klass).c_str());
    // A null object still gives a root element, with a mark that Deserialize turns back into null.
    if (o == nullptr)
        root.append_attribute("xsi:nil") = "true";
    else
        WriteObject(root, o, o->klass);
    Writer writer;
    writer.stream = memory;
    // The stream is touched only now, after the tree is complete, so an exception while building
    // it leaves the stream as it was.
    document.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
}

System::Object* XmlSerializer::Deserialize(System::IO::Stream* stream)
{
    auto* document = nabrix::New<XmlDocument>();
    try
    {
        document->Load(stream);
    }
    catch (const nabrix::ManagedException& e)
    {
        // Only malformed or refused XML is wrapped; other exceptions pass through unchanged.
        if (nabrix::As<XmlException>(e.Get()) == nullptr)
            throw;
        Invalid("There is an error in XML document.", static_cast<System::Exception*>(e.Get()));
    }
    nabrix::Class* klass = type->Class();
    XmlElement* root = document->get_DocumentElement();
    const std::string expected = RootName(klass);
    // This is a plain handle into the tree owned by the document's store, so the document has to
    // stay alive until ReadObject is done.
    const pugi::xml_node element(static_cast<pugi::xml_node_struct*>(root->node));
    if (expected != element.name())
        Invalid("<" + std::string(element.name()) + " xmlns=''> was not expected.");
    // A missing attribute yields an empty value in pugixml, so no separate test is needed.
    // Checking before ReadObject means no instance is created for a null.
    if (std::string(element.attribute("xsi:nil").value()) == "true")
        return nullptr;
    return ReadObject(element, klass, 0);
}
