#pragma once
// ZN_WWW: the in-house raw HTTP/1.1 client. It opens its own TCP connection
// (port 80, or the port of a "host:port" address), writes the request
// itself and reads the reply on a worker thread; the caller polls IsDone
// and then reads the text, error, status and reply headers. Two requests:
// a form request (Send) and a PNG upload as multipart form data (SendPhoto).
//
// Names and values are form-encoded. The reply's head may be at most 64 KiB
// and its body (exactly Content-Length bytes, which the reply must give) at
// most 16 MiB; connecting, writing and each read give up after 20 seconds,
// and the whole exchange after 60 seconds, however steadily bytes come.
// Interim replies ("100 Continue") are skipped; the status is the three
// digits of the final reply's status line, and a request that fails leaves
// the status 0, never a success.
// A request runs alone: a second Send while one runs is refused. The worker
// is registered with the collector (it logs) and is joined when the object
// goes; destroying it mid-request cuts the connection first. The log holds
// addresses, header names, status and sizes, never a header value or a
// body. Every request is recorded (service "RawHTTP").
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ZN
{
enum class HTTPMETHOD : int32_t
{
    GET = 0,
    POST = 1,
    PUT = 2,
    DELETE = 3,
};

class ZN_WWW
{
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    static constexpr size_t kMaxHeadBytes = 64u << 10;
    static constexpr size_t kMaxBodyBytes = 16u << 20;
    static constexpr int kTimeoutMilliseconds = 20000;
    static constexpr int kTotalTimeoutMilliseconds = 60000;

    // "host", "host/path" or "host:port/path" (no scheme).
    explicit ZN_WWW(const std::string& url);
    ~ZN_WWW();
    ZN_WWW(const ZN_WWW&) = delete;
    ZN_WWW& operator=(const ZN_WWW&) = delete;

    // Start the request on a worker thread; false (logged, and added to the
    // error) while an earlier request of this object still runs.
    bool Send();
    bool SendPhoto();

    // Read these once IsDone is true (and before the next Send).
    const std::string& text() const { return m_Text; }
    const std::string& error() const { return m_Error; }
    bool IsDone() const { return m_IsDone.load(std::memory_order_acquire); }
    int Status() const { return m_Status; }
    void SetStatus(int status) { m_Status = status; }
    // In the order they are sent; change them only while no request runs.
    Pairs& Parameters() { return m_Parameter; }
    Pairs& RequestHeaders() { return m_RequestHeader; }
    // The reply's headers (first value of a repeated name) and "status".
    const Pairs& ResponseHeaders() const { return m_ResponseHeader; }
    // The value of a reply header, "" when absent.
    std::string ResponseHeader(const std::string& name) const;
    HTTPMETHOD Method() const { return m_Method; }
    void SetMethod(HTTPMETHOD method) { m_Method = method; }
    std::vector<uint8_t>& image() { return m_Image; }

    const std::string& host() const { return m_Url; }
    const std::string& path() const { return m_Path; }

    // Application/x-www-form-urlencoded: letters, digits and "-_.~" kept,
    // a blank as "+", everything else as %XX of its UTF-8 bytes.
    static std::string FormEncode(const std::string& text);
    // Splits a reply head into status and headers; false with a reason for a
    // line that is neither a status line ("HTTP/1.x") nor "name: value", and
    // for a head without a status line.
    static bool ParseHead(const std::string& head, int& status, Pairs& headers, std::string& reason);

    // Tests shorten the time-outs.
    void SetTimeoutForTesting(int milliseconds) { m_TimeoutMilliseconds = milliseconds; }
    void SetTotalTimeoutForTesting(int milliseconds) { m_TotalTimeoutMilliseconds = milliseconds; }

private:
    bool Start(bool photo);
    void Run(bool photo);
    void Exchange(bool photo);
    int Connect();
    void WriteAll(int socket, const std::string& bytes);
    std::string ReadReply(int socket, int& status, Pairs& headers);
    // recv within the whole exchange's deadline.
    size_t Receive(int socket, char* buffer, size_t size);

    std::string m_Text;
    std::string m_Error;
    std::atomic<bool> m_IsDone{true};
    int m_Status = 200;
    std::string m_Url;
    std::string m_Path;
    std::string m_Host;
    int m_Port = 80;
    Pairs m_Parameter;
    Pairs m_RequestHeader;
    Pairs m_ResponseHeader;
    std::vector<uint8_t> m_Image;
    HTTPMETHOD m_Method = HTTPMETHOD::GET;
    int m_TimeoutMilliseconds = kTimeoutMilliseconds;
    int m_TotalTimeoutMilliseconds = kTotalTimeoutMilliseconds;
    std::chrono::steady_clock::time_point m_Deadline;

    std::thread m_Thread;
    std::mutex m_SocketMutex; // guards m_Socket and m_Closing
    int m_Socket = -1;
    bool m_Closing = false;
};
} // namespace ZN
