#pragma once
// The stage-spot document of an episode map, read: its episode label, its
// grid size (1 to 128 tiles a side) and at most 256 spots, each handed on
// as it is read. A bad document raises a managed FormatException naming
// the element; spots handed on before it stay with the caller.
#include "Platform/Nabrix/Runtime.h"

#include <cstdint>
#include <functional>
#include <string>

namespace GameMapFiles
{
struct StageSpotFields
{
    std::string spotID;
    int32_t x = 0;
    int32_t y = 0;
    std::string type;
    std::string stageID;
    std::string prerequisiteType;
    int32_t prerequisiteValue = -1;
};

constexpr int32_t kMaxStageSpotsPerFile = 256;
constexpr int32_t kMaxStageSpotFileBytes = 1 << 20;

std::string ReadStageSpotEpisode(System::String* text);
// Width and height of the grid.
std::pair<int32_t, int32_t> ReadStageSpotSize(System::String* text);
void ReadStageSpots(System::String* text, const std::function<void(const StageSpotFields&)>& each);
} // namespace GameMapFiles
