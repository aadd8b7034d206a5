#pragma once
// Captures everything written to the console (through the log redirect) while
// it lives, so tests can assert on logged errors and warnings.
#include <string>
#include <vector>

struct CapturedConsoleText
{
    int level;
    std::string text;
};

class LogCapture
{
public:
    // passThrough: also let the text reach standard output.
    explicit LogCapture(bool passThrough = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<CapturedConsoleText>& Entries() const { return m_Entries; }
    // All captured text joined.
    std::string Text() const;
    bool Contains(const std::string& needle) const;
    void Clear() { m_Entries.clear(); }

private:
    static int Redirect(int level, const char* format, __builtin_va_list args);
    std::vector<CapturedConsoleText> m_Entries;
    bool m_PassThrough;
    LogCapture* m_Previous;
};
