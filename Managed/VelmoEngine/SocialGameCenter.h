/*
 * Declares how Game Center data crosses into the script side: flat records with conversions to the
 * Impl classes, a leaderboard object joining a native pointer to a script Leaderboard, and the
 * platform class. The platform's slots, caches and local user are all static, so a second
 * GameCenterPlatform instance sees the same session as the first. Friends, users and achievement
 * descriptions come in through entry points that take one record and an index per call, while
 * achievements and scores come in as a whole array.
 */
#pragma once
// VelmoEngine.SocialPlatforms.GameCenter: the Game Center implementation of
// the social platform. Its operations keep the script's callback in a
// static slot (one per kind of request: a second request before the first
// is answered takes both answers) and start the request through an
// internal call; the native Game Center layer answers later by calling the
// entry points below by name, on the main thread, with plain records that
// are turned into the data classes here.
#include "Managed/VelmoEngine/SocialPlatforms.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine::SocialPlatforms::GameCenter
{
// A value type, handed by copy to SetFriends and SetUser. isFriend is a 32-bit number while
// UserProfile's constructor takes a bool, so a conversion lies between the two. No state is
// carried here, though UserProfile has one.
struct GcUserProfileData
{
    NABRIX_CLASS_BODY(GcUserProfileData);
    nabrix::Ref<System::String> userName;
    nabrix::Ref<System::String> userID;
    int32_t isFriend;
    nabrix::Ref<VelmoEngine::Texture2D> image;

    Impl::UserProfile* ToUserProfile();
    void AddToArray(nabrix::ArrayOf<Impl::UserProfile*>* array, int32_t number);
};

struct GcAchievementDescriptionData
{
    NABRIX_CLASS_BODY(GcAchievementDescriptionData);
    nabrix::Ref<System::String> m_Identifier;
    nabrix::Ref<System::String> m_Title;
    nabrix::Ref<VelmoEngine::Texture2D> m_Image;
    nabrix::Ref<System::String> m_AchievedDescription;
    nabrix::Ref<System::String> m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;

    Impl::AchievementDescription* ToAchievementDescription();
};

// m_Completed and m_Hidden are numbers that Achievement stores as bools, and m_LastReportedDate is
// a 32-bit number where Achievement holds a DateTime. Changing a width here therefore also affects
// what ToAchievement has to convert.
struct GcAchievementData
{
    NABRIX_CLASS_BODY(GcAchievementData);
    nabrix::Ref<System::String> m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;

    Impl::Achievement* ToAchievement();
};

struct GcScoreData
{
    NABRIX_CLASS_BODY(GcScoreData);
    nabrix::Ref<System::String> m_Category;
    // Score keeps one int64_t, which this record carries as two signed 32-bit parts. A low part
    // with its top bit set reads as negative: the score 3000000000 is low -1294967296 with high 0.
    int32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;
    nabrix::Ref<System::String> m_FormattedValue;
    nabrix::Ref<System::String> m_PlayerID;
    int32_t m_Rank;

    Impl::Score* ToScore();
};

// Unlike the records above, this is a reference type derived from System::Object. It ties one
// native leaderboard to the script's Leaderboard, and its setters have counterparts on that class
// for scores, title, maximum range and the local user's score.
struct GcLeaderboard : System::Object
{
    NABRIX_CLASS_BODY(GcLeaderboard);
    // A raw pointer rather than a nabrix::Ref, so the reference type that guards the field below
    // does not cover it. The class declares both Finalize and Dispose.
    void* m_InternalLeaderboard;
    nabrix::Ref<Impl::Leaderboard> m_GenericLeaderboard;

    void Ctor(Impl::Leaderboard* board);
    void Finalize();
    bool Contains(Impl::Leaderboard* board);
    void SetScores(nabrix::ArrayOf<GcScoreData>* scoreDatas);
    void SetLocalScore(GcScoreData scoreData);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(System::String* title);
    // Range is passed as two separate numbers and the scopes as plain integers. In that form a
    // newly constructed Leaderboard has from 1, count 10, user scope 0 and time scope 2.
    void Internal_LoadScores(System::String* category, int32_t from, int32_t count, int32_t playerScope,
                             int32_t timeScope);
    // Takes a list of users in place of a range and a player scope, so neither of those board
    // settings can be passed on this path.
    void Internal_LoadScoresWithUsers(System::String* category, int32_t timeScope,
                                      nabrix::ArrayOf<System::String*>* userIDs);
    bool Loading();
    void Dispose();
};

struct GameCenterPlatform : System::Object
{
    NABRIX_CLASS_BODY(GameCenterPlatform);
    using GcBoards = System::Collections::Generic::List<GcLeaderboard*>;

    // The internal calls take no callback argument, so these references are what connects a later
    // answer to the script. They also keep the delegate reachable while the request is under way.
    static nabrix::Ref<BoolCallback> s_AuthenticateCallback;
    static nabrix::Ref<BoolCallback> s_FriendsCallback;
    static nabrix::Ref<DescriptionsCallback> s_AchievementDescriptionLoaderCallback;
    static nabrix::Ref<AchievementsCallback> s_AchievementLoaderCallback;
    static nabrix::Ref<BoolCallback> s_ProgressCallback;
    static nabrix::Ref<BoolCallback> s_ScoreCallback;
    static nabrix::Ref<ScoresCallback> s_ScoreLoaderCallback;
    static nabrix::Ref<BoolCallback> s_LeaderboardCallback;
    static nabrix::Ref<UsersCallback> s_UsersCallback;
    // TriggerAchievementDescriptionCallback has no parameters, so the descriptions set one by one
    // before it have to be found in static storage. The friends and users arrays serve the same
    // kind of piecewise delivery.
    static nabrix::Ref<nabrix::ArrayOf<Impl::AchievementDescription*>> s_adCache;
    static nabrix::Ref<nabrix::ArrayOf<Impl::UserProfile*>> s_friends;
    static nabrix::Ref<nabrix::ArrayOf<Impl::UserProfile*>> s_users;
    // Belongs to the static ResetAllAchievements, which is not an ISocialPlatform operation and so
    // is reachable only through this class.
    static nabrix::Ref<BoolCallback> s_ResetAchievements;
    // The three arrays and the board list start out as null and are made
    // empty where first needed.
    static nabrix::Ref<Impl::LocalUser> m_LocalUser;
    static nabrix::Ref<GcBoards> m_GcBoards;

    // ISocialPlatform
    ILocalUser* get_localUser();
    void ReportProgress(System::String* id, double progress, BoolCallback* callback);
    void LoadAchievements(AchievementsCallback* callback);
    IAchievement* CreateAchievement();
    void ReportScore(int64_t score, System::String* board, BoolCallback* callback);
    void LoadScores(System::String* category, ScoresCallback* callback);
    ILeaderboard* CreateLeaderboard();
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void Authenticate(ILocalUser* user, BoolCallback* callback);
    void LoadFriends(ILocalUser* user, BoolCallback* callback);
    void LoadAchievementDescriptions(DescriptionsCallback* callback);
    void LoadScores(ILeaderboard* board, BoolCallback* callback);
    bool GetLoading(ILeaderboard* board);
    void LoadUsers(nabrix::ArrayOf<System::String*>* userIds, UsersCallback* callback);

    static void ResetAllAchievements(BoolCallback* callback);
    static void ShowDefaultAchievementCompletionBanner(bool value);
    // A static overload outside ISocialPlatform. The TimeScope matches the int32_t taken by
    // Internal_ShowSpecificLeaderboardUI, which makes the enum's numbers part of that call.
    static void ShowLeaderboardUI(System::String* leaderboardID, TimeScope timeScope);

    // Entry points of the native layer.
    static void AuthenticateCallbackWrapper(int32_t result);
    static void ClearFriends(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t number);
    static void SetFriendImage(VelmoEngine::Texture2D* texture, int32_t number);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void ClearUsers(int32_t size);
    static void SetUser(GcUserProfileData data, int32_t number);
    static void SetUserImage(VelmoEngine::Texture2D* texture, int32_t number);
    // Has no result parameter, unlike the friends trigger, so success or failure of a user request
    // cannot be told from this call's arguments.
    static void TriggerUsersCallbackWrapper();
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t number);
    static void SetAchievementDescriptionImage(VelmoEngine::Texture2D* texture, int32_t number);
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(nabrix::ArrayOf<GcAchievementData>* result);
    static void ProgressCallbackWrapper(bool success);
    static void ScoreCallbackWrapper(bool success);
    static void ScoreLoaderCallbackWrapper(nabrix::ArrayOf<GcScoreData>* result);
    static void LeaderboardCallbackWrapper(bool success);
    static void TriggerResetAchievementCallback(bool result);

    static bool VerifyAuthentication();
    static void PopulateLocalUser();
    // The slot itself is passed by reference, not just the array in it, so the function can put a
    // different array into s_friends or s_users. This matters because both start as null.
    static void SafeClearArray(nabrix::Ref<nabrix::ArrayOf<Impl::UserProfile*>>& array, int32_t size);
    static void SafeSetUserImage(nabrix::Ref<nabrix::ArrayOf<Impl::UserProfile*>>& array,
                                 VelmoEngine::Texture2D* texture, int32_t number);
    // The local user, made as the getter makes it; ReadLocalUser is the getter.
    static Impl::LocalUser* LocalUserCreated();
    static Impl::LocalUser* ReadLocalUser();

    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    static System::String* Internal_UserName();
    static System::String* Internal_UserID();
    static bool Internal_Underage();
    static VelmoEngine::Texture2D* Internal_UserImage();
    static void Internal_LoadFriends();
    static void Internal_LoadAchievementDescriptions();
    static void Internal_LoadAchievements();
    static void Internal_ReportProgress(System::String* id, double progress);
    static void Internal_ReportScore(int64_t score, System::String* category);
    static void Internal_LoadScores(System::String* category);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(nabrix::ArrayOf<System::String*>* userIds);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowSpecificLeaderboardUI(System::String* leaderboardID, int32_t timeScope);

    // Tests: every static slot back to its first value.
    static void ResetForTesting();
};
} // namespace VelmoEngine::SocialPlatforms::GameCenter
