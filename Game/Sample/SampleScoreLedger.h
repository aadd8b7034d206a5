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
// managed exception it catches and logs, naming what it refused. Beside
// the board it keeps its settings through the XML serializer, reads them
// back and names each settings text the serializer refuses.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
// How the board is sorted, kept in the ledger's settings by name.
enum class LedgerOrder : int32_t
{
    ByScore = 0,
    ByStars = 1,
    ByName = 2,
};
// The board's look, each kept by name whatever its width.
enum class LedgerTheme : uint8_t
{
    Light = 0,
    Dark = 1,
};
enum class LedgerDensity : int16_t
{
    Roomy = 0,
    Snug = 1,
    Packed = 2,
};
enum class LedgerMark : uint32_t
{
    Plain = 0,
    Star = 1,
    Crown = 2,
};
// How far back the board looks, in days.
enum class LedgerPeriod : int64_t
{
    Day = 1,
    Week = 7,
    Season = 90,
};
} // namespace Sample

NABRIX_DECLARE_ENUM(Sample::LedgerOrder);
NABRIX_DECLARE_ENUM(Sample::LedgerTheme);
NABRIX_DECLARE_ENUM(Sample::LedgerDensity);
NABRIX_DECLARE_ENUM(Sample::LedgerMark);
NABRIX_DECLARE_ENUM(Sample::LedgerPeriod);

namespace Sample
{
// A column of the board as the settings keep it.
struct LedgerColumn : System::Object
{
    NABRIX_CLASS_BODY(LedgerColumn);
    nabrix::Ref<System::String> title;
    float width;
    bool shown; // an attribute of the column's element
    void Ctor() {}
};

// The ledger's settings, kept beside its board by the XML serializer: a
// version attribute, one element a value, the top scores as a list, each
// rival an element of its own, the score column as an element of its own;
// how often the settings were opened is not kept.
struct LedgerSettings : System::Object
{
    NABRIX_CLASS_BODY(LedgerSettings);
    int32_t version;
    nabrix::Ref<System::String> owner;
    float scale;
    double share;
    int64_t playedMilliseconds;
    bool showStars;
    LedgerOrder order;
    LedgerTheme theme;
    LedgerDensity density;
    LedgerMark mark;
    LedgerPeriod period;
    float limit;
    nabrix::Ref<nabrix::ArrayOf<int32_t>> topScores;
    nabrix::Ref<nabrix::ArrayOf<System::String*>> rivals;
    nabrix::Ref<LedgerColumn> column;
    // The board's other columns, and what a week of play kept: a list
    // element each, an item element a value, named by the item's kind.
    nabrix::Ref<nabrix::ArrayOf<LedgerColumn*>> columns;
    nabrix::Ref<nabrix::ArrayOf<float>> widths;
    nabrix::Ref<nabrix::ArrayOf<double>> ratios;
    nabrix::Ref<nabrix::ArrayOf<int64_t>> bestTimes;
    nabrix::Ref<nabrix::ArrayOf<bool>> playedDays;
    nabrix::Ref<nabrix::ArrayOf<System::String*>> tags;
    nabrix::Ref<System::String> motto;
    int32_t opened;
    void Ctor() {}
};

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
    void KeepSettings();
    void Season();
};
} // namespace Sample
