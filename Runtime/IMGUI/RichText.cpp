/*
 * Scans UTF-16 text once from left to right, turns its inline tags into spans, and keeps the spans
 * only if they nest. ParseRichText tries MatchTag at each position not already taken by a tag;
 * MatchTag finds the name, has ReadQuadAttributes or ReadMarkupValue read what follows, and
 * reports where it stopped. ValidateMarkupNesting then replays the spans on a stack, and one
 * mismatch empties the list. The functions share nothing but constant tables, and unreadable
 * numbers or colours fall back to set values instead of failing.
 */
#include "Runtime/IMGUI/RichText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Tag names in the order they are tried; the same table names the
// attributes of a quad tag.
enum TagIndex
{
    kTagB,
    kTagI,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kTagCount
};
// Indexed by TagIndex, like kTagFlags, so the enum and both tables must keep one order. The names
// are lower case because MatchesName folds only the text.
const char* const kTagNames[kTagCount] = {"b",    "i", "color", "size",  "material",
                                          "quad", "x", "y",     "width", "height"};
// A 0 marks the names that serve only as quad attributes; MatchTag tests for it when such a name
// is used as a tag.
const int32_t kTagFlags[kTagCount] = {
    kMarkupBold, kMarkupItalic, kMarkupColor, kMarkupSize, kMarkupMaterial, kMarkupQuad, 0, 0, 0, 0};

struct NamedColour
{
    const char* name;
    ColorRGBA32 colour;
};
const NamedColour kColourNames[] = {
    {"red", {0xff, 0x00, 0x00, 0xff}},       {"cyan", {0x00, 0xff, 0xff, 0xff}},
    {"blue", {0x00, 0x00, 0xff, 0xff}},      {"darkblue", {0x00, 0x00, 0xa0, 0xff}},
    {"lightblue", {0xad, 0xd8, 0xe6, 0xff}}, {"purple", {0x80, 0x00, 0x80, 0xff}},
    {"yellow", {0xff, 0xff, 0x00, 0xff}},    {"lime", {0x00, 0xff, 0x00, 0xff}},
    {"fuchsia", {0xff, 0x00, 0xff, 0xff}},   {"white", {0xff, 0xff, 0xff, 0xff}},
    {"silver", {0xc0, 0xc0, 0xc0, 0xff}},    {"grey", {0x80, 0x80, 0x80, 0xff}},
    {"black", {0x00, 0x00, 0x00, 0xff}},     {"orange", {0xff, 0xa5, 0x00, 0xff}},
    {"brown", {0xa5, 0x2a, 0x2a, 0xff}},     {"maroon", {0x80, 0x00, 0x00, 0xff}},
    {"green", {0x00, 0x80, 0x00, 0xff}},     {"olive", {0x80, 0x80, 0x00, 0xff}},
    {"navy", {0x00, 0x00, 0x80, 0xff}},      {"teal", {0x00, 0x80, 0x80, 0xff}},
    {"aqua", {0x00, 0xff, 0xff, 0xff}},      {"magenta", {0xff, 0x00, 0xff, 0xff}},
};

char FoldLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// A character taken by its low 8 bits.
char Low8(uint16_t c)
{
    return char(c & 0xFF);
}

// Length of the name when the text at p spells it (case folded), else 0.
bool MatchesName(const uint16_t* text, int length, int p, const char* name)
{
    const int n = (int)std::strlen(name);
    // A name that would run past the end is refused before any character is read, so callers may
    // pass a position close to the end.
    if (p + n > length)
        return false;
    for (int k = 0; k < n; ++k)
        if (FoldLower(Low8(text[p + k])) != name[k])
            return false;
    return true;
}

// The value after "=" at pos, up to ">" (and, in a quad tag, a space) or the
// end; pos ends on the character that stopped it. Without "=" the value is
// empty and pos stays.
std::string ReadMarkupValue(const uint16_t* text, int length, int& pos, bool inQuad)
{
    std::string value;
    if (pos >= length || text[pos] != '=')
        return value;
    // Stepping over the equals sign even when no value follows keeps the attribute loop moving
    // forward.
    ++pos;
    while (pos < length && text[pos] != '>' && !(inQuad && text[pos] == ' '))
        value.push_back(Low8(text[pos++]));
    // Quotes come off only as a matching pair around at least one character; an empty pair stays
    // as two characters. They are looked at after the value was cut, so a stop character ends it
    // even between quotes.
    if (value.size() >= 3 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

int LeadingInteger(const std::string& value)
{
    // strtol stops at the first character that is no digit and gives 0 without digits: "12px"
    // reads as 12. The clamp matters where long is wider than int.
    const long number = std::strtol(value.c_str(), nullptr, 10);
    return (int)std::clamp<long>(number, INT_MIN, INT_MAX);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Not a digit: no check is made, the nibble is simply 0.
    return 0;
}

// Starts right after the tag name and leaves pos on the closing bracket or at length. A repeated
// attribute overwrites the earlier value.
void ReadQuadAttributes(const uint16_t* text, int length, int& pos, MarkupSpan& span)
{
    while (pos < length && text[pos] != '>')
    {
        int matched = -1;
        for (int t = 0; t < kTagCount; ++t)
        {
            const int n = (int)std::strlen(kTagNames[t]);
            // A name counts only with an equals sign directly behind it; otherwise the scan moves
            // on by one character and tries again.
            if (MatchesName(text, length, pos, kTagNames[t]) && pos + n < length && text[pos + n] == '=')
            {
                matched = t;
                pos += n;
                break;
            }
        }
        if (matched < 0)
        {
            ++pos;
            continue;
        }
        const std::string value = ReadMarkupValue(text, length, pos, true);
        float number = 0;
        switch (matched)
        {
        case kTagColor:
            // Attribute flags join kMarkupQuad, so an opening quad with a colour carries 32 | 4 =
            // 36.
            span.flags |= kMarkupColor;
            span.colour = ParseColorValue(value);
            break;
        case kTagSize:
            span.flags |= kMarkupSize;
            span.size = LeadingInteger(value);
            break;
        case kTagMaterial:
            span.flags |= kMarkupMaterial;
            span.material = LeadingInteger(value);
            break;
        case kTagX:
            // A value sscanf cannot read leaves the field as it was, initially 0 for x and y and 1
            // for width and height.
            if (std::sscanf(value.c_str(), "%f", &number) == 1)
                span.quadX = number;
            break;
        case kTagY:
            if (std::sscanf(value.c_str(), "%f", &number) == 1)
                span.quadY = number;
            break;
        case kTagWidth:
            if (std::sscanf(value.c_str(), "%f", &number) == 1)
                span.quadWidth = number;
            break;
        case kTagHeight:
            if (std::sscanf(value.c_str(), "%f", &number) == 1)
                span.quadHeight = number;
            break;
        default: // "b", "i" and "quad" are accepted and change nothing
            break;
        }
    }
}

// Tries a tag at p; on success appends its span(s) and returns the position
// where reading stopped, else -1.
int MatchTag(const uint16_t* text, int length, int p, std::vector<MarkupSpan>& spans, float scale)
{
    if (text[p] != '<' || p + 1 >= length)
        return -1;
    const bool closing = text[p + 1] == '/';
    const int nameStart = p + 1 + (closing ? 1 : 0);
    int tag = -1;
    int pos = 0;
    for (int t = 0; t < kTagCount; ++t)
    {
        if (!MatchesName(text, length, nameStart, kTagNames[t]))
            continue;
        const int after = nameStart + (int)std::strlen(kTagNames[t]);
        if (after >= length)
            continue;
        const uint16_t c = text[after];
        // The character behind the name decides: an equals sign is accepted only in an opening
        // tag, a space only after quad. A "b" that merely begins a longer word fails here, and the
        // search goes on through the table.
        if ((!closing && c == '=') || c == '>' || (t == kTagQuad && c == ' '))
        {
            tag = t;
            pos = after;
            break;
        }
    }
    if (tag < 0)
        return -1;

    MarkupSpan span;
    span.start = p;
    span.flags = kTagFlags[tag] | (closing ? kMarkupClosing : 0);
    if (tag == kTagQuad)
    {
        if (!closing)
            ReadQuadAttributes(text, length, pos, span);
    }
    else
    {
        // A closing tag has pos on its bracket already, so this reads nothing and leaves pos
        // there.
        const std::string value = ReadMarkupValue(text, length, pos, false);
        if (!closing)
        {
            // A size of 15 at scale 0.5 gives 7.5 and rounds to 8; TextSizeToInt keeps a huge
            // product inside the int range.
            if (tag == kTagColor)
                span.colour = ParseColorValue(value);
            else if (tag == kTagSize)
                span.size = TextSizeToInt(std::floor((float)LeadingInteger(value) * scale + 0.5f));
            else if (tag == kTagMaterial)
                span.material = LeadingInteger(value);
        }
        // "x", "y", "width" and "height" are no tags of their own: a bare
        // closing span, which never nests.
        if (kTagFlags[tag] == 0)
            span.flags = kMarkupClosing;
    }
    // pos is on the closing bracket, hence the + 1: a color tag with the value red at p = 0 stops
    // at pos 10 and is 11 characters long.
    span.length = pos - p + 1;
    spans.push_back(span);
    if (tag == kTagQuad)
    {
        // A quad opens and closes at once.
        MarkupSpan close;
        // The closing span covers no characters and directly follows its opening one, so no other
        // span can come between them.
        close.start = p;
        close.length = 0;
        close.flags = kMarkupQuad | kMarkupClosing;
        spans.push_back(close);
    }
    return pos;
}
} // namespace

ColorRGBA32 ParseColorValue(const std::string& value)
{
    ColorRGBA32 colour(255, 255, 255, 255);
    if (!value.empty() && value[0] == '#')
    {
        std::string digits = value;
        if (digits.size() == 4 || digits.size() == 5)
        {
            // Each digit is doubled: "#f80" becomes "#ff8800", which reads as 255, 136, 0 with
            // alpha left at 255.
            std::string expanded = "#";
            for (size_t i = 1; i < digits.size(); ++i)
            {
                expanded.push_back(digits[i]);
                expanded.push_back(digits[i]);
            }
            digits = expanded;
        }
        // The sizes include the "#", so 6 or 8 digits pass. This test also keeps byteAt inside the
        // string.
        if (digits.size() != 7 && digits.size() != 9)
            return colour;
        auto byteAt = [&](size_t i) { return uint8_t(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1])); };
        colour.r = byteAt(1);
        colour.g = byteAt(3);
        colour.b = byteAt(5);
        if (digits.size() == 9)
            colour.a = byteAt(7);
        return colour;
    }
    for (const NamedColour& named : kColourNames)
    {
        // Equal lengths rule out a match on a mere prefix and keep the index below inside the
        // table's name.
        if (std::strlen(named.name) != value.size())
            continue;
        bool equal = true;
        for (size_t i = 0; i < value.size() && equal; ++i)
            equal = FoldLower(value[i]) == named.name[i];
        if (equal)
            return named.colour;
    }
    return colour;
}

// Keeps the flags of the open spans on a stack. With bold and italic open, closing bold first
// compares kind 1 with the top, 2, and fails. A closing span of kind 0 matches nothing, since the
// opening spans MatchTag makes all carry a flag.
bool ValidateMarkupNesting(const std::vector<MarkupSpan>& spans)
{
    std::vector<int32_t> open;
    for (const MarkupSpan& span : spans)
    {
        if (!(span.flags & kMarkupClosing))
        {
            open.push_back(span.flags);
            continue;
        }
        const int32_t kind = span.flags & ~kMarkupClosing;
        if (open.empty())
            return false;
        // A quad's own closing span matches its opening span whatever
        // attributes (colour, size, material) the opening one carries.
        const bool matches = kind == kMarkupQuad ? (open.back() & kMarkupQuad) != 0 : open.back() == kind;
        if (!matches)
            return false;
        open.pop_back();
    }
    return open.empty();
}

void ParseRichText(const uint16_t* text, int length, std::vector<MarkupSpan>& spans, float scale)
{
    spans.clear();
    if (text == nullptr)
        return;
    int p = 0;
    while (p < length)
    {
        // After a match the scan resumes behind the tag, so its inside is not searched for further
        // tags. A failed try has appended nothing and moves on by one character.
        const int stop = MatchTag(text, length, p, spans, scale);
        p = stop < 0 ? p + 1 : stop + 1;
    }
    // Nesting is known only after the whole scan: one bold tag left open at the end drops the
    // correct spans before it too.
    if (!ValidateMarkupNesting(spans))
        spans.clear();
}

int ClampTextSize(int size)
{
    // For example -5 gives 0 and 100000 gives 65536.
    return std::clamp(size, 0, kMaxTextSize);
}

int TextSizeToInt(float value)
{
    // NaN compares false with everything, so it would pass both range tests below and reach the
    // cast.
    if (std::isnan(value))
        return 0;
    // 2^31 is the first float past INT_MAX.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    // The cast cuts toward zero, 7.9 to 7; a caller that wants rounding does it first, as MatchTag
    // does.
    return (int)value;
}
