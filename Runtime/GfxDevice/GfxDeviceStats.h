/*
 * Declares the statistics record whose public fields are raised directly or through the two inline
 * Add methods. Draws and batches go to separate groups of counters, so neither method changes the
 * other's totals. Timing and the screen estimate are held in the same object, and nothing here
 * locks, so threads sharing one need their own ordering.
 */
#pragma once
// Per-frame counters the rendering code increments while it works, plus the
// estimate of screen-buffer memory.
#include <cstdint>

class GfxDeviceStats
{
public:
    GfxDeviceStats();
    virtual ~GfxDeviceStats() = default;

    virtual void SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel,
                                 int depthBytesPerPixel, int samples);

    void ResetCounters();
    void BeginTiming();
    void EndTiming();
    void EndSecondTiming();
    void ClearTimers();
    static void CopyDrawCounters(GfxDeviceStats& to, const GfxDeviceStats& from);
    static void CopyExtraCounters(GfxDeviceStats& to, const GfxDeviceStats& from);

    // One draw: primitives go to both triangles and primitives.
    void AddDraw(int primitives, int vertices, uint64_t ticks)
    {
        drawCalls += 1;
        triangles += primitives;
        this->primitives += primitives;
        this->vertices += vertices;
        drawTime += ticks;
    }
    // Counts one batch made of several objects: 5 objects with 200 primitives add 1 to batches, 5
    // to batchedDrawCalls and 200 to batchedTriangles, while drawCalls stays as it was.
    void AddBatch(int objects, int primitives, int vertices, uint64_t ticks)
    {
        batches += 1;
        batchedDrawCalls += objects;
        batchedTriangles += primitives;
        batchedVertices += vertices;
        batchTime += ticks;
    }

    // Reset every frame.
    int renderTargetChanges;
    int vertexBufferUploads, vertexBufferUploadBytes, indexBufferUploads, indexBufferUploadBytes;
    int reservedCounter;
    int drawCalls, triangles, primitives, vertices;
    int batches, batchedDrawCalls, batchedTriangles, batchedVertices;
    uint64_t drawTime, batchTime;
    uint64_t reservedTime;
    // This and the next two are cleared by ClearTimers as well as by ResetCounters.
    int shadowCasters;
    uint64_t reservedShellCounter;
    uint64_t clearTime;
    // Screen memory estimate.
    int screenWidth, screenHeight, frontBufferBytesPerPixel, backBufferBytesPerPixel, depthBytesPerPixel,
        antiAliasingSamples, screenBytes;
    // Kept across frames.
    uint64_t renderTextureBytes;
    // Holds a meaningful start only after BeginTiming.
    double timerStart;
    // Sums intervals until ClearTimers zeroes it.
    float frameTime;
    float secondTimer;
    bool timing;
};
