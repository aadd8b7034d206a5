#pragma once
// The shell's half of the engine's web requests: one connection object per
// request builds the URL request, runs it on the main run loop, keeps the
// response header text and the body, answers authentication challenges and
// reports every step to the engine request (Runtime/Platform/iOS/
// WWWConnectionInterface.h has the plain functions and the reports).
#include "Platform/Foundation/NSURLConnection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VelmoWWWConnectionDelegate : public NSURLConnectionDataDelegate
{
public:
    // A new connection object of the class WWWConnectionDelegateClassName
    // names (the caller owns it).
    static VelmoWWWConnectionDelegate* newDelegateWithURL(const NSURL& url, void* udata);
    static VelmoWWWConnectionDelegate* newDelegateWithCStringURL(const char* url, void* udata);
    // A new request built by the provider WWWRequestProviderClassName names.
    static NSMutableURLRequest* newRequestForHTTPMethod(const std::string& method, const NSURL& url,
                                                        const NSHTTPHeaderFields& headers);

    VelmoWWWConnectionDelegate() = default;
    ~VelmoWWWConnectionDelegate() override;
    void initWithURL(const NSURL& url, void* udata);
    // Keeps the user name and password and returns the URL without them.
    NSURL extractUserPassFromUrl(const NSURL& url);
    void cleanup();

    void connectionDidReceiveResponse(NSURLConnection* connection, const NSURLResponse& response) override;
    void connectionDidReceiveData(NSURLConnection* connection, const uint8_t* bytes, size_t length) override;
    void connectionDidFailWithError(NSURLConnection* connection, const NSError& error) override;
    void connectionDidFinishLoading(NSURLConnection* connection) override;
    void connectionDidSendBodyData(NSURLConnection* connection, int64_t bytesWritten,
                                   int64_t totalBytesWritten, int64_t totalBytesExpectedToWrite) override;
    void connectionDidReceiveAuthenticationChallenge(NSURLConnection* connection,
                                                     NSURLAuthenticationChallenge& challenge) override;
    // A subclass answers a challenge itself here (success set when it did).
    virtual void connectionHandleAuthenticationChallenge(NSURLConnection* connection,
                                                         NSURLAuthenticationChallenge& challenge,
                                                         bool* success);
    virtual bool handlesAuthenticationChallenges() const { return false; }

    const NSURL& url() const { return _url; }
    void setUrl(const NSURL& url) { _url = url; }
    bool hasUser() const { return _hasUser; }
    const std::string& user() const { return _user; }
    bool hasPassword() const { return _hasPassword; }
    const std::string& password() const { return _password; }
    NSURLConnection* connection() const { return _connection.get(); }
    void setConnection(NSURLConnection* connection) { _connection.reset(connection); }
    // Body bytes received so far; null before the first bytes.
    const std::vector<uint8_t>* data() const { return _data.get(); }
    void* udata() const { return _udata; }
    bool shouldAbort() const { return _shouldAbort; }
    void setShouldAbort(bool value) { _shouldAbort = value; }
    const std::string* responseHeader() const { return _hasResponseHeader ? &_responseHeader : nullptr; }
    int32_t status() const { return _status; }
    uint64_t estimatedLength() const { return _estimatedLength; }
    int32_t retryCount() const { return _retryCount; }

private:
    void* _udata = nullptr;
    std::unique_ptr<NSURLConnection> _connection;
    NSURL _url;
    bool _hasUser = false;
    std::string _user;
    bool _hasPassword = false;
    std::string _password;
    bool _hasResponseHeader = false;
    std::string _responseHeader;
    int32_t _status = 0;
    uint64_t _estimatedLength = 0;
    int32_t _retryCount = 0;
    std::unique_ptr<std::vector<uint8_t>> _data;
    bool _shouldAbort = false;
};

// Accepts a server's certificate chain when the platform's trust evaluation
// does; everything else goes to the base rules.
class VelmoWWWConnectionSelfSignedCertDelegate : public VelmoWWWConnectionDelegate
{
public:
    bool connectionCanAuthenticateAgainstProtectionSpace(NSURLConnection*,
                                                         const NSURLProtectionSpace&) override
    {
        return true;
    }
    void connectionHandleAuthenticationChallenge(NSURLConnection* connection,
                                                 NSURLAuthenticationChallenge& challenge,
                                                 bool* success) override;
    bool handlesAuthenticationChallenges() const override { return true; }
};

// Builds the platform request of a web request.
class VelmoWWWRequestProvider
{
public:
    virtual ~VelmoWWWRequestProvider() = default;
    virtual NSMutableURLRequest* allocRequestForHTTPMethod(const std::string& method, const NSURL& url,
                                                           const NSHTTPHeaderFields& headers) = 0;
};

class VelmoWWWRequestDefaultProvider : public VelmoWWWRequestProvider
{
public:
    NSMutableURLRequest* allocRequestForHTTPMethod(const std::string& method, const NSURL& url,
                                                   const NSHTTPHeaderFields& headers) override;
};

// The two settings, read at each use (the provider on the first request).
extern const char* WWWConnectionDelegateClassName;
extern const char* WWWRequestProviderClassName;

// Classes the settings may name: connection classes (VelmoWWWConnectionDelegate
// and its subclasses) and request providers, registered by name. The shell's
// own classes are registered from the start.
typedef VelmoWWWConnectionDelegate* (*VelmoWWWConnectionDelegateFactory)();
void RegisterWWWConnectionDelegateClass(const char* name, VelmoWWWConnectionDelegateFactory factory);
void RegisterWWWRequestProviderClass(const char* name, VelmoWWWRequestProvider* provider);
// Forgets the provider looked up on the first request (tests).
void ResetWWWRequestProviderForTesting();
