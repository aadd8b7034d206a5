/*
 * Carries mixed audio out: to an SDL device, or from a paced thread into nothing or a WAV file.
 * StartOutput picks the route, falling back to mixing into nothing when SDL opens no device, and
 * StopOutput undoes it. MixFrames is then called from SDL's callback or from OutputThread, so
 * SystemState is shared between threads. The non-real-time WAV output gets its file here but no
 * thread, so its frames come only from whoever calls WriteWavFrames. FMOD_ErrorString stands apart
 * and turns result codes into text.
 */
#include "Platform/FMOD/FMODState.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstring>

namespace FMOD
{
namespace
{
void PutLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// A 16-bit stereo WAV header for the frames written so far.
void WriteWavHeader(SystemState& s)
{
    uint8_t h[44];
    // Four bytes a frame, capped so that 36 + dataBytes still fits 32 bits; at 44100 Hz that is
    // reached after about 6.8 hours.
    uint32_t dataBytes = uint32_t(std::min<uint64_t>(s.wavFrames * 4, 0xFFFFFFFFu - 36));
    memcpy(h, "RIFF", 4);
    PutLE32(h + 4, 36 + dataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    PutLE32(h + 16, 16);
    h[20] = 1;
    h[21] = 0;
    h[22] = 2;
    h[23] = 0;
    PutLE32(h + 24, uint32_t(s.rate));
    PutLE32(h + 28, uint32_t(s.rate) * 4);
    h[32] = 4;
    h[33] = 0;
    h[34] = 16;
    h[35] = 0;
    memcpy(h + 36, "data", 4);
    PutLE32(h + 40, dataBytes);
    fseek(s.wavFile, 0, SEEK_SET);
    fwrite(h, 1, sizeof(h), s.wavFile);
    // Back to the end, so that the next samples are appended rather than written over the first
    // ones.
    fseek(s.wavFile, 0, SEEK_END);
}

// The real-time outputs: one block every block's duration.
void OutputThread(SystemState* s)
{
    std::vector<float> block(size_t(s->bufferLength) * 2);
    auto next = std::chrono::steady_clock::now();
    // Widened to 64 bits before multiplying, which 32 bits could not hold; 1024 frames at 44100 Hz
    // give about 23.2 ms.
    const auto period = std::chrono::nanoseconds(int64_t(s->bufferLength) * 1000000000 / s->rate);
    while (s->running.load())
    {
        MixFrames(*s, block.data(), s->bufferLength);
        if (s->activeOutput == FMOD_OUTPUTTYPE_WAVWRITER)
        {
            std::lock_guard<std::recursive_mutex> guard(s->lock);
            WriteWavFrames(*s, block.data(), s->bufferLength);
        }
        // Deadlines follow from the last deadline, not from the wake-up, so late sleeps do not add
        // up.
        next += period;
        auto now = std::chrono::steady_clock::now();
        if (next < now - period * 8)
            next = now; // fell far behind (a stopped process): do not race to catch up
        std::this_thread::sleep_until(next);
    }
}

// The device is opened as stereo float, 8 bytes a frame, so a length of 8192 means 1024 frames.
void SDLCALL SDLCallback(void* user, Uint8* stream, int length)
{
    SystemState* s = static_cast<SystemState*>(user);
    MixFrames(*s, reinterpret_cast<float*>(stream), uint32_t(length) / (2 * sizeof(float)));
}
} // namespace

void WriteWavFrames(SystemState& s, const float* frames, uint32_t count)
{
    if (s.wavFile == nullptr)
        return;
    s.wavBuffer.resize(size_t(count) * 2);
    for (size_t i = 0; i < size_t(count) * 2; ++i)
    {
        float v = std::min(std::max(frames[i], -1.0f), 1.0f);
        // The cast cuts toward zero, so the half added away from zero makes it round: 0.5 becomes
        // 16384.
        s.wavBuffer[i] = int16_t(v * 32767.0f + (v >= 0 ? 0.5f : -0.5f));
    }
    fwrite(s.wavBuffer.data(), sizeof(int16_t), s.wavBuffer.size(), s.wavFile);
    s.wavFrames += count;
    // The header is renewed with each block, so the file is playable up to here even if StopOutput
    // is never reached.
    WriteWavHeader(s);
    fflush(s.wavFile);
}

int CountOutputDevices(const SystemState& s)
{
    if (s.output != FMOD_OUTPUTTYPE_SDL)
        return 1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    const int devices = SDL_GetNumAudioDevices(0);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // A negative count means SDL cannot list them, though it may open one.
    return devices != 0 ? 1 : 0;
}

FMOD_RESULT StartOutput(SystemState& s, void* extraDriverData)
{
    FMOD_OUTPUTTYPE output = s.output == FMOD_OUTPUTTYPE_AUTODETECT ? FMOD_OUTPUTTYPE_NOSOUND : s.output;
    if (output == FMOD_OUTPUTTYPE_WAVWRITER || output == FMOD_OUTPUTTYPE_WAVWRITER_NRT)
    {
        const char* path = static_cast<const char*>(extraDriverData);
        if (path == nullptr || *path == 0)
            path = "fmodoutput.wav";
        // The same path with frames already written is opened without truncation and goes on; any
        // other case, or a failed open, starts an empty file.
        const bool goOn = s.wavPath == path && s.wavFrames > 0;
        s.wavFile = goOn ? fopen(path, "r+b") : nullptr;
        if (s.wavFile != nullptr)
            fseek(s.wavFile, long(44 + s.wavFrames * 4), SEEK_SET);
        else
        {
            s.wavFile = fopen(path, "wb");
            s.wavFrames = 0;
        }
        if (s.wavFile == nullptr)
            return FMOD_ERR_OUTPUT_INIT;
        s.wavPath = path;
        WriteWavHeader(s);
    }
    if (output == FMOD_OUTPUTTYPE_SDL)
    {
        SDL_AudioSpec want{}, have{};
        want.freq = s.rate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = Uint16(std::min<unsigned>(s.bufferLength, 8192));
        want.callback = SDLCallback;
        want.userdata = &s;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        {
            s.sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            // StopOutput quits the subsystem only for an open device, so a failed open gives it
            // back here.
            if (s.sdlDevice == 0)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        if (s.sdlDevice != 0)
        {
            // Set before unpausing, as a device opens paused and the callback starts with the next
            // call.
            s.activeOutput = FMOD_OUTPUTTYPE_SDL;
            SDL_PauseAudioDevice(s.sdlDevice, 0);
            return FMOD_OK;
        }
        output = FMOD_OUTPUTTYPE_NOSOUND; // no audio device here: mix into nothing
    }
    s.activeOutput = output;
    if (output == FMOD_OUTPUTTYPE_NOSOUND || output == FMOD_OUTPUTTYPE_WAVWRITER)
    {
        // Set before the thread starts, or its loop could see false and end at once.
        s.running = true;
        s.thread = std::thread(OutputThread, &s);
    }
    return FMOD_OK;
}

void StopOutput(SystemState& s)
{
    if (s.sdlDevice != 0)
    {
        SDL_CloseAudioDevice(s.sdlDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.sdlDevice = 0;
    }
    if (s.thread.joinable())
    {
        s.running = false;
        // Joined before the lock is taken: OutputThread locks it to write the file, and waiting
        // for the thread while holding it could hang both.
        s.thread.join();
    }
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.wavFile != nullptr)
    {
        WriteWavHeader(s);
        fclose(s.wavFile);
        s.wavFile = nullptr;
    }
    // wavPath and wavFrames stay as they are, which lets a later StartOutput continue the file.
    s.activeOutput = FMOD_OUTPUTTYPE_AUTODETECT;
}
} // namespace FMOD

// The text is a literal and must not be freed; codes within range but without a text of their own
// get the default.
const char* FMOD_ErrorString(FMOD_RESULT result)
{
    if (result < 0 || result >= FMOD_RESULT_COUNT)
        return "Unknown error.";
    switch (result)
    {
    case FMOD_OK:
        return "No errors.";
    case FMOD_ERR_ALREADYLOCKED:
        return "Tried to call lock a second time before unlock was called.";
    case FMOD_ERR_BADCOMMAND:
        return "Tried to call a function on a data type that does not allow this type of functionality.";
    case FMOD_ERR_CHANNEL_ALLOC:
        return "Error trying to allocate a channel.";
    case FMOD_ERR_DSP_CONNECTION:
        return "DSP connection error.";
    case FMOD_ERR_FILE_BAD:
        return "Error loading file.";
    case FMOD_ERR_FILE_COULDNOTSEEK:
        return "Couldn't perform seek operation.";
    case FMOD_ERR_FILE_EOF:
        return "End of file unexpectedly reached while trying to read essential data (truncated data?).";
    case FMOD_ERR_FILE_NOTFOUND:
        return "File not found.";
    case FMOD_ERR_FORMAT:
        return "Unsupported file or audio format.";
    case FMOD_ERR_INITIALIZATION:
        return "FMOD was not initialized correctly to support this function.";
    case FMOD_ERR_INITIALIZED:
        return "Cannot call this command after System::init.";
    case FMOD_ERR_INVALID_HANDLE:
        return "An invalid object handle was used.";
    case FMOD_ERR_INVALID_PARAM:
        return "An invalid parameter was passed to this function.";
    case FMOD_ERR_MEMORY:
        return "Not enough memory or resources.";
    case FMOD_ERR_NEEDS3D:
        return "Tried to call a command on a 2D sound when the command was meant for 3D sound.";
    case FMOD_ERR_NOTREADY:
        return "Operation could not be performed because specified sound/DSP connection is not ready.";
    case FMOD_ERR_OUTPUT_INIT:
        return "Error initializing output device.";
    case FMOD_ERR_UNSUPPORTED:
        return "A command issued was not supported by this object.";
    default:
        return "An unspecified error has been returned.";
    }
}
