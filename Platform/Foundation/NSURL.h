#pragma once
// A URL split into its parts (scheme://user:password@host:port/path?query#fragment).
// The parts are kept as written (no percent decoding), as NSURL reports them.
#include <string>

class NSURL
{
public:
    // Null result (false) when the text is not an absolute URL with a scheme.
    static bool Parse(const std::string& text, NSURL* out);
    // A URL from text; an unparsable text gives an empty URL (valid() false).
    static NSURL URLWithString(const std::string& text);

    bool valid() const { return m_Valid; }
    const std::string& scheme() const { return m_Scheme; }
    const std::string& host() const { return m_Host; }
    // True when the URL names a port; port() is then its number.
    bool hasPort() const { return m_Port >= 0; }
    int port() const { return m_Port; }
    // Present when the URL has a user part ("user@" or "user:password@").
    bool hasUser() const { return m_HasUser; }
    const std::string& user() const { return m_User; }
    bool hasPassword() const { return m_HasPassword; }
    const std::string& password() const { return m_Password; }
    const std::string& path() const { return m_Path; }
    bool hasQuery() const { return m_HasQuery; }
    const std::string& query() const { return m_Query; }
    bool hasFragment() const { return m_HasFragment; }
    const std::string& fragment() const { return m_Fragment; }
    bool isFileURL() const { return m_Scheme == "file"; }

    // The whole URL as text, rebuilt from its parts.
    std::string absoluteString() const;

private:
    bool m_Valid = false;
    bool m_HasAuthority = false;
    std::string m_Scheme;
    std::string m_Host;
    int m_Port = -1;
    bool m_HasUser = false;
    std::string m_User;
    bool m_HasPassword = false;
    std::string m_Password;
    std::string m_Path;
    bool m_HasQuery = false;
    std::string m_Query;
    bool m_HasFragment = false;
    std::string m_Fragment;
};
