// The placeholder-sound generator: descriptions that are refused name the
// file and the field; what it writes decodes through the audio kit to the
// described tone, the same bytes every time.
#include "Tests/Platform/FMOD/FMODTestSupport.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SoundGenerator/SoundGenerator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace SoundGeneratorTests
{

using namespace fmodtest;

namespace
{
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(SoundGeneratorTest, BrokenDescriptionsNameTheFileAndTheField)
{
    struct Case
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"[1, 2]", "beep.sound.json: (file): not a JSON object"},
        {R"({"format": "mp3", "parts": []})", "beep.sound.json: format: expected \"wav\" or \"ogg\""},
        {R"({"rate": 100, "parts": []})", "beep.sound.json: rate: expected a rate from 8000 to 96000"},
        {R"({"volume": 1, "parts": []})", "beep.sound.json: volume: unknown key"},
        {R"({"seconds": 1})", "beep.sound.json: parts: expected a list of parts"},
        {R"({"parts": [{"kind": "saw"}]})", "beep.sound.json: parts[0].kind: expected \"tone\" or \"noise\""},
        {R"({"parts": [{"kind": "tone"}, {"kind": "tone", "frequency": -3}]})",
         "beep.sound.json: parts[1].frequency: expected 1 to 20000 Hz"},
        {R"({"seconds": 1, "parts": [{"kind": "noise", "start": 2}]})",
         "beep.sound.json: parts[0].start: expected a time inside the sound"},
        {R"({"parts": [{"kind": "tone", "pitch": 2}]})", "beep.sound.json: parts[0].pitch: unknown key"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        SoundDescription description;
        std::string error;
        EXPECT_FALSE(ParseSoundDescription(c.text, "beep.sound.json", description, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(SoundGeneratorTest, WrittenSoundsDecodeToTheDescribedToneTheSameEveryTime)
{
    SoundDescription description;
    std::string error;
    ASSERT_TRUE(ParseSoundDescription(
        R"({"seconds": 1, "parts": [{"kind": "tone", "frequency": 441, "amplitude": 0.5}]})",
        "tone.sound.json", description, error))
        << error;
    std::vector<float> samples = RenderSound(description);
    ASSERT_EQ(samples.size(), 44100u);
    std::string folder = TestTemporaryPath("velmo-sounds-XXXXXX");
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string wav = std::string(folder) + "/tone.wav", ogg = std::string(folder) + "/tone.ogg",
                      again = std::string(folder) + "/again.ogg";
    ASSERT_TRUE(WriteWavFile(wav, samples, 1, 44100, error)) << error;
    ASSERT_TRUE(WriteOggFile(ogg, samples, 1, 44100, error)) << error;
    ASSERT_TRUE(WriteOggFile(again, samples, 1, 44100, error)) << error;
    EXPECT_EQ(ReadBytes(ogg), ReadBytes(again));

    ManualSystem kit;
    for (const std::string& path : {wav, ogg})
    {
        SCOPED_TRACE(path);
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(kit.system->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_OK);
        unsigned length = 0;
        sound->getLength(&length, FMOD_TIMEUNIT_PCM);
        EXPECT_EQ(length, 44100u);
        kit.Play(sound);
        std::vector<float> out = kit.Render(44100);
        EXPECT_NEAR(MeasureFrequency(out, 0, 44100), 441.0, 1.0);
        EXPECT_NEAR(Peak(out, 0), 0.5f, 0.03f);
    }
    for (const std::string& path : {wav, ogg, again})
        unlink(path.c_str());
    rmdir(folder.c_str());
}
// Each sample layout a WAV file may have decodes to the same tone at its
// level; a layout on an Ogg file, or one no WAV file has, is refused.
TEST(SoundGeneratorTest, EachWavSampleLayoutDecodesToTheDescribedTone)
{
    std::string folder = TestTemporaryPath("velmo-sound-layouts-XXXXXX");
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    ManualSystem kit;
    for (const char* sample : {"pcm8", "pcm16", "pcm24", "pcm32", "float"})
    {
        SCOPED_TRACE(sample);
        SoundDescription description;
        std::string error;
        ASSERT_TRUE(ParseSoundDescription(
            std::string(R"({"seconds": 0.5, "sample": ")") + sample +
                R"(", "parts": [{"kind": "tone", "frequency": 441, "amplitude": 0.5}]})",
            "layout.sound.json", description, error))
            << error;
        EXPECT_EQ(description.sample, sample);
        const std::string wav = folder + "/" + sample + ".wav";
        ASSERT_TRUE(WriteWavFile(wav, RenderSound(description), 1, 44100, error, description.sample))
            << error;
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(kit.system->createSound(wav.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_OK);
        unsigned length = 0;
        sound->getLength(&length, FMOD_TIMEUNIT_PCM);
        EXPECT_EQ(length, 22050u);
        kit.Play(sound);
        std::vector<float> out = kit.Render(22050);
        EXPECT_NEAR(MeasureFrequency(out, 0, 44100), 441.0, 1.0);
        EXPECT_NEAR(Peak(out, 0), 0.5f, 0.03f);
        unlink(wav.c_str());
    }
    rmdir(folder.c_str());
    for (const char* text : {R"({"format": "ogg", "sample": "pcm8", "parts": []})",
                             R"({"sample": "pcm12", "parts": []})", R"({"sample": 16, "parts": []})"})
    {
        SCOPED_TRACE(text);
        SoundDescription description;
        std::string error;
        EXPECT_FALSE(ParseSoundDescription(text, "layout.sound.json", description, error));
        EXPECT_NE(error.find("layout.sound.json: sample:"), std::string::npos) << error;
    }
}
} // namespace SoundGeneratorTests
