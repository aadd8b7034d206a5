/*
 * Registers the score table with the engine and counts its runs, keeping the best score and who
 * made it.
 */
#include "Game/Sample/SampleScoreTable.h"
#include "Game/Sample/SampleLog.h"

using Sample::SampleScoreTable;

NABRIX_DEFINE_CLASS(SampleScoreTable, VelmoEngine::ScriptableObject, "Game", "Sample", "SampleScoreTable")
{
    b.Field<&SampleScoreTable::runs>("runs");
    b.Field<&SampleScoreTable::best>("best");
    b.Field<&SampleScoreTable::holder>("holder");
    b.Method<&SampleScoreTable::OnEnable>("OnEnable");
    b.Method<&SampleScoreTable::Record>("Record");
}

void SampleScoreTable::OnEnable()
{
    LogAtFrame("score table ready");
}

void SampleScoreTable::Record(System::String* player, int32_t score)
{
    runs++;
    // The first run is taken whatever its score, even -5; after that a tie keeps the earlier
    // holder.
    if (runs == 1 || score > best)
    {
        best = score;
        holder = player;
    }
}
