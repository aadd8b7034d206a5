/*
 * Keeps a bounded list of calls, each stamped with a frame from an optional source.
 */
#include "Platform/Services/ServiceRecorder.h"

namespace ServiceRecorder
{
namespace
{
// A long session must not grow the record without end: the oldest calls go.
constexpr size_t kMaxCalls = 4096;
std::vector<Call> g_Calls;
long (*g_FrameSource)() = nullptr;
} // namespace

void SetFrameSource(long (*source)())
{
    g_FrameSource = source;
}

void Record(const std::string& service, const std::string& call, std::vector<std::string> arguments)
{
    // At 4096 calls the oldest is erased, which shifts all the others down.
    if (g_Calls.size() >= kMaxCalls)
        g_Calls.erase(g_Calls.begin());
    g_Calls.push_back(
        Call{service, call, std::move(arguments), g_FrameSource != nullptr ? g_FrameSource() : -1});
}

// The live list, not a copy: a later Record or Clear can invalidate references into it.
const std::vector<Call>& Calls()
{
    return g_Calls;
}

std::vector<Call> CallsOf(const std::string& service)
{
    std::vector<Call> out;
    for (const Call& c : g_Calls)
        if (c.service == service)
            out.push_back(c);
    return out;
}

void Clear()
{
    g_Calls.clear();
}
} // namespace ServiceRecorder
