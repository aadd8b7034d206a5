#pragma once
// The gameplay-video recording and sharing kit's stand-in: there is no
// recorder here, so every call is recorded in the service recorder (service
// "VideoRecording") and the recording state follows the calls: a start
// begins a recording, a stop ends it, and a stop with none running changes
// nothing. The state query IsRecording is answered without a record (the
// recording indicator asks every frame). Main thread only.
#include <string>

namespace VideoRecorder
{
bool IsRecording();
void StartRecording();
void StopRecording();
void SetMetadata(const std::string& key, const std::string& value);
void PlayLastRecording();
// The sharing service's own screen.
void Show();
// Back to no recording and nothing recorded (a new run in one process).
void Reset();
} // namespace VideoRecorder
