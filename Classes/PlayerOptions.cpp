#include "Classes/PlayerOptions.h"

#include "Runtime/Core/CommandLine.h"

#include <cerrno>
#include <cstdlib>

bool ReadPlayerOptions(PlayerOptions& options, std::string& error)
{
    options = PlayerOptions{};
    options.window = HasCommandLineArgument("window");
    if (HasCommandLineArgument("frames"))
    {
        const std::string text = GetCommandLineValue("frames");
        char* end = nullptr;
        errno = 0;
        const long frames = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || errno != 0 || frames < 1)
        {
            error = "-frames needs a whole number of frames of at least 1, got '" + text + "'";
            return false;
        }
        options.frames = frames;
    }
    if (HasCommandLineArgument("png"))
    {
        options.pngPath = GetCommandLineValue("png");
        if (options.pngPath.empty())
        {
            error = "-png needs the path of the file to write";
            return false;
        }
    }
    return true;
}
