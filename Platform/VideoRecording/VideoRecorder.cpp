#include "Platform/VideoRecording/VideoRecorder.h"

#include "Platform/Services/ServiceRecorder.h"

namespace VideoRecorder
{
namespace
{
const char kService[] = "VideoRecording";
bool g_Recording = false;
} // namespace

bool IsRecording()
{
    ServiceRecorder::Record(kService, "IsRecording", {g_Recording ? "true" : "false"});
    return g_Recording;
}

void StartRecording()
{
    ServiceRecorder::Record(kService, "StartRecording");
    g_Recording = true;
}

void StopRecording()
{
    ServiceRecorder::Record(kService, "StopRecording");
    g_Recording = false;
}

void SetMetadata(const std::string& key, const std::string& value)
{
    ServiceRecorder::Record(kService, "SetMetadata", {key, value});
}

void PlayLastRecording()
{
    ServiceRecorder::Record(kService, "PlayLastRecording");
}

void Show()
{
    ServiceRecorder::Record(kService, "Show");
}

void Reset()
{
    g_Recording = false;
}
} // namespace VideoRecorder
