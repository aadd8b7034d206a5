#pragma once
// Header-only (the shell's test programs link no shared support of their
// own): the built player run as its own process from a temporary folder that
// holds a hard link to it and the data folder a test writes beside it, and
// the frame it saves with -png read back.
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs the player with the arguments; its standard output and error go to
// `output`. Returns its exit code, -1 when it did not exit normally.
inline int RunPlayerProcess(const std::string& player, const std::vector<std::string>& arguments,
                            std::string& output)
{
    int pipes[2];
    if (pipe(pipes) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(pipes[1], 1);
        dup2(pipes[1], 2);
        close(pipes[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(player.c_str()));
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(player.c_str(), argv.data());
        _exit(127);
    }
    close(pipes[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipes[0], buffer, sizeof(buffer))) > 0;)
        output.append(buffer, size_t(n));
    close(pipes[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A frame the player saved: RGBA rows, the first row on top.
struct PlayerFrame
{
    int exitCode = -1;
    std::string output; // what the player printed
    bool read = false;  // whether the PNG was there and readable
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;

    // The RGB of the pixel at fractions of the width and height.
    std::vector<int> At(float fx, float fy) const
    {
        const size_t i = (size_t(float(height) * fy) * size_t(width) + size_t(float(width) * fx)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

// The scripts' lines of a player's output (shown with -verbose), each once:
// the lines naming the frame they were written at, without the copy the
// system log carries with the process prefix.
inline std::vector<std::string> ScriptFrameLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.find(" at frame ") != std::string::npos && line.find("VelmoPlayer[") == std::string::npos)
            lines.push_back(line);
    return lines;
}

#ifdef VELMO_PLAYER_PATH
// Copies the data folder the build wrote beside the player into a test's own
// folder, which the test may then change.
inline bool CopyBuiltPlayerData(const std::string& to)
{
    std::error_code error;
    const std::filesystem::path built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data";
    std::filesystem::copy(built, to, std::filesystem::copy_options::recursive, error);
    return !error;
}
#endif

// A temporary folder with the player in it (it finds its data beside its
// executable); removed with everything in it when the test ends.
class PlayerFolder
{
public:
    PlayerFolder(const char* name, const char* playerPath)
    {
        std::string pattern = TestTemporaryPath(std::string(name) + "-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        m_Folder = pattern;
        m_Player = m_Folder + "/VelmoPlayer";
        m_Ready = link(playerPath, m_Player.c_str()) == 0;
    }
    ~PlayerFolder()
    {
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder);
    }
    PlayerFolder(const PlayerFolder&) = delete;
    PlayerFolder& operator=(const PlayerFolder&) = delete;

    bool Ready() const { return m_Ready; }
    // The runs rasterize every frame: what the frame written shows was drawn
    // into a texture in an earlier frame (tree billboards, say).
    void DrawEveryFrame() { m_DrawEveryFrame = true; }
    std::string DataFolder() const { return m_Folder + "/Data"; }

    // Runs the player with the arguments and "-png <file>" and reads the frame.
    PlayerFrame RunForFrame(std::vector<std::string> arguments) const
    {
        PlayerFrame frame;
        const std::string png = m_Folder + "/frame.png";
        arguments.push_back("-png");
        arguments.push_back(png);
        // Only the frame written is rasterized (the frames before it run
        // whole), unless the test draws every frame.
        for (size_t i = 0; !m_DrawEveryFrame && i + 1 < arguments.size(); ++i)
            if (arguments[i] == "-frames")
            {
                arguments.push_back("-draw-frames");
                arguments.push_back(arguments[i + 1]);
                break;
            }
        frame.exitCode = RunPlayerProcess(m_Player, arguments, frame.output);
        frame.read = ReadPNGForTest(png, frame.pixels, frame.width, frame.height);
        return frame;
    }

    // The same on the stepped clock: an empty replay makes the headless
    // player's clock step one refresh per frame, so time-driven motion shows
    // the same picture at a given frame on every run.
    PlayerFrame RunForFrameOnTheSteppedClock(std::vector<std::string> arguments) const
    {
        const std::string replay = m_Folder + "/no-input.replay";
        std::ofstream(replay).close();
        arguments.push_back("-replay");
        arguments.push_back(replay);
        return RunForFrame(arguments);
    }

private:
    std::string m_Folder, m_Player;
    bool m_Ready = false;
    bool m_DrawEveryFrame = false;
};
