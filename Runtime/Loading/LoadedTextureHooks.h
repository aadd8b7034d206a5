#pragma once
// What the main thread's loading steps ask of the textures, which sit above
// this layer: textures read on the loading thread wait in an upload queue,
// and the main thread sends them to the device before it integrates the
// objects read with them, so their awakes find them uploaded. Null while no
// texture classes are set up (loading then uploads nothing).
struct LoadedTextureHooks
{
    void (*integrateQueuedUploads)() = nullptr;
};

LoadedTextureHooks& GetLoadedTextureHooks();
// Runs the hook when it is set (main thread).
void IntegrateQueuedTextureUploads();
