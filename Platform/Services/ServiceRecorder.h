#pragma once
// The outside services' stand-ins record every call made to them here, in
// order: the service, the call, its arguments as text and the frame it was
// made in. Tests and the lead's tools read the record to see what the game
// asked of a service that does not exist on this platform. Main thread only.
#include <string>
#include <vector>

namespace ServiceRecorder
{
struct Call
{
    std::string service;
    std::string call;
    std::vector<std::string> arguments;
    long frame = -1; // -1: made outside a running frame loop
};

// The frame number a call is stamped with; without a source every call
// is stamped -1.
void SetFrameSource(long (*source)());
void Record(const std::string& service, const std::string& call, std::vector<std::string> arguments = {});
const std::vector<Call>& Calls();
// The calls of one service, in order.
std::vector<Call> CallsOf(const std::string& service);
void Clear();
} // namespace ServiceRecorder
