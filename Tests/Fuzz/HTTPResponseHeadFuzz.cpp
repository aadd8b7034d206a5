// libFuzzer target: what a server sends before a response body, read line by
// line as the URL loader reads it (status lines, header fields, continuation
// lines, the announced length), plus the URL parser on the same bytes. Built
// only with -DVELMO_FUZZ=ON; run it with scripts/fuzz HTTPResponseHead.
#include "Platform/Foundation/NSHTTPResponseHead.h"
#include "Platform/Foundation/NSURL.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    NSHTTPResponseHead head;
    size_t start = 0;
    while (start < size)
    {
        size_t end = start;
        while (end < size && text[end] != '\n')
            ++end;
        const size_t length = end < size ? end - start + 1 : end - start;
        if (head.ReadLine(text + start, length))
        {
            const int64_t expected = head.expectedContentLength();
            if (expected < -1)
                abort();
            if (head.status() < 0 || head.status() > 999)
                abort();
            // The header text the connection builds from the fields.
            std::string headerText;
            for (const auto& field : head.fields())
                headerText += field.first + ": " + field.second + "\n";
            (void)head.field("Location");
        }
        start = end + 1;
    }

    NSURL url;
    if (NSURL::Parse(std::string(text, size), &url))
    {
        NSURL again;
        if (!NSURL::Parse(url.absoluteString(), &again) || again.host() != url.host() ||
            again.port() != url.port())
            abort();
    }
    return 0;
}
