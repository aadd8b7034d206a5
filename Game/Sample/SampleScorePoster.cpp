/*
 * Carries one run's score from tally to posted result, and logs each step. Start launches Post as
 * a coroutine. Post has the score computed on a worker, writes it to the label, the preferences
 * and two score tables, packs it into a form with a replay file, waits some frames, sends it
 * twice, and at the end raises the posted event. The score field links the steps: Tally sets it
 * and the later steps read it, so the tally must finish first. MeasureLabel and Greetings are side
 * reports run on the way, while ShowNote, Cheer, PointAt and Done just log when called.
 */
#include "Game/Sample/SampleScorePoster.h"
#include "Game/Sample/SampleLog.h"
#include "Game/Sample/SampleScoreTable.h"

#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/PlayerPrefs.h"
#include "Managed/VelmoEngine/Profiler.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/TextGenerator.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Managed/VelmoEngine/WWWForm.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Nabrix/Corlib/AsyncResult.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Nabrix/Corlib/Formatting.h"
#include "Platform/Nabrix/Corlib/IO.h"
#include "Platform/Nabrix/Corlib/Text.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

using Sample::SampleScorePoster;
using System::Text::Encoding;

// Each entry pairs a C++ member with a name written out as a string, so renaming a member leaves
// its registered name unchanged. Post calls MeasureLabel and Greetings directly, and they have no
// entry here.
NABRIX_DEFINE_CLASS(SampleScorePoster, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleScorePoster")
{
    using S = SampleScorePoster;
    b.Field<&S::player>("player");
    b.Field<&S::stars>("stars");
    b.Field<&S::starsInAll>("starsInAll");
    b.Field<&S::seconds>("seconds");
    b.Field<&S::address>("address");
    b.Field<&S::postAfterFrames>("postAfterFrames");
    b.Field<&S::posted>("posted");
    b.Field<&S::greetingEncodings>("greetingEncodings");
    b.Field<&S::scoreLabel>("scoreLabel");
    b.Field<&S::rightToLeft>("rightToLeft");
    // From here some fields carry the private attribute: score, today and allTime, and audits
    // further down among the methods. Post and its helpers fill these while running.
    b.Field<&S::score>("score", nabrix::kFieldAttrPrivate);
    b.Field<&S::today>("today", nabrix::kFieldAttrPrivate);
    b.Field<&S::allTime>("allTime", nabrix::kFieldAttrPrivate);
    b.Method<&S::Start>("Start");
    b.Method<&S::Post>("Post");
    b.Method<&S::Tally>("Tally");
    b.Method<&S::Audit>("Audit");
    b.Field<&S::audits>("audits", nabrix::kFieldAttrPrivate);
    b.Method<&S::ShowNote>("ShowNote");
    b.Method<&S::Cheer>("Cheer");
    b.Method<&S::PointAt>("PointAt");
    b.Method<&S::Done>("Done");
}

namespace
{
System::String* PosterString(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// String.Format over the values given.
std::string PosterFormat(const char* format, std::initializer_list<System::Object*> values)
{
    // The position in the list is the placeholder's number, so the first value answers {0}. The
    // array holds objects, so numbers have to go through Boxed first, while strings can be passed
    // as they are.
    auto* args = nabrix::ArrayOf<System::Object*>::New((int32_t)values.size());
    int32_t i = 0;
    for (System::Object* value : values)
        args->Items()[i++] = value;
    return Sample::LogText(nabrix::StringFormat(PosterString(format), args));
}

// The box takes the type the caller passes, and that type decides which formats apply. This is why
// callers write Boxed(double(seconds)) or keep an integer type where D6 or X8 is used.
template <class T> System::Object* Boxed(T value)
{
    return nabrix::BoxResult(T(value));
}

// The answer depends on what the form holds at the time of the call. Post asks once while there
// are text fields alone and again after the replay is added, and gets two different types.
std::string ContentType(VelmoEngine::WWWForm* form)
{
    nabrix::Ref<System::Collections::Hashtable> headers = form->get_headers();
    return Sample::LogText(static_cast<System::String*>(headers->get_Item(PosterString("Content-Type"))));
}
} // namespace

void SampleScorePoster::Start()
{
    // Post pauses for frames and for downloads, so it is handed to the engine to be resumed and
    // not called for a result.
    StartCoroutine(Post());
}

void SampleScorePoster::Audit()
{
    // Post runs this once together with Tally and then runs Tally without it, so the audit count
    // in its first two log lines should be equal.
    audits++;
}

void SampleScorePoster::Tally()
{
    // A star is worth 1250, and having all of them adds 5000: 3 of 3 gives 3750 + 5000 = 8750,
    // while 2 of 3 gives 2500. The score is assigned and not added to, so Post can run this twice
    // and keep the same result.
    score = stars * 1250 + (stars == starsInAll ? 5000 : 0);
}

namespace
{
std::string TableText(Sample::SampleScoreTable* table)
{
    // The engine's own test is used because a destroyed object can still sit behind a reference
    // that is not null. Post relies on this at its end, when it prints the table it has just
    // destroyed.
    if (!VelmoEngine::Object::op_Implicit(table))
        return "gone";
    return Sample::LogText(table->get_name().Get()) + " " + std::to_string(table->runs) +
           (table->runs == 1 ? " run" : " runs") + ", best " + std::to_string(table->best) + " by " +
           Sample::LogText(table->holder.Get());
}

// The first of the names the runtime knows; UTF-8 when it knows none.
Encoding* FirstKnownEncoding(nabrix::ArrayOf<System::String*>* names)
{
    // Names are tried in order and the first that resolves wins. With an unknown name followed by
    // iso-8859-1, one skip is logged and Latin-1 is returned. A null array runs no pass and falls
    // through to UTF-8.
    for (int32_t i = 0; names != nullptr && i < names->Length(); i++)
        try
        {
            return Encoding::GetEncoding((*names)[i]);
        }
        catch (const nabrix::ManagedException& e)
        {
            // Only the first line: the rest names the parameter.
            std::string text = Sample::LogText(static_cast<System::Exception*>(e.Get())->get_Message());
            // Without a line break, find gives npos and substr keeps the whole message.
            Sample::LogAtFrame("score greeting skips " + Sample::LogText((*names)[i]) + ": " +
                               text.substr(0, text.find('\n')));
        }
    return Encoding::get_UTF8();
}
} // namespace

nabrix::Enumerator SampleScorePoster::Post()
{
    // The tally runs on a worker; the board waits for it before it writes.
    // The audit rides along on the same call, then leaves it.
    using TallyCall = VelmoEngine::Events::VelmoAction;
    // The combined delegate runs Tally first and Audit second. Combine returns the base delegate
    // type, hence the cast back.
    nabrix::Ref<TallyCall> tally = static_cast<TallyCall*>(
        System::Delegate::Combine(nabrix::MakeDelegate<TallyCall, &SampleScorePoster::Tally>(this),
                                  nabrix::MakeDelegate<TallyCall, &SampleScorePoster::Audit>(this)));
    // No callback is given. The string is the call's state object, which travels with the call and
    // is read back for the log line below. Tally and Audit run off the main thread here, so they
    // should keep to plain fields and stay away from engine objects.
    nabrix::Ref<System::IAsyncResult> call = tally->BeginInvoke(nullptr, PosterString("the tally"));
    // Blocks until the worker is done. Reading score or audits before this line would race with
    // the worker.
    tally->EndInvoke(call.Get());
    LogAtFrame("score " + Sample::LogText(static_cast<System::String*>(call->get_AsyncState().Get())) +
               " came back from a worker: " + std::to_string(score) + ", audited " + std::to_string(audits));
    // Remove matches by target and method, so a newly made delegate for Audit takes out the one
    // combined earlier. What is left is Tally alone.
    tally = static_cast<TallyCall*>(System::Delegate::Remove(
        tally.Get(), nabrix::MakeDelegate<TallyCall, &SampleScorePoster::Audit>(this)));
    // A plain Invoke runs on the current thread and returns when Tally has finished, so no waiting
    // is needed.
    tally->Invoke();
    LogAtFrame("score tallied again without the audit: " + std::to_string(score) + ", audited " +
               std::to_string(audits));

    // One line of the score board: the name left-aligned, the score with
    // group separators, the share of the stars, the best as six digits,
    // the time as it round-trips and the run's tag in hexadecimal.
    const int64_t best = int64_t(score) * 3;
    // Unsigned multiplication wraps at 32 bits by definition, so the same score gives the same tag
    // on each run: 8750 gives CC215FCE. The line above widens the score before multiplying, since
    // three times a score over 715,827,882 would not fit in 32 bits.
    const uint32_t tag = uint32_t(score) * 2654435761u;
    // Doubled braces print as single ones, so the last column reads {new}. A best of 26250 prints
    // as 026250 under D6. The divisor falls back to 1 when starsInAll is not positive, which
    // avoids dividing by zero.
    LogAtFrame("score board |" +
               PosterFormat("{0,-8}|{1,9:N0}|{2,5:P0}|{3:D6}|{4:R} s|{5:X8}|{{{6}}}",
                            {player.Get(), Boxed(score),
                             Boxed(double(stars) / double(starsInAll > 0 ? starsInAll : 1)), Boxed(best),
                             Boxed(double(seconds)), Boxed(tag), PosterString("new")}));

    // MeasureLabel uses scoreLabel without testing it, so its call has to stay inside this block.
    if (VelmoEngine::Object::op_Implicit(scoreLabel))
    {
        scoreLabel->set_text(
            nabrix::StringNewUtf8(PosterFormat("{0} {1:N0}", {player.Get(), Boxed(score)}).c_str()));
        // As gives null when the transform is not a RectTransform, and mirroring is then skipped.
        auto* place = nabrix::As<VelmoEngine::RectTransform>(scoreLabel->get_transform().Get());
        if (rightToLeft && place != nullptr)
        {
            // Axis 0 is the horizontal one. The log line after it reads the anchors, pivot and
            // position once they have been flipped.
            VelmoEngine::RectTransformUtility::FlipLayoutOnAxis(place, 0, false, true);
            LogAtFrame("score label mirrored: anchored at " +
                       Sample::LogText(place->get_anchorMin().ToString()) + ", pivot " +
                       Sample::LogText(place->get_pivot().ToString()) + ", placed at " +
                       Sample::LogText(place->get_anchoredPosition().ToString()));
        }
        // Comes after set_text because it measures the text the label holds at that moment.
        MeasureLabel();
    }

    // The best run on this device, kept in the preferences.
    using VelmoEngine::PlayerPrefs;
    // Has to be read before the block below overwrites the two keys, or the log would show this
    // run as its own predecessor. HasKey tells a device with no record from one with stored
    // values.
    const std::string before =
        PlayerPrefs::HasKey(PosterString("best score"))
            ? PosterFormat("{0:N0} in {1:F2} s", {Boxed(PlayerPrefs::GetInt(PosterString("best score"))),
                                                  Boxed(PlayerPrefs::GetFloat(PosterString("best time")))})
            : std::string("none");
    // A missing key reads as 0, so a first run with any positive score is stored. The comparison
    // is strict: an equal score keeps the earlier time. Score and time are written together so
    // that the stored time belongs to the stored score.
    if (score > PlayerPrefs::GetInt(PosterString("best score")))
    {
        PlayerPrefs::SetInt(PosterString("best score"), score);
        PlayerPrefs::SetFloat(PosterString("best time"), seconds);
        // Writes the preferences out now and does not leave it to the application's exit.
        PlayerPrefs::Save();
    }
    // The board's own short forms: the score in six digits, the time to a
    // tenth of a second, and the stars as the boxed number prints itself.
    LogAtFrame("score in short " + Sample::LogText(nabrix::Int32ToString(score, PosterString("D6"))) +
               " in " + Sample::LogText(nabrix::DoubleToString(double(seconds), PosterString("F1"))) +
               " s with " + Sample::LogText(nabrix::BoxResult(stars)->ToString()) + " stars");
    // Both values are read back from the preferences, so the line shows the kept best even when
    // this run did not beat it.
    LogAtFrame(
        "score best on this device was " + before + ", now " +
        PosterFormat("{0:N0} in {1:F2} s", {Boxed(PlayerPrefs::GetInt(PosterString("best score"), 0)),
                                            Boxed(PlayerPrefs::GetFloat(PosterString("best time"), 0.0f))}));

    // Today's table by its type, the all-time one by its class name.
    today = VelmoEngine::ScriptableObject::CreateInstance<SampleScoreTable>();
    // Creating by name returns the general object type, so the result is cast to the table type
    // before it is stored.
    allTime = nabrix::Cast<SampleScoreTable>(
        VelmoEngine::ScriptableObject::CreateInstance(PosterString("SampleScoreTable")).Get());
    if (VelmoEngine::Object::op_Implicit(today) && VelmoEngine::Object::op_Implicit(allTime))
    {
        today->set_name(PosterString("today"));
        allTime->set_name(PosterString("all time"));
        // This entry goes into the all-time table alone, so the two tables can report different
        // holders for the same run.
        allTime->Record(PosterString("Ada"), 9000);
        today->Record(player.Get(), score);
        allTime->Record(player.Get(), score);
        LogAtFrame("score tables: " + TableText(today.Get()) + "; " + TableText(allTime.Get()));
    }
    System::Type* tableType =
        static_cast<System::Type*>(nabrix::GetSystemType(SampleScoreTable::StaticClass()));
    // The last check compares the single object found with this one, so a second SampleScorePoster
    // in the level can turn the answer to no.
    LogAtFrame("score board finds " +
               std::to_string(VelmoEngine::Object::FindObjectsOfType(tableType)->Length()) +
               " score tables (" +
               std::to_string(VelmoEngine::Resources::FindObjectsOfTypeAll(tableType)->Length()) +
               " with those not in the level) and itself by its type: " +
               (VelmoEngine::Object::FindObjectOfType<SampleScorePoster>().Get() == this ? "yes" : "no"));
    System::Type* mine = static_cast<System::Type*>(GetType());
    System::Type* behaviour =
        static_cast<System::Type*>(nabrix::GetSystemType(VelmoEngine::ScriptBehaviour::StaticClass()));
    LogAtFrame("score board is a " + Sample::LogText(mine->get_Name()) + " of " +
               Sample::LogText(mine->get_Namespace()) + ", on " +
               Sample::LogText(mine->get_BaseType()->get_FullName()) +
               ", a script behaviour: " + (mine->IsSubclassOf(behaviour) ? "yes" : "no"));

    // The text fields alone go URL-encoded.
    nabrix::Ref<VelmoEngine::WWWForm> form = nabrix::New<VelmoEngine::WWWForm>();
    form->AddField(PosterString("player"), player.Get());
    // Sent as plain digits, 8750, and not in the grouped form 8,750 that the label shows.
    form->AddField(PosterString("score"), nabrix::StringNewUtf8(std::to_string(score).c_str()));
    // The body is printed while it is still URL-encoded text, which fits in ASCII. Once the replay
    // is attached it contains raw bytes and could not be logged this way.
    LogAtFrame("score form " + Sample::LogText(Encoding::get_ASCII()->GetString(form->get_data().Get())) +
               " as " + ContentType(form.Get()));
    Greetings();
    // A greeting in Latin-1 and the run's replay as a file make it multipart.
    form->AddField(PosterString("greeting"),
                   nabrix::StringNewUtf8("gr\xc3\xbc\xc3\x9f"
                                         "e"),
                   FirstKnownEncoding(greetingEncodings.Get()));
    // The replay's moves, in a buffer of the next power of two, kept in a
    // file until the board has the score.
    // The file starts with the run's title in UTF-8 and a zero byte.
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> title =
        Encoding::get_UTF8()->GetBytes(nabrix::StringNewUtf8("Velmo's run \xe2\x80\x94 3 \xe2\x98\x85"));
    // Counted in bytes, not characters: the dash and the star take three bytes each, so the 17
    // characters of the title make 21 bytes.
    const int32_t titleLength = title->Length();
    // The added 1 makes room for the zero byte after the title. With a title of 21 bytes the
    // request is 35, which rounds up to 64.
    auto* moves = nabrix::ArrayOf<uint8_t>::New(VelmoEngine::Mathf::NextPowerOfTwo(13 + titleLength + 1));
    // The title fills indexes 0 to 20, index 21 is the zero, and the rest is i * 17 cut to a byte:
    // index 22 gives 374, stored as 118.
    for (int32_t i = 0; i < moves->Length(); i++)
        (*moves)[i] = i < titleLength ? (*title)[i] : (i == titleLength ? 0 : uint8_t(i * 17));
    nabrix::Ref<System::String> replayFile = System::IO::Path::Combine(
        VelmoEngine::Application::get_persistentDataPath().Get(), PosterString("run.replay"));
    System::IO::File::WriteAllBytes(replayFile.Get(), moves);
    // The bytes read from disk, not the array in memory, are what the form later carries, so the
    // upload also proves the file was written whole.
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> replay = System::IO::File::ReadAllBytes(replayFile.Get());
    int32_t titleEnd = 0;
    // The length is tested first, so a file without a zero byte ends the scan at its last byte.
    // Here it stops at 21, and decoding that many bytes keeps the move bytes out of the text.
    while (titleEnd < replay->Length() && (*replay)[titleEnd] != 0)
        titleEnd++;
    LogAtFrame("score replay kept: " + std::to_string(replay->Length()) + " bytes, '" +
               Sample::LogText(Encoding::get_UTF8()->GetString(replay.Get(), 0, titleEnd)) + "'");
    // From here on the form's body and content type are multipart, which is why the type is asked
    // for again below.
    form->AddBinaryData(PosterString("replay"), replay.Get(), PosterString("run.replay"));
    // The kept file also read back as the board's uploader reads it, by its
    // file URL, at low priority while the run settles.
    const std::string replayURL = "file://" + Sample::LogText(replayFile.Get());
    // The file has to stay on disk until this download is finished. Post waits for it near the end
    // and deletes the file after that.
    nabrix::Ref<VelmoEngine::WWW> readBack = nabrix::New<VelmoEngine::WWW>(PosterString(replayURL.c_str()));
    readBack->set_threadPriority(VelmoEngine::ThreadPriority::Low);
    const std::string type = ContentType(form.Get());
    // Cutting at the semicolon drops the parameters, such as the multipart boundary, and leaves
    // the bare type.
    LogAtFrame("score form of " + std::to_string(form->get_data()->Length()) + " bytes as " +
               type.substr(0, type.find(';')));

    // The board takes the score once the run has settled, as the form and
    // as JSON with a header of its own; their answers come when they come,
    // so the lines after them name no frame.
    for (int32_t frame = 0; frame < postAfterFrames; frame++)
        co_yield nullptr;
    // Reached after one empty yield for each frame counted in postAfterFrames. Zero or a negative
    // value comes straight here.
    LogAtFrame("score posting to " + Sample::LogText(address.Get()));
    // Creating the request starts it, so this post and the JSON one below are under way together
    // before either is waited for.
    nabrix::Ref<VelmoEngine::WWW> post = nabrix::New<VelmoEngine::WWW>(address.Get(), form.Get());
    // The doubled braces become the object's own braces, and {1} has no format so the number stays
    // valid JSON: a score of 8750 ends the text with "score":8750}.
    const std::string json =
        PosterFormat("{{\"player\":\"{0}\",\"score\":{1}}}", {player.Get(), Boxed(score)});
    auto* jsonHeaders = nabrix::New<VelmoEngine::WWW::StringDictionary>();
    jsonHeaders->set_Item(PosterString("Content-Type"), PosterString("application/json"));
    // The question mark opens the query, so address is expected to come without one. The name is
    // escaped because a space or an ampersand in it would otherwise break the parameter.
    const std::string jsonAddress = Sample::LogText(address.Get()) + "?format=json&player=" +
                                    Sample::LogText(VelmoEngine::WWW::EscapeURL(player.Get()).Get());
    nabrix::Ref<VelmoEngine::WWW> jsonPost = nabrix::New<VelmoEngine::WWW>(
        PosterString(jsonAddress.c_str()), Encoding::get_UTF8()->GetBytes(PosterString(json.c_str())),
        jsonHeaders);
    // The order of the two waits does not matter, because both answers are handled after both have
    // arrived.
    co_yield post.Get();
    co_yield jsonPost.Get();
    for (VelmoEngine::WWW* sent : {post.Get(), jsonPost.Get()})
    {
        const std::string error = Sample::LogText(sent->get_error().Get());
        const std::string to = Sample::LogText(sent->get_url().Get());
        // A null error and an empty one both count as success. The failure line also reports
        // progress, headers and text length, which shows how far the request got.
        if (sent->get_error().Get() != nullptr && !error.empty())
            VelmoEngine::Debug::LogWarning(
                PosterString(("score not posted to " + to + ": " + error + " (" +
                              PosterFormat("{0:P0}", {Boxed(sent->get_progress())}) + ", " +
                              std::to_string(sent->get_responseHeaders()->get_Count()) + " headers, " +
                              std::to_string(sent->get_text()->get_Length()) + " characters)")
                                 .c_str()),
                this);
        else
            VelmoEngine::Debug::Log(PosterString(
                ("score posted to " + to + ", the board answered " + Sample::LogText(sent->get_text().Get()))
                    .c_str()));
        // Goes last in the pass, since the error, address, headers and text are all read from the
        // request above.
        sent->Dispose();
    }
    // This request was started before the frames were waited out, so it may well be finished
    // already.
    co_yield readBack.Get();
    {
        VelmoEngine::WWW* back = readBack.Get();
        const std::string error = Sample::LogText(back->get_error().Get());
        nabrix::Ref<nabrix::ArrayOf<uint8_t>> bytes = back->get_bytes();
        int32_t end = 0;
        // The same scan as on the file's bytes earlier, now over what the URL delivered. With 64
        // bytes and a title of 21, the two log lines should quote the same title.
        while (end < bytes->Length() && (*bytes)[end] != 0)
            end++;
        VelmoEngine::Debug::Log(PosterString(
            ("score replay read back: " +
             std::string(back->get_error().Get() != nullptr && !error.empty() ? error : "no error") + ", " +
             std::to_string(bytes->Length()) + " bytes, " +
             std::to_string(back->get_responseHeaders()->get_Count()) + " headers, its text " +
             std::to_string(back->get_text()->get_Length()) + " characters, '" +
             Sample::LogText(Encoding::get_UTF8()->GetString(bytes.Get(), 0, end)) + "'")
                .c_str()));
        back->Dispose();
    }
    // Safe to remove only now that the form has its own array and the file URL has been read and
    // disposed.
    System::IO::File::Delete(replayFile.Get());
    VelmoEngine::Debug::Log(
        PosterString((std::string("score replay ") +
                      (System::IO::File::Exists(replayFile.Get()) ? "still kept" : "removed"))
                         .c_str()));
    // Without an event the coroutine ends here, so the table is not destroyed and no unload is
    // started.
    if (posted.Get() == nullptr)
        co_return;
    VelmoEngine::Debug::Log(PosterString(("score raises " + Sample::LogText(posted->ToString())).c_str()));
    posted->Invoke();
    // Today's table goes at the end of this frame.
    VelmoEngine::Object::Destroy(today.Get());
    co_yield nullptr;
    // What the tables held goes with them; the board waits for the unload.
    nabrix::Ref<VelmoEngine::AsyncOperation> unloading = VelmoEngine::Resources::UnloadUnusedAssets();
    // Yielding the operation holds the coroutine until the unload is complete, so the last line
    // describes the tables as they are afterwards.
    co_yield unloading.Get();
    VelmoEngine::Debug::Log(PosterString(
        ("score tables after the post: " + TableText(today.Get()) + "; " + TableText(allTime.Get()))
            .c_str()));
}

// The label's text measured as the board sizes the plate behind it: at the
// label's own settings in a wide box, then fitted by size into a box too
// small for it, and whether the label's font can show the run's star.
void SampleScorePoster::MeasureLabel()
{
    nabrix::Ref<VelmoEngine::TextGenerator> measure = nabrix::New<VelmoEngine::TextGenerator>();
    // These are the label's own settings for a box of 400 by 60. The same structure is changed
    // further down for the second measurement, so the first must be finished before then.
    VelmoEngine::TextGenerationSettings settings =
        scoreLabel->GetGenerationSettings(VelmoEngine::Vector2{400, 60});
    System::String* text = scoreLabel->get_text().Get();
    const bool wide = measure->Populate(text, settings);
    // Both arrays are taken before the generator is filled again, because the second Populate
    // replaces its results.
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::UICharInfo>> characters = measure->GetCharactersArray();
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::UILineInfo>> lines = measure->GetLinesArray();
    // The label reads as name, space, score, so index 6 is the first digit when the name has five
    // letters: 0 to 4 for the name, 5 for the space.
    const int32_t digit = 6; // where "8,750" starts
    // The length test guards the index. Subtracting the first character's position gives a
    // distance along the line that does not depend on where the text is anchored.
    const std::string widths =
        characters->Length() > digit
            ? PosterFormat("the score from {0:F1} across, {1:F1} wide",
                           {Boxed(double((*characters)[digit].cursorPos.x - (*characters)[0].cursorPos.x)),
                            Boxed(double((*characters)[digit].charWidth))})
            : std::string("no score");
    LogAtFrame("score label measured " + std::string(wide ? "whole" : "not at all") + ": " +
               std::to_string(measure->get_characterCount()) + " characters on " +
               std::to_string(measure->get_lineCount()) + " line (" + std::to_string(lines->Length()) +
               " listed, the first from character " +
               std::to_string(lines->Length() > 0 ? (*lines)[0].startCharIdx : -1) + "), " + widths);
    settings.resizeTextForBestFit = true;
    settings.resizeTextMinSize = 6;
    // The label's own size is the upper limit, so fitting can shrink the text down to 6 but not
    // enlarge it.
    settings.resizeTextMaxSize = settings.fontSize;
    settings.generationExtents = VelmoEngine::Vector2{60, 20};
    const bool fitted = measure->Populate(text, settings);
    VelmoEngine::Font* font = settings.font.Get();
    // The fitted size means something only after the second Populate. The font may be null, so
    // each question about it is guarded and then answers fixed or no.
    LogAtFrame("score label fitted into 60 x 20 " + std::string(fitted ? "at" : "not even at") + " size " +
               std::to_string(measure->get_fontSizeUsedForBestFit()) + " of " +
               std::to_string(settings.fontSize) + "; its font " +
               (font != nullptr && font->get_dynamic() ? "dynamic" : "fixed") + ", with a star " +
               (font != nullptr && font->HasCharacter(u'\u2605') ? "yes" : "no") + ", with a V " +
               (font != nullptr && font->HasCharacter(u'V') ? "yes" : "no"));
    // Follows the last read of the generator's counts and sizes.
    measure->Dispose();

    // The engine's own font, which a label without one of its own takes:
    // the label's is it; asked for as a texture, the same path gives the
    // font's texture; a request without a name is refused.
    using VelmoEngine::Resources;
    nabrix::Ref<VelmoEngine::Object> builtIn = Resources::GetBuiltinResource(
        VelmoEngine::TypeOf<VelmoEngine::Font>().Get(), PosterString("Arial.ttf"));
    // The path is the same as above and the requested type alone differs, so the type is what
    // selects the font or its texture.
    nabrix::Ref<VelmoEngine::Object> asTexture = Resources::GetBuiltinResource(
        VelmoEngine::TypeOf<VelmoEngine::Texture2D>().Get(), PosterString("Arial.ttf"));
    std::string unnamed = "given";
    try
    {
        Resources::GetBuiltinResource(VelmoEngine::TypeOf<VelmoEngine::Font>().Get(), PosterString(""));
    }
    catch (const nabrix::ManagedException& e)
    {
        unnamed =
            "refused (" + Sample::LogText(static_cast<System::Exception*>(e.Get())->get_Message()) + ")";
    }
    // The texture is tested before its name is asked for, so a lookup that finds nothing is logged
    // as none.
    LogAtFrame("score label's font is the built-in " + ObjectName(builtIn.Get()) + ": " +
               (VelmoEngine::Object::op_Equality(builtIn.Get(), font) ? "yes" : "no") + "; as a texture " +
               (VelmoEngine::Object::op_Implicit(asTexture.Get()) ? "its " + ObjectName(asTexture.Get())
                                                                  : std::string("none")) +
               ", without a name " + unnamed + "; memory in use " +
               (VelmoEngine::Profiler::GetTotalAllocatedMemory() > 0 ? "counted" : "none"));
}

void SampleScorePoster::ShowNote(System::String* note)
{
    VelmoEngine::Debug::Log(PosterString(("score note: " + Sample::LogText(note)).c_str()));
}

void SampleScorePoster::Cheer(float loudness)
{
    // Prints one decimal: a loudness of 2.34 is logged as 2.3.
    VelmoEngine::Debug::Log(
        PosterString(("score cheer " + PosterFormat("{0:F1}", {Boxed(loudness)})).c_str()));
}

void SampleScorePoster::PointAt(VelmoEngine::Transform* mark)
{
    VelmoEngine::Debug::Log(PosterString(("score points at " + ObjectName(mark)).c_str()));
}

void SampleScorePoster::Done()
{
    VelmoEngine::Debug::Log(PosterString("score posting done"));
}

namespace
{
std::string Hex(nabrix::ArrayOf<uint8_t>* bytes)
{
    std::string out;
    char two[4];
    for (int32_t i = 0; i < bytes->Length(); ++i)
    {
        // The buffer needs three characters, two digits and the terminator. The padding keeps each
        // byte at two digits, so 0x0A gives 0A and the unseparated output can still be split into
        // bytes.
        std::snprintf(two, sizeof two, "%02X", unsigned((*bytes)[i]));
        out += two;
    }
    return out;
}

nabrix::ArrayOf<uint8_t>* BytesOf(std::initializer_list<uint8_t> values)
{
    auto* bytes = nabrix::ArrayOf<uint8_t>::New(int32_t(values.size()));
    int32_t i = 0;
    for (uint8_t value : values)
        (*bytes)[i++] = value;
    return bytes;
}
} // namespace

// The board greets in each encoding a board may take: the bytes of a
// greeting with a zombie (a character past the first 65,536) in each, and
// the text each gives back; then bytes no text made, as each decodes them.
void SampleScorePoster::Greetings()
{
    // "Grüß 🧟" with the zombie as its surrogate pair.
    const char16_t greeting[] = u"Gr\u00fc\u00df \U0001F9DF";
    // The array size counts the closing zero, so one is taken off. That leaves 7 units: five for
    // the letters and the space, two for the zombie.
    nabrix::Ref<System::String> text =
        nabrix::StringNewUtf16(greeting, int32_t(sizeof greeting / sizeof greeting[0]) - 1);
    for (const char* name : {"utf-8", "utf-16", "utf-16BE", "us-ascii", "iso-8859-1"})
    {
        Encoding* encoding = Encoding::GetEncoding(PosterString(name));
        // The sizes show the encodings apart: utf-8 needs 1+1+2+2+1+4 = 11 bytes, and both utf-16
        // forms need 14, differing in byte order.
        nabrix::Ref<nabrix::ArrayOf<uint8_t>> bytes = encoding->GetBytes(text.Get());
        nabrix::Ref<System::String> back = encoding->GetString(bytes.Get());
        // ASCII and Latin-1 have no code for the zombie, so their text cannot come back the same
        // and is printed instead.
        LogAtFrame("greeting in " + Sample::LogText(encoding->get_WebName()) + ": " +
                   std::to_string(bytes->Length()) + " bytes " + Hex(bytes.Get()) + ", back " +
                   (System::String::op_Equality(back.Get(), text.Get())
                        ? "the same"
                        : "'" + Sample::LogText(back.Get()) + "'"));
    }
    // A lone half of a pair has no bytes of its own: the replacement's.
    const char16_t lone[] = {u'A', char16_t(0xD83E), u'B'};
    // The unpaired unit turns into U+FFFD, which is EF BF BD in UTF-8, so the expected output is
    // 41EFBFBD42.
    LogAtFrame("greeting with a lone half in utf-8: " +
               Hex(Encoding::get_UTF8()->GetBytes(nabrix::StringNewUtf16(lone, 3))));
    // Bytes a text never made: an odd count of UTF-16, Latin-1's high half.
    nabrix::Ref<System::String> odd = Encoding::get_Unicode()->GetString(BytesOf({0x47, 0x00, 0x72}));
    // Latin-1 maps each byte to the character of the same number, so FC and DF become the two
    // non-ASCII letters of the greeting.
    nabrix::Ref<System::String> latin =
        Encoding::GetEncoding(PosterString("iso-8859-1"))->GetString(BytesOf({0x47, 0x72, 0xFC, 0xDF}));
    nabrix::Ref<System::String> wide = Encoding::get_UTF8()->GetString(BytesOf({0xF0, 0x9F, 0xA7, 0x9F}));
    // The three utf-16 bytes make two characters: 47 00 is G, and the leftover 72 has no partner
    // and becomes the replacement. The four utf-8 bytes make one surrogate pair, compared with the
    // two units at index 5 of the greeting, just after its space.
    LogAtFrame("greeting from odd utf-16 bytes: " + std::to_string(odd->get_Length()) +
               " characters, the last " +
               (odd->get_Chars(odd->get_Length() - 1) == u'\xFFFD' ? "the replacement" : "another") +
               "; latin-1 bytes read as '" + Sample::LogText(latin.Get()) + "'; four utf-8 bytes read as " +
               std::to_string(wide->get_Length()) + " UTF-16 units, the zombie " +
               (System::String::op_Equality(wide.Get(), nabrix::StringNewUtf16(greeting + 5, 2)) ? "whole"
                                                                                                 : "broken"));
}
