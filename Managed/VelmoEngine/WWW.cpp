#include "Managed/VelmoEngine/WWW.h"

#include "Managed/VelmoEngine/AssetBundle.h"
#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/VelmoException.h"
#include "Managed/VelmoEngine/WWWForm.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Platform/Nabrix/Corlib/Text.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Scripting/InternalCallList.h"

#include <string>
#include <vector>

using System::String;
using System::Collections::Hashtable;
using System::Text::Encoding;
using VelmoEngine::WrapperlessIcall;
using VelmoEngine::WWW;

namespace
{
constexpr char kUtf8EncodingText[] = "System.Text.Encoding.UTF8";
} // namespace

NABRIX_DEFINE_ENUM(VelmoEngine::ThreadPriority, "VelmoEngine", "VelmoEngine", "ThreadPriority")
{
    b.Value("Low", 0);
    b.Value("BelowNormal", 1);
    b.Value("Normal", 2);
    b.Value("High", 4);
}

NABRIX_DEFINE_CLASS(WWW, System::Object, "VelmoEngine", "VelmoEngine", "WWW")
{
    b.Implements<System::IDisposable>();
    b.Field<&WWW::m_NativeDownload>("m_NativeDownload", nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (WWW::*)(String*)>(&WWW::Ctor)>();
    b.Constructor<static_cast<void (WWW::*)(String*, VelmoEngine::WWWForm*)>(&WWW::Ctor)>();
    b.Constructor<static_cast<void (WWW::*)(String*, nabrix::ArrayOf<uint8_t>*)>(&WWW::Ctor)>();
    b.Constructor<static_cast<void (WWW::*)(String*, nabrix::ArrayOf<uint8_t>*, Hashtable*)>(&WWW::Ctor)>();
    b.Constructor<static_cast<void (WWW::*)(String*, nabrix::ArrayOf<uint8_t>*, WWW::StringDictionary*)>(
        &WWW::Ctor)>();
    b.Constructor<static_cast<void (WWW::*)(String*, int32_t, uint32_t)>(&WWW::Ctor)>();
    b.Method<&WWW::InitWWW>("InitWWW").Attribute<WrapperlessIcall>();
    b.Method<&WWW::InitWWWCached>("InitWWWCached", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<static_cast<nabrix::Ref<WWW> (*)(String*, int32_t)>(&WWW::LoadFromCacheOrDownload)>(
        "LoadFromCacheOrDownload");
    b.Method<static_cast<nabrix::Ref<WWW> (*)(String*, int32_t, uint32_t)>(&WWW::LoadFromCacheOrDownload)>(
        "LoadFromCacheOrDownload");
    b.Method<&WWW::DestroyWWW>("DestroyWWW").Attribute<WrapperlessIcall>();
    b.Method<&WWW::Dispose>("Dispose");
    b.Finalizer<&WWW::Finalize>();
    b.Method<&WWW::get_isDone>("get_isDone").Attribute<WrapperlessIcall>();
    b.Method<&WWW::get_progress>("get_progress").Attribute<WrapperlessIcall>();
    b.Method<&WWW::get_url>("get_url").Attribute<WrapperlessIcall>();
    b.Method<&WWW::get_error>("get_error").Attribute<WrapperlessIcall>();
    b.Method<&WWW::get_bytes>("get_bytes").Attribute<WrapperlessIcall>();
    b.Method<&WWW::get_responseHeadersString>("get_responseHeadersString").Attribute<WrapperlessIcall>();
    b.Method<&WWW::get_responseHeaders>("get_responseHeaders");
    b.Method<&WWW::get_text>("get_text");
    b.Method<&WWW::get_assetBundle>("get_assetBundle").Attribute<WrapperlessIcall>();
    b.Method<&WWW::GetTextEncoder>("GetTextEncoder");
    b.Method<&WWW::set_threadPriority>("set_threadPriority").Attribute<WrapperlessIcall>();
    b.Method<static_cast<nabrix::Ref<nabrix::ArrayOf<String*>> (*)(Hashtable*)>(&WWW::FlattenedHeadersFrom)>(
        "FlattenedHeadersFrom");
    b.Method<static_cast<nabrix::Ref<nabrix::ArrayOf<String*>> (*)(WWW::StringDictionary*)>(
        &WWW::FlattenedHeadersFrom)>("FlattenedHeadersFrom");
    b.Method<&WWW::ParseHTTPHeaderString>("ParseHTTPHeaderString");
    b.Method<static_cast<nabrix::Ref<String> (*)(String*)>(&WWW::EscapeURL)>("EscapeURL");
    b.Method<static_cast<nabrix::Ref<String> (*)(String*, Encoding*)>(&WWW::EscapeURL)>("EscapeURL")
        .ParameterAttribute<VelmoEngine::Internal::DefaultValueAttribute>(
            1, &VelmoEngine::Internal::DefaultValue<kUtf8EncodingText>);
    b.Method<&WWW::get_DefaultEncoding>("get_DefaultEncoding");
}

void WWW::Ctor(String* url)
{
    InitWWW(url, nullptr, nullptr);
}

void WWW::Ctor(String* url, WWWForm* form)
{
    if (form == nullptr)
        nabrix::RaiseNullReference();
    // The headers are read before the body.
    nabrix::ArrayOf<String*>* headers = FlattenedHeadersFrom(form->get_headers());
    InitWWW(url, form->get_data(), headers);
}

void WWW::Ctor(String* url, nabrix::ArrayOf<uint8_t>* postData)
{
    InitWWW(url, postData, nullptr);
}

void WWW::Ctor(String* url, nabrix::ArrayOf<uint8_t>* postData, Hashtable* headers)
{
    InitWWW(url, postData, FlattenedHeadersFrom(headers));
}

void WWW::Ctor(String* url, nabrix::ArrayOf<uint8_t>* postData, StringDictionary* headers)
{
    InitWWW(url, postData, FlattenedHeadersFrom(headers));
}

void WWW::Ctor(String* url, int32_t version, uint32_t crc)
{
    InitWWWCached(url, version, crc);
}

nabrix::Ref<WWW> WWW::LoadFromCacheOrDownload(String* url, int32_t version)
{
    return LoadFromCacheOrDownload(url, version, 0u);
}

nabrix::Ref<WWW> WWW::LoadFromCacheOrDownload(String* url, int32_t version, uint32_t crc)
{
    return nabrix::New<WWW>(url, version, crc);
}

void WWW::InitWWWCached(String* url, int32_t version, uint32_t crc)
{
    static nabrix::InternalCall<void(WWW*, String*, int32_t, uint32_t)> icall(
        kInternalCallLookup_WWW_InitWWWCached);
    icall(this, url, version, crc);
}

void WWW::InitWWW(String* url, nabrix::ArrayOf<uint8_t>* postData, nabrix::ArrayOf<String*>* iHeaders)
{
    static nabrix::InternalCall<void(WWW*, String*, nabrix::ArrayOf<uint8_t>*, nabrix::ArrayOf<String*>*)>
        icall(kInternalCallLookup_WWW_InitWWW);
    icall(this, url, postData, iHeaders);
}

void WWW::DestroyWWW(bool cancel)
{
    static nabrix::InternalCall<void(WWW*, int32_t)> icall(kInternalCallLookup_WWW_DestroyWWW);
    icall(this, cancel ? 1 : 0);
}

void WWW::Dispose()
{
    DestroyWWW(true);
}

void WWW::Finalize()
{
    // Only the script's reference goes: a coroutine may still wait on the
    // download, so it is not cancelled.
    DestroyWWW(false);
}

bool WWW::get_isDone()
{
    static nabrix::InternalCall<bool(WWW*)> icall(kInternalCallLookup_WWW_get_isDone);
    return icall(this);
}

float WWW::get_progress()
{
    static nabrix::InternalCall<float(WWW*)> icall(kInternalCallLookup_WWW_get_progress);
    return icall(this);
}

nabrix::Ref<String> WWW::get_url()
{
    static nabrix::InternalCall<String*(WWW*)> icall(kInternalCallLookup_WWW_get_url);
    return icall(this);
}

nabrix::Ref<VelmoEngine::AssetBundle> WWW::get_assetBundle()
{
    static nabrix::InternalCall<VelmoEngine::AssetBundle*(WWW*)> icall(
        kInternalCallLookup_WWW_get_assetBundle);
    return icall(this);
}

nabrix::Ref<String> WWW::get_error()
{
    static nabrix::InternalCall<String*(WWW*)> icall(kInternalCallLookup_WWW_get_error);
    return icall(this);
}

nabrix::Ref<nabrix::ArrayOf<uint8_t>> WWW::get_bytes()
{
    static nabrix::InternalCall<nabrix::ArrayOf<uint8_t>*(WWW*)> icall(kInternalCallLookup_WWW_get_bytes);
    return icall(this);
}

nabrix::Ref<String> WWW::get_responseHeadersString()
{
    static nabrix::InternalCall<String*(WWW*)> icall(kInternalCallLookup_WWW_get_responseHeadersString);
    return icall(this);
}

void WWW::set_threadPriority(ThreadPriority priority)
{
    static nabrix::InternalCall<void(WWW*, ThreadPriority)> icall(kInternalCallLookup_WWW_set_threadPriority);
    icall(this, priority);
}

WWW::StringDictionary* WWW::get_responseHeaders()
{
    if (!get_isDone())
        nabrix::Throw<VelmoException>(nabrix::StringNewUtf8("WWW is not finished downloading yet"));
    return ParseHTTPHeaderString(get_responseHeadersString());
}

nabrix::Ref<String> WWW::get_text()
{
    if (!get_isDone())
        nabrix::Throw<VelmoException>(nabrix::StringNewUtf8("WWW is not ready downloading yet"));
    Encoding* encoding = GetTextEncoder();
    nabrix::ArrayOf<uint8_t>* data = get_bytes();
    return encoding->GetString(data, 0, data->Length());
}

namespace
{
std::u16string Units(String* s)
{
    return s != nullptr ? std::u16string(s->Chars(), (size_t)s->get_Length()) : std::u16string();
}

String* FromUnits(const std::u16string& s)
{
    return nabrix::StringNewUtf16(s.data(), (int32_t)s.size());
}

char16_t FoldCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? (char16_t)(c + 32) : c;
}

bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x2028 || c == 0x2029 ||
           c == 0x3000 || (c >= 0x2000 && c <= 0x200A);
}

std::u16string Trim(const std::u16string& s, bool (*drop)(char16_t))
{
    size_t start = 0, end = s.size();
    while (start < end && drop(s[start]))
        ++start;
    while (end > start && drop(s[end - 1]))
        --end;
    return s.substr(start, end - start);
}

bool IsQuote(char16_t c)
{
    return c == u'\'' || c == u'"';
}

// Invariant upper case of the letters a script's header names use.
std::u16string ToUpper(const std::u16string& s)
{
    std::u16string out = s;
    for (char16_t& c : out)
    {
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = (char16_t)(c - 32);
        else if (c == 0xFF)
            c = 0x178;
    }
    return out;
}
} // namespace

nabrix::Ref<Encoding> WWW::GetTextEncoder()
{
    StringDictionary* headers = get_responseHeaders();
    String* contentType = nullptr;
    if (!headers->TryGetValue(nabrix::StringNewUtf8("CONTENT-TYPE"), contentType))
        return Encoding::get_UTF8();
    const std::u16string value = Units(contentType);
    // "charset", ignoring letter case (ordinal).
    static const std::u16string charset = u"charset";
    size_t position = std::u16string::npos;
    for (size_t i = 0; i + charset.size() <= value.size() && position == std::u16string::npos; ++i)
    {
        size_t k = 0;
        while (k < charset.size() && FoldCase(value[i + k]) == charset[k])
            ++k;
        if (k == charset.size())
            position = i;
    }
    if (position == std::u16string::npos)
        return Encoding::get_UTF8();
    const size_t equals = value.find(u'=', position);
    if (equals == std::u16string::npos)
        return Encoding::get_UTF8();
    std::u16string name = Trim(value.substr(equals + 1), &IsWhiteSpace);
    name = Trim(Trim(name, &IsQuote), &IsWhiteSpace);
    const size_t semicolon = name.find(u';');
    if (semicolon != std::u16string::npos)
        name.resize(semicolon);
    String* encodingName = FromUnits(name);
    try
    {
        return Encoding::GetEncoding(encodingName);
    }
    catch (const nabrix::ManagedException&)
    {
        std::vector<char> utf8;
        nabrix::StringToUtf8(encodingName, utf8);
        std::string text(utf8.begin(), utf8.end());
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        LogString(("Unsupported encoding: '" + text + "'").c_str());
        return Encoding::get_UTF8();
    }
}

nabrix::Ref<nabrix::ArrayOf<String*>> WWW::FlattenedHeadersFrom(Hashtable* headers)
{
    if (headers == nullptr)
        return nullptr;
    auto* entries = headers->_entries.Get();
    const int32_t count = entries->get_Count();
    auto* flat = nabrix::ArrayOf<String*>::New(count * 2);
    for (int32_t i = 0; i < count; ++i)
    {
        System::Object* key = entries->Keys()[i];
        System::Object* value = entries->Values()[i];
        (*flat)[2 * i] = nabrix::CallVirtual<&System::Object::ToString>(nabrix::Checked(key));
        (*flat)[2 * i + 1] = nabrix::CallVirtual<&System::Object::ToString>(nabrix::Checked(value));
    }
    return flat;
}

nabrix::Ref<nabrix::ArrayOf<String*>> WWW::FlattenedHeadersFrom(StringDictionary* headers)
{
    if (headers == nullptr)
        return nullptr;
    const int32_t count = headers->get_Count();
    auto* flat = nabrix::ArrayOf<String*>::New(count * 2);
    for (int32_t i = 0; i < count; ++i)
    {
        (*flat)[2 * i] = nabrix::Checked(headers->Keys()[i])->ToString();
        (*flat)[2 * i + 1] = nabrix::Checked(headers->Values()[i])->ToString();
    }
    return flat;
}

WWW::StringDictionary* WWW::ParseHTTPHeaderString(String* input)
{
    if (input == nullptr)
        nabrix::Throw<System::ArgumentException>(
            nabrix::StringNewUtf8("input was null to ParseHTTPHeaderString"));
    auto* result = nabrix::New<StringDictionary>();
    const std::u16string text = Units(input);
    // Lines as the class library's string reader gives them: ended by "\n",
    // "\r" or "\r\n"; a last line without an ending counts too.
    size_t start = 0;
    bool first = true;
    while (start < text.size())
    {
        size_t end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const std::u16string line = text.substr(start, end - start);
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
            start = end + 2;
        else
            start = end < text.size() ? end + 1 : end;

        if (first && line.compare(0, 4, u"HTTP") == 0)
        {
            result->set_Item(nabrix::StringNewUtf8("STATUS"), FromUnits(line));
            first = false;
            continue;
        }
        first = false;
        const size_t separator = line.find(u": ");
        if (separator == std::u16string::npos)
            continue;
        result->set_Item(FromUnits(ToUpper(line.substr(0, separator))),
                         FromUnits(line.substr(separator + 2)));
    }
    return result;
}

nabrix::Ref<String> WWW::EscapeURL(String* s)
{
    return EscapeURL(s, Encoding::get_UTF8());
}

nabrix::Ref<String> WWW::EscapeURL(String* s, Encoding* e)
{
    if (s == nullptr)
        return nullptr;
    if (s->get_Length() == 0)
        return nabrix::StringEmpty();
    if (e == nullptr)
        return nullptr;
    return WWWTranscoder::URLEncode(s, e);
}

nabrix::Ref<Encoding> WWW::get_DefaultEncoding()
{
    return Encoding::get_ASCII();
}
