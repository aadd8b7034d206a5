/*
 * Turns a replay text into an ordered list of input events, giving up on the whole text at the
 * first bad line. LoadInputReplay reads the file into memory and hands it to ParseInputReplay,
 * which cuts it into lines, drops comments, splits the fields and passes them to a single
 * LineReader. That reader lives for the whole parse, because it remembers the last frame and what
 * is held down, so lines must reach it in file order. Problems travel up as a string, empty
 * meaning success, and gain their line number in ParseInputReplay.
 */
#include "Platform/Host/HostInput.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace
{
// 16 * 1,048,576 = 16,777,216 bytes. Both the file loader and the parser test against it, and
// their messages spell out "16 MiB", so they change together.
constexpr size_t kMaxReplayBytes = 16u << 20;
// Fits a 32-bit long, and its ten digits stay within the twelve characters ParseLong accepts.
constexpr long kMaxFrame = 1000000000L;
// Positions beyond this many points lie on no screen.
constexpr double kMaxCoordinate = 1.0e6;
// A wheel turns at most this many steps between two frames.
constexpr double kMaxWheelSteps = 1.0e4;
// A typing line is short: what a person types between two frames.
constexpr size_t kMaxTextLineBytes = 1024;

// The end of a UTF-8 sequence starting at i, or npos when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
size_t Utf8SequenceEnd(const std::string& s, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t length = 0;
    unsigned long value = 0, minimum = 0;
    if (c < 0x80)
        return i + 1;
    // The high bits of the first byte give the length; minimum is the smallest value that needs
    // that many bytes. For E2 82 AC, value starts as 2, becomes 0x82, then 0x20AC, which is at
    // least 0x800, so the result is i + 3.
    if ((c & 0xE0) == 0xC0)
        length = 2, value = c & 0x1F, minimum = 0x80;
    else if ((c & 0xF0) == 0xE0)
        length = 3, value = c & 0x0F, minimum = 0x800;
    else if ((c & 0xF8) == 0xF0)
        length = 4, value = c & 0x07, minimum = 0x10000;
    else
        return std::string::npos;
    // Tested before the loop, which reads up to s[i + length - 1].
    if (i + length > s.size())
        return std::string::npos;
    for (size_t k = 1; k < length; k++)
    {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80)
            return std::string::npos;
        value = (value << 6) | (t & 0x3F);
    }
    // C0 80, for example, decodes to 0, below the minimum of 0x80, and is refused as overlong.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::string::npos;
    return i + length;
}

// The quoted text of a typing line, from its opening quote: backslash escapes
// a quote or a backslash; nothing but blanks may follow the closing quote.
// Empty on success.
std::string ReadQuotedText(const std::string& line, size_t quote, std::string& out)
{
    out.clear();
    size_t i = quote + 1;
    for (;;)
    {
        if (i >= line.size())
            return "the text has no closing quote";
        const char c = line[i];
        if (c == '"')
            break;
        if (c == '\\')
        {
            // The pair is consumed here, so an escaped quote never reaches the test that ends the
            // text.
            if (i + 1 >= line.size() || (line[i + 1] != '"' && line[i + 1] != '\\'))
                return "only \\\" and \\\\ may follow a backslash in a text";
            out += line[i + 1];
            i += 2;
            continue;
        }
        const size_t end = Utf8SequenceEnd(line, i);
        if (end == std::string::npos)
            return "the text is not UTF-8";
        out.append(line, i, end - i);
        i = end;
    }
    // The caller has already cut a trailing comment, so only the blanks before it are left to step
    // over.
    for (size_t k = i + 1; k < line.size(); k++)
        if (line[k] != ' ' && line[k] != '\t')
            return "nothing may follow the text's closing quote";
    if (out.empty())
        return "a text line types at least one character";
    return std::string();
}

// The line without its comment: a '#' inside a typing line's quotes is text.
std::string WithoutComment(const std::string& line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); i++)
    {
        // Skips the escaped character, so \" does not toggle the quotes. In 5 text "a\"#b" # c the
        // first '#' stays and the line is cut at the second. If a quote is never closed the line
        // comes back whole, and ReadQuotedText reports it.
        if (quoted && line[i] == '\\')
            i++;
        else if (line[i] == '"')
            quoted = !quoted;
        else if (!quoted && line[i] == '#')
            return line.substr(0, i);
    }
    return line;
}

// A run of blanks or tabs is one separator, so no field is ever empty, and a blank line gives no
// fields at all. Quotes mean nothing here: a typed text with blanks falls into several fields,
// which is why Read goes back to the raw line for it.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            i++;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            i++;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Accepts a decimal whole number from low to high, and writes out only on success. The characters
// are checked first because strtol by itself would also take leading blanks and a plus sign.
bool ParseLong(const std::string& text, long low, long high, long& out)
{
    if (text.empty() || text.size() > 12)
        return false;
    for (size_t i = 0; i < text.size(); i++)
        if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-'))
            return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // A lone "-" passes the character check, but strtol then converts nothing and leaves end on
    // the '-', so it is refused here.
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Like ParseLong for fractions and exponents: "1e3" gives 1000. The character check keeps out the
// "inf", "nan" and hexadecimal forms that strtod understands, and a value too large for a double,
// such as "1e400", is caught through errno.
bool ParseNumber(const std::string& text, double low, double high, double& out)
{
    if (text.empty() || text.size() > 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'))
            return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Checks one line at a time against what the earlier lines did. A failing Read may leave this
// state partly updated, so a reader is not used again after an error.
struct LineReader
{
    std::set<int> fingersDown;
    std::set<int> mouseButtonsDown;
    // Starts below the lowest frame allowed, so the first line may name any frame.
    long lastFrame = 0;
    ReplayKeyResolver resolveKey = nullptr;
    // A line that makes a second event (the on-screen keyboard's keys are
    // keys of the keyboard too).
    bool hasSecond = false;
    // Meaningful only while hasSecond is true.
    ReplayEvent second;

    // Empty on success. The raw line serves typing lines, whose text may
    // hold blanks.
    std::string Read(const std::vector<std::string>& f, const std::string& line, ReplayEvent& out)
    {
        long frame = 0;
        if (!ParseLong(f[0], 1, kMaxFrame, frame))
            return "the frame must be a whole number from 1 to " + std::to_string(kMaxFrame);
        // An equal frame passes, so several events can share one frame.
        if (frame < lastFrame)
            return "frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame);
        lastFrame = frame;
        out.frame = frame;
        if (f.size() < 2)
            return "an event needs an action after the frame";
        const std::string& action = f[1];
        HostInputEvent& e = out.event;
        if (action == "down" || action == "move" || action == "up" || action == "cancel")
        {
            if (f.size() != 5)
                return "'" + action + "' needs a finger, x and y";
            long finger = 0;
            if (!ParseLong(f[2], 0, kReplayMaxFinger, finger))
                return "the finger must be a whole number from 0 to " + std::to_string(kReplayMaxFinger);
            if (!ParseNumber(f[3], -kMaxCoordinate, kMaxCoordinate, e.x) ||
                !ParseNumber(f[4], -kMaxCoordinate, kMaxCoordinate, e.y))
                return "x and y must be numbers of points";
            e.id = (int)finger;
            // Only "down" needs the finger up; "move", "up" and "cancel" need it down. Lifting or
            // cancelling takes it out of the set, so the same finger may go down again later.
            const bool down = fingersDown.count(e.id) != 0;
            if (action == "down")
            {
                if (down)
                    return "finger " + std::to_string(finger) + " is already down";
                fingersDown.insert(e.id);
                e.kind = HostInputKind::PointerDown;
                return std::string();
            }
            if (!down)
                return "finger " + std::to_string(finger) + " is not down";
            if (action == "move")
                e.kind = HostInputKind::PointerMove;
            else
            {
                fingersDown.erase(e.id);
                e.kind = action == "up" ? HostInputKind::PointerUp : HostInputKind::PointerCancel;
            }
            return std::string();
        }
        if (action == "button" || action == "axis")
        {
            if (f.size() != 5)
                return "'" + action + "' needs a joystick, an index and a value";
            long joystick = 0, index = 0;
            if (!ParseLong(f[2], 1, kReplayMaxJoystick, joystick))
                return "the joystick must be a whole number from 1 to " + std::to_string(kReplayMaxJoystick);
            // ParseLong admits 0 to 15, then the second test removes the gap between the pause
            // button and the first ordinary one: index 2 is in range, but is neither 0 nor at
            // least 4.
            if (action == "button" && (!ParseLong(f[3], kGamepadPauseButton, kGamepadLastButton, index) ||
                                       (index != kGamepadPauseButton && index < kGamepadFirstButton)))
                return "a gamepad has buttons 0 (pause) and 4 to 15";
            if (action == "axis" && !ParseLong(f[3], 0, kGamepadAxes - 1, index))
                return "a gamepad has axes 0 to 3";
            e.id = (int)joystick;
            e.index = (int)index;
            if (action == "button")
            {
                if (f[4] != "down" && f[4] != "up")
                    return "a button is 'down' or 'up'";
                e.kind = HostInputKind::GamepadButton;
                e.value = f[4] == "down" ? 1.0f : 0.0f;
                return std::string();
            }
            double value = 0.0;
            if (!ParseNumber(f[4], -1.0, 1.0, value))
                return "an axis value is a number from -1 to 1";
            e.kind = HostInputKind::GamepadAxis;
            e.value = (float)value;
            return std::string();
        }
        // Must come before the general mouse form, which would read "move" as a button number. A
        // move with the wrong number of fields falls through and gets that form's message.
        if (action == "mouse" && f.size() == 5 && f[2] == "move")
        {
            if (!ParseNumber(f[3], -kMaxCoordinate, kMaxCoordinate, e.x) ||
                !ParseNumber(f[4], -kMaxCoordinate, kMaxCoordinate, e.y))
                return "x and y must be numbers of points";
            e.kind = HostInputKind::MouseMove;
            return std::string();
        }
        if (action == "mouse")
        {
            if (f.size() != 6)
                return "'mouse' needs a button, 'down' or 'up', x and y";
            long button = 0;
            if (!ParseLong(f[2], 0, kReplayMouseButtons - 1, button))
                return "a mouse button is 0, 1 or 2";
            if (f[3] != "down" && f[3] != "up")
                return "a mouse button is 'down' or 'up'";
            if (!ParseNumber(f[4], -kMaxCoordinate, kMaxCoordinate, e.x) ||
                !ParseNumber(f[5], -kMaxCoordinate, kMaxCoordinate, e.y))
                return "x and y must be numbers of points";
            const bool down = f[3] == "down";
            // One comparison covers both mistakes: "down" while the button is held (true == true)
            // and "up" while it is not (false == false).
            if (down == (mouseButtonsDown.count((int)button) != 0))
                return "mouse button " + std::to_string(button) +
                       (down ? " is already down" : " is not down");
            if (down)
                mouseButtonsDown.insert((int)button);
            else
                mouseButtonsDown.erase((int)button);
            e.kind = HostInputKind::MouseButton;
            e.index = (int)button;
            e.value = down ? 1.0f : 0.0f;
            return std::string();
        }
        if (action == "wheel")
        {
            if (f.size() != 4)
                return "'wheel' needs dx and dy";
            if (!ParseNumber(f[2], -kMaxWheelSteps, kMaxWheelSteps, e.x) ||
                !ParseNumber(f[3], -kMaxWheelSteps, kMaxWheelSteps, e.y))
                return "dx and dy must be numbers of wheel steps from -10000 to 10000";
            e.kind = HostInputKind::MouseWheel;
            return std::string();
        }
        if (action == "text")
        {
            // Counts the whole line once its comment is cut, including the frame, the action and
            // the quotes.
            if (line.size() > kMaxTextLineBytes)
                return "a text line is at most " + std::to_string(kMaxTextLineBytes) + " bytes";
            // The frame field holds only digits by now, so the first "text" found is the action
            // itself. In 12 text "hi" it is found at 3, at becomes 7 and quote stops at 8.
            const size_t at = line.find("text") + 4;
            size_t quote = at;
            while (quote < line.size() && (line[quote] == ' ' || line[quote] == '\t'))
                quote++;
            if (quote == at || quote >= line.size() || line[quote] != '"')
                return "'text' needs a quoted text";
            e.kind = HostInputKind::Text;
            return ReadQuotedText(line, quote, e.text);
        }
        if (action == "key")
        {
            if (f.size() != 3 && f.size() != 4)
                return "'key' needs a key name or code, then 'down', 'up' or nothing";
            if (f.size() == 4 && f[3] != "down" && f[3] != "up")
                return "a key is 'down' or 'up'";
            // Only the form without "down" or "up" types on the on-screen keyboard; "key return
            // down" is a plain hardware key and needs a code from the resolver.
            const bool typing = f.size() == 3 && (f[2] == "backspace" || f[2] == "return");
            const int code = resolveKey != nullptr ? resolveKey(f[2]) : 0;
            // The two typing keys pass even when no resolver is given or it does not know their
            // names.
            if (code <= 0 && !typing)
                return "no key is named '" + f[2] + "'";
            ReplayEvent key;
            key.frame = frame;
            key.event.kind = HostInputKind::HardwareKey;
            key.event.index = code;
            key.event.value = f.size() == 3 ? 2.0f : f[3] == "down" ? 1.0f : 0.0f;
            if (!typing)
            {
                // Replaces the whole event, so key had to be given its own frame above.
                out = key;
                return std::string();
            }
            e.kind = HostInputKind::Key;
            e.index = f[2] == "backspace" ? kHostKeyBackspace : kHostKeyReturn;
            // Without a key code the line makes just the on-screen event, since a hardware key
            // with neither code nor name would say nothing.
            hasSecond = code > 0;
            second = key;
            return std::string();
        }
        return "unknown action '" + action + "'";
    }
};
} // namespace

bool ParseInputReplay(const char* text, size_t size, std::vector<ReplayEvent>& events, std::string& error,
                      ReplayKeyResolver resolveKey)
{
    // Emptied here and again on each later failure, so a caller never sees the events of a
    // half-read replay.
    events.clear();
    if (size > kMaxReplayBytes)
    {
        error = "the replay is larger than 16 MiB";
        return false;
    }
    LineReader reader;
    reader.resolveKey = resolveKey;
    size_t pos = 0;
    long lineNumber = 0;
    while (pos < size)
    {
        size_t end = pos;
        while (end < size && text[end] != '\n')
            end++;
        std::string line(text + pos, end - pos);
        // Steps over the newline. After a last line that has none, pos ends up at size + 1, which
        // still stops the loop.
        pos = end + 1;
        lineNumber++;
        // Accepts files with CR LF line ends; a carriage return elsewhere outside a comment is
        // refused below as a control character.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Cut before the character check, so a comment may hold any bytes.
        line = WithoutComment(line);
        for (char c : line)
        {
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be
            // negative and count as control characters.
            if (c == '\0' || (static_cast<unsigned char>(c) < 0x20 && c != '\t'))
            {
                events.clear();
                error = "line " + std::to_string(lineNumber) + ": control characters are not allowed";
                return false;
            }
        }
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.empty())
            continue;
        ReplayEvent event;
        // Read sets this flag but never clears it, so a stale true would add the previous second
        // event again.
        reader.hasSecond = false;
        const std::string problem = reader.Read(fields, line, event);
        if (!problem.empty())
        {
            events.clear();
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        // For a typing key the on-screen event goes first and the hardware key follows, both in
        // the same frame.
        events.push_back(event);
        if (reader.hasSecond)
            events.push_back(reader.second);
    }
    return true;
}

bool LoadInputReplay(const std::string& path, std::vector<ReplayEvent>& events, std::string& error,
                     ReplayKeyResolver resolveKey)
{
    events.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot open the replay file " + path;
        return false;
    }
    std::string text;
    char buffer[65536];
    // The last, shorter chunk makes read fail although it delivered bytes, so gcount is asked too.
    // A file of 70,000 bytes arrives as 65,536, then 4,464, then 0, which ends the loop.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0)
    {
        text.append(buffer, (size_t)file.gcount());
        // Tested after each chunk, so an oversized file is given up at most one buffer past the
        // limit instead of being read whole.
        if (text.size() > kMaxReplayBytes)
        {
            error = "the replay file " + path + " is larger than 16 MiB";
            return false;
        }
    }
    // Reaching the end sets only the eof and fail bits; bad means the reading itself broke, and
    // the text may be cut short.
    if (file.bad())
    {
        error = "cannot read the replay file " + path;
        return false;
    }
    if (!ParseInputReplay(text.data(), text.size(), events, error, resolveKey))
    {
        error = path + ", " + error;
        return false;
    }
    return true;
}
