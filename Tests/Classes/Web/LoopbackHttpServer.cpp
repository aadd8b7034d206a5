#include "Tests/Classes/Web/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

std::string HttpRequest::Header(const std::string& name) const
{
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return header.second;
    return std::string();
}

bool HttpRequest::HasHeader(const std::string& name) const
{
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

void Gate::Open(int steps)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Steps += steps;
    }
    m_Condition.notify_all();
}

bool Gate::Pass(const std::atomic<bool>& stopping)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Condition.wait(lock, [&] { return m_Steps > 0 || stopping; });
    if (m_Steps <= 0)
        return false;
    --m_Steps;
    return true;
}

void Gate::Wake()
{
    m_Condition.notify_all();
}

bool HttpConnection::Write(const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const ssize_t n = send(m_Socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool HttpConnection::Respond(int status, const std::string& reason, const std::string& body,
                             const std::vector<std::pair<std::string, std::string>>& headers)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const auto& header : headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return Write(head + body);
}

LoopbackHttpServer::LoopbackHttpServer()
{
    m_Listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(m_Listener, 64);
    socklen_t length = sizeof(address);
    getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
    m_Acceptor = std::thread([this] { Accept(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        stopping = true;
        for (int socket : m_Sockets)
            shutdown(socket, SHUT_RDWR);
    }
    {
        std::lock_guard<std::mutex> lock(gate.m_Mutex);
    }
    gate.Wake();
    m_Condition.notify_all();
    shutdown(m_Listener, SHUT_RDWR);
    close(m_Listener);
    m_Acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        workers.swap(m_Workers);
    }
    for (std::thread& worker : workers)
        worker.join();
}

void LoopbackHttpServer::Route(const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Routes[path] = std::move(handler);
}

std::string LoopbackHttpServer::Url(const std::string& target) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + target;
}

std::vector<HttpRequest> LoopbackHttpServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

void LoopbackHttpServer::Reached(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Reached.push_back(name);
    }
    m_Condition.notify_all();
}

bool LoopbackHttpServer::WaitUntilReached(const std::string& name)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Condition.wait(lock,
                     [&]
                     {
                         for (const std::string& reached : m_Reached)
                             if (reached == name)
                                 return true;
                         return stopping.load();
                     });
    return !stopping;
}

void LoopbackHttpServer::Accept()
{
    for (;;)
    {
        const int socket = accept(m_Listener, nullptr, nullptr);
        if (socket < 0)
            return;
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (stopping)
        {
            close(socket);
            return;
        }
        m_Sockets.push_back(socket);
        m_Workers.emplace_back([this, socket] { Serve(socket); });
    }
}

void LoopbackHttpServer::Serve(int socket)
{
    std::string received;
    char buffer[65536];
    size_t headEnd = std::string::npos;
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos)
    {
        const ssize_t n = recv(socket, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        received.append(buffer, static_cast<size_t>(n));
    }
    if (headEnd != std::string::npos)
    {
        HttpRequest request;
        const std::string head = received.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t space = requestLine.find(' ');
        request.method = requestLine.substr(0, space);
        request.target = requestLine.substr(space + 1, requestLine.rfind(' ') - space - 1);
        while (lineEnd != std::string::npos)
        {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line =
                head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            size_t valueStart = colon + 1;
            while (valueStart < line.size() && line[valueStart] == ' ')
                ++valueStart;
            request.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
        }
        request.body = received.substr(headEnd + 4);
        const size_t length =
            request.HasHeader("Content-Length") ? std::stoul(request.Header("Content-Length")) : 0;
        while (request.body.size() < length)
        {
            const ssize_t n = recv(socket, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            request.body.append(buffer, static_cast<size_t>(n));
        }
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Requests.push_back(request);
            auto it = m_Routes.find(request.target.substr(0, request.target.find('?')));
            if (it != m_Routes.end())
                handler = it->second;
        }
        HttpConnection connection(socket);
        if (handler)
            handler(request, connection);
        else
            connection.Respond(404, "Not Found", "no route");
    }
    shutdown(socket, SHUT_RDWR);
    // The socket is closed by whoever removes it from the list.
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto it = m_Sockets.begin(); it != m_Sockets.end(); ++it)
    {
        if (*it == socket)
        {
            m_Sockets.erase(it);
            break;
        }
    }
    close(socket);
}
