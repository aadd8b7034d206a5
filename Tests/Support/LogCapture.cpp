/*
 * Keeps a chain of live captures behind one global pointer: log text goes to the newest capture,
 * and destroying it hands the redirect back to the one before. Captures must therefore end in
 * reverse order of creation. A mutex guards the pointer and each append.
 */
#include "Tests/Support/LogCapture.h"

#include "Runtime/Core/Logging.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace
{
std::mutex g_CaptureMutex;
LogCapture* g_Active = nullptr;
} // namespace

LogCapture::LogCapture(bool passThrough) : m_PassThrough(passThrough)
{
    std::lock_guard<std::mutex> lock(g_CaptureMutex);
    m_Previous = g_Active;
    g_Active = this;
    SetLogRedirectCallback(&LogCapture::Redirect);
}

LogCapture::~LogCapture()
{
    std::lock_guard<std::mutex> lock(g_CaptureMutex);
    g_Active = m_Previous;
    if (g_Active == nullptr)
        SetLogRedirectCallback(nullptr);
}

int LogCapture::Redirect(int level, const char* format, va_list args)
{
    va_list copy;
    // Measuring uses up an argument list, so the first pass runs on a copy and args stays fresh
    // for the second.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? (size_t)length : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    std::lock_guard<std::mutex> lock(g_CaptureMutex);
    if (g_Active == nullptr)
        return 1;
    g_Active->m_Entries.push_back({level, std::move(text)});
    return g_Active->m_PassThrough ? 1 : 0;
}

std::string LogCapture::Text() const
{
    std::string all;
    for (const auto& e : m_Entries)
        all += e.text;
    return all;
}

bool LogCapture::Contains(const std::string& needle) const
{
    return Text().find(needle) != std::string::npos;
}
