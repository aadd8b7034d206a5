#pragma once
// Sample.SampleSceneStreamer: brings another scene of the build settings in
// beside the loaded one without stopping it. delayFrames frames after its
// own first frame it loads sceneName additively on the loading thread
// (Application.LoadLevelAsync, not asked to finish within a frame), and a
// coroutine waits on the operation while this scene goes on drawing. It
// logs the frame the load began and the frame it completed, with the frames
// drawn in between.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace Sample
{
struct SampleSceneStreamer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleSceneStreamer);

    nabrix::Ref<System::String> sceneName;
    int32_t delayFrames;
    int32_t firstFrame;
    bool streaming;

    void Start();
    void Update();
    nabrix::Enumerator Stream();
};
} // namespace Sample
