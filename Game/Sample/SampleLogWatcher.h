#pragma once
// Sample.SampleLogWatcher: listens to the log while it is enabled
// (Application.RegisterLogCallback) and counts the lines it hears by type;
// after listenFrames frames it stops listening and logs what it heard:
// "the watcher heard 40 lines (0 warnings), the last 'countdown over ...'".
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
struct SampleLogWatcher : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleLogWatcher);

    // How long it listens, from its first frame.
    int32_t listenFrames;
    int32_t lines;
    int32_t warnings;
    nabrix::Ref<System::String> last;
    int32_t startFrame;
    bool listening;

    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
    void Heard(System::String* condition, System::String* stackTrace, VelmoEngine::LogType type);

private:
    void Listen(bool on);
};
} // namespace Sample
