// System.Xml over pugixml: documents through load, XPath, inner text and
// save; the refusals (broken, oversized, a second root); declared entities
// left unexpanded; node wrappers that outlive changes to their tree;
// XmlConvert's integers; and the object serializer's round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/Nabrix/Corlib/XmlSerialization.h"

namespace
{
using namespace System::Xml;
using System::Xml::Serialization::XmlAttributeAttribute;
using System::Xml::Serialization::XmlElementAttribute;
using System::Xml::Serialization::XmlRootAttribute;
using System::Xml::Serialization::XmlSerializer;

// Passes the length along, so the text is not measured up to its first zero byte.
System::String* S(const std::string& text)
{
    return nabrix::StringNewUtf8(text.data(), text.size());
}

// A null string becomes "<null>", so a comparison can tell it from an empty one. StringToUtf8 ends
// its buffer with a zero byte, which the size() - 1 leaves out; an empty string therefore has a
// buffer of one byte and gives "".
std::string Utf8(System::String* s)
{
    if (s == nullptr)
        return "<null>";
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data(), out.size() - 1);
}

// Turns the outcome of a call into a string that can be compared: the class name of the managed
// exception without its namespace, or "" when the call returns normally. The name is that of the
// exception's own class, so a base class name would not match. Other C++ exceptions pass through
// to the test framework.
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        return e.Get()->klass->name;
    }
    return "";
}

// Parses from a string in memory. A refusal comes out as a managed exception, so wrap the call in
// Raised when one is expected.
XmlDocument* Load(const std::string& text)
{
    auto* doc = nabrix::New<XmlDocument>();
    doc->LoadXml(S(text));
    return doc;
}

// The inner texts of the selected nodes joined by "|".
std::string Texts(XmlNodeList* nodes)
{
    // An empty selection gives "", and so does a single node with empty text; check the count
    // where that difference matters.
    std::string out;
    for (int32_t i = 0; i < nodes->get_Count(); ++i)
        out += (i > 0 ? "|" : "") + Utf8(nodes->Item(i)->get_InnerText());
    return out;
}

// The process ID keeps test processes that run at the same time out of each other's folder. A
// folder that already exists is no error, and removing it is left to the caller.
std::filesystem::path TempFolder()
{
    auto folder = std::filesystem::temp_directory_path() / ("velmo-xml-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

struct DocumentCase
{
    const char* name;
    std::string xml;
    const char* xpath;
    std::string texts; // inner texts of the selection, "|" between them
};

TEST(Xml, DocumentsReadTheSameBeforeAndAfterASave)
{
    // Inner text joins the text of all descendants in document order, so "<a>x<b>y</b>z</a>" reads
    // "xyz". White space around a value is kept, but a CR LF pair is read as a single LF, which is
    // why "\r\n" in the input shows up as "\n" in the expected text.
    const DocumentCase cases[] = {
        {"nesting", "<a><b><c>1</c></b><b><c>2</c><d><c>3</c></d></b></a>", "/a/b/c", "1|2"},
        {"descendants", "<a><b><c>1</c></b><b><c>2</c><d><c>3</c></d></b></a>", "//c", "1|2|3"},
        {"character references", "<a><b>&#65;&#x42;&lt;&amp;&gt;&quot;&apos;&#x4E2D;</b></a>", "/a/b",
         "AB<&>\"'\xE4\xB8\xAD"},
        {"CDATA", "<a><b><![CDATA[<x> & ]]>tail</b></a>", "/a/b", "<x> & tail"},
        {"white space around integers", "<a><n> 12 </n><n>\n\t-7\r\n</n></a>", "/a/n", " 12 |\n\t-7\n"},
        {"mixed content keeps order", "<a>x<b>y</b>z</a>", "/a", "xyz"},
        {"attributes by XPath", "<a><b k='v1'/><b k='v2'/></a>", "/a/b/@k", "v1|v2"},
        {"predicates", "<a><b><t>x</t><v>1</v></b><b><t>y</t><v>2</v></b></a>", "/a/b[t='y']/v", "2"},
        {"declaration and comment", "<?xml version=\"1.0\" encoding=\"utf-8\"?><!-- c --><a><b>1</b></a>",
         "/a/b", "1"},
        {"byte-order mark", "\xEF\xBB\xBF<a><b>1</b></a>", "/a/b", "1"},
        {"nothing selected", "<a><b>1</b></a>", "/a/c", ""},
    };
    const auto folder = TempFolder();
    for (const DocumentCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        XmlDocument* doc = Load(c.xml);
        EXPECT_EQ(Texts(doc->SelectNodes(S(c.xpath))), c.texts);

        // All cases share this one path, and each save replaces the document of the case before.
        const auto path = folder / "doc.xml";
        doc->Save(S(path.string()));
        auto* again = nabrix::New<XmlDocument>();
        again->Load(S(path.string()));
        EXPECT_EQ(Texts(again->SelectNodes(S(c.xpath))), c.texts);
        // The root's whole inner text is compared as well, which covers text that the XPath did
        // not select.
        EXPECT_EQ(Utf8(again->get_DocumentElement()->get_InnerText()),
                  Utf8(doc->get_DocumentElement()->get_InnerText()));
    }
    std::filesystem::remove_all(folder);
}

TEST(Xml, BrokenAndOversizedDocumentsAreRefusedWithXmlException)
{
    // The last case is 7 bytes over the limit: the filler alone reaches it, and the two tags add 3
    // and 4.
    const std::pair<const char*, std::string> cases[] = {
        {"unclosed element", "<a><b></a>"},
        {"empty text", ""},
        {"only white space", "  \n"},
        {"end of text inside", "<a><b>"},
        {"text only", "hello"},
        {"two roots", "<a/><b/>"},
        {"bad attribute", "<a x=1/>"},
        {"more than 1 MiB", "<a>" + std::string(XmlDocument::kMaxDocumentBytes, 'x') + "</a>"},
    };
    for (const auto& [name, xml] : cases)
    {
        SCOPED_TRACE(name);
        // Starts from a document with a known root, so a refused load that emptied or replaced the
        // tree would show up in the name check below.
        auto* doc = Load("<kept/>");
        EXPECT_EQ(Raised([&] { doc->LoadXml(S(xml)); }), "XmlException");
        // A refused load leaves the document as it was.
        EXPECT_EQ(Utf8(doc->get_DocumentElement()->get_Name()), "kept");
    }
    // Exactly at the limit is fine.
    std::string atLimit = "<a>" + std::string(XmlDocument::kMaxDocumentBytes - 7, 'x') + "</a>";
    // Guards the arithmetic above: "<a>" and "</a>" take 3 and 4 bytes, hence the 7 taken off the
    // filler. If the tags change, this fails before the limit itself is tested.
    ASSERT_EQ(atLimit.size(), XmlDocument::kMaxDocumentBytes);
    EXPECT_EQ(Raised([&] { Load(atLimit); }), "");
    // Null counts as a bad argument and not as a broken document, so the exception differs from
    // the one for empty text.
    EXPECT_EQ(Raised([] { nabrix::New<XmlDocument>()->LoadXml(nullptr); }), "ArgumentNullException");
}

TEST(Xml, DeclaredEntitiesAreNeverExpanded)
{
    // The classic entity bomb loads as a small document: the declarations
    // are skipped and the reference stays as written.
    std::string bomb = "<!DOCTYPE a [<!ENTITY e0 \"boom\">";
    // Each entity refers twice to the one before it, so the size doubles at each step: e1 would
    // hold 2 copies of "boom", e2 would hold 4 and e9 would hold 512, or 2048 characters. The
    // expected "&e9;" shows that not even the first step is taken.
    for (int i = 1; i < 10; ++i)
        bomb += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i - 1) + ";&e" +
                std::to_string(i - 1) + ";\">";
    bomb += "]><a>&e9;</a>";
    XmlDocument* doc = Load(bomb);
    EXPECT_EQ(Utf8(doc->get_DocumentElement()->get_InnerText()), "&e9;");
}

TEST(Xml, DocumentsBuiltInCodeSaveAndLoadBack)
{
    auto* doc = nabrix::New<XmlDocument>();
    XmlElement* root = doc->CreateElement(S("stageData"));
    XmlElement* episode = doc->CreateElement(S("episodeID"));
    episode->set_InnerText(S("2"));
    root->AppendChild(episode); // built while the root is still detached
    doc->AppendChild(root);
    XmlElement* zombies = doc->CreateElement(S("zombieData"));
    // Here the parent is already in the document, whereas the episode element was added to a
    // detached root. Both orders must give the same kind of tree.
    root->AppendChild(zombies);
    for (const char* position : {"1,2", "3,4"})
    {
        XmlElement* zombie = doc->CreateElement(S("zombie"));
        XmlElement* at = doc->CreateElement(S("position"));
        at->set_InnerText(S(position));
        zombie->AppendChild(at);
        zombies->AppendChild(zombie);
    }
    // The value holds a character that markup reserves: it must be written as "a&lt;b" and read
    // back as "a<b".
    root->SetAttribute(S("v"), S("a<b"));
    // A created element not yet appended is not part of the document.
    XmlElement* loose = doc->CreateElement(S("zombie"));
    loose->set_InnerText(S("loose"));
    EXPECT_EQ(doc->SelectNodes(S("//zombie"))->get_Count(), 2);
    EXPECT_EQ(Utf8(loose->get_InnerText()), "loose");
    EXPECT_EQ(loose->get_ParentNode(), nullptr);

    EXPECT_EQ(Utf8(doc->get_DocumentElement()->get_OuterXml()),
              "<stageData v=\"a&lt;b\"><episodeID>2</episodeID><zombieData><zombie><position>1,2</position>"
              "</zombie><zombie><position>3,4</position></zombie></zombieData></stageData>");
    auto* stream = nabrix::New<System::IO::MemoryStream>();
    doc->Save(stream);
    // The save leaves the position behind the bytes it wrote, so without this step the load would
    // start at the end and find nothing.
    stream->set_Position(0);
    auto* again = nabrix::New<XmlDocument>();
    again->Load(stream);
    EXPECT_EQ(Texts(again->SelectNodes(S("/stageData/zombieData/zombie/position"))), "1,2|3,4");
    EXPECT_EQ(XmlConvert::ToInt32(again->SelectSingleNode(S("/stageData/episodeID"))->get_InnerText()), 2);
    EXPECT_EQ(Utf8(again->get_DocumentElement()->GetAttribute(S("v"))), "a<b");
    // A missing attribute reads as an empty string and not as null, which Utf8 would show as
    // "<null>".
    EXPECT_EQ(Utf8(again->get_DocumentElement()->GetAttribute(S("missing"))), "");
}

TEST(Xml, WrappersOutliveTheChangesThatTakeTheirNodesOut)
{
    XmlDocument* doc = Load("<a><b><c>old</c></b></a>");
    XmlNode* b = doc->SelectSingleNode(S("/a/b"));
    // This wrapper is taken before the change below, because afterwards no XPath can reach the
    // node.
    XmlNode* c = doc->SelectSingleNode(S("/a/b/c"));
    // Setting the inner text replaces all children of b, which takes c out of the tree.
    b->set_InnerText(S("new"));
    EXPECT_EQ(Utf8(b->get_InnerText()), "new");
    EXPECT_EQ(Utf8(c->get_InnerText()), "old"); // still readable, no longer in the document
    EXPECT_EQ(doc->SelectNodes(S("//c"))->get_Count(), 0);

    // Replaces the whole tree while b still refers to a node of the old one.
    doc->LoadXml(S("<x>other</x>"));
    EXPECT_EQ(Utf8(b->get_InnerText()), "new"); // from the previous tree
    EXPECT_EQ(Utf8(doc->get_DocumentElement()->get_InnerText()), "other");
    // A node of the replaced tree is foreign to the document now.
    EXPECT_EQ(Raised([&] { doc->get_DocumentElement()->AppendChild(b); }), "ArgumentException");
}

TEST(Xml, AppendChildRefusesWhatNETRefuses)
{
    XmlDocument* doc = Load("<a><b/></a>");
    XmlDocument* other = Load("<z/>");
    XmlNode* a = doc->get_DocumentElement();
    XmlNode* b = doc->SelectSingleNode(S("/a/b"));
    // In order: a node made by another document, an ancestor put below its own descendant (which
    // would close a cycle), a second root, a document used as a child, a null child, two invalid
    // element names, and text set on the document itself. The calls run later, one after another
    // on the same tree, so a refusal must leave a and b where they are.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"ArgumentException", [&] { a->AppendChild(other->CreateElement(S("x"))); }},
        {"ArgumentException", [&] { b->AppendChild(a); }},
        {"InvalidOperationException", [&] { doc->AppendChild(doc->CreateElement(S("second"))); }},
        {"InvalidOperationException", [&] { b->AppendChild(doc); }},
        {"ArgumentNullException", [&] { a->AppendChild(nullptr); }},
        {"XmlException", [&] { doc->CreateElement(S("no space")); }},
        {"XmlException", [&] { doc->CreateElement(S("")); }},
        {"InvalidOperationException", [&] { doc->set_InnerText(S("x")); }},
    };
    for (const auto& [expected, call] : cases)
        EXPECT_EQ(Raised(call), expected);
    // Moving a node within its document is fine.
    XmlElement* moved = doc->CreateElement(S("c"));
    b->AppendChild(moved);
    // The element already has a parent, so appending it elsewhere moves it. It has to vanish from
    // b, which is why the expected text has an empty b and a single c.
    a->AppendChild(moved);
    EXPECT_EQ(Utf8(a->get_OuterXml()), "<a><b/><c/></a>");
}

// An attribute's outer XML is name="value" as the document writes it,
// whatever the value holds.
TEST(Xml, AnAttributesOuterXmlIsItsNameAndQuotedValue)
{
    // The expected text uses double quotes even where the source had single ones, and escapes are
    // written again. With two attributes only the selected one may appear. The last value contains
    // "/>", which would break an implementation that looks for the end of the tag in the element's
    // text.
    const std::pair<const char*, const char*> cases[] = {
        {"<a k=\"3\"/>", "k=\"3\""},         {"<a k=\"\"/>", "k=\"\""},
        {"<a k=\"x y\"/>", "k=\"x y\""},     {"<a k=\"&lt;&amp;&quot;\"/>", "k=\"&lt;&amp;&quot;\""},
        {"<a k='single'/>", "k=\"single\""}, {"<a j=\"1\" k=\"2\"><b/></a>", "k=\"2\""},
        {"<a k=\"/>\"/>", "k=\"/>\""},
    };
    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE(text);
        XmlNode* attribute = Load(text)->SelectSingleNode(S("/a/@k"));
        // Has to stop the test, since the pointer is used right after it.
        ASSERT_NE(attribute, nullptr);
        EXPECT_EQ(Utf8(attribute->get_OuterXml()), expected);
        EXPECT_EQ(Utf8(attribute->get_Name()), "k");
    }
}

// A memory stream's position may go past its end without changing its
// length, at any capacity; the next write fills the gap with zeros and
// reads past the end read nothing.
TEST(MemoryStream, APositionPastTheEndKeepsTheLengthUntilAWrite)
{
    struct Case
    {
        int32_t written; // bytes written before the position moves
        int32_t position;
    };
    const Case cases[] = {{0, 0},    {0, 5},    {0, 300},   {10, 10},   {10, 11},  {10, 200},
                          {10, 256}, {10, 257}, {10, 1000}, {300, 299}, {300, 600}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.written) + " then " + std::to_string(c.position));
        auto* stream = nabrix::New<System::IO::MemoryStream>();
        std::vector<uint8_t> bytes((size_t)c.written, 7);
        stream->WriteBytes(bytes.data(), bytes.size());
        stream->set_Position(c.position);
        EXPECT_EQ(stream->get_Length(), c.written);
        EXPECT_EQ(stream->get_Position(), c.position);
        auto* into = nabrix::ArrayOf<uint8_t>::New(4);
        // Asks for 4 bytes and expects what is left: {300, 299} gives 1, and a position at or past
        // the end gives 0.
        EXPECT_EQ(stream->Read(into, 0, 4),
                  c.position >= c.written ? 0 : std::min(4, c.written - c.position));
        // The read may have moved the position, as in {300, 299} where it ends at 300, so it is
        // set again for the write.
        stream->set_Position(c.position);
        const uint8_t last = 9;
        stream->WriteBytes(&last, 1);
        // A write past the end stretches the stream to just after the new byte: {10, 11} gives 12.
        // A write inside it changes no length: {300, 299} stays at 300.
        const int32_t end = std::max(c.written, c.position + 1);
        EXPECT_EQ(stream->get_Length(), end);
        nabrix::ArrayOf<uint8_t>* all = stream->ToArray();
        // Stops the test on a wrong length, so the loop below cannot index outside the array.
        ASSERT_EQ(all->Length(), end);
        for (int32_t i = 0; i < end; i++)
        {
            // The new byte is checked first because it can lie inside the old data. For {10, 11},
            // bytes 0 to 9 are 7, byte 10 is the zero that fills the gap, and byte 11 is 9.
            const uint8_t expected = i == c.position ? 9 : (i < c.written ? 7 : 0);
            ASSERT_EQ((*all)[i], expected) << "byte " << i;
        }
    }
}

TEST(Xml, MalformedXPathRaisesXPathException)
{
    XmlDocument* doc = Load("<a/>");
    // "count(/a)" is well-formed XPath, but it yields a number and not a set of nodes, so
    // selecting with it is refused in the same way.
    for (const char* xpath : {"/a[", "///", "count(/a)", "/a/@"})
    {
        SCOPED_TRACE(xpath);
        EXPECT_EQ(Raised([&] { doc->SelectNodes(S(xpath)); }), "XPathException");
    }
    EXPECT_EQ(Raised([&] { doc->SelectNodes(nullptr); }), "ArgumentNullException");
    // A valid path that matches nothing is not an error; it gives null.
    EXPECT_EQ(doc->SelectSingleNode(S("/b")), nullptr);
}

TEST(XmlConvert, ToInt32FollowsNETRules)
{
    // Spaces, tabs, CR and LF around the number are skipped, and a sign and leading zeros are
    // accepted. Overflow goes by the value and not by the number of digits, so a long run of zeros
    // before a 1 is still 1.
    const std::pair<std::string, int32_t> good[] = {
        {"12", 12},
        {" 12 ", 12},
        {"\t\r\n-7\n", -7},
        {"+5", 5},
        {"007", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"000000000000000000001", 1},
    };
    for (const auto& [text, value] : good)
        EXPECT_EQ(XmlConvert::ToInt32(S(text)), value) << text;
    // Text that is not an integer raises FormatException, and a well-formed integer outside the
    // 32-bit range raises OverflowException, starting one step past either limit. The vertical tab
    // is refused because XML does not count it as white space, although C's isspace does.
    const std::pair<std::string, const char*> bad[] = {
        {"", "FormatException"},
        {" ", "FormatException"},
        {"1 2", "FormatException"},
        {"0x10", "FormatException"},
        {"1.0", "FormatException"},
        {"--1", "FormatException"},
        {"\v1", "FormatException"},
        {"2147483648", "OverflowException"},
        {"-2147483649", "OverflowException"},
        {"99999999999999999999", "OverflowException"},
    };
    for (const auto& [text, exception] : bad)
        EXPECT_EQ(Raised([&] { XmlConvert::ToInt32(S(text)); }), exception) << text;
    EXPECT_EQ(Raised([] { XmlConvert::ToInt32(nullptr); }), "ArgumentNullException");
}

// ---- the object serializer

enum class Shade : int32_t
{
    Light = 0,
    Dark = 1,
};
} // namespace

NABRIX_DECLARE_ENUM(Shade);

namespace XmlTestClasses
{
struct Part : System::Object
{
    NABRIX_CLASS_BODY(Part);
    int32_t size;
    nabrix::Ref<System::String> label;
    void Ctor() {}
};

// Each instance field stands for a different case of the serializer. Whether it becomes an
// attribute, an element or a flattened list is decided by the attributes registered for it further
// down, not by its C++ type alone.
struct Record : System::Object
{
    NABRIX_CLASS_BODY(Record);
    int32_t id;                                         // attribute
    nabrix::Ref<System::String> title;                  // attribute
    bool flag;                                          // element
    float ratio;                                        // element
    Shade shade;                                        // element
    // Flattened means that the field's own element repeats directly under the root, as in
    // <marks>1</marks><marks>-2</marks>. Wrapped, as for tags, means one <tags> element with a
    // <string> child per item.
    nabrix::Ref<nabrix::ArrayOf<int32_t>> marks;        // flattened elements
    nabrix::Ref<nabrix::ArrayOf<System::String*>> tags; // wrapped items
    nabrix::Ref<nabrix::ArrayOf<Part*>> parts;          // flattened objects
    nabrix::Ref<Part> main;
    nabrix::Ref<System::String> note; // left null
    static int32_t shared;            // not written
    // A value other than zero, so a test can tell that the constructor ran and that nothing
    // overwrote the field.
    void Ctor() { id = -1; }
};
int32_t Record::shared;
} // namespace XmlTestClasses

NABRIX_DEFINE_ENUM(Shade, "XmlTests", "Tests", "Shade")
{
    // These names are also the text in the XML, so <shade>Dark</shade> can be read while
    // <shade>Grey</shade> is refused.
    b.Value("Light", 0);
    b.Value("Dark", 1);
}

NABRIX_DEFINE_CLASS(XmlTestClasses::Part, System::Object, "XmlTests", "Tests", "Part")
{
    b.Field<&XmlTestClasses::Part::size>("size").Attribute<XmlAttributeAttribute>();
    b.Field<&XmlTestClasses::Part::label>("label");
    b.Constructor<&XmlTestClasses::Part::Ctor>();
}

NABRIX_DEFINE_CLASS(XmlTestClasses::Record, System::Object, "XmlTests", "Tests", "Record")
{
    using XmlTestClasses::Record;
    // The callback receives the attribute object and fills it in. It renames the root element, so
    // a Record is written as <Rec> and a document must have that root to be read back.
    b.Attribute<XmlRootAttribute>(
        [](System::Object* a)
        { static_cast<XmlRootAttribute*>(a)->elementName = nabrix::StringNewUtf8("Rec"); });
    b.Field<&Record::id>("id").Attribute<XmlAttributeAttribute>();
    b.Field<&Record::title>("title").Attribute<XmlAttributeAttribute>();
    b.Field<&Record::flag>("flag");
    b.Field<&Record::ratio>("ratio");
    b.Field<&Record::shade>("shade");
    // On an array this attribute removes the wrapping element; tags has no such attribute and
    // keeps its wrapper.
    b.Field<&Record::marks>("marks").Attribute<XmlElementAttribute>();
    b.Field<&Record::tags>("tags");
    b.Field<&Record::parts>("parts").Attribute<XmlElementAttribute>();
    b.Field<&Record::main>("main");
    b.Field<&Record::note>("note");
    // Marked as an XML attribute on purpose for the test: being static must keep it out of the
    // output all the same.
    b.StaticField("shared", &Record::shared).Attribute<XmlAttributeAttribute>();
    b.Constructor<&Record::Ctor>();
}

namespace
{
using XmlTestClasses::Part;
using XmlTestClasses::Record;

// The class is passed separately from the object, so a test can hand the serializer an object of
// another class.
std::string SerializeText(System::Object* o, nabrix::Class* klass)
{
    auto* serializer = nabrix::New<XmlSerializer>(static_cast<System::Type*>(nabrix::GetSystemType(klass)));
    auto* stream = nabrix::New<System::IO::MemoryStream>();
    serializer->Serialize(stream, o);
    auto* bytes = stream->ToArray();
    return std::string(reinterpret_cast<const char*>(bytes->Items()), (size_t)bytes->Length());
}

System::Object* DeserializeText(const std::string& text, nabrix::Class* klass)
{
    auto* serializer = nabrix::New<XmlSerializer>(static_cast<System::Type*>(nabrix::GetSystemType(klass)));
    auto* stream = nabrix::New<System::IO::MemoryStream>();
    stream->WriteBytes(text.data(), text.size());
    // Writing left the position at the end of the text, and the serializer would find nothing to
    // read from there.
    stream->set_Position(0);
    return serializer->Deserialize(stream);
}

// A null label leaves the field null, which is different from an empty string and is expected to
// come back as null.
Part* MakePart(int32_t size, const char* label)
{
    auto* part = nabrix::New<Part>();
    part->size = size;
    part->label = label == nullptr ? nullptr : S(label);
    return part;
}

TEST(XmlSerializer, EveryWrittenFieldReadsBackEqual)
{
    auto* record = nabrix::New<Record>();
    record->id = 42;
    record->title = S("a \"b\" <c> & d");
    record->flag = true;
    // 0.1 has no exact binary form, and the check below compares for equality, so the written text
    // needs enough digits to give back the same float.
    record->ratio = 0.1f;
    record->shade = Shade::Dark;
    record->marks = nabrix::ArrayOf<int32_t>::New(3);
    (*record->marks)[0] = 1;
    (*record->marks)[1] = -2;
    (*record->marks)[2] = INT32_MAX;
    // The second item is empty but not null, and the round trip has to keep it that way.
    record->tags = nabrix::ArrayOf<System::String*>::New(2);
    (*record->tags)[0] = S("x");
    (*record->tags)[1] = S("");
    record->parts = nabrix::ArrayOf<Part*>::New(2);
    (*record->parts)[0] = MakePart(1, "one");
    (*record->parts)[1] = MakePart(2, nullptr);
    record->main = MakePart(9, "main");
    // Set to a value other than zero, so its absence from the text cannot be put down to a default
    // value being left out.
    Record::shared = 77;

    const std::string text = SerializeText(record, Record::StaticClass());
    // Pins the layout of a wrapped array: items are named after their type, sit one level deeper
    // with four spaces of indentation, and an empty item still gets its element.
    EXPECT_NE(text.find("<tags>\n    <string>x</string>\n    <string></string>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Rec id=\"42\""), std::string::npos) << text;
    EXPECT_EQ(text.find("shared"), std::string::npos) << text;
    // A null reference is left out altogether and not written as an empty element, which would
    // read back as an empty string.
    EXPECT_EQ(text.find("note"), std::string::npos) << text;

    auto* back = nabrix::Cast<Record>(DeserializeText(text, Record::StaticClass()));
    EXPECT_EQ(back->id, 42);
    EXPECT_EQ(Utf8(back->title), "a \"b\" <c> & d");
    EXPECT_TRUE(back->flag);
    EXPECT_EQ(back->ratio, 0.1f);
    EXPECT_EQ(back->shade, Shade::Dark);
    // The length checks stop the test when they fail, because the lines after them index into the
    // arrays.
    ASSERT_EQ(back->marks->Length(), 3);
    EXPECT_EQ((*back->marks)[1], -2);
    EXPECT_EQ((*back->marks)[2], INT32_MAX);
    ASSERT_EQ(back->tags->Length(), 2);
    EXPECT_EQ(Utf8((*back->tags)[0]), "x");
    EXPECT_EQ(Utf8((*back->tags)[1]), "");
    ASSERT_EQ(back->parts->Length(), 2);
    EXPECT_EQ((*back->parts)[0]->size, 1);
    EXPECT_EQ(Utf8((*back->parts)[0]->label), "one");
    EXPECT_EQ((*back->parts)[1]->size, 2);
    EXPECT_EQ((*back->parts)[1]->label.Get(), nullptr);
    EXPECT_EQ(back->main->size, 9);
    EXPECT_EQ(back->note.Get(), nullptr);
}

TEST(XmlSerializer, AbsentFieldsKeepTheConstructorsValues)
{
    // The unknown element is skipped without an error. The id of -1 shows that the constructor
    // runs before the fields are filled, and arrays with no elements in the document stay null
    // instead of becoming empty arrays.
    auto* back =
        nabrix::Cast<Record>(DeserializeText("<Rec><unknown>1</unknown></Rec>", Record::StaticClass()));
    EXPECT_EQ(back->id, -1);
    EXPECT_EQ(back->marks.Get(), nullptr);
    EXPECT_EQ(back->tags.Get(), nullptr);
}

TEST(XmlSerializer, WrongDocumentsRaiseInvalidOperation)
{
    // Whatever goes wrong, the caller sees one exception type: the parser's refusal of "<Rec>"
    // arrives as InvalidOperationException too, and so do bad values. A well-formed document with
    // another root is refused, and one bad item fails the whole read even though the item before
    // it was good.
    const std::pair<const char*, std::string> cases[] = {
        {"other root", "<Part size=\"1\"/>"},
        {"broken", "<Rec>"},
        {"bad integer", "<Rec id=\"x\"/>"},
        {"bad flag", "<Rec><flag>yes</flag></Rec>"},
        {"bad enum", "<Rec><shade>Grey</shade></Rec>"},
        {"bad item", "<Rec><marks>1</marks><marks>z</marks></Rec>"},
    };
    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Raised([&] { DeserializeText(text, Record::StaticClass()); }), "InvalidOperationException");
    }
    // The same rule holds for writing: a Part is refused by a serializer made for Record.
    EXPECT_EQ(Raised([] { SerializeText(MakePart(1, "x"), Record::StaticClass()); }),
              "InvalidOperationException");
}
} // namespace
