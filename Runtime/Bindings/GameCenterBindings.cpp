// The internal calls of VelmoEngine.SocialPlatforms.GameCenter's
// GameCenterPlatform and GcLeaderboard: each converts its arguments and
// calls the Game Center layer, whose answers reach scripts later by name.
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// VelmoEngine.SocialPlatforms.GameCenter.GcLeaderboard as laid out: the
// object header, then its two fields.
struct ManagedGcLeaderboard
{
    // The two header pointers are not read here; they hold the fields at their offsets. With
    // 8-byte pointers internalLeaderboard sits at byte 16 and genericLeaderboard at byte 24, so
    // this order must match the managed class.
    void* klass;
    void* monitor;
    // The request this board currently holds, or null for none. The two load calls store it and
    // Replace disposes it, so it should not be overwritten directly while it is non-null.
    GcLeaderboardHandle* internalLeaderboard;
    // Not touched by the calls below; it is declared to keep the struct in step with the managed
    // layout.
    ScriptingObjectPtr genericLeaderboard;
};

std::string Text(ScriptingStringPtr text)
{
    // A null string becomes an empty one, so callers need no null test of their own, but the layer
    // below cannot tell null from "" once the text has passed through here.
    return text != nullptr ? ScriptingStringToUtf8(text) : std::string();
}

// Copies a managed string array into native strings, so what is handed to the Game Center layer
// does not point into the managed array.
std::vector<std::string> Texts(ScriptingArrayPtr array)
{
    std::vector<std::string> out;
    // A null array counts as length 0 and gives an empty vector.
    const int count = array != nullptr ? ScriptingArrayLength(array) : 0;
    // Null elements are kept as empty strings rather than skipped, so positions match the managed
    // array: {"a", null, "b"} gives three entries with "" in the middle.
    for (int i = 0; i < count; ++i)
        out.push_back(Text(ScriptingArrayGetString(array, i)));
    return out;
}

void GameCenterPlatform_CUSTOM_Internal_Authenticate()
{
    GameCenterAuthenticate();
}

bool GameCenterPlatform_CUSTOM_Internal_Authenticated()
{
    return GameCenterAuthenticated();
}

ScriptingStringPtr GameCenterPlatform_CUSTOM_Internal_UserName()
{
    // The pointer from c_str() is used within the same full expression, so it stays valid until
    // the managed string has been made, even if the name comes back as a temporary.
    return ScriptingStringNew(GameCenterUserName().c_str());
}

ScriptingStringPtr GameCenterPlatform_CUSTOM_Internal_UserID()
{
    return ScriptingStringNew(GameCenterUserID().c_str());
}

bool GameCenterPlatform_CUSTOM_Internal_Underage()
{
    return GameCenterUnderage();
}

ScriptingObjectPtr GameCenterPlatform_CUSTOM_Internal_UserImage()
{
    return GameCenterUserImage();
}

void GameCenterPlatform_CUSTOM_Internal_LoadFriends()
{
    GameCenterLoadFriends();
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions()
{
    GameCenterLoadAchievementDescriptions();
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievements()
{
    GameCenterLoadAchievements();
}

void GameCenterPlatform_CUSTOM_Internal_ReportProgress(ScriptingStringPtr identifier, double progress)
{
    // The progress value is passed on as it came, with no scaling or clamping; a null identifier
    // arrives as an empty string.
    GameCenterReportProgress(Text(identifier), progress);
}

void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, ScriptingStringPtr category)
{
    GameCenterReportScore(score, Text(category));
}

void GameCenterPlatform_CUSTOM_Internal_LoadScores(ScriptingStringPtr category)
{
    GameCenterLoadScores(Text(category));
}

void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI()
{
    GameCenterShowAchievementsUI();
}

void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI()
{
    // The null category pointer says that the script named no board. The specific variant below
    // passes the address of a string instead, even for a null ID, so the layer can tell the two
    // calls apart.
    GameCenterShowLeaderboardUI(nullptr, 2);
}

void GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptingArrayPtr userIDs)
{
    // The IDs are copied out by Texts before the call starts; a null array asks for an empty list.
    GameCenterLoadUsers(Texts(userIDs));
}

void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements()
{
    GameCenterResetAllAchievements();
}

void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(int32_t value)
{
    // The flag arrives as a 32-bit integer, and any non-zero value counts as true: 1 and -1 both
    // switch the banner on, 0 switches it off.
    GameCenterShowDefaultAchievementBanner(value != 0);
}

void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr leaderboardID,
                                                                  int32_t timeScope)
{
    // The text needs a named local because its address is passed on. It dies when this function
    // returns, so the pointer is good during the call and not after it.
    const std::string category = Text(leaderboardID);
    GameCenterShowLeaderboardUI(&category, timeScope);
}

// A board asked twice lets its first request go.
void Replace(ManagedGcLeaderboard* self, GcLeaderboardHandle* handle)
{
    // The old handle is disposed before the field is overwritten, since afterwards this code would
    // have no way to reach it. An empty field skips the step, which makes a repeated Dispose
    // harmless.
    if (self->internalLeaderboard != nullptr)
        GameCenterLeaderboardDispose(self->internalLeaderboard);
    // The handle may be null, which is how the callers below empty the board.
    self->internalLeaderboard = handle;
}

void GcLeaderboard_CUSTOM_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr category,
                                              int32_t from, int32_t count, int32_t playerScope,
                                              int32_t timeScope)
{
    // The cast reads nothing, so it may stand before the null test; the fields are first touched
    // after it.
    auto* board = reinterpret_cast<ManagedGcLeaderboard*>(self);
    if (self == nullptr)
        return;
    // The earlier request is released and the field emptied before the new one starts. While
    // GameCenterLoadLeaderboard runs, the board therefore holds null and not a handle that has
    // already been disposed.
    Replace(board, nullptr);
    // The managed object itself goes along with the query, and the handle returned is stored for
    // Loading and Dispose to use later.
    board->internalLeaderboard =
        GameCenterLoadLeaderboard(self, Text(category), from, count, playerScope, timeScope);
}

void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(ScriptingObjectPtr self, ScriptingStringPtr category,
                                                       int32_t timeScope, ScriptingArrayPtr userIDs)
{
    auto* board = reinterpret_cast<ManagedGcLeaderboard*>(self);
    if (self == nullptr)
        return;
    // Same order as in Internal_LoadScores: let the old request go, then start the new one. Both
    // kinds of load share one field, so starting either replaces the other.
    Replace(board, nullptr);
    board->internalLeaderboard =
        GameCenterLoadLeaderboardWithUsers(self, Text(category), timeScope, Texts(userIDs));
}

bool GcLeaderboard_CUSTOM_Loading(ScriptingObjectPtr self)
{
    // The null test must come first, as the right-hand side reads a field of the object. A null
    // board reports false; after Dispose the handle passed on is null.
    return self != nullptr &&
           GameCenterLeaderboardLoading(reinterpret_cast<ManagedGcLeaderboard*>(self)->internalLeaderboard);
}

void GcLeaderboard_CUSTOM_Dispose(ScriptingObjectPtr self)
{
    // Replacing with null disposes any held request and leaves the board empty, ready for another
    // load.
    if (self != nullptr)
        Replace(reinterpret_cast<ManagedGcLeaderboard*>(self), nullptr);
}
} // namespace

// Each entry pairs a call name with its _CUSTOM_ function above. Those functions sit in an unnamed
// namespace and cannot be named from another source file, so the entries have to stay in this one.
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_Authenticate,
                                 GameCenterPlatform_CUSTOM_Internal_Authenticate)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_Authenticated,
                                 GameCenterPlatform_CUSTOM_Internal_Authenticated)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_UserName,
                                 GameCenterPlatform_CUSTOM_Internal_UserName)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_UserID,
                                 GameCenterPlatform_CUSTOM_Internal_UserID)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_Underage,
                                 GameCenterPlatform_CUSTOM_Internal_Underage)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_UserImage,
                                 GameCenterPlatform_CUSTOM_Internal_UserImage)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_LoadFriends,
                                 GameCenterPlatform_CUSTOM_Internal_LoadFriends)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_LoadAchievementDescriptions,
                                 GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_LoadAchievements,
                                 GameCenterPlatform_CUSTOM_Internal_LoadAchievements)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_ReportProgress,
                                 GameCenterPlatform_CUSTOM_Internal_ReportProgress)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_ReportScore,
                                 GameCenterPlatform_CUSTOM_Internal_ReportScore)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_LoadScores,
                                 GameCenterPlatform_CUSTOM_Internal_LoadScores)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_ShowAchievementsUI,
                                 GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_ShowLeaderboardUI,
                                 GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_LoadUsers,
                                 GameCenterPlatform_CUSTOM_Internal_LoadUsers)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_ResetAllAchievements,
                                 GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_ShowDefaultAchievementBanner,
                                 GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner)
VELMO_INTERNAL_CALL_REGISTRATION(GameCenterPlatform_Internal_ShowSpecificLeaderboardUI,
                                 GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI)
VELMO_INTERNAL_CALL_REGISTRATION(GcLeaderboard_Internal_LoadScores, GcLeaderboard_CUSTOM_Internal_LoadScores)
VELMO_INTERNAL_CALL_REGISTRATION(GcLeaderboard_Internal_LoadScoresWithUsers,
                                 GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers)
VELMO_INTERNAL_CALL_REGISTRATION(GcLeaderboard_Loading, GcLeaderboard_CUSTOM_Loading)
VELMO_INTERNAL_CALL_REGISTRATION(GcLeaderboard_Dispose, GcLeaderboard_CUSTOM_Dispose)
