#pragma once

#include <cstdint>
#include <vector>

struct Vector2f;

// One bit per point; reads outside the grid answer "not set", writes outside are ignored.
class BitGrid
{
public:
    BitGrid() = default;
    BitGrid(int32_t width, int32_t height);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    bool Get(int32_t x, int32_t y) const;
    void Set(int32_t x, int32_t y);
    void Toggle(int32_t x, int32_t y);
    void Clear(int32_t x, int32_t y);
    // Lowest bit index set, or -1.
    int64_t FindFirstSet() const;

private:
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int64_t m_PointCount = 0;
    int64_t m_WordCount = 0;
    std::vector<uint64_t> m_Words;
};

struct OutlinePoint
{
    float x = 0.0f, y = 0.0f;
    float normalX = 0.0f, normalY = 0.0f;
    int32_t sign = 0;
    float accumulatedCost = 0.0f;
    float removalCost = 0.0f; // -1: not removable
    float displacement = 0.0f;
};

struct OutlineSegment
{
    int32_t first = 0;
    int32_t last = 0;
    int32_t farthest = -1;
    int32_t count = 0;
};

// One traced outline: '+' outer boundaries run counter-clockwise, '-' holes clockwise.
struct OutlinePath
{
    std::vector<OutlinePoint> points;
    int32_t width = 0;
    int32_t height = 0;
    int32_t sign = '+';
    float area = 0.0f;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    std::vector<OutlinePoint> savedPoints;
    std::vector<int32_t> queue;

    // mode 1: cost-based vertex removal; other modes: farthest-point refinement.
    // f = 0 keeps nearly every point, f = 1 the minimum.
    void Simplify(int mode, float f);
    void Straighten(float offset);
    void UpdateBounds();

    void ComputeNormal(int i);
    void ComputeSign(int i);
    void ComputeCutRemovalCost(int i);
    void ComputeDisplacedRemovalCost(int i);
    int FindCheapestVertex() const;
    bool RemoveCheapestVertex();
    bool SegmentCrossesOutline(const Vector2f& a, const Vector2f& b) const;
    void ClipToBounds();
    void ClipAgainstBoundary(int side);

private:
    void SubdivideRun(const std::vector<OutlinePoint>& source, int from, int to,
                      std::vector<OutlinePoint>& kept) const;
    void ReduceByCost(int target);
    void ReduceByFarthestPoints(int target);
};

// Index of the point of path farthest from point index (the later one on ties).
int FindFarthestPoint(const std::vector<OutlinePoint>& path, int index);
