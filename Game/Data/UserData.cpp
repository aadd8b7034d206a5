/*
 * Holds the player's progress and settings in static fields, fills them from the rows of the
 * stored user table and writes them back as CSV. LoadBaseUserData passes the rows to SyncUserData,
 * which reads the fields, takes over the stage and collection lists from DataContainer and finally
 * gives a new player an identifier. Each of the three tables has its own save method, and
 * SaveUserData joins them into one request. SaveUserDataAll adds a completion that loads the base
 * tables again afterwards. DataContainer's lists must be loaded before SyncUserData runs, since it
 * takes them as they are at that moment.
 */
#include "Game/Data/UserData.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/ZN/ZNStorage.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/SystemInfo.h"

using GameData::BaseUserDataKey;
using GameData::DataContainer;
using GameData::DataIOManager;
using GameData::StageClearDataIOManager;
using GameData::UserCollectionDataIOManager;
using GameData::UserData;
using GameData::UserDataIOManager;
using System::String;
using ZN::ZNCallbackOnFinish;
using ZN::ZNStringParser;

// The starting values of these fields come from ResetAll, which is registered as the class
// constructor.
nabrix::Ref<String> UserData::userID;
int32_t UserData::currentEpisode;
int32_t UserData::currentStage;
int32_t UserData::lastEpisode;
int32_t UserData::lastStage;
int32_t UserData::lastStageWithoutHidden;
bool UserData::isFirstGameLaunched;
// Unlike isFirstGameLaunched, this is not written to the table: it stays true for the rest of the
// run in which the identifier was made, while the stored flag is already false.
bool UserData::firstLaunchRun;
bool UserData::enableBGM;
bool UserData::enableSFX;
bool UserData::enableRecode;
bool UserData::enableReviewPopup;
int32_t UserData::playedCutSceneNum;
int32_t UserData::moveSpeed;
int32_t UserData::costumeNum;
nabrix::Ref<ZN::RowList> UserData::stageClearDataList;
nabrix::Ref<ZN::RowList> UserData::userCollectionDataList;
nabrix::Ref<ZNCallbackOnFinish> UserData::s_SaveAllCompletion;

NABRIX_DEFINE_CLASS(UserData, System::Object, "Game", "", "UserData")
{
    using U = UserData;
    b.StaticField("userID", &U::userID);
    b.StaticField("currentEpisode", &U::currentEpisode);
    b.StaticField("currentStage", &U::currentStage);
    b.StaticField("lastEpisode", &U::lastEpisode);
    b.StaticField("lastStage", &U::lastStage);
    b.StaticField("lastStageWithoutHidden", &U::lastStageWithoutHidden);
    b.StaticField("isFirstGameLaunched", &U::isFirstGameLaunched, nabrix::kFieldAttrPrivate);
    b.StaticField("enableBGM", &U::enableBGM);
    b.StaticField("enableSFX", &U::enableSFX);
    b.StaticField("enableRecode", &U::enableRecode);
    b.StaticField("enableReviewPopup", &U::enableReviewPopup);
    b.StaticField("playedCutSceneNum", &U::playedCutSceneNum);
    b.StaticField("moveSpeed", &U::moveSpeed);
    b.StaticField("costumeNum", &U::costumeNum);
    b.StaticField("stageClearDataList", &U::stageClearDataList);
    b.StaticField("userCollectionDataList", &U::userCollectionDataList);
    b.StaticField("s_SaveAllCompletion", &U::s_SaveAllCompletion, nabrix::kFieldAttrPrivate);
    b.ClassConstructor(&U::ResetAll);
    b.Method<&U::SyncUserData>("SyncUserData");
    b.Method<&U::GenerateUserID>("GenerateUserID");
    b.Method<&U::get_IsFirstGameLaunched>("get_IsFirstGameLaunched");
    b.Method<&U::IsUserDataExist>("IsUserDataExist");
    b.Method<&U::SaveUserTable>("SaveUserTable");
    b.Method<&U::SaveMissionClearTable>("SaveMissionClearTable");
    b.Method<&U::SaveUserCollectionTable>("SaveUserCollectionTable");
    b.Method<&U::SaveUserData>("SaveUserData");
    // The casts pick one of the two overloads; the name alone would be ambiguous.
    b.Method<static_cast<void (*)()>(&U::SaveUserDataAll)>("SaveUserDataAll");
    b.Method<static_cast<void (*)(ZNCallbackOnFinish*)>(&U::SaveUserDataAll)>("SaveUserDataAll");
}

NABRIX_DEFINE_CLASS(UserData::SaveAllCompletion, System::Object, "Game", "", "UserData/SaveAllCompletion")
{
    using C = UserData::SaveAllCompletion;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&C::successCallback>("successCallback", nabrix::kFieldAttrPrivate);
    b.Method<&C::LogThenReload>("LogThenReload");
    b.Method<&C::Reload>("Reload");
}

// These defaults also stand in for cells that are missing or refused, because the readers below
// leave a field alone when they get no usable value. The cached s_SaveAllCompletion is kept, as it
// holds nothing of the player's.
void UserData::ResetAll()
{
    userID = nabrix::StringEmpty();
    currentEpisode = 1;
    currentStage = 0;
    lastEpisode = 1;
    lastStage = 0;
    lastStageWithoutHidden = 0;
    // Starts as true so that GenerateUserID makes an identifier when no stored row says otherwise.
    isFirstGameLaunched = true;
    firstLaunchRun = false;
    enableBGM = true;
    enableSFX = true;
    enableRecode = false;
    enableReviewPopup = true;
    playedCutSceneNum = 0;
    moveSpeed = 10;
    costumeNum = 0;
    // Empty lists, not null, so the save methods have a table to work on before the first
    // SyncUserData.
    stageClearDataList = nabrix::New<ZN::RowList>();
    userCollectionDataList = nabrix::New<ZN::RowList>();
}

namespace
{
// The parser writes to a plain pointer, so a local one is used and the field changes only when
// parsing succeeds.
void ReadText(nabrix::Ref<String>& field, System::Object* cell)
{
    String* value = field;
    if (ZNStringParser::ParseToString(value, cell))
        field = value;
}

// The largest numbers the game has: episodes, stages (hidden stages are
// numbered from 10000) and costumes (the default one and one an episode).
constexpr int32_t kMaxEpisodeNumber = 99;
constexpr int32_t kMaxStageNumber = 99999;
constexpr int32_t kMaxCostumeNumber = 4;

// A number of the player's table, taken only inside its range: a value
// outside it (a damaged or hand-edited table) keeps the field, with an
// error naming the file and the field.
void ReadInRange(int32_t& field, System::Object* cell, const char* column, int32_t low, int32_t high)
{
    // Parsed into a local so that a refused number never reaches the field. For lastEpisode, with
    // the range 1 to 99, a cell of 120 is logged and an earlier value of 7 stays.
    int32_t value = field;
    if (!ZNStringParser::ParseToInt(value, cell))
        return;
    if (value >= low && value <= high)
    {
        field = value;
        return;
    }
    VelmoEngine::Debug::LogError(ZN::Str(
        "RVUserData.rvd: userData/" + std::string(column) + ": " + std::to_string(value) + " is outside " +
        std::to_string(low) + " to " + std::to_string(high) + "; it stays " + std::to_string(field)));
}
} // namespace

void UserData::SyncUserData(ZN::RowList* tableList)
{
    BaseUserDataKey* key = nabrix::New<BaseUserDataKey>();
    // SaveUserTable writes a single row; if there are more, the later ones overwrite the earlier.
    // With no row the fields keep their values and the steps after the loop still run.
    for (int32_t i = 0; i < nabrix::Checked(tableList)->get_Count(); ++i)
    {
        ZN::Row* row = nabrix::Checked(tableList->get_Item(i));
        ReadText(userID, row->get_Item(key->userID));
        ReadInRange(currentEpisode, row->get_Item(key->currentEpisode), "currentEpisode", 1,
                    kMaxEpisodeNumber);
        ReadInRange(currentStage, row->get_Item(key->currentStage), "currentStage", 0, kMaxStageNumber);
        ReadInRange(lastEpisode, row->get_Item(key->lastEpisode), "lastEpisode", 1, kMaxEpisodeNumber);
        ReadInRange(lastStage, row->get_Item(key->lastStage), "lastStage", 0, kMaxStageNumber);
        ReadInRange(lastStageWithoutHidden, row->get_Item(key->lastStageWithoutHidden),
                    "lastStageWithoutHidden", 0, kMaxStageNumber);
        // The stored flag is read back, so a player keeps the identifier
        // given at the first launch instead of getting a new one every run.
        ZNStringParser::ParseToBool(isFirstGameLaunched, row->get_Item(key->isFirst));
        ZNStringParser::ParseToBool(enableBGM, row->get_Item(key->enableBGM));
        ZNStringParser::ParseToBool(enableSFX, row->get_Item(key->enableSFX));
        ZNStringParser::ParseToBool(enableRecode, row->get_Item(key->enableRecode));
        ZNStringParser::ParseToBool(enableReviewPopup, row->get_Item(key->enableReviewPopup));
        ReadInRange(playedCutSceneNum, row->get_Item(key->playedCutSceneNum), "playedCutSceneNum", 0, 9999);
        ReadInRange(moveSpeed, row->get_Item(key->moveSpeed), "moveSpeed", 1, 100);
        ReadInRange(costumeNum, row->get_Item(key->costumeNum), "costumeNum", 0, kMaxCostumeNumber);
    }
    // The references are shared, not copied, so a change made through these fields is also seen in
    // the lists DataContainer held at this point.
    stageClearDataList = DataContainer::stageClearDataInfoTableList;
    userCollectionDataList = DataContainer::userCollectionDataInfoTableList;
    // Has to stay last: it depends on the stored first-launch flag, and its save writes every
    // field, so running it before the loop would put the defaults over the player's progress.
    GenerateUserID();
}

void UserData::GenerateUserID()
{
    if (!isFirstGameLaunched)
        return;
    VelmoEngine::Debug::Log(ZN::Str("User First Launched The GAME"));
    // Cleared before the save, because SaveUserTable writes this flag; otherwise the table would
    // say first launch again and the next run would replace the identifier.
    isFirstGameLaunched = false;
    firstLaunchRun = true;
    userID = VelmoEngine::SystemInfo::get_deviceUniqueIdentifier();
    // Without a callback, the outcome of this save shows only in the log.
    SaveUserTable(nullptr);
}

bool UserData::get_IsFirstGameLaunched()
{
    return isFirstGameLaunched;
}

bool UserData::IsUserDataExist()
{
    // Asks the storage for the file, not the fields in memory, and does not tell whether its
    // content can be read as a table.
    return ZN::ZNStorage::IsExist(ZN::Str("RVUserData.rvd"));
}

namespace
{
System::Object* Box(int32_t value)
{
    return nabrix::BoxResult(value);
}
// Without this overload a bool would convert to int32_t and be boxed as a number.
System::Object* Box(bool value)
{
    return nabrix::BoxResult(value);
}

// The common path of the three table saves: rows to CSV text, text to storage, then the outcome to
// the log and to the callback, on failure as well as on success. The key list is passed on as the
// column order.
void SaveTable(ZN::RowList* rows, ZN::TextList* order, const char* table, const char* what,
               ZNCallbackOnFinish* successCallback)
{
    String* text = nabrix::StringEmpty();
    ZNStringParser::ParseTableListToCSV(rows, text, order);
    const bool saved = DataIOManager::SaveCSVToStorage(ZN::Str(table), text);
    VelmoEngine::Debug::Log(ZN::Str(std::string(what) + (saved ? " Save Success" : " Save FAILED")));
    ZN::Report(successCallback, saved);
}
} // namespace

// Mirrors SyncUserData under the same keys. A new setting needs a key in BaseUserDataKey, a line
// here, one in SyncUserData and a default in ResetAll, or it is lost between runs.
void UserData::SaveUserTable(ZNCallbackOnFinish* successCallback)
{
    BaseUserDataKey* key = nabrix::New<BaseUserDataKey>();
    ZN::Row* row = nabrix::New<ZN::Row>();
    row->set_Item(key->userID, userID);
    row->set_Item(key->currentEpisode, Box(currentEpisode));
    row->set_Item(key->currentStage, Box(currentStage));
    row->set_Item(key->lastEpisode, Box(lastEpisode));
    row->set_Item(key->lastStage, Box(lastStage));
    row->set_Item(key->lastStageWithoutHidden, Box(lastStageWithoutHidden));
    row->set_Item(key->isFirst, Box(isFirstGameLaunched));
    row->set_Item(key->enableBGM, Box(enableBGM));
    row->set_Item(key->enableSFX, Box(enableSFX));
    row->set_Item(key->enableRecode, Box(enableRecode));
    row->set_Item(key->enableReviewPopup, Box(enableReviewPopup));
    row->set_Item(key->playedCutSceneNum, Box(playedCutSceneNum));
    row->set_Item(key->moveSpeed, Box(moveSpeed));
    row->set_Item(key->costumeNum, Box(costumeNum));
    // The CSV writer takes a list of rows, so the single row is wrapped in one.
    ZN::RowList* rows = nabrix::New<ZN::RowList>();
    rows->Add(row);
    SaveTable(rows, UserDataIOManager::get_keyList(), UserDataIOManager::SHEETNAME_USERDATA, "User Data",
              successCallback);
}

void UserData::SaveMissionClearTable(ZNCallbackOnFinish* successCallback)
{
    // Writes the whole list as it stands now, not just the entries changed since the last save.
    SaveTable(stageClearDataList, StageClearDataIOManager::get_keyList(),
              StageClearDataIOManager::SHEETNAME_STAGE_CLEAR_DATA, "Mission clear Data", successCallback);
}

void UserData::SaveUserCollectionTable(ZNCallbackOnFinish* successCallback)
{
    SaveTable(userCollectionDataList, UserCollectionDataIOManager::get_keyList(),
              UserCollectionDataIOManager::SHEETNAME_USERCOLLECTIONDATA, "User Collection Data",
              successCallback);
}

void UserData::SaveUserData(ZNCallbackOnFinish* successCallback)
{
    using Request = ZN::ZNCallbackVoidFromFinish;
    // The targets are null because the three save methods are static. Each takes a finish
    // callback, which is the form JoinRequest needs to combine them under the caller's one.
    auto* requests = nabrix::ArrayOf<Request*>::New(3);
    (*requests)[0] = ZN::MakeDelegate<Request, UserData, &UserData::SaveUserTable>(nullptr);
    (*requests)[1] = ZN::MakeDelegate<Request, UserData, &UserData::SaveMissionClearTable>(nullptr);
    (*requests)[2] = ZN::MakeDelegate<Request, UserData, &UserData::SaveUserCollectionTable>(nullptr);
    ZN::ZNCallback::JoinRequest(successCallback, requests);
}

void UserData::SaveUserDataAll()
{
    // One delegate is made on first use and shared by later calls, which works because
    // LogThenReload reads nothing from its object.
    if (s_SaveAllCompletion == nullptr)
        s_SaveAllCompletion =
            ZN::MakeDelegate<ZNCallbackOnFinish, SaveAllCompletion, &SaveAllCompletion::LogThenReload>(
                nabrix::New<SaveAllCompletion>());
    SaveUserData(s_SaveAllCompletion);
}

void UserData::SaveUserDataAll(ZNCallbackOnFinish* successCallback)
{
    // A new object for each call, as it carries that call's callback; a shared one would let a
    // second call replace the callback of a first still under way.
    SaveAllCompletion* completion = nabrix::New<SaveAllCompletion>();
    completion->successCallback = successCallback;
    SaveUserData(
        ZN::MakeDelegate<ZNCallbackOnFinish, SaveAllCompletion, &SaveAllCompletion::Reload>(completion));
}

void UserData::SaveAllCompletion::LogThenReload(bool isSuccess)
{
    VelmoEngine::Debug::Log(ZN::Str(isSuccess ? "User Data Save Success" : "User Data Save Failed"));
    // The load follows a failed save too, as isSuccess affects only the log text.
    DataIOManager::LoadBaseAll();
}

void UserData::SaveAllCompletion::Reload(bool)
{
    // The save result is not used here: the caller's callback is handed on to the load instead of
    // being called with it.
    DataIOManager::LoadBaseAll(successCallback);
}

NABRIX_DEFINE_CLASS(UserDataIOManager, System::Object, "Game", "", "UserDataIOManager")
{
    // Abstract and sealed together are how .NET metadata marks a static class.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.Method<&UserDataIOManager::get_baseUserDataFirstKey>("get_baseUserDataFirstKey");
    b.Method<&UserDataIOManager::get_keyList>("get_keyList");
    b.Method<&UserDataIOManager::LoadBaseUserData>("LoadBaseUserData");
}

String* UserDataIOManager::get_baseUserDataFirstKey()
{
    // This is the name of the identifier's column, taken from the key object, not the player's
    // identifier.
    return nabrix::New<BaseUserDataKey>()->userID;
}

ZN::TextList* UserDataIOManager::get_keyList()
{
    return nabrix::New<BaseUserDataKey>()->GetKeyList();
}

bool UserDataIOManager::LoadBaseUserData(ZN::RowList* tableList)
{
    UserData::SyncUserData(tableList);
    // Returns true whatever the rows held; a number out of range shows only as an error in the
    // log.
    return true;
}
