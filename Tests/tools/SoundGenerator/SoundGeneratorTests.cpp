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
// Stream buffer iterators take the raw bytes, white space included. A file that cannot be opened
// gives an empty vector, so callers first assert that the write succeeded.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

// Errors are compared whole, not searched for a part, so a change of wording in the parser has to
// be made here too.
TEST(SoundGeneratorTest, BrokenDescriptionsNameTheFileAndTheField)
{
    struct Case
    {
        const char* text;
        // The full text: the file name as passed in, then the field's path, then what was
        // expected. Parts count from 0: with a bare tone first, which passes, the bad frequency is
        // reported at parts[1]. A fault in the text as a whole has "(file)" in place of a field.
        const char* error;
    } cases[] = {
        {"[1, 2]", "beep.sound.json: (file): not a JSON object"},
        {R"({"format": "flac", "parts": []})",
         "beep.sound.json: format: expected \"wav\", \"ogg\" or \"mp3\""},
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
    // The description gives neither rate nor channels, so this also pins the defaults: one second
    // of one channel at 44100 Hz.
    ASSERT_EQ(samples.size(), 44100u);
    // mkdtemp replaces the six X's in place, so the string must be writable, and it holds the real
    // folder name only after the call.
    std::string folder = TestTemporaryPath("velmo-sounds-XXXXXX");
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string wav = std::string(folder) + "/tone.wav", ogg = std::string(folder) + "/tone.ogg",
                      again = std::string(folder) + "/again.ogg";
    ASSERT_TRUE(WriteWavFile(wav, samples, 1, 44100, error)) << error;
    ASSERT_TRUE(WriteOggFile(ogg, samples, 1, 44100, error)) << error;
    ASSERT_TRUE(WriteOggFile(again, samples, 1, 44100, error)) << error;
    // The same samples are encoded twice under two names. A random stream serial number or a time
    // of writing in the file would make them differ.
    EXPECT_EQ(ReadBytes(ogg), ReadBytes(again));

    ManualSystem kit;
    for (const std::string& path : {wav, ogg})
    {
        SCOPED_TRACE(path);
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(kit.system->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_OK);
        unsigned length = 0;
        sound->getLength(&length, FMOD_TIMEUNIT_PCM);
        // Both formats must give back the exact length, with no padding; the MPEG test below has
        // to allow some.
        EXPECT_EQ(length, 44100u);
        kit.Play(sound);
        std::vector<float> out = kit.Render(44100);
        // At 44100 Hz a 441 Hz tone has a period of exactly 100 samples.
        EXPECT_NEAR(MeasureFrequency(out, 0, 44100), 441.0, 1.0);
        // The margin leaves room for Ogg's lossy coding; the WAV goes through the same check.
        EXPECT_NEAR(Peak(out, 0), 0.5f, 0.03f);
    }
    // rmdir removes only an empty folder, so the files have to go first.
    for (const std::string& path : {wav, ogg, again})
        unlink(path.c_str());
    rmdir(folder.c_str());
}

// MPEG audio the generator encodes itself (Layer I): the same bytes every
// time, decoding to the tone at its level a frame's delay late and a frame
// or two longer (the filter bank's delay, then the silence that lets it
// out); mono and stereo, at each rate an MPEG-1 file may have, and a rate
// it may not have refused.
TEST(SoundGeneratorTest, MpegSoundsDecodeToTheDescribedToneAtEachRate)
{
    std::string folder = TestTemporaryPath("velmo-sounds-XXXXXX");
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string mp3 = folder + "/tone.mp3", again = folder + "/again.mp3";
    ManualSystem kit;
    // All six pairs of rate and channel count write to the same two paths, each round replacing
    // the files of the one before.
    for (int rate : {32000, 44100, 48000})
        for (int channels : {1, 2})
        {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channel(s)");
            SoundDescription description;
            std::string error;
            ASSERT_TRUE(ParseSoundDescription(
                R"({"format": "mp3", "rate": )" + std::to_string(rate) + R"(, "channels": )" +
                    std::to_string(channels) +
                    R"(, "seconds": 1, "parts": [{"kind": "tone", "frequency": 441, "amplitude": 0.5}]})",
                "tone.sound.json", description, error))
                << error;
            const std::vector<float> samples = RenderSound(description);
            ASSERT_TRUE(WriteMpegFile(mp3, samples, channels, rate, error)) << error;
            ASSERT_TRUE(WriteMpegFile(again, samples, channels, rate, error)) << error;
            EXPECT_EQ(ReadBytes(mp3), ReadBytes(again));
            FMOD_CREATESOUNDEXINFO info{};
            // FMOD reads the structure's size to know which fields are there, so it must be set
            // before the call. The suggested type has it try its MPEG reader first.
            info.cbsize = sizeof(info);
            info.suggestedsoundtype = FMOD_SOUND_TYPE_MPEG;
            FMOD::Sound* sound = nullptr;
            ASSERT_EQ(kit.system->createSound(mp3.c_str(), FMOD_DEFAULT, &info, &sound), FMOD_OK);
            unsigned length = 0;
            sound->getLength(&length, FMOD_TIMEUNIT_PCM);
            EXPECT_GE(length, unsigned(rate));
            EXPECT_LE(length, unsigned(rate) + 2 * 384);
            kit.Play(sound);
            // At the mixer's 44100 Hz, from a quarter second in, for half a
            // second: the tone on each side.
            const std::vector<float> out = kit.Render(44100);
            // The rendered samples alternate left and right, so moment n starts at index 2 * n.
            // Frames 11025 to 33075 leave out the encoder's delay at the start and the silence at
            // the end, either of which would upset the frequency measured.
            const std::vector<float> middle(out.begin() + 2 * 11025, out.begin() + 2 * 33075);
            // A mono file must reach both sides at the same level as a stereo one.
            for (int side : {0, 1})
            {
                EXPECT_NEAR(MeasureFrequency(middle, side, 44100), 441.0, 1.0);
                EXPECT_NEAR(Peak(middle, side), 0.5f, 0.03f);
            }
            // Released before the next round writes over the file it was made from.
            sound->release();
        }
    std::string error;
    // One second of plain silence, so the rate is the one thing to refuse. 22050 Hz belongs to
    // MPEG-2, not MPEG-1.
    EXPECT_FALSE(WriteMpegFile(mp3, std::vector<float>(22050, 0.0f), 1, 22050, error));
    EXPECT_EQ(error, "an MPEG file's rate is 32000, 44100 or 48000, not 22050");
    for (const std::string& path : {mp3, again})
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
    // The same tone goes through each layout and is held to the same margins. Even pcm8, with
    // steps of about 1/128 = 0.008, stays well within the 0.03 allowed for the peak.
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
        // The parser keeps the layout's name as written, and the writer takes that same name as
        // its last argument. The tests above leave the argument out and get the writer's default.
        EXPECT_EQ(description.sample, sample);
        const std::string wav = folder + "/" + sample + ".wav";
        ASSERT_TRUE(WriteWavFile(wav, RenderSound(description), 1, 44100, error, description.sample))
            << error;
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(kit.system->createSound(wav.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_OK);
        unsigned length = 0;
        sound->getLength(&length, FMOD_TIMEUNIT_PCM);
        // Half a second at 44100 Hz, counted in samples and not bytes, so it is the same for each
        // layout.
        EXPECT_EQ(length, 22050u);
        kit.Play(sound);
        std::vector<float> out = kit.Render(22050);
        EXPECT_NEAR(MeasureFrequency(out, 0, 44100), 441.0, 1.0);
        EXPECT_NEAR(Peak(out, 0), 0.5f, 0.03f);
        // Each file goes within its own round, which leaves the folder empty for rmdir.
        unlink(wav.c_str());
    }
    rmdir(folder.c_str());
    // pcm8 is a good layout by itself and is refused here because of the format beside it. The
    // number 16 is refused for not being a name. Just the file and field are checked, not the rest
    // of the message.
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
