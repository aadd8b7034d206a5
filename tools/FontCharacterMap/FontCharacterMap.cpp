/*
 * Removes chosen code points from a font by rewriting its character map; the glyphs themselves
 * stay, since the other tables are copied, apart from the checksum field in "head".
 * ParseCodePointRanges turns text into ranges, and DropCharacters cuts the font into tables and
 * passes "cmap" to RewriteCharacterMap. There a format 4 or 12 subtable is decoded into a Mapping,
 * filtered and encoded again in the same format. DropCharacters then lays the tables out anew,
 * because a changed map moves what follows it, and recomputes offsets and checksums. Failures
 * return false with a message in error.
 */
#include "tools/FontCharacterMap/FontCharacterMap.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace
{
// Reads big-endian, as font files store numbers. The caller must have checked that at + 1 is
// inside d. The uint8_t casts matter where char is signed: without them a byte such as 0x80 would
// extend its sign into the high bits.
uint16_t U16(const std::string& d, size_t at)
{
    return uint16_t((uint8_t(d[at]) << 8) | uint8_t(d[at + 1]));
}

uint32_t U32(const std::string& d, size_t at)
{
    return (uint32_t(U16(d, at)) << 16) | U16(d, at + 2);
}

// Appends the low 16 bits of v and drops the rest, so callers check beforehand where a value might
// not fit.
void Put16(std::string& d, uint32_t v)
{
    d.push_back(char((v >> 8) & 0xff));
    d.push_back(char(v & 0xff));
}

void Put32(std::string& d, uint32_t v)
{
    Put16(d, v >> 16);
    Put16(d, v & 0xffff);
}

// Overwrites four bytes that must already exist, which is why the writers reserve their record
// lists with resize before filling them in.
void Set32(std::string& d, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        d[at + i] = char((v >> (24 - 8 * i)) & 0xff);
}

void PadTo4(std::string& d)
{
    while (d.size() % 4 != 0)
        d.push_back('\0');
}

// Sums big-endian 32-bit words modulo 2^32. Bytes past length count as zero, so a table of 5 bytes
// gives the same sum before and after its padding, and the bytes of whatever follows it are not
// read.
uint32_t Checksum(const std::string& d, size_t at, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4)
    {
        uint32_t word = 0;
        for (size_t j = 0; j < 4; ++j)
            word = (word << 8) | (i + j < length ? uint8_t(d[at + i + j]) : 0u);
        sum += word;
    }
    return sum;
}

using Mapping = std::map<uint32_t, uint32_t>; // code point -> glyph

// A subtable of the character map: its bytes from its start to the end of
// the map, read as format 4 or 12.
bool ReadFormat4(const std::string& t, size_t at, size_t end, Mapping& map, uint32_t& language,
                 std::string& error)
{
    if (at + 14 > end)
        return error = "a format 4 character map runs past its table", false;
    const size_t length = U16(t, at + 2);
    language = U16(t, at + 4);
    const size_t segments = U16(t, at + 6) / 2;
    // 16 is the 14-byte header plus the two-byte pad between the end codes and the start codes;
    // each segment then takes two bytes in each of four arrays. Past this check the four arrays
    // can be read without further tests.
    if (length < 16 + 8 * segments || at + length > end)
        return error = "a format 4 character map runs past its table", false;
    const size_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                 offsets = deltas + 2 * segments;
    for (size_t i = 0; i < segments; ++i)
    {
        const uint32_t first = U16(t, starts + 2 * i), last = U16(t, ends + 2 * i);
        const uint16_t delta = U16(t, deltas + 2 * i), offset = U16(t, offsets + 2 * i);
        // 0xffff is left out because it marks the closing segment, which WriteFormat4 adds again
        // itself. The counter is 32 bits wide, so it cannot wrap at the end of the range.
        for (uint32_t c = first; c <= last && c != 0xffff; ++c)
        {
            uint32_t glyph;
            if (offset == 0)
                glyph = (c + delta) & 0xffff;
            else
            {
                // A nonzero offset counts in bytes from the position of the offset word itself,
                // not from the start of the subtable, hence offsets + 2 * i.
                const size_t entry = offsets + 2 * i + offset + 2 * size_t(c - first);
                if (entry + 2 > at + length)
                    return error = "a format 4 character map points past its glyph array", false;
                glyph = U16(t, entry);
                // Glyph 0 means a missing character and takes no delta. Adding it would turn the
                // gap into a real glyph.
                if (glyph != 0)
                    glyph = (glyph + delta) & 0xffff;
            }
            if (glyph != 0)
                map[c] = glyph;
        }
    }
    return true;
}

// Expands each group into single entries of map, leaving out those that come to glyph 0. A code
// covered by two groups takes the glyph of the later one.
bool ReadFormat12(const std::string& t, size_t at, size_t end, Mapping& map, uint32_t& language,
                  std::string& error)
{
    if (at + 16 > end)
        return error = "a format 12 character map runs past its table", false;
    const size_t length = U32(t, at + 4);
    language = U32(t, at + 8);
    const size_t groups = U32(t, at + 12);
    // The group count is compared by division first, so that a huge count from the file is refused
    // before 12 * groups is relied on.
    if (groups > (end - at - 16) / 12 || length < 16 + 12 * groups || length > end - at)
        return error = "a format 12 character map runs past its table", false;
    size_t codes = 0;
    for (size_t i = 0; i < groups; ++i)
    {
        const size_t g = at + 16 + 12 * i;
        const uint32_t first = U32(t, g), last = U32(t, g + 4), glyph = U32(t, g + 8);
        if (last < first || last > 0x10ffff)
            return error = "a format 12 character map has a group past the last code point", false;
        // Groups may overlap, but never cover more than every code point twice.
        codes += last - first + 1;
        if (codes > 2 * 0x110000)
            return error = "a format 12 character map's groups overlap past all code points", false;
        for (uint32_t c = first; c <= last; ++c)
            if (glyph + (c - first) != 0)
                map[c] = glyph + (c - first);
    }
    return true;
}

// Appends a format 4 subtable holding the entries of map below 0xffff. Glyphs are stored as 16
// bits, which holds for maps that came from ReadFormat4. The language is passed through.
bool WriteFormat4(const Mapping& map, uint32_t language, std::string& out, std::string& error)
{
    struct Segment
    {
        // With array false, a glyph is code + delta modulo 65536: code 0x41 with glyph 36 gives
        // delta 0xffe3. With array true, delta stays 0 and the glyphs are listed one by one.
        uint32_t first, last;
        uint16_t delta;
        bool array;
    };
    std::vector<Segment> segments;
    std::vector<uint16_t> glyphs; // the glyph array, segment after segment
    std::vector<size_t> arrayAt;  // where each segment's glyphs begin
    auto it = map.begin();
    while (it != map.end() && it->first < 0xffff)
    {
        // A run of consecutive code points, cut where the glyph stops
        // following the code; short pieces go into one glyph array.
        std::vector<std::pair<uint32_t, uint32_t>> run;
        for (uint32_t next = it->first; it != map.end() && it->first == next && it->first < 0xffff;
             ++it, ++next)
            run.push_back(*it);
        std::vector<std::pair<size_t, size_t>> pieces; // [begin, end) of equal deltas
        for (size_t i = 0; i < run.size();)
        {
            size_t j = i + 1;
            while (j < run.size() && run[j].second - run[j].first == run[i].second - run[i].first)
                ++j;
            pieces.push_back({i, j});
            i = j;
        }
        // Compares sizes in bytes: a segment costs 8, a listed glyph 2. For a run of 10 codes the
        // array form takes 28, so 3 pieces (24) become segments of their own and 4 pieces (32)
        // become one segment with an array. A run in one piece never needs the array.
        if (8 * pieces.size() <= 8 + 2 * run.size())
        {
            for (const auto& p : pieces)
            {
                segments.push_back({run[p.first].first, run[p.second - 1].first,
                                    uint16_t((run[p.first].second - run[p.first].first) & 0xffff), false});
                arrayAt.push_back(0);
            }
        }
        else
        {
            segments.push_back({run.front().first, run.back().first, 0, true});
            arrayAt.push_back(glyphs.size());
            for (const auto& entry : run)
                glyphs.push_back(uint16_t(entry.second));
        }
    }
    // The format requires a last segment ending at 0xffff. Delta 1 takes that code to 0x10000,
    // which wraps to glyph 0. It also keeps count above zero when every character was dropped.
    segments.push_back({0xffff, 0xffff, 1, false});
    arrayAt.push_back(0);
    const size_t count = segments.size();
    const size_t length = 16 + 8 * count + 2 * glyphs.size();
    if (length > 0xffff)
        return error = "the character map no longer fits format 4", false;
    // Search hints for binary search: range becomes the largest power of two not above count,
    // selector its exponent. With 5 segments they are 4 and 2, and the three fields are written as
    // 8, 2 and 2.
    uint32_t range = 1;
    uint32_t selector = 0;
    while (range * 2 <= count)
    {
        range *= 2;
        ++selector;
    }
    Put16(out, 4);
    Put16(out, uint32_t(length));
    Put16(out, language);
    Put16(out, uint32_t(2 * count));
    Put16(out, 2 * range);
    Put16(out, selector);
    Put16(out, uint32_t(2 * count - 2 * range));
    for (const Segment& s : segments)
        Put16(out, s.last);
    Put16(out, 0);
    for (const Segment& s : segments)
        Put16(out, s.first);
    for (const Segment& s : segments)
        Put16(out, s.delta);
    for (size_t i = 0; i < count; ++i)
    {
        // Distance from this segment's offset word to its first glyph: the offset words left, this
        // one included, then the glyphs of earlier segments. With 3 segments, i = 1 and arrayAt 4
        // it is 4 + 8 = 12. ReadFormat4 follows the same rule.
        const size_t offset = segments[i].array ? 2 * (count - i) + 2 * arrayAt[i] : 0;
        if (offset > 0xffff)
            return error = "the character map no longer fits format 4", false;
        Put16(out, uint32_t(offset));
    }
    for (uint16_t g : glyphs)
        Put16(out, g);
    return true;
}

void WriteFormat12(const Mapping& map, uint32_t language, std::string& out)
{
    std::vector<uint32_t> groups; // first, last, glyph
    for (const auto& entry : map)
    {
        const size_t n = groups.size();
        // The last group grows only if both the code and the glyph continue it. After 0x41 to 5
        // and 0x42 to 6, the code 0x43 joins with glyph 7, but with glyph 9 it starts a group of
        // its own.
        if (n != 0 && groups[n - 2] + 1 == entry.first &&
            groups[n - 1] + (entry.first - groups[n - 3]) == entry.second)
            groups[n - 2] = entry.first;
        else
            groups.insert(groups.end(), {entry.first, entry.first, entry.second});
    }
    Put16(out, 12);
    Put16(out, 0);
    // groups holds three 32-bit words per group, so its size times 4 is the byte length after the
    // 16-byte header, and a third of it is the group count.
    Put32(out, uint32_t(16 + 4 * groups.size()));
    Put32(out, language);
    Put32(out, uint32_t(groups.size() / 3));
    for (uint32_t v : groups)
        Put32(out, v);
}

// Both ends of a range belong to it. Ranges may overlap or come in any order.
bool Dropped(uint32_t c, const CodePointRanges& ranges)
{
    for (const auto& r : ranges)
        if (c >= r.first && c <= r.second)
            return true;
    return false;
}

// Builds the new table in out, with the encoding records in their old order. Code points are
// filtered in format 4 and 12 subtables outside platform 1; other subtables are copied byte for
// byte.
bool RewriteCharacterMap(const std::string& font, size_t at, size_t length, const CodePointRanges& ranges,
                         std::string& out, std::string& error)
{
    const std::string t = font.substr(at, length);
    if (t.size() < 4)
        return error = "the character map is too short", false;
    const size_t count = U16(t, 2);
    if (4 + 8 * count > t.size())
        return error = "the character map's subtable list runs past its table", false;
    out.clear();
    Put16(out, 0);
    Put16(out, uint32_t(count));
    out.resize(4 + 8 * count);
    // Several records may point to one subtable. It is written once and they share the new offset,
    // which keeps the table from growing.
    std::map<uint64_t, uint32_t> written; // (old offset, Macintosh) -> new offset
    for (size_t i = 0; i < count; ++i)
    {
        const size_t record = 4 + 8 * i;
        const uint32_t offset = U32(t, record + 4);
        if (size_t(offset) + 2 > t.size())
            return error = "a character map subtable lies past its table", false;
        // Macintosh maps (platform 1) hold the platform's own codes, not
        // Unicode code points: kept as they are.
        const bool macintosh = U16(t, record) == 1;
        // The platform is part of the key because the same bytes are copied for a Macintosh record
        // but filtered for another. Offset 20 gives key 41 for the first and 40 for the second.
        const uint64_t key = uint64_t(offset) * 2 + macintosh;
        auto done = written.find(key);
        if (done == written.end())
        {
            PadTo4(out);
            const uint32_t at = uint32_t(out.size());
            const uint16_t format = U16(t, offset);
            Mapping map;
            uint32_t language = 0;
            if ((format == 4 || format == 12) && !macintosh)
            {
                if (!(format == 4 ? ReadFormat4(t, offset, t.size(), map, language, error)
                                  : ReadFormat12(t, offset, t.size(), map, language, error)))
                    return false;
                for (auto m = map.begin(); m != map.end();)
                    m = Dropped(m->first, ranges) ? map.erase(m) : std::next(m);
                if (format == 4)
                {
                    if (!WriteFormat4(map, language, out, error))
                        return false;
                }
                else
                    WriteFormat12(map, language, out);
            }
            else
            {
                // Kept as it is: its length is where its format keeps it.
                size_t size = 0;
                // These formats keep a 16-bit length right after the format number. Format 14 has
                // a 32-bit one there, and the remaining formats are read as having theirs after
                // two reserved bytes. A size of 0 stands for a length field that does not fit in
                // the table.
                if (format == 0 || format == 2 || format == 4 || format == 6)
                    size = offset + 4 <= t.size() ? U16(t, offset + 2) : 0;
                else if (offset + 8 <= t.size())
                    size = format == 14 ? U32(t, offset + 2) : U32(t, offset + 4);
                if (size == 0 || size > t.size() - offset)
                    return error = "a character map subtable runs past its table", false;
                out += t.substr(offset, size);
            }
            done = written.emplace(key, at).first;
        }
        for (size_t j = 0; j < 4; ++j)
            out[record + j] = t[record + j];
        Set32(out, record + 4, done->second);
    }
    return true;
}
} // namespace

// Reads a comma-separated list in hexadecimal; a part without a dash is a range of one.
// "41-5A,20AC" gives 0x41 to 0x5A and 0x20AC to 0x20AC. An empty part between commas, a reversed
// range or an empty text is an error.
bool ParseCodePointRanges(const std::string& text, CodePointRanges& ranges, std::string& error)
{
    ranges.clear();
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, ',');)
    {
        const size_t dash = part.find('-');
        const std::string a = part.substr(0, dash), b = dash == std::string::npos ? a : part.substr(dash + 1);
        char* endA = nullptr;
        char* endB = nullptr;
        const unsigned long first = std::strtoul(a.c_str(), &endA, 16),
                            last = std::strtoul(b.c_str(), &endB, 16);
        if (a.empty() || b.empty() || *endA != '\0' || *endB != '\0' || last < first || last > 0x10ffff)
            return error = "\"" + part + "\" is not a range of code points (hexadecimal FIRST-LAST)", false;
        ranges.push_back({uint32_t(first), uint32_t(last)});
    }
    if (ranges.empty())
        return error = "no code points to drop", false;
    return true;
}

// Writes the font without the given characters to out. All checks come before out is first
// assigned, so on failure it keeps its old content.
bool DropCharacters(const std::string& font, const CodePointRanges& ranges, std::string& out,
                    std::string& error)
{
    if (font.size() < 12)
        return error = "not a font: too short", false;
    const uint32_t version = U32(font, 0);
    if (version == 0x74746366) // "ttcf"
        return error = "a font collection, not a single font", false;
    if (version != 0x00010000 && version != 0x4f54544f && version != 0x74727565) // 1.0, "OTTO", "true"
        return error = "not a TrueType or OpenType font", false;
    const size_t tables = U16(font, 4);
    if (12 + 16 * tables > font.size())
        return error = "the font's table list runs past its end", false;
    // at and length locate the table in the source font; data is what will be written, and its
    // size may differ from length.
    struct Table
    {
        std::string tag;
        size_t at, length;
        std::string data;
    };
    std::vector<Table> list;
    bool hasMap = false;
    for (size_t i = 0; i < tables; ++i)
    {
        const size_t record = 12 + 16 * i;
        Table t{font.substr(record, 4), U32(font, record + 8), U32(font, record + 12), {}};
        // The start is tested first, so the subtraction after it cannot wrap below zero.
        if (t.at > font.size() || t.length > font.size() - t.at)
            return error = "the font's table \"" + t.tag + "\" runs past its end", false;
        if (t.tag == "cmap")
        {
            if (!RewriteCharacterMap(font, t.at, t.length, ranges, t.data, error))
                return false;
            hasMap = true;
        }
        else
            t.data = font.substr(t.at, t.length);
        if (t.tag == "head")
        {
            if (t.data.size() < 12)
                return error = "the font's table \"head\" is too short", false;
            // It must be zero while sums are taken, both for this table's own checksum and for the
            // whole file's.
            Set32(t.data, 8, 0); // the whole-file adjustment, made again below
        }
        list.push_back(std::move(t));
    }
    if (!hasMap)
        return error = "the font has no character map", false;
    // The 12-byte header can be copied because the number of tables does not change. The records
    // behind it are filled in once each table's new place is known.
    out = font.substr(0, 12);
    out.resize(12 + 16 * tables);
    size_t headAt = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        PadTo4(out);
        const size_t record = 12 + 16 * i;
        const size_t at = out.size();
        out += list[i].data;
        for (size_t j = 0; j < 4; ++j)
            out[record + j] = list[i].tag[j];
        Set32(out, record + 4, Checksum(out, at, list[i].data.size()));
        Set32(out, record + 8, uint32_t(at));
        Set32(out, record + 12, uint32_t(list[i].data.size()));
        if (list[i].tag == "head")
            headAt = at;
    }
    PadTo4(out);
    // Chosen so that the finished file, summed as 32-bit words, comes to 0xb1b0afba. It has to be
    // the last write, since any later change would alter the sum. A headAt of 0 means there is no
    // "head" table, as real tables start after the header.
    if (headAt != 0)
        Set32(out, headAt + 8, 0xb1b0afbau - Checksum(out, 0, out.size()));
    return true;
}
