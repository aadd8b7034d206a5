#include "Platform/Foundation/NSURL.h"

#include <cctype>

namespace
{
bool IsSchemeChar(char c, bool first)
{
    if (std::isalpha(static_cast<unsigned char>(c)))
        return true;
    return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}
} // namespace

bool NSURL::Parse(const std::string& text, NSURL* out)
{
    NSURL url;
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    for (size_t i = 0; i < colon; ++i)
        if (!IsSchemeChar(text[i], i == 0))
            return false;
    url.m_Scheme = text.substr(0, colon);
    std::string rest = text.substr(colon + 1);

    // The fragment and the query come off the end first: '#' and '?' may not
    // appear in the authority.
    const size_t hash = rest.find('#');
    if (hash != std::string::npos)
    {
        url.m_HasFragment = true;
        url.m_Fragment = rest.substr(hash + 1);
        rest.resize(hash);
    }
    const size_t question = rest.find('?');
    if (question != std::string::npos)
    {
        url.m_HasQuery = true;
        url.m_Query = rest.substr(question + 1);
        rest.resize(question);
    }

    if (rest.compare(0, 2, "//") == 0)
    {
        rest.erase(0, 2);
        url.m_HasAuthority = true;
        const size_t slash = rest.find('/');
        std::string authority = rest.substr(0, slash);
        url.m_Path = slash == std::string::npos ? std::string() : rest.substr(slash);
        const size_t at = authority.rfind('@');
        if (at != std::string::npos)
        {
            std::string userInfo = authority.substr(0, at);
            authority.erase(0, at + 1);
            url.m_HasUser = true;
            const size_t userColon = userInfo.find(':');
            if (userColon != std::string::npos)
            {
                url.m_HasPassword = true;
                url.m_Password = userInfo.substr(userColon + 1);
                userInfo.resize(userColon);
            }
            url.m_User = userInfo;
        }
        size_t portColon = std::string::npos;
        if (!authority.empty() && authority[0] == '[')
        {
            const size_t close = authority.find(']');
            if (close == std::string::npos)
                return false;
            if (close + 1 < authority.size())
            {
                if (authority[close + 1] != ':')
                    return false;
                portColon = close + 1;
            }
        }
        else
            portColon = authority.rfind(':');
        if (portColon != std::string::npos)
        {
            const std::string digits = authority.substr(portColon + 1);
            authority.resize(portColon);
            if (!digits.empty())
            {
                if (digits.size() > 5)
                    return false;
                int port = 0;
                for (char c : digits)
                {
                    if (!std::isdigit(static_cast<unsigned char>(c)))
                        return false;
                    port = port * 10 + (c - '0');
                }
                if (port > 65535)
                    return false;
                url.m_Port = port;
            }
        }
        // Outside brackets a host has no ':' (an empty port above may have
        // left one of several behind).
        if (authority.find(':') != std::string::npos && (authority.empty() || authority[0] != '['))
            return false;
        url.m_Host = authority;
    }
    else
        url.m_Path = rest;

    url.m_Valid = true;
    *out = url;
    return true;
}

NSURL NSURL::URLWithString(const std::string& text)
{
    NSURL url;
    Parse(text, &url);
    return url;
}

std::string NSURL::absoluteString() const
{
    if (!m_Valid)
        return std::string();
    std::string text = m_Scheme + ":";
    if (m_HasAuthority)
        text += "//";
    if (m_HasUser)
    {
        text += m_User;
        if (m_HasPassword)
            text += ":" + m_Password;
        text += "@";
    }
    text += m_Host;
    if (hasPort())
        text += ":" + std::to_string(m_Port);
    text += m_Path;
    if (m_HasQuery)
        text += "?" + m_Query;
    if (m_HasFragment)
        text += "#" + m_Fragment;
    return text;
}
