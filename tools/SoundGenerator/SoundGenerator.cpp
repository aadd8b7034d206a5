#include "tools/SoundGenerator/SoundGenerator.h"

#include <nlohmann/json.hpp>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using nlohmann::json;

namespace
{
bool Fail(std::string& error, const std::string& file, const std::string& field, const std::string& problem)
{
    error = file + ": " + field + ": " + problem;
    return false;
}

bool NumberIn(const json& object, const char* key, double low, double high, double& out)
{
    if (!object.contains(key))
        return true;
    if (!object[key].is_number())
        return false;
    double value = object[key].get<double>();
    if (!(value >= low && value <= high))
        return false;
    out = value;
    return true;
}

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
} // namespace

bool ParseSoundDescription(const std::string& text, const std::string& fileName, SoundDescription& out,
                           std::string& error)
{
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return Fail(error, fileName, "(file)", "not a JSON object");
    for (auto item = root.begin(); item != root.end(); ++item)
        if (item.key() != "format" && item.key() != "rate" && item.key() != "channels" &&
            item.key() != "seconds" && item.key() != "sample" && item.key() != "parts")
            return Fail(error, fileName, item.key(), "unknown key");
    if (root.contains("format"))
    {
        if (!root["format"].is_string() || (root["format"] != "wav" && root["format"] != "ogg"))
            return Fail(error, fileName, "format", "expected \"wav\" or \"ogg\"");
        out.format = root["format"].get<std::string>();
    }
    if (root.contains("sample"))
    {
        const json& sample = root["sample"];
        if (!sample.is_string() || (sample != "pcm8" && sample != "pcm16" && sample != "pcm24" &&
                                    sample != "pcm32" && sample != "float"))
            return Fail(error, fileName, "sample",
                        "expected \"pcm8\", \"pcm16\", \"pcm24\", \"pcm32\" or \"float\"");
        if (out.format != "wav")
            return Fail(error, fileName, "sample", "only a WAV file has a sample layout");
        out.sample = sample.get<std::string>();
    }
    double rate = out.rate, channels = out.channels;
    if (!NumberIn(root, "rate", 8000, 96000, rate))
        return Fail(error, fileName, "rate", "expected a rate from 8000 to 96000");
    if (!NumberIn(root, "channels", 1, 2, channels))
        return Fail(error, fileName, "channels", "expected 1 or 2");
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
        if (!NumberIn(entry, "seed", 0, 4294967295.0, seed))
            return Fail(error, fileName, field + ".seed", "expected a whole number");
        part.seed = unsigned(seed);
        for (auto item = entry.begin(); item != entry.end(); ++item)
            if (item.key() != "kind" && item.key() != "frequency" && item.key() != "amplitude" &&
                item.key() != "start" && item.key() != "length" && item.key() != "seed")
                return Fail(error, fileName, field + "." + item.key(), "unknown key");
        out.parts.push_back(part);
    }
    return true;
}

std::vector<float> RenderSound(const SoundDescription& d)
{
    size_t frames = size_t(std::lround(d.seconds * d.rate));
    std::vector<float> out(frames * size_t(d.channels), 0.0f);
    const double fade = 0.005 * d.rate;
    for (const SoundDescription::Part& part : d.parts)
    {
        size_t first = size_t(std::lround(part.start * d.rate));
        size_t count = std::min(frames - std::min(first, frames), size_t(std::lround(part.length * d.rate)));
        uint32_t state = part.seed * 2654435761u + 12345u;
        for (size_t i = 0; i < count; ++i)
        {
            double envelope = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
            double value;
            if (part.kind == "tone")
                value = std::sin(2.0 * M_PI * part.frequency * double(i) / d.rate);
            else
            {
                state = state * 1664525u + 1013904223u;
                value = double(state >> 8) / double(1u << 23) - 1.0;
            }
            float sample = float(value * part.amplitude * envelope);
            for (int c = 0; c < d.channels; ++c)
                out[(first + i) * size_t(d.channels) + size_t(c)] += sample;
        }
    }
    for (float& v : out)
        v = std::min(std::max(v, -1.0f), 1.0f);
    return out;
}

bool WriteWavFile(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                  std::string& error, const std::string& sample)
{
    const int bytes = sample == "pcm8"                         ? 1
                      : sample == "pcm24"                      ? 3
                      : sample == "pcm32" || sample == "float" ? 4
                                                               : 2;
    std::vector<uint8_t> data;
    for (float v : samples)
    {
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
    PutLE(out, uint32_t(36 + data.size()), 4);
    for (char c : std::string("WAVEfmt "))
        out.push_back(uint8_t(c));
    PutLE(out, 16, 4);
    PutLE(out, sample == "float" ? 3 : 1, 2);
    PutLE(out, uint32_t(channels), 2);
    PutLE(out, uint32_t(rate), 4);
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
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number: the same description gives the same bytes.
    ogg_stream_init(&stream, 0x56454C4D);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    bool ok = true;
    auto writePage = [&]
    {
        ok = ok && fwrite(page.header, 1, size_t(page.header_len), file) == size_t(page.header_len) &&
             fwrite(page.body, 1, size_t(page.body_len), file) == size_t(page.body_len);
    };
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage();
    size_t frames = samples.size() / size_t(channels);
    size_t position = 0;
    bool ended = false;
    while (!ended)
    {
        size_t chunk = std::min<size_t>(1024, frames - position);
        if (chunk == 0)
            vorbis_analysis_wrote(&dsp, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(position + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&dsp, int(chunk));
            position += chunk;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (!ended && ogg_stream_pageout(&stream, &page) != 0)
                {
                    writePage();
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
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
    if (fclose(file) != 0 || !ok)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
