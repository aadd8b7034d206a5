#pragma once
// Light probe interpolation: baked spherical-harmonics samples at points,
// connected into tetrahedra (inside the probes' hull) and open outer cells
// (a hull triangle and the rays of its corners). A position's lighting is
// the blend of the probes of the cell that holds it, found by walking from
// the cell found last time across the face opposite the most negative
// barycentric weight. The probe asset itself is not part of this engine:
// the lightmap settings carry probe data made in code.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/ForwardLights.h"

#include <cstdint>
#include <vector>

class Renderer;

struct LightProbeTetrahedron
{
    // Corner probes; an outer cell has the hull triangle first and -1
    // (cubic cell) or another negative value (quadratic cell) fourth.
    int32_t indices[4];
    // The cell across the face opposite corner i.
    int32_t neighbours[4];
    // Row by row. Inner: (position - fourth probe) -> first three weights by
    // columns. Outer: the position-dependent part of the polynomial
    // coefficients, by columns.
    float matrix[9];
    // Outer: the constant part of the polynomial coefficients.
    float vector[3];
};

struct LightProbeData
{
    std::vector<Vector3f> positions;
    std::vector<SH9> coefficients;
    std::vector<LightProbeTetrahedron> tetrahedra;
    // One per probe: the direction its outer cells extend in.
    std::vector<Vector3f> hullRays;
};

// The probe data of the current lightmap settings, or null.
const LightProbeData* GetLightProbes();

void GetLightProbeBarycentric(const LightProbeData& data, const Vector3f& position,
                              const LightProbeTetrahedron& cell, float weights[4], float& t);
// Walks from index (in/out) to the cell holding the position; false when the
// walk meets an index outside the arrays (damaged data).
bool FindLightProbeTetrahedron(const LightProbeData& data, const Vector3f& position, int& index,
                               float weights[4], float& t, int& steps);
// The blended coefficients at the position (all zero without cells or with
// damaged data); start (in/out) is the cell to begin from, else the
// renderer's remembered one, which is updated.
void GetInterpolatedLightProbeSH(const LightProbeData& data, const Vector3f& position, Renderer* renderer,
                                 SH9& out, int& start, float weights[4], float& t);
// The real root of t^3 + a t^2 + b t + c by Cardano's method.
double SolveLightProbeCubic(double a, double b, double c);
