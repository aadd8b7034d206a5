#pragma once
// System.Xml as far as the game uses it: documents loaded from text or a
// file, XPath selection, inner text, element creation and appending, saving;
// XmlConvert's integer conversions; and System.IO.MemoryStream for the
// object serializer (Serialization.h).
//
// Documents are parsed by pugixml. A document type declaration is skipped,
// never expanded: entities it declares stay as written, so no document can
// grow past what it holds. A document of more than 1 MiB (as UTF-8) is
// refused with an XmlException, as are broken ones (the message names the
// character offset). Two slips pugixml lets pass and .NET would not: text
// beside the root element is dropped, and a malformed character reference
// stays as written.
//
// Node wrappers point into a store that owns the parsed tree; no node of a
// store is ever freed while a wrapper may still reach it: nodes a change
// takes out of the tree (the children replaced by set_InnerText, elements
// created and not yet appended) wait under a hidden holder, and loading new
// text makes a new store.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace System::IO
{
// Only MemoryStream derives from it here.
struct Stream : Object
{
    NABRIX_CLASS_BODY(Stream);
    void Dispose() {}
    void Close() {}
    void Flush() {}
};

struct MemoryStream : Stream
{
    NABRIX_CLASS_BODY(MemoryStream);
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> _buffer;
    int32_t _length;
    int32_t _position;

    void Ctor();
    void Ctor(nabrix::ArrayOf<uint8_t>* buffer); // reads and writes over a copy of the bytes
    void Write(nabrix::ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    int32_t Read(nabrix::ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    nabrix::ArrayOf<uint8_t>* ToArray();
    int64_t get_Length() { return _length; }
    int64_t get_Position() { return _position; }
    void set_Position(int64_t value);
    // Native access: the bytes from the position on, and appending.
    void WriteBytes(const void* bytes, size_t size);
    const uint8_t* Remaining(int32_t& count);
};
} // namespace System::IO

namespace System::Xml
{
struct XmlDocument;
struct XmlElement;
struct XmlNodeList;

struct XmlException : SystemException
{
    NABRIX_CLASS_BODY(XmlException);
    void Ctor();
    void Ctor(String* m) { SystemException::Ctor(m); }
    void Ctor(String* m, Exception* inner) { SystemException::Ctor(m, inner); }
};

namespace XPath
{
struct XPathException : SystemException
{
    NABRIX_CLASS_BODY(XPathException);
    void Ctor();
    void Ctor(String* m) { SystemException::Ctor(m); }
    void Ctor(String* m, Exception* inner) { SystemException::Ctor(m, inner); }
};
} // namespace XPath

enum class XmlNodeType : int32_t
{
    None = 0,
    Element = 1,
    Attribute = 2,
    Text = 3,
    CDATA = 4,
    Comment = 8,
    Document = 9,
};

// Owns one parsed tree (a pugixml document); freed by its finalizer once no
// document or node refers to it.
struct XmlStore : Object
{
    NABRIX_CLASS_BODY(XmlStore);
    void* document; // pugi::xml_document*
    void* holder;   // pugi::xml_node_struct* of the hidden holder, null until needed

    void Ctor();
    void Finalize();
};

struct XmlNode : Object
{
    NABRIX_CLASS_BODY(XmlNode);
    nabrix::Ref<XmlStore> store;
    nabrix::Ref<XmlDocument> ownerDocument;
    void* node;      // pugi::xml_node_struct*
    void* attribute; // pugi::xml_attribute_struct* for an attribute node

    String* get_Name();
    String* get_LocalName() { return get_Name(); }
    XmlNodeType get_NodeType();
    String* get_Value();
    void set_Value(String* value);
    // Every text and CDATA below the node, in document order.
    String* get_InnerText();
    // An element's children become one text; a text node's value is set.
    void set_InnerText(String* value);
    String* get_InnerXml();
    String* get_OuterXml();
    XmlNode* get_ParentNode();
    XmlNode* get_FirstChild();
    XmlNode* get_LastChild();
    XmlNode* get_NextSibling();
    bool get_HasChildNodes();
    XmlNodeList* get_ChildNodes();
    XmlDocument* get_OwnerDocument() { return ownerDocument; }
    // The first element child with the name, null when none (this[name]).
    XmlElement* get_Item(String* name);
    // XPath 1.0 from this node; XPathException for a malformed expression.
    XmlNode* SelectSingleNode(String* xpath);
    XmlNodeList* SelectNodes(String* xpath);
    // Moves newChild (created by this node's document) to the end of this
    // node's children and returns it. ArgumentException for a node of
    // another document; InvalidOperationException for a node that cannot
    // take children or a second document element.
    XmlNode* AppendChild(XmlNode* newChild);
};

struct XmlElement : XmlNode
{
    NABRIX_CLASS_BODY(XmlElement);
    String* GetAttribute(String* name); // "" when absent
    void SetAttribute(String* name, String* value);
    bool HasAttribute(String* name);
};

struct XmlAttribute : XmlNode
{
    NABRIX_CLASS_BODY(XmlAttribute);
};

struct XmlText : XmlNode
{
    NABRIX_CLASS_BODY(XmlText);
};

struct XmlNodeList : Object
{
    NABRIX_CLASS_BODY(XmlNodeList);
    nabrix::Ref<nabrix::ArrayOf<XmlNode*>> items;

    int32_t get_Count();
    // Null past the end, as .NET's Item does.
    XmlNode* Item(int32_t index);
    XmlNode* get_ItemOf(int32_t index) { return Item(index); }
};

struct XmlDocument : XmlNode
{
    NABRIX_CLASS_BODY(XmlDocument);
    static constexpr size_t kMaxDocumentBytes = 1 << 20;

    void Ctor();
    void LoadXml(String* xml);
    void Load(String* filename);
    void Load(IO::Stream* stream);
    // UTF-8 without a byte-order mark, two-space indentation; a missing
    // folder or file error raises the IO exceptions.
    void Save(String* filename);
    void Save(IO::Stream* stream);
    XmlElement* get_DocumentElement();
    XmlElement* CreateElement(String* name);
    XmlText* CreateTextNode(String* text);

    // Native: the document as saved, and loading from UTF-8 bytes.
    std::string SaveToUtf8();
    void LoadUtf8(const char* bytes, size_t size);
};

struct XmlConvert : Object
{
    NABRIX_CLASS_BODY(XmlConvert);
    // Decimal with an optional sign; XML white space around it is allowed.
    // ArgumentNullException, FormatException, OverflowException.
    static int32_t ToInt32(String* s);
    static String* ToString(int32_t value);
    static String* ToString(bool value); // "true" / "false"
    static bool ToBoolean(String* s);    // "true", "1", "false", "0" with white space around
};
} // namespace System::Xml

NABRIX_DECLARE_ENUM(System::Xml::XmlNodeType);
