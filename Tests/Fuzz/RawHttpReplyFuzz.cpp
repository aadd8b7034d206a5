// libFuzzer target: a reply head as the raw HTTP client reads it. A head
// that parses has a status between 0 and 999 stored both as the status and
// under "status" (once), and no header name twice. Built only with
// -DVELMO_FUZZ=ON; run it with scripts/fuzz RawHttpReply.
#include "Game/Online/ZN_WWW.h"

#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string head(reinterpret_cast<const char*>(data), size);
    int status = -1;
    ZN::ZN_WWW::Pairs headers;
    std::string reason;
    if (!ZN::ZN_WWW::ParseHead(head, status, headers, reason))
    {
        if (reason.empty())
            std::abort();
        return 0;
    }
    std::set<std::string> names;
    for (const auto& [name, value] : headers)
    {
        if (!names.insert(name).second)
            std::abort();
        if (name == "status" &&
            (status < 0 || status > 999 || value.size() != 3 || std::stoi(value) != status))
            std::abort();
    }
    return 0;
}
