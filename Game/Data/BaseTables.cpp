/*
 * Turns table rows into typed records and keeps both forms in static lists. For each table a
 * column list drives macros that generate a key class, whose fields hold the column names, and for
 * most tables also a record class with a reader for one row. A loader hands its rows to FillTyped,
 * which calls that reader row by row, and stores the rows themselves in DataContainer.
 * DataContainer's class constructor has to create the lists before a loader runs, because loaders
 * clear their typed list without testing it for null. Stage clear rows are checked, and partly
 * rewritten, before they are stored.
 */
#include "Game/Data/BaseTables.h"

#include <cctype>

#include "Managed/VelmoEngine/Debug.h"

#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"

using GameData::AchieveData;
using GameData::AchieveDataIOManager;
using GameData::ArtDataInfo;
using GameData::ArtDataIOManager;
using GameData::BaseAchieveDataKey;
using GameData::BaseArtDataKey;
using GameData::BaseBubbleDataKey;
using GameData::BaseCollectionDataKey;
using GameData::BaseCutSceneDataKey;
using GameData::BaseEpisodeDataKey;
using GameData::BaseIngameTipDataKey;
using GameData::BaseLocalTextKey;
using GameData::BaseMissionDataKey;
using GameData::BaseStageClearDataKey;
using GameData::BaseUserCollectionDataKey;
using GameData::BaseUserDataKey;
using GameData::BubbleData;
using GameData::BubbleDataIOManager;
using GameData::CollectionDataInfo;
using GameData::CollectionDataIOManager;
using GameData::CutSceneData;
using GameData::CutSceneDataIOManager;
using GameData::DataContainer;
using GameData::EpisodeDataInfo;
using GameData::EpisodeDataIOManager;
using GameData::IngameTipData;
using GameData::IngameTipDataIOManager;
using GameData::MissionDataInfo;
using GameData::MissionDataIOManager;
using GameData::Row;
using GameData::RowList;
using GameData::StageClearDataIOManager;
using GameData::StagelearDataInfo;
using GameData::TextList;
using GameData::UserCollectionData;
using GameData::UserCollectionDataIOManager;
using System::String;
using ZN::ZNStringParser;

namespace
{
// The StartValue overloads let one macro initialise a field of any supported column type; the
// declared type of the field picks the overload. A column of a new type needs both a StartValue
// and a ReadCell overload, or the generated record class does not compile. Text starts as the
// empty string rather than null, so a record whose text cell was missing in every row so far still
// holds a string object.
void StartValue(nabrix::Ref<String>& field)
{
    field = nabrix::StringEmpty();
}
void StartValue(int32_t& field)
{
    field = 0;
}
void StartValue(bool& field)
{
    field = false;
}

// A missing or empty cell, or a number cell without a number, leaves the
// value as it was.
void ReadCell(nabrix::Ref<String>& field, System::Object* cell)
{
    // The parser writes through a plain String pointer while the field is a Ref, so the result
    // goes through a local. It is stored back only when the parser reports success, which is what
    // keeps the old text for an empty cell.
    String* value = field;
    if (ZNStringParser::ParseToString(value, cell))
        field = value;
}
void ReadCell(int32_t& field, System::Object* cell)
{
    // The parser writes straight into the field and its result is not tested here, so keeping the
    // old number depends on the parser leaving its argument alone when it finds none.
    ZNStringParser::ParseToInt(field, cell);
}
void ReadCell(bool& field, System::Object* cell)
{
    ZNStringParser::ParseToBool(field, cell);
}

// Reads every row into values carried from row to row, appending a copy per
// row to the typed list (when there is one).
template <class Record>
void FillTyped(RowList* rows, GameData::ListOf<Record>* typed, void (*readRow)(Record* values, Row* row))
{
    // One object serves the whole table and is not reset between rows, which is what carries
    // values down. If row 1 has 3 in a column and row 2 leaves that cell empty, the second record
    // also gets 3. Creating the object inside the loop would give the second record the start
    // value 0 instead.
    Record* values = nabrix::New<Record>();
    for (int32_t i = 0; i < nabrix::Checked(rows)->get_Count(); ++i)
    {
        // The reader overwrites only the fields whose cells hold something, so this has to come
        // before the copy is taken; the copy then holds this row's cells plus whatever earlier
        // rows left behind.
        readRow(values, nabrix::Checked(rows->get_Item(i)));
        // The list needs its own object for each row. Adding values itself would put the same
        // pointer in every slot, and all records would end up showing the last row.
        Record* record = static_cast<Record*>(nabrix::CloneObject(values));
        if (typed != nullptr)
            typed->Add(record);
    }
}
} // namespace

// The helpers below are applied by a column list to each of its entries, so all of them take the
// same four arguments even where they use only one or two. One entry thus yields the key field,
// the record field, their registered names and the cell read, and these cannot drift apart when a
// column is added.
#define GAME_KEY_DESCRIBE_(keyField, recordField, column, kind) b.Field<&Self::keyField>(#keyField);
// A key field receives the column's name as text, not a value from any row.
#define GAME_KEY_ASSIGN_(keyField, recordField, column, kind) keyField = ZN::Str(column);
#define GAME_RECORD_DESCRIBE_(keyField, recordField, column, kind) b.Field<&Self::recordField>(#recordField);
#define GAME_RECORD_START_(keyField, recordField, column, kind) StartValue(recordField);
// The cell is looked up by column name, so the order of columns in the table does not matter here.
// The type of recordField selects the ReadCell overload; the kind argument plays no part.
#define GAME_RECORD_READ_(keyField, recordField, column, kind)                                               \
    ReadCell(values->recordField, ZN::Cell(row, column));
// Adds the current content of the key field rather than the column literal, so a key object whose
// field was changed after construction lists the changed name.
#define GAME_LIST_ADD_(keyField, recordField, column, kind) keyList->Add(keyField);

// Generates the registration and the constructor of a key class. The Self alias lets the shared
// describe helper name the class without taking it as an argument. The constructor assigns every
// column name, so a key object is ready to use as soon as it is created.
#define GAME_DEFINE_KEY_CLASS(Name, COLUMNS)                                                                 \
    NABRIX_DEFINE_CLASS(Name, System::Object, "Game", "", #Name)                                             \
    {                                                                                                        \
        using Self = Name;                                                                                   \
        COLUMNS(GAME_KEY_DESCRIBE_)                                                                          \
        b.Constructor<&Self::Ctor>();                                                                        \
    }                                                                                                        \
    void Name::Ctor()                                                                                        \
    {                                                                                                        \
        COLUMNS(GAME_KEY_ASSIGN_)                                                                            \
    }

// Same as the plain key class, plus a list of all column names in the order of the column list.
// The constructor only creates the list; GetKeyList fills it. The Clear call keeps a second call
// from doubling the entries: three columns give three names however often it is called. Each call
// on one key object returns the same list, so a result held from an earlier call is refilled too.
#define GAME_DEFINE_KEY_CLASS_WITH_LIST(Name, COLUMNS)                                                       \
    NABRIX_DEFINE_CLASS(Name, System::Object, "Game", "", #Name)                                             \
    {                                                                                                        \
        using Self = Name;                                                                                   \
        COLUMNS(GAME_KEY_DESCRIBE_)                                                                          \
        b.Field<&Self::keyList>("keyList");                                                                  \
        b.Constructor<&Self::Ctor>();                                                                        \
        b.Method<&Self::GetKeyList>("GetKeyList");                                                           \
    }                                                                                                        \
    void Name::Ctor()                                                                                        \
    {                                                                                                        \
        COLUMNS(GAME_KEY_ASSIGN_)                                                                            \
        keyList = nabrix::New<TextList>();                                                                   \
    }                                                                                                        \
    TextList* Name::GetKeyList()                                                                             \
    {                                                                                                        \
        keyList->Clear();                                                                                    \
        COLUMNS(GAME_LIST_ADD_)                                                                              \
        return keyList;                                                                                      \
    }

// Generates a record class whose constructor gives each column field its start value, and a
// file-local ReadRow for that class. All the ReadRow functions share one name and differ only in
// the record type they take; a loader's &ReadRow is resolved by the Record argument it gives
// FillTyped, so that argument has to be spelled out.
#define GAME_DEFINE_RECORD_CLASS(Name, COLUMNS)                                                              \
    NABRIX_DEFINE_CLASS(Name, System::Object, "Game", "", #Name)                                             \
    {                                                                                                        \
        using Self = Name;                                                                                   \
        COLUMNS(GAME_RECORD_DESCRIBE_)                                                                       \
        b.Constructor<&Self::Ctor>();                                                                        \
    }                                                                                                        \
    void Name::Ctor()                                                                                        \
    {                                                                                                        \
        COLUMNS(GAME_RECORD_START_)                                                                          \
    }                                                                                                        \
    static void ReadRow(Name* values, Row* row)                                                              \
    {                                                                                                        \
        COLUMNS(GAME_RECORD_READ_)                                                                           \
    }

// A table takes the list form when its column names are needed as a list: the get_keyList
// functions further down call GetKeyList, which the plain form does not have. Local text and user
// data get a key class only, with no record class beside it. A key class and a record class of the
// same table have to be given the same column list, since the key names the columns that the
// record reads.
GAME_DEFINE_KEY_CLASS(BaseArtDataKey, GAME_ART_COLUMNS)
GAME_DEFINE_KEY_CLASS(BaseEpisodeDataKey, GAME_EPISODE_COLUMNS)
GAME_DEFINE_KEY_CLASS(BaseMissionDataKey, GAME_MISSION_COLUMNS)
GAME_DEFINE_KEY_CLASS_WITH_LIST(BaseStageClearDataKey, GAME_STAGE_CLEAR_COLUMNS)
GAME_DEFINE_KEY_CLASS(BaseCollectionDataKey, GAME_COLLECTION_COLUMNS)
GAME_DEFINE_KEY_CLASS_WITH_LIST(BaseUserCollectionDataKey, GAME_USER_COLLECTION_COLUMNS)
GAME_DEFINE_KEY_CLASS_WITH_LIST(BaseBubbleDataKey, GAME_BUBBLE_COLUMNS)
GAME_DEFINE_KEY_CLASS_WITH_LIST(BaseIngameTipDataKey, GAME_INGAME_TIP_COLUMNS)
GAME_DEFINE_KEY_CLASS_WITH_LIST(BaseAchieveDataKey, GAME_ACHIEVE_COLUMNS)
GAME_DEFINE_KEY_CLASS_WITH_LIST(BaseCutSceneDataKey, GAME_CUT_SCENE_COLUMNS)
GAME_DEFINE_KEY_CLASS(BaseLocalTextKey, GAME_LOCAL_TEXT_COLUMNS)
GAME_DEFINE_KEY_CLASS_WITH_LIST(BaseUserDataKey, GAME_USER_COLUMNS)

GAME_DEFINE_RECORD_CLASS(ArtDataInfo, GAME_ART_COLUMNS)
GAME_DEFINE_RECORD_CLASS(EpisodeDataInfo, GAME_EPISODE_COLUMNS)
GAME_DEFINE_RECORD_CLASS(MissionDataInfo, GAME_MISSION_COLUMNS)
GAME_DEFINE_RECORD_CLASS(StagelearDataInfo, GAME_STAGE_CLEAR_COLUMNS)
GAME_DEFINE_RECORD_CLASS(CollectionDataInfo, GAME_COLLECTION_COLUMNS)
GAME_DEFINE_RECORD_CLASS(UserCollectionData, GAME_USER_COLLECTION_COLUMNS)
GAME_DEFINE_RECORD_CLASS(BubbleData, GAME_BUBBLE_COLUMNS)
GAME_DEFINE_RECORD_CLASS(IngameTipData, GAME_INGAME_TIP_COLUMNS)
GAME_DEFINE_RECORD_CLASS(AchieveData, GAME_ACHIEVE_COLUMNS)
GAME_DEFINE_RECORD_CLASS(CutSceneData, GAME_CUT_SCENE_COLUMNS)

// ---------------------------------------------------------------- DataContainer

nabrix::Ref<GameData::ListOf<ArtDataInfo>> DataContainer::artDataInfoList;
// The names ending in TableList hold the rows as they were loaded, and the others hold the typed
// records made from them. Both are static, so there is one set for the whole program and a loader
// needs no DataContainer instance.
nabrix::Ref<RowList> DataContainer::artDataInfoTableList;
nabrix::Ref<GameData::ListOf<EpisodeDataInfo>> DataContainer::episodeDataInfoList;
nabrix::Ref<RowList> DataContainer::episodeDataInfoTableList;
nabrix::Ref<GameData::ListOf<MissionDataInfo>> DataContainer::missionDataInfoList;
nabrix::Ref<RowList> DataContainer::missionDataInfoTableList;
nabrix::Ref<RowList> DataContainer::stageClearDataInfoTableList;
nabrix::Ref<GameData::ListOf<StagelearDataInfo>> DataContainer::stageClearDataInfoList;
// Local text and collection data have a row list only; their readers work on cells rather than on
// typed records.
nabrix::Ref<RowList> DataContainer::localTextDataInfoTableList;
nabrix::Ref<RowList> DataContainer::collectionDataInfoTableList;
nabrix::Ref<RowList> DataContainer::userCollectionDataInfoTableList;
nabrix::Ref<GameData::ListOf<UserCollectionData>> DataContainer::userCollectionDataInfoList;
nabrix::Ref<RowList> DataContainer::bubbleDataInfoTableList;
nabrix::Ref<GameData::ListOf<BubbleData>> DataContainer::bubbleDataInfoList;
nabrix::Ref<RowList> DataContainer::cutSceneDataInfoTableList;
nabrix::Ref<GameData::ListOf<CutSceneData>> DataContainer::cutSceneDataInfoList;
nabrix::Ref<RowList> DataContainer::ingameTipDataInfoTableList;
nabrix::Ref<GameData::ListOf<IngameTipData>> DataContainer::ingameTipDataInfoList;
nabrix::Ref<RowList> DataContainer::achieveDataInfoTableList;
nabrix::Ref<GameData::ListOf<AchieveData>> DataContainer::achieveDataInfoList;

// Names each static list once, with its type, for both registration and reset. A new list needs an
// entry here as well as its definition above; without the entry it is neither registered nor
// created by ResetAll. The types can stay unqualified because the one helper that uses them
// expands inside a DataContainer member, where GameData names are visible.
#define GAME_CONTAINER_LISTS_(X)                                                                             \
    X(artDataInfoList, ListOf<ArtDataInfo>)                                                                  \
    X(artDataInfoTableList, RowList)                                                                         \
    X(episodeDataInfoList, ListOf<EpisodeDataInfo>)                                                          \
    X(episodeDataInfoTableList, RowList)                                                                     \
    X(missionDataInfoList, ListOf<MissionDataInfo>)                                                          \
    X(missionDataInfoTableList, RowList)                                                                     \
    X(stageClearDataInfoTableList, RowList)                                                                  \
    X(stageClearDataInfoList, ListOf<StagelearDataInfo>)                                                     \
    X(localTextDataInfoTableList, RowList)                                                                   \
    X(collectionDataInfoTableList, RowList)                                                                  \
    X(userCollectionDataInfoTableList, RowList)                                                              \
    X(userCollectionDataInfoList, ListOf<UserCollectionData>)                                                \
    X(bubbleDataInfoTableList, RowList)                                                                      \
    X(bubbleDataInfoList, ListOf<BubbleData>)                                                                \
    X(cutSceneDataInfoTableList, RowList)                                                                    \
    X(cutSceneDataInfoList, ListOf<CutSceneData>)                                                            \
    X(ingameTipDataInfoTableList, RowList)                                                                   \
    X(ingameTipDataInfoList, ListOf<IngameTipData>)                                                          \
    X(achieveDataInfoTableList, RowList)                                                                     \
    X(achieveDataInfoList, ListOf<AchieveData>)

// Uses the field only; the type argument is there because both helpers have to accept the same
// entries.
#define GAME_CONTAINER_DESCRIBE_(field, type) b.StaticField(#field, &DataContainer::field);
#define GAME_CONTAINER_RESET_(field, type) field = nabrix::New<type>();

NABRIX_DEFINE_CLASS(DataContainer, VelmoEngine::ScriptBehaviour, "Game", "", "DataContainer")
{
    // The static lists are registered under their own names, and ResetAll is set as the class
    // constructor so that the lists exist before a loader calls Clear on one.
    GAME_CONTAINER_LISTS_(GAME_CONTAINER_DESCRIBE_)
    b.ClassConstructor(&DataContainer::ResetAll);
    b.Method<&DataContainer::Start>("Start");
}

// Replaces every list with a new empty one instead of clearing it. Code that still holds a list
// from before a reset keeps the old object and sees nothing that is loaded afterwards.
void DataContainer::ResetAll()
{
    GAME_CONTAINER_LISTS_(GAME_CONTAINER_RESET_)
}

void DataContainer::Start()
{
    // Keeps this game object alive when another scene loads. The tables do not depend on that, as
    // they are static and not part of the object.
    VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
}

// ---------------------------------------------------------------- IO managers

namespace
{
// Creates a new key object on each call. Its constructor has already assigned the column names, so
// a caller can read a field or build the key list at once, and no key state is shared between
// callers.
template <class Key> Key* FreshKey()
{
    return nabrix::New<Key>();
}
} // namespace

// Registers a manager as abstract and sealed, which is how .NET metadata marks a static class, so
// no constructor is registered. Pasting Name onto GAME_DESCRIBE_KEY_LIST_ picks that manager's own
// macro for the optional get_keyList entry. Each manager therefore needs such a macro, even an
// empty one; otherwise the pasted name stays in the code as an unknown identifier and does not
// compile.
#define GAME_DESCRIBE_IO_MANAGER_(Name, firstKey, loader)                                                    \
    NABRIX_DEFINE_CLASS(Name, System::Object, "Game", "", #Name)                                             \
    {                                                                                                        \
        b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);                                        \
        b.Method<&Name::get_##firstKey>("get_" #firstKey);                                                   \
        b.Method<&Name::loader>(#loader);                                                                    \
        GAME_DESCRIBE_KEY_LIST_##Name                                                                        \
    }

#define GAME_DESCRIBE_KEY_LIST_ArtDataIOManager
#define GAME_DESCRIBE_KEY_LIST_EpisodeDataIOManager
#define GAME_DESCRIBE_KEY_LIST_MissionDataIOManager
#define GAME_DESCRIBE_KEY_LIST_CollectionDataIOManager
// The managers whose key class has GetKeyList register get_keyList here; the four empty macros
// above belong to managers without that method.
#define GAME_DESCRIBE_KEY_LIST_StageClearDataIOManager                                                       \
    b.Method<&StageClearDataIOManager::get_keyList>("get_keyList");
#define GAME_DESCRIBE_KEY_LIST_UserCollectionDataIOManager                                                   \
    b.Method<&UserCollectionDataIOManager::get_keyList>("get_keyList");
#define GAME_DESCRIBE_KEY_LIST_BubbleDataIOManager b.Method<&BubbleDataIOManager::get_keyList>("get_keyList");
#define GAME_DESCRIBE_KEY_LIST_IngameTipDataIOManager                                                        \
    b.Method<&IngameTipDataIOManager::get_keyList>("get_keyList");
#define GAME_DESCRIBE_KEY_LIST_AchieveDataIOManager                                                          \
    b.Method<&AchieveDataIOManager::get_keyList>("get_keyList");
#define GAME_DESCRIBE_KEY_LIST_CutSceneDataIOManager                                                         \
    b.Method<&CutSceneDataIOManager::get_keyList>("get_keyList");

// The second argument is given without its get_ prefix, which the macro adds to both the function
// and its registered name. The loader names end in either FromTable or FromTableList and are
// registered exactly as written.
GAME_DESCRIBE_IO_MANAGER_(ArtDataIOManager, baseArtDataFirstKey, LoadBaseArtDataFromTable)
GAME_DESCRIBE_IO_MANAGER_(EpisodeDataIOManager, baseEpisodeDataFirstKey, LoadBaseEpisodeDataFromTable)
GAME_DESCRIBE_IO_MANAGER_(MissionDataIOManager, baseMissionDataFirstKey, LoadBaseMissionDataFromTable)
GAME_DESCRIBE_IO_MANAGER_(StageClearDataIOManager, baseStageClearDataFirstKey,
                          LoadBaseStageClearDataFromTable)
GAME_DESCRIBE_IO_MANAGER_(CollectionDataIOManager, baseCollectionDataFirstKey,
                          LoadBaseCollectionDataFromTable)
GAME_DESCRIBE_IO_MANAGER_(UserCollectionDataIOManager, baseUserCollectionDataFirstKey,
                          LoadBaseUserCollectionDataFromTableList)
GAME_DESCRIBE_IO_MANAGER_(BubbleDataIOManager, baseBubbleDataFirstKey, LoadBaseBubbleDataFromTableList)
GAME_DESCRIBE_IO_MANAGER_(IngameTipDataIOManager, baseIngameTipDataFirstKey,
                          LoadBaseIngameTipDataFromTableList)
GAME_DESCRIBE_IO_MANAGER_(AchieveDataIOManager, baseAchieveDataFirstKey, LoadBaseAchieveDataFromTableList)
GAME_DESCRIBE_IO_MANAGER_(CutSceneDataIOManager, baseCutSceneDataFirstKey, LoadBaseCutSceneDataFromTableList)

String* ArtDataIOManager::get_baseArtDataFirstKey()
{
    // Returns the name of the column, not an id from the table. The key object is needed only long
    // enough to read that one field.
    return FreshKey<BaseArtDataKey>()->id;
}
String* EpisodeDataIOManager::get_baseEpisodeDataFirstKey()
{
    return FreshKey<BaseEpisodeDataKey>()->id;
}
String* MissionDataIOManager::get_baseMissionDataFirstKey()
{
    return FreshKey<BaseMissionDataKey>()->id;
}
String* StageClearDataIOManager::get_baseStageClearDataFirstKey()
{
    // The column is chosen by hand in each of these getters and not worked out from the column
    // list, so reordering the list does not change the result. Here it is the episode column,
    // where art, episode, mission and bubble data use id.
    return FreshKey<BaseStageClearDataKey>()->episodeID;
}
String* CollectionDataIOManager::get_baseCollectionDataFirstKey()
{
    return FreshKey<BaseCollectionDataKey>()->setID;
}
String* UserCollectionDataIOManager::get_baseUserCollectionDataFirstKey()
{
    return FreshKey<BaseUserCollectionDataKey>()->episodeID;
}
String* BubbleDataIOManager::get_baseBubbleDataFirstKey()
{
    return FreshKey<BaseBubbleDataKey>()->id;
}
String* IngameTipDataIOManager::get_baseIngameTipDataFirstKey()
{
    // Tips are keyed by stage, unlike the tables that use an id or an episode.
    return FreshKey<BaseIngameTipDataKey>()->stageId;
}
String* AchieveDataIOManager::get_baseAchieveDataFirstKey()
{
    return FreshKey<BaseAchieveDataKey>()->name;
}
String* CutSceneDataIOManager::get_baseCutSceneDataFirstKey()
{
    return FreshKey<BaseCutSceneDataKey>()->episodeID;
}

TextList* StageClearDataIOManager::get_keyList()
{
    // Each call builds a new key object and with it a new list, so a caller may change the result
    // without affecting what the next caller gets.
    return FreshKey<BaseStageClearDataKey>()->GetKeyList();
}
TextList* UserCollectionDataIOManager::get_keyList()
{
    return FreshKey<BaseUserCollectionDataKey>()->GetKeyList();
}
TextList* BubbleDataIOManager::get_keyList()
{
    return FreshKey<BaseBubbleDataKey>()->GetKeyList();
}
TextList* IngameTipDataIOManager::get_keyList()
{
    return FreshKey<BaseIngameTipDataKey>()->GetKeyList();
}
TextList* AchieveDataIOManager::get_keyList()
{
    return FreshKey<BaseAchieveDataKey>()->GetKeyList();
}
TextList* CutSceneDataIOManager::get_keyList()
{
    return FreshKey<BaseCutSceneDataKey>()->GetKeyList();
}

// Each loader keeps the row list it was given and refills its typed list:
// a reload replaces the records of the previous load.
bool ArtDataIOManager::LoadBaseArtDataFromTable(RowList* tableList)
{
    // The typed list is emptied before the fill because FillTyped only appends; without this a
    // second load of 10 rows would leave 20 records. An empty table leaves the typed list empty.
    // The result true means that the loader ran to its end, not that the cells held sensible
    // values, and the same goes for the other loaders.
    DataContainer::artDataInfoList->Clear();
    FillTyped<ArtDataInfo>(tableList, DataContainer::artDataInfoList, &ReadRow);
    DataContainer::artDataInfoTableList = tableList;
    return true;
}

bool EpisodeDataIOManager::LoadBaseEpisodeDataFromTable(RowList* tableList)
{
    // Only the rows are stored. FillTyped gets no list here, so the records it builds while
    // reading are not kept.
    DataContainer::episodeDataInfoTableList = tableList;
    FillTyped<EpisodeDataInfo>(tableList, nullptr, &ReadRow);
    return true;
}

bool MissionDataIOManager::LoadBaseMissionDataFromTable(RowList* tableList)
{
    DataContainer::missionDataInfoTableList = tableList;
    // Clear keeps the list object and drops its contents, so code that already holds the typed
    // list sees the new records after a reload.
    DataContainer::missionDataInfoList->Clear();
    FillTyped<MissionDataInfo>(tableList, DataContainer::missionDataInfoList, &ReadRow);
    return true;
}

namespace
{
// The clear table is the player's progress and every screen reads its cells
// as text: each is checked here, where it is read. An id that is no whole
// number is named (the row matches no stage); a flag that is neither "true"
// nor "false" (a missing column, say) is named and reads as the typed
// records read it.
void CheckClearRows(RowList* rows)
{
    // These names are written out here and not taken from the column list of the table, so
    // renaming a column or adding a flag means changing these arrays too.
    static const char* const kIds[] = {"episode_id", "stage_id"};
    static const char* const kFlags[] = {"stage_enable", "mission1_clear", "mission2_clear",
                                         "mission3_clear"};
    // The null test is part of the loop condition, so a null list simply skips the check;
    // FillTyped then meets it through Checked. Null rows are skipped in the same way.
    for (int32_t r = 0; rows != nullptr && r < rows->get_Count(); ++r)
    {
        ZN::Row* row = rows->get_Item(r);
        if (row == nullptr)
            continue;
        // Rows are counted from 1 in the message, so index 0 is reported as row 1.
        const std::string where = "RVStageClearData.rvd: row " + std::to_string(r + 1) + ": ";
        for (const char* column : kIds)
        {
            const std::string text = ZN::CellText(row, column);
            // At most nine digits are accepted, so the largest id is 999999999, which fits a
            // 32-bit integer; a tenth digit could exceed 2147483647. Signs, spaces and an empty
            // cell fail, while leading zeros pass: "007" is accepted and "-7" is not.
            bool digits = !text.empty() && text.size() <= 9;
            for (char c : text)
                digits = digits && c >= '0' && c <= '9';
            // A bad id is only reported, with at most 40 characters of its text. The cell keeps
            // its content and the row still goes into both lists.
            if (!digits)
                VelmoEngine::Debug::LogError(ZN::Str(where + column + ": \"" + text.substr(0, 40) +
                                                     "\" is not a whole number; the row matches no stage"));
        }
        for (const char* column : kFlags)
        {
            std::string text = ZN::CellText(row, column);
            // The cast to unsigned char is required because tolower is undefined for negative
            // values other than EOF, and a plain char above 127 may be negative.
            for (char& c : text)
                c = (char)std::tolower((unsigned char)c);
            // The comparison uses the lowercased copy, so "TRUE" is accepted without a message and
            // its cell stays as written.
            if (text == "true" || text == "false")
                continue;
            // As the typed records read a flag: true when it begins with "t".
            const bool value = !text.empty() && text[0] == 't';
            // The cell is read again because text has been lowercased, and the message should show
            // what the table really contains. A missing column is reported once for each row, so
            // 20 rows give 20 messages.
            VelmoEngine::Debug::LogError(
                ZN::Str(where + column + ": \"" + ZN::CellText(row, column).substr(0, 40) +
                        "\" is neither true nor false; it reads " + (value ? "true" : "false")));
            // Writes the decision back into the row so that screens reading the text and the typed
            // records agree: "T" becomes "true", while "yes" and an empty cell become "false".
            // This also stops an empty flag from inheriting the value of the row above, because
            // FillTyped no longer finds the cell empty.
            row->set_Item(ZN::Str(column), ZN::Str(value ? "true" : "false"));
        }
    }
}
} // namespace

bool StageClearDataIOManager::LoadBaseStageClearDataFromTable(RowList* tableList)
{
    // Has to run before FillTyped, which would otherwise build its records from flags that have
    // not been corrected yet. The correction is made in the caller's own rows, not in a copy.
    CheckClearRows(tableList);
    DataContainer::stageClearDataInfoTableList = tableList;
    DataContainer::stageClearDataInfoList->Clear();
    FillTyped<StagelearDataInfo>(tableList, DataContainer::stageClearDataInfoList, &ReadRow);
    return true;
}

bool CollectionDataIOManager::LoadBaseCollectionDataFromTable(RowList* tableList)
{
    DataContainer::collectionDataInfoTableList = tableList;
    // As with episodes, the records are not kept, and collection data is available only through
    // its rows.
    FillTyped<CollectionDataInfo>(tableList, nullptr, &ReadRow);
    return true;
}

bool UserCollectionDataIOManager::LoadBaseUserCollectionDataFromTableList(RowList* tableList)
{
    // Storing the rows before the typed list is refilled has no effect on the fill, since
    // FillTyped reads from its argument and not from DataContainer.
    DataContainer::userCollectionDataInfoTableList = tableList;
    DataContainer::userCollectionDataInfoList->Clear();
    FillTyped<UserCollectionData>(tableList, DataContainer::userCollectionDataInfoList, &ReadRow);
    return true;
}

bool BubbleDataIOManager::LoadBaseBubbleDataFromTableList(RowList* tableList)
{
    DataContainer::bubbleDataInfoTableList = tableList;
    DataContainer::bubbleDataInfoList->Clear();
    FillTyped<BubbleData>(tableList, DataContainer::bubbleDataInfoList, &ReadRow);
    return true;
}

bool IngameTipDataIOManager::LoadBaseIngameTipDataFromTableList(RowList* tableList)
{
    DataContainer::ingameTipDataInfoTableList = tableList;
    DataContainer::ingameTipDataInfoList->Clear();
    FillTyped<IngameTipData>(tableList, DataContainer::ingameTipDataInfoList, &ReadRow);
    return true;
}

bool AchieveDataIOManager::LoadBaseAchieveDataFromTableList(RowList* tableList)
{
    DataContainer::achieveDataInfoTableList = tableList;
    DataContainer::achieveDataInfoList->Clear();
    // The explicit AchieveData argument ties three things together: the type of the records
    // created, the typed list they go into and the ReadRow overload. Naming another record type
    // here fails to compile instead of filling the list with the wrong records.
    FillTyped<AchieveData>(tableList, DataContainer::achieveDataInfoList, &ReadRow);
    return true;
}

bool CutSceneDataIOManager::LoadBaseCutSceneDataFromTableList(RowList* tableList)
{
    DataContainer::cutSceneDataInfoTableList = tableList;
    // Only the typed list of this table is cleared, so the tables can be loaded in any order and
    // reloaded one at a time.
    DataContainer::cutSceneDataInfoList->Clear();
    FillTyped<CutSceneData>(tableList, DataContainer::cutSceneDataInfoList, &ReadRow);
    return true;
}
