// The device report's pieces: form encoding, the version cut, the flags,
// the check value and the body for a fixed device; which endpoints may
// carry it; the services configuration file.
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Platform/iOS/HardwareStatistics.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <stdlib.h>
#include <string>
#include <vector>

namespace
{
TEST(HardwareStatistics, FormEncoding)
{
    const char* cases[][2] = {
        {"com.velmo.zombies", "com.velmo.zombies"}, // nothing reserved: unchanged
        {"a&b", "a%26b"},
        {"a=b", "a%3db"},
        {"640 x 1136", "640+x+1136"},
        {"@;:<>?\"'/\\!#%+", "%40%3b%3a%3c%3e%3f%22%27%2f%5c%21%23%25%2b"},
        {"tab\there", "tab%09here"},
        {"\x7f", "%7f"},
        {"caf\xc3\xa9", "caf%c3%a9"},
        {"~*()-_.,$[]{}|^`", "~*()-_.,$[]{}|^`"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlEncodeFormValue(c[0]), c[1]) << c[0];
}

TEST(HardwareStatistics, VersionCut)
{
    const char* cases[][3] = {
        {"OpenGL ES 2.0 APPLE-10.1.5", "APPLE-10.1.5", "OpenGL ES 2.0"},
        {"OpenGL ES 2.0 APPLE-10.1.5", "", "OpenGL ES 2.0 APPLE-10.1.5"}, // empty driver: unchanged
        {"OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6", "OpenGL ES 3.2"},
        {"XAPPLE-1", "APPLE-1", "XAPPLE-1"},        // found at 1: unchanged
        {"APPLE-1 ES", "APPLE-1", "APPLE-1 ES"},    // found at 0: unchanged
        {"OpenGL ES 2.0", "Mesa", "OpenGL ES 2.0"}, // not found
        {"GL X-1 tail", "X-1", "GL tail"},          // the driver inside
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutDriverFromVersion(c[0], c[1]), c[2]) << c[0] << " / " << c[1];
}

TEST(HardwareStatistics, Flags)
{
    EXPECT_EQ(HardwareStatisticsFlags(true, true), 50333888);
    EXPECT_EQ(HardwareStatisticsFlags(false, false), 2240);
    EXPECT_EQ(HardwareStatisticsFlags(true, false), 2240 + 0x1000000);
    EXPECT_EQ(HardwareStatisticsFlags(false, true), 2240 + 0x2000000);
}

HardwareStatisticsValues FixedDevice()
{
    HardwareStatisticsValues v;
    v.os = "iPhone OS 8.1";
    v.cpu = "ARMv7 VFPv3 NEON";
    v.gfxName = "PowerVR SGX 543";
    v.gfxVendor = "Imagination Technologies";
    v.gfxVersion = "OpenGL ES 2.0 IMGSGX543-97.3";
    v.gfxDriver = "IMGSGX543-97.3";
    v.cpuCount = 2;
    v.ramMB = 1015;
    v.vramMB = 254.9f;
    v.screenWidth = 640;
    v.screenHeight = 1136;
    v.depthTextures = true;
    v.nativeShadowMaps = true;
    v.appId = "com.velmo.zombies&co=1";
    v.uuid = "8C4A8E4B-52D1-4E36-9C8B-6F3F8A0E6E21";
    v.model = "iPhone5,2";
    v.engineVersion = "4.6.2f1";
    v.build = "1.0";
    return v;
}

std::string Md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    char hex[3];
    std::string out;
    for (unsigned int i = 0; i < length; ++i)
    {
        std::snprintf(hex, sizeof(hex), "%02x", digest[i]);
        out += hex;
    }
    return out;
}

TEST(HardwareStatistics, CheckValueOverTheSaltAndTheDevice)
{
    const std::string salt = "0123456789abcdefghijklmnopqr";
    const HardwareStatisticsValues v = FixedDevice();
    const std::string hash = HardwareStatisticsHash(salt, v);
    EXPECT_EQ(hash.size(), 32u);
    EXPECT_EQ(hash, Md5Hex(salt + v.uuid + v.os + v.cpu + v.gfxName + v.gfxVendor + "OpenGL ES 2.0"));
    // A known digest: MD5 of "abc".
    HardwareStatisticsValues abc;
    EXPECT_EQ(HardwareStatisticsHash("abc", abc), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_NE(HardwareStatisticsHash("other salt", v), hash);
}

TEST(HardwareStatistics, BodyForAFixedDevice)
{
    const std::string salt = "0123456789abcdefghijklmnopqr";
    const HardwareStatisticsValues v = FixedDevice();
    const std::string expected = "os=iPhone+OS+8.1&cpu=ARMv7+VFPv3+NEON&gfxname=PowerVR+SGX+543"
                                 "&gfxvendor=Imagination+Technologies&gfxversion=OpenGL+ES+2.0"
                                 "&gfxdriver=IMGSGX543-97.3&cpucount=2&ram=1015&vram=254"
                                 "&screen=640+x+1136&platform=8&flags=50333888&hash=" +
                                 HardwareStatisticsHash(salt, v) +
                                 "&appId=com.velmo.zombies%26co%3d1"
                                 "&uuid=8C4A8E4B-52D1-4E36-9C8B-6F3F8A0E6E21&model=iPhone5,2"
                                 "&velmo=4.6.2f1&build=1.0";
    EXPECT_EQ(HardwareStatisticsBody(v, salt), expected);
    // The salt itself never travels.
    EXPECT_EQ(HardwareStatisticsBody(v, salt).find(salt), std::string::npos);

    HardwareStatisticsValues plain = v;
    plain.depthTextures = plain.nativeShadowMaps = false;
    plain.model = "iPhone7,2&x=y";
    const std::string body = HardwareStatisticsBody(plain, salt);
    EXPECT_NE(body.find("&flags=2240&"), std::string::npos);
    EXPECT_NE(body.find("&model=iPhone7,2%26x%3dy&"), std::string::npos); // every value encoded
}

TEST(HardwareStatistics, EndpointsThatMayCarryTheReport)
{
    const struct
    {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://stats.example.org/HWStats.cgi", true},
        {"HTTPS://stats.example.org/HWStats.cgi", true},
        {"http://stats.example.org/HWStats.cgi", false}, // plain http off the machine
        {"http://127.0.0.1:8080/HWStats.cgi", true},
        {"http://127.1.2.3/HWStats.cgi", true},
        {"http://localhost:9/HWStats.cgi", true},
        {"http://[::1]:9/HWStats.cgi", true},
        {"http://127.0.0.1.example.org/HWStats.cgi", false},
        {"http://user@127.0.0.1/HWStats.cgi", false},
        {"http://128.0.0.1/HWStats.cgi", false},
        {"ftp://127.0.0.1/HWStats.cgi", false},
        {"127.0.0.1/HWStats.cgi", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HardwareStatisticsEndpointAllowed(c.url), c.allowed) << c.url;
}

class ServicesConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string folder = TestTemporaryPath("velmo-services-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_Folder = folder;
        m_File = m_Folder + "/services.json";
    }
    void TearDown() override { DeleteFileOrDirectory(m_Folder); }
    void Write(const std::string& text) { ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), m_File)); }
    std::string m_Folder, m_File;
};

TEST_F(ServicesConfigTest, ReadsTheStatisticsSettings)
{
    Write(R"({"hardwareStatistics": {"enabled": true, "endpoint": "https://s.example.org/HWStats.cgi",
              "salt": "secret-salt"}, "online": {"later": 1}})");
    ServicesConfig config;
    std::string error;
    ASSERT_TRUE(ReadServicesConfig(m_File, config, error)) << error;
    EXPECT_TRUE(config.hardwareStatisticsEnabled);
    EXPECT_EQ(config.hardwareStatisticsEndpoint, "https://s.example.org/HWStats.cgi");
    EXPECT_EQ(config.hardwareStatisticsSalt, "secret-salt");

    Write("{}");
    ASSERT_TRUE(ReadServicesConfig(m_File, config, error));
    EXPECT_FALSE(config.hardwareStatisticsEnabled); // off unless turned on
    EXPECT_TRUE(config.hardwareStatisticsEndpoint.empty());
}

TEST_F(ServicesConfigTest, ErrorsNameTheFileAndKeyButNeverAValue)
{
    const struct
    {
        const char* text;
        const char* names;
    } cases[] = {
        {"not json", "not a JSON object"},
        {R"({"hardwareStatistics": 5})", "hardwareStatistics must be an object"},
        {R"({"hardwareStatistics": {"enabled": "yes"}})", "hardwareStatistics.enabled"},
        {R"({"hardwareStatistics": {"endpoint": 7, "salt": "hidden-salt"}})", "hardwareStatistics.endpoint"},
        {R"({"hardwareStatistics": {"salt": ["hidden-salt"]}})", "hardwareStatistics.salt"},
    };
    for (const auto& c : cases)
    {
        Write(c.text);
        ServicesConfig config;
        std::string error;
        EXPECT_FALSE(ReadServicesConfig(m_File, config, error)) << c.text;
        EXPECT_NE(error.find(m_File), std::string::npos) << error;
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
        EXPECT_EQ(error.find("hidden-salt"), std::string::npos) << error;
    }
    ServicesConfig config;
    std::string error;
    EXPECT_FALSE(ReadServicesConfig(m_Folder + "/missing.json", config, error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}
} // namespace

namespace
{
// Requests the report would make, kept by a request factory of the test.
struct MadeRequest
{
    std::string url, body;
    WWWHeaders headers;
};
std::vector<MadeRequest> g_Made;

WWW* RecordRequest(const char* url, const uint8_t* postData, int32_t postLength, const WWWHeaders& headers,
                   bool, int32_t, uint32_t)
{
    g_Made.push_back({url, std::string(reinterpret_cast<const char*>(postData), postLength), headers});
    return nullptr;
}

class SendHardwareStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Made.clear();
        WWW::SetRequestFactory(&RecordRequest);
        SetPreferenceString("StatsDone", "");
        static char name[] = "VelmoPlayer";
        static char* argv[] = {name, nullptr};
        ParseCommandLine(1, argv);
    }
    void TearDown() override
    {
        WWW::SetRequestFactory(nullptr);
        SetServicesConfig(ServicesConfig{});
        SetPreferenceString("StatsDone", "");
        static char name[] = "VelmoPlayer";
        static char* argv[] = {name, nullptr};
        ParseCommandLine(1, argv);
    }
    static void Configure(bool enabled, const char* endpoint, const char* salt)
    {
        ServicesConfig config;
        config.hardwareStatisticsEnabled = enabled;
        config.hardwareStatisticsEndpoint = endpoint;
        config.hardwareStatisticsSalt = salt;
        SetServicesConfig(config);
    }
};

TEST_F(SendHardwareStatisticsTest, OncePerInstallation)
{
    Configure(true, "http://127.0.0.1:9/HWStats.cgi", "salt");
    WWW* slot = nullptr;
    SendHardwareStatistics(&slot);
    ASSERT_EQ(g_Made.size(), 1u);
    EXPECT_EQ(g_Made[0].url, "http://127.0.0.1:9/HWStats.cgi");
    EXPECT_EQ(g_Made[0].headers.at("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(g_Made[0].body.compare(0, 3, "os="), 0);
    EXPECT_EQ(GetPreferenceString("StatsDone"), "yes");
    SendHardwareStatistics(&slot); // the second start of the installation
    EXPECT_EQ(g_Made.size(), 1u);
}

TEST_F(SendHardwareStatisticsTest, NothingSentAndStatsDoneLeftUnwritten)
{
    const struct
    {
        const char* what;
        bool enabled;
        const char* endpoint;
        const char* salt;
        const char* switchName;
    } cases[] = {
        {"batch mode", true, "https://s.example.org/HWStats.cgi", "salt", "-batchmode"},
        {"automated", true, "https://s.example.org/HWStats.cgi", "salt", "-automated"},
        {"off", false, "https://s.example.org/HWStats.cgi", "salt", nullptr},
        {"no endpoint", true, "", "salt", nullptr},
        {"no salt", true, "https://s.example.org/HWStats.cgi", "", nullptr},
        {"plain http off the machine", true, "http://s.example.org/HWStats.cgi", "salt", nullptr},
    };
    for (const auto& c : cases)
    {
        static char name[] = "VelmoPlayer";
        static std::string switchText;
        switchText = c.switchName != nullptr ? c.switchName : "";
        char* argv[] = {name, switchText.data(), nullptr};
        ParseCommandLine(c.switchName != nullptr ? 2 : 1, argv);
        Configure(c.enabled, c.endpoint, c.salt);
        WWW* slot = nullptr;
        SendHardwareStatistics(&slot);
        EXPECT_TRUE(g_Made.empty()) << c.what;
        EXPECT_EQ(GetPreferenceString("StatsDone"), "") << c.what;
        ParseCommandLine(1, argv);
    }
}
} // namespace
