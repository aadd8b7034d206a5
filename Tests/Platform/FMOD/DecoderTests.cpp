// The audio kit's decoders: WAV in every PCM width, Ogg Vorbis and MPEG
// against the libraries read directly (on our fixtures and on the sound
// theme's Ogg files), and damaged or unsupported data failing cleanly.
#include "Platform/FMOD/FMODDecoders.h"
#include "Tests/Platform/FMOD/FMODTestSupport.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

namespace DecoderTests
{

using namespace fmodtest;

namespace
{
// These tests need the theme's files on disk: a missing one fails an assertion, it does not skip
// the test.
const char* const kSoundTheme = "/usr/share/sounds/freedesktop/stereo";

// Gives an empty vector when the file can't be opened, so callers assert on the result before they
// take iterators or offsets into it.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t got;
    // fread gives a short count for the last block and 0 after it, so only the bytes really read
    // are appended. A read error ends the loop the same way as the end of the file.
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    fclose(file);
    return bytes;
}

// A missing directory gives an empty list, which the caller's count check turns into a failure.
std::vector<std::string> SoundThemeOggs()
{
    std::vector<std::string> paths;
    if (DIR* dir = opendir(kSoundTheme))
    {
        while (dirent* entry = readdir(dir))
        {
            std::string name = entry->d_name;
            // The size test keeps the subtraction from wrapping on short names such as "." and
            // "..".
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".oga") == 0)
                paths.push_back(std::string(kSoundTheme) + "/" + name);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting makes the tests visit the files in the same order on
    // every run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Every frame our decoder gives.
std::vector<float> DecodeAll(fmodkit::Decoder& decoder)
{
    // Read counts frames while the vectors count samples: a stereo decoder needs 8192 floats for
    // 4096 frames. The last chunk is usually short, so only got * channels floats of it are kept.
    std::vector<float> out, chunk(size_t(4096) * decoder.channels);
    while (uint32_t got = decoder.Read(chunk.data(), 4096))
        out.insert(out.end(), chunk.begin(), chunk.begin() + size_t(got) * decoder.channels);
    return out;
}

// The reference decoding, interleaved like our decoder's output. When the file can't be opened the
// result is empty and channels is left as the caller set it.
std::vector<float> VorbisfileDecode(const std::string& path, int& channels)
{
    OggVorbis_File file;
    std::vector<float> out;
    if (ov_fopen(path.c_str(), &file) != 0)
        return out;
    // The count is read once, before decoding, so the file must keep the same number of channels
    // to its end.
    channels = ov_info(&file, -1)->channels;
    for (;;)
    {
        float** pcm;
        int section;
        // The result is a count of frames, 0 at the end and negative on an error; both end the
        // loop. A frame count below 4096 is normal and does not mean the end.
        long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got <= 0)
            break;
        // vorbisfile gives one array per channel, so frame f of channel c is pcm[c][f]. Walking
        // the channels inside the frames interleaves them.
        for (long f = 0; f < got; ++f)
            for (int c = 0; c < channels; ++c)
                out.push_back(pcm[c][f]);
    }
    ov_clear(&file);
    return out;
}

// MPEG-1 Layer III frames of silence (128 kbit/s, 44100 Hz, stereo).
std::vector<uint8_t> SilentMp3(int frames)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < frames; ++i)
    {
        // At 128 kbit/s and 44100 Hz a frame takes 144 * 128000 / 44100 = 417.9 bytes, cut to 417
        // as the header's padding bit is clear. The zeros after the four header bytes say that no
        // coded audio follows, which decodes to silence.
        std::vector<uint8_t> frame(417, 0);
        frame[0] = 0xFF;
        frame[1] = 0xFB;
        frame[2] = 0x90;
        frame[3] = 0x00;
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

FMOD_RESULT Open(const std::vector<uint8_t>& bytes, std::unique_ptr<fmodkit::Decoder>& decoder,
                 FMOD_SOUND_TYPE suggested = FMOD_SOUND_TYPE_UNKNOWN)
{
    // Everything but the suggested type stays zero. With FMOD_SOUND_TYPE_UNKNOWN the decoder has
    // to be chosen from the bytes themselves.
    FMOD_CREATESOUNDEXINFO info{};
    info.suggestedsoundtype = suggested;
    // A copy: the decoder outlives the caller's (often temporary) bytes.
    return fmodkit::OpenDecoder(fmodkit::MakeMemorySource(bytes.data(), bytes.size(), true), FMOD_DEFAULT,
                                &info, decoder);
}
} // namespace

TEST(FMODDecoderTest, WavReadsEveryPCMWidthAndFloat)
{
    // Three stereo frames. The values are sums of a few powers of two, so float holds them exactly
    // and any difference comes from the PCM width.
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 0.25f, -0.75f, 0.125f};
    struct Case
    {
        int bits;
        bool isFloat;
        FMOD_SOUND_FORMAT format;
        // About two steps of the width: an 8-bit step is 1/128 and the tolerance 1/64, a 16-bit
        // step is 1/32768 and the tolerance 1/16384. Float data must come back unchanged.
        float tolerance;
    } cases[] = {
        {8, false, FMOD_SOUND_FORMAT_PCM8, 1.0f / 64},
        {16, false, FMOD_SOUND_FORMAT_PCM16, 1.0f / 16384},
        {24, false, FMOD_SOUND_FORMAT_PCM24, 1.0f / 4000000},
        {32, false, FMOD_SOUND_FORMAT_PCM32, 1e-7f},
        {32, true, FMOD_SOUND_FORMAT_PCMFLOAT, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        std::unique_ptr<fmodkit::Decoder> decoder;
        ASSERT_EQ(Open(MakeWav(samples, 2, 22050, c.bits, c.isFloat), decoder), FMOD_OK);
        EXPECT_EQ(decoder->type, FMOD_SOUND_TYPE_WAV);
        EXPECT_EQ(decoder->format, c.format);
        EXPECT_EQ(decoder->channels, 2);
        EXPECT_EQ(decoder->rate, 22050);
        EXPECT_EQ(decoder->lengthFrames, 3u);
        std::vector<float> decoded = DecodeAll(*decoder);
        // An assertion, not an expectation, because the loop below indexes decoded by the size of
        // samples.
        ASSERT_EQ(decoded.size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(decoded[i], samples[i], c.tolerance) << i;
    }
}

TEST(FMODDecoderTest, WavChunksBeforeTheDataAreSkippedAndShortDataIsCut)
{
    std::vector<uint8_t> wav = MakeWav({0.5f, 0.5f, 0.5f, 0.5f}, 1, 44100, 16);
    // An odd-sized list chunk before "data" (padded to even).
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Byte 36 is where "data" starts: 12 bytes of RIFF header, then 8 + 16 of the format chunk.
    // The list chunk says 3 bytes but takes 4 with its padding, so a reader that skips just 3
    // misses the "data" chunk by one byte.
    wav.insert(wav.begin() + 36, list.begin(), list.end());
    std::unique_ptr<fmodkit::Decoder> decoder;
    ASSERT_EQ(Open(wav, decoder), FMOD_OK);
    EXPECT_EQ(DecodeAll(*decoder).size(), 4u);

    // A data size past the end of the file: what is there plays.
    std::vector<uint8_t> cut = MakeWav(std::vector<float>(100, 0.5f), 1, 44100, 16);
    // 100 mono 16-bit frames are 200 bytes of data. Without the last 50 there are 150, which is 75
    // frames, while the header still promises 200 bytes.
    cut.resize(cut.size() - 50);
    ASSERT_EQ(Open(cut, decoder), FMOD_OK);
    EXPECT_EQ(DecodeAll(*decoder).size(), 75u);
}

TEST(FMODDecoderTest, DamagedAndUnsupportedDataFailsCleanly)
{
    std::vector<uint8_t> wav = MakeWav({0.5f, 0.5f}, 1, 44100, 16);
    // Overwrites bytes of the good WAV in place without changing its size. The offsets used below
    // are header fields, little-endian: 16 the format chunk's size, 20 the format tag, 22 the
    // channel count and 34 the bits per sample.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes)
    {
        std::vector<uint8_t> copy = wav;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + long(at));
        return copy;
    };
    // Only the signatures of the two module formats are real: XM has its text at the start, MOD
    // has its tag at byte 1080. The rest is zeros, so the refusal has to come from recognising or
    // not knowing the type.
    std::vector<uint8_t> xm(400, 0);
    memcpy(xm.data(), "Extended Module: ", 17);
    std::vector<uint8_t> mod(2000, 0);
    memcpy(mod.data() + 1080, "M.K.", 4);
    std::vector<uint8_t> ogg = ReadFile(std::string(kSoundTheme) + "/bell.oga");
    ASSERT_FALSE(ogg.empty());
    // A Vorbis stream's first page takes 58 bytes (27 + 1 + 30), so 60 bytes hold the first header
    // and nothing usable of the other two.
    std::vector<uint8_t> truncatedOgg(ogg.begin(), ogg.begin() + 60);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // The "suggested IT" row uses the undamaged WAV, so its refusal comes from the suggested
        // type alone.
        FMOD_SOUND_TYPE suggested;
        // WAV data whose fields are readable but unsupported gives FMOD_ERR_FORMAT; chunks that
        // run past the end or are absent give FMOD_ERR_FILE_BAD.
        FMOD_RESULT expected;
    } cases[] = {
        {"ADPCM wav", patched(20, {2, 0}), FMOD_SOUND_TYPE_UNKNOWN, FMOD_ERR_FORMAT},
        {"12-bit wav", patched(34, {12, 0}), FMOD_SOUND_TYPE_UNKNOWN, FMOD_ERR_FORMAT},
        {"zero channels", patched(22, {0, 0}), FMOD_SOUND_TYPE_UNKNOWN, FMOD_ERR_FORMAT},
        {"huge chunk", patched(16, {0xFF, 0xFF, 0xFF, 0x7F}), FMOD_SOUND_TYPE_UNKNOWN, FMOD_ERR_FILE_BAD},
        {"header only", std::vector<uint8_t>(wav.begin(), wav.begin() + 12), FMOD_SOUND_TYPE_UNKNOWN,
         FMOD_ERR_FILE_BAD},
        {"XM module", xm, FMOD_SOUND_TYPE_UNKNOWN, FMOD_ERR_FORMAT},
        {"MOD module", mod, FMOD_SOUND_TYPE_UNKNOWN, FMOD_ERR_FORMAT},
        {"suggested IT", wav, FMOD_SOUND_TYPE_IT, FMOD_ERR_FORMAT},
        {"garbage", std::vector<uint8_t>(1000, 0x42), FMOD_SOUND_TYPE_UNKNOWN, FMOD_ERR_FORMAT},
        {"truncated ogg", truncatedOgg, FMOD_SOUND_TYPE_UNKNOWN, FMOD_ERR_FORMAT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<fmodkit::Decoder> decoder;
        EXPECT_EQ(Open(c.bytes, decoder, c.suggested), c.expected);
    }

    // Through the system: no sound, no crash, and an Ogg whose pages were
    // overwritten in the middle decodes what it can.
    ManualSystem kit;
    FMOD_RESULT result = FMOD_OK;
    EXPECT_EQ(kit.FromMemory(xm, FMOD_DEFAULT, &result), nullptr);
    EXPECT_EQ(result, FMOD_ERR_FORMAT);
    std::vector<uint8_t> scribbled = ogg;
    // Spoils 500 bytes from the middle on; the second bound keeps a file shorter than 1000 bytes
    // from being overrun.
    for (size_t i = scribbled.size() / 2; i < scribbled.size() / 2 + 500 && i < scribbled.size(); ++i)
        scribbled[i] = uint8_t(i * 7);
    FMOD::Sound* damaged = kit.FromMemory(scribbled, FMOD_DEFAULT, &result);
    // Both outcomes are accepted here. If a sound is made, it has to get through playing without a
    // crash.
    if (damaged != nullptr)
    {
        kit.Play(damaged);
        kit.Render(44100);
    }
}

TEST(FMODDecoderTest, OggAgreesWithVorbisfileOnTheSoundTheme)
{
    std::vector<std::string> paths = SoundThemeOggs();
    ASSERT_GE(paths.size(), 10u) << "scripts/setup installs sound-theme-freedesktop";
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        int channels = 0;
        std::vector<float> expected = VorbisfileDecode(path, channels);
        // Must come before the division by channels below, which is still 0 when the file could
        // not be opened.
        ASSERT_FALSE(expected.empty());
        std::unique_ptr<fmodkit::ByteSource> source;
        // A zero offset and a zero length stand for the whole file: the decoded result is compared
        // with all of it.
        ASSERT_EQ(fmodkit::MakeFileSource(path, 0, 0, source), FMOD_OK);
        std::unique_ptr<fmodkit::Decoder> decoder;
        ASSERT_EQ(fmodkit::OpenDecoder(std::move(source), FMOD_DEFAULT, nullptr, decoder), FMOD_OK);
        EXPECT_EQ(decoder->type, FMOD_SOUND_TYPE_OGGVORBIS);
        EXPECT_EQ(decoder->channels, channels);
        EXPECT_EQ(decoder->lengthFrames, expected.size() / size_t(channels));
        std::vector<float> decoded = DecodeAll(*decoder);
        ASSERT_EQ(decoded.size(), expected.size());
        // Equal to the last bit, with no tolerance. Comparing inside EXPECT_TRUE keeps a failure
        // from printing the samples.
        EXPECT_TRUE(decoded == expected);
    }
}

TEST(FMODDecoderTest, OggFromAFileRegionAndAsAStreamMatchesTheSample)
{
    std::string path = std::string(kSoundTheme) + "/complete.oga";
    std::vector<uint8_t> bytes = ReadFile(path);
    ASSERT_FALSE(bytes.empty());
    // The same bytes inside a bigger file, as a resource file holds them.
    std::string container = TestTemporaryPath("velmo-fmod-region-XXXXXX");
    // mkstemp writes the final name over the X's, so container names the real file only after this
    // call.
    int fd = mkstemp(container.data());
    ASSERT_GE(fd, 0);
    // The filler is not Ogg data, so a reader that ignores the offset finds no "OggS" where it
    // starts. The 100 bytes after the region are there for a reader that ignores the length.
    std::vector<uint8_t> padding(1234, 0xAB);
    ASSERT_EQ(write(fd, padding.data(), padding.size()), ssize_t(padding.size()));
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ASSERT_EQ(write(fd, padding.data(), 100), 100);
    close(fd);

    ManualSystem kit;
    FMOD::Sound* sample = kit.FromMemory(bytes);
    ASSERT_NE(sample, nullptr);
    FMOD_CREATESOUNDEXINFO info{};
    info.fileoffset = 1234;
    info.length = unsigned(bytes.size());
    FMOD::Sound* stream = nullptr;
    ASSERT_EQ(kit.system->createSound(container.c_str(), FMOD_CREATESTREAM, &info, &stream), FMOD_OK);
    unsigned sampleLength = 0, streamLength = 0;
    sample->getLength(&sampleLength, FMOD_TIMEUNIT_PCM);
    stream->getLength(&streamLength, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(sampleLength, streamLength);
    FMOD_SOUND_TYPE type;
    stream->getFormat(&type, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, FMOD_SOUND_TYPE_OGGVORBIS);

    // Played one after the other at the file's own rate, they sound alike.
    float rate = 0;
    sample->getDefaults(&rate, nullptr, nullptr, nullptr);
    std::vector<float> a, b;
    {
        // Started paused so that the frequency is set before the first frame is mixed.
        FMOD::Channel* channel = kit.Play(sample, true);
        channel->setFrequency(44100);
        channel->setPaused(false);
        a = kit.Render(20000);
        // Without this the sample could still be sounding while the stream is rendered, and b
        // would hold both.
        channel->stop();
    }
    {
        FMOD::Channel* channel = kit.Play(stream, true);
        channel->setFrequency(44100);
        channel->setPaused(false);
        b = kit.Render(20000);
    }
    EXPECT_TRUE(a == b);
    // Two silent renders would also be equal, so this shows that there was something to compare.
    EXPECT_GT(Peak(a, 0), 0.01f);

    // A region outside the file is refused.
    info.fileoffset = unsigned(bytes.size());
    info.length = 5000;
    FMOD::Sound* outside = nullptr;
    EXPECT_EQ(kit.system->createSound(container.c_str(), FMOD_CREATESTREAM, &info, &outside),
              FMOD_ERR_FILE_BAD);
    unlink(container.c_str());
}

TEST(FMODDecoderTest, ALoopingOggStreamRepeatsTheDecodedSoundAndRestarts)
{
    // The stream decodes its first pass only; later passes and a replay
    // from the start must still be the sound, frame for frame.
    std::vector<uint8_t> bytes = ReadFile(std::string(kSoundTheme) + "/complete.oga");
    ASSERT_FALSE(bytes.empty());
    ManualSystem kit;
    FMOD::Sound* sample = kit.FromMemory(bytes, FMOD_LOOP_NORMAL);
    FMOD::Sound* stream = kit.FromMemory(bytes, FMOD_LOOP_NORMAL | FMOD_CREATESTREAM);
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(stream, nullptr);
    unsigned length = 0;
    sample->getLength(&length, FMOD_TIMEUNIT_PCM);
    ASSERT_GT(length, 1000u);
    // Two and a half passes: the render crosses the loop point twice and stops in the middle of
    // the third.
    const unsigned frames = length * 2 + length / 2;
    // Stopping the channel at the end leaves the system silent for the next call, so each render
    // holds one sound from its start.
    auto render = [&](FMOD::Sound* sound)
    {
        FMOD::Channel* channel = kit.Play(sound, true);
        channel->setFrequency(44100);
        channel->setPaused(false);
        std::vector<float> out = kit.Render(frames);
        channel->stop();
        return out;
    };
    std::vector<float> expected = render(sample);
    EXPECT_GT(Peak(expected, 0), 0.01f);
    EXPECT_TRUE(render(stream) == expected);
    // The stream was stopped halfway through a pass, so this play matches only if it goes back to
    // frame 0 first.
    EXPECT_TRUE(render(stream) == expected) << "played again";
}

TEST(FMODDecoderTest, MpegAgreesWithMpg123)
{
    std::vector<uint8_t> mp3 = SilentMp3(20);
    std::unique_ptr<fmodkit::Decoder> decoder;
    ASSERT_EQ(Open(mp3, decoder), FMOD_OK);
    EXPECT_EQ(decoder->type, FMOD_SOUND_TYPE_MPEG);
    EXPECT_EQ(decoder->channels, 2);
    EXPECT_EQ(decoder->rate, 44100);
    std::vector<float> ours = DecodeAll(*decoder);

    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    // Forced float output is what lets the byte counts below be turned into samples by dividing by
    // 4.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
    mpg123_open_feed(handle);
    // Room for 1048576 floats; 20 frames of 1152 stereo samples need at most 46080.
    std::vector<float> theirs(1 << 20);
    size_t done = 0;
    // Hands over all the input at once. This call may stop early to report the format, so the loop
    // below collects the rest without new input.
    mpg123_decode(handle, mp3.data(), mp3.size(), reinterpret_cast<unsigned char*>(theirs.data()),
                  theirs.size() * 4, &done);
    size_t total = done;
    for (;;)
    {
        // done counts the bytes of this call alone, so total is the write position in bytes.
        // MPG123_NEW_FORMAT is only a notice and decoding goes on; any other result, such as a
        // request for more input, ends it.
        int r = mpg123_decode(handle, nullptr, 0, reinterpret_cast<unsigned char*>(theirs.data()) + total,
                              theirs.size() * 4 - total, &done);
        total += done;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_delete(handle);
    theirs.resize(total / 4);
    EXPECT_EQ(ours.size(), theirs.size());
    // Leaves room for two of the 20 frames to be missing from the output. It also keeps the
    // comparison below from passing on two empty results.
    EXPECT_GE(ours.size(), size_t(18 * 1152 * 2));
    EXPECT_TRUE(ours == theirs);
    EXPECT_EQ(Peak(ours, 0), 0.0f);

    // Streams suggested as the platform decoder's type are decoded here.
    ManualSystem kit;
    FMOD_CREATESOUNDEXINFO info{};
    // For FMOD_OPENMEMORY the first argument of createSound is the data itself, and length is its
    // size in bytes.
    info.length = unsigned(mp3.size());
    info.suggestedsoundtype = FMOD_SOUND_TYPE_AUDIOQUEUE;
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(kit.system->createSound(reinterpret_cast<const char*>(mp3.data()),
                                      FMOD_OPENMEMORY | FMOD_CREATESTREAM, &info, &sound),
              FMOD_OK);
}

TEST(FMODDecoderTest, DecodedSamplesAreCappedAt256MiB)
{
    ManualSystem kit;
    FMOD_CREATESOUNDEXINFO info{};
    info.numchannels = 2;
    info.defaultfrequency = 44100;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    // 41943040 frames of 2 channels and 4 bytes each make 335544320 bytes, over the 268435456
    // allowed.
    info.length = 40u * 1024 * 1024; // frames: 320 MiB of floats
    // Writes nothing into the buffer: the test looks at the results of createSound, not at
    // samples.
    info.pcmreadcallback = [](FMOD::Sound*, void*, unsigned) -> FMOD_RESULT { return FMOD_OK; };
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(kit.system->createSound(nullptr, FMOD_OPENUSER, &info, &sound), FMOD_ERR_MEMORY);
    EXPECT_EQ(sound, nullptr);
    // The same as a stream reads on demand.
    EXPECT_EQ(kit.system->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM, &info, &sound), FMOD_OK);
}

namespace
{
// A single-channel user sound of `frames` float frames at 44100 Hz, read by
// the callback.
FMOD_CREATESOUNDEXINFO MonoFloatUserSound(unsigned frames, FMOD_SOUND_PCMREADCALLBACK read)
{
    FMOD_CREATESOUNDEXINFO info{};
    info.numchannels = 1;
    info.defaultfrequency = 44100;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    // Counted in frames, not bytes: the looping test passes 10000 and expects the stream to play
    // 10000 frames per pass.
    info.length = frames;
    info.pcmreadcallback = read;
    return info;
}
} // namespace

TEST(FMODDecoderTest, UserStreamsReadThroughTheirCallback)
{
    ManualSystem kit;
    FMOD_CREATESOUNDEXINFO info =
        MonoFloatUserSound(44100,
                           [](FMOD::Sound*, void* data, unsigned bytes) -> FMOD_RESULT
                           {
                               float* samples = static_cast<float*>(data);
                               // The callback is given a size in bytes, and a mono float frame
                               // takes 4.
                               for (unsigned i = 0; i < bytes / 4; ++i)
                                   samples[i] = 0.375f;
                               return FMOD_OK;
                           });
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(kit.system->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM, &info, &sound), FMOD_OK);
    kit.Play(sound);
    std::vector<float> out = kit.Render(100);
    EXPECT_EQ(out[0], 0.375f);
    // 100 stereo frames are 200 floats, so this is the right side of the last frame. The mono
    // sound reaches both sides at full level.
    EXPECT_EQ(out[199], 0.375f);
}

TEST(FMODDecoderTest, ALoopingUserStreamAsksItsCallbackOnEveryPass)
{
    // The callback counts every sample it was ever asked for: a stream that
    // kept the frames of its first pass would repeat them on the next.
    static int produced;
    // The static outlives the test, so a repeated run in the same process would otherwise go on
    // from the old count.
    produced = 0;
    ManualSystem kit;
    FMOD_CREATESOUNDEXINFO info =
        MonoFloatUserSound(10000,
                           [](FMOD::Sound*, void* data, unsigned bytes) -> FMOD_RESULT
                           {
                               float* samples = static_cast<float*>(data);
                               // Dividing by a power of two keeps each count exact in a float, so
                               // the check below can use plain equality.
                               for (unsigned i = 0; i < bytes / 4; ++i)
                                   samples[i] = float(produced++) / 65536.0f;
                               return FMOD_OK;
                           });
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(
        kit.system->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_LOOP_NORMAL, &info, &sound),
        FMOD_OK);
    kit.Play(sound);
    std::vector<float> out = kit.Render(25000);
    // 9999 and 10000 lie on either side of the first loop point. A stream that repeated its first
    // pass would give 0 at frame 10000, not 10000 / 65536. The last two frames lie in the second
    // and third pass.
    for (int frame : {0, 9999, 10000, 15000, 24999})
        EXPECT_EQ(out[size_t(frame) * 2], float(frame) / 65536.0f) << "frame " << frame;
}

TEST(FMODDecoderTest, FilesByUTF16NameAndMissingFiles)
{
    std::vector<uint8_t> wav = MakeWav({0.5f, 0.5f}, 1, 44100, 16);
    std::string path = TestTemporaryPath("velmo-fmod-utf16-XXXXXX");
    int fd = mkstemp(path.data());
    ASSERT_EQ(write(fd, wav.data(), wav.size()), ssize_t(wav.size()));
    close(fd);
    std::vector<uint16_t> wide;
    // Widening each byte to one 16-bit unit is right UTF-16 only while the path is plain ASCII.
    for (const char* p = path.c_str(); *p; ++p)
        wide.push_back(uint16_t(*p));
    wide.push_back(0);
    wide.push_back(0);
    ManualSystem kit;
    FMOD::Sound* sound = nullptr;
    // The name passes through a char pointer, but each ASCII unit holds a zero byte. It must be
    // read as 16-bit units up to a zero unit, since a byte-wise reader would stop after the first
    // character.
    EXPECT_EQ(
        kit.system->createSound(reinterpret_cast<const char*>(wide.data()), FMOD_UNICODE, nullptr, &sound),
        FMOD_OK);
    // The same path opened a moment ago, so the error below can only come from the file being
    // gone.
    unlink(path.c_str());
    EXPECT_EQ(kit.system->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_FILE_NOTFOUND);
}

namespace
{
// An Ogg page of a file: where it starts and how long header and body are.
struct OggPage
{
    // The body begins at start + header, and the next page at start + header + body.
    size_t start, header, body;
};

// A page header is 27 fixed bytes, the last of them the number of segments, followed by one length
// byte per segment. Segments of 255 and 10 give a header of 29 and a body of 265, so the next page
// is 294 bytes on. The walk ends at the first place without "OggS".
std::vector<OggPage> OggPages(const std::vector<uint8_t>& bytes)
{
    std::vector<OggPage> pages;
    size_t at = 0;
    while (at + 27 <= bytes.size() && memcmp(&bytes[at], "OggS", 4) == 0)
    {
        size_t segments = bytes[at + 26];
        size_t body = 0;
        // The second bound covers a segment table cut off by the end of the data. The body's own
        // end is not checked here, so a page from a shortened file may reach past it.
        for (size_t i = 0; i < segments && at + 27 + i < bytes.size(); ++i)
            body += bytes[at + 27 + i];
        pages.push_back({at, 27 + segments, body});
        at += 27 + segments + body;
    }
    return pages;
}

// Puts right the checksum of the page at start, so a change inside it is
// read as the page's real content.
void FixOggChecksum(std::vector<uint8_t>& bytes, const OggPage& page)
{
    // The checksum covers the whole page, with its own four bytes counted as zero, so they are
    // cleared before the sum.
    for (int i = 22; i < 26; ++i)
        bytes[page.start + size_t(i)] = 0;
    uint32_t crc = 0;
    for (size_t i = page.start; i < page.start + page.header + page.body; ++i)
    {
        // Ogg's CRC takes the highest bit first, starts at 0 and has no final inversion, so the
        // common zlib CRC-32 would give another value.
        crc ^= uint32_t(bytes[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    // Stored lowest byte first: 0x11223344 is written as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes[page.start + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
}
} // namespace

// Damaged compressed clips, as a hostile or broken file brings them: each
// either gives what decodes (every sample within -1..1) or is refused with
// a result that says why; none crashes or plays full-scale noise.
TEST(FMODDecoderTest, DamagedOggAndMpegClipsPlayWhatDecodesWithinFullScaleOrAreRefused)
{
    const std::vector<uint8_t> ogg = ReadFile(std::string(kSoundTheme) + "/alarm-clock-elapsed.oga");
    const std::vector<uint8_t> other = ReadFile(std::string(kSoundTheme) + "/complete.oga");
    ASSERT_FALSE(ogg.empty());
    ASSERT_FALSE(other.empty());
    const std::vector<OggPage> pages = OggPages(ogg);
    // Pages 0 to 2 are used by index below. With at least six, the middle one has index 3 or
    // higher, where the garbage loop starts too.
    ASSERT_GE(pages.size(), 6u);
    const OggPage& middle = pages[pages.size() / 2];
    // The offset counts from the start of the page's body. With fixChecksum the decoder sees the
    // new bytes as real content; without it the page itself is invalid.
    auto edited = [&](size_t pageIndex, size_t offset, std::vector<uint8_t> value, bool fixChecksum)
    {
        std::vector<uint8_t> copy = ogg;
        const OggPage& page = pages[pageIndex];
        // In page 0 the packet type, "vorbis" and the version take 1 + 6 + 4 bytes, so the channel
        // count is at 11 and the rate at 12. In page 1 the first length of the comment header
        // follows the type and "vorbis", at 7.
        std::copy(value.begin(), value.end(), copy.begin() + long(page.start + page.header + offset));
        if (fixChecksum)
            FixOggChecksum(copy, page);
        return copy;
    };
    // Every audio page's body replaced by loud garbage under a good checksum.
    std::vector<uint8_t> garbage = ogg;
    // A fixed seed gives the same garbage on every run.
    uint32_t seed = 12345;
    for (size_t p = 3; p < pages.size(); ++p)
    {
        for (size_t i = 0; i < pages[p].body; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            // Vorbis reads the lowest bit of a byte first, and a packet whose first bit is set is
            // not audio. Clearing that bit in all bytes covers every packet, wherever it starts in
            // the page.
            garbage[pages[p].start + pages[p].header + i] = uint8_t(seed >> 24) & 0xFE; // keep audio packets
        }
        FixOggChecksum(garbage, pages[p]);
    }
    // The cut is at a page boundary, so both files' pages stay whole: the first half of one
    // stream, all of the other, then the rest of the first.
    std::vector<uint8_t> interleaved(ogg.begin(), ogg.begin() + long(middle.start));
    interleaved.insert(interleaved.end(), other.begin(), other.end());
    interleaved.insert(interleaved.end(), ogg.begin() + long(middle.start), ogg.end());
    std::vector<uint8_t> mp3 = SilentMp3(40);
    std::vector<uint8_t> mp3Garbage = mp3;
    for (size_t i = 0; i < mp3Garbage.size(); ++i)
        if (i % 417 >= 4)
            mp3Garbage[i] = uint8_t(i * 131 + 7);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool plays; // else refused
        // Zero means that no amount is promised; it also turns off the check below that something
        // was heard.
        size_t minimumFrames;
    } cases[] = {
        {"ogg cut in half", std::vector<uint8_t>(ogg.begin(), ogg.begin() + long(ogg.size() / 2)), true,
         4096},
        {"ogg with a bad checksum in the middle", edited(pages.size() / 2, 5, {0x55, 0xAA}, false), true,
         4096},
        {"ogg with zero channels", edited(0, 11, {0}, true), false, 0},
        {"ogg with a rate of zero", edited(0, 12, {0, 0, 0, 0}, true), false, 0},
        {"ogg whose comment length lies", edited(1, 7, {0xFF, 0xFF, 0xFF, 0x7F}, true), false, 0},
        {"ogg cut in its headers", std::vector<uint8_t>(ogg.begin(), ogg.begin() + long(pages[2].start + 10)),
         false, 0},
        {"ogg with another stream's pages inside", interleaved, true, 4096},
        {"ogg of garbage audio packets", garbage, true, 0},
        {"mpeg cut in half", std::vector<uint8_t>(mp3.begin(), mp3.begin() + long(mp3.size() / 2)), true,
         4096},
        {"mpeg of garbage frames", mp3Garbage, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both ways are tried, since a sample is decoded when it is created and a stream while it
        // plays.
        for (FMOD_MODE mode : {FMOD_MODE(FMOD_DEFAULT), FMOD_MODE(FMOD_CREATESTREAM)})
        {
            SCOPED_TRACE(mode == FMOD_DEFAULT ? "sample" : "stream");
            ManualSystem kit;
            FMOD_RESULT result = FMOD_OK;
            FMOD::Sound* sound = kit.FromMemory(c.bytes, mode, &result);
            if (!c.plays)
            {
                EXPECT_EQ(sound, nullptr);
                EXPECT_NE(result, FMOD_OK);
                // Any error is accepted as long as it has a text to show.
                EXPECT_STRNE(FMOD_ErrorString(result), "");
                continue;
            }
            ASSERT_NE(sound, nullptr) << FMOD_ErrorString(result);
            unsigned length = 0;
            sound->getLength(&length, FMOD_TIMEUNIT_PCM);
            // Only the sample's length is held to the minimum.
            if (mode == FMOD_DEFAULT)
            {
                EXPECT_GE(length, c.minimumFrames) << "what decodes is kept";
            }
            FMOD::Channel* channel = kit.Play(sound);
            ASSERT_NE(channel, nullptr);
            std::vector<float> out = kit.Render(44100 * 3);
            size_t heard = 0;
            for (size_t i = 0; i < out.size(); ++i)
            {
                // A NaN fails both comparisons, so it is caught here as well. The assertion stops
                // at the first bad sample rather than reporting thousands.
                ASSERT_TRUE(out[i] >= -1.0f && out[i] <= 1.0f) << "sample " << i << " is " << out[i];
                if (out[i] != 0.0f)
                    heard = i / 2;
            }
            // The silent MPEG fixture is heard as silence.
            if (c.minimumFrames > 0 && c.bytes[0] == 'O')
            {
                EXPECT_GE(heard, c.minimumFrames) << "what decodes plays";
            }
        }
    }
}
} // namespace DecoderTests
