/*
 * Flips a light on a timer and records its progress. Awake sets the wait and Start launches the
 * Blink coroutine, which does the switching, while Update separately adds up the time spent lit.
 * Note stamps each stage with its frame number.
 */
#include "Tests/Classes/Scripts/Blinker.h"

#include <string>

#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using Example::Blinker;

NABRIX_DEFINE_CLASS(Blinker, VelmoEngine::ScriptBehaviour, "Game", "Example", "Blinker")
{
    b.Field<&Blinker::interval>("interval");
    b.Field<&Blinker::switches>("switches");
    b.Field<&Blinker::lit>("lit");
    b.Field<&Blinker::litSeconds>("litSeconds");
    b.Field<&Blinker::updates>("updates");
    b.Field<&Blinker::log>("log", nabrix::kFieldAttrPrivate);
    b.Method<&Blinker::Awake>("Awake");
    b.Method<&Blinker::Start>("Start");
    b.Method<&Blinker::Update>("Update");
    b.Method<&Blinker::Blink>("Blink");
}

void Blinker::Awake()
{
    interval = 0.5f;
    Note("Awake");
}

void Blinker::Start()
{
    Note("Start");
    StartCoroutine(Blink()); // runs Blink up to its first yield now
}

void Blinker::Update()
{
    updates++;
    // A frame's time counts whole or not at all, by lit as it stands here.
    if (lit)
        litSeconds += VelmoEngine::Time::get_deltaTime();
}

nabrix::Enumerator Blinker::Blink()
{
    co_yield nullptr; // yield return null: go on next frame
    Note("Blinking");
    for (;;)
    {
        lit = !lit;
        switches++;
        // interval is read again on each pass, so a change takes effect from the next wait.
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(interval);
    }
}

void Blinker::Note(const char* what)
{
    const std::string entry = std::string(what) + "@" + std::to_string(VelmoEngine::Time::get_frameCount());
    System::String* text = nabrix::StringNewUtf8(entry.c_str());
    // The first entry gets no leading space: "Awake@0", then "Awake@0 Start@1".
    log = log == nullptr
              ? text
              : System::String::Concat(System::String::Concat(log, nabrix::StringNewUtf8(" ")), text);
}
