#pragma once
// The stored form of a rotation curve in a compressed clip: key times in
// hundredths of a second as differences to the previous key, rotations in 32
// bits each, tangents quantised to 6 bits over their common range (in-slopes
// only when every out-slope equals its in-slope).
#include "Runtime/Meshes/MeshCompression.h"
#include "Runtime/Meshes/QuaternionCompression.h"

#include <string>

struct QuaternionCurve;

struct CompressedAnimationCurve
{
    std::string m_Path;
    IntBitVector m_Times;
    QuatBitVector m_Values;
    FloatBitVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

    void CompressQuaternionCurve(const QuaternionCurve& curve);
    // False, leaving the curve without keys, when the stored counts or data
    // lengths disagree (times, values and slopes must agree on the key count,
    // slopes hold 4 or 8 items a key, every vector its bytes).
    bool DecompressQuaternionCurve(QuaternionCurve& curve) const;
    // Times shifted so that a first key before 0 lies at 0.
    void CompressTimes(const QuaternionCurve& curve);

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};
