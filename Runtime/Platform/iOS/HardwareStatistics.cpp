#include "Runtime/Platform/iOS/HardwareStatistics.h"

#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Runtime/Platform/iOS/SystemInfo.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Textures/ScreenManager.h"

#include <openssl/evp.h>

#include <cstring>

namespace
{
// RuntimePlatform.IPhonePlayer.
constexpr int kPlatformIPhonePlayer = 8;
const char kStatsDone[] = "StatsDone";
WWW* g_Request = nullptr;

const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

bool IsLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "[::1]")
        return true;
    // 127.0.0.0/8, written as four decimal parts.
    if (host.compare(0, 4, "127.") != 0)
        return false;
    int parts = 1;
    for (const char c : host)
    {
        if (c == '.')
            ++parts;
        else if (c < '0' || c > '9')
            return false;
    }
    return parts == 4;
}
} // namespace

std::string UrlEncodeFormValue(const std::string& text)
{
    static const char kReserved[] = "@&;:<>=?\"'/\\!#%+";
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ')
            out += '+';
        else if (c < 0x20 || c > 0x7E || std::strchr(kReserved, c) != nullptr)
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        else
            out += ch;
    }
    return out;
}

std::string CutDriverFromVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    const size_t at = version.find(driver);
    if (at == std::string::npos || at < 2)
        return version;
    return version.substr(0, at - 1) + version.substr(at + driver.size());
}

int HardwareStatisticsFlags(bool depthTextures, bool nativeShadowMaps)
{
    int flags = 0x8C0;
    if (depthTextures)
        flags += 0x1000000;
    if (nativeShadowMaps)
        flags += 0x2000000;
    return flags;
}

std::string HardwareStatisticsHash(const std::string& salt, const HardwareStatisticsValues& values)
{
    const std::string text = salt + values.uuid + values.os + values.cpu + values.gfxName + values.gfxVendor +
                             CutDriverFromVersion(values.gfxVersion, values.gfxDriver);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i)
    {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

std::string HardwareStatisticsBody(const HardwareStatisticsValues& values, const std::string& salt)
{
    const std::string version = CutDriverFromVersion(values.gfxVersion, values.gfxDriver);
    const std::pair<const char*, std::string> pairs[] = {
        {"os", values.os},
        {"cpu", values.cpu},
        {"gfxname", values.gfxName},
        {"gfxvendor", values.gfxVendor},
        {"gfxversion", version},
        {"gfxdriver", values.gfxDriver},
        {"cpucount", std::to_string(values.cpuCount)},
        {"ram", std::to_string(values.ramMB)},
        {"vram", std::to_string(static_cast<int>(values.vramMB))},
        {"screen", std::to_string(values.screenWidth) + " x " + std::to_string(values.screenHeight)},
        {"platform", std::to_string(kPlatformIPhonePlayer)},
        {"flags", std::to_string(HardwareStatisticsFlags(values.depthTextures, values.nativeShadowMaps))},
        {"hash", HardwareStatisticsHash(salt, values)},
        {"appId", values.appId},
        {"uuid", values.uuid},
        {"model", values.model},
        {"velmo", values.engineVersion},
        {"build", values.build},
    };
    std::string body;
    for (const auto& [name, value] : pairs)
    {
        if (!body.empty())
            body += '&';
        body += name;
        body += '=';
        body += UrlEncodeFormValue(value);
    }
    return body;
}

bool HardwareStatisticsEndpointAllowed(const std::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return false;
    std::string name = url.substr(0, scheme);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t hostStart = scheme + 3;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority =
        url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false; // no user information in the address
    if (name == "https")
        return true;
    if (name != "http")
        return false;
    // The host without the port.
    std::string host = authority;
    if (host[0] == '[')
        host = host.substr(0, host.find(']') + 1);
    else if (const size_t colon = host.find(':'); colon != std::string::npos)
        host = host.substr(0, colon);
    for (char& c : host)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return IsLoopbackHost(host);
}

HardwareStatisticsValues GatherHardwareStatistics()
{
    HardwareStatisticsValues values;
    values.os = GetOperatingSystemString();
    values.cpu = GetProcessorTypeString();
    values.gfxName = gGraphicsCaps.rendererString;
    values.gfxVendor = gGraphicsCaps.vendorString;
    values.gfxVersion = gGraphicsCaps.versionString;
    values.gfxDriver = gGraphicsCaps.driverString;
    values.cpuCount = GetProcessorCount();
    values.ramMB = GetPhysicalMemoryMB();
    values.vramMB = gGraphicsCaps.videoMemoryMB;
    if (ScreenManager* screen = GetScreenManager())
    {
        values.screenWidth = static_cast<unsigned>(screen->GetWidth());
        values.screenHeight = static_cast<unsigned>(screen->GetHeight());
    }
    values.depthTextures = gGraphicsCaps.hasNativeDepthTexture;
    values.nativeShadowMaps = gGraphicsCaps.hasNativeShadowMap;
    if (PlayerSettings* settings = GetPlayerSettings())
        values.appId = settings->iPhoneBundleIdentifier;
    values.uuid = Text(AppShellGetVendorIdentifier ? AppShellGetVendorIdentifier() : nullptr);
    values.model = Text(AppShellGetDeviceModel ? AppShellGetDeviceModel() : nullptr);
    values.engineVersion = GetEngineVersionString();
    const BuildSettings* build = GetBuildSettingsPointer();
    values.build = build != nullptr ? build->m_Version : "0.0.0";
    return values;
}

void SendHardwareStatistics(WWW** requestSlot)
{
    const ServicesConfig& config = GetServicesConfig();
    const PlayerSettings* settings = GetPlayerSettings();
    if (!IsInteractiveSession() || (settings != nullptr && !settings->enableHWStatistics))
        return;
    // Off unless configured, and never to an address that would carry the
    // device's identifiers in the clear.
    if (!config.hardwareStatisticsEnabled || config.hardwareStatisticsEndpoint.empty() ||
        config.hardwareStatisticsSalt.empty() ||
        !HardwareStatisticsEndpointAllowed(config.hardwareStatisticsEndpoint))
        return;
    if (GetPreferenceBool(kStatsDone, false))
        return;
    // Written first: a report lost on the way is not sent again.
    SetPreferenceBool(kStatsDone, true);
    const std::string body =
        HardwareStatisticsBody(GatherHardwareStatistics(), config.hardwareStatisticsSalt);
    WWWHeaders headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    *requestSlot = WWW::Create(config.hardwareStatisticsEndpoint.c_str(), body.data(),
                               static_cast<int32_t>(body.size()), headers, false, 0, 0);
}

void StartHardwareStatisticsReport()
{
    if (g_Request == nullptr)
        SendHardwareStatistics(&g_Request);
}

void CancelHardwareStatisticsReport()
{
    if (g_Request != nullptr)
    {
        g_Request->Release();
        g_Request = nullptr;
    }
}

WWW* GetHardwareStatisticsRequest()
{
    return g_Request;
}
