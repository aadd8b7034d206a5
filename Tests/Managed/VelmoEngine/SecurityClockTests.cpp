// VelmoEngine.Security refuses every assembly image, and SystemClock.now is
// the local date and time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Managed/VelmoEngine/Security.h"
#include "Platform/Nabrix/Corlib/Reflection.h"

using VelmoEngine::Security;
using VelmoEngine::SystemClock;

namespace
{
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr int64_t kTicksPerSecond = 10000000LL;

nabrix::ArrayOf<uint8_t>* Bytes(const std::vector<uint8_t>& bytes)
{
    auto* array = nabrix::ArrayOf<uint8_t>::New((int32_t)bytes.size());
    for (size_t i = 0; i < bytes.size(); i++)
        (*array)[(int32_t)i] = bytes[i];
    return array;
}

int64_t UtcTicksNow()
{
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                     .count() /
                                 100;
}

// Sets TZ for the test and puts the previous one back.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* previous = std::getenv("TZ"))
            m_Previous = previous, m_Had = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_Had)
            setenv("TZ", m_Previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_Previous;
    bool m_Had = false;
};
} // namespace

TEST(ManagedSecurity, LoadAndVerifyAssemblyIsNullForEveryImage)
{
    // The start of a PE image as a compiler writes it, an empty array, none.
    const std::vector<uint8_t> peStart = {'M', 'Z', 0x90, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xff, 0xff, 0, 0};
    nabrix::ArrayOf<uint8_t>* images[] = {Bytes(peStart), Bytes({}), nullptr};
    for (nabrix::ArrayOf<uint8_t>* image : images)
        EXPECT_EQ(Security::LoadAndVerifyAssembly(image), nullptr);

    // And as a script calls it, through the class's metadata.
    const nabrix::Method* method = nabrix::FindMethod(Security::StaticClass(), "LoadAndVerifyAssembly", 1);
    ASSERT_NE(method, nullptr);
    void* args[] = {Bytes(peStart)};
    System::Object* exception = nullptr;
    EXPECT_EQ(nabrix::RuntimeInvoke(method, nullptr, args, &exception), nullptr);
    EXPECT_EQ(exception, nullptr);
}

TEST(ManagedSystemClock, NowIsTheLocalDateAndTime)
{
    struct Case
    {
        const char* zone;
        int64_t offsetSeconds;
    };
    // POSIX zones: the sign is west-positive.
    for (const Case c : {Case{"UTC0", 0}, Case{"IST-5:30", 5 * 3600 + 1800}, Case{"PST8", -8 * 3600}})
    {
        ScopedTimeZone zone(c.zone);
        const int64_t before = UtcTicksNow();
        const int64_t now = SystemClock::get_now().get_Ticks();
        const int64_t after = UtcTicksNow();
        EXPECT_GE(now - c.offsetSeconds * kTicksPerSecond, before) << c.zone;
        EXPECT_LE(now - c.offsetSeconds * kTicksPerSecond, after) << c.zone;
    }
}
