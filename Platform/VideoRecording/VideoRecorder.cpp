/*
 * Logs each action call with ServicesRecorder and keeps one flag, which start sets, stop and reset
 * clear, and IsRecording returns.
 */
#include "Platform/VideoRecording/VideoRecorder.h"

#include "Platform/Services/ServicesRecorder.h"

namespace VideoRecorder
{
namespace
{
const char kService[] = "VideoRecording";
bool g_Recording = false;
} // namespace

// A state query the recording indicator makes every frame: answered, not
// recorded.
bool IsRecording()
{
    return g_Recording;
}

void StartRecording()
{
    ServicesRecorder::Record(kService, "StartRecording");
    g_Recording = true;
}

void StopRecording()
{
    // Recorded even when nothing is running; the flag then just stays false.
    ServicesRecorder::Record(kService, "StopRecording");
    g_Recording = false;
}

void SetMetadata(const std::string& key, const std::string& value)
{
    // Key and value travel as the record's arguments, in that order.
    ServicesRecorder::Record(kService, "SetMetadata", {key, value});
}

void PlayLastRecording()
{
    ServicesRecorder::Record(kService, "PlayLastRecording");
}

void Show()
{
    ServicesRecorder::Record(kService, "Show");
}

void Reset()
{
    g_Recording = false;
}
} // namespace VideoRecorder
