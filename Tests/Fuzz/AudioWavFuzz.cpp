// libFuzzer target: the input as a WAV file made into a sound from memory by
// the audio kit (decoded into a sample and as a stream), then played and
// mixed: a header that reads must give a format the mixer can play, and no
// read may pass the input's end.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz AudioWav.
#include "Platform/FMOD/FMOD.h"
#include "Platform/FMOD/FMODDecoders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FMOD::System* system = []
    {
        FMOD::System* s = nullptr;
        FMOD::System_Create(&s);
        s->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
        s->init(8, 0, nullptr);
        return s;
    }();
    // The parser alone: what it accepts is a playable layout inside the input.
    auto source = fmodkit::MakeMemorySource(data, size, false);
    fmodkit::WavInfo info;
    if (fmodkit::ParseWav(*source, info) == FMOD_OK)
    {
        if (info.channels < 1 || info.blockAlign != info.channels * (info.bits / 8) ||
            info.dataOffset + info.dataSize > size)
            std::abort();
    }
    if (size == 0)
        return 0;
    for (FMOD_MODE mode :
         {FMOD_OPENMEMORY | FMOD_LOOP_NORMAL, FMOD_OPENMEMORY | FMOD_CREATESTREAM | FMOD_LOOP_NORMAL})
    {
        FMOD_CREATESOUNDEXINFO exinfo{};
        exinfo.length = unsigned(size);
        exinfo.suggestedsoundtype = FMOD_SOUND_TYPE_WAV;
        FMOD::Sound* sound = nullptr;
        if (system->createSound(reinterpret_cast<const char*>(data), mode, &exinfo, &sound) != FMOD_OK)
            continue;
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
        if (channel != nullptr)
            channel->setFrequency(61234.0f);
        system->update();
        std::vector<float> out(2048 * 2);
        system->advanceOutput(2048, out.data());
        sound->release();
    }
    return 0;
}
