/*
 * Turns audio bytes from memory, a file region or caller callbacks into interleaved float samples.
 * OpenDecoder takes ownership of a byte source, checks its first bytes and the caller's hints, and
 * hands back a decoder for PCM, Ogg Vorbis or MPEG data; sounds generated by a user callback need
 * no source. A decoder owns its source and pulls from it as Read is called, so the source's
 * position is state the two share. The Ogg and MPEG libraries reach the source through small
 * C-style adapters. A source length of 0 stands for "unknown", and those two decoders then give
 * their library no seek function.
 */
#include "Platform/FMOD/FMODDecoders.h"

#include <cstdio>
#include <cstring>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

namespace fmodkit
{
namespace
{
class MemorySource : public ByteSource
{
public:
    // With copy false the object only borrows the buffer, so the caller must keep it alive and
    // unchanged for as long as the source, or a decoder that owns it, exists. With copy true the
    // bytes live in m_Copy and m_Data points into it.
    MemorySource(const void* data, size_t size, bool copy)
    {
        if (copy)
        {
            m_Copy.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            m_Data = m_Copy.data();
        }
        else
            m_Data = static_cast<const uint8_t*>(data);
        m_Size = size;
    }
    size_t Read(void* buffer, size_t size) override
    {
        // The position test comes first so that the unsigned subtraction can't wrap. At the end n
        // is 0, which skips memcpy, where a null data pointer would be undefined behaviour even
        // for zero bytes.
        size_t n = m_Position < m_Size ? std::min<uint64_t>(size, m_Size - m_Position) : 0;
        if (n != 0)
            memcpy(buffer, m_Data + m_Position, n);
        m_Position += n;
        return n;
    }
    bool Seek(uint64_t position) override
    {
        // A position equal to the size is allowed: it is the end, where Read returns 0.
        if (position > m_Size)
            return false;
        m_Position = position;
        return true;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Length() const override { return m_Size; }

private:
    std::vector<uint8_t> m_Copy;
    // Points either into m_Copy or at the caller's buffer; only m_Copy is owned.
    const uint8_t* m_Data = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
};

// Presents bytes m_Offset to m_Offset + m_Length of a file as if they were a whole file starting
// at 0. Reads rely on the FILE position being m_Offset + m_Position, so the creator must seek to
// the offset before constructing it. The object owns the FILE and closes it.
class FileSource : public ByteSource
{
public:
    FileSource(FILE* file, uint64_t offset, uint64_t length)
        : m_File(file), m_Offset(offset), m_Length(length)
    {
    }
    ~FileSource() override { fclose(m_File); }
    size_t Read(void* buffer, size_t size) override
    {
        if (m_Position >= m_Length)
            return 0;
        // Stops at the end of the region, not of the file, so data that follows in a container
        // file is not read as part of this sound. With 100 bytes left in the region, a request for
        // 4096 becomes 100.
        size_t n = std::min<uint64_t>(size, m_Length - m_Position);
        size_t got = fread(buffer, 1, n, m_File);
        m_Position += got;
        return got;
    }
    bool Seek(uint64_t position) override
    {
        // The limit is checked before the file is moved, and m_Position changes only after fseeko
        // succeeds, so a refused position leaves the state as it was.
        if (position > m_Length || fseeko(m_File, static_cast<off_t>(m_Offset + position), SEEK_SET) != 0)
            return false;
        m_Position = position;
        return true;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Length() const override { return m_Length; }

private:
    FILE* m_File;
    uint64_t m_Offset, m_Length, m_Position = 0;
};

// Reads through the caller's FMOD file callbacks. MakeCallbackSource fills in the public fields
// after useropen; the destructor then passes the same handle and user data to userclose, if there
// is one.
class CallbackSource : public ByteSource
{
public:
    ~CallbackSource() override
    {
        if (m_Info.userclose != nullptr)
            m_Info.userclose(m_Handle, m_UserData);
    }
    size_t Read(void* buffer, size_t size) override
    {
        unsigned int got = 0;
        FMOD_RESULT result =
            m_Info.userread(m_Handle, buffer, static_cast<unsigned int>(size), &got, m_UserData);
        // End of file is not treated as a failure, because the last read can deliver some bytes
        // together with that result. Other errors discard whatever count was reported.
        if (result != FMOD_OK && result != FMOD_ERR_FILE_EOF)
            return 0;
        // The count comes from the caller's code. Clamping it to the request keeps users of this
        // source from taking bytes beyond the buffer as filled.
        got = std::min<unsigned int>(got, static_cast<unsigned int>(size));
        m_Position += got;
        return got;
    }
    bool Seek(uint64_t position) override
    {
        // The callback takes a 32-bit position, so a larger one is refused rather than truncated
        // to a wrong place.
        if (position > 0xFFFFFFFFu || m_Info.userseek == nullptr)
            return false;
        if (m_Info.userseek(m_Handle, static_cast<unsigned int>(position), m_UserData) != FMOD_OK)
            return false;
        m_Position = position;
        return true;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Length() const override { return m_Size; }

    FMOD_CREATESOUNDEXINFO m_Info{};
    void* m_Handle = nullptr;
    void* m_UserData = nullptr;
    // Size reported by useropen; 0 makes the Ogg and MPEG decoders treat the stream as unseekable.
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
};

uint32_t ReadLE32(const uint8_t* p)
{
    // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted
    // by 24 would overflow a signed int. Bytes 44 AC 00 00 give 0x0000AC44, which is 44100.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadLE16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// ---- PCM in a byte source (WAV data and raw sounds) ----
class PcmDecoder : public Decoder
{
public:
    PcmDecoder(std::unique_ptr<ByteSource> source, uint64_t offset, uint64_t size, bool isFloat)
        : m_Source(std::move(source)), m_Offset(offset), m_Float(isFloat)
    {
        m_FrameBytes = 0;
        (void)size;
    }
    void Setup(uint64_t size)
    {
        // channels and bits must already be set. Stereo 16-bit gives 4 bytes per frame, so 10
        // bytes of data make 2 frames and the 2 left over are ignored. A frame size of 0 gives a
        // length of 0, so Read returns before it divides by the frame size.
        m_FrameBytes = static_cast<uint32_t>(channels) * static_cast<uint32_t>(bits / 8);
        lengthFrames = m_FrameBytes != 0 ? size / m_FrameBytes : 0;
        decodes16Bits = !m_Float && (bits == 8 || bits == 16);
        m_Source->Seek(m_Offset);
    }
    uint32_t Read(float* out, uint32_t frames) override
    {
        if (m_Frame >= lengthFrames)
            return 0;
        // The minimum is taken in 64 bits, as the frames left may not fit in 32; the result fits
        // because it is no larger than the request.
        frames = static_cast<uint32_t>(std::min<uint64_t>(frames, lengthFrames - m_Frame));
        m_Bytes.resize(size_t(frames) * m_FrameBytes);
        size_t got = m_Source->Read(m_Bytes.data(), m_Bytes.size());
        // Only whole frames count; a partial frame at the end of a short read is dropped.
        uint32_t done = static_cast<uint32_t>(got / m_FrameBytes);
        size_t samples = size_t(done) * channels;
        const uint8_t* p = m_Bytes.data();
        int bytes = bits / 8;
        for (size_t i = 0; i < samples; ++i, p += bytes)
        {
            float v;
            switch (bytes)
            {
            case 1:
                // 8-bit samples are unsigned with silence at 128: 0 becomes -1.0, 128 becomes 0.0
                // and 255 becomes about 0.992.
                v = (int(p[0]) - 128) / 128.0f;
                break;
            case 2:
                // The cast to int16_t restores the sign before scaling: 0x8000 is read as -32768
                // and gives -1.0.
                v = int16_t(ReadLE16(p)) / 32768.0f;
                break;
            case 3:
                // The three bytes go into the top of a 32-bit word so that their sign bit lands in
                // bit 31, which needs no separate sign extension. FF FF FF becomes 0xFFFFFF00, or
                // -256, and divided by 2^31 that is -1/8388608, one 24-bit step below zero.
                v = float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) /
                          2147483648.0);
                break;
            default:
                if (m_Float)
                {
                    // The bits are assembled from little-endian bytes and copied with memcpy,
                    // which avoids both unaligned access and aliasing through a pointer cast.
                    uint32_t bitsValue = ReadLE32(p);
                    memcpy(&v, &bitsValue, 4);
                }
                else
                    v = float(int32_t(ReadLE32(p)) / 2147483648.0);
                break;
            }
            out[i] = v;
        }
        m_Frame += done;
        // Shrinking the length makes later reads return 0 at once and later seeks beyond this
        // point fail.
        if (done < frames)
            lengthFrames = m_Frame; // a short file ends where its bytes end
        return done;
    }
    bool Seek(uint64_t frame) override
    {
        // A seek to exactly lengthFrames is accepted and the next Read returns 0. With data at
        // offset 44 and 4-byte frames, frame 100 is at byte 444. m_Frame moves only if the source
        // did, which keeps the two in step.
        if (frame > lengthFrames || !m_Source->Seek(m_Offset + frame * m_FrameBytes))
            return false;
        m_Frame = frame;
        return true;
    }

private:
    std::unique_ptr<ByteSource> m_Source;
    uint64_t m_Offset;
    bool m_Float;
    // Bytes for one sample of every channel; 0 until Setup has run.
    uint32_t m_FrameBytes;
    uint64_t m_Frame = 0;
    std::vector<uint8_t> m_Bytes;
};

// Lossy decoders can overshoot full scale, and garbage packets that pass
// their checksums decode to anything: samples leave within -1..1 (and a
// NaN as silence).
float FullScale(float v)
{
    // Both range comparisons are false for a NaN, so it reaches v == v, which is false only for a
    // NaN, and becomes 0.
    return v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v == v ? v : 0.0f;
}

// ---- Ogg Vorbis through libvorbisfile ----
size_t OggRead(void* ptr, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    // Follows the fread contract: the result counts whole items of the given size, not bytes.
    return static_cast<ByteSource*>(source)->Read(ptr, size * count) / size;
}
int OggSeek(void* source, ogg_int64_t offset, int whence)
{
    ByteSource* s = static_cast<ByteSource*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->Tell()) : int64_t(s->Length());
    // A seek relative to the end has no base when the length is unknown, so it is refused.
    if (whence == SEEK_END && s->Length() == 0)
        return -1;
    int64_t target = base + offset;
    // A negative target is rejected before the cast, which would turn it into a huge unsigned
    // position. Success is 0, as with fseek, unlike MpegSeek, which returns the new position.
    return target >= 0 && s->Seek(uint64_t(target)) ? 0 : -1;
}
long OggTell(void* source)
{
    return long(static_cast<ByteSource*>(source)->Tell());
}

class OggDecoder : public Decoder
{
public:
    explicit OggDecoder(std::unique_ptr<ByteSource> source) : m_Source(std::move(source)) {}
    ~OggDecoder() override
    {
        // ov_clear is called only after a successful open. It runs in the destructor body, before
        // the members are destroyed, so the source is still alive.
        if (m_Open)
            ov_clear(&m_File);
    }
    FMOD_RESULT Open()
    {
        // The close callback is null because m_Source already owns the source; a closing callback
        // would be a second owner.
        ov_callbacks callbacks = {OggRead, OggSeek, nullptr, OggTell};
        // Without a seek function libvorbisfile treats the data as a forward-only stream and
        // doesn't look for its end.
        if (m_Source->Length() == 0)
            callbacks.seek_func = nullptr;
        if (ov_open_callbacks(m_Source.get(), &m_File, nullptr, 0, callbacks) != 0)
            return FMOD_ERR_FORMAT;
        m_Open = true;
        vorbis_info* vi = ov_info(&m_File, -1);
        // Link -1 asks for the current logical stream. On a refusal here m_Open is already set, so
        // the destructor still releases the library's state.
        if (vi == nullptr || vi->channels < 1 || vi->channels > 8 || vi->rate < 1000 || vi->rate > 192000)
            return FMOD_ERR_FORMAT;
        type = FMOD_SOUND_TYPE_OGGVORBIS;
        // Describes the sound as 16-bit although Read delivers floats; the compressed data has no
        // sample width of its own.
        format = FMOD_SOUND_FORMAT_PCM16;
        bits = 16;
        channels = vi->channels;
        rate = int(vi->rate);
        // A total exists only for seekable streams. An unknown or failed total is stored as a
        // length of 0.
        ogg_int64_t total = ov_seekable(&m_File) ? ov_pcm_total(&m_File, -1) : 0;
        lengthFrames = total > 0 ? uint64_t(total) : 0;
        return FMOD_OK;
    }
    // Loops because libvorbisfile returns at most one packet's worth of samples per call, usually
    // fewer than requested. A result below frames means the stream ended, failed or changed its
    // channel count.
    uint32_t Read(float* out, uint32_t frames) override
    {
        uint32_t done = 0;
        int failures = 0;
        while (done < frames)
        {
            float** pcm = nullptr;
            int section = 0;
            long got = ov_read_float(&m_File, &pcm, int(std::min<uint32_t>(frames - done, 4096)), &section);
            // Up to seven gaps are skipped in one call and the eighth ends it, so badly damaged
            // data can't hold the caller here for long. The counter starts again at the next Read.
            if (got == OV_HOLE && ++failures < 8)
                continue; // a gap in the data: go on with what follows
            if (got <= 0)
                break;
            vorbis_info* vi = ov_info(&m_File, section);
            // The output buffer is sized for the original channel count, so samples with another
            // layout can't be stored in it.
            if (vi == nullptr || vi->channels != channels)
                break; // a chained stream that changes its layout ends here
            // The library returns one array per channel, and the output is interleaved. In stereo
            // with 100 frames done, frame 2 of channel 1 goes to index (100 + 2) * 2 + 1 = 205.
            for (long f = 0; f < got; ++f)
                for (int c = 0; c < channels; ++c)
                    out[size_t(done + f) * channels + c] = FullScale(pcm[c][f]);
            done += uint32_t(got);
        }
        return done;
    }
    bool Seek(uint64_t frame) override
    {
        if (!ov_seekable(&m_File))
            return frame == 0 && false;
        return ov_pcm_seek(&m_File, ogg_int64_t(frame)) == 0;
    }

private:
    std::unique_ptr<ByteSource> m_Source;
    OggVorbis_File m_File{};
    bool m_Open = false;
};

// ---- MPEG audio through libmpg123 ----
mpg123_ssize_t MpegRead(void* source, void* buffer, size_t size)
{
    return mpg123_ssize_t(static_cast<ByteSource*>(source)->Read(buffer, size));
}
off_t MpegSeek(void* source, off_t offset, int whence)
{
    ByteSource* s = static_cast<ByteSource*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->Tell()) : int64_t(s->Length());
    if (whence == SEEK_END && s->Length() == 0)
        return -1;
    int64_t target = base + offset;
    // libmpg123 expects lseek behaviour: the new absolute position on success, -1 on failure.
    return target >= 0 && s->Seek(uint64_t(target)) ? off_t(target) : off_t(-1);
}

class MpegDecoder : public Decoder
{
public:
    explicit MpegDecoder(std::unique_ptr<ByteSource> source) : m_Source(std::move(source)) {}
    ~MpegDecoder() override
    {
        // The handle can exist even if Open failed later on, so the test is on the handle, not on
        // success. Closing comes before deletion, and both happen while m_Source still exists.
        if (m_Handle != nullptr)
        {
            mpg123_close(m_Handle);
            mpg123_delete(m_Handle);
        }
    }
    // The order matters: output formats and the reader functions have to be set before
    // mpg123_open_handle, and the stream's format is known only after it. If a step fails, the
    // destructor releases the handle.
    FMOD_RESULT Open(bool accurate)
    {
        int error = MPG123_OK;
        m_Handle = mpg123_new(nullptr, &error);
        if (m_Handle == nullptr)
            return FMOD_ERR_MEMORY;
        mpg123_param(m_Handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
        // Clears the default output formats, then allows only 32-bit float at each rate the
        // library supports, in mono and stereo. Read depends on this, as it has the library write
        // straight into a float buffer.
        mpg123_format_none(m_Handle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(m_Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        // No cleanup function is passed, since m_Source keeps ownership of the source. An unknown
        // length passes no seek function, which makes the stream forward-only.
        if (mpg123_replace_reader_handle(m_Handle, MpegRead, m_Source->Length() != 0 ? MpegSeek : nullptr,
                                         nullptr) != MPG123_OK)
            return FMOD_ERR_FORMAT;
        if (mpg123_open_handle(m_Handle, m_Source.get()) != MPG123_OK)
            return FMOD_ERR_FORMAT;
        long r = 0;
        int ch = 0, enc = 0;
        if (mpg123_getformat(m_Handle, &r, &ch, &enc) != MPG123_OK || ch < 1 || ch > 2 || r <= 0)
            return FMOD_ERR_FORMAT;
        // Narrows the output to the rate and channel count just found, because the fields below
        // are set once and callers size their buffers by them.
        mpg123_format_none(m_Handle);
        mpg123_format(m_Handle, r, ch, MPG123_ENC_FLOAT_32);
        type = FMOD_SOUND_TYPE_MPEG;
        format = FMOD_SOUND_FORMAT_PCM16;
        bits = 16;
        channels = ch;
        rate = int(r);
        // A scan goes through the whole stream to count its frames, which is slow but exact.
        // Without it the length may be an estimate, for example with a variable bit rate. It needs
        // seeking, hence the test for a known length.
        if (accurate && m_Source->Length() != 0)
            mpg123_scan(m_Handle);
        off_t length = mpg123_length(m_Handle);
        lengthFrames = length > 0 ? uint64_t(length) : 0;
        return FMOD_OK;
    }
    uint32_t Read(float* out, uint32_t frames) override
    {
        size_t want = size_t(frames) * channels * sizeof(float);
        size_t doneBytes = 0;
        int failures = 0;
        while (doneBytes < want)
        {
            size_t got = 0;
            int r = mpg123_read(m_Handle, reinterpret_cast<unsigned char*>(out) + doneBytes, want - doneBytes,
                                &got);
            // Added before the result is examined, because a call that reports the end or a new
            // format may also have delivered samples.
            doneBytes += got;
            // Also reported at the start of a stream, so it is not an error in itself. Fetching
            // the format acknowledges it, and decoding goes on if the channel count still matches
            // the output layout.
            if (r == MPG123_NEW_FORMAT)
            {
                long nr;
                int nc, ne;
                mpg123_getformat(m_Handle, &nr, &nc, &ne);
                if (nc != channels)
                    break;
                continue;
            }
            if (r == MPG123_OK)
                continue;
            // Retries after an error only if the call produced nothing, and at most seven times
            // per Read. The end of the stream is neither OK nor an error, so it falls through to
            // the break.
            if (r == MPG123_ERR && got == 0 && ++failures < 8)
                continue;
            break;
        }
        // Bytes to frames: a stereo frame is 8 bytes, so 4096 bytes are 512 frames.
        uint32_t decoded = uint32_t(doneBytes / (sizeof(float) * channels));
        for (size_t i = 0; i < size_t(decoded) * channels; ++i)
            out[i] = FullScale(out[i]);
        return decoded;
    }
    bool Seek(uint64_t frame) override { return mpg123_seek(m_Handle, off_t(frame), SEEK_SET) >= 0; }

private:
    std::unique_ptr<ByteSource> m_Source;
    mpg123_handle* m_Handle = nullptr;
};

// ---- user sounds: the caller's read callback produces the samples ----
class UserDecoder : public Decoder
{
public:
    UserDecoder(const FMOD_CREATESOUNDEXINFO& info) : m_Info(info) {}
    uint32_t Read(float* out, uint32_t frames) override
    {
        if (lengthFrames != 0 && m_Frame >= lengthFrames)
            return 0;
        if (lengthFrames != 0)
            frames = uint32_t(std::min<uint64_t>(frames, lengthFrames - m_Frame));
        size_t samples = size_t(frames) * channels;
        if (format == FMOD_SOUND_FORMAT_PCMFLOAT)
        {
            // The buffer is cleared first so that whatever the callback leaves unwritten plays as
            // silence, not as old memory contents. The 16-bit branch does the same with assign.
            for (size_t i = 0; i < samples; ++i)
                out[i] = 0.0f;
            m_Info.pcmreadcallback(sound, out, unsigned(samples * sizeof(float)));
        }
        else
        {
            m_Shorts.assign(samples, 0);
            m_Info.pcmreadcallback(sound, m_Shorts.data(), unsigned(samples * sizeof(int16_t)));
            for (size_t i = 0; i < samples; ++i)
                out[i] = m_Shorts[i] / 32768.0f;
        }
        // The full request counts as produced, however much the callback wrote.
        m_Frame += frames;
        return frames;
    }
    bool Seek(uint64_t frame) override
    {
        // The position callback is optional; without it only the frame counter moves.
        if (m_Info.pcmsetposcallback != nullptr)
            m_Info.pcmsetposcallback(sound, 0, unsigned(frame), FMOD_TIMEUNIT_PCM);
        m_Frame = frame;
        return true;
    }

    FMOD::Sound* sound = nullptr;

private:
    FMOD_CREATESOUNDEXINFO m_Info;
    uint64_t m_Frame = 0;
    std::vector<int16_t> m_Shorts;
};

// Returns 0 for formats that aren't plain PCM, which OpenDecoder uses to refuse them for raw
// sounds.
int BitsOfFormat(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8:
        return 8;
    case FMOD_SOUND_FORMAT_PCM16:
        return 16;
    case FMOD_SOUND_FORMAT_PCM24:
        return 24;
    case FMOD_SOUND_FORMAT_PCM32:
    case FMOD_SOUND_FORMAT_PCMFLOAT:
        return 32;
    default:
        return 0;
    }
}
} // namespace

std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t size, bool copy)
{
    return std::make_unique<MemorySource>(data, size, copy);
}

// A length of 0 means "from offset to the end of the file". On success the returned source owns
// the open file; on the failure paths after fopen it is closed here and out is left untouched.
FMOD_RESULT MakeFileSource(const std::string& path, uint64_t offset, uint64_t length,
                           std::unique_ptr<ByteSource>& out)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return FMOD_ERR_FILE_NOTFOUND;
    if (fseeko(file, 0, SEEK_END) != 0)
    {
        fclose(file);
        return FMOD_ERR_FILE_BAD;
    }
    uint64_t size = uint64_t(ftello(file));
    // The region must lie inside the file.
    if (offset > size || (length != 0 && length > size - offset))
    {
        fclose(file);
        return FMOD_ERR_FILE_BAD;
    }
    if (length == 0)
        length = size - offset;
    // FileSource starts at position 0 without seeking itself, so the file has to be at the
    // region's start already.
    fseeko(file, off_t(offset), SEEK_SET);
    out = std::make_unique<FileSource>(file, offset, length);
    return FMOD_OK;
}

FMOD_RESULT MakeCallbackSource(const char* name, const FMOD_CREATESOUNDEXINFO& info,
                               std::unique_ptr<ByteSource>& out)
{
    if (info.useropen == nullptr || info.userread == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto source = std::make_unique<CallbackSource>();
    source->m_Info = info;
    unsigned int size = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    FMOD_RESULT result = info.useropen(name, 0, &size, &handle, &userData);
    if (result != FMOD_OK)
    {
        // Nothing was opened, so the source's destructor must not call userclose.
        source->m_Info.userclose = nullptr;
        return result;
    }
    source->m_Handle = handle;
    source->m_UserData = userData;
    source->m_Size = size;
    out = std::move(source);
    return FMOD_OK;
}

// Recognizes IT, XM, S3M and MOD files by their signatures, so that OpenDecoder can refuse them.
// Each test first checks that enough bytes were read to hold its signature; the MOD tag sits at
// 1080, hence the 1084.
bool LooksLikeTrackerModule(const uint8_t* head, size_t size)
{
    if (size >= 4 && memcmp(head, "IMPM", 4) == 0)
        return true;
    if (size >= 17 && memcmp(head, "Extended Module: ", 17) == 0)
        return true;
    if (size >= 48 && memcmp(head + 44, "SCRM", 4) == 0)
        return true;
    if (size >= 1084)
    {
        const uint8_t* tag = head + 1080;
        if (memcmp(tag, "M.K.", 4) == 0 || memcmp(tag, "M!K!", 4) == 0 || memcmp(tag, "FLT4", 4) == 0 ||
            memcmp(tag, "4CHN", 4) == 0 || memcmp(tag, "6CHN", 4) == 0 || memcmp(tag, "8CHN", 4) == 0)
            return true;
    }
    return false;
}

// Walks the RIFF chunks until it finds "data", skipping the ones it doesn't know, and leaves the
// source positioned somewhere inside. It fills info as it goes, so its contents count only when
// the result is FMOD_OK.
FMOD_RESULT ParseWav(ByteSource& source, WavInfo& info)
{
    uint8_t header[12];
    source.Seek(0);
    if (source.Read(header, 12) != 12 || memcmp(header, "RIFF", 4) != 0 || memcmp(header + 8, "WAVE", 4) != 0)
        return FMOD_ERR_FORMAT;
    bool haveFormat = false;
    uint64_t position = 12;
    uint64_t length = source.Length();
    // The limit on chunks bounds the walk when the source's length is unknown and the position
    // check below can't end it.
    for (int chunks = 0; chunks < 1024; ++chunks)
    {
        uint8_t chunk[8];
        if (!source.Seek(position) || source.Read(chunk, 8) != 8)
            return FMOD_ERR_FILE_BAD;
        uint32_t size = ReadLE32(chunk + 4);
        position += 8;
        if (memcmp(chunk, "fmt ", 4) == 0)
        {
            uint8_t fmt[40] = {};
            // The basic format fields take 16 bytes and the extensible form 40; longer chunks are
            // read only that far. The buffer is zeroed, so fields not present read as 0.
            if (size < 16 || source.Read(fmt, std::min<uint32_t>(size, 40)) < 16)
                return FMOD_ERR_FILE_BAD;
            info.formatTag = ReadLE16(fmt);
            info.channels = ReadLE16(fmt + 2);
            info.rate = int(ReadLE32(fmt + 4));
            info.blockAlign = ReadLE16(fmt + 12);
            info.bits = ReadLE16(fmt + 14);
            if (info.formatTag == 0xFFFE && size >= 40)
                info.formatTag = ReadLE16(fmt + 24); // extensible: the sub-format's tag
            haveFormat = true;
        }
        else if (memcmp(chunk, "data", 4) == 0)
        {
            // The format has to come before the samples, since the walk stops at the data chunk.
            if (!haveFormat)
                return FMOD_ERR_FILE_BAD;
            info.dataOffset = position;
            uint64_t available = length > position ? length - position : 0;
            // A writer that stopped early leaves a size past the end: use
            // what is there.
            info.dataSize = std::min<uint64_t>(size, available);
            break;
        }
        // RIFF chunks are padded to an even length and the pad byte isn't in the size: a 5-byte
        // chunk moves the position by 6.
        position += size + (size & 1);
        if (length != 0 && position >= length)
            return FMOD_ERR_FILE_BAD;
    }
    if (!haveFormat || info.dataOffset == 0)
        return FMOD_ERR_FILE_BAD;
    // Tag 1 is integer PCM and tag 3 is IEEE float. Only widths that PcmDecoder can convert are
    // accepted.
    bool pcm =
        info.formatTag == 1 && (info.bits == 8 || info.bits == 16 || info.bits == 24 || info.bits == 32);
    bool isFloat = info.formatTag == 3 && info.bits == 32;
    if (!pcm && !isFloat)
        return FMOD_ERR_FORMAT;
    // PcmDecoder computes its frame size from channels and bits, so a file whose block size
    // differs, such as padded samples, would be read out of step. Stereo 24-bit must state 6.
    if (info.channels < 1 || info.channels > 16 || info.rate < 1000 || info.rate > 384000 ||
        info.blockAlign != info.channels * (info.bits / 8))
        return FMOD_ERR_FORMAT;
    return FMOD_OK;
}

// Takes the source by value, so it is consumed even on failure, and out is set only on success.
// The order of the tests matters: user sounds need no source, raw data has no header to recognize,
// and MPEG comes last because its sync pattern is the weakest evidence.
FMOD_RESULT OpenDecoder(std::unique_ptr<ByteSource> source, FMOD_MODE mode,
                        const FMOD_CREATESOUNDEXINFO* info, std::unique_ptr<Decoder>& out)
{
    if (mode & FMOD_OPENUSER)
    {
        if (info == nullptr || info->pcmreadcallback == nullptr || info->numchannels < 1 ||
            info->numchannels > 8 || info->defaultfrequency <= 0 ||
            (info->format != FMOD_SOUND_FORMAT_PCM16 && info->format != FMOD_SOUND_FORMAT_PCMFLOAT))
            return FMOD_ERR_INVALID_PARAM;
        auto decoder = std::make_unique<UserDecoder>(*info);
        decoder->type = FMOD_SOUND_TYPE_USER;
        decoder->format = info->format;
        decoder->bits = BitsOfFormat(info->format);
        decoder->decodes16Bits = info->format == FMOD_SOUND_FORMAT_PCM16;
        decoder->channels = info->numchannels;
        decoder->rate = info->defaultfrequency;
        decoder->lengthFrames = info->length;
        out = std::move(decoder);
        return FMOD_OK;
    }
    if (source == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if ((mode & FMOD_OPENRAW) || (info != nullptr && info->suggestedsoundtype == FMOD_SOUND_TYPE_RAW))
    {
        if (info == nullptr || info->numchannels < 1 || info->numchannels > 16 ||
            info->defaultfrequency <= 0 || BitsOfFormat(info->format) == 0)
            return FMOD_ERR_INVALID_PARAM;
        // Read before the source is moved into the decoder, after which the pointer is null.
        uint64_t size = source->Length();
        auto decoder = std::make_unique<PcmDecoder>(std::move(source), 0, size,
                                                    info->format == FMOD_SOUND_FORMAT_PCMFLOAT);
        decoder->type = FMOD_SOUND_TYPE_RAW;
        decoder->format = info->format;
        decoder->bits = BitsOfFormat(info->format);
        decoder->channels = info->numchannels;
        decoder->rate = info->defaultfrequency;
        // Must follow the assignments to channels and bits, from which it works out the frame
        // size.
        decoder->Setup(size);
        out = std::move(decoder);
        return FMOD_OK;
    }
    if (info != nullptr &&
        (info->suggestedsoundtype == FMOD_SOUND_TYPE_IT || info->suggestedsoundtype == FMOD_SOUND_TYPE_MOD ||
         info->suggestedsoundtype == FMOD_SOUND_TYPE_S3M || info->suggestedsoundtype == FMOD_SOUND_TYPE_XM))
        return FMOD_ERR_FORMAT;

    // Sized to reach the end of the last signature tested, the MOD tag at 1080 to 1083. Shorter
    // sounds are fine, as each test checks headSize.
    uint8_t head[1084] = {};
    size_t headSize = source->Read(head, sizeof(head));
    source->Seek(0);
    if (headSize == 0)
        return FMOD_ERR_FILE_EOF;
    if (LooksLikeTrackerModule(head, headSize))
        return FMOD_ERR_FORMAT;
    if (headSize >= 12 && memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WAVE", 4) == 0)
    {
        WavInfo wav;
        FMOD_RESULT result = ParseWav(*source, wav);
        if (result != FMOD_OK)
            return result;
        auto decoder =
            std::make_unique<PcmDecoder>(std::move(source), wav.dataOffset, wav.dataSize, wav.formatTag == 3);
        decoder->type = FMOD_SOUND_TYPE_WAV;
        decoder->format = wav.formatTag == 3 ? FMOD_SOUND_FORMAT_PCMFLOAT
                          : wav.bits == 8    ? FMOD_SOUND_FORMAT_PCM8
                          : wav.bits == 16   ? FMOD_SOUND_FORMAT_PCM16
                          : wav.bits == 24   ? FMOD_SOUND_FORMAT_PCM24
                                             : FMOD_SOUND_FORMAT_PCM32;
        decoder->bits = wav.bits;
        decoder->channels = wav.channels;
        decoder->rate = wav.rate;
        decoder->Setup(wav.dataSize);
        out = std::move(decoder);
        return FMOD_OK;
    }
    if (headSize >= 4 && memcmp(head, "OggS", 4) == 0)
    {
        auto decoder = std::make_unique<OggDecoder>(std::move(source));
        FMOD_RESULT result = decoder->Open();
        if (result != FMOD_OK)
            return result;
        out = std::move(decoder);
        return FMOD_OK;
    }
    bool id3 = headSize >= 3 && memcmp(head, "ID3", 3) == 0;
    // An MPEG frame header starts with 11 set bits: all of the first byte and the top three of the
    // second. FF FB passes, as FB & E0 is E0.
    bool sync = headSize >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
    // A hint from the caller lets a stream that starts with neither a tag nor a frame header still
    // reach libmpg123, which searches for the first frame itself.
    bool suggestedMpeg = info != nullptr && (info->suggestedsoundtype == FMOD_SOUND_TYPE_MPEG ||
                                             info->suggestedsoundtype == FMOD_SOUND_TYPE_AUDIOQUEUE);
    if (id3 || sync || suggestedMpeg)
    {
        auto decoder = std::make_unique<MpegDecoder>(std::move(source));
        FMOD_RESULT result = decoder->Open((mode & FMOD_ACCURATETIME) != 0);
        if (result != FMOD_OK)
            return result;
        out = std::move(decoder);
        return FMOD_OK;
    }
    return FMOD_ERR_FORMAT;
}

void SetUserDecoderSound(Decoder& decoder, FMOD::Sound* sound)
{
    // The type check is what makes the downcast valid: OpenDecoder sets this type only on a
    // UserDecoder. Other decoders are left alone, so callers can pass any of them.
    if (decoder.type == FMOD_SOUND_TYPE_USER)
        static_cast<UserDecoder&>(decoder).sound = sound;
}
} // namespace fmodkit
