/*
 * Turns a JSON description into occlusion data in one pass: parse, check each listed box, then
 * hand the collected lists to Umbra::WriteOcclusionData. Both kinds of list rest on ReadBox for
 * the shape and range of a box. Results gather in local vectors and the output is assigned in the
 * last step, which is how a failed call leaves the caller's bytes alone.
 */
#include "tools/OcclusionDataWriter/OcclusionDescription.h"

#include "Platform/Umbra/Umbra.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace
{
using nlohmann::json;

// Numbers 0-2 fill min and 3-5 fill max: [0, 0, 0, 4, 2, 4] gives min (0, 0, 0) and max (4, 2, 4).
// On false the box may be half filled, so use it only after true.
bool ReadBox(const json& value, Umbra::Box& box)
{
    if (!value.is_array() || value.size() != 6)
        return false;
    for (size_t i = 0; i < 6; ++i)
    {
        // Finite and within float's range: a box of infinities hides nothing
        // or everything.
        if (!value[i].is_number() || !(std::fabs(value[i].get<double>()) <= 1e30))
            return false;
        (i < 3 ? box.min[i] : box.max[i - 3]) = value[i].get<float>();
    }
    // Equal bounds pass, so a flat box is accepted; min 3 with max 2 is not.
    for (int a = 0; a < 3; ++a)
        if (box.min[a] > box.max[a])
            return false;
    return true;
}

bool ReadIndexed(const json& description, const char* key, const std::string& name,
                 std::vector<std::pair<int32_t, Umbra::Box>>& out, std::string& error)
{
    // An absent key counts as an empty list; the caller decides which lists may be empty.
    if (!description.contains(key))
        return true;
    const json& list = description[key];
    if (!list.is_array())
    {
        error = name + ": \"" + key + "\" must be an array";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i)
    {
        // The tests below run left to right, so each type is known before its value is read. The
        // index is compared as 64 bits: 3000000000 is refused instead of wrapping when narrowed to
        // int32_t.
        const json& entry = list[i];
        Umbra::Box box;
        // A user index is a row of the level's renderer (or portal) table.
        if (!entry.is_object() || !entry.contains("user") || !entry["user"].is_number_integer() ||
            entry["user"].get<int64_t>() < 0 || entry["user"].get<int64_t>() > INT32_MAX ||
            !entry.contains("box") || !ReadBox(entry["box"], box))
        {
            error = name + ": " + key + "[" + std::to_string(i) +
                    "]: expected {\"user\": index from 0, \"box\": [6 finite numbers, min <= max]}";
            return false;
        }
        out.emplace_back(entry["user"].get<int32_t>(), box);
    }
    return true;
}
} // namespace

bool BakeOcclusionDescription(const std::string& text, const std::string& name, std::vector<uint8_t>& out,
                              std::string& error)
{
    // The false turns exceptions off, so malformed text comes back as a discarded value.
    const json description = json::parse(text, nullptr, false);
    if (description.is_discarded() || !description.is_object())
    {
        error = name + " is not a JSON object";
        return false;
    }
    std::vector<std::pair<int32_t, Umbra::Box>> objects, gates;
    if (!ReadIndexed(description, "objects", name, objects, error) ||
        !ReadIndexed(description, "gates", name, gates, error))
        return false;
    std::vector<Umbra::Box> occluders;
    if (description.contains("occluders"))
    {
        const json& list = description["occluders"];
        if (!list.is_array())
        {
            error = name + ": \"occluders\" must be an array";
            return false;
        }
        for (size_t i = 0; i < list.size(); ++i)
        {
            Umbra::Box box;
            if (!ReadBox(list[i], box))
            {
                error =
                    name + ": occluders[" + std::to_string(i) + "]: expected 6 finite numbers, min <= max";
                return false;
            }
            occluders.push_back(box);
        }
    }
    // Data without objects hides nothing: a description that lists none is
    // a slip, not a level without occlusion (that one names no data).
    if (objects.empty())
    {
        error = name + ": \"objects\" lists no object";
        return false;
    }
    out = Umbra::WriteOcclusionData(objects, occluders, gates);
    return true;
}
