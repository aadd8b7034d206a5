#pragma once
// The Metal rendering surface of a display: the layer's settings, the
// target, multisample, depth and stencil textures, their records for the
// engine, the drawable of each frame, the blit of a smaller target onto it,
// the present and the commit of the frame's command buffer with a
// completion that reports the frame's number. Main thread only, except the
// completion handler.
#include "Classes/Velmo/VelmoDisplaySurface.h"

void InitRenderingMTL();
void BuildDrawableBufferMTL(VelmoDisplaySurfaceMTL* surface);
void ReleaseDrawableBufferMTL(VelmoDisplaySurfaceMTL* surface);
void BuildTargetBuffersMTL(VelmoDisplaySurfaceMTL* surface);
void ReleaseTargetBuffersMTL(VelmoDisplaySurfaceMTL* surface);
void BuildDepthBufferMTL(VelmoDisplaySurfaceMTL* surface);
void ReleaseDepthBufferMTL(VelmoDisplaySurfaceMTL* surface);
void WrapSurfaceBuffersMTL(VelmoDisplaySurfaceMTL* surface);
void ReleaseSurfaceRecordsMTL(VelmoDisplaySurfaceMTL* surface);

void BeginFrameMTL(VelmoDisplaySurfaceMTL* surface);
void BeginEngineFrameMTL();
void PreparePresentMTL(VelmoDisplaySurfaceMTL* surface);
void PresentDrawableMTL(VelmoDisplaySurfaceMTL* surface);
void EndFrameMTL(VelmoDisplaySurfaceMTL* surface);
void CommitFrameMTL();

// The frame counter (0 before the first frame); tests reset it.
int MetalFrameCounter();
void ResetMetalFrameCounterForTesting();
