/*
 * Keeps one shared, locked record of service calls, with secrets replaced before anything is
 * stored. Record redacts the arguments, stamps the current frame, writes a JSON line if a log is
 * open and then stores the call. Readers get copies, so they hold no lock while looking through
 * them.
 */
#include "Platform/Services/ServicesRecorder.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
struct RecorderState
{
    std::mutex mutex;
    std::vector<ServiceCall> calls;
    std::vector<std::string> secrets;
    int64_t frame = 0;
    FILE* log = nullptr;
};

RecorderState& Recorder()
{
    static RecorderState state;
    return state;
}

// The caller must hold the mutex, which cannot be locked twice by one thread; Redact is the
// locking form.
std::string RedactLocked(const RecorderState& state, std::string text)
{
    for (const std::string& secret : state.secrets)
    {
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
        {
            text.replace(at, secret.size(), "<secret>");
            // Steps over the 8 characters of the replacement. Without it, a secret such as
            // "secret" would be found again inside its own replacement, without end.
            at += 8;
        }
    }
    return text;
}
} // namespace

namespace ServicesRecorder
{
void Record(const std::string& service, const std::string& call, std::vector<std::string> arguments)
{
    RecorderState& state = Recorder();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (std::string& argument : arguments)
        argument = RedactLocked(state, std::move(argument));
    ServiceCall record{service, call, std::move(arguments), state.frame};
    if (state.log != nullptr)
    {
        nlohmann::json line = {{"frame", record.frame},
                               {"service", record.service},
                               {"call", record.call},
                               {"arguments", record.arguments}};
        // Arguments may hold bytes that are not UTF-8 (a peer's text): they
        // are written replaced rather than failing the record.
        const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fprintf(state.log, "%s\n", text.c_str());
        // Flushed per line, so the log is current even if the player dies.
        std::fflush(state.log);
    }
    // Comes last because the move empties the record the log line is built from.
    state.calls.push_back(std::move(record));
}

std::vector<ServiceCall> Calls()
{
    RecorderState& state = Recorder();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.calls;
}

std::vector<ServiceCall> CallsOf(const std::string& service)
{
    std::vector<ServiceCall> out;
    // Calls returns a copy, so moving entries out leaves the record whole.
    for (ServiceCall& call : Calls())
        if (call.service == service)
            out.push_back(std::move(call));
    return out;
}

// Secrets, frame and log stay as they are.
void Clear()
{
    RecorderState& state = Recorder();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.calls.clear();
}

void SetFrame(int64_t frame)
{
    RecorderState& state = Recorder();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.frame = frame;
}

void AddSecret(const std::string& secret)
{
    if (secret.size() < 4)
        return;
    RecorderState& state = Recorder();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (const std::string& known : state.secrets)
        if (known == secret)
            return;
    // Works only on later records; those already stored are not searched again.
    state.secrets.push_back(secret);
}

void ForgetSecrets()
{
    RecorderState& state = Recorder();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.secrets.clear();
}

std::string Redact(const std::string& text)
{
    RecorderState& state = Recorder();
    std::lock_guard<std::mutex> lock(state.mutex);
    return RedactLocked(state, text);
}

bool SetLogPath(const std::string& path, std::string& error)
{
    RecorderState& state = Recorder();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The old log is closed first, so a failed open leaves logging off.
    if (state.log != nullptr)
    {
        std::fclose(state.log);
        state.log = nullptr;
    }
    if (path.empty())
        return true;
    // Opening empties an existing file.
    state.log = std::fopen(path.c_str(), "w");
    if (state.log == nullptr)
    {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
} // namespace ServicesRecorder
