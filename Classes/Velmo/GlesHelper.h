#pragma once
// The OpenGL ES rendering surface of a display: drawable, target, multisample
// and depth buffers, their description to the engine, and the end-of-frame
// resolve, blit, discard and present. Main thread only; every GL call is
// followed by CheckGLError.
#include "Classes/Velmo/VelmoDisplaySurface.h"

class CAEAGLLayer;
class EAGLContext;

struct GLESCapabilities
{
    bool msaaSupported = false;
    bool discardSupported = false;
    bool packedDepthStencilSupported = false;
};
extern GLESCapabilities g_GLESCapabilities;

// Once the engine has its device: the capability flags for the selected API.
void InitRenderingGLES();
// A context sharing the parent's sharegroup and API; without a parent the
// newest API the system and the engine allow. Null on failure.
EAGLContext* NewEAGLContext(EAGLContext* parent);

// Makes a context current for a scope and restores the previous one.
class ContextSwitch
{
public:
    explicit ContextSwitch(EAGLContext* context);
    ~ContextSwitch();
    ContextSwitch(const ContextSwitch&) = delete;
    ContextSwitch& operator=(const ContextSwitch&) = delete;

private:
    EAGLContext* m_Wanted;
    EAGLContext* m_Previous;
};
void MakeContextCurrent(EAGLContext* context);
bool AttachDrawableStorage(EAGLContext* context, CAEAGLLayer* layer);
bool DetachDrawableStorage(EAGLContext* context);

// Prints "OpenGLES error 0x%04X in %s:%i" for a pending GL error.
void CheckGLError(const char* source, int line);

void BuildDrawableBufferGLES(VelmoDisplaySurfaceGLES* surface);
void ReleaseDrawableBufferGLES(VelmoDisplaySurfaceGLES* surface);
void BuildTargetBuffersGLES(VelmoDisplaySurfaceGLES* surface);
void ReleaseTargetBuffersGLES(VelmoDisplaySurfaceGLES* surface);
void BuildDepthBufferGLES(VelmoDisplaySurfaceGLES* surface);
void ReleaseDepthBufferGLES(VelmoDisplaySurfaceGLES* surface);
void WrapSurfaceBuffersGLES(VelmoDisplaySurfaceGLES* surface);
void ReleaseSurfaceRecordsGLES(VelmoDisplaySurfaceGLES* surface);

void SetMainBackBufferGLES();
void BeginFrameGLES(VelmoDisplaySurfaceGLES* surface);
void EndFrameGLES(VelmoDisplaySurfaceGLES* surface);
void PreparePresentGLES(VelmoDisplaySurfaceGLES* surface);
void PresentDrawableGLES(VelmoDisplaySurfaceGLES* surface);

// Called by the engine's GLES devices.
bool SetupGLESMainDisplay(int api);
bool AppShellIsGLESContextValid();
bool AppShellRecreateGLESContextIfLost(bool* recreated);
void MakeMainDisplayContextCurrent();
void AcquireGLESContext();
void ReleaseGLESContext();
void DestroyGLESContextHook();
