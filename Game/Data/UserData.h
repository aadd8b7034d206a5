#pragma once
// The player's own data: the user table "UserData" (one row of settings and
// positions) kept in UserData's static fields, and the stage-clear and
// user-collection progress tables shared with DataContainer. Stored
// encrypted like every table; loaded and synced by every base load.
#include "Game/ZN/ZNCallback.h"
#include "Game/ZN/ZNStringParser.h"

namespace GameData
{
struct UserData : System::Object
{
    NABRIX_CLASS_BODY(UserData);
    static nabrix::Ref<System::String> userID;
    static int32_t currentEpisode;
    static int32_t currentStage;
    static int32_t lastEpisode;
    static int32_t lastStage;
    static int32_t lastStageWithoutHidden;
    static bool isFirstGameLaunched;
    static bool enableBGM;
    static bool enableSFX;
    static bool enableRecode;
    static bool enableReviewPopup;
    static int32_t playedCutSceneNum;
    static int32_t moveSpeed;
    static int32_t costumeNum;
    static nabrix::Ref<ZN::RowList> stageClearDataList;
    static nabrix::Ref<ZN::RowList> userCollectionDataList;

    // Every field back at its start value (the class constructor).
    static void ResetAll();

    // Takes the loaded user table over, the stored first-launch flag
    // included, then gives a first launch its identifier.
    static void SyncUserData(ZN::RowList* tableList);
    static void GenerateUserID();
    static bool get_IsFirstGameLaunched();
    static bool IsUserDataExist();
    static void SaveUserTable(ZN::ZNCallbackOnFinish* successCallback);
    static void SaveMissionClearTable(ZN::ZNCallbackOnFinish* successCallback);
    static void SaveUserCollectionTable(ZN::ZNCallbackOnFinish* successCallback);
    static void SaveUserData(ZN::ZNCallbackOnFinish* successCallback);
    static void SaveUserDataAll();
    static void SaveUserDataAll(ZN::ZNCallbackOnFinish* successCallback);

    // The completions of SaveUserDataAll.
    struct SaveAllCompletion : System::Object
    {
        NABRIX_CLASS_BODY(SaveAllCompletion);
        nabrix::Ref<ZN::ZNCallbackOnFinish> successCallback;
        void LogThenReload(bool isSuccess);
        void Reload(bool isSuccess);
    };
    static nabrix::Ref<ZN::ZNCallbackOnFinish> s_SaveAllCompletion;
    // --- screens first launch ---
    // The run that found no user table stored: the flag above is cleared by
    // the first table load, the screens still treat the whole run as the
    // first launch (new user report, prologue).
    static bool firstLaunchRun;
    // --- end screens first launch ---
};

struct UserDataIOManager : System::Object
{
    NABRIX_CLASS_BODY(UserDataIOManager);
    static constexpr const char* SHEETNAME_USERDATA = "UserData";
    static System::String* get_baseUserDataFirstKey();
    static ZN::TextList* get_keyList();
    static bool LoadBaseUserData(ZN::RowList* tableList);
};
} // namespace GameData
