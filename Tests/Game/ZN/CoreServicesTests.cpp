// The in-house core services: log lines with the UTC and local time prefix
// and their two switches, joining requests into one completion, the clock
// offset and date parsing, and the platform adapters' fixed answers.
#include "Game/ZN/ZNCallback.h"
#include "Game/ZN/ZNPlatform.h"
#include "Runtime/Core/Logging.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <ctime>

namespace CoreServicesTests
{

namespace
{
using namespace GameTests;
using ZN::ZNCallback;
using ZN::ZNCallbackOnFinish;
using ZN::ZNCallbackVoidFromFinish;
using ZN::ZNDebug;
using ZN::ZNTimeHelper;

// A request that reports the results it is given, one per call of Start.
struct FakeRequest : System::Object
{
    NABRIX_CLASS_BODY(FakeRequest);
    bool result;
    // Calls back before it returns, so nothing is left pending and requests finish in the order
    // they are started.
    void Start(ZNCallbackOnFinish* callback) { callback->Invoke(result); }
};

// Kept outside any object because OnFinish is static and has no instance to record into. Join
// empties it before each run.
std::vector<bool> g_Finished;

struct FinishRecorder : System::Object
{
    NABRIX_CLASS_BODY(FinishRecorder);
    static void OnFinish(bool isSuccess) { g_Finished.push_back(isSuccess); }
};
} // namespace

NABRIX_DEFINE_CLASS(FakeRequest, System::Object, "GameTests", "", "FakeRequest")
{
    b.Field<&FakeRequest::result>("result");
    b.Method<&FakeRequest::Start>("Start");
}

NABRIX_DEFINE_CLASS(FinishRecorder, System::Object, "GameTests", "", "FinishRecorder")
{
    b.Method<&FinishRecorder::OnFinish>("OnFinish");
}

namespace
{
// The UTC time zone, or one `hoursAhead` of it, while it lives.
class TimeZone
{
public:
    // The previous value is copied into a string because the pointer from getenv may not survive
    // the setenv below. The sign is turned round for POSIX: 9 hours ahead becomes "XST-9", and one
    // hour behind, -1, becomes "XST1".
    explicit TimeZone(int hoursAhead)
    {
        const char* previous = std::getenv("TZ");
        // Keeps an unset variable apart from one set to an empty string, so the destructor can
        // restore either state.
        m_Had = previous != nullptr;
        if (previous)
            m_Previous = previous;
        // POSIX counts the offset westward.
        setenv("TZ", ("XST" + std::to_string(-hoursAhead)).c_str(), 1);
        // Makes the C library read the changed variable; the destructor does the same after
        // restoring it.
        tzset();
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
    // the zone does not leak into later tests.
    ~TimeZone()
    {
        if (m_Had)
            setenv("TZ", m_Previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_Had;
    std::string m_Previous;
};

using CoreServicesTest = GameStorageTest;

TEST_F(CoreServicesTest, LogLinesCarryTheUtcAndLocalTimeAndFollowTheirSwitch)
{
    TimeZone zone(-1); // one hour behind
    // 2015-03-04 23:59:59 UTC; the line is written well within the second.
    ZNTimeHelper::SetCustomTimestamp(1425513599.0);
    // Capture starts after the clock is set, because SetCustomTimestamp writes a line of its own
    // that would spoil the count of one.
    LogCapture log;
    ZNDebug::Log(S("x"));
    ASSERT_EQ(log.Entries().size(), 1u);
    // A result of 0 from rfind with start position 0 means that the entry begins with this text;
    // whatever follows the message is ignored. The local clock shows 22 because the zone is one
    // hour behind.
    EXPECT_EQ(log.Entries()[0].text.rfind("23:59:59U(22:59:59L) => x", 0), 0u) << log.Entries()[0].text;
    EXPECT_EQ(log.Entries()[0].level, kConsoleLevelLog);

    const struct
    {
        // Lets the remaining writers share one loop, each paired with the console level it must
        // use.
        void (*write)(System::Object*);
        int level;
    } levels[] = {{&ZNDebug::LogWarning, kConsoleLevelWarning},
                  {&ZNDebug::LogError, kConsoleLevelError},
                  {&ZNDebug::CoreLog, kConsoleLevelLog},
                  {&ZNDebug::CoreLogWarning, kConsoleLevelWarning},
                  {&ZNDebug::CoreLogError, kConsoleLevelError}};
    for (const auto& l : levels)
    {
        log.Clear();
        l.write(S("y"));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, l.level);
        EXPECT_NE(log.Entries()[0].text.find("U(22:59:59L) => y"), std::string::npos);
    }

    // The plain family is switched off; the core family still writes.
    ZNDebug::isDebug = false;
    log.Clear();
    ZNDebug::Log(S("quiet"));
    ZNDebug::LogError(S("quiet"));
    EXPECT_TRUE(log.Entries().empty()) << log.Text();
    ZNDebug::CoreLog(S("core"));
    EXPECT_TRUE(log.Contains("=> core"));
    // The core family obeys only this second switch: it still wrote a line above with isDebug off.
    ZNDebug::isCoreDebug = false;
    log.Clear();
    ZNDebug::CoreLogWarning(S("quiet"));
    EXPECT_TRUE(log.Entries().empty()) << log.Text();
}

// One join over requests that report the given results.
std::vector<bool> Join(const std::vector<bool>& results, bool withCallback, std::vector<std::string>& lines)
{
    // Results from the previous join would otherwise be counted as this one's.
    g_Finished.clear();
    auto* requests = nabrix::ArrayOf<ZNCallbackVoidFromFinish*>::New((int32_t)results.size());
    for (size_t i = 0; i < results.size(); ++i)
    {
        FakeRequest* request = nabrix::New<FakeRequest>();
        request->result = results[i];
        (*requests)[(int32_t)i] =
            ZN::MakeDelegate<ZNCallbackVoidFromFinish, FakeRequest, &FakeRequest::Start>(request);
    }
    // OnFinish is static, so the delegate needs no target. Without a callback the join receives
    // null and must still run and log its requests.
    ZNCallbackOnFinish* callback =
        withCallback
            ? ZN::MakeDelegate<ZNCallbackOnFinish, FinishRecorder, &FinishRecorder::OnFinish>(nullptr)
            : nullptr;
    LogCapture log;
    // The fake requests answer at once, so both the recorded results and the log are complete when
    // this returns.
    ZNCallback::JoinRequest(callback, requests);
    lines.clear();
    // Keeps only the message: the text after the arrow, up to the line break. The 3 is the length
    // of "=> ", added to the start and taken off the length, so an entry ending in "=> 1 / 3 =
    // True" before its line break gives "1 / 3 = True".
    for (const CapturedConsoleText& entry : log.Entries())
        lines.push_back(entry.text.substr(entry.text.find("=> ") + 3,
                                          entry.text.find('\n') - entry.text.find("=> ") - 3));
    return g_Finished;
}

// For true, false, true the count goes to 1 / 3, then 2 / 3, where the failure is reported. The
// third result still gets a line, but the count stays at 2 and the callback is not called again.
// With no callback the lines are the same and nothing is recorded.
TEST_F(CoreServicesTest, AJoinReportsOnceAtTheLastSuccessOrTheFirstFailure)
{
    const struct
    {
        std::vector<bool> results;
        bool withCallback;
        std::vector<bool> reported;
        std::vector<std::string> lines;
    } cases[] = {
        {{true, true, true}, true, {true}, {"1 / 3 = True", "2 / 3 = True", "3 / 3 = True"}},
        {{true, false, true},
         true,
         {false},
         {"1 / 3 = True", "2 / 3 = False", "2 / 3 = True but already finish."}},
        {{false, false}, true, {false}, {"1 / 2 = False", "1 / 2 = False but already finish."}},
        {{true, true}, false, {}, {"1 / 2 = True", "2 / 2 = True"}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> lines;
        // This call also fills lines, so it has to come before the comparison below.
        EXPECT_EQ(Join(c.results, c.withCallback, lines), c.reported);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(CoreServicesTest, TheClockOffsetMakesTheTimestampReadTheGivenTimeAndRunOn)
{
    // Read before the offset is set, to work out what the offset should be.
    const double device = (double)std::time(nullptr);
    LogCapture log;
    ZNTimeHelper::SetCustomTimestamp(1000000000.0);
    EXPECT_NEAR(ZNTimeHelper::get_currentTimestamp(), 1000000000.0, 1.0);
    // The two clock readings are taken at different moments and std::time counts whole seconds,
    // hence the tolerance.
    EXPECT_NEAR(ZNTimeHelper::customInterval, 1000000000.0 - device, 2.0);
    // The minus sign is expected because the chosen time, in 2001, lies behind the device clock.
    EXPECT_TRUE(log.Contains("ZNTimeHelper.SetCustomTimestamp : customInterval >> -")) << log.Text();
    System::DateTime now = ZNTimeHelper::get_currentDateTime();
    EXPECT_EQ(now.get_Year(), 2001); // 2001-09-09 01:46:40 UTC
    EXPECT_EQ(now.get_Kind(), System::DateTimeKind::Utc);

    log.Clear();
    // Zero does not move the clock to 1970. It removes the offset, so the timestamp follows the
    // device again, and it writes no log line.
    ZNTimeHelper::SetCustomTimestamp(0);
    EXPECT_EQ(ZNTimeHelper::customInterval, 0);
    EXPECT_NEAR(ZNTimeHelper::get_currentTimestamp(), (double)std::time(nullptr), 2.0);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(CoreServicesTest, UnixTimestampsConvertWithoutMovingLocalDates)
{
    System::DateTime origin = ZNTimeHelper::get_originDateTime();
    EXPECT_EQ(origin.get_Year(), 1970);
    EXPECT_EQ(origin.get_Kind(), System::DateTimeKind::Utc);
    // This is 2015-03-04 05:06:07.25 UTC; the quarter second has to survive the conversion in both
    // directions.
    System::DateTime date = ZNTimeHelper::ConvertFromUnixTimestamp(1425445567.25);
    EXPECT_EQ(date.get_Hour(), 5);
    EXPECT_EQ(date.get_Second(), 7);
    EXPECT_DOUBLE_EQ(ZNTimeHelper::ConvertToUnixTimestamp(date), 1425445567.25);
    // A local date-time's clock fields count as they are.
    TimeZone zone(9);
    // Midnight one day after the origin gives 86400. Were the nine-hour zone applied, the result
    // would be 86400 - 32400 = 54000.
    System::DateTime local = System::DateTime::New(1970, 1, 2, 0, 0, 0, System::DateTimeKind::Local);
    EXPECT_DOUBLE_EQ(ZNTimeHelper::ConvertToUnixTimestamp(local), 86400.0);
}

// Single-digit months and days are accepted, and so is text around the date. A time without
// seconds is not taken: "05:06" leaves the clock at midnight though the date is found. The order
// must be year, month, day, so "4.3.2015" finds nothing.
TEST_F(CoreServicesTest, DatesAreFoundAnywhereInATextWithOrWithoutTheTime)
{
    const struct
    {
        const char* text;
        bool found;
        int y, mo, d, h, mi, s;
    } cases[] = {
        {"due 2015-03-04 05:06:07 UTC", true, 2015, 3, 4, 5, 6, 7},
        {"2015-3-4", true, 2015, 3, 4, 0, 0, 0},
        {"x2015-03-04 05:06", true, 2015, 3, 4, 0, 0, 0},
        {"4.3.2015", false, 0, 0, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // A starting value unlike any expected result, with an unspecified kind, shows both that a
        // failed search leaves it alone and that a successful one sets the kind.
        System::DateTime result =
            System::DateTime::New(2000, 1, 1, 0, 0, 0, System::DateTimeKind::Unspecified);
        EXPECT_EQ(ZNTimeHelper::ConvertFromString(result, S(c.text)), c.found) << c.text;
        if (!c.found)
        {
            EXPECT_EQ(result.get_Year(), 2000) << "left as it was: " << c.text;
            // The date columns of a row that finds nothing are fillers and are not compared.
            continue;
        }
        EXPECT_EQ(result.get_Kind(), System::DateTimeKind::Utc);
        EXPECT_EQ(result.get_Year(), c.y) << c.text;
        EXPECT_EQ(result.get_Month(), c.mo) << c.text;
        EXPECT_EQ(result.get_Day(), c.d) << c.text;
        EXPECT_EQ(result.get_Hour(), c.h) << c.text;
        EXPECT_EQ(result.get_Minute(), c.mi) << c.text;
        EXPECT_EQ(result.get_Second(), c.s) << c.text;
    }
    System::DateTime local = ZNTimeHelper::get_originDateTime();
    // The optional third argument sets the kind of the result; without it the rows above come out
    // as UTC.
    EXPECT_TRUE(ZNTimeHelper::ConvertFromString(local, S("2015-03-04"), System::DateTimeKind::Local));
    EXPECT_EQ(local.get_Kind(), System::DateTimeKind::Local);
    // A date outside the calendar is refused as .NET's DateTime refuses it.
    EXPECT_EQ(Raised(
                  []
                  {
                      System::DateTime result = ZNTimeHelper::get_originDateTime();
                      // The text has the shape of a date, so this raises an exception instead of
                      // returning false as a text without a date does.
                      ZNTimeHelper::ConvertFromString(result, S("2015-13-40"));
                  }),
              "ArgumentOutOfRangeException");
}

TEST_F(CoreServicesTest, PlatformAdaptersAnswerWithTheirFixedResults)
{
    EXPECT_EQ(Utf8(ZNPlatform::GetDeviceModel()), "editor");
    EXPECT_EQ(Utf8(ZNPlatform::GetOSVersion()), "3.5.7");
    EXPECT_EQ(ZNPlatform::AndroidCheckNetworkStatus(), 0);
    EXPECT_FALSE(ZNPlatform::GPGSIsAuthenticated());
    ZNPlatform::set_currentServerUnixTime(1000.0);
    const double server = ZNPlatform::get_currentServerUnixTime();
    // Only a lower bound is checked, since time may pass between setting the server time and
    // reading it.
    EXPECT_GE(server, 1000.0);
    // The server time comes back in whole seconds.
    EXPECT_EQ(server, std::floor(server));

    LogCapture log;
    ZNPlatform::InvokeAndroidLockScreen();
    EXPECT_FALSE(ZNNotification::LocalNotificationSetup(LOCALPUSHTYPE::EnergyFull, S("full"), 10.0));
    EXPECT_FALSE(ZNNotification::LocalNotificationCancel(LOCALPUSHTYPE::DailyCheck));
    ZNNotification::AllLocalNotificationCancel();
    EXPECT_FALSE(ZNNotification::_AllLocalNotificationCancel());
    std::vector<std::string> lines;
    // Only the first line of each entry is compared. The five calls above leave four entries, in
    // this order.
    for (const CapturedConsoleText& entry : log.Entries())
        lines.push_back(entry.text.substr(0, entry.text.find('\n')));
    EXPECT_EQ(lines, (std::vector<std::string>{"Cant invoke lockscreen on a non Android Device",
                                               "Called external method _LocalNotificationSetup()",
                                               "Called external method _LocalNotificationCancel()",
                                               "AllLocalNotificationCancel Called"}));
    EXPECT_EQ(log.Entries()[0].level, kConsoleLevelWarning);
    // The server time is static state, so it is set back to 0 to keep the 1000 out of later tests.
    ZNPlatform::set_currentServerUnixTime(0);
}
} // namespace
} // namespace CoreServicesTests
