/*
 * Implements a managed-style XML document model on top of pugixml, together with the memory stream
 * it loads from and saves to, and the XmlConvert parsers. An XmlStore owns a pugixml tree and
 * frees it in its finalizer; node objects are thin wrappers holding raw pointers into such a tree.
 * Nodes that are created but not yet inserted, or replaced by set_InnerText, hang under a hidden
 * holder element in the same tree, so code that walks or prints a document's children has to skip
 * that holder. Loading parses into a new store and switches to it after the checks pass.
 */
#include "Platform/Nabrix/Corlib/Xml.h"

#include <cstring>
#include <mutex>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "Platform/Nabrix/Corlib/IO.h"

using System::String;
using namespace System::Xml;
using System::IO::MemoryStream;
using System::IO::Stream;

namespace
{
// Declarations and comments are kept so that they survive a load and save. parse_default drops
// text made up of white space alone, so "<a> </a>" loads with no child.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments; // no parse_doctype: skipped

std::string Utf8(String* s)
{
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    // StringToUtf8 ends its output with a zero byte, which is cut off here: "id" arrives as 3
    // bytes and becomes a string of 2.
    return std::string(out.data(), out.size() - 1);
}

String* Str(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

template <class E> [[noreturn]] void Fail(const std::string& message)
{
    nabrix::Throw<E>(nabrix::StringNewUtf8(message.c_str()));
}

pugi::xml_document* DocumentOf(XmlStore* store)
{
    return static_cast<pugi::xml_document*>(store->document);
}

pugi::xml_node NodeOf(XmlNode* node)
{
    // The wrapper stores an untyped pointer; this turns it back into a pugixml handle, which owns
    // nothing.
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node->node));
}

pugi::xml_attribute AttributeOf(XmlNode* node)
{
    return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(node->attribute));
}

// The hidden node under which detached nodes wait; made on first need.
pugi::xml_node Holder(XmlStore* store)
{
    // The holder is a real element child of the document. It is recognised by its pointer, not by
    // its name, so a user element of the same name is not mistaken for it.
    if (store->holder == nullptr)
        store->holder = DocumentOf(store)->append_child("velmo-detached").internal_object();
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(store->holder));
}

bool IsHolder(XmlStore* store, pugi::xml_node node)
{
    // The null test matters: without a holder, an empty node (such as the parent of the document)
    // would have the same null pointer and count as the holder.
    return store->holder != nullptr && node.internal_object() == store->holder;
}

bool IsDetached(XmlStore* store, pugi::xml_node node)
{
    // Climbs from the node itself to the root, so the cost grows with depth; the holder counts as
    // detached too.
    for (; node; node = node.parent())
        if (IsHolder(store, node))
            return true;
    return false;
}

XmlDocument* OwnerOf(XmlNode* node)
{
    // A document has no ownerDocument and is its own owner, so the cast gives back the node
    // itself.
    if (node->ownerDocument != nullptr)
        return node->ownerDocument;
    return nabrix::As<XmlDocument>(node);
}

// Builds a new wrapper per call, so two requests for the same element give two objects over one
// tree node. The document is the exception and is returned as itself. An empty handle becomes
// null, which lets callers pass on the result of a search unchecked.
XmlNode* Wrap(XmlDocument* document, pugi::xml_node node)
{
    if (!node)
        return nullptr;
    XmlNode* wrapper;
    switch (node.type())
    {
    case pugi::node_document:
        return document;
    case pugi::node_element:
        wrapper = nabrix::New<XmlElement>();
        break;
    case pugi::node_pcdata:
    case pugi::node_cdata:
        wrapper = nabrix::New<XmlText>();
        break;
    // Comments and declarations have no class of their own here and get the base type.
    default:
        wrapper = nabrix::New<XmlNode>();
        break;
    }
    wrapper->store = document->store;
    wrapper->ownerDocument = document;
    wrapper->node = node.internal_object();
    return wrapper;
}

XmlNode* WrapAttribute(XmlDocument* document, pugi::xml_attribute attribute, pugi::xml_node parent)
{
    auto* wrapper = nabrix::New<XmlAttribute>();
    wrapper->store = document->store;
    wrapper->ownerDocument = document;
    // For an attribute, node is the element that carries it. A non-null attribute field is what
    // the XmlNode methods test to tell the two kinds apart.
    wrapper->node = parent.internal_object();
    wrapper->attribute = attribute.internal_object();
    return wrapper;
}

// Copies the wrappers into a fixed array, so a list is a snapshot: nodes added to the tree later
// do not show up in it.
XmlNodeList* ListOf(const std::vector<XmlNode*>& nodes)
{
    auto* list = nabrix::New<XmlNodeList>();
    auto* items = nabrix::ArrayOf<XmlNode*>::New((int32_t)nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        (*items)[(int32_t)i] = nodes[i];
    list->items = items;
    return list;
}

// Collects the text below node, not the value of node itself. Example: for "<a>x<b>y</b>z</a>" it
// visits x, b, y, then climbs to b, goes on to z, and gives "xyz".
void AppendText(pugi::xml_node node, std::string& out)
{
    // Iterative: deep documents must not exhaust the stack.
    pugi::xml_node root = node;
    pugi::xml_node current = node.first_child();
    while (current)
    {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
            out += current.value();
        if (current.first_child())
            current = current.first_child();
        else
        {
            // Climbs until a node has a next sibling; stopping at root keeps the walk from running
            // into the siblings of the starting node.
            while (current != root && !current.next_sibling())
                current = current.parent();
            if (current == root)
                break;
            current = current.next_sibling();
        }
    }
}

// Receives pugixml's output piece by piece and joins it into one string.
struct StringWriter : pugi::xml_writer
{
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

void CheckName(String* name)
{
    if (name == nullptr)
        nabrix::Throw<System::ArgumentNullException>(Str("name"));
    const std::string text = Utf8(name);
    if (text.empty())
        Fail<XmlException>("The empty string '' is not a valid name.");
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Unsigned on purpose: as a signed char, a byte of a non-ASCII letter would be negative
        // and fail the blank test. That test also catches a zero byte before strchr, which would
        // match its own terminator. So "a1" passes and "1a" does not.
        const unsigned char c = (unsigned char)text[i];
        if (c <= ' ' || strchr("<>&\"'/=!?", c) != nullptr ||
            (i == 0 && (c == '-' || c == '.' || isdigit(c))))
            Fail<XmlException>("Invalid name character in '" + text + "'.");
    }
}
} // namespace

// ---------------------------------------------------------------- MemoryStream

NABRIX_DEFINE_CLASS(System::IO::Stream, System::Object, "mscorlib", "System.IO", "Stream")
{
    b.Flags(nabrix::kTypeAttrAbstract);
    b.Method<&Stream::Dispose>("Dispose");
    b.Method<&Stream::Close>("Close");
    b.Method<&Stream::Flush>("Flush");
}

NABRIX_DEFINE_CLASS(System::IO::MemoryStream, System::IO::Stream, "mscorlib", "System.IO", "MemoryStream")
{
    b.Field<&MemoryStream::_buffer>("_buffer", nabrix::kFieldAttrPrivate);
    b.Field<&MemoryStream::_length>("_length", nabrix::kFieldAttrPrivate);
    b.Field<&MemoryStream::_position>("_position", nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (MemoryStream::*)()>(&MemoryStream::Ctor)>();
    b.Constructor<static_cast<void (MemoryStream::*)(nabrix::ArrayOf<uint8_t>*)>(&MemoryStream::Ctor)>();
    b.Method<&MemoryStream::Write>("Write");
    b.Method<&MemoryStream::Read>("Read");
    b.Method<&MemoryStream::ToArray>("ToArray");
    b.Method<&MemoryStream::get_Length>("get_Length");
    b.Method<&MemoryStream::get_Position>("get_Position");
    b.Method<&MemoryStream::set_Position>("set_Position");
}

void MemoryStream::Ctor()
{
    _buffer = nabrix::ArrayOf<uint8_t>::New(0);
}

void MemoryStream::Ctor(nabrix::ArrayOf<uint8_t>* buffer)
{
    if (buffer == nullptr)
        nabrix::Throw<System::ArgumentNullException>(Str("buffer"));
    // A copy, so later changes to the caller's array do not show in the stream, and writes do not
    // reach the caller.
    _buffer = nabrix::ArrayOf<uint8_t>::New(buffer->Length());
    memcpy(_buffer->Items(), buffer->Items(), (size_t)buffer->Length());
    _length = buffer->Length();
}

// Writes at the current position, overwriting what is there, and extends the length only if the
// end moves past it.
void MemoryStream::WriteBytes(const void* bytes, size_t size)
{
    // Position is between 0 and INT32_MAX, so the subtraction cannot wrap, and the sum on the next
    // line fits in an int32_t.
    if (size > (size_t)INT32_MAX - (size_t)_position)
        Fail<System::IO::IOException>("Stream was too long.");
    const int32_t end = _position + (int32_t)size;
    if (end > _buffer->Length())
    {
        // Starts at 256 or the old size and doubles: for 300 bytes in an empty stream, 256 becomes
        // 512. Past half of INT32_MAX it jumps to INT32_MAX, which ends the loop because end is
        // never larger.
        int32_t capacity = _buffer->Length() < 256 ? 256 : _buffer->Length();
        while (capacity < end)
            capacity = capacity > INT32_MAX / 2 ? INT32_MAX : capacity * 2;
        auto* grown = nabrix::ArrayOf<uint8_t>::New(capacity);
        // Copies the bytes in use, not the whole old buffer.
        memcpy(grown->Items(), _buffer->Items(), (size_t)_length);
        _buffer = grown;
    }
    if (size > 0)
        memcpy(_buffer->Items() + _position, bytes, size);
    _position = end;
    if (_position > _length)
        _length = _position;
}

void MemoryStream::Write(nabrix::ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        nabrix::Throw<System::ArgumentNullException>(Str("buffer"));
    // Subtracting avoids the overflow that offset + count could have.
    if (offset < 0 || count < 0 || offset > buffer->Length() - count)
        Fail<System::ArgumentException>("Offset and length were out of bounds for the array.");
    WriteBytes(buffer->Items() + offset, (size_t)count);
}

int32_t MemoryStream::Read(nabrix::ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        nabrix::Throw<System::ArgumentNullException>(Str("buffer"));
    if (offset < 0 || count < 0 || offset > buffer->Length() - count)
        Fail<System::ArgumentException>("Offset and length were out of bounds for the array.");
    // At or past the end available is 0, so the call returns 0 and the position stays where it is.
    int32_t available = 0;
    const uint8_t* from = Remaining(available);
    const int32_t n = count < available ? count : available;
    if (n > 0)
        memcpy(buffer->Items() + offset, from, (size_t)n);
    _position += n;
    return n;
}

const uint8_t* MemoryStream::Remaining(int32_t& count)
{
    count = _position < _length ? _length - _position : 0;
    // With nothing left the pointer is the start of the buffer, since the position may lie beyond
    // the array. It goes stale when a write replaces the buffer.
    return _buffer->Items() + (count > 0 ? _position : 0);
}

nabrix::ArrayOf<uint8_t>* MemoryStream::ToArray()
{
    auto* bytes = nabrix::ArrayOf<uint8_t>::New(_length);
    memcpy(bytes->Items(), _buffer->Items(), (size_t)_length);
    return bytes;
}

void MemoryStream::set_Position(int64_t value)
{
    // WriteBytes relies on this range for its overflow check.
    if (value < 0 || value > INT32_MAX)
        Fail<System::ArgumentOutOfRangeException>("Position is out of range.");
    // Past the end the length stays: the next write fills the gap with
    // zeros (the bytes past the length were never written, or the buffer
    // it grows into is new).
    _position = (int32_t)value;
}

// ---------------------------------------------------------------- exceptions

NABRIX_DEFINE_CLASS(XmlException, System::SystemException, "System.Xml", "System.Xml", "XmlException")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Constructor<static_cast<void (XmlException::*)()>(&XmlException::Ctor)>();
    b.Constructor<static_cast<void (XmlException::*)(String*)>(&XmlException::Ctor)>();
}
void XmlException::Ctor()
{
    SystemException::Ctor(Str("An XML error has occurred."));
}

NABRIX_DEFINE_CLASS(XPath::XPathException, System::SystemException, "System.Xml", "System.Xml.XPath",
                    "XPathException")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Constructor<static_cast<void (XPath::XPathException::*)()>(&XPath::XPathException::Ctor)>();
    b.Constructor<static_cast<void (XPath::XPathException::*)(String*)>(&XPath::XPathException::Ctor)>();
}
void XPath::XPathException::Ctor()
{
    SystemException::Ctor(Str("An XPath error has occurred."));
}

NABRIX_DEFINE_ENUM(System::Xml::XmlNodeType, "System.Xml", "System.Xml", "XmlNodeType")
{
    // The numbers are those of .NET's XmlNodeType; 5 to 7 belong to kinds that are not offered
    // here.
    b.Value("None", 0);
    b.Value("Element", 1);
    b.Value("Attribute", 2);
    b.Value("Text", 3);
    b.Value("CDATA", 4);
    b.Value("Comment", 8);
    b.Value("Document", 9);
}

// ---------------------------------------------------------------- store

NABRIX_DEFINE_CLASS(XmlStore, System::Object, "System.Xml", "System.Xml", "XmlStore")
{
    b.Field<&XmlStore::document>("document", nabrix::kFieldAttrPrivate);
    b.Field<&XmlStore::holder>("holder", nabrix::kFieldAttrPrivate);
    b.Constructor<&XmlStore::Ctor>();
    b.Finalizer<&XmlStore::Finalize>();
}

namespace
{
// Every live tree, so that native memory owned from the collector's heap is
// still reachable for leak checkers until its store's finalizer frees it.
std::mutex g_LiveDocumentsMutex;
std::unordered_set<pugi::xml_document*>& LiveDocuments()
{
    // Allocated once and not destroyed, so a finalizer that runs late at process exit still finds
    // the set.
    static auto* live = new std::unordered_set<pugi::xml_document*>();
    return *live;
}
} // namespace

void XmlStore::Ctor()
{
    auto* tree = new pugi::xml_document();
    {
        std::lock_guard<std::mutex> lock(g_LiveDocumentsMutex);
        // Insert and erase both take the lock, so stores may be created on one thread while others
        // are finalized elsewhere.
        LiveDocuments().insert(tree);
    }
    document = tree;
    holder = nullptr;
}

void XmlStore::Finalize()
{
    auto* tree = static_cast<pugi::xml_document*>(document);
    {
        std::lock_guard<std::mutex> lock(g_LiveDocumentsMutex);
        // Taken out before the delete, so the set does not list a tree that is already freed.
        LiveDocuments().erase(tree);
    }
    delete tree;
    // Cleared so that a second run would delete a null pointer, which does nothing.
    document = nullptr;
    holder = nullptr;
}

// ---------------------------------------------------------------- nodes

NABRIX_DEFINE_CLASS(XmlNode, System::Object, "System.Xml", "System.Xml", "XmlNode")
{
    b.Field<&XmlNode::store>("store", nabrix::kFieldAttrPrivate);
    b.Field<&XmlNode::ownerDocument>("ownerDocument", nabrix::kFieldAttrPrivate);
    b.Field<&XmlNode::node>("node", nabrix::kFieldAttrPrivate);
    b.Field<&XmlNode::attribute>("attribute", nabrix::kFieldAttrPrivate);
    b.Method<&XmlNode::get_Name>("get_Name");
    b.Method<&XmlNode::get_LocalName>("get_LocalName");
    b.Method<&XmlNode::get_NodeType>("get_NodeType");
    b.Method<&XmlNode::get_Value>("get_Value");
    b.Method<&XmlNode::set_Value>("set_Value");
    b.Method<&XmlNode::get_InnerText>("get_InnerText");
    b.Method<&XmlNode::set_InnerText>("set_InnerText");
    b.Method<&XmlNode::get_InnerXml>("get_InnerXml");
    b.Method<&XmlNode::get_OuterXml>("get_OuterXml");
    b.Method<&XmlNode::get_ParentNode>("get_ParentNode");
    b.Method<&XmlNode::get_FirstChild>("get_FirstChild");
    b.Method<&XmlNode::get_LastChild>("get_LastChild");
    b.Method<&XmlNode::get_NextSibling>("get_NextSibling");
    b.Method<&XmlNode::get_HasChildNodes>("get_HasChildNodes");
    b.Method<&XmlNode::get_ChildNodes>("get_ChildNodes");
    b.Method<&XmlNode::get_OwnerDocument>("get_OwnerDocument");
    b.Method<&XmlNode::get_Item>("get_Item");
    b.Method<&XmlNode::SelectSingleNode>("SelectSingleNode");
    b.Method<&XmlNode::SelectNodes>("SelectNodes");
    b.Method<&XmlNode::AppendChild>("AppendChild");
}

String* XmlNode::get_Name()
{
    // Must come first: for an attribute, NodeOf gives the owning element, whose name would be
    // wrong here.
    if (attribute != nullptr)
        return Str(AttributeOf(this).name());
    const pugi::xml_node n = NodeOf(this);
    switch (n.type())
    {
    case pugi::node_document:
        return Str("#document");
    case pugi::node_pcdata:
        return Str("#text");
    case pugi::node_cdata:
        return Str("#cdata-section");
    case pugi::node_comment:
        return Str("#comment");
    case pugi::node_declaration:
        return Str("xml");
    default:
        return Str(n.name());
    }
}

XmlNodeType XmlNode::get_NodeType()
{
    if (attribute != nullptr)
        return XmlNodeType::Attribute;
    switch (NodeOf(this).type())
    {
    case pugi::node_document:
        return XmlNodeType::Document;
    case pugi::node_element:
        return XmlNodeType::Element;
    case pugi::node_pcdata:
        return XmlNodeType::Text;
    case pugi::node_cdata:
        return XmlNodeType::CDATA;
    case pugi::node_comment:
        return XmlNodeType::Comment;
    // Declarations end up here and report None.
    default:
        return XmlNodeType::None;
    }
}

String* XmlNode::get_Value()
{
    if (attribute != nullptr)
        return Str(AttributeOf(this).value());
    const pugi::xml_node n = NodeOf(this);
    // Elements and documents have no value of their own, which is reported as null and not as an
    // empty string.
    if (n.type() == pugi::node_element || n.type() == pugi::node_document)
        return nullptr;
    return Str(n.value());
}

void XmlNode::set_Value(String* value)
{
    // Null is treated as empty text.
    const std::string text = value == nullptr ? std::string() : Utf8(value);
    if (attribute != nullptr)
    {
        AttributeOf(this).set_value(text.c_str());
        return;
    }
    pugi::xml_node n = NodeOf(this);
    if (n.type() == pugi::node_element || n.type() == pugi::node_document)
        Fail<System::InvalidOperationException>("Cannot set a value on node type '" + Utf8(get_Name()) +
                                                "'.");
    n.set_value(text.c_str());
}

String* XmlNode::get_InnerText()
{
    if (attribute != nullptr)
        return Str(AttributeOf(this).value());
    const pugi::xml_node n = NodeOf(this);
    // Text, CDATA and comments answer with their own value, as AppendText would look only at their
    // children.
    if (n.type() != pugi::node_element && n.type() != pugi::node_document)
        return Str(n.value());
    std::string out;
    if (n.type() == pugi::node_document)
    {
        // The document is walked child by child to leave out the holder, whose detached text is
        // not part of the document. A text child is added here because AppendText skips the node
        // it starts from.
        for (pugi::xml_node child : n.children())
            if (!IsHolder(store, child))
            {
                if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                    out += child.value();
                AppendText(child, out);
            }
    }
    else
        AppendText(n, out);
    return nabrix::StringNewUtf8(out.data(), out.size());
}

void XmlNode::set_InnerText(String* value)
{
    const std::string text = value == nullptr ? std::string() : Utf8(value);
    if (attribute != nullptr)
    {
        AttributeOf(this).set_value(text.c_str());
        return;
    }
    pugi::xml_node n = NodeOf(this);
    if (n.type() == pugi::node_document)
        Fail<System::InvalidOperationException>("The 'InnerText' of a 'Document' node is read-only.");
    if (n.type() != pugi::node_element)
    {
        n.set_value(text.c_str());
        return;
    }
    // The old children wait under the holder: wrappers may still reach them.
    pugi::xml_node holder = Holder(store);
    // append_move unlinks the child from n, so the next first_child is a different one and the
    // loop ends when n is empty.
    while (pugi::xml_node child = n.first_child())
        holder.append_move(child);
    // Empty text leaves the element with no child at all, so get_HasChildNodes then gives false.
    if (!text.empty())
        n.append_child(pugi::node_pcdata).set_value(text.c_str());
}

String* XmlNode::get_InnerXml()
{
    if (attribute != nullptr)
        return Str(AttributeOf(this).value());
    StringWriter writer;
    // Raw format adds no line breaks or indentation; the holder can appear here when this node is
    // the document.
    for (pugi::xml_node child : NodeOf(this).children())
        if (!IsHolder(store, child))
            child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return nabrix::StringNewUtf8(writer.out.data(), writer.out.size());
}

String* XmlNode::get_OuterXml()
{
    if (attribute != nullptr)
    {
        StringWriter writer;
        pugi::xml_document scratch;
        // The attribute is copied into a throwaway element so that pugixml prints it with its own
        // escaping.
        scratch.append_child("a").append_copy(AttributeOf(this));
        scratch.first_child().print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        // `<a name="value"/>` (raw output has no blank before the slash)
        // without the element around it.
        std::string text = writer.out.substr(3);
        // Example: after the cut at 3 the text is id="5"/> and ends up as id="5". Quotes within
        // the value are printed escaped, so the last one closes the value.
        text = text.substr(0, text.rfind('"') + 1);
        return nabrix::StringNewUtf8(text.data(), text.size());
    }
    if (NodeOf(this).type() == pugi::node_document)
        return get_InnerXml();
    StringWriter writer;
    NodeOf(this).print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return nabrix::StringNewUtf8(writer.out.data(), writer.out.size());
}

XmlNode* XmlNode::get_ParentNode()
{
    if (attribute != nullptr)
        return nullptr;
    const pugi::xml_node parent = NodeOf(this).parent();
    // A detached node hangs under the holder in the tree, but to the caller it has no parent.
    if (!parent || IsHolder(store, parent))
        return nullptr;
    return Wrap(OwnerOf(this), parent);
}

XmlNode* XmlNode::get_FirstChild()
{
    if (attribute != nullptr)
        return nullptr;
    pugi::xml_node child = NodeOf(this).first_child();
    // The holder sits among the document's children wherever it was first appended, so it may come
    // first, last or in between.
    while (child && IsHolder(store, child))
        child = child.next_sibling();
    return Wrap(OwnerOf(this), child);
}

XmlNode* XmlNode::get_LastChild()
{
    if (attribute != nullptr)
        return nullptr;
    pugi::xml_node child = NodeOf(this).last_child();
    while (child && IsHolder(store, child))
        child = child.previous_sibling();
    return Wrap(OwnerOf(this), child);
}

XmlNode* XmlNode::get_NextSibling()
{
    // Detached nodes are neighbours under the holder by chance, so no sibling is reported for
    // them.
    if (attribute != nullptr || IsHolder(store, NodeOf(this).parent()))
        return nullptr;
    pugi::xml_node next = NodeOf(this).next_sibling();
    while (next && IsHolder(store, next))
        next = next.next_sibling();
    return Wrap(OwnerOf(this), next);
}

bool XmlNode::get_HasChildNodes()
{
    // Goes through get_FirstChild so that a document containing just the holder counts as empty.
    return get_FirstChild() != nullptr;
}

XmlNodeList* XmlNode::get_ChildNodes()
{
    std::vector<XmlNode*> nodes;
    // An attribute gives an empty list and not the children of its owning element.
    if (attribute == nullptr)
        for (pugi::xml_node child : NodeOf(this).children())
            if (!IsHolder(store, child))
                nodes.push_back(Wrap(OwnerOf(this), child));
    return ListOf(nodes);
}

XmlElement* XmlNode::get_Item(String* name)
{
    if (attribute != nullptr || name == nullptr)
        return nullptr;
    const std::string wanted = Utf8(name);
    // The name is compared exactly, letter case included, and the first matching child element is
    // returned. An element node is wrapped as XmlElement, which makes the downcast valid.
    for (pugi::xml_node child : NodeOf(this).children())
        if (child.type() == pugi::node_element && !IsHolder(store, child) && wanted == child.name())
            return static_cast<XmlElement*>(Wrap(OwnerOf(this), child));
    return nullptr;
}

XmlNodeList* XmlNode::SelectNodes(String* xpath)
{
    if (xpath == nullptr)
        nabrix::Throw<System::ArgumentNullException>(Str("xpath"));
    const std::string expression = Utf8(xpath);
    std::vector<XmlNode*> nodes;
    // Errors are collected as text and raised after the try block, when the pugixml query and node
    // set are already destroyed.
    std::string error;
    try
    {
        pugi::xpath_query query(expression.c_str());
        // Depending on how pugixml is built, a bad expression either gives an empty query here or
        // throws into the handler below; both become an XPathException.
        if (!query)
            error = std::string("'") + expression + "' has an invalid token: " + query.result().description();
        else
        {
            // An attribute context needs its element as well, since pugixml finds the parent from
            // that pair.
            const pugi::xpath_node context = attribute != nullptr
                                                 ? pugi::xpath_node(AttributeOf(this), NodeOf(this))
                                                 : pugi::xpath_node(NodeOf(this));
            pugi::xpath_node_set found = query.evaluate_node_set(context);
            // Puts hits in document order, which SelectSingleNode relies on to return the first
            // one.
            found.sort();
            // An expression such as "//item" searches the whole tree, detached parts included.
            // Hits are kept when they are on the same side as the starting node, so a query on the
            // document does not see nodes that were never inserted.
            const bool fromDetached = IsDetached(store, NodeOf(this));
            XmlDocument* owner = OwnerOf(this);
            for (const pugi::xpath_node& hit : found)
            {
                const pugi::xml_node parent = hit.attribute() ? hit.parent() : hit.node();
                // The holder needs its own test, because it counts as detached and would pass the
                // comparison when the query starts from a detached node.
                if (IsHolder(store, parent) || IsDetached(store, parent) != fromDetached)
                    continue;
                nodes.push_back(hit.attribute() ? WrapAttribute(owner, hit.attribute(), hit.parent())
                                                : Wrap(owner, hit.node()));
            }
        }
    }
    catch (const pugi::xpath_exception& e)
    {
        error = std::string("'") + expression + "' is not a valid node-set expression: " + e.what();
    }
    catch (const std::bad_alloc&)
    {
        error = "'" + expression + "' needs more memory than there is.";
    }
    if (!error.empty())
        Fail<XPath::XPathException>(error);
    return ListOf(nodes);
}

XmlNode* XmlNode::SelectSingleNode(String* xpath)
{
    // Runs the full query and takes its first hit; Item gives null when the list is empty.
    XmlNodeList* list = SelectNodes(xpath);
    return list->Item(0);
}

XmlNode* XmlNode::AppendChild(XmlNode* newChild)
{
    if (newChild == nullptr)
        nabrix::Throw<System::ArgumentNullException>(Str("newChild"));
    if (attribute != nullptr || newChild->attribute != nullptr ||
        nabrix::As<XmlDocument>(newChild) != nullptr)
        Fail<System::InvalidOperationException>(
            "The specified node cannot be inserted as the valid child of this node, because the specified "
            "node is the wrong type.");
    // Moving works inside one pugixml document, so both nodes must share a store. A node created
    // before the document was loaded again still has the old store and is refused here.
    if (newChild->store.Get() != store.Get())
        Fail<System::ArgumentException>("The node to be inserted is from a different document context.");
    pugi::xml_node parent = NodeOf(this);
    const pugi::xml_node child = NodeOf(newChild);
    if (parent.type() != pugi::node_element && parent.type() != pugi::node_document)
        Fail<System::InvalidOperationException>("The current node cannot contain other nodes.");
    // Starts at parent itself, so appending a node to itself is refused along with appending it to
    // one of its descendants; either would make a cycle.
    for (pugi::xml_node up = parent; up; up = up.parent())
        if (up == child)
            Fail<System::ArgumentException>("The new child element is an ancestor of the parent node.");
    // A document may have one root element. The test against child lets the present root be
    // appended again, which just moves it to the end.
    if (parent.type() == pugi::node_document && child.type() == pugi::node_element)
        for (pugi::xml_node other : parent.children())
            if (other.type() == pugi::node_element && !IsHolder(store, other) && other != child)
                Fail<System::InvalidOperationException>(
                    "This document already has a 'DocumentElement' node.");
    // A move, not a copy: the node leaves its old place or the holder, and existing wrappers go on
    // pointing at it. pugixml refuses some pairs, such as a declaration placed inside an element.
    if (!parent.append_move(child))
        Fail<System::InvalidOperationException>(
            "The specified node cannot be inserted as the valid child of this node, because the specified "
            "node is the wrong type.");
    return newChild;
}

// ---------------------------------------------------------------- element, list, document

NABRIX_DEFINE_CLASS(XmlElement, XmlNode, "System.Xml", "System.Xml", "XmlElement")
{
    b.Method<&XmlElement::GetAttribute>("GetAttribute");
    b.Method<&XmlElement::SetAttribute>("SetAttribute");
    b.Method<&XmlElement::HasAttribute>("HasAttribute");
}

String* XmlElement::GetAttribute(String* name)
{
    // A missing attribute and an empty one both give an empty string; HasAttribute tells them
    // apart.
    if (name == nullptr)
        return nabrix::StringEmpty();
    const pugi::xml_attribute found = NodeOf(this).attribute(Utf8(name).c_str());
    return found ? Str(found.value()) : nabrix::StringEmpty();
}

bool XmlElement::HasAttribute(String* name)
{
    return name != nullptr && NodeOf(this).attribute(Utf8(name).c_str());
}

void XmlElement::SetAttribute(String* name, String* value)
{
    CheckName(name);
    const std::string key = Utf8(name);
    pugi::xml_node n = NodeOf(this);
    // An existing attribute is reused and keeps its position, so a name does not occur twice
    // through this method.
    pugi::xml_attribute found = n.attribute(key.c_str());
    if (!found)
        found = n.append_attribute(key.c_str());
    found.set_value(value == nullptr ? "" : Utf8(value).c_str());
}

NABRIX_DEFINE_CLASS(XmlAttribute, XmlNode, "System.Xml", "System.Xml", "XmlAttribute") {}
NABRIX_DEFINE_CLASS(XmlText, XmlNode, "System.Xml", "System.Xml", "XmlText") {}

NABRIX_DEFINE_CLASS(XmlNodeList, System::Object, "System.Xml", "System.Xml", "XmlNodeList")
{
    b.Field<&XmlNodeList::items>("items", nabrix::kFieldAttrPrivate);
    b.Method<&XmlNodeList::get_Count>("get_Count");
    b.Method<&XmlNodeList::Item>("Item");
    b.Method<&XmlNodeList::get_ItemOf>("get_ItemOf");
}

int32_t XmlNodeList::get_Count()
{
    return items == nullptr ? 0 : items->Length();
}

XmlNode* XmlNodeList::Item(int32_t index)
{
    // Out of range gives null instead of an exception, unlike an array access.
    if (index < 0 || index >= get_Count())
        return nullptr;
    return (*items)[index];
}

NABRIX_DEFINE_CLASS(XmlDocument, XmlNode, "System.Xml", "System.Xml", "XmlDocument")
{
    b.Constructor<&XmlDocument::Ctor>();
    b.Method<&XmlDocument::LoadXml>("LoadXml");
    b.Method<static_cast<void (XmlDocument::*)(String*)>(&XmlDocument::Load)>("Load");
    b.Method<static_cast<void (XmlDocument::*)(Stream*)>(&XmlDocument::Load)>("Load");
    b.Method<static_cast<void (XmlDocument::*)(String*)>(&XmlDocument::Save)>("Save");
    b.Method<static_cast<void (XmlDocument::*)(Stream*)>(&XmlDocument::Save)>("Save");
    b.Method<&XmlDocument::get_DocumentElement>("get_DocumentElement");
    b.Method<&XmlDocument::CreateElement>("CreateElement");
    b.Method<&XmlDocument::CreateTextNode>("CreateTextNode");
}

void XmlDocument::Ctor()
{
    store = nabrix::New<XmlStore>();
    // For a document, node is the root of the pugixml tree, so the inherited XmlNode methods work
    // on it unchanged.
    node = DocumentOf(store)->internal_object();
}

void XmlDocument::LoadUtf8(const char* bytes, size_t size)
{
    // A UTF-8 byte order mark is skipped before the size check, so its three bytes do not count
    // towards the limit.
    if (size >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
    {
        bytes += 3;
        size -= 3;
    }
    if (size > kMaxDocumentBytes)
        Fail<XmlException>("The document is larger than " + std::to_string(kMaxDocumentBytes) + " bytes.");
    // A new store: wrappers of the old tree keep theirs.
    auto* fresh = nabrix::New<XmlStore>();
    pugi::xml_document* document = DocumentOf(fresh);
    const pugi::xml_parse_result result =
        document->load_buffer(bytes, size, kParseOptions, pugi::encoding_utf8);
    if (result.status == pugi::status_no_document_element)
        Fail<XmlException>("Root element is missing.");
    if (!result)
        Fail<XmlException>(std::string(result.description()) + " (at offset " +
                           std::to_string(result.offset) + ").");
    // pugixml accepts several top-level elements, so well-formedness at the root is checked here:
    // "<a/><b/>" counts 2 and is refused.
    int elements = 0;
    for (pugi::xml_node child : document->children())
    {
        if (child.type() == pugi::node_element)
            ++elements;
        else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            Fail<XmlException>("Data at the root level is invalid.");
    }
    if (elements == 0)
        Fail<XmlException>("Root element is missing.");
    if (elements > 1)
        Fail<XmlException>("There are multiple root elements.");
    // Reached after all checks, so a failed load leaves the document with its previous content.
    store = fresh;
    node = document->internal_object();
}

void XmlDocument::LoadXml(String* xml)
{
    if (xml == nullptr)
        nabrix::Throw<System::ArgumentNullException>(Str("xml"));
    const std::string text = Utf8(xml);
    LoadUtf8(text.data(), text.size());
}

void XmlDocument::Load(String* filename)
{
    nabrix::ArrayOf<uint8_t>* bytes = System::IO::File::ReadAllBytes(filename);
    LoadUtf8(reinterpret_cast<const char*>(bytes->Items()), (size_t)bytes->Length());
}

void XmlDocument::Load(Stream* stream)
{
    auto* memory = nabrix::As<MemoryStream>(stream);
    if (memory == nullptr)
        Fail<System::NotSupportedException>("Only memory streams are read here.");
    int32_t count = 0;
    const uint8_t* bytes = memory->Remaining(count);
    // Takes the bytes from the current position to the end, not the whole stream.
    std::string copy(reinterpret_cast<const char*>(bytes), (size_t)count);
    // Moved before parsing, so the stream counts as read even if the document turns out to be
    // malformed.
    memory->_position = memory->_length;
    LoadUtf8(copy.data(), copy.size());
}

std::string XmlDocument::SaveToUtf8()
{
    StringWriter writer;
    // Printing child by child leaves out the holder. A declaration is written only if the tree
    // contains one; none is added.
    for (pugi::xml_node child : DocumentOf(store)->children())
        if (!IsHolder(store, child))
            child.print(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    return writer.out;
}

void XmlDocument::Save(String* filename)
{
    const std::string text = SaveToUtf8();
    auto* bytes = nabrix::ArrayOf<uint8_t>::New((int32_t)text.size());
    memcpy(bytes->Items(), text.data(), text.size());
    System::IO::File::WriteAllBytes(filename, bytes);
}

void XmlDocument::Save(Stream* stream)
{
    auto* memory = nabrix::As<MemoryStream>(stream);
    if (memory == nullptr)
        Fail<System::NotSupportedException>("Only memory streams are written here.");
    const std::string text = SaveToUtf8();
    // Starts at the stream's current position and does not shorten it, so longer old content stays
    // behind the new text.
    memory->WriteBytes(text.data(), text.size());
}

XmlElement* XmlDocument::get_DocumentElement()
{
    for (pugi::xml_node child : DocumentOf(store)->children())
        if (child.type() == pugi::node_element && !IsHolder(store, child))
            return static_cast<XmlElement*>(Wrap(this, child));
    return nullptr;
}

XmlElement* XmlDocument::CreateElement(String* name)
{
    CheckName(name);
    // The element starts out under the holder and joins the document when AppendChild moves it.
    // Until then it is missing from child lists, saved output and queries on the document.
    pugi::xml_node created = Holder(store).append_child(Utf8(name).c_str());
    return static_cast<XmlElement*>(Wrap(this, created));
}

XmlText* XmlDocument::CreateTextNode(String* text)
{
    pugi::xml_node created = Holder(store).append_child(pugi::node_pcdata);
    created.set_value(text == nullptr ? "" : Utf8(text).c_str());
    return static_cast<XmlText*>(Wrap(this, created));
}

// ---------------------------------------------------------------- XmlConvert

NABRIX_DEFINE_CLASS(XmlConvert, System::Object, "System.Xml", "System.Xml", "XmlConvert")
{
    b.Method<&XmlConvert::ToInt32>("ToInt32");
    b.Method<static_cast<String* (*)(int32_t)>(&XmlConvert::ToString)>("ToString");
    b.Method<static_cast<String* (*)(bool)>(&XmlConvert::ToString)>("ToString");
    b.Method<&XmlConvert::ToBoolean>("ToBoolean");
}

namespace
{
// The four characters XML treats as white space; others, such as a no-break space, are not
// trimmed.
bool IsXmlSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

std::u16string_view Trimmed(String* s)
{
    // The view points into the string's own characters, so it is good only as long as s is.
    std::u16string_view view(s->Chars(), (size_t)s->length);
    while (!view.empty() && IsXmlSpace(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && IsXmlSpace(view.back()))
        view.remove_suffix(1);
    return view;
}
} // namespace

int32_t XmlConvert::ToInt32(String* s)
{
    if (s == nullptr)
        nabrix::Throw<System::ArgumentNullException>(Str("s"));
    std::u16string_view view = Trimmed(s);
    bool negative = false;
    // One sign is taken after trimming; in "- 5" the blank that follows is no digit and gives a
    // FormatException.
    if (!view.empty() && (view.front() == u'-' || view.front() == u'+'))
    {
        negative = view.front() == u'-';
        view.remove_prefix(1);
    }
    if (view.empty())
        Fail<System::FormatException>("Input string was not in a correct format.");
    int64_t value = 0;
    bool overflow = false;
    for (char16_t c : view)
    {
        if (c < u'0' || c > u'9')
            Fail<System::FormatException>("Input string was not in a correct format.");
        // Once too large, the value is no longer extended, so it cannot overflow 64 bits. The loop
        // still checks the remaining characters, so "99999999999x" is a format error and not an
        // overflow.
        if (!overflow)
        {
            value = value * 10 + (c - u'0');
            // One more than INT32_MAX is let through because -2147483648 is valid; without the
            // minus sign the range test below rejects it.
            overflow = value > (int64_t)INT32_MAX + 1;
        }
    }
    if (negative)
        value = -value;
    if (overflow || value > INT32_MAX || value < INT32_MIN)
        Fail<System::OverflowException>("Value was either too large or too small for an Int32.");
    return (int32_t)value;
}

String* XmlConvert::ToString(int32_t value)
{
    return Str(std::to_string(value).c_str());
}

String* XmlConvert::ToString(bool value)
{
    return Str(value ? "true" : "false");
}

bool XmlConvert::ToBoolean(String* s)
{
    if (s == nullptr)
        nabrix::Throw<System::ArgumentNullException>(Str("s"));
    const std::u16string_view view = Trimmed(s);
    // Letter case matters: " true " and "1" are accepted, "True" is not.
    if (view == u"true" || view == u"1")
        return true;
    if (view == u"false" || view == u"0")
        return false;
    Fail<System::FormatException>("The string '" + Utf8(s) + "' is not a valid Boolean value.");
}
