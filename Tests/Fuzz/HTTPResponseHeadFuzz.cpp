// libFuzzer target: what a server sends before a response body, read line by
// line as the URL loader reads it (status lines, header fields, continuation
// lines, the announced length), plus the URL parser on the same bytes. Built
// only with -DVELMO_FUZZ=ON; run it with scripts/fuzz HTTPResponseHead.
#include "Tests/Support/HTTPResponseHeadFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzHTTPResponseHead(data, size);
    return 0;
}
