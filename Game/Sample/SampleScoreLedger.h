#pragma once
// Sample.SampleScoreLedger: the score board's ledger, kept as an XML
// document. Once the level has settled (startAfterFrames) it builds the
// board from its stored runs (an element a run, the player and stars as
// attributes, the score as text), saves it under the saves and reads it
// back, names the leader, lets the last player's new score replace its
// text and stars, passes the board through a memory stream, reads its
// notes (a comment, a verbatim note, a penalty), writes its line in each
// format the level lists (naming those it cannot read), and shows the
// edits the document refuses (broken text, a bad name, a node of another
// document, a second board, a score that is no number): each refusal is a
// managed exception it catches and logs, naming what it refused.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
struct SampleScoreLedger : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleScoreLedger);

    // The runs, one entry of each array a run.
    nabrix::Ref<nabrix::ArrayOf<System::String*>> players;
    nabrix::Ref<nabrix::ArrayOf<int32_t>> scores;
    nabrix::Ref<nabrix::ArrayOf<int32_t>> stars;
    // The last player's score after its next run.
    int32_t newScore;
    // The board's notes as an XML text.
    nabrix::Ref<System::String> notes;
    // The board's line as the level formats it: {0} the first player, {1}
    // the best score, {2} the prize, {3} the share, {4} the rank, {5} the
    // stars, {6} the board's number, {7} its mark, {8} the average of no
    // runs, {9} and {10} the bounds past any score, {11} a tiny rate.
    nabrix::Ref<nabrix::ArrayOf<System::String*>> lineFormats;
    // The file under the saves the ledger keeps.
    nabrix::Ref<System::String> fileName;
    int32_t startAfterFrames;
    int32_t framesWaited;

    void Update();

private:
    void Keep();
};
} // namespace Sample
