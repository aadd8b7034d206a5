// Wind sources: the empty list, spherical sources out of reach and in it,
// directional sources along their forward axis, and the pulse over time.
#include "Runtime/Core/WindSources.h"
#include "Runtime/Math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const AABB kBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

TEST(WindSourcesTest, TheEmptyListBlowsNothing)
{
    const Vector4f wind = ComputeWindAt(GetWindSourceList(), kBox, 3.5f);
    EXPECT_EQ(wind.x, 0);
    EXPECT_EQ(wind.y, 0);
    EXPECT_EQ(wind.z, 0);
    EXPECT_EQ(wind.w, 0);
}

TEST(WindSourcesTest, SourcesBlowByTheirModeAndPulse)
{
    struct Case
    {
        const char* what;
        WindSource source;
        float time;
        Vector4f expected;
    } cases[] = {
        {"directional without pulse: its strength along forward, turbulence in w",
         []
         {
             WindSource s;
             s.forward = Vector3f(0, 0, 2);
             s.mainStrength = 3;
             s.turbulence = 0.5f;
             return s;
         }(),
         7, Vector4f(0, 0, 3, 0.5f)},
        {"spherical out of reach",
         []
         {
             WindSource s;
             s.mode = 1;
             s.position = Vector3f(10, 0, 0);
             s.radius = 5;
             s.mainStrength = 3;
             return s;
         }(),
         0, Vector4f(0, 0, 0, 0)},
        {"spherical in reach: from the source to half an extent above the centre, weakened by distance",
         []
         {
             WindSource s;
             s.mode = 1;
             s.position = Vector3f(0, 0.5f, -4);
             s.radius = 6;
             s.mainStrength = 2;
             s.turbulence = 1;
             return s;
         }(),
         0, Vector4f(0, 0, 2 * (1 - 9.0f / 36), 1 - 9.0f / 36)},
        {"directional pulsing: at phase 0 the three cosines make 1 + 0.999 x magnitude",
         []
         {
             WindSource s;
             s.forward = Vector3f(1, 0, 0);
             s.mainStrength = 1;
             s.pulseMagnitude = 1;
             s.pulseFrequency = 2;
             return s;
         }(),
         0, Vector4f(1.999f, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Vector4f wind = ComputeWindForce(c.source, kBox, c.time);
        EXPECT_NEAR(wind.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(wind.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(wind.z, c.expected.z, 1e-5f);
        EXPECT_NEAR(wind.w, c.expected.w, 1e-5f);
    }
}

TEST(WindSourcesTest, TheListSumsItsSourcesInOrder)
{
    WindSource& list = GetWindSourceList();
    WindSource a, b;
    a.forward = Vector3f(1, 0, 0);
    a.mainStrength = 1;
    b.forward = Vector3f(0, 1, 0);
    b.mainStrength = 2;
    b.turbulence = 3;
    for (WindSource* s : {&a, &b})
    {
        s->prev = list.prev;
        s->next = &list;
        list.prev->next = s;
        list.prev = s;
    }
    const Vector4f wind = ComputeWindAt(list, kBox, 0);
    list.prev = list.next = &list;
    EXPECT_FLOAT_EQ(wind.x, 1);
    EXPECT_FLOAT_EQ(wind.y, 2);
    EXPECT_FLOAT_EQ(wind.w, 3);
}
} // namespace
