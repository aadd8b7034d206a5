// SoundGenerator DESCRIPTION OUTPUT: writes the placeholder sound a
// description names (SoundGenerator.h) as WAV, Ogg Vorbis or MPEG audio.
#include "tools/SoundGenerator/SoundGenerator.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Exits with 2 for a wrong command line, 1 when reading, parsing or writing fails, and 0 on
// success.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: SoundGenerator DESCRIPTION.sound.json OUTPUT\n");
        return 2;
    }
    // Binary mode hands the bytes to the parser unchanged.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "SoundGenerator: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    SoundDescription description;
    std::string error;
    if (!ParseSoundDescription(text.str(), argv[1], description, error))
    {
        std::fprintf(stderr, "SoundGenerator: %s\n", error.c_str());
        return 1;
    }
    std::vector<float> samples = RenderSound(description);
    // The description's format picks the writer; the output file's extension plays no part.
    // Parsing has already limited the format to three names, so the last branch means "wav", the
    // one format with a sample layout to pass on.
    bool ok = description.format == "ogg"
                  ? WriteOggFile(argv[2], samples, description.channels, description.rate, error)
              : description.format == "mp3"
                  ? WriteMpegFile(argv[2], samples, description.channels, description.rate, error)
                  : WriteWavFile(argv[2], samples, description.channels, description.rate, error,
                                 description.sample);
    if (!ok)
    {
        std::fprintf(stderr, "SoundGenerator: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
