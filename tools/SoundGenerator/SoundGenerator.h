#pragma once
// Placeholder sounds from a JSON description:
//
//   {"format": "wav" | "ogg" | "mp3", "rate": 44100, "channels": 1, "seconds": 2,
//    "sample": "pcm8" | "pcm16" | "pcm24" | "pcm32" | "float",
//    "parts": [
//      {"kind": "tone", "frequency": 440, "amplitude": 0.3, "start": 0, "length": 0.5},
//      {"kind": "noise", "amplitude": 0.2, "start": 0.5, "length": 0.1, "seed": 7}]}
//
// Parts add up; each fades in and out over its first and last 5 ms so it
// starts and ends without a click (a music loop thus joins its end to its
// start). WAV files hold their samples as "sample" says (16-bit PCM unless
// asked: 8-bit unsigned, 24- or 32-bit PCM, or 32-bit float, the layouts a
// WAV file may have); Ogg files are encoded with libvorbisenc, MPEG files
// as MPEG-1 Layer I by the generator itself (its own subband filter bank,
// every subband with sound in it at 15 bits a sample).
// The same description always gives the same file. A broken description
// fails naming the file and the field.
#include <string>
#include <vector>

struct SoundDescription
{
    std::string format = "wav";
    int rate = 44100;
    int channels = 1;
    double seconds = 1.0;
    std::string sample = "pcm16"; // a WAV file's sample layout
    struct Part
    {
        std::string kind;
        double frequency = 440.0;
        double amplitude = 0.5;
        double start = 0.0;
        double length = 0.0;
        unsigned seed = 1;
    };
    std::vector<Part> parts;
};

// False with "file: field: problem" in error.
bool ParseSoundDescription(const std::string& text, const std::string& fileName, SoundDescription& out,
                           std::string& error);
// Interleaved samples in -1..1.
std::vector<float> RenderSound(const SoundDescription& description);
// sample: "pcm8", "pcm16", "pcm24", "pcm32" or "float".
bool WriteWavFile(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                  std::string& error, const std::string& sample = "pcm16");
bool WriteOggFile(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                  std::string& error);
// MPEG-1 Layer I at 384 kbit/s (the rate 32000, 44100 or 48000 Hz).
bool WriteMpegFile(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                   std::string& error);
