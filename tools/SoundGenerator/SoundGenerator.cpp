/*
 * Turns a JSON description into audio in three stages that share no state beyond their arguments.
 * ParseSoundDescription checks every field and fills a SoundDescription, RenderSound mixes its
 * parts into one interleaved float buffer, and one of three writers encodes that buffer as WAV,
 * Ogg Vorbis or MPEG-1 Layer I. Parsing has to come first, because rendering relies on the ranges
 * checked there and does not test them again. The writers must be given the same channel count and
 * rate the buffer was rendered with, since the buffer carries neither. Failures come back as false
 * with a message in the error string.
 */
#include "tools/SoundGenerator/SoundGenerator.h"

#include <nlohmann/json.hpp>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using nlohmann::json;

namespace
{
// The result is false in every case, so a caller can report a problem and leave with one return
// statement.
bool Fail(std::string& error, const std::string& file, const std::string& field, const std::string& problem)
{
    error = file + ": " + field + ": " + problem;
    return false;
}

// A missing key counts as success and leaves out untouched, which is how the caller's default
// survives. A present key must be a number within low to high, both ends included.
bool NumberIn(const json& object, const char* key, double low, double high, double& out)
{
    if (!object.contains(key))
        return true;
    if (!object[key].is_number())
        return false;
    double value = object[key].get<double>();
    // Written as a negated test so that a NaN, which fails every comparison, would be refused too.
    if (!(value >= low && value <= high))
        return false;
    out = value;
    return true;
}

// Lowest byte first: 0x1234 in two bytes becomes 34 12. Bits above the requested bytes are
// dropped, so a negative sample cast to uint32_t comes out as two's complement of the shorter
// width: -2 in two bytes is FE FF.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
} // namespace

bool ParseSoundDescription(const std::string& text, const std::string& fileName, SoundDescription& out,
                           std::string& error)
{
    // With exceptions turned off, broken text gives a discarded value instead of a throw.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return Fail(error, fileName, "(file)", "not a JSON object");
    // Unknown keys are refused so that a misspelt one is reported instead of quietly leaving a
    // default in place.
    for (auto item = root.begin(); item != root.end(); ++item)
        if (item.key() != "format" && item.key() != "rate" && item.key() != "channels" &&
            item.key() != "seconds" && item.key() != "sample" && item.key() != "parts")
            return Fail(error, fileName, item.key(), "unknown key");
    if (root.contains("format"))
    {
        if (!root["format"].is_string() ||
            (root["format"] != "wav" && root["format"] != "ogg" && root["format"] != "mp3"))
            return Fail(error, fileName, "format", "expected \"wav\", \"ogg\" or \"mp3\"");
        out.format = root["format"].get<std::string>();
    }
    if (root.contains("sample"))
    {
        const json& sample = root["sample"];
        if (!sample.is_string() || (sample != "pcm8" && sample != "pcm16" && sample != "pcm24" &&
                                    sample != "pcm32" && sample != "float"))
            return Fail(error, fileName, "sample",
                        "expected \"pcm8\", \"pcm16\", \"pcm24\", \"pcm32\" or \"float\"");
        // Relies on "format" having been read above; without that key the default "wav" still
        // stands here.
        if (out.format != "wav")
            return Fail(error, fileName, "sample", "only a WAV file has a sample layout");
        out.sample = sample.get<std::string>();
    }
    // NumberIn works on doubles, so the two int fields pass through temporaries that start from
    // their defaults.
    double rate = out.rate, channels = out.channels;
    if (!NumberIn(root, "rate", 8000, 96000, rate))
        return Fail(error, fileName, "rate", "expected a rate from 8000 to 96000");
    if (!NumberIn(root, "channels", 1, 2, channels))
        return Fail(error, fileName, "channels", "expected 1 or 2");
    // Read before the parts, whose start and length are limited by it.
    if (!NumberIn(root, "seconds", 0.001, 60, out.seconds))
        return Fail(error, fileName, "seconds", "expected 0.001 to 60 seconds");
    out.rate = int(rate);
    out.channels = int(channels);
    if (!root.contains("parts") || !root["parts"].is_array())
        return Fail(error, fileName, "parts", "expected a list of parts");
    for (size_t i = 0; i < root["parts"].size(); ++i)
    {
        const json& entry = root["parts"][i];
        std::string field = "parts[" + std::to_string(i) + "]";
        if (!entry.is_object())
            return Fail(error, fileName, field, "expected an object");
        SoundDescription::Part part;
        if (!entry.contains("kind") || !entry["kind"].is_string() ||
            (entry["kind"] != "tone" && entry["kind"] != "noise"))
            return Fail(error, fileName, field + ".kind", "expected \"tone\" or \"noise\"");
        part.kind = entry["kind"].get<std::string>();
        // A part without a length lasts as long as the whole sound. Start plus length may pass the
        // end: with 2 seconds, a start of 1.5 and no length, RenderSound keeps only the last half
        // second.
        part.length = out.seconds;
        double seed = 1;
        if (!NumberIn(entry, "frequency", 1, 20000, part.frequency))
            return Fail(error, fileName, field + ".frequency", "expected 1 to 20000 Hz");
        if (!NumberIn(entry, "amplitude", 0, 1, part.amplitude))
            return Fail(error, fileName, field + ".amplitude", "expected 0 to 1");
        if (!NumberIn(entry, "start", 0, out.seconds, part.start))
            return Fail(error, fileName, field + ".start", "expected a time inside the sound");
        if (!NumberIn(entry, "length", 0, out.seconds, part.length))
            return Fail(error, fileName, field + ".length", "expected a length inside the sound");
        // The upper limit is 2^32 - 1, the largest value a 32-bit unsigned seed can hold.
        if (!NumberIn(entry, "seed", 0, 4294967295.0, seed))
            return Fail(error, fileName, field + ".seed", "expected a whole number");
        part.seed = unsigned(seed);
        for (auto item = entry.begin(); item != entry.end(); ++item)
            if (item.key() != "kind" && item.key() != "frequency" && item.key() != "amplitude" &&
                item.key() != "start" && item.key() != "length" && item.key() != "seed")
                return Fail(error, fileName, field + "." + item.key(), "unknown key");
        // Parts are appended as they are read, so after a failure out holds whatever came before
        // the problem; use it only when the result is true.
        out.parts.push_back(part);
    }
    return true;
}

std::vector<float> RenderSound(const SoundDescription& d)
{
    // A frame is one sample for each channel: 2 seconds at 44100 Hz in stereo is 88200 frames and
    // 176400 floats.
    size_t frames = size_t(std::lround(d.seconds * d.rate));
    std::vector<float> out(frames * size_t(d.channels), 0.0f);
    // The 5 ms fade counted in frames, 220.5 at 44100 Hz; kept as a double because it only serves
    // as a divisor.
    const double fade = 0.005 * d.rate;
    for (const SoundDescription::Part& part : d.parts)
    {
        size_t first = size_t(std::lround(part.start * d.rate));
        // The inner min keeps the unsigned subtraction from wrapping when the start rounds past
        // the end. With 88200 frames, a start at 80000 and a length of 20000, count becomes 8200,
        // so the writes below stay within the buffer.
        size_t count = std::min(frames - std::min(first, frames), size_t(std::lround(part.length * d.rate)));
        // Every part starts its own noise state from its seed alone, so adding or reordering parts
        // does not change another part's noise. The unsigned arithmetic wraps modulo 2^32, which
        // is intended.
        uint32_t state = part.seed * 2654435761u + 12345u;
        for (size_t i = 0; i < count; ++i)
        {
            // Zero on the first and last frame, rising by 1 / fade a frame and capped at 1. A part
            // shorter than two fades never reaches full level: with 221 frames at 44100 Hz the
            // peak is 110 / 220.5, about 0.5.
            double envelope = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
            double value;
            if (part.kind == "tone")
                value = std::sin(2.0 * M_PI * part.frequency * double(i) / d.rate);
            else
            {
                // A linear congruential step. The low bits of such a generator repeat quickly, so
                // only the upper 24 are used: 0 to 2^24 - 1 divided by 2^23, less 1, gives -1 to
                // just under 1.
                state = state * 1664525u + 1013904223u;
                value = double(state >> 8) / double(1u << 23) - 1.0;
            }
            float sample = float(value * part.amplitude * envelope);
            // Every channel gets the same value, so a stereo sound is the mono one twice.
            for (int c = 0; c < d.channels; ++c)
                out[(first + i) * size_t(d.channels) + size_t(c)] += sample;
        }
    }
    // Overlapping parts can add up beyond full scale: two peaks of 0.8 make 1.6, held to 1 here.
    // The integer layouts in WriteWavFile count on this range and would wrap without it.
    for (float& v : out)
        v = std::min(std::max(v, -1.0f), 1.0f);
    return out;
}

bool WriteWavFile(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                  std::string& error, const std::string& sample)
{
    // Bytes a sample; any name not listed here is written as 16-bit PCM.
    const int bytes = sample == "pcm8"                         ? 1
                      : sample == "pcm24"                      ? 3
                      : sample == "pcm32" || sample == "float" ? 4
                                                               : 2;
    // The samples are encoded before the header, because both size fields in front of them need
    // the finished byte count.
    std::vector<uint8_t> data;
    for (float v : samples)
    {
        // Integer layouts scale by the largest positive value, so 1 and -1 lie equally far from
        // silence: 32767 and -32767 in pcm16, 255 and 1 in pcm8. The 24- and 32-bit layouts
        // multiply as doubles, since a float cannot hold 2147483647 exactly.
        if (sample == "float")
        {
            uint32_t bits = 0;
            std::memcpy(&bits, &v, 4);
            PutLE(data, bits, 4);
        }
        else if (bytes == 2)
            PutLE(data, uint32_t(int32_t(std::lround(v * 32767.0f))), 2);
        else if (bytes == 1) // unsigned, 128 the silence
            PutLE(data, uint32_t(128 + std::lround(v * 127.0f)), 1);
        else
            PutLE(data, uint32_t(int32_t(std::lround(double(v) * double((1u << (8 * bytes - 1)) - 1)))),
                  bytes);
    }
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 of the format chunk, 8
    // of the data chunk's header, then the samples. One second of mono pcm16 at 44100 Hz is 88200
    // bytes of data and gives 88236.
    PutLE(out, uint32_t(36 + data.size()), 4);
    for (char c : std::string("WAVEfmt "))
        out.push_back(uint8_t(c));
    PutLE(out, 16, 4);
    // Format tag 3 is IEEE float, 1 is integer PCM.
    PutLE(out, sample == "float" ? 3 : 1, 2);
    PutLE(out, uint32_t(channels), 2);
    PutLE(out, uint32_t(rate), 4);
    // Bytes a second, then bytes a frame: pcm16 stereo at 44100 Hz gives 176400 and 4.
    PutLE(out, uint32_t(rate * channels * bytes), 4);
    PutLE(out, uint32_t(channels * bytes), 2);
    PutLE(out, uint32_t(8 * bytes), 2);
    for (char c : std::string("data"))
        out.push_back(uint8_t(c));
    PutLE(out, uint32_t(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr || fwrite(out.data(), 1, out.size(), file) != out.size())
    {
        if (file != nullptr)
            fclose(file);
        error = "cannot write " + path;
        return false;
    }
    fclose(file);
    return true;
}

bool WriteOggFile(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                  std::string& error)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        error = "cannot write " + path;
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    // Variable bit rate at quality 0.4, so the size of the file depends on the sound.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0)
    {
        vorbis_info_clear(&info);
        fclose(file);
        error = "the Vorbis encoder refused the format";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "Velmo SoundGenerator");
    vorbis_dsp_state dsp;
    vorbis_block block;
    // Each of these is set up from the one before it: the block from the analysis state, the state
    // from info. The clearing at the end runs the other way round.
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number: the same description gives the same bytes.
    ogg_stream_init(&stream, 0x56454C4D);
    ogg_packet header, headerComment, headerCode;
    // A Vorbis stream opens with three header packets (identification, comment, setup) in exactly
    // this order; a decoder cannot start without them.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    bool ok = true;
    // Once a write has failed, ok stays false and later pages are skipped, while encoding runs on
    // to the common clean-up at the end.
    auto writePage = [&]
    {
        ok = ok && fwrite(page.header, 1, size_t(page.header_len), file) == size_t(page.header_len) &&
             fwrite(page.body, 1, size_t(page.body_len), file) == size_t(page.body_len);
    };
    // Flushing, unlike pageout, closes a page that is not yet full, so the audio packets begin on
    // a page of their own as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage();
    size_t frames = samples.size() / size_t(channels);
    size_t position = 0;
    bool ended = false;
    // Feeds up to 1024 frames a turn, then one empty turn: 2500 frames go in as 1024, 1024, 452
    // and 0. An empty sound goes straight to the last of these.
    while (!ended)
    {
        size_t chunk = std::min<size_t>(1024, frames - position);
        // Zero frames tells the encoder that the input is over, so that it lets out its remaining
        // blocks and marks the last packet.
        if (chunk == 0)
            vorbis_analysis_wrote(&dsp, 0);
        else
        {
            // The encoder wants one array for each channel, so the interleaved samples are split
            // up here.
            float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(position + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&dsp, int(chunk));
            position += chunk;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // No packet is taken here, because the bitrate manager in the next two calls hands the
            // packets out.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                // Yields a page only once enough packets have gathered; the rest wait in the
                // stream for later turns.
                while (!ended && ogg_stream_pageout(&stream, &page) != 0)
                {
                    writePage();
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
        // After the empty turn the pages still held back are forced out. The loop ends here even
        // if none of them carried the end flag, as there is no more input to give.
        if (chunk == 0 && !ended)
        {
            while (ogg_stream_flush(&stream, &page) != 0)
            {
                writePage();
                ended = ended || ogg_page_eos(&page) != 0;
            }
            ended = true;
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // fclose stands first so that the file is closed whatever ok says; it also flushes buffered
    // bytes, so a late write error is caught.
    if (fclose(file) != 0 || !ok)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- MPEG

namespace
{
// MPEG-1 Layer I at 384 kbit/s: 12 subband samples a frame in each of 32
// subbands, each subband given a scale factor and up to 15 bits a sample.
constexpr int kMpegSubbands = 32;
// 384 samples of each channel go into a frame.
constexpr int kMpegFrameSamples = 12 * kMpegSubbands;
// Tied to the bitrate index written in the frame header; changing one without the other gives
// frames whose length does not match their header.
constexpr int kMpegBitrate = 384000;

// Packs fields with the highest bit first, across byte borders. Put(0xFFF, 12) leaves FF F0 with
// four bits used, and a following Put(1, 1) turns the last byte into F8.
struct BitWriter
{
    std::vector<uint8_t> bytes;
    int used = 0; // bits used in the last byte
    void Put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i)
        {
            // Zero means either nothing written yet or a full last byte, so a new byte is opened
            // only when a bit is about to go into it.
            if (used == 0)
                bytes.push_back(0);
            if ((value >> i) & 1u)
                bytes.back() |= uint8_t(0x80u >> used);
            used = (used + 1) % 8;
        }
    }
};

// The analysis side of the subband filter bank: a windowed-sinc low pass
// of 512 taps cut at half a subband's width, modulated to each subband.
// Its own prototype rather than the one a decoder's synthesis uses, so a
// sound comes back with a little aliasing between neighbouring subbands,
// which a placeholder tone does not mind.
class SubbandAnalysis
{
public:
    SubbandAnalysis()
    {
        double sum = 0.0;
        for (int n = 0; n < 512; ++n)
        {
            // The centre lies between taps 255 and 256, so x is never zero and the division below
            // needs no special case.
            const double x = n - 255.5;
            const double sinc = std::sin(M_PI * x / 64.0) / (M_PI * x / 64.0);
            // A Blackman window, which fades the cut-off sinc towards zero at both ends.
            const double window = 0.42 - 0.5 * std::cos(2.0 * M_PI * (n + 0.5) / 512.0) +
                                  0.08 * std::cos(4.0 * M_PI * (n + 0.5) / 512.0);
            m_Window[n] = sinc * window;
            sum += m_Window[n];
        }
        // Unit gain through the modulation below (its cosines peak at 2).
        for (int n = 0; n < 512; ++n)
            m_Window[n] *= 1.0 / sum * ((n / 64) % 2 == 0 ? 1.0 : -1.0);
        // Moving i on by 64 adds an odd multiple of pi to the angle and so only flips the cosine's
        // sign. The window above already carries that flip in every second block of 64 taps, which
        // is why 64 columns serve all 512.
        for (int k = 0; k < kMpegSubbands; ++k)
            for (int i = 0; i < 64; ++i)
                m_Modulation[k][i] = 2.0 * std::cos((2 * k + 1) * (i - 16) * M_PI / 64.0);
    }
    // Takes 32 new samples (the oldest first) and gives one sample of
    // each subband.
    void Step(const float* input, double* subbands)
    {
        // The history runs from newest to oldest: the old samples move up by 32 and the new ones
        // go in reversed, input[31] at the front. Calls must therefore follow the sound in time
        // order.
        std::memmove(m_History + 32, m_History, sizeof(double) * (512 - 32));
        for (int i = 0; i < 32; ++i)
            m_History[i] = input[31 - i];
        // Taps 64 apart share a cosine, so their products are summed first. Each subband then
        // costs 64 multiplications instead of 512.
        double folded[64];
        for (int i = 0; i < 64; ++i)
        {
            folded[i] = 0.0;
            for (int j = 0; j < 8; ++j)
                folded[i] += m_Window[i + 64 * j] * m_History[i + 64 * j];
        }
        for (int k = 0; k < kMpegSubbands; ++k)
        {
            double s = 0.0;
            for (int i = 0; i < 64; ++i)
                s += m_Modulation[k][i] * folded[i];
            subbands[k] = s;
        }
    }

private:
    double m_Window[512];
    double m_Modulation[kMpegSubbands][64];
    // Zero at first, as if silence came before the sound.
    double m_History[512] = {};
};
} // namespace

// Every frame goes through the same steps: filter 384 samples a channel into subbands, choose
// scale factors and bits, then write header, allocation, scale factors and samples. The frames are
// gathered in memory, and the file is opened only at the end.
bool WriteMpegFile(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                   std::string& error)
{
    // Also the value of the header's rate field. ParseSoundDescription lets other rates through,
    // so they are refused here.
    int rateIndex = rate == 44100 ? 0 : rate == 48000 ? 1 : rate == 32000 ? 2 : -1;
    if (rateIndex < 0)
    {
        error = "an MPEG file's rate is 32000, 44100 or 48000, not " + std::to_string(rate);
        return false;
    }
    if (channels != 1 && channels != 2)
    {
        error = "an MPEG file has 1 or 2 channels, not " + std::to_string(channels);
        return false;
    }
    const size_t frames = samples.size() / size_t(channels);
    // The filter bank delays the sound by a frame and a bit: silence after
    // it lets the last of it out.
    const size_t mpegFrames = (frames + 2 * kMpegFrameSamples - 1) / kMpegFrameSamples;
    // One filter bank for each channel, kept across all frames, since each holds the recent
    // samples of its channel.
    std::vector<SubbandAnalysis> analysis(static_cast<size_t>(channels));
    std::vector<uint8_t> out;
    // Slots (4 bytes) a frame: 12 * bitrate / rate, the remainder carried
    // into the padded frames.
    const long slotsTimesRate = 12L * kMpegBitrate;
    // At 44100 Hz a frame is 104 slots with 21600 left over. The remainder grows to 21600, 43200,
    // 64800; the third frame passes 44100, gets a 105th slot and leaves 20700. At 48000 and 32000
    // Hz the division is exact and no frame is padded.
    long carried = 0;
    for (size_t f = 0; f < mpegFrames; ++f)
    {
        // Indexed by channel, time step and subband.
        double subband[2][12][kMpegSubbands];
        for (int s = 0; s < 12; ++s)
            for (int c = 0; c < channels; ++c)
            {
                float input[32];
                for (int i = 0; i < 32; ++i)
                {
                    const size_t at = f * kMpegFrameSamples + size_t(s) * 32 + size_t(i);
                    input[i] = at < frames ? samples[at * size_t(channels) + size_t(c)] : 0.0f;
                }
                analysis[size_t(c)].Step(input, subband[c][s]);
            }
        long slots = slotsTimesRate / rate;
        carried += slotsTimesRate % rate;
        const bool padded = carried >= rate;
        if (padded)
        {
            carried -= rate;
            ++slots;
        }
        // Each subband's scale factor (the smallest of 2 * 2^(-i/3) that
        // holds its largest sample) and its bits: 15 for every subband with
        // anything in it, the loudest first, as far as the frame holds.
        int scale[2][kMpegSubbands] = {}, bits[2][kMpegSubbands] = {};
        std::vector<std::pair<double, int>> loudest;
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < kMpegSubbands; ++k)
            {
                double peak = 0.0;
                for (int s = 0; s < 12; ++s)
                    peak = std::max(peak, std::fabs(subband[c][s][k]));
                // A subband this quiet gets no bits, and so no scale factor or samples in the
                // frame.
                if (peak < 1e-5)
                    continue;
                int i = 0;
                // Stops at the last factor that still holds the peak: for 0.3, index 8 gives 0.315
                // and index 9 only 0.25, so 8 is kept. 62 is the highest index used.
                while (i < 62 && 2.0 * std::pow(2.0, -(i + 1) / 3.0) >= peak)
                    ++i;
                scale[c][k] = i;
                loudest.push_back({peak, c * kMpegSubbands + k});
            }
        std::sort(loudest.begin(), loudest.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        // Bits left after the 32-bit header and 4 allocation bits for each subband and channel. A
        // subband costs 6 + 12 * 15 = 186, so a 104-slot frame has room for 17 in mono (3168 bits)
        // and 16 in stereo (3040).
        long room = slots * 32 - 32 - 4L * kMpegSubbands * channels;
        for (const auto& entry : loudest)
        {
            // All entries cost the same, so once one does not fit no later one would.
            if (room < 6 + 12 * 15)
                break;
            bits[entry.second / kMpegSubbands][entry.second % kMpegSubbands] = 15;
            room -= 6 + 12 * 15;
        }
        BitWriter frame;
        frame.Put(0xFFF, 12);
        frame.Put(1, 1);  // MPEG-1
        frame.Put(3, 2);  // Layer I
        frame.Put(1, 1);  // no CRC
        frame.Put(12, 4); // 384 kbit/s
        frame.Put(uint32_t(rateIndex), 2);
        frame.Put(padded ? 1 : 0, 1);
        frame.Put(0, 1);
        frame.Put(channels == 1 ? 3 : 0, 2); // single channel or stereo
        frame.Put(0, 2);
        frame.Put(0, 4); // no copyright, a copy, no emphasis
        // The field holds one less than the bits a sample, 14 for 15 bits, and 0 for none. Here
        // and in the two loops below the channel runs innermost; a decoder reads in that order.
        for (int k = 0; k < kMpegSubbands; ++k)
            for (int c = 0; c < channels; ++c)
                frame.Put(bits[c][k] > 0 ? uint32_t(bits[c][k] - 1) : 0u, 4);
        // Present only for subbands with bits, which a decoder knows from the allocation just
        // written.
        for (int k = 0; k < kMpegSubbands; ++k)
            for (int c = 0; c < channels; ++c)
                if (bits[c][k] > 0)
                    frame.Put(uint32_t(scale[c][k]), 6);
        for (int s = 0; s < 12; ++s)
            for (int k = 0; k < kMpegSubbands; ++k)
                for (int c = 0; c < channels; ++c)
                {
                    const int nb = bits[c][k];
                    if (nb == 0)
                        continue;
                    // 2^nb - 1 levels from -1 to 1: level c stands for
                    // (2c + 2 - 2^nb) / (2^nb - 1) of the scale factor.
                    const double factor = 2.0 * std::pow(2.0, -scale[c][k] / 3.0);
                    const double x = std::clamp(subband[c][s][k] / factor, -1.0, 1.0);
                    const double levels = double((1 << nb) - 1);
                    const long code = std::lround((x * levels + levels - 1.0) / 2.0);
                    // With 15 bits, silence becomes 16383, which stands for exactly 0. The ends
                    // round to -1 and 32767 and are clamped to 0 and 32766, which keeps the
                    // all-ones code out of the stream.
                    frame.Put(uint32_t(std::clamp(code, 0L, long((1 << nb) - 2))), nb);
                }
        // Fills the frame with zeros to its full length. The room kept above ensures the bits
        // never exceed it, so this never cuts any off.
        frame.bytes.resize(size_t(slots) * 4, 0);
        out.insert(out.end(), frame.bytes.begin(), frame.bytes.end());
    }
    FILE* file = fopen(path.c_str(), "wb");
    const bool written = file != nullptr && fwrite(out.data(), 1, out.size(), file) == out.size();
    if (file == nullptr || fclose(file) != 0 || !written)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
