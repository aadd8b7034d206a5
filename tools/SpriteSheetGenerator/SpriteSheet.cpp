/*
 * Draws a sprite sheet from a JSON description and stores it as a PNG. GenerateSpriteSheet reads
 * the file and hands its text to DrawSpriteSheet, which checks the sheet, then each sprite, and
 * passes every shape to DrawShape. There a Reader checks the fields and a Painter fills the pixels
 * whose centres the shape's test accepts. Problems gather in one list shared through the Reader,
 * so a single run can report faults in several sprites. Checking and painting go on together, so
 * an image may be partly drawn when the result is false; the PNG is written only when the list is
 * empty.
 */
#include "tools/SpriteSheetGenerator/SpriteSheet.h"

#include "Platform/Host/PngFile.h"
#include "tools/ContentBuilder/JsonPosition.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

using nlohmann::json;

namespace
{
constexpr double kPi = 3.14159265358979323846;

// A position in pixels from the top left of the sprite's rect, y downwards; fractions are allowed.
struct Point
{
    double x, y;
};

// Reads one level of the description, collecting every problem with the
// sprite and the field it concerns.
class Reader
{
public:
    // Keeps a reference to the list, which must outlive the Reader.
    Reader(const std::string& sourceName, std::vector<std::string>& problems)
        : m_SourceName(sourceName), m_Problems(problems)
    {
    }

    // An empty name takes the sprite out of the messages that follow.
    void SetSprite(const std::string& sprite) { m_Sprite = sprite; }

    // Joins the parts that are known, as in: sheet.json: sprite "coin": field "rect": missing. An
    // empty field name is left out, which suits problems with the whole text.
    void Fail(const std::string& field, const std::string& problem)
    {
        std::string message = m_SourceName;
        if (!m_Sprite.empty())
            message += ": sprite \"" + m_Sprite + "\"";
        if (!field.empty())
            message += ": field \"" + field + "\"";
        m_Problems.push_back(message + ": " + problem);
    }

    // False (and reported) when value holds a key not among keys.
    bool KnownKeys(const json& value, const std::string& path, std::initializer_list<const char*> keys)
    {
        // Runs through all the keys instead of stopping at the first bad one, so several
        // misspellings show up together.
        bool known = true;
        for (auto item = value.begin(); item != value.end(); ++item)
            if (std::find_if(keys.begin(), keys.end(), [&](const char* key) { return item.key() == key; }) ==
                keys.end())
            {
                Fail(path + item.key(), "unknown key");
                known = false;
            }
        return known;
    }

    // A missing key is a failure here, so callers test for an optional one before asking. On
    // failure out keeps its value.
    bool Number(const json& owner, const char* key, const std::string& path, double& out)
    {
        if (!owner.contains(key))
        {
            Fail(path + key, "missing");
            return false;
        }
        const json& value = owner[key];
        if (!value.is_number() || !std::isfinite(value.get<double>()))
        {
            Fail(path + key, "expected a number, got " + value.dump());
            return false;
        }
        out = value.get<double>();
        return true;
    }

    // Number has already stored the value when its sign is tested, so out may hold a refused
    // number after a false result.
    bool PositiveNumber(const json& owner, const char* key, const std::string& path, double& out)
    {
        if (!Number(owner, key, path, out))
            return false;
        if (out > 0)
            return true;
        Fail(path + key, "expected a positive number, got " + owner[key].dump());
        return false;
    }

    // Takes the value itself, so it also serves the entries of a list, which have no key; PointAt
    // adds the lookup by key.
    bool PointOf(const json& value, const std::string& field, Point& out)
    {
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number() ||
            !std::isfinite(value[0].get<double>()) || !std::isfinite(value[1].get<double>()))
        {
            Fail(field, "expected [x, y], got " + value.dump());
            return false;
        }
        out = {value[0].get<double>(), value[1].get<double>()};
        return true;
    }

    bool PointAt(const json& owner, const char* key, const std::string& path, Point& out)
    {
        if (owner.contains(key))
            return PointOf(owner[key], path + key, out);
        Fail(path + key, "missing");
        return false;
    }

    // [x, y, width, height] of whole pixels with a positive size.
    bool Rect(const json& value, const std::string& field, int out[4])
    {
        // Once good turns false the loop stops, so value[i] is read only from an array of four. A
        // negative x or y passes, because a shape may begin outside its sprite; DrawSpriteSheet
        // refuses them for the sprite's own rect.
        bool good = value.is_array() && value.size() == 4;
        for (size_t i = 0; good && i < 4; i++)
            good = value[i].is_number_integer() && std::abs(value[i].get<int64_t>()) <= kMaxSpriteSheetSide &&
                   (i < 2 || value[i].get<int64_t>() > 0);
        if (!good)
        {
            Fail(field,
                 "expected [x, y, width, height] in whole pixels with a positive size, got " + value.dump());
            return false;
        }
        for (size_t i = 0; i < 4; i++)
            out[i] = value[i].get<int>();
        return true;
    }

    bool Color(const json& owner, const std::string& path, uint8_t out[4])
    {
        // A missing colour and one that is not a string both leave text empty, so the one length
        // test below catches them together. The pointer is kept to tell the two apart in the
        // message.
        const json* value = owner.contains("color") ? &owner["color"] : nullptr;
        std::string text = value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
        const bool good = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                          text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!good)
        {
            Fail(path + "color", std::string("expected \"#rrggbb\" or \"#rrggbbaa\", got ") +
                                     (value != nullptr ? value->dump() : std::string("nothing")));
            return false;
        }
        // Opaque unless a fourth pair replaces it: "#ff8000" gives 255, 128, 0, 255 and
        // "#ff800040" gives 255, 128, 0, 64.
        out[3] = 255;
        for (size_t i = 0; 1 + 2 * i < text.size(); i++)
            out[i] = uint8_t(std::stoi(text.substr(1 + 2 * i, 2), nullptr, 16));
        return true;
    }

private:
    std::string m_SourceName;
    std::string m_Sprite;
    // Owned by DrawSpriteSheet, which judges success by whether it is empty.
    std::vector<std::string>& m_Problems;
};

// Paints the pixels of a sprite's rect whose centres a shape holds; the
// shape is given in the sprite's own coordinates.
class Painter
{
public:
    // Does not check that the rect lies within the image. The caller must have done so, or Fill
    // would write outside the pixel array.
    Painter(SpriteSheetImage& image, const int rect[4]) : m_Image(image)
    {
        std::copy(rect, rect + 4, m_Rect);
    }

    // Replaces pixels without blending, alpha included, so a later shape covers an earlier one and
    // a transparent colour cuts a hole. The bounds must enclose the shape, as holds is never asked
    // about pixels outside them.
    void Fill(const uint8_t color[4], double minX, double minY, double maxX, double maxY,
              const std::function<bool(double, double)>& holds)
    {
        // Only the pixels of the shape's bounds, within the sprite.
        const int x0 = int(std::clamp(std::floor(minX), 0.0, double(m_Rect[2])));
        // Clamped while still a double, because converting a double too large for an int is
        // undefined. In a sprite 16 wide, bounds of -3.2 to 5.1 become pixels 0 up to but not
        // including 6.
        const int y0 = int(std::clamp(std::floor(minY), 0.0, double(m_Rect[3])));
        const int x1 = int(std::clamp(std::ceil(maxX), 0.0, double(m_Rect[2])));
        const int y1 = int(std::clamp(std::ceil(maxY), 0.0, double(m_Rect[3])));
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (holds(x + 0.5, y + 0.5))
                {
                    // From sprite to sheet coordinates: with a rect at (10, 4) on a sheet 64 wide,
                    // pixel (2, 1) lies at byte (5 * 64 + 12) * 4 = 1328.
                    uint8_t* pixel =
                        &m_Image
                             .rgba[(size_t(m_Rect[1] + y) * size_t(m_Image.width) + size_t(m_Rect[0] + x)) *
                                   4];
                    std::copy(color, color + 4, pixel);
                }
    }

private:
    SpriteSheetImage& m_Image;
    int m_Rect[4];
};

// Even-odd rule: a ray to the right crosses the edges an odd number of times.
bool PolygonHolds(const std::vector<Point>& polygon, double x, double y)
{
    bool inside = false;
    // j trails one corner behind i and starts at the last, so the edge that closes the polygon is
    // covered too.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        // An edge counts only if its ends lie on different sides of y, with an end exactly at y
        // taken as not below it. A corner shared by two edges is thus not counted twice when the
        // outline passes through it, and a level edge is skipped before the division by b.y - a.y
        // could be by zero.
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

// Needs at least one corner, since the bounds start from polygon[0]; DrawShape passes three or
// more.
void FillPolygon(Painter& painter, const uint8_t color[4], const std::vector<Point>& polygon)
{
    double minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
    for (const Point& p : polygon)
    {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    painter.Fill(color, minX, minY, maxX, maxY,
                 [&](double x, double y) { return PolygonHolds(polygon, x, y); });
}

// Leaves at the first check that fails and paints nothing of that shape. The problem is in the
// reader's list by then, so there is no result to return, and the caller goes on to the next
// shape.
void DrawShape(Reader& reader, Painter& painter, const json& shape, const std::string& path)
{
    if (!shape.is_object() || !shape.contains("shape") || !shape["shape"].is_string())
    {
        reader.Fail(path, "expected a JSON object with \"shape\" and \"color\"");
        return;
    }
    const std::string kind = shape["shape"].get<std::string>();
    const std::string prefix = path + ".";
    uint8_t color[4] = {};
    if (kind == "rect")
    {
        int rect[4];
        if (!reader.KnownKeys(shape, prefix, {"shape", "color", "rect"}) ||
            !reader.Color(shape, prefix, color))
            return;
        if (!shape.contains("rect"))
            return reader.Fail(prefix + "rect", "missing");
        if (!reader.Rect(shape["rect"], prefix + "rect", rect))
            return;
        // The far edges are excluded: a rect of [2, 3, 4, 1] fills x 2 to 5 in row 3.
        painter.Fill(color, rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3],
                     [&](double x, double y) {
                         return x >= rect[0] && x < rect[0] + rect[2] && y >= rect[1] &&
                                y < rect[1] + rect[3];
                     });
    }
    else if (kind == "disc" || kind == "ring")
    {
        Point centre;
        // For a disc inner stays 0, so the comparison with the radius below can only fail for a
        // ring.
        double radius = 0, inner = 0;
        const bool ring = kind == "ring";
        // The allowed keys differ so that "inner" on a disc is reported as unknown instead of
        // being ignored.
        if (!(ring ? reader.KnownKeys(shape, prefix, {"shape", "color", "centre", "radius", "inner"})
                   : reader.KnownKeys(shape, prefix, {"shape", "color", "centre", "radius"})) ||
            !reader.Color(shape, prefix, color) || !reader.PointAt(shape, "centre", prefix, centre) ||
            !reader.PositiveNumber(shape, "radius", prefix, radius) ||
            (ring && !reader.PositiveNumber(shape, "inner", prefix, inner)))
            return;
        if (inner >= radius)
            return reader.Fail(prefix + "inner", "the hole must be smaller than the radius");
        painter.Fill(color, centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius,
                     [&](double x, double y)
                     {
                         const double d = (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y);
                         return d <= radius * radius && d > inner * inner;
                     });
    }
    else if (kind == "star")
    {
        Point centre;
        // Degrees, counted anticlockwise from the right as seen in the picture; the default of 90
        // points the first tip straight up.
        double radius = 0, inner = 0, points = 0, angle = 90;
        if (!reader.KnownKeys(shape, prefix,
                              {"shape", "color", "centre", "radius", "inner", "points", "angle"}) ||
            !reader.Color(shape, prefix, color) || !reader.PointAt(shape, "centre", prefix, centre) ||
            !reader.PositiveNumber(shape, "radius", prefix, radius) ||
            !reader.PositiveNumber(shape, "inner", prefix, inner) ||
            !reader.PositiveNumber(shape, "points", prefix, points) ||
            (shape.contains("angle") && !reader.Number(shape, "angle", prefix, angle)))
            return;
        // The JSON value itself must be an integer, so 5.0 is refused as well as 5.5. The limit
        // also bounds the number of corners built below.
        if (!shape["points"].is_number_integer() || points < 3 || points > 64)
            return reader.Fail(prefix + "points", "expected a whole number of tips from 3 to 64");
        if (inner >= radius)
            return reader.Fail(prefix + "inner", "the notches must lie inside the tips' radius");
        // Tips and notches alternate; y grows downwards in the picture.
        std::vector<Point> polygon;
        const int corners = 2 * int(points);
        // A star of five tips has ten corners 36 degrees apart. Corner 0 at 90 degrees lies radius
        // above the centre, and corner 1 at 126 degrees is a notch to its upper left.
        for (int i = 0; i < corners; i++)
        {
            const double a = (angle + 180.0 * i / points) * kPi / 180.0;
            const double r = i % 2 == 0 ? radius : inner;
            polygon.push_back({centre.x + r * std::cos(a), centre.y - r * std::sin(a)});
        }
        FillPolygon(painter, color, polygon);
    }
    else if (kind == "polygon")
    {
        if (!reader.KnownKeys(shape, prefix, {"shape", "color", "points"}) ||
            !reader.Color(shape, prefix, color))
            return;
        // A missing key becomes null, which the array test refuses along with any other wrong
        // type.
        const json points = shape.value("points", json());
        if (!points.is_array() || points.size() < 3)
            return reader.Fail(prefix + "points", "expected at least three [x, y] corners");
        std::vector<Point> polygon(points.size());
        for (size_t i = 0; i < points.size(); i++)
            if (!reader.PointOf(points[i], prefix + "points[" + std::to_string(i) + "]", polygon[i]))
                return;
        FillPolygon(painter, color, polygon);
    }
    else if (kind == "line")
    {
        Point from, to;
        double width = 0;
        if (!reader.KnownKeys(shape, prefix, {"shape", "color", "from", "to", "width"}) ||
            !reader.Color(shape, prefix, color) || !reader.PointAt(shape, "from", prefix, from) ||
            !reader.PointAt(shape, "to", prefix, to) || !reader.PositiveNumber(shape, "width", prefix, width))
            return;
        const double dx = to.x - from.x, dy = to.y - from.y, length2 = dx * dx + dy * dy;
        // Both of the line's tests rest on this length; zero would divide by zero in t.
        if (length2 == 0)
            return reader.Fail(prefix + "to", "a line needs two different end points");
        const double half = width / 2;
        // Half the width on every side encloses the line at any slope; the test below then trims
        // it to square ends.
        painter.Fill(color, std::min(from.x, to.x) - half, std::min(from.y, to.y) - half,
                     std::max(from.x, to.x) + half, std::max(from.y, to.y) + half,
                     [&](double x, double y)
                     {
                         // Along the line between its ends, and near it across.
                         const double t = ((x - from.x) * dx + (y - from.y) * dy) / length2;
                         // This is the distance from the line times the line's length, so
                         // comparing squares avoids a root. For a line from (0, 0) to (10, 0) of
                         // width 2, the point (4, 0.5) has t = 0.4 and across = -5, and 25 <= 1 *
                         // 100 holds.
                         const double across = ((x - from.x) * dy - (y - from.y) * dx);
                         return t >= 0 && t <= 1 && across * across <= half * half * length2;
                     });
    }
    else
        reader.Fail(prefix + "shape",
                    "unknown shape \"" + kind + "\" (rect, disc, ring, star, polygon or line)");
}
} // namespace

// Leaves error empty on success; otherwise it holds one line for each problem, each ending in a
// newline. The image is sized only after the checks on the sheet itself have passed.
bool DrawSpriteSheet(const std::string& description, const std::string& sourceName, SpriteSheetImage& image,
                     std::string& error)
{
    std::vector<std::string> problems;
    Reader reader(sourceName, problems);
    json root;
    try
    {
        // Parsed with exceptions on, because the parse error carries the byte position that the
        // message turns into a line and column. The handler for it must stand before the one for
        // json::exception, its base class.
        root = json::parse(description);
    }
    catch (const json::parse_error& parseError)
    {
        reader.Fail("", JsonLineAndColumn(description, parseError.byte) +
                            ": not valid JSON: " + JsonErrorReason(parseError.what()));
    }
    catch (const json::exception& otherError)
    {
        reader.Fail("", "not valid JSON: " + JsonErrorReason(otherError.what()));
    }
    // The list is tested first so that text which failed to parse is not reported a second time as
    // not being an object.
    if (problems.empty() && !root.is_object())
        reader.Fail("", "not a JSON object");
    if (problems.empty() && reader.KnownKeys(root, "", {"size", "sprites"}))
    {
        const json size = root.value("size", json());
        // The sizes are compared as 64-bit values before they are narrowed to int below.
        const bool sized = size.is_array() && size.size() == 2 && size[0].is_number_integer() &&
                           size[1].is_number_integer() && size[0].get<int64_t>() > 0 &&
                           size[1].get<int64_t>() > 0 && size[0].get<int64_t>() <= kMaxSpriteSheetSide &&
                           size[1].get<int64_t>() <= kMaxSpriteSheetSide;
        const json sprites = root.value("sprites", json());
        if (!sized)
            reader.Fail("size", "expected [width, height], each from 1 to " +
                                    std::to_string(kMaxSpriteSheetSide) + " pixels, got " + size.dump());
        else if (!sprites.is_array())
            reader.Fail("sprites", "expected an array of sprites, got " + sprites.dump());
        else
        {
            image.width = size[0].get<int>();
            image.height = size[1].get<int>();
            // Every pixel starts as transparent black, and what no shape covers stays that way.
            image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 0);
            for (size_t i = 0; i < sprites.size(); i++)
            {
                const json& sprite = sprites[i];
                const std::string where = "sprites[" + std::to_string(i) + "]";
                // Clears the previous sprite's name, so that an entry without a usable name is
                // reported by its index alone.
                reader.SetSprite("");
                if (!sprite.is_object() || !sprite.contains("name") || !sprite["name"].is_string() ||
                    sprite["name"].get<std::string>().empty())
                {
                    reader.Fail(where, "expected a JSON object with a \"name\", a \"rect\" and \"shapes\"");
                    continue;
                }
                reader.SetSprite(sprite["name"].get<std::string>());
                int rect[4];
                // A bad sprite is skipped, not fatal: the loop goes on so that the others are
                // checked in the same run.
                if (!reader.KnownKeys(sprite, "", {"name", "rect", "shapes"}))
                    continue;
                if (!sprite.contains("rect"))
                {
                    reader.Fail("rect", "missing");
                    continue;
                }
                if (!reader.Rect(sprite["rect"], "rect", rect))
                    continue;
                // The condition Painter depends on: its indices stay within the image only because
                // the whole rect does. A rect that ends exactly at the sheet's edge is accepted.
                if (rect[0] < 0 || rect[1] < 0 || rect[0] + rect[2] > image.width ||
                    rect[1] + rect[3] > image.height)
                {
                    reader.Fail("rect", "reaches outside the " + std::to_string(image.width) + " x " +
                                            std::to_string(image.height) + " sheet");
                    continue;
                }
                const json shapes = sprite.value("shapes", json());
                if (!shapes.is_array())
                {
                    reader.Fail("shapes", "expected an array of shapes, got " + shapes.dump());
                    continue;
                }
                Painter painter(image, rect);
                for (size_t s = 0; s < shapes.size(); s++)
                    DrawShape(reader, painter, shapes[s], "shapes[" + std::to_string(s) + "]");
            }
        }
    }
    error.clear();
    for (const std::string& problem : problems)
        error += problem + "\n";
    return problems.empty();
}

// Messages in error end with a newline on every path that fails, so a caller can print them as
// they are.
bool GenerateSpriteSheet(const std::string& descriptionPath, const std::string& pngPath, std::string& error)
{
    std::ifstream in(descriptionPath, std::ios::binary);
    if (!in)
    {
        error = descriptionPath + ": cannot read the file\n";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    SpriteSheetImage image;
    // The path goes in as the source name, so each message already begins with it, unlike the PNG
    // error below, which has it added.
    if (!DrawSpriteSheet(text.str(), descriptionPath, image, error))
        return false;
    if (!WritePngRGBA(pngPath, image.width, image.height, image.rgba.data(), error))
    {
        error = descriptionPath + ": " + error + "\n";
        return false;
    }
    return true;
}
