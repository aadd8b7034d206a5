// The property names the effects keep across frames: an engine that stops
// releases its names and the next hands out other IDs, which a kept name
// must follow.
#include "Managed/Effects/EffectsDraw.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <gtest/gtest.h>

namespace
{
TEST(EffectPropertyTest, AKeptNameFollowsTheEnginesIdsAcrossAReleaseOfItsNames)
{
    Effects::EffectProperty kept("_EffectPropertyTestKept");
    const int32_t first = kept.Id();
    EXPECT_EQ(first, FastPropertyName::FromString("_EffectPropertyTestKept").index);
    EXPECT_EQ(kept.Id(), first);
    EXPECT_STREQ(kept.Name(), "_EffectPropertyTestKept");

    FastPropertyName::ReleaseNameMap();
    // Other names first, so the kept one's old ID now names something else.
    for (const char* other : {"_EffectPropertyTestA", "_EffectPropertyTestB", "_EffectPropertyTestC"})
        FastPropertyName::FromString(other);
    EXPECT_EQ(kept.Id(), FastPropertyName::FromString("_EffectPropertyTestKept").index);
}
} // namespace
