// Light probe interpolation (see LightProbes.h).
#include "Runtime/Rendering/LightProbes.h"

#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Rendering/LightmapSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
Vector3f Column(const float m[9], int j)
{
    return Vector3f(m[j], m[3 + j], m[6 + j]);
}

bool ValidProbe(const LightProbeData& data, int index)
{
    return index >= 0 && size_t(index) < data.positions.size() && size_t(index) < data.coefficients.size();
}

bool ValidCell(const LightProbeData& data, const LightProbeTetrahedron& cell)
{
    const int corners = cell.indices[3] >= 0 ? 4 : 3;
    for (int i = 0; i < corners; ++i)
        if (!ValidProbe(data, cell.indices[i]) ||
            (corners == 3 && size_t(cell.indices[i]) >= data.hullRays.size()))
            return false;
    return true;
}

void OuterCellBarycentric(const LightProbeData& data, const Vector3f& x, const LightProbeTetrahedron& cell,
                          float weights[4], float& t)
{
    const Vector3f& p0 = data.positions[size_t(cell.indices[0])];
    const Vector3f& p1 = data.positions[size_t(cell.indices[1])];
    const Vector3f& p2 = data.positions[size_t(cell.indices[2])];
    if (Dot(x - p0, Cross(p2 - p0, p1 - p0)) < 0.0f)
    {
        // Behind the hull triangle: the walk crosses face 3.
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return;
    }
    const double a = double(cell.vector[0]) + double(Dot(x, Column(cell.matrix, 0)));
    const double b = double(cell.vector[1]) + double(Dot(x, Column(cell.matrix, 1)));
    const double c = double(cell.vector[2]) + double(Dot(x, Column(cell.matrix, 2)));
    double root;
    if (cell.indices[3] == -1)
        root = SolveLightProbeCubic(a, b, c);
    else if (std::fabs(a) < 1e-5)
        root = std::fabs(b) > 1e-5 ? -c / b : 0.0;
    else
    {
        const double discriminant = b * b - 4.0 * a * c;
        root = discriminant < 0.0 ? 0.0 : (std::sqrt(discriminant) - b) / (2.0 * a);
    }
    t = float(root);
    const Vector3f q0 = p0 + data.hullRays[size_t(cell.indices[0])] * t;
    const Vector3f q1 = p1 + data.hullRays[size_t(cell.indices[1])] * t;
    const Vector3f q2 = p2 + data.hullRays[size_t(cell.indices[2])] * t;
    // Two-dimensional barycentric coordinates in the plane where the
    // triangle's normal is largest.
    const Vector3f n = Cross(q1 - q0, q2 - q0);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    int u = 0, v = 1;
    if (ax >= ay && ax >= az)
    {
        u = 1;
        v = 2;
    }
    else if (ay >= az)
    {
        u = 0;
        v = 2;
    }
    auto at = [](const Vector3f& p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; };
    const float x0 = at(q0, u), y0 = at(q0, v);
    const float d1x = at(q1, u) - x0, d1y = at(q1, v) - y0;
    const float d2x = at(q2, u) - x0, d2y = at(q2, v) - y0;
    const float px = at(x, u) - x0, py = at(x, v) - y0;
    const float det = d1x * d2y - d2x * d1y;
    float w1 = 0.0f, w2 = 0.0f;
    if (det != 0.0f)
    {
        w1 = (px * d2y - d2x * py) / det;
        w2 = (d1x * py - px * d1y) / det;
    }
    weights[0] = 1.0f - w1 - w2;
    weights[1] = w1;
    weights[2] = w2;
    weights[3] = 0.0f;
}

void InterpolateSH(const LightProbeData& data, const LightProbeTetrahedron& cell, const float weights[4],
                   SH9& out)
{
    const int corners = cell.indices[3] >= 0 ? 4 : 3;
    for (int i = 0; i < corners; ++i)
    {
        const SH9& probe = data.coefficients[size_t(cell.indices[i])];
        for (int k = 0; k < 27; ++k)
            out.c[k] += weights[i] * probe.c[k];
    }
}
} // namespace

const LightProbeData* GetLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightProbeData() : nullptr;
}

double SolveLightProbeCubic(double a, double b, double c)
{
    const double f = a / 3.0;
    const double g = b / 3.0 - f * f;
    const double i = f * f * f - f * b / 2.0 + c / 2.0;
    const double delta = g * g * g + i * i;
    if (delta >= 0.0)
    {
        // Of Cardano's two cube-root terms (their product is -G), take the
        // one the square root adds to instead of cancelling: it is 0 only
        // for a triple root, and the other, -G / u, then stays exact (with
        // G = 0 but I != 0 the cancelling term is 0 although the root is not).
        const double root = std::sqrt(delta);
        const double u = std::cbrt(i > 0.0 ? -i - root : root - i);
        if (u == 0.0)
            return -f;
        return u - f - g / u;
    }
    const double s = std::sqrt(-g * g * g);
    const double theta = std::acos(std::clamp(-i / s, -1.0, 1.0));
    const double r = std::cbrt(s);
    return (r - g / r) * std::cos(theta / 3.0) - f;
}

void GetLightProbeBarycentric(const LightProbeData& data, const Vector3f& position,
                              const LightProbeTetrahedron& cell, float weights[4], float& t)
{
    if (cell.indices[3] >= 0)
    {
        const Vector3f p = position - data.positions[size_t(cell.indices[3])];
        weights[0] = Dot(p, Column(cell.matrix, 0));
        weights[1] = Dot(p, Column(cell.matrix, 1));
        weights[2] = Dot(p, Column(cell.matrix, 2));
        weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
        return;
    }
    OuterCellBarycentric(data, position, cell, weights, t);
}

bool FindLightProbeTetrahedron(const LightProbeData& data, const Vector3f& position, int& index,
                               float weights[4], float& t, int& steps)
{
    const int count = int(data.tetrahedra.size());
    steps = 0;
    if (index < 0 || index >= count)
        index = 0;
    int previous = -1, beforePrevious = -1;
    for (int step = 0; step < count; ++step)
    {
        const LightProbeTetrahedron& cell = data.tetrahedra[size_t(index)];
        if (!ValidCell(data, cell))
            return false;
        GetLightProbeBarycentric(data, position, cell, weights, t);
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return true;
        if (index == beforePrevious)
            return true; // bouncing between two cells: keep this one
        int face = 3;
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            face = 0;
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            face = 1;
        else if (weights[2] < weights[3])
            face = 2;
        const int next = cell.neighbours[face];
        if (next < 0 || next >= count)
            return false;
        beforePrevious = previous;
        previous = index;
        index = next;
        ++steps;
    }
    return true;
}

void GetInterpolatedLightProbeSH(const LightProbeData& data, const Vector3f& position, Renderer* renderer,
                                 SH9& out, int& start, float weights[4], float& t)
{
    std::fill(std::begin(out.c), std::end(out.c), 0.0f);
    const int count = int(data.tetrahedra.size());
    if (count == 0)
    {
        start = -1;
        std::fill(weights, weights + 4, 0.0f);
        return;
    }
    if ((start < 0 || start >= count) && renderer != nullptr)
        start = renderer->GetLightProbeHint();
    int steps = 0;
    if (!FindLightProbeTetrahedron(data, position, start, weights, t, steps))
    {
        // An index outside the arrays ends the walk: no probe light.
        start = -1;
        return;
    }
    if (start >= 0 && start < count)
    {
        if (renderer != nullptr)
            renderer->SetLightProbeHint(start);
        InterpolateSH(data, data.tetrahedra[size_t(start)], weights, out);
    }
}
