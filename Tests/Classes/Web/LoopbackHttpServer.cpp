/*
 * Accept hands each accepted socket to its own Serve thread, which does the TLS handshake if a
 * context exists, reads one request, records it, then runs the routed handler or answers 404.
 * m_Mutex covers the routes, recorded requests, reached names, workers and open sockets, while the
 * Gate guards its step count with its own mutex. Handlers run without m_Mutex held, so they can
 * call Reached or block in Gate::Pass while a test calls Route or Open. The destructor sets
 * stopping, wakes the waits, then joins the acceptor before the workers.
 */
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Support/TestTemporary.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

std::string HttpRequest::Header(const std::string& name) const
{
    // When a header is repeated, the first one sent wins; later ones are found only by walking
    // headers.
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return header.second;
    // An absent header and one sent with an empty value look the same here; HasHeader tells them
    // apart.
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
        // Steps add up, so an Open that comes before the handler reaches Pass is not lost: Open(2)
        // lets two later Pass calls through.
        m_Steps += steps;
    }
    m_Condition.notify_all();
}

bool Gate::Pass(const std::atomic<bool>& stopping)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Steps are counted before stopping is considered, so a step already released is still granted
    // while the server stops.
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
        // Either call may take only part of the bytes, hence the loop. MSG_NOSIGNAL covers SIGPIPE
        // for plain sockets; TLS writes depend on the signal mask set in Serve.
        const ssize_t n = m_Tls != nullptr
                              ? SSL_write(m_Tls, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                              : send(m_Socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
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
    // These two headers are added after the caller's own, so passing either in headers would send
    // it twice. The length counts bytes: the body "no route" gives 8.
    head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return Write(head + body);
}

LoopbackHttpServer::LoopbackHttpServer(Tls tls)
{
    // The context must exist before the acceptor starts, because Serve and Url read m_TlsContext
    // without a lock.
    if (tls == Tls::kOn)
        MakeTlsContext();
    m_Listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one it chose.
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
        // Set under m_Mutex so that Accept has either already listed its socket, which is shut
        // down below, or sees stopping and closes it itself.
        stopping = true;
        // Only shut down, not closed: this ends a worker's blocked read, while the worker still
        // owns the descriptor and closes it in Drop.
        for (int socket : m_Sockets)
            shutdown(socket, SHUT_RDWR);
    }
    {
        // Taking and releasing the gate's mutex looks idle but prevents a lost wakeup: a Pass that
        // tested stopping before it was set is truly waiting once this lock is obtained, so Wake
        // reaches it.
        std::lock_guard<std::mutex> lock(gate.m_Mutex);
    }
    gate.Wake();
    m_Condition.notify_all();
    shutdown(m_Listener, SHUT_RDWR);
    close(m_Listener);
    m_Acceptor.join();
    // With the acceptor joined, no worker can be added. They are joined outside the lock because
    // each needs m_Mutex in Drop to finish.
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        workers.swap(m_Workers);
    }
    for (std::thread& worker : workers)
        worker.join();
    if (m_TlsContext != nullptr)
    {
        SSL_CTX_free(m_TlsContext);
        std::remove(m_TrustStore.c_str());
    }
}

// A new key and a self-signed certificate naming 127.0.0.1 (its subject and
// its one alternative name), written as PEM where clients look for trust.
void LoopbackHttpServer::MakeTlsContext()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Validity starts a minute in the past, so a small clock difference does not make the
    // certificate "not yet valid".
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 60 * 60);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject, since it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair<int, const char*>{NID_subject_alt_name, "IP:127.0.0.1"},
                                     {NID_basic_constraints, "critical,CA:TRUE"}})
    {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        // X509_add_ext stores a copy, so the extension is still freed here.
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // The signature covers the fields and extensions above, so anything added must be set before
    // this call.
    X509_sign(certificate, key, EVP_sha256());

    m_TlsContext = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(m_TlsContext, certificate);
    SSL_CTX_use_PrivateKey(m_TlsContext, key);

    // mkstemp replaces the X's in place, so m_TrustStore may only be taken from path afterwards.
    std::string path = TestTemporaryPath("velmo-loopback-trust-XXXXXX");
    const int file = mkstemp(path.data());
    m_TrustStore = path;
    FILE* out = fdopen(file, "w");
    PEM_write_X509(out, certificate);
    std::fclose(out);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

long LoopbackHttpServer::Receive(int socket, ssl_st* tls, char* buffer, size_t size)
{
    if (tls != nullptr)
        return SSL_read(tls, buffer, static_cast<int>(size));
    return recv(socket, buffer, size, 0);
}

void LoopbackHttpServer::Route(const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Routes[path] = std::move(handler);
}

std::string LoopbackHttpServer::Url(const std::string& target) const
{
    return std::string(m_TlsContext != nullptr ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(m_Port) + target;
}

std::vector<HttpRequest> LoopbackHttpServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

// Names are kept, so a wait that starts after the handler got here returns at once.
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
    // Stopping takes precedence: the result is false even if the name was reached.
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
        // Listed before its worker starts, so that Drop finds the socket and the destructor can
        // shut it down.
        m_Sockets.push_back(socket);
        m_Workers.emplace_back([this, socket] { Serve(socket); });
    }
}

void LoopbackHttpServer::Serve(int socket)
{
    SSL* tls = nullptr;
    if (m_TlsContext != nullptr)
    {
        // OpenSSL writes with write(): a peer that has gone would raise
        // SIGPIPE; blocked on this thread, the write fails instead.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        tls = SSL_new(m_TlsContext);
        SSL_set_fd(tls, socket);
        if (SSL_accept(tls) != 1)
        {
            // A client that refused the certificate (or spoke plain http).
            SSL_free(tls);
            tls = nullptr;
            ERR_clear_error();
            Drop(socket);
            return;
        }
    }
    std::string received;
    char buffer[65536];
    size_t headEnd = std::string::npos;
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos)
    {
        const long n = Receive(socket, tls, buffer, sizeof(buffer));
        if (n <= 0)
            break;
        received.append(buffer, static_cast<size_t>(n));
    }
    // A peer that leaves before the blank line gets no response, and its request is not recorded.
    if (headEnd != std::string::npos)
    {
        HttpRequest request;
        const std::string head = received.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t space = requestLine.find(' ');
        request.method = requestLine.substr(0, space);
        // The target lies between the first and last space: in "GET /a?b HTTP/1.1" they are at 3
        // and 8, so 8 - 3 - 1 = 4 characters, "/a?b".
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
        // The reads above may have gone past the head, so the body begins with what is already
        // buffered.
        request.body = received.substr(headEnd + 4);
        const size_t length =
            request.HasHeader("Content-Length") ? std::stoul(request.Header("Content-Length")) : 0;
        while (request.body.size() < length)
        {
            const long n = Receive(socket, tls, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            request.body.append(buffer, static_cast<size_t>(n));
        }
        // The handler is copied out so it runs unlocked. The request is recorded first, so a test
        // can see it while the handler is still blocked.
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Requests.push_back(request);
            // "/file?x=1" looks up "/file"; without a '?', find gives npos and the whole target is
            // the key.
            auto it = m_Routes.find(request.target.substr(0, request.target.find('?')));
            if (it != m_Routes.end())
                handler = it->second;
        }
        HttpConnection connection(socket, tls);
        if (handler)
            handler(request, connection);
        else
            connection.Respond(404, "Not Found", "no route");
    }
    if (tls != nullptr)
    {
        SSL_shutdown(tls);
        SSL_free(tls);
        ERR_clear_error();
    }
    Drop(socket);
}

void LoopbackHttpServer::Drop(int socket)
{
    shutdown(socket, SHUT_RDWR);
    // The socket is closed by whoever removes it from the list.
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Removal and close share one lock, so the destructor cannot shut down a descriptor number
    // that was closed and reused.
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
