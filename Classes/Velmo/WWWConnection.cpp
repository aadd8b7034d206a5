/*
 * Runs the engine's web requests over NSURLConnection. VelmoWWWStartGet and VelmoWWWStartPost
 * create a delegate object from the configured class name, build its request through a provider
 * that is looked up once, and return the delegate as the engine's handle. The connection's
 * callbacks then collect headers and body in that object and report to the engine with the udata
 * pointer given at the start. The engine reads the body through the handle, which stays valid
 * until VelmoWWWDestroy. Delegate classes and providers come from two name tables, so a custom one
 * must be registered before the request that names it.
 */
#include "Classes/Velmo/WWWConnection.h"

#include "Platform/Foundation/NSException.h"
#include "Runtime/Platform/iOS/WWWConnectionInterface.h"

#include <algorithm>
#include <map>

const char* WWWConnectionDelegateClassName = "VelmoWWWConnectionDelegate";
const char* WWWRequestProviderClassName = "VelmoWWWRequestDefaultProvider";

namespace
{
const char* const kConnectionUnit = "Classes/Velmo/WWWConnection";

// The length a server announces is only a hint: the first reservation takes
// at most this much, and the buffer grows as the bytes actually arrive.
const uint64_t kMaxInitialReservation = 4 * 1024 * 1024;

// The table is built on the first call, so a registration made from another unit's static
// initializer finds it ready. It is returned by reference: registering a class changes the same
// map that newDelegateWithURL searches.
std::map<std::string, VelmoWWWConnectionDelegateFactory>& DelegateClasses()
{
    static std::map<std::string, VelmoWWWConnectionDelegateFactory> classes = {
        {"VelmoWWWConnectionDelegate", [] { return new VelmoWWWConnectionDelegate(); }},
        {"VelmoWWWConnectionSelfSignedCertDelegate",
         []() -> VelmoWWWConnectionDelegate* { return new VelmoWWWConnectionSelfSignedCertDelegate(); }},
    };
    return classes;
}

std::map<std::string, VelmoWWWRequestProvider*>& ProviderClasses()
{
    // The map holds plain pointers and frees none of them. The default provider is static so that
    // its entry stays valid as long as the map is used.
    static VelmoWWWRequestDefaultProvider defaultProvider;
    static std::map<std::string, VelmoWWWRequestProvider*> classes = {
        {"VelmoWWWRequestDefaultProvider", &defaultProvider},
    };
    return classes;
}

// The provider found by the first request, kept for the later ones. A change of
// WWWRequestProviderClassName or a new registration has no effect after that, until
// ResetWWWRequestProviderForTesting clears it.
VelmoWWWRequestProvider* g_Provider = nullptr;

// The cast has no run-time check, so a handle must be one that a start function returned and that
// has not been destroyed. A null handle stays null, which VelmoWWWDestroy relies on.
VelmoWWWConnectionDelegate* Handle(VelmoWWWConnection connection)
{
    return static_cast<VelmoWWWConnectionDelegate*>(connection);
}

// Case-sensitive test of the URL's scheme: only a secure connection may
// carry a user name and password.
bool IsSecure(const NSURL& url)
{
    return url.scheme() == "https";
}
} // namespace

void RegisterWWWConnectionDelegateClass(const char* name, VelmoWWWConnectionDelegateFactory factory)
{
    // A name registered twice keeps the later factory, so even the shell's own classes can be
    // replaced.
    DelegateClasses()[name] = factory;
}

void RegisterWWWRequestProviderClass(const char* name, VelmoWWWRequestProvider* provider)
{
    // The table does not take ownership: the provider must outlive every request that may use it.
    ProviderClasses()[name] = provider;
}

void ResetWWWRequestProviderForTesting()
{
    g_Provider = nullptr;
}

VelmoWWWConnectionDelegate* VelmoWWWConnectionDelegate::newDelegateWithURL(const NSURL& url, void* udata)
{
    // A null setting is looked up as an empty name, because building a std::string from a null
    // pointer is undefined.
    auto it = DelegateClasses().find(WWWConnectionDelegateClassName ? WWWConnectionDelegateClassName : "");
    if (it == DelegateClasses().end())
        NSAssertionHandler::handleFailure(kConnectionUnit, 85,
                                          "You MUST subclass VelmoWWWConnectionDelegate");
    VelmoWWWConnectionDelegate* delegate = it->second();
    // The factories take no arguments, so the URL and udata are set in this second step. The
    // delegate must not be given a connection before it.
    delegate->initWithURL(url, udata);
    return delegate;
}

VelmoWWWConnectionDelegate* VelmoWWWConnectionDelegate::newDelegateWithCStringURL(const char* url,
                                                                                  void* udata)
{
    return newDelegateWithURL(NSURL::URLWithString(url ? url : ""), udata);
}

// The caller owns the returned request; both start functions hold it in a unique_ptr. A provider
// must therefore allocate a new object for each call and never hand out a shared one.
NSMutableURLRequest* VelmoWWWConnectionDelegate::newRequestForHTTPMethod(const std::string& method,
                                                                         const NSURL& url,
                                                                         const NSHTTPHeaderFields& headers)
{
    if (g_Provider == nullptr)
    {
        auto it = ProviderClasses().find(WWWRequestProviderClassName ? WWWRequestProviderClassName : "");
        // A name registered with a null provider counts as missing.
        if (it == ProviderClasses().end() || it->second == nullptr)
            NSAssertionHandler::handleFailure(kConnectionUnit, 101,
                                              "You MUST implement VelmoWWWRequestProvider protocol");
        // Stored only after the check, so a failed lookup is tried again by the next request.
        g_Provider = it->second;
    }
    return g_Provider->allocRequestForHTTPMethod(method, url, headers);
}

NSMutableURLRequest*
VelmoWWWRequestDefaultProvider::allocRequestForHTTPMethod(const std::string& method, const NSURL& url,
                                                          const NSHTTPHeaderFields& headers)
{
    auto* request = new NSMutableURLRequest();
    request->URL = url;
    request->HTTPMethod = method;
    request->allHTTPHeaderFields = headers;
    // A request that never ends would hold its download (and a coroutine
    // waiting for it) for good: every request gets the platform's idle
    // time-out.
    request->timeoutInterval = NSMutableURLRequest::kDefaultTimeoutInterval;
    return request;
}

VelmoWWWConnectionDelegate::~VelmoWWWConnectionDelegate()
{
    // VelmoWWWDestroy has already run cleanup by now. The second run finds the connection and body
    // gone and does nothing more, and a delegate deleted directly still cancels its connection.
    cleanup();
}

void VelmoWWWConnectionDelegate::initWithURL(const NSURL& url, void* udata)
{
    _retryCount = 0;
    // Only a URL with a user name is taken apart. After this _url carries no user name or
    // password, so neither the request built from it nor VelmoWWWAbsoluteURL shows them.
    _url = url.hasUser() ? extractUserPassFromUrl(url) : url;
    _udata = udata;
}

// Fills the four credential fields as a side effect and builds the URL again from its other parts.
// For example, user:word@host:8443/a?x=1 becomes host:8443/a?x=1 behind the same scheme.
NSURL VelmoWWWConnectionDelegate::extractUserPassFromUrl(const NSURL& url)
{
    _hasUser = url.hasUser();
    _user = url.user();
    _hasPassword = url.hasPassword();
    _password = url.password();
    // scheme://host[:port]path[?query][#fragment]: the query stays part of
    // the request (dropping it would fetch another resource).
    std::string text = url.scheme() + "://" + url.host();
    if (url.hasPort())
        text += ":" + std::to_string(url.port());
    text += url.path();
    if (url.hasQuery())
        text += "?" + url.query();
    if (url.hasFragment())
        text += "#" + url.fragment();
    return NSURL::URLWithString(text);
}

void VelmoWWWConnectionDelegate::cleanup()
{
    _url = NSURL();
    _hasResponseHeader = false;
    _responseHeader.clear();
    // The connection holds a plain pointer to this delegate, so it is cancelled before it is
    // released. The body goes too, which ends the life of pointers that VelmoWWWDataBytes
    // returned.
    if (_connection)
        _connection->cancel();
    _connection.reset();
    _data.reset();
}

void VelmoWWWConnectionDelegate::connectionDidReceiveResponse(NSURLConnection* connection,
                                                              const NSURLResponse& response)
{
    // A response that is not HTTP has no status of its own. It is reported as 200 with a null
    // header text.
    _status = 200;
    if (response.isHTTP)
    {
        std::string header;
        header.reserve(1024);
        // One line for each field, as "Name: value" and a line feed, in the order the container
        // gives them.
        for (const auto& field : response.allHeaderFields)
            header += field.first + ": " + field.second + "\n";
        _responseHeader = header;
        _hasResponseHeader = true;
        _status = response.statusCode;
        // An unknown length arrives as zero or less and is kept as 0. connectionDidReceiveData
        // then starts with a small buffer.
        _estimatedLength =
            response.expectedContentLength > 0 ? static_cast<uint64_t>(response.expectedContentLength) : 0;
        // The unsigned cast tests both ends of 200 to 299 at once: 299 gives 99 and passes, 300
        // gives 100, and 199 wraps round to a huge number, so both of those count as errors.
        if (static_cast<uint32_t>(_status - 200) >= 100)
        {
            VelmoWWWReportHTTPError(_udata, _status,
                                    NSURLResponse::localizedStringForStatusCode(_status).c_str());
            connection->cancel();
        }
    }
    // Reached after an HTTP error as well, so the engine gets the error report first and then the
    // status and headers.
    VelmoWWWReportResponse(_udata, _status, static_cast<int32_t>(_estimatedLength),
                           _hasResponseHeader ? _responseHeader.c_str() : nullptr);
}

void VelmoWWWConnectionDelegate::connectionDidReceiveData(NSURLConnection* connection, const uint8_t* bytes,
                                                          size_t length)
{
    if (!_data)
    {
        _data.reset(new std::vector<uint8_t>());
        // An announced 300000 bytes is reserved whole, 10 MB is cut to 4194304 bytes, and an
        // unknown length starts at 1024.
        _data->reserve(_estimatedLength != 0 ? std::min(_estimatedLength, kMaxInitialReservation) : 1024);
    }
    // Appending may move the buffer, so a pointer from VelmoWWWDataBytes holds only until the next
    // chunk arrives.
    _data->insert(_data->end(), bytes, bytes + length);
    VelmoWWWReportProgress(_udata, static_cast<int32_t>(_data->size()),
                           static_cast<int32_t>(_estimatedLength));
    // Tested after the report, so an abort requested while the engine handles the progress stops
    // the transfer at this chunk.
    if (_shouldAbort)
        connection->cancel();
}

void VelmoWWWConnectionDelegate::connectionDidFailWithError(NSURLConnection*, const NSError& error)
{
    VelmoWWWReportFailure(_udata, error.localizedDescription.c_str());
}

void VelmoWWWConnectionDelegate::connectionDidFinishLoading(NSURLConnection*)
{
    // The body stays in _data after the end, so the engine can read it until it destroys the
    // handle.
    VelmoWWWReportFinished(_udata);
}

void VelmoWWWConnectionDelegate::connectionDidSendBodyData(NSURLConnection*, int64_t,
                                                           int64_t totalBytesWritten,
                                                           int64_t totalBytesExpectedToWrite)
{
    VelmoWWWReportUploadProgress(_udata, totalBytesWritten, totalBytesExpectedToWrite);
}

// Leaves success as the caller set it, false, so the base rules decide.
void VelmoWWWConnectionDelegate::connectionHandleAuthenticationChallenge(NSURLConnection*,
                                                                         NSURLAuthenticationChallenge&, bool*)
{
}

void VelmoWWWConnectionDelegate::connectionDidReceiveAuthenticationChallenge(
    NSURLConnection* connection, NSURLAuthenticationChallenge& challenge)
{
    if (handlesAuthenticationChallenges())
    {
        bool success = false;
        connectionHandleAuthenticationChallenge(connection, challenge, &success);
        if (success)
            return;
    }
    // Counts the challenges that reach the base rules. The first sees 0 and may send the
    // credentials; the second sees 1 and is cancelled, so a refused password is not sent over and
    // over.
    const int32_t previous = _retryCount++;
    // The user name and password go only to a secure connection: over plain
    // http they would cross the network readable by anyone.
    if (previous < 1 && _hasUser && _hasPassword && !_user.empty() && !_password.empty() && IsSecure(_url))
    {
        NSURLCredential credential;
        credential.user = _user;
        credential.password = _password;
        // The credential serves this connection alone and is not kept in the session or the
        // keychain.
        credential.persistence = NSURLCredentialPersistenceNone;
        challenge.sender->useCredential(credential, challenge);
        return;
    }
    // A challenge left unanswered would leave the connection waiting, so whatever was not answered
    // above is cancelled.
    challenge.sender->cancelAuthenticationChallenge(challenge);
}

void VelmoWWWConnectionSelfSignedCertDelegate::connectionHandleAuthenticationChallenge(
    NSURLConnection*, NSURLAuthenticationChallenge& challenge, bool* success)
{
    // The stand-in evaluates a server's trust itself (a chain it does not
    // accept fails the connection) and asks only about accepted ones.
    if (challenge.protectionSpace.authenticationMethod != NSURLAuthenticationMethodServerTrust)
        return;
    // This answer carries no user name or password. Setting success makes the caller return before
    // it counts a retry, so a later password challenge on the same connection still gets its one
    // attempt.
    NSURLCredential credential;
    credential.forTrust = true;
    challenge.sender->useCredential(credential, challenge);
    *success = true;
}

// The plain functions the engine calls.

VelmoWWWConnection VelmoWWWStartGet(void* udata, const NSHTTPHeaderFields& headers, const char* url)
{
    VelmoWWWConnectionDelegate* delegate = VelmoWWWConnectionDelegate::newDelegateWithCStringURL(url, udata);
    // Built from the delegate's URL and not from the argument, because the delegate's copy has
    // lost its user name and password.
    std::unique_ptr<NSMutableURLRequest> request(
        VelmoWWWConnectionDelegate::newRequestForHTTPMethod("GET", delegate->url(), headers));
    // The delegate takes ownership of the connection, while the caller owns the delegate through
    // the returned handle.
    delegate->setConnection(new NSURLConnection(*request, delegate));
    return delegate;
}

VelmoWWWConnection VelmoWWWStartPost(void* udata, const NSHTTPHeaderFields& headers, const char* url,
                                     const void* data, int32_t length)
{
    VelmoWWWConnectionDelegate* delegate = VelmoWWWConnectionDelegate::newDelegateWithCStringURL(url, udata);
    std::unique_ptr<NSMutableURLRequest> request(
        VelmoWWWConnectionDelegate::newRequestForHTTPMethod("POST", delegate->url(), headers));
    // A negative length counts as 0; converted directly to size_t it would become a huge size.
    const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    request->HTTPBody.assign(bytes, bytes + (bytes != nullptr ? size : 0));
    // Taken from the bytes really copied: null data with a length of 10 gives an empty body and a
    // Content-Length of 0.
    request->setValueForHTTPHeaderField(std::to_string(request->HTTPBody.size()), "Content-Length");
    delegate->setConnection(new NSURLConnection(*request, delegate));
    return delegate;
}

void VelmoWWWDestroy(VelmoWWWConnection connection)
{
    VelmoWWWConnectionDelegate* delegate = Handle(connection);
    if (delegate == nullptr)
        return;
    delegate->cleanup();
    delete delegate;
}

const void* VelmoWWWDataBytes(VelmoWWWConnection connection)
{
    // Unlike VelmoWWWDestroy, the reading functions need a handle that is not null. Before the
    // first chunk there is no buffer, and the result is null with a length of 0.
    const std::vector<uint8_t>* data = Handle(connection)->data();
    return data != nullptr ? data->data() : nullptr;
}

int32_t VelmoWWWDataLength(VelmoWWWConnection connection)
{
    const std::vector<uint8_t>* data = Handle(connection)->data();
    return data != nullptr ? static_cast<int32_t>(data->size()) : 0;
}

std::string VelmoWWWAbsoluteURL(VelmoWWWConnection connection)
{
    return Handle(connection)->url().absoluteString();
}

void VelmoWWWRequestAbort(VelmoWWWConnection connection)
{
    VelmoWWWConnectionDelegate* delegate = Handle(connection);
    // Set before the cancel, so a chunk that is still delivered meets the flag in
    // connectionDidReceiveData.
    delegate->setShouldAbort(true);
    // Waiting for the next body chunk would keep a stalled transfer (and
    // whatever waits for it) alive until its time-out: stop now, and let
    // the engine know the request has ended.
    NSURLConnection* running = delegate->connection();
    // A request that has already ended has made its last report, so it gets no second one from
    // here.
    if (running != nullptr && !running->hasEnded())
    {
        running->cancel();
        VelmoWWWReportFailure(delegate->udata(), "Request aborted");
    }
}
