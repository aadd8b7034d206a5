#pragma once
// ZN.ZNGooglePlayGames and its cloud-save listener. On this device (iOS)
// there is no Google Play Games: the facade is inert (queries answer
// false, nothing is sent, no callback is called) and a save is answered at
// once as failed. The listener's byte helpers write and read the class
// library's binary object format (MS-NRBF) for primitives, texts and
// one-dimensional arrays of them only; any other record, an object graph
// or a size the bytes cannot hold is refused (null), so stored bytes can
// never make the game build objects of their choosing.
#include "Game/Online/ZNServiceCallbacks.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace ZN
{
struct ZNGooglePlayGames : System::Object
{
    NABRIX_CLASS_BODY(ZNGooglePlayGames);
    static nabrix::Ref<ZNGooglePlaySuccessCallback> onInitCallback;
    static nabrix::Ref<ZNGooglePlaySuccessCallback> znGooglePlaySignInSuccessCallback;
    static nabrix::Ref<ZNGooglePlaySuccessCallback> znGooglePlayReportAchievementSuccessCallback;
    static nabrix::Ref<ZNGooglePlaySuccessCallback> znGooglePlayIncrementAchievementSuccessCallback;
    static nabrix::Ref<ZNGooglePlaySuccessCallback> znGooglePlayReportScoreSuccessCallback;
    static bool isZNGooglePlayGamesInit;
    static bool isButton;

    static void Init();
    static void Init(ZNGooglePlaySuccessCallback* callback);
    static bool get_isInit();
    static bool isLoggedIn();
    static bool SignIn();
    static bool SignIn(bool isButtonClicked);
    static bool SignIn(ZNGooglePlaySuccessCallback* callBack);
    static bool SignIn(ZNGooglePlaySuccessCallback* callBack, bool isButtonClicked);
    static void SignOut();
    static void ShowAchievementUI();
    static void ShowLeaderboardUI();
    static void ShowLeaderboardUI(System::String* leaderboardID);
    static bool ReportProgressAchievement(System::String* id, float percent);
    static bool IncrementAchievement(System::String* id, int32_t steps);
    static bool ReportScore(int64_t score, System::String* id);
};

struct ZNGooglePlayForGameState : System::Object
{
    NABRIX_CLASS_BODY(ZNGooglePlayForGameState);
    // Larger saved states are refused both ways.
    static constexpr int32_t kMaxStateBytes = 1 << 20;
    nabrix::Ref<ZNGooglePlaySuccessCallback> znGooglePlaySaveStateSuccessCallback;
    nabrix::Ref<ZNGooglePlaySuccessCallback> znGooglePlayLoadStateSuccessCallback;

    void SaveState();
    void LoadState();
    void OnStateLoaded(bool success, int32_t slot, nabrix::ArrayOf<uint8_t>* data);
    nabrix::ArrayOf<uint8_t>* OnStateConflict(int32_t slot, nabrix::ArrayOf<uint8_t>* localData,
                                              nabrix::ArrayOf<uint8_t>* serverData);
    void OnStateSaved(bool success, int32_t slot);

    // Null for null, and (with a warning) for an object of another kind.
    static nabrix::ArrayOf<uint8_t>* ObjectToByteArray(System::Object* obj);
    // Null (with a warning) for bytes that are not one accepted value.
    static System::Object* ByteArrayToAnObject(nabrix::ArrayOf<uint8_t>* byteArray);
};

struct ZNGooglePlayGamesObject : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZNGooglePlayGamesObject);
    static nabrix::Ref<ZNGooglePlayGamesObject> znGooglePlayGames;

    static ZNGooglePlayGamesObject* get_instance();
    static void CheckInstance(ZNGooglePlayGamesObject* newZNGooglePlayGamesObject);
    void Awake();
    void OnDestroy();
};
} // namespace ZN
