#include "Runtime/Loading/Downloads/WWW.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MonotonicTime.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Serialization/SerializedFile.h"

#include <cstring>

namespace
{
WWW::RequestFactory g_RequestFactory = nullptr;
}

WWW* WWW::Create(const char* url, const void* postData, int32_t postLength, const WWWHeaders& headers,
                 bool cached, int32_t version, uint32_t crc)
{
    WWWHeaders copy = headers;
    // Only a lower-case "http" scheme (plain or secure) gets the engine's
    // version; the test is of the first four bytes.
    if (url != nullptr && std::strlen(url) >= 4 && std::memcmp(url, "http", 4) == 0)
        copy[kVersionHeader] = GetEngineVersionString();
    if (g_RequestFactory == nullptr)
    {
        ErrorString("WWW: no platform request class is installed");
        return nullptr;
    }
    return g_RequestFactory(url != nullptr ? url : "", static_cast<const uint8_t*>(postData), postLength,
                            copy, cached, version, crc);
}

void WWW::SetRequestFactory(RequestFactory factory)
{
    g_RequestFactory = factory;
}

bool WWW::HasRequestFactory()
{
    return g_RequestFactory != nullptr;
}

WWW::WWW(bool cached, int32_t version, uint32_t crc) : m_Cached(cached), m_Version(version), m_CRC(crc) {}

WWW::~WWW()
{
    // An asset bundle opened from the archive may keep the loader alive.
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = nullptr;
}

void WWW::AddRef()
{
    m_RefCount.fetch_add(1);
}

void WWW::Release()
{
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

const char* WWW::GetError()
{
    if (m_Error.empty() && m_WebStream != nullptr && m_WebStream->HasFailed())
        m_Error = m_WebStream->GetError() + " URL: " + GetUrl();
    return m_Error.empty() ? nullptr : m_Error.c_str();
}

void WWW::SetError(const std::string& error)
{
    m_Error = error;
}

std::string WWW::GetResponseHeaders()
{
    return std::string();
}

void WWW::SetThreadPriority(int32_t priority)
{
    m_ThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->SetThreadPriority(priority);
}

bool WWW::IsCached()
{
    return m_WebStream != nullptr ? m_WebStream->HasCacheURL() : m_Cached;
}

bool WWW::IsDone()
{
    if (m_WebStream != nullptr)
        return m_WebStream->IsDone();
    return IsDownloadingDone();
}

void WWW::FeedWebStream(bool isDone)
{
    if (!m_StreamDecided)
    {
        WebStreamHeader header;
        LockPartialData();
        const uint8_t* data = GetPartialData();
        const int32_t size = GetPartialSize();
        const WebStreamParseResult result = data != nullptr && size > 0
                                                ? ParseWebStreamHeader(header, data, data + size)
                                                : kWebStreamNeedMoreData;
        UnlockPartialData();
        if (result == kWebStreamInvalid)
            m_StreamDecided = true;
        else if (result == kWebStreamHeaderParsed)
        {
            // A cached download writes the archive into the download cache
            // under its URL and version; an ordinary one decodes it into
            // memory.
            m_WebStream = m_Cached ? new WebStreamLoader(GetUrl(), m_Version, m_CRC)
                                   : new WebStreamLoader(std::string(), 0, m_CRC);
            m_WebStream->SetThreadPriority(m_ThreadPriority);
            m_WebStream->AddRef();
            m_StreamDecided = true;
        }
    }
    if (m_WebStream != nullptr)
    {
        LockPartialData();
        const uint8_t* data = GetPartialData();
        const int32_t size = GetPartialSize();
        if (data != nullptr && size > m_QueuedLength)
            m_WebStream->QueueData(data + m_QueuedLength, (size_t)(size - m_QueuedLength), isDone);
        else
            m_WebStream->QueueData(nullptr, 0, isDone);
        if (size > m_QueuedLength)
            m_QueuedLength = size;
        UnlockPartialData();
    }
}

uint32_t WWW::GetWebStreamTotalSize() const
{
    if (m_WebStream == nullptr || !m_WebStream->IsHeaderParsed())
        return 0;
    return m_WebStream->GetHeader().completeFileSize;
}

namespace
{
struct DoneWait
{
    WWW* download;
    WWW::DoneCallback callback;
    Object* object;
    void* userData;
    WWW::CleanupCallback cleanup;
};

bool MatchesWait(void* callUserData, void* matchData)
{
    return callUserData == matchData;
}

void CheckDone(Object* object, void* userData)
{
    auto* wait = static_cast<DoneWait*>(userData);
    if (wait->download != nullptr && !wait->download->IsDone())
        return;
    wait->callback(wait->object, wait->userData);
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Cancel(object, &CheckDone, &MatchesWait, wait);
}

void ReleaseWait(void* userData)
{
    auto* wait = static_cast<DoneWait*>(userData);
    if (wait->download != nullptr)
        wait->download->Release();
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->userData);
    delete wait;
}
} // namespace

void WWW::CallWhenDone(DoneCallback callback, Object* object, void* userData, CleanupCallback cleanup)
{
    AddRef();
    auto* wait = new DoneWait{this, callback, object, userData, cleanup};
    ScheduleDelayedCall(&CheckDone, object, wait, &ReleaseWait, kRunDynamicFrameRate | kWaitForNextFrame,
                        0.0f, -1.0f);
}

namespace
{
struct WaitMatch
{
    bool (*match)(void* userData, void* matchData);
    void* matchData;
};

bool MatchesWaitUserData(void* callUserData, void* matchData)
{
    const WaitMatch& wanted = *static_cast<WaitMatch*>(matchData);
    return wanted.match == nullptr ||
           wanted.match(static_cast<DoneWait*>(callUserData)->userData, wanted.matchData);
}
} // namespace

void CancelCallWhenDone(Object* object, bool (*match)(void* userData, void* matchData), void* matchData)
{
    WaitMatch wanted{match, matchData};
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Cancel(object, &CheckDone, &MatchesWaitUserData, &wanted);
}

double EstimateDownloadTime(int32_t received, int32_t expected, double startTime)
{
    double remaining = static_cast<double>(expected) - static_cast<double>(received);
    if (remaining < 0)
        remaining = 0;
    double elapsed = GetMonotonicTime() - startTime;
    if (elapsed < 0.1)
        elapsed = 0.1;
    const double rate = static_cast<double>(received) / elapsed;
    // Nothing received yet: no rate to go by, and nothing left makes 0.
    if (rate <= 0)
        return 0.0;
    return remaining / rate;
}
