#include "Classes/PlayerOptions.h"
#include "Classes/Velmo/HostInputBridge.h"

#include "Platform/Foundation/NSBundle.h"
#include "Platform/Host/HostInput.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Host/PngFile.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char kPlayerUsage[] =
    "usage: VelmoPlayer [switches] [arguments for scripts]\n"
    "  -window      show the player in a window (needs a display); default headless\n"
    "  -frames N    quit after N presented frames (1 to 100000000)\n"
    "  -png PATH    when quitting, write the last presented frame to PATH (a PNG)\n"
    "  -replay PATH drive the session with the input events of a replay file (see docs/architecture.md);\n"
    "               the player's clock then steps 1/60 s a screen refresh (a frame at 30 a second: two)\n"
    "  -wav PATH    write the audio mix to PATH (a WAV file), as long as the game time played\n"
    "  -seed N      start the scripts' random generator from N (0 to 4294967295), so a replay repeats "
    "exactly\n"
    "  -services-config PATH  the outside services' settings (a JSON file; see docs/shell-services.md)\n"
    "  -scene NAME  start on that scene of the build settings (the sample: Sample) instead of the game\n"
    "  -screen WxH  the device's screen in points, either way round, each side 1 to 8192 (default 375x667);\n"
    "               the game turns it to its orientation; replay positions are points of the screen it "
    "shows\n"
    "  -services-log PATH  write every call to an outside service to PATH (one JSON line per call)\n"
    "  -camera NAME give the device a stand-in back camera of that name, showing a moving test pattern\n"
    "  -render-thread  run the graphics device on its own render thread (the frames are the same)\n"
    "  -metal-stand-in  render through the Metal device on the Metal framework's stand-in; it records\n"
    "               the draws without drawing them, so no frame shows the scene (not with -png); at the\n"
    "               end it prints the frames presented and the draws and pipelines recorded\n"
    "  -draw-frames N,N...  for tests: rasterize only these frames and the -frames limit's last one;\n"
    "               the others run whole (scripts, physics, sound, every graphics call) but draw no pixel\n"
    "  -verbose     also show the scripts' own log lines (Debug.Log), the engine's managed types that are\n"
    "               not built yet, and with -render-thread that materials keep their pass set-ups as display "
    "lists\n"
    "  -h, -help, --help  print this help and exit\n"
    "The game's own arguments:\n"
    "  -stage N     a stage started on its own (-scene Stage) plays stage N (1 and up) instead of the "
    "first\n"
    "  -content-server URL  fetch the game's downloadable content from URL instead of the configured "
    "server\n"
    "  -bundle-server URL  the bundle sample (-scene BundleSample) downloads its asset bundles from URL\n"
    "               instead of from beside the player's data\n"
    "Other arguments starting with a single '-' are kept for scripts; one a letter away from a switch\n"
    "above is taken for a typo and refused, and so is a switch above given twice.\n"
    "Ctrl-C or SIGTERM shut the player down cleanly; it then exits with 128 + the signal number.\n";

namespace
{
// The single-dash switches the player, the engine and the game read.
const char* const kKnownSwitches[] = {
    "window",         "frames",        "png",
    "replay",         "wav",           "seed",
    "scene",          "screen",        "services-config",
    "services-log",   "camera",        "render-thread",
    "verbose",        "help",          "content-server",
    "stage",          "batchmode",     "automated",
    "fmoddebuglevel", "fmodprofiler",  "draw-frames",
    "metal-stand-in", "bundle-server",
};

// Whether the two texts, in any letter case, differ by one letter added,
// removed or replaced (and are not the same).
bool OneEditApart(const std::string& a, const std::string& b)
{
    const std::string& longer = a.size() >= b.size() ? a : b;
    const std::string& shorter = a.size() >= b.size() ? b : a;
    if (longer.size() - shorter.size() > 1)
        return false;
    auto same = [](char x, char y)
    { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); };
    size_t i = 0;
    while (i < shorter.size() && same(shorter[i], longer[i]))
        ++i;
    if (i == longer.size())
        return false;
    if (longer.size() == shorter.size())
        ++i;
    for (size_t j = i; j < shorter.size(); ++j)
        if (!same(shorter[j], longer[j + longer.size() - shorter.size()]))
            return false;
    return true;
}

// The known switch the single-dash argument is a typo of, or null. Values
// such as "-5" and the known switches themselves are not; nor is anything
// near "-h", which one letter turns into any short argument.
const char* SwitchOneEditAway(const char* argument)
{
    if (argument[0] != '-' || argument[1] == '-' || !std::isalpha(static_cast<unsigned char>(argument[1])))
        return nullptr;
    const std::string name = argument + 1;
    for (const char* known : kKnownSwitches)
        if (CompareIgnoreCase(name.c_str(), known) == 0)
            return nullptr;
    for (const char* known : kKnownSwitches)
        if (OneEditApart(name, known))
            return known;
    return nullptr;
}
// The known switch argv[i] names when an earlier argument named it too,
// in any letter case, or null.
const char* KnownSwitchGivenBefore(char** argv, int i)
{
    const char* argument = argv[i];
    if (argument[0] != '-' || argument[1] == '-')
        return nullptr;
    for (const char* known : kKnownSwitches)
    {
        if (CompareIgnoreCase(argument + 1, known) != 0)
            continue;
        for (int j = 1; j < i; ++j)
            if (argv[j] != nullptr && argv[j][0] == '-' && CompareIgnoreCase(argv[j] + 1, known) == 0)
                return known;
        return nullptr;
    }
    return nullptr;
}
} // namespace

PlayerArgumentsCheck CheckPlayerArguments(int argc, char** argv, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (argument == nullptr)
            continue;
        // Single-dash switches are compared in any letter case, as the others.
        if (CompareIgnoreCase(argument, "-h") == 0 || CompareIgnoreCase(argument, "-help") == 0 ||
            std::strcmp(argument, "--help") == 0)
            return PlayerArgumentsCheck::Help;
    }
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (argument != nullptr && std::strncmp(argument, "--", 2) == 0)
        {
            error = std::string("unknown switch '") + argument + "' (see --help)";
            return PlayerArgumentsCheck::Error;
        }
        // "-frames 1 -frames 2" would run by one of them, and nothing says
        // which: a switch given twice is refused.
        if (const char* repeated = argument != nullptr ? KnownSwitchGivenBefore(argv, i) : nullptr)
        {
            error = std::string("-") + repeated + " is given twice; give it once (see --help)";
            return PlayerArgumentsCheck::Error;
        }
        // "-frame 5" would otherwise be kept for scripts and the run would
        // never end: an argument one letter away from a switch is a typo.
        if (const char* known = argument != nullptr ? SwitchOneEditAway(argument) : nullptr)
        {
            error =
                std::string("unknown switch '") + argument + "': did you mean '-" + known + "'? (see --help)";
            return PlayerArgumentsCheck::Error;
        }
    }
    return PlayerArgumentsCheck::Run;
}

namespace
{
bool IsExistingFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The argument right after the switch as typed, even one that starts with
// '-' (a value such as "-5" ends the engine's value list), so a refusal can
// quote what was given.
std::string ArgumentAfterSwitch(const char* name)
{
    const std::string switchText = std::string("-") + name;
    char** argv = GetArgv();
    for (int i = 0; i + 1 < GetArgc(); ++i)
    {
        if (argv[i] != nullptr && CompareIgnoreCase(argv[i], switchText.c_str()) == 0)
            return argv[i + 1] != nullptr ? argv[i + 1] : "";
    }
    return std::string();
}

// Whether the file can be written, found out by opening it for writing as
// the end of the run will (permissions alone do not tell: root passes every
// access check, yet a read-only or virtual file system still refuses). An
// existing file is left as it is; one made for the test is removed again.
bool CanWriteFile(const std::string& path, std::string& reason)
{
    const bool existed = access(path.c_str(), F_OK) == 0;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        reason = std::strerror(errno);
        return false;
    }
    close(fd);
    if (!existed)
        unlink(path.c_str());
    return true;
}
constexpr long kMaxScreenSide = 8192;
// More frames than anyone waits for (about five weeks at 30 a second): a
// number past it is a slip of the keyboard, not a run to wait out.
constexpr long kMaxFrames = 100000000;

// "http://host..." or "https://host...", in any letter case, with a host.
bool IsWebAddress(const std::string& text)
{
    for (const char* scheme : {"http://", "https://"})
    {
        const size_t n = std::strlen(scheme);
        if (text.size() > n && CompareIgnoreCase(text.substr(0, n).c_str(), scheme) == 0)
        {
            const std::string rest = text.substr(n);
            const size_t hostEnd = rest.find_first_of("/?#");
            const std::string host = rest.substr(0, hostEnd);
            return !host.empty() && host.find_first_of(" \t\r\n") == std::string::npos &&
                   text.find_first_of(" \t\r\n") == std::string::npos;
        }
    }
    return false;
}

// The stage numbers the shipped content holds: its stage documents
// "DataStorage/StageData_<N>.txt" in the data folder. Empty when the data
// folder holds no game (nothing to compare a stage number with).
std::vector<long> ShippedStages()
{
    std::vector<long> stages;
    const std::string folder = NSBundle::mainBundle()->bundlePath() + "/Data/DataStorage";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return stages;
    const std::string prefix = "StageData_", suffix = ".txt";
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string::npos)
            stages.push_back(std::strtol(digits.c_str(), nullptr, 10));
    }
    closedir(dir);
    std::sort(stages.begin(), stages.end());
    return stages;
}

// "1-10, 61, 101-110": the numbers with their runs of consecutive ones joined.
std::string NumberRuns(const std::vector<long>& numbers)
{
    std::string text;
    for (size_t i = 0; i < numbers.size();)
    {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        text += (text.empty() ? "" : ", ") + std::to_string(numbers[i]) +
                (j > i ? "-" + std::to_string(numbers[j]) : std::string());
        i = j + 1;
    }
    return text;
}

// "WxH", two whole numbers of points from 1 to kMaxScreenSide.
bool ParseScreenSize(const std::string& text, double& width, double& height)
{
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    long sides[2] = {0, 0};
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int i = 0; i < 2; ++i)
    {
        const std::string& part = parts[i];
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        sides[i] = std::strtol(part.c_str(), nullptr, 10);
        if (sides[i] < 1 || sides[i] > kMaxScreenSide)
            return false;
    }
    width = (double)sides[0];
    height = (double)sides[1];
    return true;
}
} // namespace

bool ReadPlayerOptions(PlayerOptions& options, std::string& error)
{
    options = PlayerOptions{};
    if (HasCommandLineArgument("services-config"))
    {
        const std::string path = GetCommandLineValue("services-config");
        if (path.empty())
        {
            error = "-services-config needs the path of a JSON file";
            return false;
        }
        ServicesConfig config;
        if (!ReadServicesConfig(path, config, error))
        {
            error = "-services-config: " + error;
            return false;
        }
        SetServicesConfig(config);
    }
    if (HasCommandLineArgument("scene") && GetCommandLineValue("scene").empty())
    {
        error = "-scene needs the name of a scene of the build settings";
        return false;
    }
    if (HasCommandLineArgument("services-log"))
    {
        const std::string path = GetCommandLineValue("services-log");
        if (path.empty())
        {
            error = "-services-log needs the path of the file to write";
            return false;
        }
        std::string reason;
        if (!ServicesRecorder::SetLogPath(path, reason))
        {
            error = "-services-log: cannot write " + path + ": " + reason;
            return false;
        }
    }
    options.window = HasCommandLineArgument("window");
    if (HasCommandLineArgument("frames"))
    {
        const std::string text = ArgumentAfterSwitch("frames");
        char* end = nullptr;
        errno = 0;
        const long frames = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || errno != 0 || frames < 1 || frames > kMaxFrames)
        {
            error = "-frames needs a whole number of frames from 1 to " + std::to_string(kMaxFrames) +
                    ", got '" + text + "'";
            return false;
        }
        options.frames = frames;
    }
    if (HasCommandLineArgument("draw-frames"))
    {
        // Frame numbers, comma-separated: "1,30,60".
        const std::string text = ArgumentAfterSwitch("draw-frames");
        options.drawOnlyListedFrames = true;
        size_t start = 0;
        while (start <= text.size())
        {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos)
                comma = text.size();
            const std::string item = text.substr(start, comma - start);
            char* end = nullptr;
            errno = 0;
            const long frame = std::strtol(item.c_str(), &end, 10);
            if (item.empty() || *end != '\0' || errno != 0 || frame < 1)
            {
                error =
                    "-draw-frames needs frame numbers of at least 1, separated by commas, got '" + text + "'";
                return false;
            }
            options.drawFrames.push_back(frame);
            start = comma + 1;
        }
    }
    if (HasCommandLineArgument("png"))
    {
        options.pngPath = GetCommandLineValue("png");
        if (options.pngPath.empty())
        {
            error = "-png needs the path of the file to write";
            return false;
        }
        const size_t slash = options.pngPath.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string(".") : options.pngPath.substr(0, slash == 0 ? 1 : slash);
        if (!IsExistingFolder(folder))
        {
            error = "-png: the folder " + folder + " does not exist";
            return false;
        }
        if (IsExistingFolder(options.pngPath))
        {
            error = "-png: " + options.pngPath + " is a folder, not a file";
            return false;
        }
        std::string reason;
        if (!CanWriteFile(options.pngPath, reason))
        {
            error = "-png: cannot write " + options.pngPath + ": " + reason;
            return false;
        }
    }
    if (HasCommandLineArgument("wav"))
    {
        options.wavPath = GetCommandLineValue("wav");
        if (options.wavPath.empty())
        {
            error = "-wav needs the path of the file to write";
            return false;
        }
        const size_t slash = options.wavPath.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string(".") : options.wavPath.substr(0, slash == 0 ? 1 : slash);
        if (!IsExistingFolder(folder))
        {
            error = "-wav: the folder " + folder + " does not exist";
            return false;
        }
        if (IsExistingFolder(options.wavPath))
        {
            error = "-wav: " + options.wavPath + " is a folder, not a file";
            return false;
        }
        std::string reason;
        if (!CanWriteFile(options.wavPath, reason))
        {
            error = "-wav: cannot write " + options.wavPath + ": " + reason;
            return false;
        }
    }
    if (HasCommandLineArgument("camera"))
    {
        options.cameraName = GetCommandLineValue("camera");
        if (options.cameraName.empty())
        {
            error = "-camera needs the name of the camera";
            return false;
        }
    }
    if (HasCommandLineArgument("seed"))
    {
        // Decimal digits only: strtoul would take a sign and wrap "-1" round.
        const std::string text = ArgumentAfterSwitch("seed");
        char* end = nullptr;
        errno = 0;
        const unsigned long long seed = std::strtoull(text.c_str(), &end, 10);
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || *end != '\0' ||
            errno != 0 || seed > 0xFFFFFFFFull)
        {
            error = "-seed needs a whole number from 0 to 4294967295, got '" + text + "'";
            return false;
        }
        options.seeded = true;
        options.seed = static_cast<uint32_t>(seed);
    }
    if (HasCommandLineArgument("stage"))
    {
        const std::string text = ArgumentAfterSwitch("stage");
        if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos ||
            std::strtol(text.c_str(), nullptr, 10) < 1)
        {
            error = "-stage needs the number of a stage (1 and up), got '" + text + "'";
            return false;
        }
        // A number the content holds no stage for would open a broken stage.
        const std::vector<long> stages = ShippedStages();
        const long stage = std::strtol(text.c_str(), nullptr, 10);
        if (!stages.empty() && !std::binary_search(stages.begin(), stages.end(), stage))
        {
            error = "-stage " + text + ": the game holds no stage " + text + "; it holds stages " +
                    NumberRuns(stages);
            return false;
        }
    }
    if (HasCommandLineArgument("content-server"))
    {
        const std::string text = ArgumentAfterSwitch("content-server");
        if (!IsWebAddress(text))
        {
            error = "-content-server needs an http:// or https:// address with a host, got '" + text + "'";
            return false;
        }
    }
    if (HasCommandLineArgument("bundle-server"))
    {
        const std::string text = ArgumentAfterSwitch("bundle-server");
        if (!IsWebAddress(text))
        {
            error = "-bundle-server needs an http:// or https:// address with a host, got '" + text + "'";
            return false;
        }
    }
    if (HasCommandLineArgument("screen"))
    {
        const std::string text = ArgumentAfterSwitch("screen");
        if (!ParseScreenSize(text, options.screenWidth, options.screenHeight))
        {
            error = "-screen needs the screen's width and height in points, each 1 to " +
                    std::to_string(kMaxScreenSide) + ", as WxH (such as 1024x768), got '" + text + "'";
            return false;
        }
    }
    if (HasCommandLineArgument("replay"))
    {
        options.replayPath = GetCommandLineValue("replay");
        if (options.replayPath.empty())
        {
            error = "-replay needs the path of a replay file";
            return false;
        }
        std::vector<ReplayEvent> events;
        if (!LoadInputReplay(options.replayPath, events, error, &ResolveReplayKey))
        {
            error = "-replay: " + error;
            return false;
        }
    }
    options.metalStandIn = HasCommandLineArgument("metal-stand-in");
    // The stand-in draws nothing: the file would show each pass's clear
    // colour and not the scene, which is not what -png promises.
    if (options.metalStandIn && !options.pngPath.empty())
    {
        error = "-png cannot be combined with -metal-stand-in: the Metal stand-in records the draws without "
                "drawing them, so no frame shows the scene";
        return false;
    }
    // A frame listed past the -frames limit would never come: a slip, not a
    // choice between the two.
    for (long frame : options.drawFrames)
        if (options.frames != 0 && frame > options.frames)
        {
            error = "-draw-frames: frame " + std::to_string(frame) +
                    " comes after the last frame of -frames " + std::to_string(options.frames);
            return false;
        }
    // The frame -png writes must be one that is drawn: the -frames limit's.
    if (options.drawOnlyListedFrames && !options.pngPath.empty() && options.frames == 0)
    {
        error = "-draw-frames with -png needs -frames N, so that the frame written is drawn";
        return false;
    }
    return true;
}

int EndPlayerRun(const PlatformHost& host, const PlayerOptions& options)
{
    // An interrupted run still shuts down cleanly and keeps its last frame,
    // but it is not a successful one: it ends with the conventional status of
    // a process ended by that signal.
    const int interrupt = host.InterruptSignal();
    const int success = interrupt != 0 ? 128 + interrupt : 0;
    if (options.pngPath.empty())
        return success;
    if (host.LastFrame().empty())
    {
        std::fprintf(stderr, "VelmoPlayer: no frame was presented; %s not written\n",
                     options.pngPath.c_str());
        return interrupt != 0 ? success : 1;
    }
    std::string error;
    if (!WritePngRGBA(options.pngPath, host.LastFrameWidth(), host.LastFrameHeight(), host.LastFrame().data(),
                      error))
    {
        std::fprintf(stderr, "VelmoPlayer: %s\n", error.c_str());
        return 1;
    }
    return success;
}
