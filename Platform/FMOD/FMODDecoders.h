#pragma once
// The audio kit's byte sources and decoders. A byte source reads encoded
// bytes (memory, a file region, or the caller's file callbacks); a decoder
// turns them into interleaved float frames. Decoders check every size and
// offset read from the data, so a damaged file fails cleanly or ends early.
#include "Platform/FMOD/FMOD.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fmodkit
{
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes; answers how many were read (0 at the end).
    virtual size_t Read(void* buffer, size_t size) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Tell() const = 0;
    // Total length in bytes; 0 when not known.
    virtual uint64_t Length() const = 0;
};

// A view of bytes the caller keeps alive, or a copy the source owns.
std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t size, bool copy);
// A region of a file: from offset, length bytes (0: to the end).
FMOD_RESULT MakeFileSource(const std::string& path, uint64_t offset, uint64_t length,
                           std::unique_ptr<ByteSource>& out);
// Bytes read through the caller's file callbacks.
FMOD_RESULT MakeCallbackSource(const char* name, const FMOD_CREATESOUNDEXINFO& info,
                               std::unique_ptr<ByteSource>& out);

class Decoder
{
public:
    virtual ~Decoder() = default;
    // Decodes up to frames frames into out (channels floats each); answers
    // how many were decoded, 0 at the end of the data or on a decode error.
    virtual uint32_t Read(float* out, uint32_t frames) = 0;
    virtual bool Seek(uint64_t frame) = 0;

    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    int channels = 0;
    int bits = 0;
    int rate = 0;
    // Length in frames; 0 when not known before the end is reached.
    uint64_t lengthFrames = 0;
    // Every sample it decodes is a 16-bit value over 32768 (8- and 16-bit
    // integer PCM): a sample of it can keep its frames in 16 bits.
    bool decodes16Bits = false;
};

// Picks the decoder from the data's first bytes (the suggested type decides
// only for raw and user data). Tracker modules and unknown data answer
// FMOD_ERR_FORMAT; damaged headers FMOD_ERR_FILE_BAD or FMOD_ERR_FORMAT.
FMOD_RESULT OpenDecoder(std::unique_ptr<ByteSource> source, FMOD_MODE mode,
                        const FMOD_CREATESOUNDEXINFO* info, std::unique_ptr<Decoder>& out);

// A user sound's decoder passes this sound to the read callback.
void SetUserDecoderSound(Decoder& decoder, FMOD::Sound* sound);

// A WAV file's format and the place of its sample data, as read from its
// chunks.
struct WavInfo
{
    int formatTag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
    uint64_t dataOffset = 0;
    uint64_t dataSize = 0;
};
FMOD_RESULT ParseWav(ByteSource& source, WavInfo& info);

// Tracker module signatures (Impulse Tracker, FastTracker XM, ScreamTracker
// 3, ProTracker MOD).
bool LooksLikeTrackerModule(const uint8_t* head, size_t size);
} // namespace fmodkit
