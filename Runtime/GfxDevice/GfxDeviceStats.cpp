/*
 * Implements the bookkeeping behind the frame statistics: resetting, timing, copying and the
 * screen memory estimate. BeginTiming stores a start time, and one of the two End calls adds the
 * elapsed time to its own total, so a Begin must come before each End. Counters and timers are
 * cleared by separate calls, and the two copy functions split the fields between them.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include "Runtime/Core/MonotonicTime.h"

// Starts from a 64 by 64 screen without multisampling: 64 * 64 * (4 + 4 + 4) = 49152 bytes.
// ResetCounters sets the fields missing from the list.
GfxDeviceStats::GfxDeviceStats()
    : screenWidth(64), screenHeight(64), frontBufferBytesPerPixel(4), backBufferBytesPerPixel(4),
      depthBytesPerPixel(4), antiAliasingSamples(0), screenBytes(64 * 64 * (4 + 1 * (4 + 4))),
      renderTextureBytes(0), timerStart(0.0), frameTime(0.0f), secondTimer(0.0f), timing(false)
{
    ResetCounters();
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel,
                                     int depthBytesPerPixel, int samples)
{
    screenWidth = width;
    screenHeight = height;
    // A negative value keeps the earlier setting; width and height are always replaced.
    if (backBytesPerPixel >= 0)
        backBufferBytesPerPixel = backBytesPerPixel;
    if (frontBytesPerPixel >= 0)
        frontBufferBytesPerPixel = frontBytesPerPixel;
    if (depthBytesPerPixel >= 0)
        this->depthBytesPerPixel = depthBytesPerPixel;
    if (samples >= 0)
        antiAliasingSamples = samples;
    // Zero samples still store one. Samples multiply the back and depth buffers but not the front:
    // 100 by 100 with 4 bytes each and 4 samples gives 10000 * (4 + 4 * 8) = 360000.
    const int s = antiAliasingSamples > 0 ? antiAliasingSamples : 1;
    screenBytes = width * height *
                  (frontBufferBytesPerPixel + s * (backBufferBytesPerPixel + this->depthBytesPerPixel));
}

// Leaves the screen estimate, renderTextureBytes and both time totals alone.
void GfxDeviceStats::ResetCounters()
{
    renderTargetChanges = 0;
    vertexBufferUploads = vertexBufferUploadBytes = indexBufferUploads = indexBufferUploadBytes = 0;
    reservedCounter = 0;
    drawCalls = triangles = primitives = vertices = 0;
    batches = batchedDrawCalls = batchedTriangles = batchedVertices = 0;
    drawTime = batchTime = 0;
    reservedTime = 0;
    shadowCasters = 0;
    reservedShellCounter = 0;
    clearTime = 0;
}

void GfxDeviceStats::BeginTiming()
{
    timing = true;
    timerStart = GetMonotonicTime();
}

void GfxDeviceStats::EndTiming()
{
    timing = false;
    frameTime += float(GetMonotonicTime() - timerStart);
}

// Shares timerStart with EndTiming, so the two kinds of interval cannot be nested: an inner
// BeginTiming overwrites the outer start.
void GfxDeviceStats::EndSecondTiming()
{
    timing = false;
    secondTimer += float(GetMonotonicTime() - timerStart);
}

// Zeroes the same four fields that CopyExtraCounters copies; secondTimer keeps its total.
void GfxDeviceStats::ClearTimers()
{
    shadowCasters = 0;
    reservedShellCounter = 0;
    clearTime = 0;
    frameTime = 0.0f;
}

// Overwrites rather than adds, and takes secondTimer along. Screen values, renderTextureBytes and
// the running timer state are in neither copy.
void GfxDeviceStats::CopyDrawCounters(GfxDeviceStats& to, const GfxDeviceStats& from)
{
    to.renderTargetChanges = from.renderTargetChanges;
    to.vertexBufferUploads = from.vertexBufferUploads;
    to.vertexBufferUploadBytes = from.vertexBufferUploadBytes;
    to.indexBufferUploads = from.indexBufferUploads;
    to.indexBufferUploadBytes = from.indexBufferUploadBytes;
    to.reservedCounter = from.reservedCounter;
    to.drawCalls = from.drawCalls;
    to.triangles = from.triangles;
    to.primitives = from.primitives;
    to.vertices = from.vertices;
    to.batches = from.batches;
    to.batchedDrawCalls = from.batchedDrawCalls;
    to.batchedTriangles = from.batchedTriangles;
    to.batchedVertices = from.batchedVertices;
    to.drawTime = from.drawTime;
    to.batchTime = from.batchTime;
    to.reservedTime = from.reservedTime;
    to.secondTimer = from.secondTimer;
}

void GfxDeviceStats::CopyExtraCounters(GfxDeviceStats& to, const GfxDeviceStats& from)
{
    to.shadowCasters = from.shadowCasters;
    to.reservedShellCounter = from.reservedShellCounter;
    to.clearTime = from.clearTime;
    to.frameTime = from.frameTime;
}
