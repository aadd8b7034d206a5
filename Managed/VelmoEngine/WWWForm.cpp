#include "Managed/VelmoEngine/WWWForm.h"

#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Nabrix/Corlib/Text.h"

#include <cstring>
#include <vector>

using System::String;
using System::Collections::Hashtable;
using System::Collections::Generic::List;
using System::Text::Encoding;
using VelmoEngine::WWWForm;
using VelmoEngine::WWWTranscoder;
typedef nabrix::ArrayOf<uint8_t> Bytes;

nabrix::ArrayOf<uint8_t>* WWWTranscoder::ucHexChars = nullptr;
nabrix::ArrayOf<uint8_t>* WWWTranscoder::lowerHexChars = nullptr;
uint8_t WWWTranscoder::urlEscapeChar = '%';
uint8_t WWWTranscoder::urlSpace = '+';
nabrix::ArrayOf<uint8_t>* WWWTranscoder::urlForbidden = nullptr;
uint8_t WWWTranscoder::qpEscapeChar = '=';
uint8_t WWWTranscoder::qpSpace = '_';
nabrix::ArrayOf<uint8_t>* WWWTranscoder::qpForbidden = nullptr;

namespace
{
Bytes* Ascii(const char* text)
{
    return Encoding::get_ASCII()->GetBytes(nabrix::StringNewUtf8(text));
}

// The transcoder's tables, made on first use.
void EnsureTables()
{
    if (WWWTranscoder::ucHexChars != nullptr)
        return;
    WWWTranscoder::ucHexChars = Ascii("0123456789ABCDEF");
    WWWTranscoder::lowerHexChars = Ascii("0123456789abcdef");
    WWWTranscoder::urlForbidden = Ascii("@&;:<>=?\"'/\\!#%+$,{}|^[]`");
    WWWTranscoder::qpForbidden = Ascii("&;=?\"'%+_");
}

// A growing byte stream, as MemoryStream writes it.
struct Stream
{
    std::vector<uint8_t> bytes;
    void Write(const uint8_t* data, size_t length) { bytes.insert(bytes.end(), data, data + length); }
    void Write(Bytes* data)
    {
        if (data != nullptr && data->Length() > 0)
            Write(data->Items(), (size_t)data->Length());
    }
    void WriteAscii(const char* text) { Write(reinterpret_cast<const uint8_t*>(text), std::strlen(text)); }
    Bytes* ToArray()
    {
        Bytes* array = Bytes::New((int32_t)bytes.size());
        if (!bytes.empty())
            std::memcpy(array->Items(), bytes.data(), bytes.size());
        return array;
    }
};

bool Contains(String* s, const char16_t* what)
{
    const std::u16string text(s->Chars(), (size_t)s->get_Length());
    return text.find(what) != std::u16string::npos;
}

// A field or file name in a part's header: itself when it is plain 7-bit
// text, else an RFC 2047 encoded word.
Bytes* HeaderWord(String* name)
{
    Encoding* utf8 = Encoding::get_UTF8();
    if (WWWTranscoder::SevenBitClean(name, utf8) && !Contains(name, u"=?"))
        return utf8->GetBytes(name);
    String* word = String::Concat(
        String::Concat(nabrix::StringNewUtf8("=?utf-8?Q?"), WWWTranscoder::QPEncode(name, utf8)),
        nabrix::StringNewUtf8("?="));
    return utf8->GetBytes(word);
}
} // namespace

NABRIX_DEFINE_CLASS(WWWForm, System::Object, "VelmoEngine", "VelmoEngine", "WWWForm")
{
    b.Field<&WWWForm::formData>("formData", nabrix::kFieldAttrPrivate);
    b.Field<&WWWForm::fieldNames>("fieldNames", nabrix::kFieldAttrPrivate);
    b.Field<&WWWForm::fileNames>("fileNames", nabrix::kFieldAttrPrivate);
    b.Field<&WWWForm::types>("types", nabrix::kFieldAttrPrivate);
    b.Field<&WWWForm::boundary>("boundary", nabrix::kFieldAttrPrivate);
    b.Field<&WWWForm::containsFiles>("containsFiles", nabrix::kFieldAttrPrivate);
    b.Constructor<&WWWForm::Ctor>();
    b.Method<static_cast<void (WWWForm::*)(String*, String*)>(&WWWForm::AddField)>("AddField");
    b.Method<static_cast<void (WWWForm::*)(String*, String*, Encoding*)>(&WWWForm::AddField)>("AddField");
    b.Method<static_cast<void (WWWForm::*)(String*, Bytes*, String*)>(&WWWForm::AddBinaryData)>(
        "AddBinaryData");
    b.Method<static_cast<void (WWWForm::*)(String*, Bytes*, String*, String*)>(&WWWForm::AddBinaryData)>(
        "AddBinaryData");
    b.Method<&WWWForm::get_headers>("get_headers");
    b.Method<&WWWForm::get_data>("get_data");
}

void WWWForm::Ctor()
{
    formData = nabrix::New<List<Bytes*>>();
    fieldNames = nabrix::New<List<String*>>();
    fileNames = nabrix::New<List<String*>>();
    types = nabrix::New<List<String*>>();
    // 40 draws of the scripts' generator mapped onto 0-9, A-Z and a-z.
    Bytes* chars = Bytes::New(40);
    for (int32_t i = 0; i < 40; ++i)
    {
        int32_t c = VelmoEngine::Random::Range(48, 110);
        if (c >= 58)
            c += 7;
        if (c >= 91)
            c += 6;
        (*chars)[i] = (uint8_t)c;
    }
    boundary = chars;
    containsFiles = false;
}

void WWWForm::AddField(String* fieldName, String* value)
{
    AddField(fieldName, value, Encoding::get_UTF8());
}

void WWWForm::AddField(String* fieldName, String* value, Encoding* e)
{
    fieldNames->Add(fieldName);
    fileNames->Add(nullptr);
    formData->Add(nabrix::Checked(e)->GetBytes(value));
    String* type = String::Concat(nabrix::StringNewUtf8("text/plain; charset=\""), e->get_WebName());
    types->Add(String::Concat(type, nabrix::StringNewUtf8("\"")));
}

void WWWForm::AddBinaryData(String* fieldName, Bytes* contents, String* fileName)
{
    AddBinaryData(fieldName, contents, fileName, nullptr);
}

void WWWForm::AddBinaryData(String* fieldName, Bytes* contents, String* fileName, String* mimeType)
{
    containsFiles = true;
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const bool isPng = nabrix::Checked(contents)->Length() > 8 && std::memcmp(contents->Items(), png, 8) == 0;
    if (fileName == nullptr)
        fileName = String::Concat(fieldName, nabrix::StringNewUtf8(isPng ? ".png" : ".dat"));
    if (mimeType == nullptr)
        mimeType = nabrix::StringNewUtf8(isPng ? "image/png" : "application/octet-stream");
    fieldNames->Add(fieldName);
    fileNames->Add(fileName);
    formData->Add(contents);
    types->Add(mimeType);
}

nabrix::Ref<Hashtable> WWWForm::get_headers()
{
    Hashtable* headers = nabrix::New<Hashtable>();
    String* value;
    if (containsFiles)
    {
        value = String::Concat(nabrix::StringNewUtf8("multipart/form-data; boundary=\""),
                               Encoding::get_ASCII()->GetString(boundary));
        value = String::Concat(value, nabrix::StringNewUtf8("\""));
    }
    else
        value = nabrix::StringNewUtf8("application/x-www-form-urlencoded");
    headers->set_Item(nabrix::StringNewUtf8("Content-Type"), value);
    return headers;
}

nabrix::ApiResult<Bytes*> WWWForm::get_data()
{
    Stream stream;
    stream.bytes.reserve(1024);
    Encoding* utf8 = Encoding::get_UTF8();
    const int32_t count = fieldNames->get_Count();
    if (!containsFiles)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                stream.WriteAscii("&");
            stream.Write(WWWTranscoder::URLEncode(utf8->GetBytes(fieldNames->get_Item(i))));
            stream.WriteAscii("=");
            stream.Write(WWWTranscoder::URLEncode(formData->get_Item(i)));
        }
        return stream.ToArray();
    }
    for (int32_t i = 0; i < count; ++i)
    {
        stream.WriteAscii("\r\n--");
        stream.Write(boundary);
        stream.WriteAscii("\r\nContent-Type: ");
        stream.Write(utf8->GetBytes(types->get_Item(i)));
        stream.WriteAscii("\r\nContent-disposition: form-data; name=\"");
        stream.Write(HeaderWord(fieldNames->get_Item(i)));
        stream.WriteAscii("\"");
        if (String* fileName = fileNames->get_Item(i))
        {
            stream.WriteAscii("; filename=\"");
            stream.Write(HeaderWord(fileName));
            stream.WriteAscii("\"");
        }
        stream.WriteAscii("\r\n\r\n");
        stream.Write(formData->get_Item(i));
    }
    stream.WriteAscii("\r\n--");
    stream.Write(boundary);
    stream.WriteAscii("--\r\n");
    return stream.ToArray();
}

NABRIX_DEFINE_CLASS(WWWTranscoder, System::Object, "VelmoEngine", "VelmoEngine", "WWWTranscoder")
{
    b.StaticField("ucHexChars", &WWWTranscoder::ucHexChars);
    b.StaticField("lowerHexChars", &WWWTranscoder::lowerHexChars);
    b.StaticField("urlEscapeChar", &WWWTranscoder::urlEscapeChar);
    b.StaticField("urlSpace", &WWWTranscoder::urlSpace);
    b.StaticField("urlForbidden", &WWWTranscoder::urlForbidden);
    b.StaticField("qpEscapeChar", &WWWTranscoder::qpEscapeChar);
    b.StaticField("qpSpace", &WWWTranscoder::qpSpace);
    b.StaticField("qpForbidden", &WWWTranscoder::qpForbidden);
    b.Method<static_cast<nabrix::ApiResult<Bytes*> (*)(Bytes*)>(&WWWTranscoder::URLEncode)>("URLEncode");
    b.Method<static_cast<nabrix::Ref<String> (*)(String*, Encoding*)>(&WWWTranscoder::URLEncode)>(
        "URLEncode");
    b.Method<&WWWTranscoder::QPEncode>("QPEncode");
    b.Method<&WWWTranscoder::Encode>("Encode");
    b.Method<&WWWTranscoder::Byte2Hex>("Byte2Hex");
    b.Method<&WWWTranscoder::ByteArrayContains>("ByteArrayContains");
    b.Method<static_cast<bool (*)(Bytes*)>(&WWWTranscoder::SevenBitClean)>("SevenBitClean");
    b.Method<static_cast<bool (*)(String*, Encoding*)>(&WWWTranscoder::SevenBitClean)>("SevenBitClean");
}

nabrix::ApiResult<Bytes*> WWWTranscoder::URLEncode(Bytes* toEncode)
{
    EnsureTables();
    return Encode(toEncode, urlEscapeChar, urlSpace, urlForbidden, false);
}

nabrix::Ref<String> WWWTranscoder::URLEncode(String* toEncode, Encoding* e)
{
    Bytes* encoded = URLEncode(nabrix::Checked(e)->GetBytes(toEncode));
    return VelmoEngine::WWW::get_DefaultEncoding()->GetString(encoded);
}

nabrix::Ref<String> WWWTranscoder::QPEncode(String* toEncode, Encoding* e)
{
    EnsureTables();
    Bytes* encoded = Encode(nabrix::Checked(e)->GetBytes(toEncode), qpEscapeChar, qpSpace, qpForbidden, true);
    return VelmoEngine::WWW::get_DefaultEncoding()->GetString(encoded);
}

nabrix::ApiResult<Bytes*> WWWTranscoder::Encode(Bytes* input, uint8_t escapeChar, uint8_t space,
                                                Bytes* forbidden, bool uppercase)
{
    EnsureTables();
    Stream stream;
    stream.bytes.reserve((size_t)nabrix::Checked(input)->Length() * 2);
    for (int32_t i = 0; i < input->Length(); ++i)
    {
        const uint8_t b = input->Items()[i];
        if (b == 32)
            stream.Write(&space, 1);
        else if (b > 32 && b <= 126 && !ByteArrayContains(forbidden, b))
            stream.Write(&b, 1);
        else
        {
            stream.Write(&escapeChar, 1);
            stream.Write(Byte2Hex(b, uppercase ? ucHexChars : lowerHexChars));
        }
    }
    return stream.ToArray();
}

nabrix::ApiResult<Bytes*> WWWTranscoder::Byte2Hex(uint8_t b, Bytes* hexChars)
{
    Bytes* out = Bytes::New(2);
    (*out)[0] = (*nabrix::Checked(hexChars))[b >> 4];
    (*out)[1] = (*hexChars)[b & 15];
    return out;
}

bool WWWTranscoder::ByteArrayContains(Bytes* array, uint8_t b)
{
    const int32_t length = nabrix::Checked(array)->Length();
    for (int32_t i = 0; i < length; ++i)
        if (array->Items()[i] == b)
            return true;
    return false;
}

bool WWWTranscoder::SevenBitClean(Bytes* input)
{
    const int32_t length = nabrix::Checked(input)->Length();
    for (int32_t i = 0; i < length; ++i)
        if (input->Items()[i] < 32 || input->Items()[i] > 126)
            return false;
    return true;
}

bool WWWTranscoder::SevenBitClean(String* s, Encoding* e)
{
    return SevenBitClean(nabrix::Checked(e)->GetBytes(s));
}
