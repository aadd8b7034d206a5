/*
 * Loads a named scene beside the running one, once, after a set number of frames. Start notes the
 * frame, Update waits for the delay to pass and then starts the Stream coroutine, which lives
 * through the whole load. The streaming flag is set there and not cleared, so a load that fails is
 * not tried again.
 */
#include "Game/Sample/SampleSceneStreamer.h"

#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Nabrix/StringUtf8.h"

#include <string>

using Sample::SampleSceneStreamer;

NABRIX_DEFINE_CLASS(SampleSceneStreamer, VelmoEngine::ScriptBehaviour, "Game", "Sample",
                    "SampleSceneStreamer")
{
    b.Field<&SampleSceneStreamer::sceneName>("sceneName");
    b.Field<&SampleSceneStreamer::delayFrames>("delayFrames");
    b.Field<&SampleSceneStreamer::firstFrame>("firstFrame",
                                              nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SampleSceneStreamer::streaming>("streaming",
                                             nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&SampleSceneStreamer::Start>("Start");
    b.Method<&SampleSceneStreamer::Update>("Update");
    b.Method<&SampleSceneStreamer::Stream>("Stream");
}

void SampleSceneStreamer::Start()
{
    firstFrame = VelmoEngine::Time::get_frameCount();
}

void SampleSceneStreamer::Update()
{
    // Started at frame 100 with a delay of 30, this lets frame 130 through. A delay of 0 or less
    // lets the first Update through.
    if (streaming || VelmoEngine::Time::get_frameCount() - firstFrame < delayFrames)
        return;
    // Once: the coroutine holds the load until it completes.
    streaming = true;
    StartCoroutine(Stream());
}

nabrix::Enumerator SampleSceneStreamer::Stream()
{
    const int32_t began = VelmoEngine::Time::get_frameCount();
    std::string name;
    // Copied before the wait, so both log lines name the scene that was asked for, even if the
    // field changes meanwhile.
    nabrix::StringToUtf8(sceneName.Get(), name);
    nabrix::Ref<VelmoEngine::AsyncOperation> load =
        VelmoEngine::Application::LoadLevelAsync(sceneName, -1, true, false);
    // A scene the build settings lack was logged by the load itself.
    if (load == nullptr)
        co_return;
    VelmoEngine::Debug::Log(nabrix::StringNewUtf8(
        ("SampleSceneStreamer: streaming " + name + " in from frame " + std::to_string(began)).c_str()));
    // The coroutine resumes here when the operation is complete, so the frame read next is the one
    // the load ended on.
    co_yield load.Get();
    const int32_t done = VelmoEngine::Time::get_frameCount();
    VelmoEngine::Debug::Log(
        nabrix::StringNewUtf8(("SampleSceneStreamer: " + name + " came in at frame " + std::to_string(done) +
                               ", " + std::to_string(done - began) + " frames after the load began")
                                  .c_str()));
}
