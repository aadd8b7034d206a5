/*
 * Bridges the scripting social API to the native Game Center calls, in a request and reply
 * pattern. A request such as LoadUsers stores the script's callback in a static slot and makes an
 * internal call. Results come back through the entry points, which turn the Gc* records into
 * managed profiles, achievements and scores and then invoke the stored callback. Friends, users
 * and achievement descriptions arrive in steps: a Clear call sizes a static array, Set calls fill
 * it by index, and a Trigger call hands it over. Leaderboard loads are tracked as GcLeaderboard
 * objects in m_GcBoards, so that GetLoading can ask about them until LeaderboardCallbackWrapper
 * drops the finished ones.
 */
#include "Managed/VelmoEngine/SocialGameCenter.h"

#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::WrapperlessIcall;
using VelmoEngine::SocialPlatforms::AchievementsCallback;
using VelmoEngine::SocialPlatforms::BoolCallback;
using VelmoEngine::SocialPlatforms::DescriptionsCallback;
using VelmoEngine::SocialPlatforms::IAchievement;
using VelmoEngine::SocialPlatforms::ILeaderboard;
using VelmoEngine::SocialPlatforms::ILocalUser;
using VelmoEngine::SocialPlatforms::IScore;
using VelmoEngine::SocialPlatforms::ISocialPlatform;
using VelmoEngine::SocialPlatforms::ScoresCallback;
using VelmoEngine::SocialPlatforms::TimeScope;
using VelmoEngine::SocialPlatforms::UsersCallback;
using VelmoEngine::SocialPlatforms::UserState;
using VelmoEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
using VelmoEngine::SocialPlatforms::GameCenter::GcAchievementData;
using VelmoEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData;
using VelmoEngine::SocialPlatforms::GameCenter::GcLeaderboard;
using VelmoEngine::SocialPlatforms::GameCenter::GcScoreData;
using VelmoEngine::SocialPlatforms::GameCenter::GcUserProfileData;
using VelmoEngine::SocialPlatforms::Impl::Achievement;
using VelmoEngine::SocialPlatforms::Impl::AchievementDescription;
using VelmoEngine::SocialPlatforms::Impl::Leaderboard;
using VelmoEngine::SocialPlatforms::Impl::LocalUser;
using VelmoEngine::SocialPlatforms::Impl::Score;
using VelmoEngine::SocialPlatforms::Impl::UserProfile;

namespace
{
void Log(const char* text)
{
    VelmoEngine::Debug::Log(nabrix::StringNewUtf8(text));
}

// Counts seconds from 1 January 1970, so 86400 gives 2 January 1970 00:00 and a negative value
// gives a date before 1970. The kind is Unspecified, so the result does not say whether it is
// local time or UTC. A double holds any int32_t exactly, so the cast loses nothing.
System::DateTime FromSeconds(int32_t seconds)
{
    return System::DateTime::New(1970, 1, 1, 0, 0, 0, System::DateTimeKind::Unspecified)
        .AddSeconds(static_cast<double>(seconds));
}

// Returns the same array object under another element type: no element is copied or converted, a
// null array stays null, and a write through the result lands in the original. The compiler does
// not check that From implements To, so the caller has to pick a matching pair.
template <class To, class From> nabrix::ArrayOf<To*>* AsArrayOf(nabrix::ArrayOf<From*>* array)
{
    // Arrays of references are covariant, as in C#.
    return reinterpret_cast<nabrix::ArrayOf<To*>*>(array);
}
} // namespace

// ---- records ----

NABRIX_DEFINE_VALUETYPE(GcUserProfileData, "VelmoEngine", "VelmoEngine.SocialPlatforms.GameCenter",
                        "GcUserProfileData")
{
    // The strings are the names these members are registered under. They are separate from the C++
    // identifiers, so renaming a member in C++ does not change its registered name.
    b.Field<&GcUserProfileData::userName>("userName");
    b.Field<&GcUserProfileData::userID>("userID");
    b.Field<&GcUserProfileData::isFriend>("isFriend");
    b.Field<&GcUserProfileData::image>("image");
    b.Method<&GcUserProfileData::ToUserProfile>("ToUserProfile");
    b.Method<&GcUserProfileData::AddToArray>("AddToArray");
}

// isFriend is an integer and just the value 1 counts as a friend; 2 or -1 would give false. The
// record carries no presence information, so the profile starts as Offline.
UserProfile* GcUserProfileData::ToUserProfile()
{
    return nabrix::New<UserProfile>(userName.Get(), userID.Get(), isFriend == 1, UserState::Offline,
                                    image.Get());
}

// An index outside the array is logged and the record dropped, so one bad index does not stop the
// rest of a batch. With a length of 3, indexes 0 to 2 are stored and 3 is refused. The array must
// already exist, which is why ClearFriends or ClearUsers has to come before SetFriends or SetUser.
void GcUserProfileData::AddToArray(nabrix::ArrayOf<UserProfile*>* array, int32_t number)
{
    if (number < 0 || number >= nabrix::Checked(array)->Length())
    {
        Log("Index number out of bounds when setting user data");
        return;
    }
    // The profile is built after the range test, so a refused index allocates nothing. An entry
    // already in this slot is replaced.
    array->Items()[number] = ToUserProfile();
}

NABRIX_DEFINE_VALUETYPE(GcAchievementDescriptionData, "VelmoEngine", "VelmoEngine.SocialPlatforms.GameCenter",
                        "GcAchievementDescriptionData")
{
    using D = GcAchievementDescriptionData;
    b.Field<&D::m_Identifier>("m_Identifier");
    b.Field<&D::m_Title>("m_Title");
    b.Field<&D::m_Image>("m_Image");
    b.Field<&D::m_AchievedDescription>("m_AchievedDescription");
    b.Field<&D::m_UnachievedDescription>("m_UnachievedDescription");
    b.Field<&D::m_Hidden>("m_Hidden");
    b.Field<&D::m_Points>("m_Points");
    b.Method<&D::ToAchievementDescription>("ToAchievementDescription");
}

// Any non-zero m_Hidden counts as hidden, unlike isFriend in GcUserProfileData, which has to be
// exactly 1.
AchievementDescription* GcAchievementDescriptionData::ToAchievementDescription()
{
    return nabrix::New<AchievementDescription>(m_Identifier.Get(), m_Title.Get(), m_Image.Get(),
                                               m_AchievedDescription.Get(), m_UnachievedDescription.Get(),
                                               m_Hidden != 0, m_Points);
}

NABRIX_DEFINE_VALUETYPE(GcAchievementData, "VelmoEngine", "VelmoEngine.SocialPlatforms.GameCenter",
                        "GcAchievementData")
{
    using D = GcAchievementData;
    b.Field<&D::m_Identifier>("m_Identifier");
    b.Field<&D::m_PercentCompleted>("m_PercentCompleted");
    b.Field<&D::m_Completed>("m_Completed");
    b.Field<&D::m_Hidden>("m_Hidden");
    b.Field<&D::m_LastReportedDate>("m_LastReportedDate");
    b.Method<&D::ToAchievement>("ToAchievement");
}

// The completed and hidden flags are integers in the record and any non-zero value means true. The
// last reported date is in seconds since 1970 and goes through FromSeconds.
Achievement* GcAchievementData::ToAchievement()
{
    return nabrix::New<Achievement>(m_Identifier.Get(), m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                                    FromSeconds(m_LastReportedDate));
}

NABRIX_DEFINE_VALUETYPE(GcScoreData, "VelmoEngine", "VelmoEngine.SocialPlatforms.GameCenter", "GcScoreData")
{
    using D = GcScoreData;
    b.Field<&D::m_Category>("m_Category");
    b.Field<&D::m_ValueLow>("m_ValueLow");
    b.Field<&D::m_ValueHigh>("m_ValueHigh");
    b.Field<&D::m_Date>("m_Date");
    b.Field<&D::m_FormattedValue>("m_FormattedValue");
    b.Field<&D::m_PlayerID>("m_PlayerID");
    b.Field<&D::m_Rank>("m_Rank");
    b.Method<&D::ToScore>("ToScore");
}

// The 64-bit score arrives as two 32-bit halves and is joined here before the managed Score is
// made.
Score* GcScoreData::ToScore()
{
    // Both halves become unsigned before they are widened. Without that, a low half with its top
    // bit set would be sign-extended and overwrite the high half with ones. High 1 and low 0 give
    // 4294967296, high 0 and low -1 give 4294967295, and high -1 with low -1 gives -1, so negative
    // scores survive too.
    const int64_t value =
        static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(m_ValueHigh)) << 32) |
                             static_cast<uint32_t>(m_ValueLow));
    return nabrix::New<Score>(m_Category.Get(), value, m_PlayerID.Get(), FromSeconds(m_Date),
                              m_FormattedValue.Get(), m_Rank);
}

// ---- GcLeaderboard ----

NABRIX_DEFINE_CLASS(GcLeaderboard, System::Object, "VelmoEngine", "VelmoEngine.SocialPlatforms.GameCenter",
                    "GcLeaderboard")
{
    using L = GcLeaderboard;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&L::m_InternalLeaderboard>("m_InternalLeaderboard", nabrix::kFieldAttrPrivate);
    b.Field<&L::m_GenericLeaderboard>("m_GenericLeaderboard", nabrix::kFieldAttrPrivate);
    b.Constructor<&L::Ctor>();
    b.Finalizer<&L::Finalize>();
    b.Method<&L::Contains>("Contains");
    b.Method<&L::SetScores>("SetScores");
    b.Method<&L::SetLocalScore>("SetLocalScore");
    b.Method<&L::SetMaxRange>("SetMaxRange");
    b.Method<&L::SetTitle>("SetTitle");
    // Methods marked WrapperlessIcall are those whose body does nothing but forward to an internal
    // call.
    b.Method<&L::Internal_LoadScores>("Internal_LoadScores").Attribute<WrapperlessIcall>();
    b.Method<&L::Internal_LoadScoresWithUsers>("Internal_LoadScoresWithUsers").Attribute<WrapperlessIcall>();
    b.Method<&L::Loading>("Loading").Attribute<WrapperlessIcall>();
    b.Method<&L::Dispose>("Dispose").Attribute<WrapperlessIcall>();
}

// Ties this object to the managed leaderboard that receives the results. m_InternalLeaderboard
// starts null, and no method in this file reads it.
void GcLeaderboard::Ctor(Leaderboard* board)
{
    m_GenericLeaderboard = board;
    m_InternalLeaderboard = nullptr;
}

// Ties the native release to the object's lifetime: a board dropped from m_GcBoards needs no
// explicit Dispose call from the platform class.
void GcLeaderboard::Finalize()
{
    // The base finalizer does nothing: nothing is skipped when Dispose raises.
    Dispose();
}

// Compares references, not leaderboard IDs: two Leaderboard objects with the same ID are different
// boards here. GetLoading relies on this to find the load that belongs to one particular object.
bool GcLeaderboard::Contains(Leaderboard* board)
{
    return m_GenericLeaderboard.Get() == board;
}

// Converts the whole batch and passes it to the managed leaderboard in one call. With no
// leaderboard attached it returns before looking at scoreDatas. An empty batch still reaches the
// leaderboard, as an array of length 0.
void GcLeaderboard::SetScores(nabrix::ArrayOf<GcScoreData>* scoreDatas)
{
    if (m_GenericLeaderboard == nullptr)
        return;
    const int32_t n = nabrix::Checked(scoreDatas)->Length();
    // The array is created with IScore as its element type, so each Score goes through AsInterface
    // on the way in. The reply wrappers of GameCenterPlatform instead build an array of the
    // concrete class and retype it as a whole.
    auto* scores = nabrix::ArrayOf<IScore*>::New(n);
    for (int32_t i = 0; i < n; ++i)
        scores->Items()[i] =
            VelmoEngine::SocialPlatforms::AsInterface<IScore>(scoreDatas->Items()[i].ToScore());
    m_GenericLeaderboard->SetScores(scores);
}

// The record is passed by value, so the conversion works on a copy. Like the other setters of this
// class, it does nothing when no managed leaderboard is attached.
void GcLeaderboard::SetLocalScore(GcScoreData scoreData)
{
    if (m_GenericLeaderboard == nullptr)
        return;
    m_GenericLeaderboard->SetLocalUserScore(
        VelmoEngine::SocialPlatforms::AsInterface<IScore>(scoreData.ToScore()));
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(System::String* title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(System::String* category, int32_t from, int32_t count,
                                        int32_t playerScope, int32_t timeScope)
{
    // The static is built on the first call and reused afterwards. Its signature begins with the
    // GcLeaderboard pointer because the native function needs to know which board it works on; the
    // argument order has to match the call below.
    static nabrix::InternalCall<void(GcLeaderboard*, System::String*, int32_t, int32_t, int32_t, int32_t)>
        icall(kInternalCallLookup_GcLeaderboard_Internal_LoadScores);
    icall(this, category, from, count, playerScope, timeScope);
}

// The variant for a fixed list of user IDs. It takes no range and no player scope, as the list
// itself selects the players.
void GcLeaderboard::Internal_LoadScoresWithUsers(System::String* category, int32_t timeScope,
                                                 nabrix::ArrayOf<System::String*>* userIDs)
{
    static nabrix::InternalCall<void(GcLeaderboard*, System::String*, int32_t,
                                     nabrix::ArrayOf<System::String*>*)>
        icall(kInternalCallLookup_GcLeaderboard_Internal_LoadScoresWithUsers);
    icall(this, category, timeScope, userIDs);
}

// Asks the native side each time instead of keeping a flag here, so GetLoading and
// LeaderboardCallbackWrapper see the current state of the load.
bool GcLeaderboard::Loading()
{
    static nabrix::InternalCall<bool(GcLeaderboard*)> icall(kInternalCallLookup_GcLeaderboard_Loading);
    return icall(this);
}

void GcLeaderboard::Dispose()
{
    static nabrix::InternalCall<void(GcLeaderboard*)> icall(kInternalCallLookup_GcLeaderboard_Dispose);
    icall(this);
}

// ---- GameCenterPlatform ----

nabrix::Ref<BoolCallback> GameCenterPlatform::s_AuthenticateCallback;
// Like the other callback slots, this one holds the callback of the latest request of its kind. A
// new request replaces it, and the reply wrapper invokes it without clearing it, so a second reply
// would invoke the same callback again.
nabrix::Ref<BoolCallback> GameCenterPlatform::s_FriendsCallback;
nabrix::Ref<DescriptionsCallback> GameCenterPlatform::s_AchievementDescriptionLoaderCallback;
nabrix::Ref<AchievementsCallback> GameCenterPlatform::s_AchievementLoaderCallback;
nabrix::Ref<BoolCallback> GameCenterPlatform::s_ProgressCallback;
nabrix::Ref<BoolCallback> GameCenterPlatform::s_ScoreCallback;
nabrix::Ref<ScoresCallback> GameCenterPlatform::s_ScoreLoaderCallback;
nabrix::Ref<BoolCallback> GameCenterPlatform::s_LeaderboardCallback;
nabrix::Ref<UsersCallback> GameCenterPlatform::s_UsersCallback;
// This cache and the two arrays below it are filled slot by slot between a Clear call and a
// Trigger call. They may still be null when a Trigger call arrives, so the Trigger methods create
// an empty array in that case.
nabrix::Ref<nabrix::ArrayOf<AchievementDescription*>> GameCenterPlatform::s_adCache;
nabrix::Ref<nabrix::ArrayOf<UserProfile*>> GameCenterPlatform::s_friends;
nabrix::Ref<nabrix::ArrayOf<UserProfile*>> GameCenterPlatform::s_users;
nabrix::Ref<BoolCallback> GameCenterPlatform::s_ResetAchievements;
// Static in spite of its prefix: one local user is shared by all instances of the platform. It
// stays null until LocalUserCreated makes it.
nabrix::Ref<LocalUser> GameCenterPlatform::m_LocalUser;
// Holds the leaderboard loads that have been started and not yet dropped. It is null until the
// first leaderboard load or ResetForTesting, so readers test it first.
nabrix::Ref<GameCenterPlatform::GcBoards> GameCenterPlatform::m_GcBoards;

NABRIX_DEFINE_CLASS(GameCenterPlatform, System::Object, "VelmoEngine",
                    "VelmoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform")
{
    using P = GameCenterPlatform;
    const auto kPrivate = nabrix::kFieldAttrPrivate;
    const auto kPrivateMethod = nabrix::kMethodAttrPrivate;
    b.Implements<ISocialPlatform>();
    b.StaticField("s_AuthenticateCallback", &P::s_AuthenticateCallback, kPrivate);
    b.StaticField("s_FriendsCallback", &P::s_FriendsCallback, kPrivate);
    b.StaticField("s_AchievementDescriptionLoaderCallback", &P::s_AchievementDescriptionLoaderCallback,
                  kPrivate);
    b.StaticField("s_AchievementLoaderCallback", &P::s_AchievementLoaderCallback, kPrivate);
    b.StaticField("s_ProgressCallback", &P::s_ProgressCallback, kPrivate);
    b.StaticField("s_ScoreCallback", &P::s_ScoreCallback, kPrivate);
    b.StaticField("s_ScoreLoaderCallback", &P::s_ScoreLoaderCallback, kPrivate);
    b.StaticField("s_LeaderboardCallback", &P::s_LeaderboardCallback, kPrivate);
    b.StaticField("s_UsersCallback", &P::s_UsersCallback, kPrivate);
    b.StaticField("s_adCache", &P::s_adCache, kPrivate);
    b.StaticField("s_friends", &P::s_friends, kPrivate);
    b.StaticField("s_users", &P::s_users, kPrivate);
    b.StaticField("s_ResetAchievements", &P::s_ResetAchievements, kPrivate);
    b.StaticField("m_LocalUser", &P::m_LocalUser, kPrivate);
    b.StaticField("m_GcBoards", &P::m_GcBoards, kPrivate);

    b.Virtual<&P::get_localUser>("get_localUser");
    b.Virtual<&P::ReportProgress>("ReportProgress");
    b.Virtual<&P::LoadAchievements>("LoadAchievements");
    b.Virtual<&P::CreateAchievement>("CreateAchievement");
    b.Virtual<&P::ReportScore>("ReportScore");
    // LoadScores is overloaded, and the cast picks the category version. The leaderboard version
    // is registered further down under the same name.
    b.Virtual<static_cast<void (P::*)(System::String*, ScoresCallback*)>(&P::LoadScores)>("LoadScores");
    b.Virtual<&P::CreateLeaderboard>("CreateLeaderboard");
    b.Virtual<&P::ShowAchievementsUI>("ShowAchievementsUI");
    b.Virtual<static_cast<void (P::*)()>(&P::ShowLeaderboardUI)>("ShowLeaderboardUI");
    b.Virtual<&P::Authenticate>("Authenticate");
    b.Virtual<&P::LoadFriends>("LoadFriends");
    b.Virtual<&P::LoadAchievementDescriptions>("LoadAchievementDescriptions");
    b.Virtual<static_cast<void (P::*)(ILeaderboard*, BoolCallback*)>(&P::LoadScores)>("LoadScores");
    b.Virtual<&P::GetLoading>("GetLoading");
    b.Virtual<&P::LoadUsers>("LoadUsers");

    b.Method<&P::ResetAllAchievements>("ResetAllAchievements");
    b.Method<&P::ShowDefaultAchievementCompletionBanner>("ShowDefaultAchievementCompletionBanner");
    // This cast names a plain function pointer, not a member pointer, because this overload of
    // ShowLeaderboardUI is static. The virtual one registered above takes no arguments.
    b.Method<static_cast<void (*)(System::String*, TimeScope)>(&P::ShowLeaderboardUI)>("ShowLeaderboardUI");

    // The methods from here to TriggerResetAchievementCallback bring results in. They are
    // registered as private, so scripts see them as internal to the class.
    b.Method<&P::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper", kPrivateMethod);
    b.Method<&P::ClearFriends>("ClearFriends", kPrivateMethod);
    b.Method<&P::SetFriends>("SetFriends", kPrivateMethod);
    b.Method<&P::SetFriendImage>("SetFriendImage", kPrivateMethod);
    b.Method<&P::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper", kPrivateMethod);
    b.Method<&P::ClearUsers>("ClearUsers", kPrivateMethod);
    b.Method<&P::SetUser>("SetUser", kPrivateMethod);
    b.Method<&P::SetUserImage>("SetUserImage", kPrivateMethod);
    b.Method<&P::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper", kPrivateMethod);
    b.Method<&P::ClearAchievementDescriptions>("ClearAchievementDescriptions", kPrivateMethod);
    b.Method<&P::SetAchievementDescription>("SetAchievementDescription", kPrivateMethod);
    b.Method<&P::SetAchievementDescriptionImage>("SetAchievementDescriptionImage", kPrivateMethod);
    b.Method<&P::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback",
                                                        kPrivateMethod);
    b.Method<&P::AchievementCallbackWrapper>("AchievementCallbackWrapper", kPrivateMethod);
    b.Method<&P::ProgressCallbackWrapper>("ProgressCallbackWrapper", kPrivateMethod);
    b.Method<&P::ScoreCallbackWrapper>("ScoreCallbackWrapper", kPrivateMethod);
    b.Method<&P::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper", kPrivateMethod);
    b.Method<&P::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper", kPrivateMethod);
    b.Method<&P::TriggerResetAchievementCallback>("TriggerResetAchievementCallback", kPrivateMethod);
    b.Method<&P::VerifyAuthentication>("VerifyAuthentication", kPrivateMethod);
    b.Method<&P::PopulateLocalUser>("PopulateLocalUser", kPrivateMethod);

    b.Method<&P::Internal_Authenticate>("Internal_Authenticate", kPrivateMethod)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_Authenticated>("Internal_Authenticated", kPrivateMethod)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_UserName>("Internal_UserName", kPrivateMethod).Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_UserID>("Internal_UserID", kPrivateMethod).Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_Underage>("Internal_Underage", kPrivateMethod).Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_UserImage>("Internal_UserImage", kPrivateMethod).Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_LoadFriends>("Internal_LoadFriends", kPrivateMethod).Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_LoadAchievementDescriptions>("Internal_LoadAchievementDescriptions", kPrivateMethod)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_LoadAchievements>("Internal_LoadAchievements", kPrivateMethod)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_ReportProgress>("Internal_ReportProgress", kPrivateMethod)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_ReportScore>("Internal_ReportScore", kPrivateMethod).Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_LoadScores>("Internal_LoadScores", kPrivateMethod).Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_ShowAchievementsUI>("Internal_ShowAchievementsUI", kPrivateMethod)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_ShowLeaderboardUI>("Internal_ShowLeaderboardUI", kPrivateMethod)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_LoadUsers>("Internal_LoadUsers", kPrivateMethod).Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_ResetAllAchievements>("Internal_ResetAllAchievements", kPrivateMethod)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_ShowDefaultAchievementBanner>("Internal_ShowDefaultAchievementBanner",
                                                        kPrivateMethod)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_ShowSpecificLeaderboardUI>("Internal_ShowSpecificLeaderboardUI", kPrivateMethod)
        .Attribute<WrapperlessIcall>();
}

// Creates the user on first use and returns the same object from then on, without asking the
// native side for anything. Code that must not trigger a refresh uses this in place of
// ReadLocalUser.
LocalUser* GameCenterPlatform::LocalUserCreated()
{
    if (m_LocalUser == nullptr)
        m_LocalUser = nabrix::New<LocalUser>();
    return m_LocalUser;
}

// Refreshes the local user lazily. An ID of "0" is taken to mean that the user has not been filled
// in yet, so the native values are fetched once the player is authenticated, and later reads skip
// the fetch as soon as a real ID is stored.
LocalUser* GameCenterPlatform::ReadLocalUser()
{
    LocalUser* user = LocalUserCreated();
    if (Internal_Authenticated() && System::String::op_Equality(user->m_ID, nabrix::StringNewUtf8("0")))
        PopulateLocalUser();
    // PopulateLocalUser changes the existing object in place, so this is the same object that was
    // examined above.
    return m_LocalUser;
}

ILocalUser* GameCenterPlatform::get_localUser()
{
    return VelmoEngine::SocialPlatforms::AsInterface<ILocalUser>(ReadLocalUser());
}

// Gates the requests that need a signed-in player. The answer comes from the flag stored in the
// local user, which PopulateLocalUser sets, and ReadLocalUser may fill it in first. Authenticate,
// LoadFriends, ResetAllAchievements and the calls that show UI do not pass through this test.
bool GameCenterPlatform::VerifyAuthentication()
{
    if (!nabrix::Checked(ReadLocalUser())->get_authenticated())
    {
        Log("Must authenticate first");
        return false;
    }
    return true;
}

// Copies the native player data into the shared user object, so a script that kept a reference to
// localUser sees the new values. Friends are not part of it; TriggerFriendsCallbackWrapper sets
// them. It must not call ReadLocalUser, which calls back here while the player is authenticated
// and the ID is still "0", and would recurse.
void GameCenterPlatform::PopulateLocalUser()
{
    // Entry points may run before any script read localUser: it is made as
    // the getter makes it.
    LocalUser* user = LocalUserCreated();
    user->SetAuthenticated(Internal_Authenticated());
    user->SetUserName(Internal_UserName());
    user->SetUserID(Internal_UserID());
    user->SetUnderage(Internal_Underage());
    user->SetImage(Internal_UserImage());
}

void GameCenterPlatform::Authenticate(ILocalUser* user, BoolCallback* callback)
{
    (void)user;
    // The callback is stored before the native call starts, so a reply that arrives during that
    // call already finds it. The other requests keep the same order.
    s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

void GameCenterPlatform::LoadFriends(ILocalUser* user, BoolCallback* callback)
{
    (void)user;
    s_FriendsCallback = callback;
    Internal_LoadFriends();
}

// Without authentication the callback gets an empty array at once, before this method returns, and
// is not stored; a callback left from an earlier request stays in its slot. Otherwise the answer
// comes later through TriggerAchievementDescriptionCallback.
void GameCenterPlatform::LoadAchievementDescriptions(DescriptionsCallback* callback)
{
    if (!VerifyAuthentication())
    {
        nabrix::Checked(callback)->Invoke(nabrix::ArrayOf<IAchievementDescription*>::New(0));
        return;
    }
    s_AchievementDescriptionLoaderCallback = callback;
    Internal_LoadAchievementDescriptions();
}

// The progress value is handed on as given, without scaling or clamping. A failed authentication
// test reports false through the callback straight away and sends nothing.
void GameCenterPlatform::ReportProgress(System::String* id, double progress, BoolCallback* callback)
{
    if (!VerifyAuthentication())
    {
        nabrix::Checked(callback)->Invoke(false);
        return;
    }
    // A null callback may be stored here: ProgressCallbackWrapper tests the slot and then just
    // skips the call.
    s_ProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

void GameCenterPlatform::LoadAchievements(AchievementsCallback* callback)
{
    if (!VerifyAuthentication())
    {
        nabrix::Checked(callback)->Invoke(nabrix::ArrayOf<IAchievement*>::New(0));
        return;
    }
    s_AchievementLoaderCallback = callback;
    Internal_LoadAchievements();
}

// The board argument is the leaderboard's ID string, which the internal call takes as its
// category. The result arrives through ScoreCallbackWrapper as a plain success flag.
void GameCenterPlatform::ReportScore(int64_t score, System::String* board, BoolCallback* callback)
{
    if (!VerifyAuthentication())
    {
        nabrix::Checked(callback)->Invoke(false);
        return;
    }
    s_ScoreCallback = callback;
    Internal_ReportScore(score, board);
}

// Loads scores for a category and delivers them directly to the callback as an array, through
// ScoreLoaderCallbackWrapper. The overload below fills a leaderboard object instead and reports
// just success or failure.
void GameCenterPlatform::LoadScores(System::String* category, ScoresCallback* callback)
{
    if (!VerifyAuthentication())
    {
        nabrix::Checked(callback)->Invoke(nabrix::ArrayOf<IScore*>::New(0));
        return;
    }
    s_ScoreLoaderCallback = callback;
    Internal_LoadScores(category);
}

// Starts a load into a given leaderboard. A new GcLeaderboard is made for each request and links
// the native load to the managed object, whose setters it calls when results come in.
void GameCenterPlatform::LoadScores(ILeaderboard* board, BoolCallback* callback)
{
    if (!VerifyAuthentication())
    {
        nabrix::Checked(callback)->Invoke(false);
        return;
    }
    s_LeaderboardCallback = callback;
    // The board has to be the library's own Leaderboard class, because the user filter is read
    // from that class and not through the ILeaderboard interface.
    Leaderboard* leaderboard = nabrix::As<Leaderboard>(static_cast<System::Object*>(board));
    auto* gcBoard = nabrix::New<GcLeaderboard>(leaderboard);
    if (m_GcBoards == nullptr)
        m_GcBoards = nabrix::New<GcBoards>();
    // The board joins the list before its load begins, so GetLoading can find it from the start
    // and LeaderboardCallbackWrapper can drop it when the load ends.
    m_GcBoards->Add(gcBoard);
    nabrix::ArrayOf<System::String*>* filter = nabrix::Checked(leaderboard)->GetUserFilter();
    // A non-empty user filter takes precedence: those IDs are sent with the time scope, and the
    // board's range and user scope are ignored. With a null or empty filter the range and both
    // scopes are sent instead.
    if (filter != nullptr && filter->Length() > 0)
        gcBoard->Internal_LoadScoresWithUsers(board->get_id(), static_cast<int32_t>(board->get_timeScope()),
                                              filter);
    else
    {
        const Range range = board->get_range();
        gcBoard->Internal_LoadScores(board->get_id(), range.from, range.count,
                                     static_cast<int32_t>(board->get_userScope()),
                                     static_cast<int32_t>(board->get_timeScope()));
    }
}

// Finds the tracked load for this exact leaderboard object and asks it for its state. The list
// keeps the order in which loads were started, and the first match answers. A board that was never
// loaded, or whose finished load has been dropped, gives false.
bool GameCenterPlatform::GetLoading(ILeaderboard* board)
{
    if (!VerifyAuthentication())
        return false;
    if (m_GcBoards == nullptr)
        return false;
    Leaderboard* leaderboard = nabrix::As<Leaderboard>(static_cast<System::Object*>(board));
    for (int32_t i = 0; i < m_GcBoards->get_Count(); ++i)
    {
        GcLeaderboard* gcBoard = m_GcBoards->get_Item(i);
        if (gcBoard->Contains(leaderboard))
            return gcBoard->Loading();
    }
    return false;
}

// Users arrive in steps through ClearUsers, SetUser and SetUserImage, and
// TriggerUsersCallbackWrapper then passes the finished array to the callback stored here.
void GameCenterPlatform::LoadUsers(nabrix::ArrayOf<System::String*>* userIds, UsersCallback* callback)
{
    if (!VerifyAuthentication())
    {
        nabrix::Checked(callback)->Invoke(nabrix::ArrayOf<IUserProfile*>::New(0));
        return;
    }
    s_UsersCallback = callback;
    Internal_LoadUsers(userIds);
}

// The new achievement starts with the ID "unknown" and zero progress, so the caller has to give it
// a real ID before it stands for an achievement of the game.
IAchievement* GameCenterPlatform::CreateAchievement()
{
    return VelmoEngine::SocialPlatforms::AsInterface<IAchievement>(
        nabrix::New<Achievement>(nabrix::StringNewUtf8("unknown"), 0.0));
}

ILeaderboard* GameCenterPlatform::CreateLeaderboard()
{
    return VelmoEngine::SocialPlatforms::AsInterface<ILeaderboard>(nabrix::New<Leaderboard>());
}

void GameCenterPlatform::ShowAchievementsUI()
{
    Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    Internal_ShowLeaderboardUI();
}

// Goes to the native side without an authentication test; the outcome arrives through
// TriggerResetAchievementCallback.
void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
{
    s_ResetAchievements = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value)
{
    Internal_ShowDefaultAchievementBanner(value);
}

void GameCenterPlatform::ShowLeaderboardUI(System::String* leaderboardID, TimeScope timeScope)
{
    Internal_ShowSpecificLeaderboardUI(leaderboardID, static_cast<int32_t>(timeScope));
}

// ---- entry points ----

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    // With no callback stored the whole reply is ignored, including the refresh of the local user
    // below.
    if (s_AuthenticateCallback == nullptr)
        return;
    // The user is refreshed before the callback runs, so a script that reads localUser inside its
    // callback sees the new name, ID and state. This happens for a failed result too, which lets
    // the authenticated flag go back to false.
    PopulateLocalUser();
    s_AuthenticateCallback->Invoke(result == 1);
}

// Takes the static slot by reference, so it can replace the array itself. An array that already
// has the right length is kept together with its entries: after clearing from 5 to 5, the old
// profiles stay in place until the Set calls overwrite them.
void GameCenterPlatform::SafeClearArray(nabrix::Ref<nabrix::ArrayOf<UserProfile*>>& array, int32_t size)
{
    if (array == nullptr || array->Length() != size)
        array = nabrix::ArrayOf<UserProfile*>::New(size);
}

void GameCenterPlatform::SafeSetUserImage(nabrix::Ref<nabrix::ArrayOf<UserProfile*>>& array,
                                          VelmoEngine::Texture2D* texture, int32_t number)
{
    // A missing texture does not end the call: a new 76 by 76 texture takes its place, so the
    // profile still receives an image. As this comes before the range test, a bad texture with a
    // bad index logs both messages.
    if (texture == nullptr)
    {
        Log("Invalid texture when setting user image");
        texture = nabrix::New<VelmoEngine::Texture2D>(76, 76);
    }
    if (array == nullptr || number < 0 || number >= array->Length())
    {
        Log("User number out of bounds when setting image");
        return;
    }
    // The entry must already hold a profile, so SetFriends or SetUser for this index has to run
    // before its image is set.
    nabrix::Checked(array->Items()[number])->m_Image = texture;
}

void GameCenterPlatform::ClearFriends(int32_t size)
{
    SafeClearArray(s_friends, size);
}

// Works on the array that ClearFriends prepared; the range test and the log message are in
// AddToArray.
void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t number)
{
    data.AddToArray(s_friends, number);
}

void GameCenterPlatform::SetFriendImage(VelmoEngine::Texture2D* texture, int32_t number)
{
    SafeSetUserImage(s_friends, texture, number);
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    // A reply may arrive without any ClearFriends call before it, for instance when there is
    // nothing to list. The local user then gets an empty array instead of null.
    if (s_friends == nullptr)
        s_friends = nabrix::ArrayOf<UserProfile*>::New(0);
    // The friends are attached before the callback runs, so a script can read them from localUser
    // inside it, and they are attached whatever the result is. LocalUserCreated is used because a
    // reply can come before any script has read localUser.
    if (s_friends != nullptr)
        LocalUserCreated()->SetFriends(AsArrayOf<IUserProfile>(s_friends.Get()));
    if (s_FriendsCallback != nullptr)
        s_FriendsCallback->Invoke(result == 1);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    SafeClearArray(s_users, size);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t number)
{
    data.AddToArray(s_users, number);
}

void GameCenterPlatform::SetUserImage(VelmoEngine::Texture2D* texture, int32_t number)
{
    SafeSetUserImage(s_users, texture, number);
}

// Carries no success flag: the callback just receives the array, which is empty when no users were
// announced.
void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    if (s_users == nullptr)
        s_users = nabrix::ArrayOf<UserProfile*>::New(0);
    if (s_UsersCallback != nullptr)
        s_UsersCallback->Invoke(AsArrayOf<IUserProfile>(s_users.Get()));
}

// Follows the same rule as SafeClearArray, for another element type: an array of matching length
// is reused with its old entries.
void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    if (s_adCache == nullptr || s_adCache->Length() != size)
        s_adCache = nabrix::ArrayOf<AchievementDescription*>::New(size);
}

// ClearAchievementDescriptions must have run first with a size above number. Unlike the setters
// for friends and users, this method makes no range test of its own and logs nothing.
void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t number)
{
    (*nabrix::Checked(s_adCache.Get()))[number] = data.ToAchievementDescription();
}

// The description for this index has to be set before its image. A null texture is passed straight
// on here, without the substitute that SafeSetUserImage creates.
void GameCenterPlatform::SetAchievementDescriptionImage(VelmoEngine::Texture2D* texture, int32_t number)
{
    if (s_adCache == nullptr || number < 0 || number >= s_adCache->Length())
    {
        Log("Achievement description number out of bounds when setting image");
        return;
    }
    nabrix::Checked(s_adCache->Items()[number])->SetImage(texture);
}

// An empty result is logged, yet the callback still runs with an array of length 0, so a waiting
// script always gets its answer when a callback is stored.
void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    if (s_adCache == nullptr)
        s_adCache = nabrix::ArrayOf<AchievementDescription*>::New(0);
    if (s_AchievementDescriptionLoaderCallback == nullptr)
        return;
    if (s_adCache->Length() == 0)
        Log("No achivevement descriptions returned");
    s_AchievementDescriptionLoaderCallback->Invoke(AsArrayOf<IAchievementDescription>(s_adCache.Get()));
}

// Returns before looking at the result when no callback is stored, so no managed objects are built
// for nobody. An empty result is logged and still delivered.
void GameCenterPlatform::AchievementCallbackWrapper(nabrix::ArrayOf<GcAchievementData>* result)
{
    if (s_AchievementLoaderCallback == nullptr)
        return;
    const int32_t n = nabrix::Checked(result)->Length();
    if (n == 0)
        Log("No achivevements returned");
    // A fresh array is made for every reply, unlike the cached arrays for friends and users, so a
    // script may keep it without later replies changing it.
    auto* achievements = nabrix::ArrayOf<Achievement*>::New(n);
    for (int32_t i = 0; i < n; ++i)
        achievements->Items()[i] = result->Items()[i].ToAchievement();
    s_AchievementLoaderCallback->Invoke(AsArrayOf<IAchievement>(achievements));
}

void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    if (s_ProgressCallback != nullptr)
        s_ProgressCallback->Invoke(success);
}

void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    if (s_ScoreCallback != nullptr)
        s_ScoreCallback->Invoke(success);
}

// Works like AchievementCallbackWrapper, but an empty result is delivered without a log message.
void GameCenterPlatform::ScoreLoaderCallbackWrapper(nabrix::ArrayOf<GcScoreData>* result)
{
    if (s_ScoreLoaderCallback == nullptr)
        return;
    const int32_t n = nabrix::Checked(result)->Length();
    auto* scores = nabrix::ArrayOf<Score*>::New(n);
    for (int32_t i = 0; i < n; ++i)
        scores->Items()[i] = result->Items()[i].ToScore();
    s_ScoreLoaderCallback->Invoke(AsArrayOf<IScore>(scores));
}

// The list is walked from the end because RemoveAt moves later entries down. With three boards,
// removing index 1 moves the last one from 2 to 1, and the loop goes on at 0 without skipping any.
// Boards that are still loading stay in the list.
void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    // A board whose load has ended is let go: its result has been handed
    // over, and the platform makes a new board for every load.
    if (m_GcBoards != nullptr)
        for (int32_t i = m_GcBoards->get_Count() - 1; i >= 0; --i)
            if (!m_GcBoards->get_Item(i)->Loading())
                m_GcBoards->RemoveAt(i);
    // The callback runs after the clean-up, so a script that starts another load inside it adds
    // its new board to a list this loop no longer touches.
    if (s_LeaderboardCallback != nullptr)
        s_LeaderboardCallback->Invoke(success);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    if (s_ResetAchievements != nullptr)
        s_ResetAchievements->Invoke(result);
}

// ---- internal calls ----

#define VELMO_GC_ICALL(Member, Signature, ...)                                                               \
    static nabrix::InternalCall<Signature> icall(kInternalCallLookup_GameCenterPlatform_##Member);           \
    return icall(__VA_ARGS__)

// The macro gives each of these functions its own static call object, built on first use.
// Returning the call's value also works for the void ones, since C++ allows returning a void
// expression from a void function. Unlike the GcLeaderboard calls, these pass no object pointer.
void GameCenterPlatform::Internal_Authenticate()
{
    VELMO_GC_ICALL(Internal_Authenticate, void());
}
bool GameCenterPlatform::Internal_Authenticated()
{
    VELMO_GC_ICALL(Internal_Authenticated, bool());
}
System::String* GameCenterPlatform::Internal_UserName()
{
    VELMO_GC_ICALL(Internal_UserName, System::String * ());
}
System::String* GameCenterPlatform::Internal_UserID()
{
    VELMO_GC_ICALL(Internal_UserID, System::String * ());
}
bool GameCenterPlatform::Internal_Underage()
{
    VELMO_GC_ICALL(Internal_Underage, bool());
}
VelmoEngine::Texture2D* GameCenterPlatform::Internal_UserImage()
{
    VELMO_GC_ICALL(Internal_UserImage, VelmoEngine::Texture2D * ());
}
void GameCenterPlatform::Internal_LoadFriends()
{
    VELMO_GC_ICALL(Internal_LoadFriends, void());
}
void GameCenterPlatform::Internal_LoadAchievementDescriptions()
{
    VELMO_GC_ICALL(Internal_LoadAchievementDescriptions, void());
}
void GameCenterPlatform::Internal_LoadAchievements()
{
    VELMO_GC_ICALL(Internal_LoadAchievements, void());
}
// The argument list inside the signature has to match the values that follow it in type and order,
// as they are forwarded unchanged.
void GameCenterPlatform::Internal_ReportProgress(System::String* id, double progress)
{
    VELMO_GC_ICALL(Internal_ReportProgress, void(System::String*, double), id, progress);
}
void GameCenterPlatform::Internal_ReportScore(int64_t score, System::String* category)
{
    VELMO_GC_ICALL(Internal_ReportScore, void(int64_t, System::String*), score, category);
}
void GameCenterPlatform::Internal_LoadScores(System::String* category)
{
    VELMO_GC_ICALL(Internal_LoadScores, void(System::String*), category);
}
void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    VELMO_GC_ICALL(Internal_ShowAchievementsUI, void());
}
void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    VELMO_GC_ICALL(Internal_ShowLeaderboardUI, void());
}
void GameCenterPlatform::Internal_LoadUsers(nabrix::ArrayOf<System::String*>* userIds)
{
    VELMO_GC_ICALL(Internal_LoadUsers, void(nabrix::ArrayOf<System::String*>*), userIds);
}
void GameCenterPlatform::Internal_ResetAllAchievements()
{
    VELMO_GC_ICALL(Internal_ResetAllAchievements, void());
}
void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value)
{
    VELMO_GC_ICALL(Internal_ShowDefaultAchievementBanner, void(bool), value);
}
void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(System::String* leaderboardID, int32_t timeScope)
{
    VELMO_GC_ICALL(Internal_ShowSpecificLeaderboardUI, void(System::String*, int32_t), leaderboardID,
                   timeScope);
}
#undef VELMO_GC_ICALL

// Puts the static state back to a known start, since it would otherwise carry over from one test
// to the next. The next read of localUser makes a new user.
void GameCenterPlatform::ResetForTesting()
{
    s_AuthenticateCallback = nullptr;
    s_FriendsCallback = nullptr;
    s_AchievementDescriptionLoaderCallback = nullptr;
    s_AchievementLoaderCallback = nullptr;
    s_ProgressCallback = nullptr;
    s_ScoreCallback = nullptr;
    s_ScoreLoaderCallback = nullptr;
    s_LeaderboardCallback = nullptr;
    s_UsersCallback = nullptr;
    // The caches become empty arrays and the board list an empty list, not null. Either form works
    // with the Trigger methods and GetLoading, which also accept null.
    s_adCache = nabrix::ArrayOf<AchievementDescription*>::New(0);
    s_friends = nabrix::ArrayOf<UserProfile*>::New(0);
    s_users = nabrix::ArrayOf<UserProfile*>::New(0);
    s_ResetAchievements = nullptr;
    m_LocalUser = nullptr;
    m_GcBoards = nabrix::New<GcBoards>();
}
