// libFuzzer target: arbitrary documents through the class library's XML:
// load, XPath selection (fixed expressions and one taken from the input),
// inner texts and save. The input's first line (at most 64 bytes) is the
// expression, the rest the document. A document that loads must save, and
// its unindented text must load again into the same text. The document is
// also read as a settings object by the XML serializer (attributes,
// elements, an enumeration, lists of numbers, texts and objects, a nested
// object): it is read or refused with InvalidOperationException, and an
// object read must write out and read back.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz Xml.
#include "Platform/Nabrix/Corlib/Xml.h"
#include "Platform/Nabrix/Corlib/XmlSerialization.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace XmlFuzzFile
{
enum class FuzzShade : int32_t
{
    Light = 0,
    Dark = 1,
};
} // namespace XmlFuzzFile

NABRIX_DECLARE_ENUM(XmlFuzzFile::FuzzShade);

namespace XmlFuzzFile
{
struct FuzzPart : System::Object
{
    NABRIX_CLASS_BODY(FuzzPart);
    int32_t size;
    nabrix::Ref<System::String> label;
    void Ctor() {}
};

struct FuzzSettings : System::Object
{
    NABRIX_CLASS_BODY(FuzzSettings);
    int32_t id;
    nabrix::Ref<System::String> title;
    bool flag;
    float ratio;
    FuzzShade shade;
    nabrix::Ref<nabrix::ArrayOf<int32_t>> marks;
    nabrix::Ref<nabrix::ArrayOf<System::String*>> tags;
    nabrix::Ref<nabrix::ArrayOf<FuzzPart*>> parts;
    nabrix::Ref<FuzzPart> main;
    void Ctor() { id = -1; }
};
} // namespace XmlFuzzFile

NABRIX_DEFINE_ENUM(XmlFuzzFile::FuzzShade, "XmlFuzz", "Fuzz", "FuzzShade")
{
    b.Value("Light", 0);
    b.Value("Dark", 1);
}

NABRIX_DEFINE_CLASS(XmlFuzzFile::FuzzPart, System::Object, "XmlFuzz", "Fuzz", "FuzzPart")
{
    using System::Xml::Serialization::XmlAttributeAttribute;
    b.Field<&XmlFuzzFile::FuzzPart::size>("size").Attribute<XmlAttributeAttribute>();
    b.Field<&XmlFuzzFile::FuzzPart::label>("label");
    b.Constructor<&XmlFuzzFile::FuzzPart::Ctor>();
}

NABRIX_DEFINE_CLASS(XmlFuzzFile::FuzzSettings, System::Object, "XmlFuzz", "Fuzz", "FuzzSettings")
{
    using System::Xml::Serialization::XmlAttributeAttribute;
    using System::Xml::Serialization::XmlElementAttribute;
    using XmlFuzzFile::FuzzSettings;
    b.Field<&FuzzSettings::id>("id").Attribute<XmlAttributeAttribute>();
    b.Field<&FuzzSettings::title>("title").Attribute<XmlAttributeAttribute>();
    b.Field<&FuzzSettings::flag>("flag");
    b.Field<&FuzzSettings::ratio>("ratio");
    b.Field<&FuzzSettings::shade>("shade");
    b.Field<&FuzzSettings::marks>("marks").Attribute<XmlElementAttribute>();
    b.Field<&FuzzSettings::tags>("tags");
    b.Field<&FuzzSettings::parts>("parts").Attribute<XmlElementAttribute>();
    b.Field<&FuzzSettings::main>("main");
    b.Constructor<&FuzzSettings::Ctor>();
}

namespace XmlFuzzFile
{

namespace
{
using namespace System::Xml;
using System::Xml::Serialization::XmlSerializer;

bool IsInvalidOperation(const nabrix::ManagedException& e)
{
    return std::string(e.Get()->klass->name) == "InvalidOperationException";
}

// Reads the text as settings: null when the serializer refuses it.
System::Object* ReadSettings(const std::string& text)
{
    auto* serializer = nabrix::New<XmlSerializer>(
        static_cast<System::Type*>(nabrix::GetSystemType(FuzzSettings::StaticClass())));
    auto* stream = nabrix::New<System::IO::MemoryStream>();
    stream->WriteBytes(text.data(), text.size());
    stream->set_Position(0);
    return serializer->Deserialize(stream);
}

void Deserialize(const std::string& text)
{
    System::Object* settings = nullptr;
    try
    {
        settings = ReadSettings(text);
    }
    catch (const nabrix::ManagedException& e)
    {
        if (!IsInvalidOperation(e))
            std::abort();
        return;
    }
    if (settings == nullptr)
        return;
    auto* serializer = nabrix::New<XmlSerializer>(
        static_cast<System::Type*>(nabrix::GetSystemType(FuzzSettings::StaticClass())));
    auto* stream = nabrix::New<System::IO::MemoryStream>();
    serializer->Serialize(stream, settings);
    auto* bytes = stream->ToArray();
    const std::string written(reinterpret_cast<const char*>(bytes->Items()), size_t(bytes->Length()));
    try
    {
        ReadSettings(written);
    }
    catch (const nabrix::ManagedException&)
    {
        std::abort(); // what the serializer wrote must read back
    }
}

std::string Utf8(System::String* s)
{
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data(), out.size() - 1);
}

void Select(XmlDocument* doc, const std::string& expression)
{
    try
    {
        XmlNodeList* nodes = doc->SelectNodes(nabrix::StringNewUtf8(expression.data(), expression.size()));
        for (int32_t i = 0; i < nodes->get_Count() && i < 64; ++i)
        {
            XmlNode* node = nodes->Item(i);
            node->get_InnerText();
            node->get_Name();
            node->get_ChildNodes();
            if (node->get_NodeType() == XmlNodeType::Element)
            {
                try
                {
                    XmlConvert::ToInt32(node->get_InnerText());
                }
                catch (const nabrix::ManagedException&)
                {
                    // Not a number: FormatException or OverflowException.
                }
            }
        }
    }
    catch (const nabrix::ManagedException& e)
    {
        if (std::string(e.Get()->klass->name) != "XPathException")
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogRedirectCallback(&DiscardFuzzLogText);
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    return 0;
}

static int TestOne(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int result = TestOne(data, size);
    // The trees of this input's documents are freed by their finalizers.
    nabrix::Collect();
    nabrix::RunPendingFinalizers();
    return result;
}

static int TestOne(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    std::string expression = newline == std::string::npos ? std::string() : input.substr(0, newline);
    const std::string text = newline == std::string::npos ? input : input.substr(newline + 1);
    if (expression.size() > 64)
        expression.resize(64);

    auto* doc = nabrix::New<XmlDocument>();
    try
    {
        doc->LoadXml(nabrix::StringNewUtf8(text.data(), text.size()));
    }
    catch (const nabrix::ManagedException& e)
    {
        if (std::string(e.Get()->klass->name) != "XmlException")
            std::abort();
        return 0;
    }
    Deserialize(text);
    for (const char* fixed : {"//*", "/*/*", "//text()", "//@*", "/stageData/zombieData/zombie/position"})
        Select(doc, fixed);
    if (!expression.empty())
        Select(doc, expression);
    doc->get_InnerText();
    doc->SaveToUtf8();

    // Built-in changes keep the tree sound.
    XmlElement* root = doc->get_DocumentElement();
    XmlElement* added = doc->CreateElement(nabrix::StringNewUtf8("added"));
    added->set_InnerText(nabrix::StringNewUtf8("1 < 2"));
    root->AppendChild(added);
    XmlNode* first = root->get_FirstChild();
    root->set_InnerText(nabrix::StringNewUtf8("replaced"));
    if (first != nullptr)
        first->get_InnerText();

    const std::string raw = Utf8(doc->get_OuterXml());
    if (raw.size() > XmlDocument::kMaxDocumentBytes)
        return 0;
    auto* again = nabrix::New<XmlDocument>();
    try
    {
        again->LoadXml(nabrix::StringNewUtf8(raw.data(), raw.size()));
    }
    catch (const nabrix::ManagedException&)
    {
        std::abort(); // what was saved must load
    }
    if (Utf8(again->get_OuterXml()) != raw)
        std::abort();
    return 0;
}
} // namespace XmlFuzzFile
