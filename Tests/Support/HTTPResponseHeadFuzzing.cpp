/*
 * Feeds one byte string to two parsers: split at newlines it drives a single response head from
 * line to line, and whole it is parsed as a URL.
 */
#include "Tests/Support/HTTPResponseHeadFuzzing.h"

#include "Platform/Foundation/NSHTTPResponseHead.h"
#include "Platform/Foundation/NSURL.h"

#include <cstdlib>
#include <string>

void FuzzHTTPResponseHead(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    NSHTTPResponseHead head;
    size_t start = 0;
    while (start < size)
    {
        size_t end = start;
        while (end < size && text[end] != '\n')
            ++end;
        // The newline belongs to the line: "a\nb" is passed as lengths 2 and 1, the last line
        // having none.
        const size_t length = end < size ? end - start + 1 : end - start;
        if (head.ReadLine(text + start, length))
        {
            // These are checked only once ReadLine returns true; a length of -1 is accepted.
            if (head.expectedContentLength() < -1 || head.status() < 0 || head.status() > 999)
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
        // Writing out a parsed URL must be a fixed point of parsing.
        if (!NSURL::Parse(url.absoluteString(), &again) || again.absoluteString() != url.absoluteString() ||
            again.host() != url.host() || again.port() != url.port())
            abort();
    }
}
