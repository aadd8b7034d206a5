/*
 * Splits text such as "3,-1" at its first comma and parses each half with from_chars.
 */
#include "Game/Actors/ActorSetup.h"

#include "Game/ZN/ZNText.h"

#include <charconv>

namespace GameActors
{
std::pair<int32_t, int32_t> TurnPair(System::String* text)
{
    const std::string s = ZN::Utf8(text);
    const size_t comma = s.find(',');
    if (comma == std::string::npos)
        return {0, 0};
    int32_t a = 0;
    int32_t b = 0;
    auto first = std::from_chars(s.data(), s.data() + comma, a);
    auto second = std::from_chars(s.data() + comma + 1, s.data() + s.size(), b);
    // from_chars skips no leading space, so "3, 1" gives {0, 0}.
    if (first.ec != std::errc() || second.ec != std::errc())
        return {0, 0};
    return {a, b};
}
} // namespace GameActors
