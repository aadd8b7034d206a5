#pragma once
// The URL loading system as the shell uses it: requests, responses, errors,
// authentication challenges and NSURLConnection with its data delegate.
//
// Transfers are real (libcurl, TLS verification on) and run on one loader
// thread; what happens to a connection is queued there and delivered to its
// delegate on the main thread when the main run loop turns (or when
// NSURLConnection::deliverPendingEvents is called), so every delegate call
// arrives on the thread that started the connection.
#include "Platform/Foundation/NSURL.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Header fields in the order they were set or received.
typedef std::vector<std::pair<std::string, std::string>> NSHTTPHeaderFields;

class NSMutableURLRequest
{
public:
    // Seconds a request may stay without any progress (connecting, sending or
    // receiving) before it fails as timed out. Every request has one.
    static constexpr double kDefaultTimeoutInterval = 60.0;
    // Body bytes a response may bring, counted as they are decoded (after a
    // gzip or deflate content encoding), so a small compressed answer cannot
    // grow without bound: past it the request fails with
    // NSURLErrorDataLengthExceedsMaximum while it is received. Every request
    // has one.
    static constexpr int64_t kDefaultMaximumBodyBytes = int64_t(256) << 20;

    NSURL URL;
    std::string HTTPMethod = "GET";
    NSHTTPHeaderFields allHTTPHeaderFields;
    std::vector<uint8_t> HTTPBody;
    double timeoutInterval = kDefaultTimeoutInterval;
    int64_t maximumBodyBytes = kDefaultMaximumBodyBytes;
    // Seconds the whole request may take, redirects included, however
    // steadily bytes arrive; past it the request fails as timed out. 0: only
    // the idle time-out holds.
    double totalTimeoutInterval = 0;

    // Replaces a field of the same name (compared without letter case).
    void setValueForHTTPHeaderField(const std::string& value, const std::string& field);
    // The value of a field (compared without letter case), or null.
    const std::string* valueForHTTPHeaderField(const std::string& field) const;
};

// A response to a URL of any scheme; isHTTP tells an HTTP response
// (NSHTTPURLResponse) from another one (a file URL's).
struct NSURLResponse
{
    bool isHTTP = false;
    NSURL URL;
    int statusCode = 0;
    // -1 when the response does not give the body's length (or gives it
    // only for the encoded body, as with gzip).
    int64_t expectedContentLength = -1;
    NSHTTPHeaderFields allHeaderFields;

    // The platform's text for an HTTP status code ("not found").
    static std::string localizedStringForStatusCode(int statusCode);
};

struct NSError
{
    int code = 0; // NSURLErrorDomain codes
    std::string localizedDescription;
};

// NSURLErrorDomain codes the stand-in reports.
enum
{
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorAppTransportSecurityRequiresSecureConnection = -1022,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorUserCancelledAuthentication = -1012,
    NSURLErrorFileDoesNotExist = -1100,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
};

extern const char* const NSURLAuthenticationMethodHTTPBasic;
extern const char* const NSURLAuthenticationMethodHTTPDigest;
extern const char* const NSURLAuthenticationMethodDefault;
extern const char* const NSURLAuthenticationMethodServerTrust;

struct NSURLProtectionSpace
{
    std::string host;
    int port = 0;
    std::string protocol;
    std::string authenticationMethod;
};

enum NSURLCredentialPersistence
{
    NSURLCredentialPersistenceNone = 0,
    NSURLCredentialPersistenceForSession = 1,
};

struct NSURLCredential
{
    std::string user;
    std::string password;
    NSURLCredentialPersistence persistence = NSURLCredentialPersistenceNone;
    // A credential for a server's trust (the stand-in evaluates trust itself
    // and never asks, so nothing makes one but a delegate that answers a
    // server-trust challenge).
    bool forTrust = false;
};

class NSURLAuthenticationChallenge;

// What a delegate answers a challenge with.
class NSURLAuthenticationChallengeSender
{
public:
    virtual ~NSURLAuthenticationChallengeSender() = default;
    virtual void useCredential(const NSURLCredential& credential,
                               const NSURLAuthenticationChallenge& challenge) = 0;
    virtual void continueWithoutCredential(const NSURLAuthenticationChallenge& challenge) = 0;
    virtual void cancelAuthenticationChallenge(const NSURLAuthenticationChallenge& challenge) = 0;
};

class NSURLAuthenticationChallenge
{
public:
    NSURLProtectionSpace protectionSpace;
    int previousFailureCount = 0;
    NSURLResponse failureResponse;
    NSURLAuthenticationChallengeSender* sender = nullptr;
};

class NSURLConnection;

// While one lives, every connection its thread starts takes at most these
// limits (the tighter of them and the request's own; a value of 0 leaves
// the request's; nested scopes keep the tightest). For callers whose
// requests another layer builds: the game bounds a content server's answers
// around the script download it starts.
class NSURLRequestLimitScope
{
public:
    NSURLRequestLimitScope(int64_t maximumBodyBytes, double totalTimeoutInterval);
    ~NSURLRequestLimitScope();
    NSURLRequestLimitScope(const NSURLRequestLimitScope&) = delete;
    NSURLRequestLimitScope& operator=(const NSURLRequestLimitScope&) = delete;

private:
    int64_t m_PreviousBytes;
    double m_PreviousSeconds;
};

class NSURLConnectionDataDelegate
{
public:
    virtual ~NSURLConnectionDataDelegate() = default;
    virtual void connectionDidReceiveResponse(NSURLConnection*, const NSURLResponse&) {}
    virtual void connectionDidReceiveData(NSURLConnection*, const uint8_t*, size_t) {}
    virtual void connectionDidFailWithError(NSURLConnection*, const NSError&) {}
    virtual void connectionDidFinishLoading(NSURLConnection*) {}
    virtual void connectionDidSendBodyData(NSURLConnection*, int64_t /*bytesWritten*/,
                                           int64_t /*totalBytesWritten*/,
                                           int64_t /*totalBytesExpectedToWrite*/)
    {
    }
    virtual bool connectionCanAuthenticateAgainstProtectionSpace(NSURLConnection*,
                                                                 const NSURLProtectionSpace& space);
    // The default cancels the challenge.
    virtual void connectionDidReceiveAuthenticationChallenge(NSURLConnection*,
                                                             NSURLAuthenticationChallenge& challenge);
};

class NSURLConnection
{
public:
    // Starts the request at once; the delegate hears of it on the main
    // thread. The delegate is not owned and must outlive the connection or
    // cancel it first.
    NSURLConnection(const NSMutableURLRequest& request, NSURLConnectionDataDelegate* delegate);
    // Cancels the transfer.
    ~NSURLConnection();
    NSURLConnection(const NSURLConnection&) = delete;
    NSURLConnection& operator=(const NSURLConnection&) = delete;

    // Stops the transfer; the delegate hears nothing more of it.
    void cancel();
    bool isCancelled() const;
    // Finished, failed or cancelled: the delegate hears nothing more.
    bool hasEnded() const { return m_Ended; }
    const NSMutableURLRequest& originalRequest() const { return m_Request; }

    // Delivers what the loader thread queued to the delegates (main thread;
    // the main run loop calls it on every turn). Returns how many delegate
    // calls were made.
    static int deliverPendingEvents();
    // Blocks until the loader has queued something or seconds have passed
    // (tests wait on this instead of spinning); true when something is queued.
    static bool waitForPendingEvents(double seconds);
    // Connections started and not yet finished, failed or cancelled.
    static int activeConnectionCount();

    struct Shared;

private:
    friend struct ConnectionChallengeSender;
    NSMutableURLRequest m_Request;
    NSURLConnectionDataDelegate* m_Delegate;
    std::shared_ptr<Shared> m_Shared;
    std::unique_ptr<NSURLAuthenticationChallengeSender> m_Sender;
    bool m_Ended = false;

    void Deliver(int* calls);
    void DropEvents();
};
