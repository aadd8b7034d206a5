// libFuzzer target: the input as an Ogg Vorbis or MPEG sound created from
// memory by the audio kit, decoded on load or streamed, then played, moved
// and mixed. The last byte picks the suggested type and the load mode (a
// real file's start is the same in every file).
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz AudioSound.
#include "Platform/FMOD/FMOD.h"

#include <cstddef>
#include <cstdint>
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
    if (size < 2)
        return 0;
    const uint8_t modes = data[size - 1];
    size -= 1;
    FMOD_CREATESOUNDEXINFO exinfo{};
    exinfo.length = unsigned(size);
    exinfo.suggestedsoundtype = (modes & 1) ? FMOD_SOUND_TYPE_MPEG : FMOD_SOUND_TYPE_OGGVORBIS;
    FMOD_MODE mode = FMOD_OPENMEMORY | FMOD_3D | FMOD_LOOP_NORMAL;
    if (modes & 2)
        mode |= FMOD_CREATESTREAM;
    if (modes & 4)
        mode |= FMOD_ACCURATETIME;
    FMOD::Sound* sound = nullptr;
    if (system->createSound(reinterpret_cast<const char*>(data), mode, &exinfo, &sound) != FMOD_OK)
        return 0;
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
    if (channel != nullptr)
    {
        FMOD_VECTOR position{3, 0, 4}, velocity{0, 0, -30};
        channel->set3DAttributes(&position, &velocity);
        channel->setFrequency((modes & 8) ? 22050.0f : 96000.0f);
    }
    system->update();
    std::vector<float> out(4096 * 2);
    system->advanceOutput(4096, out.data());
    if (channel != nullptr)
        channel->setPosition(0, FMOD_TIMEUNIT_PCM);
    system->advanceOutput(1024, out.data());
    sound->release();
    return 0;
}
