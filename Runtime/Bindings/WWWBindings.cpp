// The internal calls of VelmoEngine.WWW: creating and releasing the engine's
// download for a managed WWW and reading its state. The managed object holds
// its download (one reference) in m_NativeDownload; a cleared field means
// disposed.
#include "Runtime/Core/Logging.h"
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Loading/Downloads/WWWCached.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstring>

namespace
{
const char* const kDisposed = "WWW class has already been disposed.";
const char* const kCachedData = "WWWCached data can only be accessed using the assetBundle property!";

WWW** NativeDownloadField(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return nullptr;
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(ScriptingObjectGetClass(self), "m_NativeDownload");
    if (field == nullptr)
        return nullptr;
    return reinterpret_cast<WWW**>(reinterpret_cast<char*>(self) + ScriptingFieldGetOffset(field));
}

// The live download, or the disposed exception.
WWW& Download(ScriptingObjectPtr self)
{
    WWW** field = NativeDownloadField(self);
    if (field == nullptr || *field == nullptr)
        RaiseNullReferenceException("%s", kDisposed);
    return **field;
}

ScriptingClassPtr ByteClass()
{
    const CoreManagedTypes* types = GetCoreManagedTypes();
    return types != nullptr && types->systemByte != nullptr
               ? types->systemByte
               : ScriptingClassFromName("mscorlib.dll", "System", "Byte");
}

void WWW_CUSTOM_InitWWW(ScriptingObjectPtr self, ScriptingStringPtr url, ScriptingArrayPtr postData,
                        ScriptingArrayPtr iHeaders)
{
    WWW** field = NativeDownloadField(self);
    if (field == nullptr)
        RaiseNullReferenceException("%s", kDisposed);
    const std::string urlText = ScriptingStringToUtf8(url);
    WWWHeaders headers;
    if (iHeaders != nullptr)
    {
        const int length = ScriptingArrayLength(iHeaders);
        for (int i = 0; i < length - 1; i += 2)
            headers[ScriptingStringToUtf8(ScriptingArrayGetString(iHeaders, i))] =
                ScriptingStringToUtf8(ScriptingArrayGetString(iHeaders, i + 1));
    }
    const void* body = nullptr;
    int32_t bodyLength = -1;
    if (postData != nullptr)
    {
        bodyLength = ScriptingArrayLength(postData);
        body = bodyLength > 0 ? ScriptingArrayElementAddress(postData, 0, 1) : "";
    }
    // A second InitWWW on one object would lose the first download.
    if (*field != nullptr)
        (*field)->Release();
    *field = WWW::Create(urlText.c_str(), body, bodyLength, headers, false, 0, 0);
}

// A download through the download cache: served from the cache's entry for
// the URL and version when there is one, else fetched and written into it.
void WWW_CUSTOM_InitWWWCached(ScriptingObjectPtr self, ScriptingStringPtr url, int32_t version, uint32_t crc)
{
    WWW** field = NativeDownloadField(self);
    if (field == nullptr)
        RaiseNullReferenceException("%s", kDisposed);
    const std::string urlText = ScriptingStringToUtf8(url);
    if (*field != nullptr)
        (*field)->Release();
    *field = WWWCached::Create(urlText.c_str(), version, crc);
}

void WWW_CUSTOM_DestroyWWW(ScriptingObjectPtr self, int32_t cancel)
{
    WWW** field = NativeDownloadField(self);
    if (field == nullptr || *field == nullptr)
        return;
    WWW* download = *field;
    *field = nullptr;
    if (ScriptingBoolToBool(cancel))
        download->Cancel();
    download->Release();
}

bool WWW_CUSTOM_get_isDone(ScriptingObjectPtr self)
{
    return Download(self).IsDone();
}

float WWW_CUSTOM_get_progress(ScriptingObjectPtr self)
{
    return Download(self).GetProgress();
}

ScriptingStringPtr WWW_CUSTOM_get_url(ScriptingObjectPtr self)
{
    return ScriptingStringNew(Download(self).GetUrl().c_str());
}

ScriptingStringPtr WWW_CUSTOM_get_error(ScriptingObjectPtr self)
{
    const char* error = Download(self).GetError();
    return error != nullptr ? ScriptingStringNew(error) : nullptr;
}

ScriptingArrayPtr WWW_CUSTOM_get_bytes(ScriptingObjectPtr self)
{
    WWW& download = Download(self);
    if (download.GetType() == WWW::kCachedDownload)
    {
        ErrorString(kCachedData);
        return nullptr;
    }
    if (download.GetSecurityPolicy() != 1)
        RaiseSecurityException("No valid crossdomain policy available to allow access");
    if (!download.HasDownloaded())
        return ScriptingArrayNew(ByteClass(), 0);
    const uint8_t* data = download.GetData();
    const int32_t size = data != nullptr ? download.GetSize() : 0;
    ScriptingArrayPtr array = ScriptingArrayNew(ByteClass(), size > 0 ? size : 0);
    if (size > 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), data, (size_t)size);
    return array;
}

ScriptingStringPtr WWW_CUSTOM_get_responseHeadersString(ScriptingObjectPtr self)
{
    return ScriptingStringNew(Download(self).GetResponseHeaders().c_str());
}

void WWW_CUSTOM_set_threadPriority(ScriptingObjectPtr self, int32_t priority)
{
    Download(self).SetThreadPriority(priority);
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(WWW_InitWWW, WWW_CUSTOM_InitWWW)
VELMO_INTERNAL_CALL_REGISTRATION(WWW_InitWWWCached, WWW_CUSTOM_InitWWWCached)
VELMO_INTERNAL_CALL_REGISTRATION(WWW_DestroyWWW, WWW_CUSTOM_DestroyWWW)
VELMO_INTERNAL_CALL_REGISTRATION(WWW_get_isDone, WWW_CUSTOM_get_isDone)
VELMO_INTERNAL_CALL_REGISTRATION(WWW_get_progress, WWW_CUSTOM_get_progress)
VELMO_INTERNAL_CALL_REGISTRATION(WWW_get_url, WWW_CUSTOM_get_url)
VELMO_INTERNAL_CALL_REGISTRATION(WWW_get_error, WWW_CUSTOM_get_error)
VELMO_INTERNAL_CALL_REGISTRATION(WWW_get_bytes, WWW_CUSTOM_get_bytes)
VELMO_INTERNAL_CALL_REGISTRATION(WWW_get_responseHeadersString, WWW_CUSTOM_get_responseHeadersString)
VELMO_INTERNAL_CALL_REGISTRATION(WWW_set_threadPriority, WWW_CUSTOM_set_threadPriority)
