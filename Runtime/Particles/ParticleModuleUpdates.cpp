// What the over-lifetime, by-speed, force, limit and colour modules do to
// particles. Every module picks its way of evaluating its curves once per
// call (a constant, the optimised cubic, the optimised cubics blended by the
// particle's random value, the full curve) and then streams over the range.
#include "Runtime/Core/WindSources.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleSystemTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
// Per-particle random offsets of the modules.
constexpr uint32_t kClampVelocityOffset = 322376503u;
constexpr uint32_t kForceOffset = 306581307u;
// Negative literals wrap modulo 2^32, so this one is 3774601268. The offsets differ, which keeps
// one particle's draws for different modules apart, while the stepped and closed forms of a module
// share an offset, so the particle keeps the same random values in both.
constexpr uint32_t kVelocityOffset = uint32_t(-520366028);
constexpr uint32_t kRotationOffset = 1793934638u;
constexpr uint32_t kRotationBySpeedOffset = uint32_t(-557535583);
constexpr uint32_t kSizeOffset = uint32_t(-1926462415);
constexpr uint32_t kSizeBySpeedOffset = uint32_t(-209354897);
constexpr uint32_t kColorOffset = 1494990940u;
constexpr uint32_t kColorBySpeedOffset = 1089181156u;
constexpr uint32_t kSheetFrameOffset = 326370691u;
constexpr uint32_t kSheetRowOffset = uint32_t(-1353703356);

enum class CurvePath
{
    kConstant,
    kOptimizedMax,
    kOptimizedBlend,
    // For curves that have no optimised form. It counts as needing a random value, though only the
    // two-curve mode uses it.
    kFull,
};

bool IsBlendMode(const MinMaxCurve& c)
{
    return c.GetMode() == kMinMaxTwoCurves || c.GetMode() == kMinMaxTwoScalars;
}

// A curve without keys gives 0, so the scalar multiplied onto it gives 0 as well.
float EvaluateKeys(const AnimationCurve& curve, float t)
{
    return curve.GetKeyCount() > 0 ? curve.EvaluateWithoutCache(t) : 0.0f;
}

// The full curves: kept out of line so the per-particle loops inline the
// cheap paths.
[[gnu::noinline]] float EvaluateFullPath(const MinMaxCurve& c, float t, float r)
{
    const float max = c.scalar * EvaluateKeys(c.maxCurve, t);
    if (c.GetMode() != kMinMaxTwoCurves)
        return max;
    // r weighs the maximum: with a maximum of 8, a minimum of 4 and r = 0.25 the result is 2 + 3 =
    // 5.
    return max * r + c.scalar * EvaluateKeys(c.minCurve, t) * (1.0f - r);
}

// The path must have been chosen for this same curve. The optimised branches do not multiply by
// c.scalar, so the cubics must already include it, while the full path applies it to the value of
// the keys.
inline float EvaluatePath(const MinMaxCurve& c, CurvePath path, float t, float r)
{
    switch (path)
    {
    case CurvePath::kConstant:
        return c.scalar;
    case CurvePath::kOptimizedMax:
        return c.optimizedMax.Evaluate(t);
    case CurvePath::kOptimizedBlend:
        return c.optimizedMax.Evaluate(t) * r + c.optimizedMin.Evaluate(t) * (1.0f - r);
    case CurvePath::kFull:
        break;
    }
    return EvaluateFullPath(c, t, r);
}

bool NeedsRandom(CurvePath path)
{
    return path == CurvePath::kOptimizedBlend || path == CurvePath::kFull;
}

bool NeedsRandom(const CurvePath paths[3])
{
    // One axis that needs a value makes the caller draw all three, so axis k takes draw k whatever
    // the other axes do.
    return NeedsRandom(paths[0]) || NeedsRandom(paths[1]) || NeedsRandom(paths[2]);
}

// The particle's random value for a curve, drawn only where the path uses it.
float RandomFor(CurvePath path, uint32_t seed, uint32_t offset)
{
    // The 0 has no effect: the constant and optimised maximum paths ignore r.
    return NeedsRandom(path) ? ParticlePropertyRandom(seed, offset) : 0.0f;
}

CurvePath ChoosePath(const MinMaxCurve& c)
{
    if (c.GetMode() == kMinMaxScalar)
        return CurvePath::kConstant;
    if (c.optimized)
        return IsBlendMode(c) ? CurvePath::kOptimizedBlend : CurvePath::kOptimizedMax;
    return CurvePath::kFull;
}

// The three axis curves share one path: blends by the random values only
// when all three are random ranges.
void ChooseAxisPaths(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, CurvePath out[3])
{
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    const bool constant =
        x.GetMode() == kMinMaxScalar && y.GetMode() == kMinMaxScalar && z.GetMode() == kMinMaxScalar;
    // A constant axis needs no optimised form of its own.
    auto ready = [](const MinMaxCurve& c) { return c.optimized || c.GetMode() == kMinMaxScalar; };
    const bool optimized = ready(x) && ready(y) && ready(z);
    // With x constant and y and z random ranges this is false, and if y and z are optimised they
    // follow their maximum cubic alone.
    const bool blend = IsBlendMode(x) && IsBlendMode(y) && IsBlendMode(z);
    for (int k = 0; k < 3; ++k)
    {
        // Comes before the optimised test because ready() also lets through a constant axis that
        // has no optimised form.
        if (constant || curves[k]->GetMode() == kMinMaxScalar)
            out[k] = CurvePath::kConstant;
        else if (optimized)
            out[k] = blend ? CurvePath::kOptimizedBlend : CurvePath::kOptimizedMax;
        else
            out[k] = CurvePath::kFull;
    }
}

float NormalizedAge(const ParticleArrays& p, size_t i)
{
    // lifetime counts down from startLifetime: a start of 4 with 3 left gives 0.25. A start of 0
    // would divide by zero and counts as the end of life, 1. The result is not clamped, so a
    // particle past its lifetime gives more than 1.
    const float start = p.startLifetime[i];
    return start > 0.0f ? (start - p.lifetime[i]) / start : 1.0f;
}

// Three unit values: the first three draws of a generator seeded with the
// particle's seed plus offset.
void ThreeRandoms(uint32_t seed, uint32_t offset, float out[3])
{
    // The sum may wrap, which is well defined for unsigned values. The generator is local, so a
    // particle gets the same three values on every call.
    ParticleRandom random(seed + offset);
    for (int k = 0; k < 3; ++k)
        out[k] = ParticleRandom::ToUnit(random.Get());
}

// The conversion of the force and limit modules: P takes the module's space
// into the simulation space (rotation only); false when they agree.
bool ModuleToSimulation(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                        bool inWorldSpace, Matrix4x4f& P, Matrix4x4f& Q)
{
    // Simulation runs in local space when this is set and in world space otherwise. P and Q are
    // opposite directions of the same change, and they are left untouched when the result is
    // false, so a caller must test it before using either.
    const bool localSimulation = settings.moveWithTransform;
    if (!localSimulation && !inWorldSpace)
    {
        P = state.localToWorld;
        Q = state.worldToLocal;
    }
    else if (localSimulation && inWorldSpace)
    {
        P = state.worldToLocal;
        Q = state.localToWorld;
    }
    else
        return false;
    return true;
}

// The integral (order 1) or double integral (order 2) from 0 to t of one
// curve in closed form, blended by r when the curve is a random range.
struct CurveIntegral
{
    // Not owned: the curve has to outlive this object.
    const MinMaxCurve* curve;
    bool constant;
    bool useOptimized;
    bool blend;
    // Filled by the constructor only for a curve that is neither constant nor optimised; the other
    // cases do not read them.
    MultiSegmentCurve max, min;

    explicit CurveIntegral(const MinMaxCurve& c)
        : curve(&c), constant(c.GetMode() == kMinMaxScalar), useOptimized(c.optimized), blend(IsBlendMode(c))
    {
        if (!constant && !useOptimized)
            c.BuildMultiSegment(max, min);
    }

    float Evaluate(int order, float t, float r) const
    {
        // A constant c integrates to c t and then to c t^2 / 2: 6 at t = 0.5 gives 3 and 0.75.
        if (constant)
            return order == 1 ? curve->scalar * t : curve->scalar * 0.5f * t * t;
        float hi, lo;
        if (useOptimized)
        {
            hi = order == 1 ? curve->optimizedMax.EvaluateIntegral(t)
                            : curve->optimizedMax.EvaluateDoubleIntegral(t);
            lo = order == 1 ? curve->optimizedMin.EvaluateIntegral(t)
                            : curve->optimizedMin.EvaluateDoubleIntegral(t);
        }
        else
        {
            hi = order == 1 ? max.EvaluateIntegral(t) : max.EvaluateDoubleIntegral(t);
            lo = order == 1 ? min.EvaluateIntegral(t) : min.EvaluateDoubleIntegral(t);
        }
        // lo counts only for a random range. The integral of a blend is the blend of the
        // integrals, so r can be applied last.
        return blend ? hi * r + lo * (1.0f - r) : hi;
    }
};

void CurveRange(const MinMaxCurve& c, float& lo, float& hi)
{
    if (c.GetMode() == kMinMaxScalar)
        lo = hi = c.scalar;
    else
        c.GetRange(lo, hi);
}

// Widens box by the offsets box [lo, hi], turned by rotation when given.
void WidenByOffsets(MinMaxBox& box, const Vector3f& lo, const Vector3f& hi, const Matrix4x4f* rotation)
{
    Vector3f a = lo, b = hi;
    if (rotation != nullptr)
    {
        MinMaxBox turned;
        // All eight corners are turned, since a rotated box need not have its extremes at lo and
        // hi. The three bits of corner pick the end on x, y and z, so 5 is (b.x, a.y, b.z).
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f p((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y, (corner & 4) ? b.z : a.z);
            turned.Encapsulate(rotation->MultiplyVector3(p));
        }
        a = turned.m_Min;
        b = turned.m_Max;
    }
    for (int k = 0; k < 3; ++k)
    {
        // The 0 keeps the unmoved position inside, so the box never shrinks: offsets from 2 to 5
        // leave the minimum alone and add 5 to the maximum.
        box.m_Min[k] += std::min(a[k], 0.0f);
        box.m_Max[k] += std::max(b[k], 0.0f);
    }
}

float Speed(const ParticleArrays& p, size_t i)
{
    // This is the total speed, so animatedVelocity has to be filled for the step before a by-speed
    // module runs.
    return Magnitude(p.velocity[i] + p.animatedVelocity[i]);
}

uint32_t GradientTime(float t)
{
    // Maps 0..1 onto 0..65535 with rounding: 0.5 gives 32768. Values above 1 are cut off here,
    // those below 0 by the max.
    if (t > 1.0f)
        return 65535u;
    return uint32_t(std::max(t, 0.0f) * 65535.0f + 0.5f);
}

template <class Parameter>
void MultiplyByGradient(const MinMaxGradient& gradient, const ParticleArrays& particles,
                        std::vector<ColorRGBA32>& colors, size_t first, size_t end, uint32_t offset,
                        const Parameter& parameter)
{
    const BakedMinMaxGradient baked(gradient);
    // Only the two random modes read the particle's random byte.
    const bool random = baked.mode == 2 || baked.mode == 3;
    for (size_t i = first; i < end; ++i)
    {
        // Bits 15 to 22 of the draw, a value from 0 to 255.
        const uint32_t rho =
            random ? (ParticlePropertyRandomBits(particles.randomSeed[i], offset) >> 15) & 0xFFu : 0u;
        const ColorRGBA32 g = baked.Evaluate(GradientTime(parameter(particles, i)), rho);
        // Multiplied into the colour already there, so the colour modules stack.
        colors[i] = MultiplyColorBytes(colors[i], g);
    }
}

// The by-speed modules' input: the speed s mapped by s k + o into [0, 1].
struct SpeedMapping
{
    float k, o;
    // k is declared before o and so is set first, which o needs. A range of 2 to 6 gives k = 0.25
    // and o = -0.5, so a speed of 5 maps to 0.75. The two ends must differ, or k divides by zero.
    explicit SpeedMapping(const Vector2f& range) : k(1.0f / (range.y - range.x)), o(-range.x * k) {}
    float operator()(const ParticleArrays& p, size_t i) const
    {
        return std::clamp(Speed(p, i) * k + o, 0.0f, 1.0f);
    }
};
} // namespace

// ---- rotation ----

void RotationModule::Update(ParticleArrays& particles, size_t first, size_t end) const
{
    if (!particles.usesRotationalSpeed)
        return;
    const CurvePath path = ChoosePath(curve);
    for (size_t i = first; i < end; ++i)
        particles.rotationalSpeed[i] +=
            EvaluatePath(curve, path, NormalizedAge(particles, i),
                         RandomFor(path, particles.randomSeed[i], kRotationOffset));
}

void RotationModule::UpdateClosedForm(ParticleArrays& particles) const
{
    const CurveIntegral integral(curve);
    // The integral runs over normalised age, so the start lifetime turns it back into time: 90 per
    // second at age 0.5 of a 4 second life adds 90 * 0.5 * 4 = 180. Rotation is written directly,
    // without going through rotationalSpeed.
    for (size_t i = 0; i < particles.Count(); ++i)
        particles.rotation[i] +=
            particles.startLifetime[i] *
            integral.Evaluate(1, NormalizedAge(particles, i),
                              ParticlePropertyRandom(particles.randomSeed[i], kRotationOffset));
}

void RotationBySpeedModule::Update(ParticleArrays& particles, size_t first, size_t end) const
{
    if (!particles.usesRotationalSpeed)
        return;
    const CurvePath path = ChoosePath(curve);
    const SpeedMapping map(range);
    for (size_t i = first; i < end; ++i)
        particles.rotationalSpeed[i] += EvaluatePath(
            curve, path, map(particles, i), RandomFor(path, particles.randomSeed[i], kRotationBySpeedOffset));
}

// ---- velocity over lifetime ----

namespace
{
// The rotation from the velocity module's space into the simulation space;
// false when they agree.
bool VelocityRotation(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                      bool inWorldSpace, Matrix4x4f& M)
{
    Matrix4x4f unused;
    return ModuleToSimulation(settings, state, inWorldSpace, M, unused);
}
} // namespace

void VelocityModule::Update(const ParticleSystemMainSettings& settings,
                            const ParticleSystemRuntimeState& state, ParticleArrays& particles, size_t first,
                            size_t end) const
{
    CurvePath paths[3];
    ChooseAxisPaths(x, y, z, paths);
    Matrix4x4f M;
    const bool convert = VelocityRotation(settings, state, inWorldSpace, M);
    for (size_t i = first; i < end; ++i)
    {
        float r[3];
        if (NeedsRandom(paths))
            ThreeRandoms(particles.randomSeed[i], kVelocityOffset, r);
        else
            r[0] = r[1] = r[2] = 0.0f;
        const float a = NormalizedAge(particles, i);
        Vector3f v(EvaluatePath(x, paths[0], a, r[0]), EvaluatePath(y, paths[1], a, r[1]),
                   EvaluatePath(z, paths[2], a, r[2]));
        // The curves run along the module's axes, so the rotation comes after all three are
        // evaluated.
        if (convert)
            v = M.MultiplyVector3(v);
        // Kept apart from velocity: the limit module adds the two to get the total and takes this
        // part off again afterwards.
        particles.animatedVelocity[i] += v;
    }
}

void VelocityModule::UpdateClosedForm(const ParticleSystemMainSettings& settings,
                                      const ParticleSystemRuntimeState& state,
                                      ParticleArrays& particles) const
{
    const CurveIntegral ix(x), iy(y), iz(z);
    Matrix4x4f M;
    const bool convert = VelocityRotation(settings, state, inWorldSpace, M);
    for (size_t i = 0; i < particles.Count(); ++i)
    {
        float r[3];
        ThreeRandoms(particles.randomSeed[i], kVelocityOffset, r);
        const float a = NormalizedAge(particles, i);
        Vector3f d(ix.Evaluate(1, a, r[0]), iy.Evaluate(1, a, r[1]), iz.Evaluate(1, a, r[2]));
        if (convert)
            d = M.MultiplyVector3(d);
        // A constant 3 at half of a 2 second life moves the particle 3 * 0.5 * 2 = 3. This is the
        // whole displacement since birth, so position must not already contain it.
        particles.position[i] += d * particles.startLifetime[i];
    }
}

void VelocityModule::CalculateClosedFormBounds(const ParticleSystemMainSettings& settings,
                                               const ParticleSystemRuntimeState& state, float T,
                                               MinMaxBox& box) const
{
    Vector3f lo, hi;
    CurveRange(x, lo.x, hi.x);
    CurveRange(y, lo.y, hi.y);
    CurveRange(z, lo.z, hi.z);
    Matrix4x4f M;
    const bool convert = VelocityRotation(settings, state, inWorldSpace, M);
    // A speed between lo and hi moves a particle at most that far in T, so scaling the range
    // bounds every age up to T.
    WidenByOffsets(box, lo * T, hi * T, convert ? &M : nullptr);
}

// ---- force ----

void ForceModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                         ParticleArrays& particles, size_t first, size_t end, float dt)
{
    Matrix4x4f P, Q;
    const bool convert = ModuleToSimulation(settings, state, inWorldSpace, P, Q);
    CurvePath paths[3];
    if (randomizePerFrame)
        paths[0] = paths[1] = paths[2] = CurvePath::kFull;
    else
        ChooseAxisPaths(x, y, z, paths);
    const bool constant = !randomizePerFrame && paths[0] == CurvePath::kConstant &&
                          paths[1] == CurvePath::kConstant && paths[2] == CurvePath::kConstant;
    // Rotated once here, so the constant case costs one scaled addition per particle. Used only
    // when all three axes are constant.
    Vector3f constantForce(x.scalar, y.scalar, z.scalar);
    if (convert)
        constantForce = P.MultiplyVector3(constantForce);
    for (size_t i = first; i < end; ++i)
    {
        if (constant)
        {
            particles.velocity[i] += constantForce * dt;
            continue;
        }
        float r[3];
        // Three draws per particle from the module's own generator, which advances as it goes. The
        // values therefore depend on how many particles were updated before and in what order.
        if (randomizePerFrame)
            for (int k = 0; k < 3; ++k)
                r[k] = ParticleRandom::ToUnit(random.Get());
        else if (NeedsRandom(paths))
            ThreeRandoms(particles.randomSeed[i], kForceOffset, r);
        else
            r[0] = r[1] = r[2] = 0.0f;
        const float a = NormalizedAge(particles, i);
        Vector3f F;
        if (randomizePerFrame)
            F = Vector3f(x.Evaluate(a, r[0]), y.Evaluate(a, r[1]), z.Evaluate(a, r[2]));
        else
            F = Vector3f(EvaluatePath(x, paths[0], a, r[0]), EvaluatePath(y, paths[1], a, r[1]),
                         EvaluatePath(z, paths[2], a, r[2]));
        if (convert)
            F = P.MultiplyVector3(F);
        particles.velocity[i] += F * dt;
    }
}

void ForceModule::UpdateClosedForm(const ParticleSystemMainSettings& settings,
                                   const ParticleSystemRuntimeState& state, ParticleArrays& particles) const
{
    const CurveIntegral ix(x), iy(y), iz(z);
    Matrix4x4f P, Q;
    const bool convert = ModuleToSimulation(settings, state, inWorldSpace, P, Q);
    for (size_t i = 0; i < particles.Count(); ++i)
    {
        float r[3];
        ThreeRandoms(particles.randomSeed[i], kForceOffset, r);
        const float a = NormalizedAge(particles, i);
        const float L = particles.startLifetime[i];
        Vector3f dv(ix.Evaluate(1, a, r[0]), iy.Evaluate(1, a, r[1]), iz.Evaluate(1, a, r[2]));
        Vector3f dp(ix.Evaluate(2, a, r[0]), iy.Evaluate(2, a, r[1]), iz.Evaluate(2, a, r[2]));
        if (convert)
        {
            dv = P.MultiplyVector3(dv);
            dp = P.MultiplyVector3(dp);
        }
        // Velocity takes one factor L and position two, one for each integration. Force 10 over
        // the first second of a 2 second life (a = 0.5) has dv = 5 and dp = 1.25, so velocity
        // gains 5 * 2 = 10 and position 1.25 * 4 = 5, the same as 1/2 * 10 * 1^2.
        particles.velocity[i] += dv * L;
        particles.position[i] += dp * (L * L);
    }
}

void ForceModule::CalculateClosedFormBounds(const ParticleSystemMainSettings& settings,
                                            const ParticleSystemRuntimeState& state, float T,
                                            MinMaxBox& box) const
{
    Vector3f lo, hi;
    CurveRange(x, lo.x, hi.x);
    CurveRange(y, lo.y, hi.y);
    CurveRange(z, lo.z, hi.z);
    Matrix4x4f P, Q;
    const bool convert = ModuleToSimulation(settings, state, inWorldSpace, P, Q);
    // The double integral of a force between lo and hi reaches at most half of this, so T * T
    // leaves the box with room to spare.
    WidenByOffsets(box, lo * (T * T), hi * (T * T), convert ? &P : nullptr);
}

// ---- external forces ----

void ExternalForcesModule::SnapshotWinds(float time, std::vector<ParticleWindRecord>& out)
{
    out.clear();
    WindSource& head = GetWindSourceList();
    // head is only the anchor of the list and is not recorded as a source. The walk ends on null
    // or on coming back to it, so both an open and a circular list work, empty ones included.
    for (WindSource* source = head.next; source != nullptr && source != &head; source = source->next)
    {
        const float alpha = time * 3.1415927f * source->pulseFrequency;
        // Three cosines scaled by about a third keep the pulse between -1 and 1. At time 0 it is
        // 0.999, so a main strength of 2 with a pulse magnitude of 0.5 gives 2 * 1.4995 = 2.999.
        const float pulse = (std::cos(alpha) + std::cos(0.375f * alpha) + std::cos(0.05f * alpha)) * 0.333f;
        ParticleWindRecord record;
        record.position = source->position;
        record.direction = source->forward;
        record.mode = source->mode;
        record.radius = source->radius;
        record.strength = source->mainStrength * (source->pulseMagnitude * pulse + 1.0f);
        out.push_back(record);
    }
}

void ExternalForcesModule::Update(const ParticleSystemMainSettings& settings,
                                  const ParticleSystemRuntimeState& state,
                                  const std::vector<ParticleWindRecord>& winds, ParticleArrays& particles,
                                  size_t first, size_t end, float dt) const
{
    Matrix4x4f M;
    if (settings.moveWithTransform)
        M = state.worldToLocal;
    else
        M.SetIdentity();
    const Vector3f bmin = state.bounds.min, bmax = state.bounds.max;
    const AABB box((bmin + bmax) * 0.5f, (bmax - bmin) * 0.5f);
    for (const ParticleWindRecord& wind : winds)
    {
        const float C = wind.strength * multiplier;
        if (wind.mode == 0)
        {
            const Vector3f dv = M.MultiplyVector3(wind.direction) * (C * dt);
            for (size_t i = first; i < end; ++i)
                particles.velocity[i] += dv;
        }
        else if (wind.mode == 1)
        {
            // A sphere of no size pushes nothing (and would divide by 0).
            if (!(wind.radius > 0.0f))
                continue;
            const Vector3f c = M.MultiplyPoint3(wind.position);
            // Skips the whole range when the sphere misses the system's box. The test needs the
            // bounds in simulation space, as c is.
            if (!(SquaredDistancePointAABB(c, box) < wind.radius * wind.radius))
                continue;
            for (size_t i = first; i < end; ++i)
            {
                const Vector3f d = c - particles.position[i];
                const float m = Magnitude(d);
                if (!(m > 1e-5f))
                    continue;
                // The strength falls off as 1 - q^2: near full close to the centre, 0.75 at half
                // the radius and 0 from the radius outwards. Dividing by m makes d a unit vector,
                // which is why particles at the centre were skipped.
                const float q = std::clamp(m / wind.radius, 0.0f, 1.0f);
                particles.velocity[i] += d * (C * (1.0f - q * q) * dt / m);
            }
        }
    }
}

// ---- limit velocity ----

void ClampVelocityModule::Update(const ParticleSystemMainSettings& settings,
                                 const ParticleSystemRuntimeState& state, ParticleArrays& particles,
                                 size_t first, size_t end) const
{
    // Above the limit, dampen is the share of the excess removed in one call: a value of 10 with a
    // limit of 4 and dampen 0.5 becomes 7, and dampen 1 cuts straight to the limit.
    auto limited = [this](float value, float limit)
    { return limit < value ? limit * dampen + (1.0f - dampen) * value : value; };
    if (!separateAxis)
    {
        const CurvePath path = ChoosePath(magnitude);
        for (size_t i = first; i < end; ++i)
        {
            const Vector3f a = particles.animatedVelocity[i];
            const Vector3f w = particles.velocity[i] + a;
            const float s = Magnitude(w);
            // A total this close to zero has no usable direction; the zero vector avoids the
            // division and brings the total to rest.
            const Vector3f u = s > 1e-5f ? w / s : Vector3f(0, 0, 0);
            const float L = EvaluatePath(magnitude, path, NormalizedAge(particles, i),
                                         RandomFor(path, particles.randomSeed[i], kClampVelocityOffset));
            // The limit applies to the total, so a is taken off to leave the part that belongs in
            // velocity.
            particles.velocity[i] = u * limited(s, L) - a;
        }
        return;
    }
    Matrix4x4f P, Q;
    const bool convert = ModuleToSimulation(settings, state, inWorldSpace, P, Q);
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    CurvePath paths[3];
    // Chosen for each axis alone, not through ChooseAxisPaths, so one axis can blend by its random
    // value beside a constant one.
    for (int k = 0; k < 3; ++k)
        paths[k] = ChoosePath(*curves[k]);
    for (size_t i = first; i < end; ++i)
    {
        const Vector3f a = particles.animatedVelocity[i];
        // The limits are along the module's axes: the total velocity goes
        // there first.
        Vector3f w = particles.velocity[i] + a;
        if (convert)
            w = Q.MultiplyVector3(w);
        float r[3];
        ThreeRandoms(particles.randomSeed[i], kClampVelocityOffset, r);
        const float t = NormalizedAge(particles, i);
        for (int k = 0; k < 3; ++k)
        {
            const float c = w[k];
            const float L = EvaluatePath(*curves[k], paths[k], t, r[k]);
            w[k] = std::copysign(limited(std::fabs(c), L), c);
        }
        // The limited total velocity goes back into simulation space before
        // the animated part, which lives there, comes off.
        if (convert)
            w = P.MultiplyVector3(w);
        particles.velocity[i] = w - a;
    }
}

// ---- render time ----

void SizeModule::Update(const ParticleArrays& particles, std::vector<float>& sizes, size_t first,
                        size_t end) const
{
    const CurvePath path = ChoosePath(curve);
    // Multiplies the size already there, so the size modules stack. The max keeps a curve that
    // dips below 0 from turning the size negative.
    for (size_t i = first; i < end; ++i)
        sizes[i] *= std::max(EvaluatePath(curve, path, NormalizedAge(particles, i),
                                          RandomFor(path, particles.randomSeed[i], kSizeOffset)),
                             0.0f);
}

void SizeBySpeedModule::Update(const ParticleArrays& particles, std::vector<float>& sizes, size_t first,
                               size_t end) const
{
    const CurvePath path = ChoosePath(curve);
    const SpeedMapping map(range);
    for (size_t i = first; i < end; ++i)
        sizes[i] *= std::max(EvaluatePath(curve, path, map(particles, i),
                                          RandomFor(path, particles.randomSeed[i], kSizeBySpeedOffset)),
                             0.0f);
}

void ColorModule::Update(const ParticleArrays& particles, std::vector<ColorRGBA32>& colors, size_t first,
                         size_t end) const
{
    MultiplyByGradient(gradient, particles, colors, first, end, kColorOffset,
                       [](const ParticleArrays& p, size_t i) { return NormalizedAge(p, i); });
}

void ColorBySpeedModule::Update(const ParticleArrays& particles, std::vector<ColorRGBA32>& colors,
                                size_t first, size_t end) const
{
    const SpeedMapping map(range);
    MultiplyByGradient(gradient, particles, colors, first, end, kColorBySpeedOffset, map);
}

void UVModule::ComputeFrames(const ParticleArrays& particles, std::vector<float>& sheetPositions,
                             size_t first, size_t end) const
{
    const CurvePath path = ChoosePath(frameOverTime);
    const float c = cycles;
    // h is the share of the sheet that one row takes, 1 / tilesY. Both tile counts must be at
    // least 1, as CheckConsistency leaves them. With 4 by 2 tiles and rowIndex 1, h is 0.5 and the
    // fixed row starts at 0.5.
    const float h = (1.0f / float(tilesX * tilesY)) * float(tilesX);
    const float fixedRowStart = h * std::floor(float(tilesY) * (h * float(rowIndex)));
    for (size_t i = first; i < end; ++i)
    {
        const float p = EvaluatePath(frameOverTime, path, NormalizedAge(particles, i),
                                     RandomFor(path, particles.randomSeed[i], kSheetFrameOffset));
        const float cp = c * p;
        // Keeps the fraction, so the animation repeats: 2 cycles at 0.75 give 1.5 and so 0.5. A
        // whole number of cycles lands on 0.
        const float t = cp - std::floor(cp);
        // Type 0 runs over the whole sheet; otherwise t is mapped into one row, from its start to
        // its start + h. In the row at 0.5 with h = 0.5, t = 0.25 gives 0.625.
        if (animationType == 0)
            sheetPositions[i] = t;
        else if (!randomRow)
            sheetPositions[i] = (fixedRowStart + h) * t + fixedRowStart * (1.0f - t);
        else
        {
            // The largest random value is exactly 1: it picks the last row,
            // not one past it.
            const float row = std::min(
                std::floor(float(tilesY) * ParticlePropertyRandom(particles.randomSeed[i], kSheetRowOffset)),
                float(tilesY - 1));
            const float w = h * row;
            sheetPositions[i] = (1.0f - t) * w + t * (h + w);
        }
    }
}
