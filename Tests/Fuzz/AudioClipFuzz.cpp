// libFuzzer target: one stored AudioClip record read into a clip, awakened
// (its sound made by the audio manager on the kit's manual clock) and played
// on a channel that is mixed; a clip that cannot make its sound must stay
// unplayable, never crash.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz AudioClip.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AudioManager* manager = []
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        SetCurrentThreadAsMainThread();
        Object::StaticInitialize();
        InitializeEngine();
        AudioOutputRequest request;
        request.output = FMOD_OUTPUTTYPE_NOSOUND_NRT;
        SetAudioOutputRequest(request);
        AudioManager* m = Object::Produce<AudioManager>(kMemBaseObject);
        m->Reset();
        SetManagerInSlot(kAudioManagerSlot, m);
        m->AwakeAfterLoad(0);
        return m;
    }();
    AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
    std::vector<uint8_t> bytes(data, data + size);
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.empty() ? 1 : bytes.size());
    StreamReadTransfer transfer;
    transfer.SetupRead(reader, 0, bytes.size());
    clip->VirtualRead(transfer);
    transfer.EndRead();
    clip->AwakeAfterLoad(0);
    if (clip->GetLoadState() != 0 && clip->GetSound() != nullptr)
        std::abort(); // a clip without a sound says so
    if (FMOD::Channel* channel = clip->CreateChannel())
    {
        channel->setPaused(false);
        manager->GetFMODSystem()->update();
        std::vector<float> out(2048 * 2);
        manager->GetFMODSystem()->advanceOutput(2048, out.data());
    }
    Object::Delete(clip);
    return 0;
}
