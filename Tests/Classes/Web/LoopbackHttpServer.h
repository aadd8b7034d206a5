#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the download tests: one thread
// accepts, one thread serves each connection with the handler the test
// gives, and every request is recorded. Made with Tls::kOn it speaks https
// with a certificate for 127.0.0.1 that it makes itself; a client trusts it
// through the file TrustStore() names. Handlers write raw bytes, so a test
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

struct ssl_st;
struct ssl_ctx_st;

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
    explicit HttpConnection(int socket, ssl_st* tls = nullptr) : m_Socket(socket), m_Tls(tls) {}
    // False once the peer has gone.
    bool Write(const std::string& bytes);
    // A whole response with Content-Length and Connection: close.
    bool Respond(int status, const std::string& reason, const std::string& body,
                 const std::vector<std::pair<std::string, std::string>>& headers = {});

private:
    int m_Socket;
    ssl_st* m_Tls;
};

class LoopbackHttpServer
{
public:
    typedef std::function<void(const HttpRequest&, HttpConnection&)> Handler;

    enum class Tls
    {
        kOff,
        kOn
    };
    explicit LoopbackHttpServer(Tls tls = Tls::kOff);
    ~LoopbackHttpServer();
    // The PEM file holding the server's certificate (https servers only).
    const std::string& TrustStore() const { return m_TrustStore; }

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
    // Shuts a served socket, forgets it and closes it.
    void Drop(int socket);
    void MakeTlsContext();
    // Reads what the peer sent next (0 when it has gone).
    long Receive(int socket, ssl_st* tls, char* buffer, size_t size);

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
    ssl_ctx_st* m_TlsContext = nullptr;
    std::string m_TrustStore;
};
