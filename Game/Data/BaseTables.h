/*
 * Builds the classes that name a table's columns and those that hold its typed rows from one
 * column list per table, so the two cannot drift apart. DataIOManager finds a table by its
 * manager's sheet name, reads the rows and hands them to that manager's loader. The lists in
 * DataContainer are static, so readers such as CollectionManager reach them without holding a
 * DataContainer object, and they need the loads to have run first.
 */
#pragma once
// The game's base data tables: for each table a key class (its column
// names), a typed row record, and an IO manager with the table's name, its
// first column and its loader; DataContainer keeps what the loaders took
// over. Rows are read by column name everywhere; the typed lists are
// refilled at every load.
#include "Game/Data/BaseTableColumns.h"
#include "Game/ZN/ZNStringParser.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameData
{
using ZN::Row;
using ZN::RowList;
using ZN::TextList;

// A column's kind must be Text, Int or Bool: the record macro below pastes it onto
// GAME_FIELD_TYPE_ to get the C++ type, so Int becomes int32_t. A new kind needs its own line
// here, or a record with such a column does not compile.
#define GAME_FIELD_TYPE_Text nabrix::Ref<System::String>
#define GAME_FIELD_TYPE_Int int32_t
#define GAME_FIELD_TYPE_Bool bool
// A key holds column names, so its field is text whatever the kind of the column. The unused
// arguments stay because both member macros must accept the same list entry, and the semicolon
// belongs to the macro because the class macros put none after COLUMNS(...).
#define GAME_KEY_MEMBER_(keyField, recordField, column, kind) nabrix::Ref<System::String> keyField;
#define GAME_RECORD_MEMBER_(keyField, recordField, column, kind) GAME_FIELD_TYPE_##kind recordField;

// A key class: one text field per column, set to the column name.
#define GAME_KEY_CLASS(Name, COLUMNS)                                                                        \
    struct Name : System::Object                                                                             \
    {                                                                                                        \
        NABRIX_CLASS_BODY(Name);                                                                             \
        COLUMNS(GAME_KEY_MEMBER_)                                                                            \
        void Ctor();                                                                                         \
    }

// A key class with a key list: GetKeyList() refills it with the column
// names in column order.
#define GAME_KEY_CLASS_WITH_LIST(Name, COLUMNS)                                                              \
    struct Name : System::Object                                                                             \
    {                                                                                                        \
        NABRIX_CLASS_BODY(Name);                                                                             \
        COLUMNS(GAME_KEY_MEMBER_)                                                                            \
        nabrix::Ref<TextList> keyList;                                                                       \
        void Ctor();                                                                                         \
        TextList* GetKeyList();                                                                              \
    }

// A typed row record: texts start empty, numbers at 0, flags false.
#define GAME_RECORD_CLASS(Name, COLUMNS)                                                                     \
    struct Name : System::Object                                                                             \
    {                                                                                                        \
        NABRIX_CLASS_BODY(Name);                                                                             \
        COLUMNS(GAME_RECORD_MEMBER_)                                                                         \
        void Ctor();                                                                                         \
    }

// The class macros stop at the closing brace, so each use adds the semicolon. They only declare
// Ctor() and GetKeyList(); a new table needs their definitions as well.
GAME_KEY_CLASS(BaseArtDataKey, GAME_ART_COLUMNS);
GAME_KEY_CLASS(BaseEpisodeDataKey, GAME_EPISODE_COLUMNS);
GAME_KEY_CLASS(BaseMissionDataKey, GAME_MISSION_COLUMNS);
// The tables whose manager below declares get_keyList use the macro with the list; a table that
// gains that getter has to change its macro here too.
GAME_KEY_CLASS_WITH_LIST(BaseStageClearDataKey, GAME_STAGE_CLEAR_COLUMNS);
GAME_KEY_CLASS(BaseCollectionDataKey, GAME_COLLECTION_COLUMNS);
GAME_KEY_CLASS_WITH_LIST(BaseUserCollectionDataKey, GAME_USER_COLLECTION_COLUMNS);
GAME_KEY_CLASS_WITH_LIST(BaseBubbleDataKey, GAME_BUBBLE_COLUMNS);
GAME_KEY_CLASS_WITH_LIST(BaseIngameTipDataKey, GAME_INGAME_TIP_COLUMNS);
GAME_KEY_CLASS_WITH_LIST(BaseAchieveDataKey, GAME_ACHIEVE_COLUMNS);
GAME_KEY_CLASS_WITH_LIST(BaseCutSceneDataKey, GAME_CUT_SCENE_COLUMNS);
GAME_KEY_CLASS(BaseLocalTextKey, GAME_LOCAL_TEXT_COLUMNS);
GAME_KEY_CLASS_WITH_LIST(BaseUserDataKey, GAME_USER_COLUMNS);

// Each record takes the same column list as its key class, so one new entry in that list adds both
// the name field and the typed field. Local text and user data have a key class here but no
// record.
GAME_RECORD_CLASS(ArtDataInfo, GAME_ART_COLUMNS);
GAME_RECORD_CLASS(EpisodeDataInfo, GAME_EPISODE_COLUMNS);
GAME_RECORD_CLASS(MissionDataInfo, GAME_MISSION_COLUMNS);
GAME_RECORD_CLASS(StagelearDataInfo, GAME_STAGE_CLEAR_COLUMNS);
GAME_RECORD_CLASS(CollectionDataInfo, GAME_COLLECTION_COLUMNS);
GAME_RECORD_CLASS(UserCollectionData, GAME_USER_COLLECTION_COLUMNS);
GAME_RECORD_CLASS(BubbleData, GAME_BUBBLE_COLUMNS);
GAME_RECORD_CLASS(IngameTipData, GAME_INGAME_TIP_COLUMNS);
GAME_RECORD_CLASS(AchieveData, GAME_ACHIEVE_COLUMNS);
GAME_RECORD_CLASS(CutSceneData, GAME_CUT_SCENE_COLUMNS);

// The elements are pointers to records, so a change made through one element is seen by every
// other reader of that record.
template <class T> using ListOf = System::Collections::Generic::List<T*>;

// Every loaded table. A component too: it survives scene loads.
struct DataContainer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(DataContainer);
    // A table with two lists is kept in two forms: the TableList holds rows read by column name,
    // the other holds typed records. They are separate objects, so a change to a record does not
    // reach its row by itself.
    static nabrix::Ref<ListOf<ArtDataInfo>> artDataInfoList;
    static nabrix::Ref<RowList> artDataInfoTableList;
    static nabrix::Ref<ListOf<EpisodeDataInfo>> episodeDataInfoList;
    // DataIOManager also takes the names of the stage-spot files from these rows: the episode_id 2
    // stands for StageSpotData_2.
    static nabrix::Ref<RowList> episodeDataInfoTableList;
    static nabrix::Ref<ListOf<MissionDataInfo>> missionDataInfoList;
    // The stageID column of these rows likewise gives the stage files, StageData_ followed by the
    // id.
    static nabrix::Ref<RowList> missionDataInfoTableList;
    static nabrix::Ref<RowList> stageClearDataInfoTableList;
    static nabrix::Ref<ListOf<StagelearDataInfo>> stageClearDataInfoList;
    // Local text and the collection table are kept as rows only, with no typed list beside them.
    static nabrix::Ref<RowList> localTextDataInfoTableList;
    static nabrix::Ref<RowList> collectionDataInfoTableList;
    static nabrix::Ref<RowList> userCollectionDataInfoTableList;
    static nabrix::Ref<ListOf<UserCollectionData>> userCollectionDataInfoList;
    static nabrix::Ref<RowList> bubbleDataInfoTableList;
    static nabrix::Ref<ListOf<BubbleData>> bubbleDataInfoList;
    static nabrix::Ref<RowList> cutSceneDataInfoTableList;
    static nabrix::Ref<ListOf<CutSceneData>> cutSceneDataInfoList;
    static nabrix::Ref<RowList> ingameTipDataInfoTableList;
    static nabrix::Ref<ListOf<IngameTipData>> ingameTipDataInfoList;
    static nabrix::Ref<RowList> achieveDataInfoTableList;
    static nabrix::Ref<ListOf<AchieveData>> achieveDataInfoList;

    // Every list empty (the class constructor; also for a fresh start).
    static void ResetAll();
    void Start();
};

// The IO managers: the table name, the first column (of a fresh key
// object), the key list where the table has one, and the loader.
struct ArtDataIOManager : System::Object
{
    NABRIX_CLASS_BODY(ArtDataIOManager);
    // The sheet name is also a file name: DataIOManager stores this table as RVArtData.rvd and
    // looks for the shipped copy under the same text. Changing it cuts the game off from tables
    // already stored.
    static constexpr const char* SHEETNAME_ARTDATA = "ArtData";
    // DataIOManager passes this to the parser and to the check of the stored table, so it has to
    // be the name of the column that really comes first.
    static System::String* get_baseArtDataFirstKey();
    // The signature must stay bool(RowList*), because a LoadForBaseCallback delegate is made from
    // it. A false result counts the table as failed, and the whole load then reports false.
    static bool LoadBaseArtDataFromTable(RowList* tableList);
};

struct EpisodeDataIOManager : System::Object
{
    NABRIX_CLASS_BODY(EpisodeDataIOManager);
    static constexpr const char* SHEETNAME_EPISODE = "EpisodeData";
    static System::String* get_baseEpisodeDataFirstKey();
    static bool LoadBaseEpisodeDataFromTable(RowList* tableList);
};

struct MissionDataIOManager : System::Object
{
    NABRIX_CLASS_BODY(MissionDataIOManager);
    static constexpr const char* SHEETNAME_MISSIONDATA = "MissionData";
    static System::String* get_baseMissionDataFirstKey();
    static bool LoadBaseMissionDataFromTable(RowList* tableList);
};

struct StageClearDataIOManager : System::Object
{
    NABRIX_CLASS_BODY(StageClearDataIOManager);
    static constexpr const char* SHEETNAME_STAGE_CLEAR_DATA = "StageClearData";
    static System::String* get_baseStageClearDataFirstKey();
    // The result has the type that DataIOManager::SaveForUser takes as its column order when rows
    // are turned back into CSV.
    static TextList* get_keyList();
    static bool LoadBaseStageClearDataFromTable(RowList* tableList);
};

struct CollectionDataIOManager : System::Object
{
    NABRIX_CLASS_BODY(CollectionDataIOManager);
    // This table and the user collection are stored apart, as RVCollectionData.rvd and
    // RVUserCollectionData.rvd, and have separate row lists in DataContainer.
    static constexpr const char* SHEETNAME_COLLECTION = "CollectionData";
    static System::String* get_baseCollectionDataFirstKey();
    static bool LoadBaseCollectionDataFromTable(RowList* tableList);
};

struct UserCollectionDataIOManager : System::Object
{
    NABRIX_CLASS_BODY(UserCollectionDataIOManager);
    static constexpr const char* SHEETNAME_USERCOLLECTIONDATA = "UserCollectionData";
    static System::String* get_baseUserCollectionDataFirstKey();
    static TextList* get_keyList();
    static bool LoadBaseUserCollectionDataFromTableList(RowList* tableList);
};

struct BubbleDataIOManager : System::Object
{
    NABRIX_CLASS_BODY(BubbleDataIOManager);
    static constexpr const char* SHEETNAME_BUBBLEDATA = "BubbleData";
    static System::String* get_baseBubbleDataFirstKey();
    static TextList* get_keyList();
    static bool LoadBaseBubbleDataFromTableList(RowList* tableList);
};

struct IngameTipDataIOManager : System::Object
{
    NABRIX_CLASS_BODY(IngameTipDataIOManager);
    static constexpr const char* SHEETNAME_INGAMETIPDATA = "IngameTipData";
    static System::String* get_baseIngameTipDataFirstKey();
    static TextList* get_keyList();
    static bool LoadBaseIngameTipDataFromTableList(RowList* tableList);
};

struct AchieveDataIOManager : System::Object
{
    NABRIX_CLASS_BODY(AchieveDataIOManager);
    static constexpr const char* SHEETNAME_ACHIEVEDATA = "AchieveData";
    static System::String* get_baseAchieveDataFirstKey();
    static TextList* get_keyList();
    static bool LoadBaseAchieveDataFromTableList(RowList* tableList);
};

struct CutSceneDataIOManager : System::Object
{
    NABRIX_CLASS_BODY(CutSceneDataIOManager);
    static constexpr const char* SHEETNAME_CUTSCENEDATA = "CutSceneData";
    static System::String* get_baseCutSceneDataFirstKey();
    static TextList* get_keyList();
    static bool LoadBaseCutSceneDataFromTableList(RowList* tableList);
};
} // namespace GameData
