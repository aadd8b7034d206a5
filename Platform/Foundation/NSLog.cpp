#include "Platform/Foundation/NSLog.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
NSLogSink g_Sink = nullptr;
}

void NSLogSetSink(NSLogSink sink)
{
    g_Sink = sink;
}

bool NSLogWritesToStandardOutput()
{
    struct stat out, err;
    return g_Sink == nullptr && fstat(1, &out) == 0 && fstat(2, &err) == 0 && out.st_dev == err.st_dev &&
           out.st_ino == err.st_ino;
}

void NSLogv(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    if (g_Sink)
    {
        g_Sink(text);
        return;
    }
    if (text.empty() || text.back() != '\n')
        text += '\n';
    std::fprintf(stderr, "%s[%d] %s", program_invocation_short_name, static_cast<int>(getpid()),
                 text.c_str());
}

void NSLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    NSLogv(format, args);
    va_end(args);
}
