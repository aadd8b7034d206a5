/*
 * Runs low-pass, high-pass, echo, distortion, chorus and reverb units in place on interleaved
 * stereo floats, each steered by a flat parameter array. ProcessEffect is the way in: it makes the
 * EffectState on the first block, picks the unit by type and hands it the buffer. Units clamp
 * parameters as they read them, and Biquad, Echo and SfxReverb rebuild only when their inputs
 * change. Filter history, delay lines and phases stay in EffectState between calls, so one state
 * has to follow one signal from block to block.
 */
#include "Platform/FMOD/FMODEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace FMOD
{
namespace
{
const double kPi = 3.14159265358979323846;

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// Millibels to a linear gain (-10000 is silence for every practical use).
float MillibelGain(float millibels)
{
    // 2000 is 100 millibels per decibel times the 20 decibels of a tenfold gain: -2000 gives 0.1
    // and -600 about 0.5.
    return millibels <= -10000.0f ? 0.0f : std::pow(10.0f, millibels / 2000.0f);
}

// A second-order section with its stereo history.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1[2] = {}, x2[2] = {}, y1[2] = {}, y2[2] = {};
    // The last arguments of Design, unclamped; a negative cutoff means never designed, which lets
    // ProcessEffect start at its target without a glide.
    float cutoff = -1, resonance = -1;
    int rate = 0;

    // The comparison leaves highPass out, so one instance has to stay with one kind of response.
    void Design(bool highPass, float f, float r, int sampleRate)
    {
        if (f == cutoff && r == resonance && sampleRate == rate)
            return;
        cutoff = f;
        resonance = r;
        rate = sampleRate;
        // Kept below half the sample rate, where alpha would fall to zero and the filter would
        // ring without end: at 44100 Hz the ceiling is 19845 Hz.
        double f0 = Clamp(f, 10.0f, 0.45f * float(sampleRate));
        // Resonance 1 is the flat (Butterworth) response; every step above
        // raises the peak at the cutoff by that factor.
        double q = double(Clamp(r, 1.0f, 10.0f)) * 0.70710678118654752;
        double w0 = 2.0 * kPi * f0 / sampleRate;
        double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
        double a0 = 1.0 + alpha;
        if (highPass)
        {
            b0 = (1.0 + c) / 2.0 / a0;
            b1 = -(1.0 + c) / a0;
        }
        else
        {
            b0 = (1.0 - c) / 2.0 / a0;
            b1 = (1.0 - c) / a0;
        }
        b2 = b0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }

    void Run(float* buffer, uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                double x = buffer[i * 2 + ch];
                double y = b0 * x + b1 * x1[ch] + b2 * x2[ch] - a1 * y1[ch] - a2 * y2[ch];
                x2[ch] = x1[ch];
                x1[ch] = x;
                y2[ch] = y1[ch];
                // Denormals would slow the tail of every silence down.
                y1[ch] = std::fabs(y) < 1e-25 ? 0.0 : y;
                buffer[i * 2 + ch] = float(y);
            }
    }
};

// A ring of stereo frames read at a delay behind the write position.
struct DelayLine
{
    std::vector<float> data;
    // size counts frames and write is the next slot to fill; Read, ReadWhole and Write divide by
    // size, so Reserve has to come first.
    uint32_t size = 0, write = 0;

    void Reserve(uint32_t frames)
    {
        // The line only grows, and growing wipes its history to silence; a smaller request keeps
        // both.
        if (frames + 2 > size)
        {
            size = frames + 2;
            data.assign(size_t(size) * 2, 0.0f);
            write = 0;
        }
    }
    // Frame delay (0 <= delay < size) behind the last write, interpolated.
    float Read(int ch, double delay) const
    {
        // The newest frame sits at write - 1, and adding size keeps the position from going
        // negative. With size 10, write 3 and delay 2.5 the position is 9.5, halfway between
        // frames 9 and 0.
        double position = double(write) + size - 1.0 - delay;
        uint32_t i0 = uint32_t(position) % size;
        double frac = position - std::floor(position);
        uint32_t i1 = (i0 + 1) % size;
        return float(data[i0 * 2 + ch] * (1.0 - frac) + data[i1 * 2 + ch] * frac);
    }
    float ReadWhole(int ch, uint32_t delay) const
    {
        return data[((write + size - 1 - delay) % size) * 2 + ch];
    }
    void Write(float left, float right)
    {
        data[write * 2] = left;
        data[write * 2 + 1] = right;
        write = (write + 1) % size;
    }
};

// The line stores input plus decayed echo, so each repeat after the first is scaled by the decay
// once more: at 0.5 the repeats come at 1, 0.5 and 0.25 of the input, times wet.
struct Echo
{
    // One line per channel holding input plus feedback.
    DelayLine line;
    uint32_t delay = 0;

    void Run(const float* p, float* buffer, uint32_t frames, int rate)
    {
        uint32_t d =
            std::max<uint32_t>(1, uint32_t(std::lround(Clamp(p[0], 10.0f, 5000.0f) * rate / 1000.0)));
        if (d != delay)
        {
            delay = d;
            // Size zero forces Reserve to allocate and clear even for a shorter delay, so a change
            // of delay drops the echoes still ringing.
            line.size = 0;
            line.Reserve(d);
        }
        float decay = Clamp(p[1], 0.0f, 1.0f), dry = Clamp(p[3], 0.0f, 1.0f), wet = Clamp(p[4], 0.0f, 1.0f);
        for (uint32_t i = 0; i < frames; ++i)
        {
            float out[2];
            float in[2] = {buffer[i * 2], buffer[i * 2 + 1]};
            float fed[2];
            for (int ch = 0; ch < 2; ++ch)
            {
                // The frame written d frames ago (the write just before this one is delay 0).
                float echoed = line.ReadWhole(ch, d - 1);
                out[ch] = dry * in[ch] + wet * echoed;
                fed[ch] = in[ch] + decay * echoed;
            }
            line.Write(fed[0], fed[1]);
            buffer[i * 2] = out[0];
            buffer[i * 2 + 1] = out[1];
        }
    }
};

// Mixes the dry signal with three copies read at slowly swinging delays; phase runs from 0 to 1
// and carries on across blocks so the swing has no jumps.
struct Chorus
{
    DelayLine line;
    double phase = 0.0;

    void Run(const float* p, float* buffer, uint32_t frames, int rate)
    {
        float dry = Clamp(p[0], 0.0f, 1.0f);
        float wet[3] = {Clamp(p[1], 0.0f, 1.0f), Clamp(p[2], 0.0f, 1.0f), Clamp(p[3], 0.0f, 1.0f)};
        double delay = Clamp(p[4], 0.1f, 100.0f) * rate / 1000.0;
        double depth = Clamp(p[6], 0.0f, 1.0f);
        double step = Clamp(p[5], 0.0f, 20.0f) / double(rate);
        // depth is at most 1, so a tap swings no further back than twice the delay; this size
        // covers that peak before the first read.
        line.Reserve(uint32_t(delay * 2.0) + 4);
        for (uint32_t i = 0; i < frames; ++i)
        {
            line.Write(buffer[i * 2], buffer[i * 2 + 1]);
            float out[2] = {dry * buffer[i * 2], dry * buffer[i * 2 + 1]};
            for (int tap = 0; tap < 3; ++tap)
            {
                // Three taps a third of a modulation cycle apart.
                double d = delay * (1.0 + depth * std::sin(2.0 * kPi * (phase + tap / 3.0)));
                d = std::max(0.0, d);
                for (int ch = 0; ch < 2; ++ch)
                    out[ch] += wet[tap] * line.Read(ch, d);
            }
            buffer[i * 2] = out[0];
            buffer[i * 2 + 1] = out[1];
            phase += step;
            if (phase >= 1.0)
                phase -= 1.0;
        }
    }
};

// A one-pole low-pass, used to split a signal into low and high parts.
struct OnePole
{
    double a = 0.0, z = 0.0;
    void Set(double frequency, int rate)
    {
        a = std::exp(-2.0 * kPi * std::min(frequency, 0.45 * rate) / rate);
    }
    double Run(double x)
    {
        // The weights sum to one, so slow signals pass at full level and x minus the result is the
        // high part that SfxReverb::Run scales apart.
        z = (1.0 - a) * x + a * z;
        if (std::fabs(z) < 1e-25)
            z = 0.0;
        return z;
    }
};

// Passes all frequencies at equal level but smears them in time, which thickens the echoes; with g
// at 0 it is a plain delay. data must not be empty, since Run indexes it and divides by its size.
struct Allpass
{
    std::vector<float> data;
    uint32_t position = 0;
    float Run(float x, float g)
    {
        float delayed = data[position];
        float v = x + g * delayed;
        data[position] = std::fabs(v) < 1e-25f ? 0.0f : v;
        position = (position + 1) % uint32_t(data.size());
        return delayed - g * v;
    }
};

// The SFX reverb: room filters on the summed send, early reflections from a
// tapped pre-delay, and a four-line feedback delay network whose line gains
// make every path lose 60 dB in the decay time (the high end in the decay
// time times the HF ratio).
struct SfxReverb
{
    static const int kLines = 4;
    int rate = 0;
    std::vector<float> pre;
    uint32_t preSize = 0, preWrite = 0;
    Allpass diffusers[2];
    std::vector<float> lines[kLines];
    uint32_t lineLength[kLines] = {};
    uint32_t linePosition[kLines] = {};
    double lineDamp[kLines] = {};
    double lineGain[kLines] = {};
    double lineState[kLines] = {};
    OnePole hf, lf;
    float density = -1, decay = -1, ratio = -1;

    void Prepare(int sampleRate)
    {
        if (rate == sampleRate)
            return;
        rate = sampleRate;
        preSize = uint32_t(0.45 * sampleRate) + 2;
        pre.assign(preSize, 0.0f);
        const uint32_t diffuserLengths[2] = {142, 379};
        for (int i = 0; i < 2; ++i)
            diffusers[i].data.assign(std::max<uint32_t>(1, diffuserLengths[i] * sampleRate / 44100), 0.0f);
        // Line lengths depend on the rate too, so this makes the Design call that follows rebuild
        // them.
        density = -1;
    }

    // A new density resizes and clears the lines, cutting the tail; a new decay or ratio only
    // changes the gains, so what rings goes on under them.
    void Design(float newDensity, float newDecay, float newRatio)
    {
        if (newDensity == density && newDecay == decay && newRatio == ratio)
            return;
        if (newDensity != density)
        {
            // Lengths sharing no common factor keep the four lines' echoes from falling together;
            // density 0 halves them, density 100 uses them whole.
            const uint32_t base[kLines] = {1031, 1327, 1523, 1871};
            double scale = (0.5 + 0.5 * Clamp(newDensity, 0.0f, 100.0f) / 100.0) * rate / 44100.0;
            for (int i = 0; i < kLines; ++i)
            {
                lineLength[i] = std::max<uint32_t>(8, uint32_t(base[i] * scale));
                lines[i].assign(lineLength[i], 0.0f);
                linePosition[i] = 0;
                lineState[i] = 0.0;
            }
        }
        density = newDensity;
        decay = newDecay;
        ratio = newRatio;
        double t60 = Clamp(newDecay, 0.1f, 20.0f);
        double hfRatio = Clamp(newRatio, 0.1f, 2.0f);
        for (int i = 0; i < kLines; ++i)
        {
            // Sound crosses the line t60 * rate / length times in the decay time, and this gain
            // per pass adds up to 60 dB: 1031 frames at 44100 Hz and 1 s give about 0.851.
            double g = std::pow(10.0, -3.0 * lineLength[i] / (t60 * rate));
            double gHigh = std::pow(10.0, -3.0 * lineLength[i] / (t60 * hfRatio * rate));
            // Damping shapes the gain from g at the bottom of the band to
            // gHigh at its top; a ratio above 1 leaves the lines flat.
            double r = std::min(1.0, gHigh / g);
            lineGain[i] = g;
            // The one-pole in Run has gain 1 at 0 Hz and (1 - d) / (1 + d) at half the rate;
            // solving that for r gives this d.
            lineDamp[i] = (1.0 - r) / (1.0 + r);
        }
    }

    void Run(const float* p, float* buffer, uint32_t frames, int sampleRate)
    {
        Prepare(sampleRate);
        Design(p[10], p[3], p[4]);
        float dry = MillibelGain(Clamp(p[0], -10000.0f, 0.0f));
        float room = MillibelGain(Clamp(p[1], -10000.0f, 0.0f));
        float roomHF = MillibelGain(Clamp(p[2], -10000.0f, 0.0f));
        float roomLF = MillibelGain(Clamp(p[12], -10000.0f, 0.0f));
        float reflections = MillibelGain(Clamp(p[5], -10000.0f, 1000.0f));
        float late = MillibelGain(Clamp(p[7], -10000.0f, 2000.0f));
        double reflectionsDelay = Clamp(p[6], 0.0f, 0.3f) * double(sampleRate);
        // The late delay counts from the first reflection, so it reaches 0.4 s at most and fits
        // the 0.45 s ring.
        double lateDelay = reflectionsDelay + Clamp(p[8], 0.0f, 0.1f) * double(sampleRate);
        float diffusion = 0.6f * Clamp(p[9], 0.0f, 100.0f) / 100.0f;
        hf.Set(Clamp(p[11], 20.0f, 20000.0f), sampleRate);
        lf.Set(Clamp(p[13], 20.0f, 10000.0f), sampleRate);
        const double tapScale[4] = {1.0, 1.31, 1.73, 2.19};
        const float tapGain[4] = {0.5f, -0.36f, 0.26f, -0.19f};
        // The lines' sum is scaled so a decay of a second and more comes out
        // near the level of its input.
        const float lateScale = 0.35f;
        for (uint32_t i = 0; i < frames; ++i)
        {
            float left = buffer[i * 2], right = buffer[i * 2 + 1];
            double summed = 0.5 * (left + right) * room;
            double low = hf.Run(summed);
            double shaped = low + roomHF * (summed - low);
            double bass = lf.Run(shaped);
            shaped = roomLF * bass + (shaped - bass);
            pre[preWrite] = float(shaped);
            auto readPre = [&](double d)
            {
                // Held to the oldest frame: a 0.3 s reflection delay times 2.19 asks for 0.657 s,
                // more than the ring keeps.
                uint32_t back = std::min<uint32_t>(uint32_t(d), preSize - 1);
                return pre[(preWrite + preSize - back) % preSize];
            };
            float early[2] = {0.0f, 0.0f};
            if (reflections > 0.0f)
                for (int t = 0; t < 4; ++t)
                    early[t & 1] += tapGain[t] * readPre(std::max(1.0, reflectionsDelay) * tapScale[t]);
            float input = readPre(lateDelay);
            preWrite = (preWrite + 1) % preSize;
            input = diffusers[0].Run(input, diffusion);
            input = diffusers[1].Run(input, diffusion);

            double outputs[kLines];
            double sum = 0.0;
            for (int l = 0; l < kLines; ++l)
            {
                // The slot at linePosition is the oldest frame and the next to be overwritten, so
                // reading it first gives a delay of exactly lineLength frames.
                outputs[l] = lines[l][linePosition[l]];
                sum += outputs[l];
            }
            // Householder feedback: lossless, every line feeds every other.
            double mix = 2.0 / kLines * sum;
            // With outputs 1, 0, 0, 0 mix is 0.5 and the lines get 0.5, -0.5, -0.5, -0.5: the
            // squares still sum to 1, so only lineGain and lineDamp take energy away.
            for (int l = 0; l < kLines; ++l)
            {
                double fed = (outputs[l] - mix) * lineGain[l];
                lineState[l] = (1.0 - lineDamp[l]) * fed + lineDamp[l] * lineState[l];
                double v = lineState[l] + 0.5 * input;
                lines[l][linePosition[l]] = std::fabs(v) < 1e-25 ? 0.0f : float(v);
                linePosition[l] = (linePosition[l] + 1) % lineLength[l];
            }
            float lateLeft = float(outputs[0] + outputs[2]) * lateScale * late;
            float lateRight = float(outputs[1] + outputs[3]) * lateScale * late;
            buffer[i * 2] = dry * left + reflections * early[0] + lateLeft;
            buffer[i * 2 + 1] = dry * right + reflections * early[1] + lateRight;
        }
    }
};

float Distort(float x, float k)
{
    return (1.0f + k) * x / (1.0f + k * std::fabs(x));
}
} // namespace

struct EffectState
{
    Biquad biquad;
    Echo echo;
    Chorus chorus;
    SfxReverb reverb;
};

// Defined here because the header only declares EffectState, and delete needs the complete type.
void EffectDeleter::operator()(EffectState* state) const
{
    delete state;
}

bool IsProcessedEffect(FMOD_DSP_TYPE type)
{
    switch (type)
    {
    case FMOD_DSP_TYPE_LOWPASS:
    case FMOD_DSP_TYPE_HIGHPASS:
    case FMOD_DSP_TYPE_ECHO:
    case FMOD_DSP_TYPE_DISTORTION:
    case FMOD_DSP_TYPE_CHORUS:
    case FMOD_DSP_TYPE_SFXREVERB:
        return true;
    default:
        return false;
    }
}

void SetEffectDefaults(FMOD_DSP_TYPE type, float* p)
{
    std::fill(p, p + 16, 0.0f);
    switch (type)
    {
    case FMOD_DSP_TYPE_LOWPASS:
    case FMOD_DSP_TYPE_HIGHPASS:
        p[0] = 5000.0f;
        p[1] = 1.0f;
        break;
    case FMOD_DSP_TYPE_ECHO:
        p[0] = 500.0f;
        p[1] = 0.5f;
        p[2] = 2.0f;
        p[3] = 1.0f;
        p[4] = 1.0f;
        break;
    case FMOD_DSP_TYPE_DISTORTION:
        p[0] = 0.5f;
        break;
    case FMOD_DSP_TYPE_CHORUS:
        p[0] = p[1] = p[2] = p[3] = 0.5f;
        p[4] = 40.0f;
        p[5] = 0.8f;
        p[6] = 0.03f;
        break;
    case FMOD_DSP_TYPE_SFXREVERB:
    {
        // Same slot order as ReverbParametersFromProperties. Levels are in millibels, so 0 leaves
        // the dry signal whole while -10000 in slot 5 mutes the reflections.
        const float defaults[14] = {0, 0, 0, 1, 0.5f, -10000, 0, 0, 0.04f, 100, 100, 5000, 0, 250};
        std::copy(defaults, defaults + 14, p);
        break;
    }
    default:
        break;
    }
}

void ProcessEffect(FMOD_DSP_TYPE type, const float* p, EffectPointer& state, float* buffer, uint32_t frames,
                   int rate)
{
    if (!IsProcessedEffect(type) || frames == 0)
        return;
    if (!state)
        state.reset(new EffectState());
    EffectState& e = *state;
    switch (type)
    {
    case FMOD_DSP_TYPE_LOWPASS:
    case FMOD_DSP_TYPE_HIGHPASS:
    {
        // A new cutoff glides there by at most an octave every 256 frames:
        // a sudden jump (a source driving it by distance) would ring.
        const float target = std::min(std::max(p[0], 10.0f), 0.45f * float(rate));
        // From 1000 Hz to a target of 8000 Hz the pieces run at 2000, 4000 and 8000; the floor of
        // 10 Hz on target keeps the doubling from sticking at zero.
        for (uint32_t done = 0; done < frames;)
        {
            uint32_t n = std::min<uint32_t>(256, frames - done);
            float cutoff = e.biquad.cutoff < 0
                               ? target
                               : std::min(std::max(target, e.biquad.cutoff * 0.5f), e.biquad.cutoff * 2.0f);
            e.biquad.Design(type == FMOD_DSP_TYPE_HIGHPASS, cutoff, p[1], rate);
            e.biquad.Run(buffer + size_t(done) * 2, n);
            done += n;
        }
        break;
    }
    case FMOD_DSP_TYPE_ECHO:
        e.echo.Run(p, buffer, frames, rate);
        break;
    case FMOD_DSP_TYPE_DISTORTION:
    {
        // The cap keeps the divisor below from reaching zero; at 0.99 k is 198.
        float level = Clamp(p[0], 0.0f, 0.99f);
        float k = 2.0f * level / (1.0f - level);
        for (uint32_t i = 0; i < frames * 2; ++i)
            buffer[i] = Distort(buffer[i], k);
        break;
    }
    case FMOD_DSP_TYPE_CHORUS:
        e.chorus.Run(p, buffer, frames, rate);
        break;
    case FMOD_DSP_TYPE_SFXREVERB:
        e.reverb.Run(p, buffer, frames, rate);
        break;
    default:
        break;
    }
}

// The slots have to match the indices SfxReverb::Run reads; levels go over as millibels and times
// as seconds, without conversion.
void ReverbParametersFromProperties(const FMOD_REVERB_PROPERTIES& r, float* p)
{
    std::fill(p, p + 16, 0.0f);
    p[0] = -10000.0f;
    p[1] = float(r.Room);
    p[2] = float(r.RoomHF);
    p[3] = r.DecayTime;
    p[4] = r.DecayHFRatio;
    p[5] = float(r.Reflections);
    p[6] = r.ReflectionsDelay;
    p[7] = float(r.Reverb);
    p[8] = r.ReverbDelay;
    p[9] = r.Diffusion;
    p[10] = r.Density;
    p[11] = r.HFReference;
    p[12] = float(r.RoomLF);
    p[13] = r.LFReference;
}
} // namespace FMOD
