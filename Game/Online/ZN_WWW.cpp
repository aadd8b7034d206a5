#include "Game/Online/ZN_WWW.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"
#include "Platform/Nabrix/Runtime.h"
#include "Platform/Services/ServicesRecorder.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

using ZN::HTTPMETHOD;
using ZN::ZN_WWW;
using ZN::ZNDebug;

namespace
{
const char* MethodText(HTTPMETHOD method)
{
    switch (method)
    {
    case HTTPMETHOD::POST:
        return "POST";
    case HTTPMETHOD::PUT:
        return "PUT";
    case HTTPMETHOD::DELETE:
        return "DELETE";
    default:
        return "GET";
    }
}

void LogRedacted(const std::string& line)
{
    ZNDebug::Log(ZN::Str(ServicesRecorder::Redact(line)));
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

std::string Trim(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return "";
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}

// The request fails with this message (added to the error).
[[noreturn]] void Fail(const std::string& message)
{
    throw std::runtime_error(message);
}
} // namespace

ZN_WWW::ZN_WWW(const std::string& url)
{
    if (url.find("://") != std::string::npos)
        LogRedacted("ZN_WWW : use an address without a scheme: \"host\" or \"host/path\"");
    const size_t slash = url.find('/');
    m_Url = url.substr(0, slash);
    m_Path = slash == std::string::npos ? "/index.html" : url.substr(slash);
    m_Host = m_Url;
    const size_t colon = m_Url.rfind(':');
    if (colon != std::string::npos && m_Url.find(']') == std::string::npos)
    {
        const std::string port = m_Url.substr(colon + 1);
        char* end = nullptr;
        const long value = std::strtol(port.c_str(), &end, 10);
        if (!port.empty() && *end == '\0' && value > 0 && value < 65536)
        {
            m_Host = m_Url.substr(0, colon);
            m_Port = static_cast<int>(value);
        }
    }
}

ZN_WWW::~ZN_WWW()
{
    {
        std::lock_guard<std::mutex> lock(m_SocketMutex);
        m_Closing = true;
        if (m_Socket >= 0)
        {
            LogRedacted("call calll call call! " + m_Path);
            // Wakes the worker out of a blocking connect, write or read.
            shutdown(m_Socket, SHUT_RDWR);
        }
        else
            LogRedacted("no connect Call");
    }
    if (m_Thread.joinable())
        m_Thread.join();
}

std::string ZN_WWW::FormEncode(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
    {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out.push_back(static_cast<char>(c));
        else if (c == ' ')
            out.push_back('+');
        else
        {
            char buffer[4];
            snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

std::string ZN_WWW::ResponseHeader(const std::string& name) const
{
    for (const auto& [key, value] : m_ResponseHeader)
        if (key == name)
            return value;
    return "";
}

bool ZN_WWW::Send()
{
    return Start(false);
}

bool ZN_WWW::SendPhoto()
{
    return Start(true);
}

bool ZN_WWW::Start(bool photo)
{
    if (!IsDone())
    {
        LogRedacted("ZN_WWW : a request of this object is still running; the new one is refused");
        return false;
    }
    if (m_Thread.joinable())
        m_Thread.join();
    {
        std::lock_guard<std::mutex> lock(m_SocketMutex);
        if (m_Closing)
            return false;
    }
    m_IsDone.store(false, std::memory_order_release);
    // Until a reply is read there is no status: a failure is never a 200.
    m_Status = 0;
    ServicesRecorder::Record("RawHTTP", photo ? "SendPhoto" : "Send",
                             {MethodText(m_Method), ServicesRecorder::Redact(m_Url + m_Path)});
    m_Thread = std::thread([this, photo] { Run(photo); });
    return true;
}

void ZN_WWW::Run(bool photo)
{
    // The worker logs through managed strings: the collector must know it.
    nabrix::Thread* attached = nabrix::IsThreadAttached() ? nullptr : nabrix::AttachCurrentThread();
    try
    {
        Exchange(photo);
    }
    catch (const std::exception& e)
    {
        m_Error += e.what();
        LogRedacted(std::string("ZN_WWW : ") + e.what());
    }
    {
        std::lock_guard<std::mutex> lock(m_SocketMutex);
        if (m_Socket >= 0)
            close(m_Socket);
        m_Socket = -1;
    }
    if (attached != nullptr)
        nabrix::DetachThread(attached);
    m_IsDone.store(true, std::memory_order_release);
}

int ZN_WWW::Connect()
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(m_Host.c_str(), std::to_string(m_Port).c_str(), &hints, &found) != 0 || found == nullptr)
        Fail("cannot find the host " + m_Host);
    const int socketFd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
    {
        freeaddrinfo(found);
        Fail(std::string("cannot open a socket: ") + strerror(errno));
    }
    {
        std::lock_guard<std::mutex> lock(m_SocketMutex);
        if (m_Closing)
        {
            close(socketFd);
            freeaddrinfo(found);
            Fail("the request was cut off");
        }
        m_Socket = socketFd;
    }
    // Connect without blocking, then wait at most the time-out.
    const int flags = fcntl(socketFd, F_GETFL, 0);
    fcntl(socketFd, F_SETFL, flags | O_NONBLOCK);
    int result = connect(socketFd, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (result != 0 && errno == EINPROGRESS)
    {
        pollfd wait{socketFd, POLLOUT, 0};
        result = poll(&wait, 1, m_TimeoutMilliseconds);
        if (result == 0)
            Fail("connecting timed out");
        int socketError = 0;
        socklen_t size = sizeof socketError;
        getsockopt(socketFd, SOL_SOCKET, SO_ERROR, &socketError, &size);
        if (result < 0 || socketError != 0)
            Fail(std::string("cannot connect: ") + strerror(socketError != 0 ? socketError : errno));
    }
    else if (result != 0)
        Fail(std::string("cannot connect: ") + strerror(errno));
    fcntl(socketFd, F_SETFL, flags);
    timeval timeout{m_TimeoutMilliseconds / 1000, (m_TimeoutMilliseconds % 1000) * 1000};
    setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(socketFd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return socketFd;
}

void ZN_WWW::WriteAll(int socketFd, const std::string& bytes)
{
    for (size_t sent = 0; sent < bytes.size();)
    {
        const ssize_t n = send(socketFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            Fail(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? "writing timed out"
                                                                    : "the connection closed while writing");
        sent += static_cast<size_t>(n);
    }
}

bool ZN_WWW::ParseHead(const std::string& head, int& status, Pairs& headers, std::string& reason)
{
    bool statusLine = false;
    std::unordered_map<std::string, size_t> index;
    for (size_t i = 0; i < headers.size(); ++i)
        index.emplace(headers[i].first, i);
    bool haveLength = false;
    std::string length;
    for (const auto& [name, value] : headers)
        if (!haveLength && strcasecmp(name.c_str(), "Content-Length") == 0)
            haveLength = true, length = value;
    size_t at = 0;
    while (at < head.size())
    {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos)
            end = head.size();
        const std::string line = Trim(head.substr(at, end - at));
        at = end + 2;
        if (line.empty())
            continue;
        if (line.compare(0, 7, "HTTP/1.") == 0)
        {
            const size_t space = line.find(' ');
            const std::string code = space == std::string::npos ? "" : line.substr(space + 1, 3);
            // Exactly three digits, then a blank or the end: "99999" is no 999.
            const size_t after = space == std::string::npos ? 0 : space + 4;
            if (code.size() != 3 || !isdigit((unsigned char)code[0]) || !isdigit((unsigned char)code[1]) ||
                !isdigit((unsigned char)code[2]) || (after < line.size() && line[after] != ' '))
            {
                reason = "the status line has no status";
                return false;
            }
            // HTTP's classes are 1xx to 5xx: "099" is no 99, "600" no answer.
            if (code[0] < '1' || code[0] > '5')
            {
                reason = "the status " + code + " is no HTTP status";
                return false;
            }
            status = std::stoi(code);
            statusLine = true;
            const auto known = index.find("status");
            if (known != index.end())
                headers[known->second].second = code;
            else
            {
                index.emplace("status", headers.size());
                headers.emplace_back("status", code);
            }
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
        {
            reason = "a reply header line has no \":\"";
            return false;
        }
        const std::string name = line.substr(0, colon);
        const std::string value = Trim(line.substr(colon + 1));
        // Two lengths leave the body's end unknown: refused, not guessed.
        if (strcasecmp(name.c_str(), "Content-Length") == 0)
        {
            if (haveLength && length != value)
            {
                reason = "the reply gives two different Content-Length values";
                return false;
            }
            haveLength = true;
            length = value;
        }
        // The first of a name is kept; names are looked up, not scanned, so
        // a head of thousands of lines costs as many steps.
        if (index.emplace(name, headers.size()).second)
            headers.emplace_back(name, value);
    }
    // Without one, a peer's own "status" header would pass for the status.
    if (!statusLine)
    {
        reason = "the reply has no status line";
        return false;
    }
    return true;
}

size_t ZN_WWW::Receive(int socketFd, char* buffer, size_t size)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_Deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        Fail("the reply took longer than " + std::to_string(m_TotalTimeoutMilliseconds) + " ms in all");
    pollfd wait{socketFd, POLLIN, 0};
    const int ready = poll(&wait, 1, (int)std::min<long long>(left.count(), m_TimeoutMilliseconds));
    if (ready == 0)
        Fail(left.count() <= m_TimeoutMilliseconds
                 ? "the reply took longer than " + std::to_string(m_TotalTimeoutMilliseconds) + " ms in all"
                 : std::string("reading timed out"));
    const ssize_t n = ready < 0 ? -1 : recv(socketFd, buffer, size, 0);
    if (n < 0)
        Fail(errno == EAGAIN || errno == EWOULDBLOCK ? "reading timed out" : "reading failed");
    return static_cast<size_t>(n);
}

std::string ZN_WWW::ReadReply(int socketFd, int& status, Pairs& headers)
{
    LogRedacted("ZN_WWW : ReadMessage ");
    std::string received;
    size_t headEnd = std::string::npos;
    char buffer[2048];
    for (;;)
    {
        while (headEnd == std::string::npos)
        {
            const size_t n = Receive(socketFd, buffer, sizeof buffer);
            if (n == 0)
                Fail("the connection closed before the reply's head ended");
            // Only the new bytes (and the three before them) can end the head.
            const size_t from = received.size() < 3 ? 0 : received.size() - 3;
            received.append(buffer, n);
            headEnd = received.find("\r\n\r\n", from);
            if ((headEnd == std::string::npos ? received.size() : headEnd) > kMaxHeadBytes)
                Fail("the reply's head is longer than 64 KiB");
        }
        std::string reason;
        headers.clear();
        if (!ParseHead(received.substr(0, headEnd), status, headers, reason))
            Fail(reason);
        // An interim reply ("100 Continue") comes before the answer.
        if (status < 100 || status >= 200)
            break;
        received.erase(0, headEnd + 4);
        headEnd = received.find("\r\n\r\n");
    }
    std::string lengthText;
    for (const auto& [name, value] : headers)
        if (strcasecmp(name.c_str(), "Content-Length") == 0)
        {
            lengthText = value;
            break;
        }
    char* end = nullptr;
    errno = 0;
    const unsigned long long length = std::strtoull(lengthText.c_str(), &end, 10);
    if (lengthText.empty() || *end != '\0' || errno != 0 || !isdigit((unsigned char)lengthText[0]))
        Fail("the reply has no Content-Length");
    if (length > kMaxBodyBytes)
        Fail("the reply's body is longer than 16 MiB");
    std::string body = received.substr(headEnd + 4);
    while (body.size() < length)
    {
        const size_t n =
            Receive(socketFd, buffer, std::min(sizeof buffer, static_cast<size_t>(length - body.size())));
        if (n == 0)
            Fail("the connection closed before the whole body arrived");
        body.append(buffer, n);
    }
    // Anything after the announced length is not part of this reply.
    body.resize(length);
    LogRedacted("totalByte : " + std::to_string(body.size()) + " contentLength : " + std::to_string(length));
    return body;
}

void ZN_WWW::Exchange(bool photo)
{
    const char* const kind = photo ? "SendMultipartPacket" : "SendPacket";
    if (HasLineBreak(m_Url) || HasLineBreak(m_Path))
        Fail("the address holds a line break");
    for (const auto& [name, value] : m_RequestHeader)
        if (HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos || name.empty())
            Fail("a request header holds a line break or is not a name");

    std::string parameters;
    for (const auto& [name, value] : m_Parameter)
        parameters += (parameters.empty() ? "" : "&") + FormEncode(name) + "=" + FormEncode(value);
    // The path is rebuilt for every send: a second GET does not repeat the query.
    std::string path = m_Path;
    if (!photo && m_Method == HTTPMETHOD::GET && !m_Parameter.empty())
        path += (path.find('?') == std::string::npos ? "?" : "&") + parameters;

    std::string request;
    std::string body;
    if (!photo)
    {
        request =
            std::string(MethodText(m_Method)) + " " + path + " HTTP/1.1\r\n" + "Host: " + m_Url + "\r\n" +
            "User-Agent: Mozilla/5.0 (Macintosh; U; Intel Mac OS X 10.6; ko; rv:1.9.2.2) Gecko/20100316 "
            "Firefox/3.6.2\r\n"
            "Keep-Alive: 115\r\n"
            "Connection: keep-alive\r\n";
        for (const auto& [name, value] : m_RequestHeader)
        {
            LogRedacted(name + " : <value>");
            request += name + ": " + value + "\r\n";
        }
        if (m_Method != HTTPMETHOD::GET)
        {
            body = parameters;
            request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n";
        }
        request += "\r\n";
    }
    else
    {
        if (m_Image.empty())
            Fail("there is no image to send");
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const unsigned long long ticks =
            621355968000000000ULL + static_cast<unsigned long long>(
                                        std::chrono::duration_cast<std::chrono::microseconds>(now).count()) *
                                        10;
        char boundary[32];
        snprintf(boundary, sizeof boundary, "%llx", ticks);
        for (const auto& [name, value] : m_Parameter)
            body += std::string("--") + boundary + "\nContent-disposition: form-data; name=\"" +
                    FormEncode(name) + "\"\n\n" + value + "\n";
        body += std::string("--") + boundary +
                "\nContent-Type: image/png\nContent-disposition: form-data; name=\"photo\"; "
                "filename=\"screenShot.png\"\n\n";
        body.append(reinterpret_cast<const char*>(m_Image.data()), m_Image.size());
        body += std::string("\r\n--") + boundary + "--\r\n";
        request = std::string(MethodText(m_Method)) + " " + path + " HTTP/1.1\r\nHost: " + m_Url +
                  "\r\nConnection: keep-alive\r\nContent-Type: multipart/form-data; boundary=" + boundary +
                  "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    }

    m_Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_TotalTimeoutMilliseconds);
    const int socketFd = Connect();
    LogRedacted(std::string("ZN_WWW : ") + kind + " : Client connected.");
    LogRedacted("url : " + m_Url);
    LogRedacted("path : " + path);
    WriteAll(socketFd, request + body);

    int status = 0;
    Pairs headers;
    const std::string reply = ReadReply(socketFd, status, headers);
    LogRedacted("Server says: status " + std::to_string(status) + ", " + std::to_string(reply.size()) +
                " bytes");
    m_Status = status;
    m_ResponseHeader = std::move(headers);
    std::string text = Trim(reply);
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    m_Text = std::move(text);
    LogRedacted("Client closed.");
}
