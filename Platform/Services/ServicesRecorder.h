#pragma once
// One record of every call the game makes to an outside service or to a
// vendor kit's stand-in: the service, the call, its arguments as text and
// the player frame it was made in. Tests read the records; the player's
// "-services-log PATH" switch also writes each one as a line of JSON as it
// is made.
//
// Configured values (addresses, keys, secrets) and tokens never go into a
// record: callers leave them out, and every text registered as secret is
// also replaced by "<secret>" wherever it appears in an argument, so a
// slip cannot leak one. Any thread.
#include <cstdint>
#include <string>
#include <vector>

struct ServiceCall
{
    std::string service;
    std::string call;
    std::vector<std::string> arguments;
    int64_t frame = 0;

    bool operator==(const ServiceCall& other) const
    {
        return service == other.service && call == other.call && arguments == other.arguments;
    }
};

namespace ServicesRecorder
{
void Record(const std::string& service, const std::string& call, std::vector<std::string> arguments = {});
// Every record since the last Clear, oldest first.
std::vector<ServiceCall> Calls();
// The records of one service, oldest first.
std::vector<ServiceCall> CallsOf(const std::string& service);
void Clear();

// The frame later records carry (the player sets it each frame).
void SetFrame(int64_t frame);

// A text that must never appear in a record or the log file (empty texts
// and texts shorter than 4 characters are ignored: they would blank out
// ordinary words). Stays until ForgetSecrets.
void AddSecret(const std::string& secret);
void ForgetSecrets();
// The text with every registered secret replaced by "<secret>".
std::string Redact(const std::string& text);

// Appends each later record to the file as one JSON line; false with a
// reason when the file cannot be opened. An empty path stops writing.
bool SetLogPath(const std::string& path, std::string& error);
} // namespace ServicesRecorder
