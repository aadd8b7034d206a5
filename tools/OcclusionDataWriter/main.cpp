// OcclusionDataWriter <description.json> <output>: writes baked occlusion
// data. The description:
//   {"objects": [{"user": 0, "box": [minX, minY, minZ, maxX, maxY, maxZ]}, ...],
//    "occluders": [[minX, minY, minZ, maxX, maxY, maxZ], ...],
//    "gates": [{"user": 3, "box": [...]}, ...]}
// A slip names the entry and exits with 1.
#include "Platform/Umbra/Umbra.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
bool ReadBox(const nlohmann::json& value, Umbra::Box& box)
{
    if (!value.is_array() || value.size() != 6)
        return false;
    for (size_t i = 0; i < 6; ++i)
    {
        if (!value[i].is_number())
            return false;
        (i < 3 ? box.min[i] : box.max[i - 3]) = value[i].get<float>();
    }
    for (int a = 0; a < 3; ++a)
        if (box.min[a] > box.max[a])
            return false;
    return true;
}

bool ReadIndexed(const nlohmann::json& list, const char* name,
                 std::vector<std::pair<int32_t, Umbra::Box>>& out)
{
    if (list.is_null())
        return true;
    if (!list.is_array())
    {
        std::fprintf(stderr, "OcclusionDataWriter: \"%s\" must be an array\n", name);
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i)
    {
        const nlohmann::json& entry = list[i];
        Umbra::Box box;
        if (!entry.is_object() || !entry.contains("user") || !entry["user"].is_number_integer() ||
            !entry.contains("box") || !ReadBox(entry["box"], box))
        {
            std::fprintf(stderr,
                         "OcclusionDataWriter: %s[%zu]: expected {\"user\": index, \"box\": [6 numbers, min "
                         "<= max]}\n",
                         name, i);
            return false;
        }
        out.emplace_back(entry["user"].get<int32_t>(), box);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: OcclusionDataWriter <description.json> <output>\n");
        return 1;
    }
    std::ifstream in(argv[1]);
    const nlohmann::json description = nlohmann::json::parse(in, nullptr, false);
    if (description.is_discarded() || !description.is_object())
    {
        std::fprintf(stderr, "OcclusionDataWriter: %s is not a JSON object\n", argv[1]);
        return 1;
    }
    std::vector<std::pair<int32_t, Umbra::Box>> objects, gates;
    std::vector<Umbra::Box> occluders;
    if (!ReadIndexed(description.value("objects", nlohmann::json()), "objects", objects) ||
        !ReadIndexed(description.value("gates", nlohmann::json()), "gates", gates))
        return 1;
    const nlohmann::json list = description.value("occluders", nlohmann::json::array());
    for (size_t i = 0; i < list.size(); ++i)
    {
        Umbra::Box box;
        if (!ReadBox(list[i], box))
        {
            std::fprintf(stderr, "OcclusionDataWriter: occluders[%zu]: expected 6 numbers, min <= max\n", i);
            return 1;
        }
        occluders.push_back(box);
    }
    const std::vector<uint8_t> bytes = Umbra::WriteOcclusionData(objects, occluders, gates);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out.good() ? 0 : 1;
}
