/*
 * Counts log lines for a limited number of frames, then logs one summary. OnEnable registers Heard
 * as the log callback through Listen, Heard updates the counts and the last text, and Update ends
 * the listening once listenFrames have passed since Start. Listen is the one place that changes
 * the registration, so listening always matches it.
 */
#include "Game/Sample/SampleLogWatcher.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Time.h"

#include <string>
#include <vector>

using Sample::SampleLogWatcher;

NABRIX_DEFINE_CLASS(SampleLogWatcher, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleLogWatcher")
{
    b.Field<&SampleLogWatcher::listenFrames>("listenFrames");
    b.Field<&SampleLogWatcher::lines>("lines", nabrix::kFieldAttrPrivate);
    b.Field<&SampleLogWatcher::warnings>("warnings", nabrix::kFieldAttrPrivate);
    b.Field<&SampleLogWatcher::last>("last", nabrix::kFieldAttrPrivate);
    b.Field<&SampleLogWatcher::startFrame>("startFrame", nabrix::kFieldAttrPrivate);
    b.Field<&SampleLogWatcher::listening>("listening", nabrix::kFieldAttrPrivate);
    b.Method<&SampleLogWatcher::OnEnable>("OnEnable");
    b.Method<&SampleLogWatcher::OnDisable>("OnDisable");
    b.Method<&SampleLogWatcher::Start>("Start");
    b.Method<&SampleLogWatcher::Update>("Update");
    b.Method<&SampleLogWatcher::Heard>("Heard");
}

void SampleLogWatcher::Listen(bool on)
{
    // A watcher that has already stopped returns here, so disabling it later does not register a
    // null callback a second time.
    if (on == listening)
        return;
    listening = on;
    using VelmoEngine::Application;
    Application::RegisterLogCallback(
        on ? nabrix::MakeDelegate<Application::LogCallback, &SampleLogWatcher::Heard>(this) : nullptr);
}

// The first enabling comes before Start, while startFrame is still 0, so the zero test lets it
// listen.
void SampleLogWatcher::OnEnable()
{
    // Only until its time is up: a second enabling after that hears nothing.
    if (startFrame == 0 || VelmoEngine::Time::get_frameCount() - startFrame < listenFrames)
        Listen(true);
}

void SampleLogWatcher::OnDisable()
{
    // The handler goes with the watcher: the log never calls a gone object.
    Listen(false);
}

void SampleLogWatcher::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
}

void SampleLogWatcher::Update()
{
    if (!listening || VelmoEngine::Time::get_frameCount() - startFrame < listenFrames)
        return;
    // Stops before the report is logged, so the watcher does not count its own line or overwrite
    // last with it.
    Listen(false);
    std::vector<char> text;
    // If nothing was heard last is null and text stays empty, and the report shows '' instead of
    // reading an empty buffer.
    if (last.Get() != nullptr)
        nabrix::StringToUtf8(last.Get(), text);
    LogAtFrame("the watcher heard " + std::to_string(lines) + " lines (" + std::to_string(warnings) +
               " warnings), the last '" + (text.empty() ? std::string() : std::string(text.data())) + "'");
}

void SampleLogWatcher::Heard(System::String* condition, System::String*, VelmoEngine::LogType type)
{
    lines++;
    if (type == VelmoEngine::LogType::Warning)
        warnings++;
    last = condition;
}
