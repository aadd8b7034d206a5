#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the download tests: one thread
// accepts, one thread serves each connection with the handler the test
// gives, and every request is recorded. Handlers write raw bytes, so a test
// can send any head, a body in steps it releases itself (Gate), or drop the
// connection. Nothing here waits on time.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpRequest
{
    std::string method;
    std::string target; // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The value of a header (name compared without letter case), or "".
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

// A count a handler waits on and a test raises: releases body steps.
class Gate
{
public:
    void Open(int steps = 1);
    // False when the server stops first.
    bool Pass(const std::atomic<bool>& stopping);
    void Wake();

private:
    friend class LoopbackHttpServer;
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    int m_Steps = 0;
};

class HttpConnection
{
public:
    explicit HttpConnection(int socket) : m_Socket(socket) {}
    // False once the peer has gone.
    bool Write(const std::string& bytes);
    // A whole response with Content-Length and Connection: close.
    bool Respond(int status, const std::string& reason, const std::string& body,
                 const std::vector<std::pair<std::string, std::string>>& headers = {});

private:
    int m_Socket;
};

class LoopbackHttpServer
{
public:
    typedef std::function<void(const HttpRequest&, HttpConnection&)> Handler;

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    // Routes by path (the target before '?').
    void Route(const std::string& path, Handler handler);
    std::string Url(const std::string& target) const;
    int Port() const { return m_Port; }
    std::vector<HttpRequest> Requests();
    // Waits until a handler reached Reached(name) (false if the server stops).
    void Reached(const std::string& name);
    bool WaitUntilReached(const std::string& name);

    Gate gate;
    // Set when the server stops: handlers waiting at the gate give up.
    std::atomic<bool> stopping{false};

private:
    void Accept();
    void Serve(int socket);

    int m_Listener = -1;
    int m_Port = 0;
    std::thread m_Acceptor;
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    std::map<std::string, Handler> m_Routes;
    std::vector<HttpRequest> m_Requests;
    std::vector<std::string> m_Reached;
    std::vector<std::thread> m_Workers;
    std::vector<int> m_Sockets;
};
