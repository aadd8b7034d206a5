// Light probe interpolation on probe data made in code: two tetrahedra
// sharing a face and outer cells under one hull triangle (cubic: three
// different rays; quadratic: two equal rays), walks across faces, from behind
// a hull triangle, between two cells that point at each other, and damaged
// data; the cubic's degenerate case; and a probe-lit renderer's light block.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Rendering/LightProbes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
const Vector3f kP[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};

// An inner cell: weight j = (x - P3) . column j, the inverse of the corner
// offsets.
LightProbeTetrahedron Inner(const std::array<int, 4>& corners, const std::array<int, 4>& neighbours,
                            const std::vector<Vector3f>& positions)
{
    LightProbeTetrahedron cell{};
    const Vector3f& p3 = positions[size_t(corners[3])];
    double m[3][3];
    for (int j = 0; j < 3; ++j)
    {
        const Vector3f d = positions[size_t(corners[j])] - p3;
        m[0][j] = d.x;
        m[1][j] = d.y;
        m[2][j] = d.z;
    }
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    double inv[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    // Column j of the stored matrix is row j of the inverse.
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 3; ++j)
            cell.matrix[r * 3 + j] = float(inv[j][r]);
    for (int i = 0; i < 4; ++i)
    {
        cell.indices[i] = corners[i];
        cell.neighbours[i] = neighbours[i];
    }
    return cell;
}

double Det(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return double(Dot(a, Cross(b, c)));
}

// det[P0 - x + t H0, P1 - x + t H1, P2 - x + t H2] as c0 + c1 t + c2 t^2 + c3 t^3.
std::array<double, 4> Polynomial(const Vector3f p[3], const Vector3f h[3], const Vector3f& x)
{
    double v[4];
    for (int k = 0; k < 4; ++k)
    {
        const float t = float(k);
        v[k] = Det(p[0] - x + h[0] * t, p[1] - x + h[1] * t, p[2] - x + h[2] * t);
    }
    // Newton's differences at t = 0, 1, 2, 3.
    const double c3 = (v[3] - 3 * v[2] + 3 * v[1] - v[0]) / 6.0;
    const double c2 = (v[2] - 2 * v[1] + v[0]) / 2.0 - 3 * c3;
    const double c1 = v[1] - v[0] - c2 - c3;
    return {v[0], c1, c2, c3};
}

// An outer cell under the hull triangle (0, 1, 2): the coefficients are
// linear in the position, so their constant and linear parts come from
// evaluating at 0 and the unit axes.
LightProbeTetrahedron Outer(const LightProbeData& data, int fourth, int across)
{
    LightProbeTetrahedron cell{};
    cell.indices[0] = 0;
    cell.indices[1] = 1;
    cell.indices[2] = 2;
    cell.indices[3] = fourth;
    cell.neighbours[0] = cell.neighbours[1] = cell.neighbours[2] = -1;
    cell.neighbours[3] = across;
    const Vector3f p[3] = {data.positions[0], data.positions[1], data.positions[2]};
    const Vector3f h[3] = {data.hullRays[0], data.hullRays[1], data.hullRays[2]};
    auto coefficients = [&](const Vector3f& x)
    {
        const std::array<double, 4> c = Polynomial(p, h, x);
        if (fourth == -1) // t^3 + a t^2 + b t + c
            return std::array<double, 3>{c[2] / c[3], c[1] / c[3], c[0] / c[3]};
        return std::array<double, 3>{c[2], c[1], c[0]}; // a t^2 + b t + c
    };
    const std::array<double, 3> base = coefficients(Vector3f(0, 0, 0));
    for (int k = 0; k < 3; ++k)
        cell.vector[k] = float(base[size_t(k)]);
    const Vector3f axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
    {
        const std::array<double, 3> at = coefficients(axes[r]);
        for (int k = 0; k < 3; ++k)
            cell.matrix[r * 3 + k] = float(at[size_t(k)] - base[size_t(k)]);
    }
    return cell;
}

SH9 Flat(float value)
{
    SH9 sh;
    for (float& c : sh.c)
        c = value;
    return sh;
}

// Probes 0..4 with coefficients 1, 2, 4, 8, 16; cell 0 = (0, 1, 2, 3),
// cell 1 = (1, 2, 3, 4) across the face opposite probe 0; cell 2 the outer
// cell under the triangle (0, 1, 2), which closes cell 0's face 3.
LightProbeData MakeProbes(const Vector3f rays[3], int outerKind)
{
    LightProbeData data;
    data.positions.assign(std::begin(kP), std::end(kP));
    for (int i = 0; i < 5; ++i)
        data.coefficients.push_back(Flat(float(1 << i)));
    data.hullRays.assign(5, Vector3f(0, 0, -1));
    for (int i = 0; i < 3; ++i)
        data.hullRays[size_t(i)] = rays[i];
    data.tetrahedra.push_back(Inner({0, 1, 2, 3}, {1, -1, -1, 2}, data.positions));
    data.tetrahedra.push_back(Inner({1, 2, 3, 4}, {-1, -1, -1, 0}, data.positions));
    data.tetrahedra.push_back(Outer(data, outerKind, 0));
    return data;
}

const Vector3f kSpreadRays[3] = {{-0.3f, -0.3f, -1}, {0.5f, -0.2f, -1}, {-0.2f, 0.6f, -1}};

struct Walk
{
    int index;
    float weights[4];
    float t;
    SH9 sh;
};

Walk Interpolate(const LightProbeData& data, const Vector3f& x, int start)
{
    Walk w{};
    w.index = start;
    GetInterpolatedLightProbeSH(data, x, nullptr, w.sh, w.index, w.weights, w.t);
    return w;
}

TEST(LightProbes, WalksAcrossTheSharedFaceAndBlendsTheCornerProbes)
{
    const LightProbeData data = MakeProbes(kSpreadRays, -1);
    // Inside cell 0, starting from cell 1: one step across the shared face.
    const Walk inside = Interpolate(data, Vector3f(0.1f, 0.2f, 0.3f), 1);
    EXPECT_EQ(inside.index, 0);
    EXPECT_NEAR(inside.weights[0], 0.4f, 1e-5f);
    EXPECT_NEAR(inside.weights[1], 0.1f, 1e-5f);
    EXPECT_NEAR(inside.weights[2], 0.2f, 1e-5f);
    EXPECT_NEAR(inside.weights[3], 0.3f, 1e-5f);
    // 0.4 x 1 + 0.1 x 2 + 0.2 x 4 + 0.3 x 8.
    EXPECT_NEAR(inside.sh.c[5], 0.4f + 0.2f + 0.8f + 2.4f, 1e-4f);

    // On the shared face (weight 0 for probe 0): whichever cell the walk
    // starts in holds it.
    const Vector3f onFace(0.25f, 0.25f, 0.5f);
    EXPECT_EQ(Interpolate(data, onFace, 0).index, 0);
    EXPECT_EQ(Interpolate(data, onFace, 1).index, 1);
    EXPECT_NEAR(Interpolate(data, onFace, 0).sh.c[0], Interpolate(data, onFace, 1).sh.c[0], 1e-4f);
}

TEST(LightProbes, OuterCellsOfBothKindsHoldWhatLiesBeyondTheHull)
{
    const Vector3f parallelTwo[3] = {{0, 0, -1}, {0, 0, -1}, {0.5f, 0, -1}};
    struct Case
    {
        const char* what;
        const Vector3f* rays;
        int kind;
    };
    for (const Case& c : {Case{"cubic", kSpreadRays, -1}, Case{"quadratic", parallelTwo, -2}})
    {
        SCOPED_TRACE(c.what);
        const LightProbeData data = MakeProbes(c.rays, c.kind);
        const Vector3f below(0.2f, 0.25f, -1.0f);
        const Walk w = Interpolate(data, below, 0);
        ASSERT_EQ(w.index, 2) << "cell 0's face 3 leads to the outer cell";
        EXPECT_GT(w.t, 0.0f);
        // The weights rebuild the position on the triangle moved along the
        // rays by t.
        Vector3f rebuilt(0, 0, 0);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GE(w.weights[i], 0.0f) << i;
            rebuilt = rebuilt + (data.positions[size_t(i)] + data.hullRays[size_t(i)] * w.t) * w.weights[i];
        }
        EXPECT_EQ(w.weights[3], 0.0f);
        EXPECT_NEAR(w.weights[0] + w.weights[1] + w.weights[2], 1.0f, 1e-5f);
        EXPECT_NEAR(rebuilt.x, below.x, 1e-3f);
        EXPECT_NEAR(rebuilt.y, below.y, 1e-3f);
        EXPECT_NEAR(rebuilt.z, below.z, 1e-3f);

        // Behind the hull triangle (inside the hull) the outer cell sends the
        // walk across its face 3, back into cell 0.
        const Walk back = Interpolate(data, Vector3f(0.1f, 0.1f, 0.1f), 2);
        EXPECT_EQ(back.index, 0);
    }
}

TEST(LightProbes, AWalkBouncingBetweenTwoCellsStopsAtTheSecondVisit)
{
    LightProbeData data = MakeProbes(kSpreadRays, -1);
    // Every face of each inner cell leads to the other one.
    for (int i = 0; i < 4; ++i)
    {
        data.tetrahedra[0].neighbours[i] = 1;
        data.tetrahedra[1].neighbours[i] = 0;
    }
    int index = 0, steps = 0;
    float weights[4], t = 0;
    EXPECT_TRUE(FindLightProbeTetrahedron(data, Vector3f(-3, 0.2f, 0.2f), index, weights, t, steps));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(steps, 2);
    EXPECT_LT(std::min({weights[0], weights[1], weights[2], weights[3]}), 0.0f)
        << "the last cell's weights are used as they are";
}

TEST(LightProbes, DamagedIndicesEndTheWalkWithoutProbeLight)
{
    struct Case
    {
        const char* what;
        void (*damage)(LightProbeData&);
    };
    const Case cases[] = {
        {"a neighbour past the cells", [](LightProbeData& d) { d.tetrahedra[0].neighbours[3] = 7; }},
        {"a negative neighbour", [](LightProbeData& d) { d.tetrahedra[0].neighbours[3] = -1; }},
        {"a probe past the probes", [](LightProbeData& d) { d.tetrahedra[2].indices[1] = 99; }},
        {"a hull probe without a ray", [](LightProbeData& d) { d.hullRays.resize(1); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LightProbeData data = MakeProbes(kSpreadRays, -1);
        c.damage(data);
        const Walk w = Interpolate(data, Vector3f(0.2f, 0.25f, -1.0f), 0);
        for (float value : w.sh.c)
            EXPECT_EQ(value, 0.0f);
        EXPECT_EQ(w.index, -1);
    }
    // No cells at all.
    LightProbeData empty;
    const Walk none = Interpolate(empty, Vector3f(0, 0, 0), 3);
    EXPECT_EQ(none.index, -1);
    EXPECT_EQ(none.sh.c[0], 0.0f);
}

TEST(LightProbes, CardanoFindsTheRealRootAlsoWhenItsCubeRootTermVanishes)
{
    struct Case
    {
        double a, b, c, root;
    };
    // t^3 = 0 and (t + 1)^3 = 0 make u = 0; (t - 2)(t^2 + 1) has one real
    // root; (t - 1)(t - 2)(t - 3) takes the trigonometric branch.
    const Case cases[] = {{0, 0, 0, 0}, {3, 3, 1, -1}, {-2, 1, -2, 2}};
    for (const Case& c : cases)
    {
        const double t = SolveLightProbeCubic(c.a, c.b, c.c);
        EXPECT_FALSE(std::isnan(t));
        EXPECT_NEAR(t, c.root, 1e-6) << c.a << " " << c.b << " " << c.c;
    }
    const double three = SolveLightProbeCubic(-6, 11, -6);
    EXPECT_NEAR(((three - 1) * (three - 2) * (three - 3)), 0.0, 1e-9);

    // G = 0 with I != 0: the term the square root cancels in is 0, but the
    // real root is not -F. Checked by residual, one real root each.
    const struct
    {
        const char* name;
        double a, b, c;
    } vanishing[] = {
        {"t^3 + 8", 0, 0, 8},       {"t^3 - 8", 0, 0, -8},
        {"(t + 1)^3 + 1", 3, 3, 2}, {"(t - 2)^3 - 27", -6, 12, -35},
        {"t^3 + 1e-6", 0, 0, 1e-6}, {"(t + 0.5)^3 + 1000", 1.5, 0.75, 1000.125},
    };
    for (const auto& c : vanishing)
    {
        SCOPED_TRACE(c.name);
        const double t = SolveLightProbeCubic(c.a, c.b, c.c);
        const double residual = ((t + c.a) * t + c.b) * t + c.c;
        EXPECT_NEAR(residual, 0.0, 1e-9 * std::max(1.0, std::abs(c.c)));
    }
}
} // namespace
