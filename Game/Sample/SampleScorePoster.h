#pragma once
// Sample.SampleScorePoster: when the level starts it tallies a score on a
// worker thread (an asynchronous delegate call it waits for), writes the
// score line through String.Format (and shows it on a label it mirrors for
// a right-to-left layout), keeps the run in two score tables it
// makes (script objects, one by its type, one by its class name) and builds the form a score board takes
// (the text fields alone, URL-encoded, then with a Latin-1 greeting and the
// run's replay, kept in a file until the post is done, which makes it
// multipart); a set number of frames
// later it posts the form to its address; when the post has answered or failed it logs what came back and
// raises its "posted" event, whose listeners the level stores; then it
// destroys today's table.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Transform;
namespace UI
{
struct Text;
}
namespace Events
{
struct VelmoEvent;
}
} // namespace VelmoEngine

namespace Sample
{
struct SampleScoreTable;

struct SampleScorePoster : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleScorePoster);

    nabrix::Ref<System::String> player;
    int32_t stars;
    int32_t starsInAll;
    float seconds;
    // Where the form goes, and how many frames after the start.
    nabrix::Ref<System::String> address;
    int32_t postAfterFrames;
    nabrix::Ref<VelmoEngine::Events::VelmoEvent> posted;
    // The encodings the greeting may go in, the preferred first.
    nabrix::Ref<nabrix::ArrayOf<System::String*>> greetingEncodings;
    // The label that shows the score at the top right, and whether the
    // layout reads right to left (the label then mirrors to the top left).
    nabrix::Ref<VelmoEngine::UI::Text> scoreLabel;
    bool rightToLeft;
    // What the tally made of the stars.
    int32_t score;
    int32_t audits;
    // Today's runs and those of all time, made when the level starts.
    nabrix::Ref<SampleScoreTable> today;
    nabrix::Ref<SampleScoreTable> allTime;

    void Start();
    nabrix::Enumerator Post();
    // The score for the stars: run on a worker by the asynchronous call.
    void Tally();
    // Counts the tallies.
    void Audit();
    // Measures the score label's text with a generator of its own.
    void MeasureLabel();
    void Greetings();
    // The posted event's listeners, as the level names them.
    void ShowNote(System::String* note);
    void Cheer(float loudness);
    void PointAt(VelmoEngine::Transform* mark);
    void Done();
};
} // namespace Sample
