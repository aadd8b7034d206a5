#pragma once
// VelmoEngine.WWW: the scripts' download. A thin shell over the engine's
// download object (its handle in m_NativeDownload): the native side is
// reached through internal calls; the managed side flattens request headers,
// parses the response header text, picks the text encoding from the
// response's charset and escapes URLs. A coroutine may yield it: it resumes
// once the download is done.
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"

namespace System::Text
{
struct Encoding;
}

namespace VelmoEngine
{
// Priority of a download's web-stream decode thread.
enum class ThreadPriority : int32_t
{
    Low = 0,
    BelowNormal = 1,
    Normal = 2,
    High = 4,
};

struct WWWForm;
struct AssetBundle;

struct WWW : System::Object
{
    NABRIX_CLASS_BODY(WWW);
    typedef System::Collections::Generic::Dictionary<System::String*, System::String*> StringDictionary;

    void* m_NativeDownload; // the engine's download; null once disposed

    void Ctor(System::String* url);
    void Ctor(System::String* url, WWWForm* form);
    void Ctor(System::String* url, nabrix::ArrayOf<uint8_t>* postData);
    // Obsolete: "This overload is deprecated. Use the one with Dictionary argument."
    void Ctor(System::String* url, nabrix::ArrayOf<uint8_t>* postData,
              System::Collections::Hashtable* headers);
    void Ctor(System::String* url, nabrix::ArrayOf<uint8_t>* postData, StringDictionary* headers);

    // Through the download cache (LoadFromCacheOrDownload).
    void Ctor(System::String* url, int32_t version, uint32_t crc);

    void InitWWW(System::String* url, nabrix::ArrayOf<uint8_t>* postData,
                 nabrix::ArrayOf<System::String*>* iHeaders);
    void InitWWWCached(System::String* url, int32_t version, uint32_t crc);
    // The archive at url from the download cache when it holds the version,
    // else downloaded and kept there; only its assetBundle can be read. A
    // crc other than 0 must match the archive's files.
    static nabrix::Ref<WWW> LoadFromCacheOrDownload(System::String* url, int32_t version);
    static nabrix::Ref<WWW> LoadFromCacheOrDownload(System::String* url, int32_t version, uint32_t crc);
    void DestroyWWW(bool cancel);
    void Dispose();
    void Finalize();

    bool get_isDone();
    float get_progress();
    nabrix::Ref<System::String> get_url();
    nabrix::Ref<System::String> get_error();
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> get_bytes();
    nabrix::Ref<System::String> get_responseHeadersString();
    StringDictionary* get_responseHeaders();
    nabrix::Ref<System::String> get_text();
    // The bundle of the finished download, or null.
    nabrix::Ref<AssetBundle> get_assetBundle();
    void set_threadPriority(ThreadPriority priority);

    static nabrix::Ref<nabrix::ArrayOf<System::String*>>
    FlattenedHeadersFrom(System::Collections::Hashtable* headers);
    static nabrix::Ref<nabrix::ArrayOf<System::String*>> FlattenedHeadersFrom(StringDictionary* headers);
    static StringDictionary* ParseHTTPHeaderString(System::String* input);
    static nabrix::Ref<System::String> EscapeURL(System::String* s);
    static nabrix::Ref<System::String> EscapeURL(System::String* s, System::Text::Encoding* e);
    // ASCII: turns the fixed texts of requests and forms into bytes and back.
    static nabrix::Ref<System::Text::Encoding> get_DefaultEncoding();
    // The encoding the response's charset names (private in the API).
    nabrix::Ref<System::Text::Encoding> GetTextEncoder();
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::ThreadPriority);
