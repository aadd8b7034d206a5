/*
 * Sets up and repairs colour gradients and bakes them into a table of merged key times. Colour and
 * alpha keys have separate times and counts but share m_Keys: rgb of entry i belongs to colour key
 * i, its a to alpha key i. BakeFastGradient samples both tracks in integer arithmetic wherever
 * either has a key, so between neighbouring baked times both are linear.
 */
#include "Runtime/Math/Gradient.h"

#include "Runtime/Core/Logging.h"

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = i < 2 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

// Brings both counts into 2..kMaxKeys. A track with 0 or 1 keys becomes constant: entry 0 is
// copied to entry 1 and the times span 0..65535.
void Gradient::RepairAfterRead()
{
    if (m_NumColorKeys > kMaxKeys || m_NumAlphaKeys > kMaxKeys)
    {
        ErrorString("Gradient has more than 8 colour or alpha keys; the extra keys are ignored");
        if (m_NumColorKeys > kMaxKeys)
            m_NumColorKeys = kMaxKeys;
        if (m_NumAlphaKeys > kMaxKeys)
            m_NumAlphaKeys = kMaxKeys;
    }
    if (m_NumColorKeys <= 1)
    {
        m_NumColorKeys = 2;
        // Copy rgb alone, because m_Keys[1].a may belong to a valid alpha key.
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys <= 1)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

namespace
{
// (t - t0) scaled to 0..256 across the segment; a zero-length segment counts
// as length 1.
uint32_t SegmentFraction(uint32_t t, uint32_t t0, uint32_t t1)
{
    uint32_t span = t1 - t0;
    if (span == 0)
        span = 1;
    // Needs t >= t0. The product fits 32 bits, as 65535 * 65536 < 2^32. For t = 32768 in 0..65535
    // the quotient is 32768 and the result 128; at t = t1 it is 256.
    return ((t - t0) * 65536u / span) >> 8;
}

// c0 + floor((c1 - c0) * f / 256), kept to one byte.
uint32_t Blend(uint32_t c0, uint32_t c1, uint32_t f)
{
    // The shift rounds down for negative deltas too: 255 to 0 at f = 128 gives 255 - 128 = 127. f
    // = 256 yields exactly c1.
    const int32_t delta = static_cast<int32_t>(c1) - static_cast<int32_t>(c0);
    return static_cast<uint32_t>(static_cast<int32_t>(c0) + ((delta * static_cast<int32_t>(f)) >> 8)) & 0xFFu;
}

// First segment k whose end time is not before t; -1 when none.
int FindSegment(const uint16_t* times, int count, uint32_t t)
{
    // Where two keys share a time, the earlier segment wins, so t there gives the first key's
    // value.
    for (int k = 0; k + 1 < count; ++k)
        if (t <= times[k + 1])
            return k;
    return -1;
}

uint32_t ClampTime(uint32_t t, uint32_t lo, uint32_t hi)
{
    return t < lo ? lo : (t > hi ? hi : t);
}
} // namespace

void GradientNEW::BakeFastGradient(const Gradient& g, FastGradient& out)
{
    // Counts beyond the key arrays are cut rather than read past their end.
    const int nc = g.m_NumColorKeys < Gradient::kMaxKeys ? g.m_NumColorKeys : Gradient::kMaxKeys;
    const int na = g.m_NumAlphaKeys < Gradient::kMaxKeys ? g.m_NumAlphaKeys : Gradient::kMaxKeys;

    // 1. Merge the key times.
    int n = 0;
    for (int i = 0; i < nc; ++i)
        out.times[n++] = g.m_ColorTimes[i];
    for (int i = 0; i < na; ++i)
        out.times[n++] = g.m_AlphaTimes[i];

    // 2. Remove duplicates by moving the last time into the duplicate's place.
    for (int i = 0; i < n - 1; ++i)
    {
        // j stays put after a removal, since the time moved in is still unchecked. {0, 65535, 0,
        // 30000, 65535} shrinks to {0, 65535, 30000}, which is why sorting comes after.
        int j = i + 1;
        while (j < n)
        {
            if (out.times[j] == out.times[i])
            {
                const uint32_t t = out.times[j];
                out.times[j] = out.times[n - 1];
                out.times[n - 1] = t;
                --n;
            }
            else
                ++j;
        }
    }

    // 3. Gnome sort (at most 16 entries).
    int pos = 0;
    while (pos + 1 < n)
    {
        if (out.times[pos] > out.times[pos + 1])
        {
            const uint32_t t = out.times[pos];
            out.times[pos] = out.times[pos + 1];
            out.times[pos + 1] = t;
            if (pos > 0)
                --pos;
        }
        else
            ++pos;
    }

    // 4. Sample the gradient at every merged time.
    for (int m = 0; m < n; ++m)
    {
        const uint32_t h = out.times[m];
        uint32_t r = 255, gr = 255, b = 255, alpha = 255;
        if (nc >= 2)
        {
            // Times outside the track's own keys take its end value.
            const uint32_t tc = ClampTime(h, g.m_ColorTimes[0], g.m_ColorTimes[nc - 1]);
            const int k = FindSegment(g.m_ColorTimes, nc, tc);
            if (k >= 0)
            {
                const uint32_t f = SegmentFraction(tc, g.m_ColorTimes[k], g.m_ColorTimes[k + 1]);
                const ColorRGBA32& c0 = g.m_Keys[k];
                const ColorRGBA32& c1 = g.m_Keys[k + 1];
                r = Blend(c0.r, c1.r, f);
                gr = Blend(c0.g, c1.g, f);
                b = Blend(c0.b, c1.b, f);
                alpha = Blend(c0.a, c1.a, f);
            }
        }
        if (na >= 2)
        {
            const uint32_t ta = ClampTime(h, g.m_AlphaTimes[0], g.m_AlphaTimes[na - 1]);
            const int k = FindSegment(g.m_AlphaTimes, na, ta);
            if (k >= 0)
            {
                const uint32_t f = SegmentFraction(ta, g.m_AlphaTimes[k], g.m_AlphaTimes[k + 1]);
                // Replaces the alpha blended at the colour times, which stays only when there are
                // fewer than two alpha keys.
                alpha = Blend(g.m_Keys[k].a, g.m_Keys[k + 1].a, f);
            }
        }
        out.colors[m] = ColorRGBA32::FromUInt32(r | gr << 8 | b << 16 | alpha << 24);
    }

    // 5. Count and reciprocals of the segment lengths.
    out.count = static_cast<uint32_t>(n);
    for (int i = 1; i < n; ++i)
    {
        uint32_t span = out.times[i] - out.times[i - 1];
        if (span == 0)
            span = 1;
        // Adding 1 makes up for the truncated division, so span * reciprocal exceeds 0x1000000:
        // span 65535 gives 256 + 1 = 257. Entry i belongs to the segment ending at time i; entry 0
        // is not written.
        out.reciprocals[i] = 0x1000000u / span + 1;
    }
}
