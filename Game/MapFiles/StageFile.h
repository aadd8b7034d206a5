#pragma once
// The stage file reader: one XML document into the stage records. Stage
// files come from the content server and the player's storage, so the
// reader takes nothing on trust: a text over 1 MiB, more than 4,096
// elements of one kind, a side outside 1 to 128, an episode outside 1 to
// 99 (or past the episodes the sink can build), a cell that is not two
// integers inside the stage, a set number or turn pair that is not a
// number stops the load. A failure raises a managed FormatException whose
// message names the file, the element and the field; records read before
// it stay in their lists and nothing after it is read.
#include "Game/MapFiles/StageRecords.h"

namespace GameMapFiles
{
// What the stage controller adds to a read: the art-derived fields of each
// record before it is listed, the trigger objects of trigger records
// ("hidden_trigger", or "trigger" as the editor writes it), which are not
// listed, and whether the collection pieces are read at all.
struct StageFileSink
{
    virtual ~StageFileSink() = default;
    virtual void OnRecord(System::Object* record) { (void)record; }
    virtual void OnHiddenTrigger(float x, float y, int32_t set) { (void)x, (void)y, (void)set; }
    // Asked once the single values are read: false leaves the collection
    // pieces unread (the player already has this stage's piece).
    virtual bool ReadCollections(StageData* stage)
    {
        (void)stage;
        return true;
    }
    // How many episodes the game has a background for: a stage of a later
    // episode is refused as its episode number is read, before anything of
    // it is made, since the stage could not be built. Negative: no limit
    // but the reader's own.
    virtual int32_t BuildableEpisodes() const { return -1; }
};

struct StageFile : System::Object
{
    NABRIX_CLASS_BODY(StageFile);
    static constexpr int32_t kMaxBytes = 1 << 20;
    static constexpr int32_t kMaxElementsPerKind = 4096;
    static constexpr int32_t kMaxSide = 128;
    static constexpr int32_t kMaxEpisodeID = 99;

    // Reads `xmlText` into `stageData` (whose lists must exist). `fileName`
    // only names the file in error messages; it may be null.
    static void Read(System::String* xmlText, StageData* stageData, System::String* fileName,
                     StageFileSink* sink);
    static void Read(System::String* xmlText, StageData* stageData, System::String* fileName);
};
} // namespace GameMapFiles
