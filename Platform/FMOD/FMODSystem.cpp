/*
 * Mixes playing sounds and signal units into interleaved stereo floats, and implements the FMOD
 * API methods that steer this mix. A caller creates a system, initialises it, makes sounds or
 * units and plays them on slots. MixFrames then works in blocks: slots write into their group's
 * buffer, groups run their units and reverb tails, and the buffers add up towards the master
 * group. The API methods and the mixer meet in one SystemState under its recursive lock; groups
 * created while a mix runs wait in a pending list. A Channel pointer is an encoded number checked
 * at every use, while the other handles are real objects. 3D gain, pan and doppler are worked out
 * by playSound and update, and the mix just reads the results.
 */
#include "Platform/FMOD/FMODState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace FMOD
{
namespace
{
// Decoded samples are capped: a sound that would need more is refused.
const uint64_t kMaxDecodedBytes = 256ull * 1024 * 1024;
// A stream keeps up to this many decoded floats (1 MiB) from its start.
const uint64_t kKeptStreamFloats = 256 * 1024;

FMOD_MEMORY_ALLOCCALLBACK g_Alloc = nullptr;
FMOD_MEMORY_REALLOCCALLBACK g_Realloc = nullptr;
FMOD_MEMORY_FREECALLBACK g_Free = nullptr;

// The mutex has to be recursive: advanceOutput holds it while MixFrames takes it again, and unit
// callbacks run inside the mix with the lock held, so an API call from such a callback locks it a
// second time on the same thread.
typedef std::lock_guard<std::recursive_mutex> Guard;

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// Writes an optional out parameter.
template <class T, class U> void Put(T* out, const U& value)
{
    if (out != nullptr)
        *out = value;
}

float Length(const FMOD_VECTOR& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
FMOD_VECTOR Sub(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
FMOD_VECTOR Cross(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Converts zero-terminated UTF-16 text, passed as a char pointer, to UTF-8 for the file opener.
// The text must end in a whole 16-bit zero, not in a single zero byte.
std::string Utf16ToUtf8(const char* data)
{
    const uint16_t* p = reinterpret_cast<const uint16_t*>(data);
    std::string out;
    for (; *p != 0; ++p)
    {
        uint32_t c = *p;
        // Reading p[1] stays inside the text because *p is not the terminator, so at worst p[1]
        // is. A high surrogate with no low one after it falls through and is written as a
        // three-byte sequence.
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000)
        {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra step of p skips the second half, which would otherwise be written again by
            // itself.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
        {
            // Two-byte form: 0xE9 becomes C3 A9, the top bits going into the lead byte and the low
            // six into the next.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
        else
        {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Live systems by number, for the channel handles that name them.
constexpr uint32_t kMaxSystems = 1u << 16;
// A null entry is a free number. Entry 0 stays null because RegisterSystem passes over it, so a
// handle that names system 0 resolves to nothing.
std::atomic<SystemState*> g_Systems[kMaxSystems];
std::atomic<uint32_t> g_NextSystemId{1};

// Claims a free number for the system without a lock: the compare-exchange succeeds for one thread
// if two try the same entry. It returns false when a full round of the table finds no free entry.
bool RegisterSystem(SystemState& s)
{
    for (uint32_t tries = 0; tries < kMaxSystems; ++tries)
    {
        // The counter goes on from the last number given out, so a number just freed is not reused
        // at once and old channel handles are less likely to meet a new system. The modulo brings
        // it back to the table's range, and 0 is skipped.
        uint32_t id = g_NextSystemId.fetch_add(1) % kMaxSystems;
        SystemState* expected = nullptr;
        if (id != 0 && g_Systems[id].compare_exchange_strong(expected, &s))
        {
            s.id = id;
            return true;
        }
    }
    return false;
}

// A system that never got a number has id 0 and leaves the table alone. After this, SystemOfHandle
// gives null for the system's channel handles.
void UnregisterSystem(SystemState& s)
{
    if (s.id != 0)
        g_Systems[s.id].store(nullptr);
}

// A handle's value: generation, system and slot, kept 8-byte aligned.
Channel* MakeHandle(const SystemState& s, int index, uint32_t generation)
{
    // The slot takes bits 0 to 11, the system bits 12 to 27 and the generation the bits from 28
    // up. Generation 2, system 1, slot 5 gives 0x20001005, which shifted by 3 is the pointer value
    // 0x100008028. System numbers start at 1, so a handle is never null. Resolve and
    // SystemOfHandle take the same layout apart, so a change here must be made there too.
    const uint64_t code = uint64_t(generation) << 28 | uint64_t(s.id) << 12 | uint64_t(index);
    return reinterpret_cast<Channel*>(uintptr_t(code << 3));
}

// Finds the system from the handle's bits alone. The pointer is not a real object and must not be
// dereferenced.
SystemState* SystemOfHandle(const Channel* channel)
{
    const uint64_t code = uint64_t(reinterpret_cast<uintptr_t>(channel)) >> 3;
    return channel == nullptr ? nullptr : g_Systems[(code >> 12) & (kMaxSystems - 1)].load();
}

// Turns a handle into its slot, or null when it is stale. Call it with the system's lock held,
// since the mixer ends slots and so changes the fields compared here.
Slot* Resolve(const Channel* channel)
{
    SystemState* system = SystemOfHandle(channel);
    if (system == nullptr)
        return nullptr;
    const uint64_t code = uint64_t(reinterpret_cast<uintptr_t>(channel)) >> 3;
    const size_t index = size_t(code & 0xFFF);
    const uint32_t generation = uint32_t(code >> 28);
    // The 12-bit index can name more slots than init made, so it is checked before the vector is
    // read.
    if (index >= system->slots.size())
        return nullptr;
    Slot& slot = system->slots[index];
    // EndSlot steps the generation, so a handle from an earlier use of the slot fails here even
    // while the slot plays something else.
    if (!slot.inUse || slot.generation != generation)
        return nullptr;
    return &slot;
}

// Frees a slot and makes its handles stale. A second call on a free slot does nothing and leaves
// the generation alone, so callers need not check first.
void EndSlot(SystemState& s, Slot& slot)
{
    if (!slot.inUse)
        return;
    // playingSlot is the back link playSound keeps for streams. It is cleared when it names this
    // very slot, so the stream's claim on another slot is left standing.
    if (slot.sound != nullptr && slot.sound->playingSlot == int(&slot - s.slots.data()))
        slot.sound->playingSlot = -1;
    slot.inUse = false;
    slot.sound = nullptr;
    slot.dsp = nullptr;
    slot.handle = nullptr;
    // This step is what invalidates the handles given out so far. playSound and playDSP carry the
    // number over when they reset the slot.
    ++slot.generation;
}

// A pause anywhere up the chain silences the channels below, so the walk goes through every
// ancestor.
bool GroupChainPaused(const GroupState* group)
{
    for (; group != nullptr; group = group->parent)
        if (group->paused)
            return true;
    return false;
}

// The 3D gain, pan and doppler of a slot from the listener and its pose.
void Update3D(SystemState& s, Slot& slot)
{
    // A 2D slot gets neutral values, so MixSlot can multiply by gain3D without asking for the
    // mode, and a slot switched from 3D to 2D drops its old attenuation at the next update.
    if (!(slot.mode & FMOD_3D))
    {
        slot.gain3D = 1.0f;
        slot.pan3D = 0.0f;
        slot.doppler = 1.0f;
        return;
    }
    FMOD_VECTOR toSource = Sub(slot.position3D, s.listenerPosition);
    float distance = Length(toSource);
    float gain;
    if ((slot.mode & FMOD_3D_CUSTOMROLLOFF) && s.rolloff != nullptr)
        gain = s.rolloff(slot.handle, distance);
    else
    {
        // Inverse rolloff: the distance is held between minimum and maximum, and the scale
        // stretches the part beyond the minimum. With minimum 1 and scale 1, distance 4 gives 1 /
        // (1 + 3) = 0.25; with scale 0.5 it gives 1 / 2.5 = 0.4. Past the maximum the gain stays
        // at its last value instead of falling to zero.
        float d = Clamp(distance, slot.minDistance, slot.maxDistance);
        float stretched = slot.minDistance + s.rolloffScale * (d - slot.minDistance);
        // stretched is zero when the minimum is 0 and the source sits on the listener; full gain
        // then avoids dividing by zero.
        gain = stretched > 0.0f ? slot.minDistance / stretched : 1.0f;
    }
    // Written as a negated comparison so that a NaN from the rolloff callback becomes silence as
    // well as a negative gain.
    if (!(gain >= 0.0f))
        gain = 0.0f;
    slot.gain3D = std::min(gain, 1.0f);

    float pan = 0.0f;
    // The source's direction is undefined when it sits on the listener, so such a slot stays
    // centred and has no doppler.
    if (distance > 0.000001f)
    {
        // Up cross forward points to the listener's right: up (0,1,0) and forward (0,0,1) give
        // (1,0,0). Pan is the cosine between that and the source, so a source at (3,0,4) from the
        // listener is 5 away and pans 3 / 5 = 0.6. If up and forward are parallel there is no
        // right side and the pan stays 0.
        FMOD_VECTOR right = Cross(s.listenerUp, s.listenerForward);
        float rightLength = Length(right);
        if (rightLength > 0.000001f)
            pan = Dot(toSource, right) / (rightLength * distance);
    }
    float spread = Clamp(slot.spread, 0.0f, 360.0f);
    // Spread narrows the pan linearly: 90 degrees halve it, and from 180 up the source is centred.
    pan *= 1.0f - std::min(spread, 180.0f) / 180.0f;
    slot.pan3D = Clamp(pan, -1.0f, 1.0f);

    // Doppler: the speed of each party along the line between them.
    float doppler = 1.0f;
    float level = slot.dopplerLevel * s.dopplerScale;
    if (level > 0.0f && distance > 0.000001f)
    {
        // The speed of sound is scaled by the distance factor, so it is in the same units as the
        // positions and velocities.
        const float speedOfSound = 340.0f * s.distanceFactor;
        FMOD_VECTOR toListener = {-toSource.x / distance, -toSource.y / distance, -toSource.z / distance};
        float sourceTowards = Dot(slot.velocity3D, toListener) * level;
        float listenerTowards = -Dot(s.listenerVelocity, toListener) * level;
        // The floor of a tenth of the speed of sound keeps the divisor positive for sources that
        // approach at or beyond that speed. For example, a source coming at 34 units a second at
        // factor and level 1 gives 340 / 306, about 1.11, and the result is held between 0.1 and
        // 10.
        float denominator = std::max(speedOfSound - sourceTowards, speedOfSound * 0.1f);
        doppler = Clamp((speedOfSound + listenerTowards) / denominator, 0.1f, 10.0f);
    }
    slot.doppler = doppler;
}

// A stream whose frames come from bytes decodes the same every time, so it
// may keep them; a user stream's callback may answer differently each pass.
bool KeepsDecodedFrames(const SoundState& sound)
{
    return sound.type != FMOD_SOUND_TYPE_USER;
}

// Makes sure frame f of a stream is in its window; false past the end.
bool FetchStreamFrame(SoundState& sound, uint64_t f, float* out)
{
    // The window holds decoded frames windowStart up to windowStart + windowFrames. The function
    // moves it until f is inside and copies that one frame out. Any call may reallocate the
    // window, so pointers into it have to be fetched again afterwards.
    int ch = sound.channels;
    if (sound.lengthKnown && f >= sound.lengthFrames)
        return false;
    // Seeks when f lies before the window or more than 65536 frames past its end. A shorter jump
    // forward is covered by decoding through it in the loop below.
    if (f < sound.windowStart || f > sound.windowStart + sound.windowFrames + 65536)
    {
        if (!sound.decoder->Seek(f))
            return false;
        sound.windowStart = f;
        // The old frames no longer match the decoder's position, so the window restarts empty at
        // f. Clearing decoderEnded lets a stream that had run out be read again.
        sound.windowFrames = 0;
        sound.decoderEnded = false;
    }
    while (f >= sound.windowStart + sound.windowFrames)
    {
        if (sound.decoderEnded)
            return false;
        const uint32_t chunk = 4096;
        uint64_t decodedEnd = sound.windowStart + sound.windowFrames;
        // Decoded from its start, a stream of bytes keeps every frame while
        // they fit the budget, so a short looping stream is decoded once. Past it
        // the window slides, keeping its last frame so the frame pair of the
        // interpolation stays in the window.
        size_t keep = sound.windowFrames;
        // For a stereo stream the budget of 262144 floats is 131072 frames. The read that would go
        // beyond that starts the sliding, and windowStart is nonzero from then on, so it continues
        // until a seek back to frame 0.
        if (!KeepsDecodedFrames(sound) || sound.windowStart != 0 ||
            (sound.windowFrames + chunk) * uint64_t(ch) > kKeptStreamFloats)
        {
            keep = sound.windowFrames > 0 ? 1 : 0;
            // The last frame has to be moved to the front before the resize below, which may
            // shrink the vector and cut it off.
            if (keep)
                std::copy(sound.window.end() - ch, sound.window.end(), sound.window.begin());
        }
        sound.window.resize((keep + chunk) * ch);
        uint32_t got = sound.decoder->Read(sound.window.data() + keep * ch, chunk);
        // The window now begins with the kept frames. They come just before decodedEnd, the first
        // frame of the new read.
        sound.windowStart = decodedEnd - keep;
        sound.windowFrames = keep + got;
        sound.window.resize(size_t(sound.windowFrames) * ch);
        if (got == 0)
        {
            // A read of no frames marks the end, so the frames decoded so far are the real length.
            // It replaces any length given when the stream opened, and later requests past it
            // return without touching the decoder.
            sound.decoderEnded = true;
            sound.lengthFrames = decodedEnd;
            sound.lengthKnown = true;
            return false;
        }
    }
    std::memcpy(out, sound.window.data() + size_t(f - sound.windowStart) * ch, sizeof(float) * ch);
    return true;
}

// A kept sample as the mixer reads it: a 16-bit one scaled to -1..1 (a
// power-of-two scale: exactly the float its decode gave).
inline float SampleValue(float value)
{
    return value;
}
inline float SampleValue(int16_t value)
{
    return float(value) * (1.0f / 32768.0f);
}
// The linear interpolation between two frames' samples, computed the same
// whichever way they are kept.
template <class T> inline float Interpolate(T from, T to, double frac)
{
    // The weight is applied in double and rounded to float once at the end. Between 0.0 and 1.0 at
    // frac 0.25 this gives 0.25.
    const float a = SampleValue(from), b = SampleValue(to);
    return float(a + (b - a) * frac);
}

// Copies frame f, with all its channels, as floats from wherever the sound keeps it: a stream's
// window, 16-bit samples or float samples. False means that there is no such frame, or that a
// stream could not reach it.
bool FetchFrame(SoundState& sound, uint64_t f, float* out)
{
    if (sound.stream)
        return FetchStreamFrame(sound, f, out);
    if (f >= sound.lengthFrames)
        return false;
    if (!sound.pcm16.empty())
    {
        const int16_t* p = sound.pcm16.data() + size_t(f) * sound.channels;
        for (int c = 0; c < sound.channels; ++c)
            out[c] = SampleValue(p[c]);
        return true;
    }
    std::memcpy(out, sound.pcm.data() + size_t(f) * sound.channels, sizeof(float) * sound.channels);
    return true;
}

// Adds one weighted stereo frame to the mix and, when the channel sends
// to the reverbs, to their input.
inline void MixFrame(float* target, float* send, size_t frame, float left, float right, float sendGain)
{
    // The mix is added to, not overwritten: the target is a group's buffer that several channels
    // share, cleared once for the block by MarkLive.
    target[frame * 2] += left;
    target[frame * 2 + 1] += right;
    if (send != nullptr)
    {
        send[frame * 2] += left * sendGain;
        send[frame * 2 + 1] += right * sendGain;
    }
}

// Mixes a channel's sound from the frames the sound keeps (T: float, or
// int16_t for a sample kept in 16 bits; a stream reads its float window).
template <class T>
void MixSoundFrames(SystemState& s, Slot& slot, const T* samples, uint32_t first, uint32_t frames,
                    float* target, float* send, float left, float right, float sendGain)
{
    const bool is3D = (slot.mode & FMOD_3D) != 0;
    SoundState& sound = *slot.sound;
    int ch = sound.channels;
    bool loop = (slot.mode & FMOD_LOOP_NORMAL) != 0;
    // Sound frames to move per output frame: a 22050 Hz sound on a 44100 Hz mix steps by 0.5, so
    // every second output frame is interpolated. Doppler scales the same step and so changes the
    // pitch.
    double step = double(slot.frequency) * (is3D ? slot.doppler : 1.0f) / s.rate;
    // The old value is kept because the backwards branch has to tell a channel that has not run
    // yet from one whose position came to 0 by playing.
    const bool startedBefore = slot.started;
    slot.started = true;
    if (step < 0.0 && !sound.stream)
    {
        // Backwards (a negative frequency; streams refuse one): from the
        // sample's end when the channel starts so, to its first frame.
        const uint64_t length = sound.lengthFrames;
        double position = slot.position;
        // Starting backwards at position 0 would end the sound after one frame, so a fresh channel
        // begins at the last frame. A position set beforehand to anything but 0 is respected.
        if (!startedBefore && position == 0.0)
            position = double(length - 1);
        for (uint32_t i = first; i < frames; ++i)
        {
            const uint64_t f = uint64_t(int64_t(position));
            const double frac = position - double(f);
            const T* p = samples + size_t(f) * size_t(ch);
            // The last frame has no successor and is paired with itself, which keeps the read
            // inside the sample.
            const T* q = f + 1 < length ? p + ch : p;
            float l = frac == 0.0 ? SampleValue(p[0]) : Interpolate(p[0], q[0], frac);
            float r = ch > 1 ? (frac == 0.0 ? SampleValue(p[1]) : Interpolate(p[1], q[1], frac)) : l;
            MixFrame(target, send, i, l * left, r * right, sendGain);
            position += step;
            if (position < 0.0)
            {
                // Without a loop the channel ends once it has stepped past frame 0, after that
                // last frame was mixed.
                if (!loop)
                {
                    EndSlot(s, slot);
                    return;
                }
                // Wraps below zero: with length 100, -0.5 becomes 99.5. Exactly -100 would come
                // out as 100, which is outside the sample, so the check after it turns that into
                // 0.
                position = std::fmod(position, double(length)) + double(length);
                if (position >= double(length))
                    position = 0.0;
            }
        }
        slot.position = position;
        return;
    }
    // From here playback runs forwards. A stream that still has a negative step is held in place,
    // because its decoder is read forwards.
    step = std::max(step, 0.0);
    // Room for one frame each on the slow path, which therefore needs sounds of at most 16
    // channels.
    float a[16], b[16];
    // The decoded frames at hand: the whole sample, or the stream's window;
    // the end of the sound once it is known.
    const T* data = nullptr;
    uint64_t dataStart = 0, dataEnd = 0;
    double end = HUGE_VAL;
    // Has to be called after every FetchFrame, since a stream's window may have moved in memory
    // and may cover other frames by then. It also picks up the length once decoding has found it.
    auto refresh = [&]()
    {
        data = samples;
        dataStart = 0;
        dataEnd = sound.lengthFrames;
        // The 16-bit instance is used for samples alone, so the float window is compiled only into
        // the float one.
        if constexpr (std::is_same_v<T, float>)
        {
            if (sound.stream)
            {
                data = sound.window.data();
                dataStart = sound.windowStart;
                dataEnd = sound.windowStart + sound.windowFrames;
            }
        }
        end = sound.lengthKnown ? double(sound.lengthFrames) : HUGE_VAL;
    };
    refresh();
    // The play position stays in a register through the block; the slot
    // gets it back whenever the slow path or the end needs it.
    double position = slot.position;
    for (uint32_t i = first; i < frames; ++i)
    {
        // The position is never negative: the signed conversion is exact.
        uint64_t f = uint64_t(int64_t(position));
        double frac = position - double(f);
        float l, r;
        // The fast path asks for f + 1 even when frac is 0. The last frame at hand thus goes to
        // the slow path, which decodes further or deals with the end of the sound.
        if (f >= dataStart && f + 1 < dataEnd)
        {
            // Both frames of the pair are at hand.
            const T* p = data + size_t(f - dataStart) * size_t(ch);
            if (frac == 0.0)
            {
                l = SampleValue(p[0]);
                r = ch > 1 ? SampleValue(p[1]) : l;
            }
            else
            {
                const T* q = p + ch;
                l = Interpolate(p[0], q[0], frac);
                r = ch > 1 ? Interpolate(p[1], q[1], frac) : l;
            }
        }
        else
        {
            if (!FetchFrame(sound, f, a))
            {
                // A stream may learn its length only by running out. The position is then wrapped
                // and the same output frame tried again: --i undoes the loop's ++i, and unsigned
                // wrap-around makes that valid at i = 0. The wrapped position is below the length,
                // so this cannot repeat without end.
                if (loop && sound.lengthKnown && sound.lengthFrames > 0 && f >= sound.lengthFrames)
                {
                    position = std::fmod(position, double(sound.lengthFrames));
                    refresh();
                    --i;
                    continue;
                }
                // Either the sound is over and does not loop, or the stream could not deliver the
                // frame. The slot is freed, and the rest of the block keeps what other channels
                // added.
                EndSlot(s, slot);
                return;
            }
            if (frac != 0.0)
            {
                // There is no frame after the last one. A looping sample blends into its first
                // frame, a sound that ends blends into silence, and a looping stream holds its
                // last frame, because fetching frame 0 could seek the decoder back in the middle
                // of a block.
                if (!FetchFrame(sound, f + 1, b))
                {
                    if (loop && !sound.stream)
                        FetchFrame(sound, 0, b);
                    else if (loop)
                        std::memcpy(b, a, sizeof(float) * ch);
                    else
                        std::fill(b, b + ch, 0.0f);
                }
                for (int c = 0; c < ch; ++c)
                    a[c] = float(a[c] + (b[c] - a[c]) * frac);
            }
            refresh();
            // Mono goes to both sides. Of a sound with more than two channels, the first two are
            // heard.
            l = a[0];
            r = ch > 1 ? a[1] : a[0];
        }
        MixFrame(target, send, i, l * left, r * right, sendGain);
        position += step;
        // The end is checked right after the step, so a finished slot is free within this block. A
        // loop keeps the fraction: with length 100, position 100.5 becomes 0.5 and the pitch stays
        // even across the seam.
        if (position >= end)
        {
            if (loop && sound.lengthFrames > 0)
                position = std::fmod(position, double(sound.lengthFrames));
            else
            {
                EndSlot(s, slot);
                return;
            }
        }
    }
    slot.position = position;
}

// Adds one slot's block to its group's buffer. MixFrames must have marked that group live for this
// block first, or the buffer would hold old frames or have the wrong size.
void MixSlot(SystemState& s, Slot& slot, uint32_t frames)
{
    // A paused channel does not move its position, while the system clock runs on.
    if (slot.paused || GroupChainPaused(slot.group))
        return;
    uint32_t first = 0;
    if (slot.hasDelay && slot.startClock > s.clock)
    {
        if (slot.startClock - s.clock >= frames)
            return;
        // The start falls inside this block: with the clock at 1000 and a start at 1100, the first
        // 100 frames are left alone and the sound begins exactly on its frame.
        first = uint32_t(slot.startClock - s.clock);
    }
    float* target = slot.group->buffer.data();
    // Mute sets the gain to zero but still mixes, so a muted channel keeps its place in time and
    // can end.
    float gain = slot.mute ? 0.0f : slot.volume * slot.gain3D;
    bool is3D = (slot.mode & FMOD_3D) != 0;
    // panLevel blends between the channel's own pan at 0 and the 3D pan at 1. The distance gain is
    // applied whatever the pan level is.
    float pan = is3D ? slot.pan + (slot.pan3D - slot.pan) * Clamp(slot.panLevel, 0.0f, 1.0f) : slot.pan;
    pan = Clamp(pan, -1.0f, 1.0f);
    // A balance law: the centre gives full level on both sides, and moving to one side lowers just
    // the other. Pan 0.5 gives left 0.5 and right 1.
    float left = gain * (pan <= 0.0f ? 1.0f : 1.0f - pan);
    float right = gain * (pan >= 0.0f ? 1.0f : 1.0f + pan);
    // The channel's reverb send, taken from its panned output before the
    // groups' units (Room in millibels; -10000 sends nothing). It goes to
    // the channel's group, whose tails are heard through the group's chain.
    float sendGain =
        slot.reverb.Room <= -10000 ? 0.0f : std::pow(10.0f, std::min(slot.reverb.Room, 0) / 2000.0f);
    float* send = nullptr;
    if (sendGain > 0.0f && !s.reverbs.empty())
    {
        GroupState& group = *slot.group;
        // The first channel that sends in a block clears the group's send buffer, and later ones
        // add to it. The stamp also tells MixReverbTails whether anything was sent in this block.
        if (group.sendBlock != s.mixBlock)
        {
            group.reverbSend.assign(size_t(frames) * 2, 0.0f);
            group.sendBlock = s.mixBlock;
        }
        send = group.reverbSend.data();
    }

    if (slot.dsp != nullptr)
    {
        DSPState& dsp = *slot.dsp;
        // A unit that names no channel count gets two, and one that asks for more than eight gets
        // eight.
        int ch = dsp.description.channels > 0 ? std::min(dsp.description.channels, 8) : 2;
        uint32_t n = frames - first;
        // One buffer holds both halves, the input first and the output behind it, all set to zero.
        // A source unit thus reads silence, and what it leaves unwritten, or a bypassed unit, is
        // heard as silence.
        slot.dspBuffer.assign(size_t(n) * ch * 2, 0.0f);
        if (dsp.description.read != nullptr && !dsp.bypass)
        {
            dsp.description.read(&dsp.state, slot.dspBuffer.data(), slot.dspBuffer.data() + size_t(n) * ch, n,
                                 ch, ch);
        }
        const float* src = slot.dspBuffer.data() + size_t(n) * ch;
        for (uint32_t i = 0; i < n; ++i)
        {
            float l = src[size_t(i) * ch];
            float r = ch > 1 ? src[size_t(i) * ch + 1] : l;
            MixFrame(target, send, first + i, l * left, r * right, sendGain);
        }
        return;
    }

    SoundState& sound = *slot.sound;
    // A sample is kept either in 16 bits or in floats, never both, so a filled pcm16 decides. A
    // stream takes the float branch and reads its window instead of pcm.
    if (!sound.pcm16.empty())
        MixSoundFrames(s, slot, sound.pcm16.data(), first, frames, target, send, left, right, sendGain);
    else
        MixSoundFrames(s, slot, sound.pcm.data(), first, frames, target, send, left, right, sendGain);
}

// Runs a group's units in chain order, each working on the result of the one before. Inactive and
// bypassed units are passed over and leave the sound as it is.
void ProcessDSPs(GroupState& group, uint32_t frames)
{
    for (DSPState* dsp : group.dsps)
    {
        if (!dsp->active || dsp->bypass)
            continue;
        // A unit with no read callback is a built-in effect and works on the buffer in place,
        // keeping its history in dsp->effect between blocks.
        if (dsp->description.read == nullptr)
        {
            ProcessEffect(dsp->type, dsp->parameters, dsp->effect, group.buffer.data(), frames,
                          group.system->rate);
            continue;
        }
        // The output block starts as a copy of the input: what the callback
        // leaves unwritten passes through.
        dsp->scratch.assign(group.buffer.begin(), group.buffer.begin() + size_t(frames) * 2);
        dsp->description.read(&dsp->state, dsp->scratch.data(), group.buffer.data(), frames, 2, 2);
    }
}

// How much of a 3D reverb the listener hears: 1 within its minimum
// distance, 0 beyond its maximum, linear between.
float ReverbWeight(const SystemState& s, const Reverb& reverb)
{
    float distance = Length(Sub(s.listenerPosition, reverb.m_Position));
    if (distance <= reverb.m_MinDistance)
        return 1.0f;
    if (distance >= reverb.m_MaxDistance)
        return 0.0f;
    // With minimum 10 and maximum 20, a distance of 15 gives 0.5. Equal distances never divide by
    // zero, since one of the two returns above is then taken.
    return (reverb.m_MaxDistance - distance) / (reverb.m_MaxDistance - reverb.m_MinDistance);
}

// Runs what the group's channels sent this block (silence once they stop)
// through every active 3D reverb and adds each tail, by the reverb's
// weight, into the group. A paused group's tails wait with its channels.
void MixReverbTails(SystemState& s, GroupState& group, uint32_t frames)
{
    // A group with neither a send nor a tail still ringing has nothing to do. Tails of a paused
    // group are kept as they are and run on after the pause.
    const bool sent = group.sendBlock == s.mixBlock;
    if ((!sent && group.reverbTails.empty()) || GroupChainPaused(&group))
        return;
    for (Reverb* reverb : s.reverbs)
    {
        // The tail of a reverb that is inactive, muted by its Room value or out of the listener's
        // reach is neither run nor counted down; it goes on from the same state when the reverb is
        // heard again.
        if (!reverb->m_Active || reverb->m_Properties.Room <= -10000)
            continue;
        float weight = ReverbWeight(s, *reverb);
        if (weight <= 0.0f)
            continue;
        // Each pair of group and reverb has an effect of its own, so the tails of different groups
        // do not mix and go through the right units further up.
        auto tail = std::find_if(group.reverbTails.begin(), group.reverbTails.end(),
                                 [&](const GroupState::ReverbTail& t) { return t.reverb == reverb; });
        if (tail == group.reverbTails.end())
        {
            if (!sent)
                continue;
            // The first tail puts the group on the ringing list, which keeps it in the mix after
            // its channels stop. Adding to the list is possible here because MixFrames walks it
            // before and after MixGroup, not during it.
            if (group.reverbTails.empty())
                s.ringingGroups.push_back(&group);
            group.reverbTails.push_back({reverb, std::make_unique<ReverbEffect>()});
            tail = group.reverbTails.end() - 1;
        }
        // The tail runs on for its decay (and delays) after the last send,
        // then ends.
        const FMOD_REVERB_PROPERTIES& p = reverb->m_Properties;
        // The time a tail may ring after the last send, in frames. A decay of 2 seconds gives 2 *
        // 1.5 + 0.5 = 3.5 seconds, which is 168000 frames at 48000 Hz. Any send sets the count
        // back to zero.
        double length = (std::min(std::max(p.DecayTime, 0.1f), 20.0f) * 1.5 + 0.5) * s.rate;
        ReverbEffect& effect = *tail->effect;
        effect.quietFrames = sent ? 0 : effect.quietFrames + frames;
        if (double(effect.quietFrames) > length)
        {
            // The erase frees the effect that the reference above points at, so nothing after it
            // in this pass may use effect or tail.
            group.reverbTails.erase(tail);
            continue;
        }
        float parameters[16];
        ReverbParametersFromProperties(reverb->m_Properties, parameters);
        // reverbOut is scratch shared by the whole system. It is filled anew for every reverb
        // because ProcessEffect overwrites it, and every reverb must start from the same send.
        if (sent)
            s.reverbOut.assign(group.reverbSend.begin(), group.reverbSend.begin() + size_t(frames) * 2);
        else
            s.reverbOut.assign(size_t(frames) * 2, 0.0f);
        ProcessEffect(FMOD_DSP_TYPE_SFXREVERB, parameters, effect.state, s.reverbOut.data(), frames, s.rate);
        for (size_t i = 0; i < size_t(frames) * 2; ++i)
            group.buffer[i] += s.reverbOut[i] * weight;
    }
}

// Forgets a reverb's tails (the reverb is going away).
void DropReverbTails(SystemState& s, const Reverb* reverb)
{
    // Has to run before the reverb is deleted: tails are matched by address, so a later reverb at
    // the same address would take over the old tail. Groups left with no tails drop off the
    // ringing list at the next mix.
    for (GroupState* group : s.ringingGroups)
        std::erase_if(group->reverbTails,
                      [&](const GroupState::ReverbTail& t) { return t.reverb == reverb; });
}

// Mixes a group from the bottom up: every live child is finished first, with its units and tails,
// and then added with its volume. A group's own volume is thus applied by its parent, and the
// master's by MixFrames.
void MixGroup(GroupState& group, uint32_t frames)
{
    for (GroupState* child : group.liveChildren)
    {
        MixGroup(*child, frames);
        float gain = child->mute ? 0.0f : child->volume;
        for (size_t i = 0; i < size_t(frames) * 2; ++i)
            group.buffer[i] += child->buffer[i] * gain;
    }
    ProcessDSPs(group, frames);
    // The send was taken before the group's units, and its tails join
    // after them.
    MixReverbTails(*group.system, group, frames);
}

// Makes a group and the groups above it part of this block's mix: each is
// cleared once and listed under its parent.
void MarkLive(SystemState& s, GroupState* group, uint32_t frames)
{
    // The stamp stops the walk at a group already seen in this block. Without it the group would
    // be cleared again and listed twice, and so be heard twice.
    if (group == nullptr || group->liveBlock == s.mixBlock)
        return;
    group->liveBlock = s.mixBlock;
    group->buffer.assign(size_t(frames) * 2, 0.0f);
    group->liveChildren.clear();
    if (group->parent != nullptr)
    {
        // The parent has to be marked before the child is listed, because marking it clears its
        // liveChildren.
        MarkLive(s, group->parent, frames);
        group->parent->liveChildren.push_back(group);
    }
}

// The live children in their order under the parent, so sums come out the
// same whichever channel marked them first.
void SortLiveChildren(GroupState& group)
{
    // Float addition depends on the order of its terms, which is why the sums follow attachOrder
    // rather than slot order.
    if (group.liveChildren.size() > 1)
        std::sort(group.liveChildren.begin(), group.liveChildren.end(),
                  [](const GroupState* a, const GroupState* b) { return a->attachOrder < b->attachOrder; });
    for (GroupState* child : group.liveChildren)
        SortLiveChildren(*child);
}

// Links a child under a parent as the newest one. It does not undo an earlier link, so a group
// that already has a parent must go through Unparent first.
void Attach(SystemState& s, GroupState* parent, GroupState* child)
{
    child->parent = parent;
    child->attachOrder = ++s.attachCounter;
    parent->children.push_back(child);
}

// Builds a group without touching the system's lists, so createChannelGroup can call it without
// the system's lock. The handle is part of the state, so deleting the state frees the handle too.
GroupState* MakeGroupState(SystemState& s, const char* name)
{
    GroupState* group = new GroupState();
    group->system = &s;
    group->handle.m_State = group;
    group->name = name != nullptr ? name : "";
    return group;
}

// Needs the system's lock. The group is registered but has no parent yet; for the master group it
// stays that way.
GroupState* NewGroup(SystemState& s, const char* name)
{
    GroupState* group = MakeGroupState(s, name);
    s.groups.insert(&group->handle);
    return group;
}

// Hangs the groups made during a mix under the master group; the caller
// holds the system's lock.
void AdoptPendingGroups(SystemState& s)
{
    // The flag makes the usual case one atomic read, since this runs every time a method or a mix
    // block takes the lock.
    if (!s.groupsPending.load(std::memory_order_acquire))
        return;
    std::vector<GroupState*> pending;
    {
        std::lock_guard<std::mutex> guard(s.pendingLock);
        // The swap keeps pendingLock held just briefly. The flag is cleared under the same lock
        // that guards the list, so a group added afterwards sets it again and is not overlooked.
        pending.swap(s.pendingGroups);
        s.groupsPending.store(false, std::memory_order_release);
    }
    if (s.master == nullptr)
        s.master = NewGroup(s, "master");
    for (GroupState* group : pending)
    {
        s.groups.insert(&group->handle);
        Attach(s, s.master, group);
    }
}

// Takes a group out of its parent's list and keeps the order of the others. A group without a
// parent is left as it is.
void Unparent(GroupState* group)
{
    if (group->parent != nullptr)
    {
        auto& siblings = group->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), group), siblings.end());
        group->parent = nullptr;
    }
}

// A unit belongs to one group at most, so clearing owner and the one chain entry detaches it
// fully. Its active flag is not changed.
void RemoveDSPFromOwner(DSPState& dsp)
{
    if (dsp.owner != nullptr)
    {
        auto& chain = dsp.owner->dsps;
        chain.erase(std::remove(chain.begin(), chain.end(), &dsp), chain.end());
        dsp.owner = nullptr;
    }
}

// The caller holds the lock. Removal from the set doubles as the validity check, so an unknown
// sound deletes nothing.
FMOD_RESULT ReleaseSoundLocked(SystemState& s, Sound* sound)
{
    if (s.sounds.erase(sound) == 0)
        return FMOD_ERR_INVALID_HANDLE;
    SoundState* state = sound->m_State;
    for (Slot& slot : s.slots)
        if (slot.inUse && slot.sound == state)
            EndSlot(s, slot);
    delete state;
    return FMOD_OK;
}

// Deletes everything the system owns. Pending groups are adopted first so that they are freed with
// the others, and slots are ended first because they point at sounds, units and groups.
void FreeEverything(SystemState& s)
{
    AdoptPendingGroups(s);
    for (Slot& slot : s.slots)
        EndSlot(s, slot);
    // The loop takes the first element again each time because ReleaseSoundLocked erases from the
    // set it would otherwise be walking.
    while (!s.sounds.empty())
        ReleaseSoundLocked(s, *s.sounds.begin());
    for (DSP* dsp : s.dsps)
        delete dsp->m_State;
    s.dsps.clear();
    for (ChannelGroup* group : s.groups)
        delete group->m_State;
    s.groups.clear();
    s.master = nullptr;
    s.ringingGroups.clear();
    for (Reverb* reverb : s.reverbs)
        delete reverb;
    s.reverbs.clear();
}

// Opens an API method: it checks the handle, then declares s and a guard that live in the method's
// scope, so the lock is held until the method returns. It expands to several statements and must
// not stand as the body of an if without braces.
#define LOCK_SYSTEM()                                                                                        \
    if (m_State == nullptr)                                                                                  \
        return FMOD_ERR_INVALID_HANDLE;                                                                      \
    SystemState& s = *m_State;                                                                               \
    Guard guard(s.lock);                                                                                     \
    AdoptPendingGroups(s)

// The output's settings are taken by init and fixed from then on.
#define LOCK_SYSTEM_BEFORE_INIT()                                                                            \
    LOCK_SYSTEM();                                                                                           \
    if (s.initialized)                                                                                       \
    return FMOD_ERR_INITIALIZED

// Here this is the encoded number from MakeHandle, not an object, so no member may be read through
// it. Resolve comes after the lock because the mixer can end the slot at any time before. Gives
// the method s and a non-null slot.
#define LOCK_CHANNEL()                                                                                       \
    SystemState* channelSystem = SystemOfHandle(this);                                                       \
    if (channelSystem == nullptr)                                                                            \
        return FMOD_ERR_INVALID_HANDLE;                                                                      \
    SystemState& s = *channelSystem;                                                                         \
    Guard guard(s.lock);                                                                                     \
    AdoptPendingGroups(s);                                                                                   \
    Slot* slot = Resolve(this);                                                                              \
    if (slot == nullptr)                                                                                     \
        return FMOD_ERR_INVALID_HANDLE;                                                                      \
    (void)s

// For handles that are real objects and reach the system through their state. Pending groups are
// adopted before the method's own checks, so a group made during a mix is already registered when
// it is looked up.
#define LOCK_OBJECT()                                                                                        \
    if (m_State == nullptr)                                                                                  \
        return FMOD_ERR_INVALID_HANDLE;                                                                      \
    SystemState& s = *m_State->system;                                                                       \
    Guard guard(s.lock);                                                                                     \
    AdoptPendingGroups(s)

// The kit's plain accessors: a value read into an optional out parameter, or
// one field written, under the system's lock and the handle's check.
#define ACCESSOR_GET(Class, LOCK, name, Type, value)                                                         \
    FMOD_RESULT Class::name(Type* out)                                                                       \
    {                                                                                                        \
        LOCK();                                                                                              \
        (void)s;                                                                                             \
        Put(out, value);                                                                                     \
        return FMOD_OK;                                                                                      \
    }
// The assignment is pasted in as text and runs under the lock, so it can use in, s, and slot or
// m_State, and can do its own clamping.
#define ACCESSOR_SET(Class, LOCK, name, Type, assignment)                                                    \
    FMOD_RESULT Class::name(Type in)                                                                         \
    {                                                                                                        \
        LOCK();                                                                                              \
        (void)s;                                                                                             \
        assignment;                                                                                          \
        return FMOD_OK;                                                                                      \
    }

// A mode change keeps what it does not name: the loop and 2D/3D bits are
// each replaced only when the new mode sets one of them.
void MergeMode(FMOD_MODE& current, FMOD_MODE mode)
{
    // Changing 3D with loop off by a mode of just loop normal gives 3D with loop normal. Bits
    // outside these two pairs are ignored, which is why Sound::setMode adds the custom rolloff bit
    // itself.
    const FMOD_MODE loop = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL;
    const FMOD_MODE dimension = FMOD_2D | FMOD_3D;
    if (mode & loop)
        current = (current & ~loop) | (mode & loop);
    if (mode & dimension)
        current = (current & ~dimension) | (mode & dimension);
}
} // namespace

// Writes the given number of stereo frames to out, which needs room for twice as many floats. The
// steps of a block depend on each other: live groups are marked and cleared, then put in order,
// then the slots add to them, and then the tree is summed into the master.
void MixFrames(SystemState& s, float* out, uint32_t frames)
{
    while (frames > 0)
    {
        // The lock is taken block by block, so a long mix lets the main
        // thread in between blocks.
        Guard guard(s.lock);
        AdoptPendingGroups(s);
        uint32_t block = std::min<uint32_t>(frames, s.bufferLength);
        // Only groups with something playing below them (a channel, or a
        // unit that may sound by itself) are cleared and mixed.
        ++s.mixBlock;
        MarkLive(s, s.master, block);
        for (const Slot& slot : s.slots)
            if (slot.inUse && slot.group != nullptr)
                MarkLive(s, slot.group, block);
        for (DSP* dsp : s.dsps)
            if (dsp->m_State->owner != nullptr && dsp->m_State->active && !dsp->m_State->bypass)
                MarkLive(s, dsp->m_State->owner, block);
        // Groups whose channels have stopped stay in the mix as long as a reverb tail rings in
        // them.
        for (GroupState* group : s.ringingGroups)
            MarkLive(s, group, block);
        if (s.master != nullptr)
            SortLiveChildren(*s.master);
        for (Slot& slot : s.slots)
            if (slot.inUse)
                MixSlot(s, slot, block);
        if (s.master != nullptr)
        {
            MixGroup(*s.master, block);
            // Tails may have run out in this block or been dropped with their reverb, so the list
            // is trimmed here.
            std::erase_if(s.ringingGroups, [](const GroupState* g) { return g->reverbTails.empty(); });
            float gain = s.master->mute ? 0.0f : s.master->volume;
            for (size_t i = 0; i < size_t(block) * 2; ++i)
                out[i] = s.master->buffer[i] * gain;
        }
        else
            std::fill(out, out + size_t(block) * 2, 0.0f);
        // The clock moves after the block, so while mixing it holds the number of the block's
        // first frame, as MixSlot needs for delayed starts.
        s.clock += block;
        out += size_t(block) * 2;
        frames -= block;
    }
}

FMOD_RESULT Memory_Initialize(void*, int, FMOD_MEMORY_ALLOCCALLBACK useralloc,
                              FMOD_MEMORY_REALLOCCALLBACK userrealloc, FMOD_MEMORY_FREECALLBACK userfree,
                              unsigned int)
{
    g_Alloc = useralloc;
    g_Realloc = userrealloc;
    g_Free = userfree;
    return FMOD_OK;
}

// Makes a system and hands out the handle inside its state. If the table has no free number, the
// state is deleted again and *system is not written.
FMOD_RESULT System_Create(System** system)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemState* state = new SystemState();
    state->handle.m_State = state;
    if (!RegisterSystem(*state))
    {
        delete state;
        return FMOD_ERR_MEMORY;
    }
    *system = &state->handle;
    return FMOD_OK;
}

FMOD_RESULT Debug_SetLevel(unsigned int)
{
    return FMOD_OK;
}

// ---------------------------------------------------------------- System
ACCESSOR_GET(System, LOCK_SYSTEM, getOutput, FMOD_OUTPUTTYPE, s.output)
ACCESSOR_GET(System, LOCK_SYSTEM, getDriver, int, s.driver)
ACCESSOR_GET(System, LOCK_SYSTEM, getSpeakerMode, FMOD_SPEAKERMODE, s.speakerMode)
ACCESSOR_SET(System, LOCK_SYSTEM, setCallback, FMOD_SYSTEM_CALLBACK, s.callback = in)
ACCESSOR_SET(System, LOCK_SYSTEM, set3DRolloffCallback, FMOD_3D_ROLLOFFCALLBACK, s.rolloff = in)

FMOD_RESULT System::release()
{
    if (m_State == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    // The output has to stop before anything is freed, since its mix reads the sounds and groups.
    close();
    SystemState* state = m_State;
    {
        // The guard's scope ends before the delete below, because the mutex is part of the state
        // and must be unlocked while it still exists.
        Guard guard(state->lock);
        FreeEverything(*state);
    }
    UnregisterSystem(*state);
    delete state; // the handle lives inside the state
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    LOCK_SYSTEM_BEFORE_INIT();
    s.output = output;
    return FMOD_OK;
}

FMOD_RESULT System::getNumDrivers(int* numdrivers)
{
    LOCK_SYSTEM();
    if (numdrivers == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numdrivers = CountOutputDevices(s);
    return FMOD_OK;
}

FMOD_RESULT System::setDriver(int driver)
{
    LOCK_SYSTEM();
    // There is one driver, number 0, and -1 is taken as the request for a default; both are kept
    // as 0.
    if (driver != 0 && driver != -1)
        return FMOD_ERR_INVALID_PARAM;
    s.driver = 0;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate,
                                  FMOD_SPEAKERMODE* controlpanelspeakermode)
{
    LOCK_SYSTEM();
    if (id != 0)
        return FMOD_ERR_INVALID_PARAM;
    Put(caps, 0);
    Put(controlpaneloutputrate, s.rate);
    Put(controlpanelspeakermode, FMOD_SPEAKERMODE_STEREO);
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE mode)
{
    LOCK_SYSTEM_BEFORE_INIT();
    // The mixer is stereo; other layouts are kept as the request.
    if (int(mode) < 0 || int(mode) > 9)
        return FMOD_ERR_INVALID_PARAM;
    s.speakerMode = mode;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    LOCK_SYSTEM_BEFORE_INIT();
    // The length is also the largest block MixFrames mixes under one hold of the lock, so a larger
    // value makes other threads wait longer.
    if (bufferlength < 64 || bufferlength > 16384 || numbuffers < 2)
        return FMOD_ERR_INVALID_PARAM;
    s.bufferLength = bufferlength;
    s.numBuffers = numbuffers;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    LOCK_SYSTEM();
    Put(bufferlength, s.bufferLength);
    Put(numbuffers, s.numBuffers);
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareFormat(int samplerate)
{
    LOCK_SYSTEM_BEFORE_INIT();
    if (samplerate < 8000 || samplerate > 192000)
        return FMOD_ERR_INVALID_PARAM;
    s.rate = samplerate;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* samplerate, int* numoutputchannels, int* maxinputchannels)
{
    LOCK_SYSTEM();
    Put(samplerate, s.rate);
    Put(numoutputchannels, 2);
    // Every unit is handed the stereo mix.
    Put(maxinputchannels, 2);
    return FMOD_OK;
}

FMOD_RESULT System::setStreamBufferSize(unsigned int, FMOD_TIMEUNIT)
{
    // The size is accepted and has no effect: streams decode in chunks of 4096 frames.
    LOCK_SYSTEM();
    return FMOD_OK;
}

FMOD_RESULT System::init(int maxchannels, unsigned int, void* extradriverdata)
{
    if (m_State == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    SystemState& s = *m_State;
    {
        Guard guard(s.lock);
        if (s.initialized)
            return FMOD_ERR_INITIALIZED;
        // Slot numbers must fit the 12 bits they have in a channel handle, which end at 4095.
        if (maxchannels < 1 || maxchannels > 4093)
            return FMOD_ERR_INVALID_PARAM;
        s.slots.assign(size_t(maxchannels), Slot());
        // getMasterChannelGroup or createChannelGroup may have made the master before init; it is
        // then kept, along with the groups below it.
        if (s.master == nullptr)
            s.master = NewGroup(s, "master");
        s.clock = 0;
        s.initialized = true;
    }
    // Called with the lock released and initialized already set, so an output that begins mixing
    // at once can take the lock.
    FMOD_RESULT result = StartOutput(s, extradriverdata);
    if (result != FMOD_OK)
    {
        Guard guard(s.lock);
        // After a failed start the flag goes back, so init can be called again, perhaps with
        // another output.
        s.initialized = false;
    }
    return result;
}

FMOD_RESULT System::close()
{
    if (m_State == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    SystemState& s = *m_State;
    // The output is stopped before the lock is taken, so a mix still under way can get the lock
    // and finish its block.
    StopOutput(s);
    Guard guard(s.lock);
    // Closing ends the channels but keeps sounds, units and groups, which release frees.
    for (Slot& slot : s.slots)
        EndSlot(s, slot);
    s.initialized = false;
    return FMOD_OK;
}

FMOD_RESULT System::update()
{
    // Listener, channel pose and 3D settings are just stored by their setters. This call turns
    // them into the gain, pan and doppler that the mixer uses until the next update.
    LOCK_SYSTEM();
    if (!s.initialized)
        return FMOD_ERR_INITIALIZATION;
    // A unit played as a channel (a script's filter on a source without a
    // clip) is placed like a sound: it fades and pans by its pose too.
    for (Slot& slot : s.slots)
        if (slot.inUse && (slot.sound != nullptr || slot.dsp != nullptr))
            Update3D(s, slot);
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    LOCK_SYSTEM();
    // The distance factor must be above zero, since it scales the speed of sound and zero would
    // leave the doppler formula with a zero divisor.
    if (dopplerscale < 0 || distancefactor <= 0 || rolloffscale < 0)
        return FMOD_ERR_INVALID_PARAM;
    s.dopplerScale = dopplerscale;
    s.distanceFactor = distancefactor;
    s.rolloffScale = rolloffscale;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                            const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    LOCK_SYSTEM();
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    // A null pointer leaves that part of the listener as it was, so a caller can change the
    // position alone.
    if (pos != nullptr)
        s.listenerPosition = *pos;
    if (vel != nullptr)
        s.listenerVelocity = *vel;
    if (forward != nullptr)
        s.listenerForward = *forward;
    if (up != nullptr)
        s.listenerUp = *up;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    LOCK_SYSTEM();
    // The 64-bit clock is split into halves: 4294967396 gives hi 1 and lo 100. Both halves are
    // read under one lock, so they belong together, and setDelay takes the same form.
    Put(hi, unsigned(s.clock >> 32));
    Put(lo, unsigned(s.clock & 0xFFFFFFFFu));
    return FMOD_OK;
}

FMOD_RESULT System::createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                 Sound** sound)
{
    return createSound(name_or_data, mode | FMOD_CREATESTREAM, exinfo, sound);
}

// Opens the bytes, finds a decoder, then either decodes the whole sample or prepares a stream.
// Every failure returns before the sound is registered, and the unique pointers free what was
// built.
FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                Sound** sound)
{
    if (m_State == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (name_or_data == nullptr && !(mode & FMOD_OPENUSER))
        return FMOD_ERR_INVALID_PARAM;
    // Sounds are opened and decoded outside the lock: the mixer goes on
    // while a loading thread decodes.
    std::unique_ptr<fmodkit::ByteSource> source;
    FMOD_RESULT result = FMOD_OK;
    // Bytes that are all there when the sound opens (memory or a file, not
    // the caller's callbacks, which may be a download still arriving).
    bool bytesThere = false;
    if (mode & FMOD_OPENUSER)
    {
    }
    else if (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT))
    {
        if (exinfo == nullptr || exinfo->length == 0)
            return FMOD_ERR_INVALID_PARAM;
        // A sample is fully decoded before this call returns and needs the caller's bytes no
        // longer. A stream reads on later, so keep is requested for it, except when the caller
        // passed the data in pointer mode.
        bool keep = (mode & FMOD_CREATESTREAM) != 0 && !(mode & FMOD_OPENMEMORY_POINT);
        source = fmodkit::MakeMemorySource(name_or_data, exinfo->length, keep);
        bytesThere = true;
    }
    else if (exinfo != nullptr && exinfo->useropen != nullptr)
        result = fmodkit::MakeCallbackSource(name_or_data, *exinfo, source);
    else
    {
        std::string path = (mode & FMOD_UNICODE) ? Utf16ToUtf8(name_or_data) : std::string(name_or_data);
        result = fmodkit::MakeFileSource(path, exinfo != nullptr ? exinfo->fileoffset : 0,
                                         exinfo != nullptr ? exinfo->length : 0, source);
        bytesThere = true;
    }
    if (result != FMOD_OK)
        return result;

    std::unique_ptr<fmodkit::Decoder> decoder;
    result = fmodkit::OpenDecoder(std::move(source), mode, exinfo, decoder);
    if (result != FMOD_OK)
        return result;

    // The state stays in a unique pointer until it is registered, so the error returns below free
    // it together with its handle.
    auto state = std::make_unique<SoundState>();
    state->system = m_State;
    state->handle.m_State = state.get();
    state->type = decoder->type;
    state->format = decoder->format;
    state->channels = decoder->channels;
    state->bits = decoder->bits;
    state->defaultFrequency = float(decoder->rate);
    state->mode = mode;
    // The mode is completed so that it has one bit of each pair. MergeMode and the mixer can then
    // test a single bit.
    if (!(mode & (FMOD_2D | FMOD_3D)))
        state->mode |= FMOD_2D;
    if (!(mode & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL)))
        state->mode |= FMOD_LOOP_OFF;
    if (exinfo != nullptr && exinfo->userdata != nullptr)
        state->userData = exinfo->userdata;
    // Comes before the first Read, so a user sound's handle is in place when the decoder begins to
    // deliver.
    fmodkit::SetUserDecoderSound(*decoder, &state->handle);
    state->stream = (mode & FMOD_CREATESTREAM) != 0;
    if (state->stream)
    {
        state->lengthFrames = decoder->lengthFrames;
        // A decoder length of 0 means that the length is not known yet. FetchStreamFrame fills it
        // in when it reaches the end.
        state->lengthKnown = decoder->lengthFrames != 0;
        if (bytesThere)
        {
            // The first block is decoded as the stream opens: data that
            // passes for a header but gives no frame (damaged or foreign
            // bytes) fails the open, as a sample of it does, instead of
            // playing silence. The block stays as the start of the window.
            const uint32_t first = 4096;
            state->window.resize(size_t(first) * state->channels);
            const uint32_t got = decoder->Read(state->window.data(), first);
            if (got == 0)
                return FMOD_ERR_FILE_EOF;
            state->window.resize(size_t(got) * state->channels);
            state->windowStart = 0;
            state->windowFrames = got;
        }
        state->decoder = std::move(decoder);
    }
    else
    {
        // The cap counts a sample's frames as floats, whichever way it keeps
        // them.
        uint64_t frameBytes = uint64_t(state->channels) * sizeof(float);
        // Refuses early when the decoder already knows the length. A stereo frame counts as 8
        // bytes, so the cap is 33554432 frames, about 12.7 minutes at 44100 Hz, even when the
        // sample is kept in half the space.
        if (decoder->lengthFrames != 0 && decoder->lengthFrames * frameBytes > kMaxDecodedBytes)
            return FMOD_ERR_MEMORY;
        const bool keeps16Bits = decoder->decodes16Bits;
        if (decoder->lengthFrames != 0)
        {
            if (keeps16Bits)
                state->pcm16.reserve(size_t(decoder->lengthFrames) * state->channels);
            else
                state->pcm.reserve(size_t(decoder->lengthFrames) * state->channels);
        }
        std::vector<float> chunk(size_t(8192) * state->channels);
        size_t keptSamples = 0;
        bool heard = false;
        for (;;)
        {
            uint32_t got = decoder->Read(chunk.data(), 8192);
            if (got == 0)
                break;
            // Checked again for each chunk, because the length may be unknown or lower than what
            // the decoder delivers.
            if ((keptSamples / state->channels + got) * frameBytes > kMaxDecodedBytes)
                return FMOD_ERR_MEMORY;
            const size_t samples = size_t(got) * state->channels;
            // Looks for the first value that is not zero and then stops testing, so the scan costs
            // little on ordinary sounds.
            for (size_t i = 0; i < samples && !heard; ++i)
                heard = chunk[i] != 0.0f;
            if (keeps16Bits)
            {
                // Each value is k / 32768 for a 16-bit k: the product is k,
                // exactly.
                for (size_t i = 0; i < samples; ++i)
                    state->pcm16.push_back(int16_t(chunk[i] * 32768.0f));
            }
            else
                state->pcm.insert(state->pcm.end(), chunk.begin(), chunk.begin() + samples);
            keptSamples += samples;
            if (decoder->type == FMOD_SOUND_TYPE_USER && decoder->lengthFrames == 0)
                return FMOD_ERR_INVALID_PARAM; // a user sample needs a length
        }
        // The length is counted from what was decoded, not taken from the decoder, so the mixer
        // never reads past the kept samples.
        state->lengthFrames = keptSamples / state->channels;
        state->lengthKnown = true;
        state->decodedSilence = !heard;
        if (state->lengthFrames == 0)
            return FMOD_ERR_FILE_EOF;
    }

    // The lock is needed just for the registration. From release() on the set owns the sound,
    // until Sound::release or FreeEverything deletes it.
    Guard guard(m_State->lock);
    Sound* handle = &state.release()->handle;
    m_State->sounds.insert(handle);
    *sound = handle;
    return FMOD_OK;
}

// Picks a slot, resets it, copies the sound's defaults into it and returns a fresh handle. Later
// changes to the sound's defaults do not reach a channel that already plays.
FMOD_RESULT System::playSound(int channelid, Sound* sound, bool paused, Channel** channel)
{
    LOCK_SYSTEM();
    // The out value is cleared first so that a failed call leaves null, except in reuse mode,
    // where the caller's handle stays until a new one replaces it.
    if (channel != nullptr && channelid != FMOD_CHANNEL_REUSE)
        *channel = nullptr;
    if (!s.initialized)
        return FMOD_ERR_INITIALIZATION;
    if (sound == nullptr || s.sounds.count(sound) == 0)
        return FMOD_ERR_INVALID_HANDLE;
    SoundState& state = *sound->m_State;
    int priority = state.defaultPriority;

    int index = -1;
    if (channelid >= 0)
    {
        if (size_t(channelid) >= s.slots.size())
            return FMOD_ERR_INVALID_PARAM;
        // A channel asked for by number is taken even if it plays; EndSlot below ends what was
        // there. Any negative number searches for a free one.
        index = channelid;
    }
    else
    {
        for (size_t i = 0; i < s.slots.size() && index < 0; ++i)
            if (!s.slots[i].inUse)
                index = int(i);
        if (index < 0)
        {
            // Every channel plays: take the least important one (the
            // highest priority number, the oldest among equals) when it is
            // no more important than the new sound.
            for (size_t i = 0; i < s.slots.size(); ++i)
            {
                // With a new sound of priority 128 and channels at 64, 128 and 200, the one at 200
                // is taken. If all were at 64, none would qualify and the call would fail.
                const Slot& candidate = s.slots[i];
                if (candidate.priority < priority)
                    continue;
                if (index < 0 || candidate.priority > s.slots[index].priority ||
                    (candidate.priority == s.slots[index].priority &&
                     candidate.playOrder < s.slots[index].playOrder))
                    index = int(i);
            }
            if (index < 0)
                return FMOD_ERR_CHANNEL_ALLOC;
        }
    }
    // A stream plays on one channel at a time.
    if (state.stream && state.playingSlot >= 0)
        EndSlot(s, s.slots[state.playingSlot]);
    Slot& slot = s.slots[index];
    // Ending first steps the generation, so the taken slot's old handles fail. The number is then
    // carried over the reset below; a plain Slot() would bring old generations back into use.
    EndSlot(s, slot);
    uint32_t generation = slot.generation;
    slot = Slot();
    slot.generation = generation;
    slot.inUse = true;
    slot.sound = &state;
    slot.frequency = state.defaultFrequency;
    slot.volume = state.defaultVolume;
    slot.pan = state.defaultPan;
    slot.priority = priority;
    // The channel gets its own copy of the bits that matter in playback, so Channel::setMode does
    // not change the sound.
    slot.mode = state.mode & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_2D | FMOD_3D | FMOD_3D_CUSTOMROLLOFF);
    slot.paused = paused;
    slot.group = s.master;
    slot.playOrder = ++s.playCounter;
    if (state.stream)
    {
        state.playingSlot = index;
        // A window holding the stream from its start stays; playing from
        // the start needs no decoding then.
        if (state.windowStart != 0 || (state.decoderEnded && !KeepsDecodedFrames(state)))
        {
            // The window no longer starts at the beginning, or its frames may not be reused, so it
            // is emptied and the decoder rewound. The two go together, since the window's end must
            // match the decoder's position.
            state.window.clear();
            state.windowFrames = 0;
            state.windowStart = 0;
            state.decoderEnded = false;
            state.decoder->Seek(0);
        }
    }
    // The handle has to be set before Update3D, which passes it to a custom rolloff callback.
    slot.handle = MakeHandle(s, index, generation);
    Update3D(s, slot);
    Put(channel, slot.handle);
    return FMOD_OK;
}

// Plays a unit by itself on a free slot, as a source with no sound behind it. Unlike playSound it
// takes no channel from others and fails when all are busy.
FMOD_RESULT System::playDSP(int channelid, DSP* dsp, bool paused, Channel** channel)
{
    LOCK_SYSTEM();
    Put(channel, nullptr);
    if (!s.initialized)
        return FMOD_ERR_INITIALIZATION;
    if (dsp == nullptr || s.dsps.count(dsp) == 0)
        return FMOD_ERR_INVALID_HANDLE;
    if (channelid != FMOD_CHANNEL_FREE)
        return FMOD_ERR_INVALID_PARAM;
    int index = -1;
    for (size_t i = 0; i < s.slots.size() && index < 0; ++i)
        if (!s.slots[i].inUse)
            index = int(i);
    if (index < 0)
        return FMOD_ERR_CHANNEL_ALLOC;
    Slot& slot = s.slots[index];
    // The slot is free, so EndSlot has already stepped its generation and the number can be used
    // as it stands.
    uint32_t generation = slot.generation;
    slot = Slot();
    slot.generation = generation;
    slot.inUse = true;
    slot.dsp = dsp->m_State;
    slot.frequency = float(s.rate);
    slot.mode = FMOD_2D | FMOD_LOOP_OFF;
    slot.paused = paused;
    slot.group = s.master;
    slot.playOrder = ++s.playCounter;
    slot.handle = MakeHandle(s, index, generation);
    Put(channel, slot.handle);
    return FMOD_OK;
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    if (m_State == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    if (channelgroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemState& s = *m_State;
    // The thread creating a group does not wait for a mix in progress. On failure the group is
    // built without the system's lock, which works because nothing else knows it yet.
    std::unique_lock<std::recursive_mutex> guard(s.lock, std::try_to_lock);
    if (!guard.owns_lock())
    {
        // A mix holds the lock: the group waits in a list of its own and
        // joins the master group as soon as anyone takes the lock.
        GroupState* group = MakeGroupState(s, name);
        std::lock_guard<std::mutex> pendingGuard(s.pendingLock);
        s.pendingGroups.push_back(group);
        // Set under pendingLock, the same lock under which AdoptPendingGroups clears it, so the
        // flag and the list agree.
        s.groupsPending.store(true, std::memory_order_release);
        *channelgroup = &group->handle;
        return FMOD_OK;
    }
    AdoptPendingGroups(s);
    if (s.master == nullptr)
        s.master = NewGroup(s, "master");
    GroupState* group = NewGroup(s, name);
    Attach(s, s.master, group);
    *channelgroup = &group->handle;
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    LOCK_SYSTEM();
    if (channelgroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // Works before init as well, and init keeps the master made here.
    if (s.master == nullptr)
        s.master = NewGroup(s, "master");
    *channelgroup = &s.master->handle;
    return FMOD_OK;
}

FMOD_RESULT System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    LOCK_SYSTEM();
    if (description == nullptr || dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    DSPState* state = new DSPState();
    state->system = &s;
    state->handle.m_State = state;
    // The description is copied, so the caller's structure may go away after the call; the
    // callbacks it names must remain valid as long as the unit.
    state->description = *description;
    state->userData = description->userdata;
    // The read callback receives this small state and can find the unit's handle and the caller's
    // data through it.
    state->state.instance = &state->handle;
    state->state.plugindata = description->userdata;
    s.dsps.insert(&state->handle);
    *dsp = &state->handle;
    return FMOD_OK;
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    LOCK_SYSTEM();
    if (dsp == nullptr || type == FMOD_DSP_TYPE_UNKNOWN)
        return FMOD_ERR_INVALID_PARAM;
    DSPState* state = new DSPState();
    state->system = &s;
    state->handle.m_State = state;
    state->type = type;
    // The effect starts from its type's default parameters. Since no read callback is set here,
    // ProcessDSPs sends the unit to ProcessEffect with this type and these values.
    SetEffectDefaults(type, state->parameters);
    state->state.instance = &state->handle;
    s.dsps.insert(&state->handle);
    *dsp = &state->handle;
    return FMOD_OK;
}

FMOD_RESULT System::createReverb(Reverb** reverb)
{
    LOCK_SYSTEM();
    if (reverb == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    Reverb* object = new Reverb();
    // A reverb is a single object that holds its settings and a pointer to the system, with no
    // separate state. It is heard once a channel sends to it within its reach.
    object->m_System = &s;
    s.reverbs.insert(object);
    *reverb = object;
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int* channels)
{
    LOCK_SYSTEM();
    if (channels == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // Counts every slot in use, including paused channels and those still waiting for their start
    // clock.
    int count = 0;
    for (const Slot& slot : s.slots)
        count += slot.inUse ? 1 : 0;
    *channels = count;
    return FMOD_OK;
}

// Lets the caller drive the mix of an output without real time, as fast as it asks. Other outputs
// are refused. The lock is held for the whole call, so the frames come out with no change from
// other threads in between.
FMOD_RESULT System::advanceOutput(unsigned int frames, float* out)
{
    LOCK_SYSTEM();
    if (!s.initialized)
        return FMOD_ERR_INITIALIZATION;
    if (s.activeOutput != FMOD_OUTPUTTYPE_NOSOUND_NRT && s.activeOutput != FMOD_OUTPUTTYPE_WAVWRITER_NRT)
        return FMOD_ERR_UNSUPPORTED;
    std::vector<float> local;
    float* target = out;
    while (frames > 0)
    {
        uint32_t block = std::min<uint32_t>(frames, 4096);
        // With no buffer from the caller the mix still runs, so the clock advances and a wave file
        // gets its frames. The same local block is then used over and over.
        if (out == nullptr)
        {
            local.resize(size_t(block) * 2);
            target = local.data();
        }
        MixFrames(s, target, block);
        if (s.activeOutput == FMOD_OUTPUTTYPE_WAVWRITER_NRT)
            WriteWavFrames(s, target, block);
        if (out != nullptr)
            target += size_t(block) * 2;
        frames -= block;
    }
    return FMOD_OK;
}

// ---------------------------------------------------------------- Sound
ACCESSOR_GET(Sound, LOCK_OBJECT, getMode, FMOD_MODE, m_State->mode)
ACCESSOR_GET(Sound, LOCK_OBJECT, getUserData, void*, m_State->userData)
ACCESSOR_SET(Sound, LOCK_OBJECT, setUserData, void*, m_State->userData = in)
ACCESSOR_GET(Sound, LOCK_OBJECT, getSystemObject, System*, &s.handle)

FMOD_RESULT Sound::release()
{
    if (m_State == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    SystemState& s = *m_State->system;
    Guard guard(s.lock);
    // The handle is part of the state that is deleted here, so this must not be used after the
    // call.
    return ReleaseSoundLocked(s, this);
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    LOCK_OBJECT();
    Put(frequency, m_State->defaultFrequency);
    Put(volume, m_State->defaultVolume);
    Put(pan, m_State->defaultPan);
    Put(priority, m_State->defaultPriority);
    return FMOD_OK;
}

FMOD_RESULT Sound::setDefaults(float frequency, float volume, float pan, int priority)
{
    LOCK_OBJECT();
    if (frequency <= 0 || priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    // The new values apply to channels started later. The default frequency also converts between
    // frames and milliseconds in getLength, setPosition and getPosition, so changing it changes
    // those results at once.
    m_State->defaultFrequency = frequency;
    m_State->defaultVolume = Clamp(volume, 0.0f, 1.0f);
    m_State->defaultPan = Clamp(pan, -1.0f, 1.0f);
    m_State->defaultPriority = priority;
    return FMOD_OK;
}

FMOD_RESULT Sound::setMode(FMOD_MODE mode)
{
    LOCK_OBJECT();
    // Channels that already play keep the mode they copied. The custom rolloff bit can be added
    // here but not taken away.
    MergeMode(m_State->mode, mode);
    if (mode & FMOD_3D_CUSTOMROLLOFF)
        m_State->mode |= FMOD_3D_CUSTOMROLLOFF;
    return FMOD_OK;
}

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits)
{
    LOCK_OBJECT();
    Put(type, m_State->type);
    Put(format, m_State->format);
    Put(channels, m_State->channels);
    Put(bits, m_State->bits);
    return FMOD_OK;
}

FMOD_RESULT Sound::getDecodedSilence(bool* silent)
{
    LOCK_OBJECT();
    if (silent == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *silent = m_State->decodedSilence;
    return FMOD_OK;
}

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype)
{
    LOCK_OBJECT();
    if (length == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // A stream whose end has not been found yet counts as 0xFFFFFFFF frames. For a known length,
    // 66150 frames at 44100 Hz are 1500 ms, and in 16-bit stereo 264600 bytes. Results are capped
    // at the largest unsigned value instead of wrapping.
    uint64_t frames = m_State->lengthKnown ? m_State->lengthFrames : 0xFFFFFFFFu;
    if (lengthtype == FMOD_TIMEUNIT_PCM)
        *length = unsigned(std::min<uint64_t>(frames, 0xFFFFFFFFu));
    else if (lengthtype == FMOD_TIMEUNIT_MS)
        *length =
            unsigned(std::min<uint64_t>(frames * 1000 / uint64_t(m_State->defaultFrequency), 0xFFFFFFFFu));
    else if (lengthtype == FMOD_TIMEUNIT_PCMBYTES)
        *length = unsigned(std::min<uint64_t>(frames * m_State->channels * (m_State->bits / 8), 0xFFFFFFFFu));
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

// ---------------------------------------------------------------- Channel
ACCESSOR_SET(Channel, LOCK_CHANNEL, setPaused, bool, slot->paused = in)
ACCESSOR_GET(Channel, LOCK_CHANNEL, getPaused, bool, slot->paused)
ACCESSOR_SET(Channel, LOCK_CHANNEL, setVolume, float, slot->volume = Clamp(in, 0.0f, 1.0f))
ACCESSOR_GET(Channel, LOCK_CHANNEL, getVolume, float, slot->volume)
ACCESSOR_GET(Channel, LOCK_CHANNEL, getFrequency, float, slot->frequency)
ACCESSOR_SET(Channel, LOCK_CHANNEL, setPan, float, slot->pan = Clamp(in, -1.0f, 1.0f))
ACCESSOR_SET(Channel, LOCK_CHANNEL, setMute, bool, slot->mute = in)
ACCESSOR_GET(Channel, LOCK_CHANNEL, getPriority, int, slot->priority)
ACCESSOR_GET(Channel, LOCK_CHANNEL, getChannelGroup, ChannelGroup*, &slot->group->handle)
ACCESSOR_SET(Channel, LOCK_CHANNEL, set3DSpread, float, slot->spread = Clamp(in, 0.0f, 360.0f))
ACCESSOR_SET(Channel, LOCK_CHANNEL, set3DPanLevel, float, slot->panLevel = Clamp(in, 0.0f, 1.0f))
ACCESSOR_SET(Channel, LOCK_CHANNEL, set3DDopplerLevel, float, slot->dopplerLevel = Clamp(in, 0.0f, 5.0f))
ACCESSOR_GET(Channel, LOCK_CHANNEL, getCurrentSound, Sound*,
             slot->sound != nullptr ? &slot->sound->handle : nullptr)
ACCESSOR_GET(Channel, LOCK_CHANNEL, getMode, FMOD_MODE, slot->mode)
ACCESSOR_SET(Channel, LOCK_CHANNEL, setUserData, void*, slot->userData = in)
ACCESSOR_GET(Channel, LOCK_CHANNEL, getUserData, void*, slot->userData)

FMOD_RESULT Channel::stop()
{
    LOCK_CHANNEL();
    // The handle is stale from here on, and further calls on it return an invalid handle.
    EndSlot(s, *slot);
    return FMOD_OK;
}

FMOD_RESULT Channel::isPlaying(bool* isplaying)
{
    // Written before the handle check, so a channel that has ended reads as not playing even
    // though the call itself returns an error. A paused channel still reads as playing.
    Put(isplaying, false);
    LOCK_CHANNEL();
    Put(isplaying, true);
    return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float frequency)
{
    LOCK_CHANNEL();
    // An infinite or NaN frequency would spoil the play position for good. Zero is accepted and
    // holds the channel on its current frame.
    if (!std::isfinite(frequency))
        return FMOD_ERR_INVALID_PARAM;
    // A negative frequency plays a sample backwards; a stream decodes only
    // forwards and refuses it.
    if (frequency < 0.0f && (slot->sound == nullptr || slot->sound->stream))
        return FMOD_ERR_UNSUPPORTED;
    slot->frequency = frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPriority(int priority)
{
    LOCK_CHANNEL();
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    slot->priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo)
{
    LOCK_CHANNEL();
    if (delaytype != FMOD_DELAYTYPE_DSPCLOCK_START)
        return FMOD_ERR_INVALID_PARAM;
    // Joins the halves that getDSPClock gives: hi 1 and lo 100 make 4294967396. A start that the
    // clock has already passed takes effect at once.
    slot->startClock = uint64_t(delayhi) << 32 | delaylo;
    slot->hasDelay = true;
    return FMOD_OK;
}

FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo)
{
    LOCK_CHANNEL();
    if (delaytype != FMOD_DELAYTYPE_DSPCLOCK_START)
        return FMOD_ERR_INVALID_PARAM;
    // A channel without a delay reports 0.
    uint64_t start = slot->hasDelay ? slot->startClock : 0;
    Put(delayhi, unsigned(start >> 32));
    Put(delaylo, unsigned(start & 0xFFFFFFFFu));
    return FMOD_OK;
}

FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT postype)
{
    LOCK_CHANNEL();
    if (slot->sound == nullptr)
        return FMOD_ERR_UNSUPPORTED;
    double frame;
    if (postype == FMOD_TIMEUNIT_PCM)
        frame = position;
    else if (postype == FMOD_TIMEUNIT_MS)
        frame = double(position) * slot->sound->defaultFrequency / 1000.0;
    else
        return FMOD_ERR_INVALID_PARAM;
    // Positions at or past a known end are refused. For a stream of unknown length the value is
    // taken, and the mixer finds out when it fetches the frame.
    if (slot->sound->lengthKnown && frame >= double(slot->sound->lengthFrames))
        return FMOD_ERR_INVALID_PARAM;
    // Just the number changes here. A stream seeks or decodes onwards when the next block asks for
    // a frame outside its window.
    slot->position = frame;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT postype)
{
    LOCK_CHANNEL();
    if (position == nullptr || slot->sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // The fraction between two frames is dropped, so the reported position can be slightly behind
    // the real one.
    if (postype == FMOD_TIMEUNIT_PCM)
        *position = unsigned(slot->position);
    else if (postype == FMOD_TIMEUNIT_MS)
        *position = unsigned(slot->position * 1000.0 / slot->sound->defaultFrequency);
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    LOCK_CHANNEL();
    if (prop == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // MixSlot reads Room from this copy at every block, so a new send level is heard from the next
    // block on.
    slot->reverb = *prop;
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* channelgroup)
{
    LOCK_CHANNEL();
    // Membership in the system's set is tested by pointer value, so a group that was released or
    // belongs to another system is refused without being read.
    if (channelgroup == nullptr || s.groups.count(channelgroup) == 0)
        return FMOD_ERR_INVALID_HANDLE;
    slot->group = channelgroup->m_State;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    LOCK_CHANNEL();
    if (!(slot->mode & FMOD_3D))
        return FMOD_ERR_NEEDS3D;
    // A null pointer keeps the old value. The new pose is heard after the next System::update.
    if (pos != nullptr)
        slot->position3D = *pos;
    if (vel != nullptr)
        slot->velocity3D = *vel;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    LOCK_CHANNEL();
    // Update3D clamps the distance between these two, which needs the minimum not to exceed the
    // maximum.
    if (mindistance < 0 || maxdistance < mindistance)
        return FMOD_ERR_INVALID_PARAM;
    slot->minDistance = mindistance;
    slot->maxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume)
{
    LOCK_CHANNEL();
    slot->coneInside = insideconeangle;
    slot->coneOutside = outsideconeangle;
    slot->coneOutsideVolume = Clamp(outsidevolume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    LOCK_CHANNEL();
    if (orientation == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    slot->coneOrientation = *orientation;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMode(FMOD_MODE mode)
{
    LOCK_CHANNEL();
    // Changes this channel's loop and 2D or 3D bits alone. A loop change acts from the next block,
    // a change to 3D gets its gain and pan at the next update.
    MergeMode(slot->mode, mode);
    return FMOD_OK;
}

// ---------------------------------------------------------------- ChannelGroup
ACCESSOR_SET(ChannelGroup, LOCK_OBJECT, setVolume, float, m_State->volume = std::max(in, 0.0f))
ACCESSOR_GET(ChannelGroup, LOCK_OBJECT, getVolume, float, m_State->volume)
ACCESSOR_SET(ChannelGroup, LOCK_OBJECT, setMute, bool, m_State->mute = in)
ACCESSOR_SET(ChannelGroup, LOCK_OBJECT, setPaused, bool, m_State->paused = in)
ACCESSOR_GET(ChannelGroup, LOCK_OBJECT, getParentGroup, ChannelGroup*,
             m_State->parent != nullptr ? &m_State->parent->handle : nullptr)
ACCESSOR_GET(ChannelGroup, LOCK_OBJECT, getNumDSPs, int, int(m_State->dsps.size()))

FMOD_RESULT ChannelGroup::release()
{
    LOCK_OBJECT();
    if (s.groups.count(this) == 0)
        return FMOD_ERR_INVALID_HANDLE;
    GroupState* group = m_State;
    // The master has to stay, since it is where channels and child groups of released groups go.
    if (group == s.master)
        return FMOD_ERR_INVALID_PARAM;
    // Channels and child groups fall back to the master group.
    for (Slot& slot : s.slots)
        if (slot.group == group)
            slot.group = s.master;
    // Walks a copy of the list because Unparent erases from the original. The same holds for the
    // units below, which are detached but not deleted and can be added to another group.
    for (GroupState* child : std::vector<GroupState*>(group->children))
    {
        Unparent(child);
        Attach(s, s.master, child);
    }
    for (DSPState* dsp : std::vector<DSPState*>(group->dsps))
        RemoveDSPFromOwner(*dsp);
    Unparent(group);
    // Without this the mixer would mark a freed group live at the next block. All the steps run
    // under one lock, so no mix sees a group that is half taken apart.
    std::erase(s.ringingGroups, group);
    s.groups.erase(this);
    m_State = nullptr;
    delete group;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    LOCK_OBJECT();
    if (group == nullptr || s.groups.count(group) == 0)
        return FMOD_ERR_INVALID_HANDLE;
    // The walk up from this group also covers the master, which is above the others and so cannot
    // become a child. A cycle would make the walks and recursions over the tree run without end.
    GroupState* child = group->m_State;
    // A group cannot hang under itself or its own descendants.
    for (GroupState* g = m_State; g != nullptr; g = g->parent)
        if (g == child)
            return FMOD_ERR_INVALID_PARAM;
    Unparent(child);
    Attach(s, m_State, child);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, void** connection)
{
    LOCK_OBJECT();
    Put(connection, nullptr);
    if (dsp == nullptr || s.dsps.count(dsp) == 0)
        return FMOD_ERR_INVALID_HANDLE;
    // A unit is taken out of its old chain first, so it never runs in two groups. It joins at the
    // end, working on the output of the units already there, and becomes active even if it had
    // been switched off.
    RemoveDSPFromOwner(*dsp->m_State);
    dsp->m_State->owner = m_State;
    dsp->m_State->active = true;
    m_State->dsps.push_back(dsp->m_State);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getName(char* name, int namelen)
{
    LOCK_OBJECT();
    if (name == nullptr || namelen <= 0)
        return FMOD_ERR_INVALID_PARAM;
    // A name that is too long is cut to namelen - 1 characters, and the result is zero-terminated
    // in either case.
    std::snprintf(name, size_t(namelen), "%s", m_State->name.c_str());
    return FMOD_OK;
}

// ---------------------------------------------------------------- DSP
ACCESSOR_SET(DSP, LOCK_OBJECT, setActive, bool, m_State->active = in)
ACCESSOR_GET(DSP, LOCK_OBJECT, getActive, bool, m_State->active)
ACCESSOR_SET(DSP, LOCK_OBJECT, setBypass, bool, m_State->bypass = in)
ACCESSOR_GET(DSP, LOCK_OBJECT, getBypass, bool, m_State->bypass)
ACCESSOR_GET(DSP, LOCK_OBJECT, getUserData, void*, m_State->userData)
ACCESSOR_SET(DSP, LOCK_OBJECT, setUserData, void*, m_State->userData = in)
ACCESSOR_GET(DSP, LOCK_OBJECT, getType, FMOD_DSP_TYPE, m_State->type)

// The mixer runs a unit's callback under the system's lock, so a release
// from another thread waits for a running callback to return.
FMOD_RESULT DSP::release()
{
    LOCK_OBJECT();
    if (s.dsps.count(this) == 0)
        return FMOD_ERR_INVALID_HANDLE;
    DSPState* state = m_State;
    // The unit is detached from its group and from any slot playing it before the delete, so no
    // later mix can call it.
    RemoveDSPFromOwner(*state);
    for (Slot& slot : s.slots)
        if (slot.inUse && slot.dsp == state)
            EndSlot(s, slot);
    s.dsps.erase(this);
    m_State = nullptr;
    delete state;
    return FMOD_OK;
}

FMOD_RESULT DSP::remove()
{
    LOCK_OBJECT();
    // Only takes the unit out of its chain. It keeps its parameters and stays valid for addDSP.
    RemoveDSPFromOwner(*m_State);
    return FMOD_OK;
}

FMOD_RESULT DSP::setParameter(int index, float value)
{
    LOCK_OBJECT();
    // The bound is the size of the parameter array and the same for all unit types. The value
    // itself is stored without a range check.
    if (index < 0 || index >= 16)
        return FMOD_ERR_INVALID_PARAM;
    m_State->parameters[index] = value;
    // Notes the order of writes: after setting parameter 3 and then 5, entry 5 holds the larger
    // number, so a reader can tell which came last. Setting the same value again counts as a write
    // too.
    m_State->parameterWrittenAt[index] = ++m_State->parameterWriteCount;
    return FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int index, float* value)
{
    LOCK_OBJECT();
    if (index < 0 || index >= 16 || value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = m_State->parameters[index];
    return FMOD_OK;
}

// ---------------------------------------------------------------- Reverb
FMOD_RESULT Reverb::release()
{
    if (m_System == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    // The system is taken into a local because the guard still has to unlock its mutex after
    // delete this.
    SystemState& s = *m_System;
    Guard guard(s.lock);
    if (s.reverbs.erase(this) == 0)
        return FMOD_ERR_INVALID_HANDLE;
    // Tails go first, while the address still means this reverb.
    DropReverbTails(s, this);
    delete this;
    return FMOD_OK;
}

// The mixer reads a reverb's settings, so they change under the lock.
#define LOCK_REVERB()                                                                                        \
    if (m_System == nullptr)                                                                                 \
        return FMOD_ERR_INVALID_HANDLE;                                                                      \
    Guard guard(m_System->lock)

FMOD_RESULT Reverb::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    LOCK_REVERB();
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // Copied whole; the mixer turns the values into effect parameters at every block, so a tail
    // already ringing changes with them.
    m_Properties = *properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::getProperties(FMOD_REVERB_PROPERTIES* properties)
{
    LOCK_REVERB();
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *properties = m_Properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance)
{
    LOCK_REVERB();
    if (position != nullptr)
        m_Position = *position;
    m_MinDistance = mindistance;
    // Raising the maximum to the minimum keeps ReverbWeight's range in order. Minimum 30 with
    // maximum 10 becomes 30 and 30: full level up to 30 and nothing beyond.
    m_MaxDistance = std::max(maxdistance, mindistance);
    return FMOD_OK;
}

FMOD_RESULT Reverb::setActive(bool active)
{
    LOCK_REVERB();
    // Switching off silences the tails from the next block without dropping them; switched on
    // again, they go on from where they stood.
    m_Active = active;
    return FMOD_OK;
}
} // namespace FMOD
