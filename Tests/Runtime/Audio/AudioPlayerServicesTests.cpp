// The frame's audio steps come with every player start. A process that runs
// the player twice (the whole-player test programs do) clears the player's
// services between the runs; the audio module registers only once, so its
// steps must be filled by the start-up's registrations, or the second run
// neither mixes nor writes its sound.
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"

#include <gtest/gtest.h>

TEST(AudioPlayerServices, EveryStartFillsTheFramesAudioStepsAgain)
{
    for (int start = 0; start < 2; ++start)
    {
        // As the player's end leaves them for the next start.
        GetPlayerServices() = PlayerServices{};
        InstallEngineStartupServices();
        RunRegisteredInits();
        const PlayerServices& services = GetPlayerServices();
        EXPECT_NE(services.updateAudio, nullptr) << "start " << start;
        EXPECT_NE(services.updateAudioFixed, nullptr) << "start " << start;
        EXPECT_NE(services.setAudioPaused, nullptr) << "start " << start;
        EXPECT_NE(services.updateVideoTextures, nullptr) << "start " << start;
    }
    RunRegisteredCleanups();
    GetPlayerServices() = PlayerServices{};
}
