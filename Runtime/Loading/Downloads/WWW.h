#pragma once
// The engine's download object: one HTTP GET or POST whose body, response
// header text, error text and progress the engine and scripts read while and
// after it runs. The platform class derived from it (iPhoneWWW) runs the
// transfer; the base holds what is the same everywhere: the reference count
// shared by scripts and coroutine waits, the request-header rule applied at
// creation, the done test and the call-back of a waiting coroutine.
// Main thread, except AddRef/Release (atomic, any thread).
#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class Object;
class WebStreamLoader;

// Request headers by exact name.
typedef std::map<std::string, std::string> WWWHeaders;

// Priorities of the web-stream decode thread.
enum WWWThreadPriority
{
    kWWWThreadPriorityLow = 0,
    kWWWThreadPriorityBelowNormal = 1,
    kWWWThreadPriorityNormal = 2,
    kWWWThreadPriorityHigh = 4,
};

class WWW
{
public:
    enum Type
    {
        kPlainDownload = 1,
        kCachedDownload = 2
    };

    // The request header the engine adds to http and https requests.
    static constexpr const char* kVersionHeader = "X-Velmo-Version";

    // Starts a download (a POST when postData is set and postLength > 0);
    // the result holds one reference.
    static WWW* Create(const char* url, const void* postData, int32_t postLength, const WWWHeaders& headers,
                       bool cached, int32_t version, uint32_t crc);

    // The platform layer makes the request objects: it installs its maker at
    // start-up (the downloads sit below it). Without one, Create fails.
    using RequestFactory = WWW* (*)(const char* url, const uint8_t* postData, int32_t postLength,
                                    const WWWHeaders& headers, bool cached, int32_t version, uint32_t crc);
    static void SetRequestFactory(RequestFactory factory);
    static bool HasRequestFactory();

    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    void AddRef();
    // Destroys the download when the last reference goes.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(); }

    // The bytes of the complete body, and received so far.
    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual int32_t GetSize() = 0;
    virtual int32_t GetPartialSize() = 0;
    // Estimated seconds to completion; 0 when done.
    virtual double GetETA() = 0;
    // Bracket every read of the partial data.
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // The error text, or null when there is none.
    virtual const char* GetError();
    virtual void SetError(const std::string& error);
    virtual std::string GetUrl() = 0;
    virtual std::string GetResponseHeaders();
    // The transfer has ended, successfully or not.
    virtual bool HasDownloaded() = 0;
    virtual void WaitForWebStream() = 0;
    // 1: access to the data permitted.
    virtual int32_t GetSecurityPolicy() const { return 1; }
    virtual Type GetType() = 0;
    virtual WebStreamLoader* GetWebStream() { return m_WebStream; }
    virtual bool IsCached();
    virtual void SetThreadPriority(int32_t priority);
    virtual int32_t GetThreadPriority() const { return m_ThreadPriority; }
    virtual bool IsDownloadingDone() = 0;

    // Done: the transfer has ended (or, once a web-stream archive is
    // attached, the archive's first levels are usable).
    bool IsDone();
    // Hands the bytes received so far to the web-stream reader; called after
    // every arrival of data and once more with isDone when the transfer ends.
    void FeedWebStream(bool isDone);
    // The archive's whole size once a web-stream header was read, else 0.
    uint32_t GetWebStreamTotalSize() const;

    // callback(object, userData) at the first frame point after Update at
    // which the download is done; cleanup(userData) when the wait ends either
    // way. Holds a reference on the download until then.
    typedef void (*DoneCallback)(Object* object, void* userData);
    typedef void (*CleanupCallback)(void* userData);
    void CallWhenDone(DoneCallback callback, Object* object, void* userData, CleanupCallback cleanup);

protected:
    WWW(bool cached, int32_t version, uint32_t crc);
    virtual ~WWW();

private:
    WebStreamLoader* m_WebStream = nullptr;
    bool m_StreamDecided = false;
    int32_t m_QueuedLength = 0;
    std::string m_Error;
    bool m_Cached = false;
    int32_t m_Version = 0;
    uint32_t m_CRC = 0;
    int32_t m_ThreadPriority = kWWWThreadPriorityNormal;
    std::atomic<int32_t> m_RefCount{1};
};

// Ends the object's waits made with WWW::CallWhenDone whose user data
// matches (match(userData, matchData); every wait of the object for a null
// match) without calling back; their cleanups run.
void CancelCallWhenDone(Object* object, bool (*match)(void* userData, void* matchData), void* matchData);

// Seconds still needed at the rate seen since startTime (GetMonotonicTime).
double EstimateDownloadTime(int32_t received, int32_t expected, double startTime);
