#pragma once
// What the main thread's loading steps ask of the textures, which sit above
// this layer: textures read on the loading thread wait in an upload queue,
// and the main thread sends them to the device before it integrates the
// objects read with them, so their awakes find them uploaded. Null while no
// texture classes are set up (loading then uploads nothing).
//
// The awakes of objects read on the loading thread may read the pixels of
// textures read before them there, while the main thread uploads those
// textures. A texture scripts cannot read therefore keeps its memory copy
// after that upload until the loading thread can no longer read it: the
// loading steps say when (the thread waits for the main thread to integrate
// its load, or it has nothing to do).
struct LoadedTextureHooks
{
    void (*integrateQueuedUploads)() = nullptr;
    void (*releaseLoadingThreadReads)() = nullptr;
};

LoadedTextureHooks& GetLoadedTextureHooks();
// Run the hooks when they are set (main thread).
void IntegrateQueuedTextureUploads();
void ReleaseTexturesReadOnLoadingThread();
