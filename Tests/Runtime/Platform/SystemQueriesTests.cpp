// The engine's questions about the machine and the user: preferred language,
// internet reachability, capture permissions, memory and processor type.
#include "Platform/AVFoundation/AVCaptureDevice.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/SystemConfiguration/SCNetworkReachability.h"
#include "Platform/UIKit/UIDevice.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/SystemInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <thread>
#include <vector>

namespace
{
TEST(SystemLanguage, LanguageCodesMapToTheScriptingLanguages)
{
    // The part before the hyphen decides, so en-GB counts as en. Old and new codes share a number
    // (iw and he, in and id), and so do hr and sr. Matching is case-sensitive: EN is as unknown as
    // xx and gives 40, like an empty or null code. 0 is a real language, that of af, and must not
    // be taken for unknown.
    const struct
    {
        const char* code;
        int32_t language;
    } cases[] = {
        {"en", 10}, {"en-GB", 10},   {"pt-BR", 28}, {"pt-PT", 28}, {"zh-Hans", 6}, {"zh-Hant-HK", 6},
        {"iw", 17}, {"he", 17},      {"in", 20},    {"id", 20},    {"nb", 26},     {"no", 26},
        {"hr", 31}, {"sr-Latn", 31}, {"de-CH", 15}, {"af", 0},     {"vi", 39},     {"uk", 38},
        {"xx", 40}, {"EN", 40},      {"e", 40},     {"", 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFromCode(c.code), c.language) << c.code;
    EXPECT_EQ(LanguageFromCode(nullptr), 40);
}

class PreferredLanguageTest : public testing::Test
{
protected:
    void TearDown() override
    {
        NSUserDefaults::resetGlobalDomain();
        ResetPreferredLanguageForTesting();
    }
};

TEST_F(PreferredLanguageTest, TheFirstPreferredLanguageIsReadOnceForTheRun)
{
    NSUserDefaults::setGlobalDomainStringArray("AppleLanguages", {"pt-BR", "en"});
    // The reset comes before the first question, so an answer remembered earlier in the process
    // cannot be returned in place of the list just set.
    ResetPreferredLanguageForTesting();
    EXPECT_EQ(GetSystemLanguage(), 28);
    NSUserDefaults::setGlobalDomainStringArray("AppleLanguages", {"ja"});
    EXPECT_EQ(GetSystemLanguage(), 28) << "kept for the rest of the run";
}

TEST_F(PreferredLanguageTest, NoPreferredLanguageIsUnknownForTheRestOfTheRun)
{
    NSUserDefaults::setGlobalDomainStringArray("AppleLanguages", {});
    ResetPreferredLanguageForTesting();
    // An empty list is an answer too: 40 is remembered, and the fr set afterwards is not read.
    EXPECT_EQ(GetSystemLanguage(), 40);
    NSUserDefaults::setGlobalDomainStringArray("AppleLanguages", {"fr"});
    EXPECT_EQ(GetSystemLanguage(), 40);
}

TEST(SystemLanguage, TheHostsLocaleEnvironmentNamesThePreferredLanguages)
{
    using Languages = std::vector<std::string>;
    // The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty names the locale.
    // LANGUAGE, a list divided by colons, then takes precedence unless the list holds no name or
    // the locale is the C one. Codeset and modifier are cut off and the underscore becomes a
    // hyphen: de_DE.ISO-8859-1@euro gives de-DE. From sv:en_GB:C the C entry is dropped, leaving
    // sv and en-GB.
    const struct
    {
        const char *language, *lcAll, *lcMessages, *lang;
        Languages expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", {"pt-BR"}},
        {nullptr, nullptr, nullptr, "de_DE.ISO-8859-1@euro", {"de-DE"}},
        {nullptr, "fr_FR.UTF-8", "it_IT.UTF-8", "de_DE.UTF-8", {"fr-FR"}},
        {nullptr, "", "it_IT.UTF-8", "de_DE.UTF-8", {"it-IT"}},
        {nullptr, nullptr, nullptr, "ja", {"ja"}},
        {"sv:en_GB:C", nullptr, nullptr, "de_DE.UTF-8", {"sv", "en-GB"}},
        {"", nullptr, nullptr, "de_DE.UTF-8", {"de-DE"}},
        {"::", nullptr, nullptr, "de_DE.UTF-8", {"de-DE"}},
        // The C locale names no language, whatever LANGUAGE says.
        {"de", nullptr, nullptr, "C.UTF-8", {}},
        {nullptr, "POSIX", nullptr, "de_DE.UTF-8", {}},
        {nullptr, nullptr, nullptr, "C", {}},
        {nullptr, nullptr, nullptr, nullptr, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NSUserDefaults::PreferredLanguagesFromLocaleEnvironment(c.language, c.lcAll, c.lcMessages,
                                                                          c.lang),
                  c.expected)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
}

class ReachabilityTest : public testing::Test
{
protected:
    // Flags set for a test apply to the whole process, so later tests would see them without this.
    void TearDown() override { SCNetworkReachabilityUseMachineForTesting(); }
};

TEST_F(ReachabilityTest, TheDefaultRoutesFlagsGiveTheNetworkReachability)
{
    const uint32_t reachable = kSCNetworkReachabilityFlagsReachable;
    const uint32_t required = kSCNetworkReachabilityFlagsConnectionRequired;
    const uint32_t cellular = kSCNetworkReachabilityFlagsIsWWAN;
    // 1 is the carrier's network, 2 another network and 0 none. Without the reachable flag the
    // result is 0. A required connection also makes it 0, except on the cellular network, where it
    // still gives 1, so the required flag must not settle the result before the cellular one is
    // looked at.
    const struct
    {
        uint32_t flags;
        int32_t reachability;
    } cases[] = {
        {0, 0},
        {required, 0},
        {cellular, 0},
        {reachable, 2},
        {reachable | kSCNetworkReachabilityFlagsIsDirect, 2},
        {reachable | required, 0},
        {reachable | cellular, 1},
        {reachable | cellular | required, 1},
        {reachable | kSCNetworkReachabilityFlagsTransientConnection |
             kSCNetworkReachabilityFlagsIsLocalAddress,
         2},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ReachabilityFromFlags(c.flags), c.reachability) << std::hex << c.flags;
        SCNetworkReachabilitySetFlagsForTesting(true, c.flags);
        EXPECT_EQ(GetInternetReachability(), c.reachability) << std::hex << c.flags;
    }
    EXPECT_EQ(SCNetworkReachabilityLiveReferencesForTesting(), 0) << "every reference released";
}

TEST_F(ReachabilityTest, UnreadableFlagsAreNotReachable)
{
    // The flags say reachable, but the false makes reading them fail. A query that ignored the
    // failure would answer 2 instead of 0; the reference has to be released on this path too.
    SCNetworkReachabilitySetFlagsForTesting(false, kSCNetworkReachabilityFlagsReachable);
    EXPECT_EQ(GetInternetReachability(), 0);
    EXPECT_EQ(SCNetworkReachabilityLiveReferencesForTesting(), 0);
}

TEST_F(ReachabilityTest, ThisMachineAnswersFromItsInterfaces)
{
    // Loopback never counts: a machine with only it is not reachable; any
    // machine answers 0 or 2, never the carrier's network.
    const int32_t reachability = GetInternetReachability();
    EXPECT_TRUE(reachability == 0 || reachability == 2) << reachability;
    EXPECT_EQ(SCNetworkReachabilityCreateWithAddress(nullptr), nullptr);
}

class CaptureAuthorizationTest : public testing::Test
{
protected:
    void SetUp() override { m_Version = UIDevice::currentDevice()->systemVersion(); }
    void TearDown() override
    {
        AVCaptureDevice::resetAuthorizationStatuses();
        UIDevice::currentDevice()->setSystemVersion(m_Version);
    }
    std::string m_Version;
};

TEST_F(CaptureAuthorizationTest, TheUsersChoiceForCameraAndMicrophone)
{
    // Undetermined gives 0, authorized 1, and both denied and restricted 2. Kind 1 asks for the
    // camera and kind 2 for the microphone; several rows give the two different choices so that a
    // mix-up shows. Another kind gives 2 even on 6.1.3, where camera and microphone are allowed
    // whatever the stored choice.
    const struct
    {
        const char* system;
        AVAuthorizationStatus video, audio;
        int32_t camera, microphone, other;
    } cases[] = {
        {"9.0", AVAuthorizationStatusNotDetermined, AVAuthorizationStatusNotDetermined, 0, 0, 2},
        {"9.0", AVAuthorizationStatusAuthorized, AVAuthorizationStatusDenied, 1, 2, 2},
        {"7.0", AVAuthorizationStatusRestricted, AVAuthorizationStatusAuthorized, 2, 1, 2},
        {"8.1.2", AVAuthorizationStatusDenied, AVAuthorizationStatusRestricted, 2, 2, 2},
        // Before 7.0 the capture devices cannot tell: capture is allowed.
        {"6.1.3", AVAuthorizationStatusDenied, AVAuthorizationStatusNotDetermined, 1, 1, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.system);
        UIDevice::currentDevice()->setSystemVersion(c.system);
        AVCaptureDevice::setAuthorizationStatusForMediaType(AVMediaTypeVideo, c.video);
        AVCaptureDevice::setAuthorizationStatusForMediaType(AVMediaTypeAudio, c.audio);
        EXPECT_EQ(QueryCaptureAuthorization(1), c.camera);
        EXPECT_EQ(QueryCaptureAuthorization(2), c.microphone);
        for (int32_t kind : {3, 0, -1})
            EXPECT_EQ(QueryCaptureAuthorization(kind), c.other) << kind;
    }
}

// The system's answers, counted.
int g_HardwareAsks = 0;
int g_StatisticsAsks = 0;
bool g_HardwareAnswers = true;
bool g_StatisticsAnswer = true;

bool CountedHardwareMemory(uint64_t& bytes)
{
    ++g_HardwareAsks;
    // 3 GiB are 3072 MiB, and the extra 1048575 bytes are one short of another MiB, so the result
    // has to be rounded down to 3072.
    bytes = 3221225472ull + 1048575; // 3 GiB and a part of a MiB
    // The amount is filled in even when the answer is false, so a caller that ignored the result
    // would be caught reporting 3072.
    return g_HardwareAnswers;
}

bool CountedStatistics(VMPageCounts& counts)
{
    ++g_StatisticsAsks;
    counts.freePages = 1000;
    counts.activePages = 2000;
    counts.inactivePages = 3000;
    counts.wiredPages = 2192;
    counts.pageSize = 16384;
    return g_StatisticsAnswer;
}

class PhysicalMemoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_HardwareAsks = g_StatisticsAsks = 0;
        g_HardwareAnswers = g_StatisticsAnswer = true;
        // Each test counts from a first question, so installing these queries must also make the
        // engine forget an amount it remembered.
        SetPhysicalMemoryQueriesForTesting(&CountedHardwareMemory, &CountedStatistics);
    }
    void TearDown() override { SetPhysicalMemoryQueriesForTesting(nullptr, nullptr); }
};

TEST_F(PhysicalMemoryTest, TheHardwaresMemoryIsAskedOnceAndRemembered)
{
    EXPECT_EQ(GetPhysicalMemoryMB(), 3072);
    EXPECT_EQ(GetPhysicalMemoryMB(), 3072);
    EXPECT_EQ(g_HardwareAsks, 1);
    EXPECT_EQ(g_StatisticsAsks, 0);
}

TEST_F(PhysicalMemoryTest, WithoutTheHardwaresAnswerThePageCountsAreAdded)
{
    g_HardwareAnswers = false;
    // (1000 + 2000 + 3000 + 2192) pages of 16 KiB = 128 MiB.
    EXPECT_EQ(GetPhysicalMemoryMB(), 128);
    // The amount from the page counts is remembered as well, so this second call asks neither
    // question again.
    EXPECT_EQ(GetPhysicalMemoryMB(), 128);
    EXPECT_EQ(g_HardwareAsks, 1);
    EXPECT_EQ(g_StatisticsAsks, 1);
}

TEST_F(PhysicalMemoryTest, ANothingAnswerIsAskedAgain)
{
    // Both questions fail, so the first call gives 0. That is not remembered, unlike an unknown
    // language, and the next call asks the hardware a second time.
    g_HardwareAnswers = g_StatisticsAnswer = false;
    EXPECT_EQ(GetPhysicalMemoryMB(), 0);
    g_HardwareAnswers = true;
    EXPECT_EQ(GetPhysicalMemoryMB(), 3072);
    EXPECT_EQ(g_HardwareAsks, 2);
}

TEST(PhysicalMemory, ThisMachinesMemoryAsTheKernelReportsIt)
{
    SetPhysicalMemoryQueriesForTesting(nullptr, nullptr);
    struct sysinfo info;
    ASSERT_EQ(sysinfo(&info), 0);
    // totalram counts units of mem_unit bytes. Widening before the multiplication keeps the
    // product from overflowing where the field has 32 bits, and the division cuts off a partial
    // MiB.
    EXPECT_EQ(GetPhysicalMemoryMB(), int(uint64_t(info.totalram) * info.mem_unit / 1048576));
}

const char* g_ArchitectureName = nullptr;
const char* ArchitectureName()
{
    return g_ArchitectureName;
}

TEST(ProcessorType, TheArchitecturesNameOrUnknown)
{
    struct utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(GetProcessorTypeString(), names.machine);
    SetArchitectureNameQueryForTesting(&ArchitectureName);
    // Null and an empty name both become UNKNOWN. Changing the name between calls works because it
    // is asked for again each time.
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {{"arm64", "arm64"}, {"armv7s", "armv7s"}, {nullptr, "UNKNOWN"}, {"", "UNKNOWN"}};
    for (const auto& c : cases)
    {
        g_ArchitectureName = c.name;
        EXPECT_EQ(GetProcessorTypeString(), c.expected);
    }
    SetArchitectureNameQueryForTesting(nullptr);
    EXPECT_EQ(GetProcessorTypeString(), names.machine);
}

TEST(ProcessorCount, TheMachinesProcessors)
{
    EXPECT_EQ(GetProcessorCount(), int(std::thread::hardware_concurrency()));
}
class SystemVersionTest : public testing::Test
{
protected:
    void SetUp() override { m_Version = UIDevice::currentDevice()->systemVersion(); }
    void TearDown() override { UIDevice::currentDevice()->setSystemVersion(m_Version); }
    std::string m_Version;
};

TEST_F(SystemVersionTest, TheRangeComparesVersionsPartByPartAsNumbers)
{
    // The minimum is included and the limit is not: 4.3 is in [4.3, 5.0) and 5.0 is not. 4.10 lies
    // above 4.3 because 10 > 3, where a comparison of text would put it below. 10.0 lies below
    // 10.0.1, which has a further part.
    const struct
    {
        const char* system;
        const char* minimum;
        const char* limit;
        bool inRange;
    } cases[] = {
        {"7.0", "4.3", "5.0", false},   {"9.3.5", "4.3", "5.0", false}, {"4.3", "4.3", "5.0", true},
        {"4.3.1", "4.3", "5.0", true},  {"4.10", "4.3", "5.0", true},   {"5.0", "4.3", "5.0", false},
        {"4.2.9", "4.3", "5.0", false}, {"10.0", "9.0", "10.0", false}, {"10.0", "9.10", "10.0.1", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.system) + " in [" + c.minimum + ", " + c.limit + ")");
        UIDevice::currentDevice()->setSystemVersion(c.system);
        EXPECT_EQ(IsSystemVersionInRange(c.minimum, c.limit), c.inRange);
    }
}

class LaunchStoryboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A null value takes the name out of the bundle's dictionary, and the reset makes the
        // engine read it again. Tear-down repeats both, so nothing carries over to another test.
        NSBundle::mainBundle()->setInfoDictionaryValue("UILaunchStoryboardName", nullptr);
        ResetLaunchStoryboardNameForTesting();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(LaunchStoryboardTest, TheNameIsReadOnceAlsoWhenTheBundleHasNone)
{
    EXPECT_EQ(GetLaunchStoryboardName(), nullptr);
    NSBundle::mainBundle()->setInfoDictionaryValue("UILaunchStoryboardName", "LaunchScreen");
    EXPECT_EQ(GetLaunchStoryboardName(), nullptr) << "the dictionary is not read again";
    EXPECT_EQ(EngineGetLaunchStoryboardName(), nullptr);
}

TEST_F(LaunchStoryboardTest, TheBundlesNameIsKeptForTheRun)
{
    NSBundle::mainBundle()->setInfoDictionaryValue("UILaunchStoryboardName", "LaunchScreen");
    const char* name = GetLaunchStoryboardName();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "LaunchScreen");
    NSBundle::mainBundle()->setInfoDictionaryValue("UILaunchStoryboardName", "Other");
    // The two pointers are compared by address here, so the same string must still be returned,
    // not an equal copy.
    EXPECT_EQ(GetLaunchStoryboardName(), name);
    EXPECT_STREQ(EngineGetLaunchStoryboardName(), "LaunchScreen");
}

TEST(PlatformStrings, OnlyValidUtf8CrossesAndAnythingElseBecomesEmpty)
{
    // In the broken texts 0x28 is no continuation byte; E0 80 80 and C0 AF spell U+0000 and U+002F
    // in more bytes than needed; ED A0 80 is the surrogate U+D800; F4 90 80 80 is U+110000, one
    // past the highest code point; E2 82 lacks its third byte. The "e" of the two-byte case stands
    // in a literal of its own because the hex escape before it would take it in as another digit.
    const struct
    {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"ascii", "plain", true},
        {"two-byte",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"empty", "", true},
        {"bad continuation", "\xC3\x28", false},
        {"overlong", "\xE0\x80\x80", false},
        {"overlong two-byte", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut short", "ab\xE2\x82", false},
        {"stray continuation", "a\x80", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One bad sequence empties the whole text: "ab" followed by a cut sequence does not come
        // through as "ab".
        const std::string expected = c.valid ? c.text : std::string();
        EXPECT_EQ(PlatformStringToEngine(&c.text), expected);
        EXPECT_EQ(EngineStringToPlatform(c.text), expected);
        EXPECT_EQ(CStringToPlatform(c.text.c_str()), expected);
    }
    EXPECT_EQ(PlatformStringToEngine(nullptr), "");
    EXPECT_EQ(CStringToPlatform(nullptr), "");
}
} // namespace
