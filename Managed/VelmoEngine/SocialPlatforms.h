/*
 * Declares the types through which scripts sign a player in, report achievements and scores, and
 * read the results back. A call enters at the static Social class or at an ISocialPlatform, and an
 * answer returns through a callback that carries a bool or an array of interface pointers. The
 * data classes in Impl keep such answers in plain fields behind getters and setters. In C++ they
 * derive from System::Object and not from the interfaces they match, so AsInterface joins the two
 * sides. Objects are set up by a Ctor method, an ordinary function that C++ does not run by
 * itself.
 */
#pragma once
// The platform-neutral social API: the facade VelmoEngine.Social, the
// selector ActivePlatform, the interfaces of VelmoEngine.SocialPlatforms
// and the data classes of VelmoEngine.SocialPlatforms.Impl that carry
// results back to scripts. The one platform is Game Center
// (SocialGameCenter.h). Callbacks are System.Action`1 (System::Action1).
// C++ reaches an interface through the implementer's slots:
// SocialPlatforms::AsInterface<I>(object).
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/DateTime.h"
#include "Platform/Nabrix/Corlib/GenericDelegates.h"

namespace VelmoEngine
{
// Only pointers and Ref handles to the texture appear below, so the bare name is enough here.
struct Texture2D;
}

namespace VelmoEngine::SocialPlatforms
{
// The numbers are written out because the state travels as a plain int32_t. Add new states at the
// end so that 0 to 4 keep their meaning.
enum class UserState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};

enum class UserScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};

// Zero is Today, so a leaderboard whose field is merely zeroed asks for one day; AllTime (2) has
// to be set explicitly.
enum class TimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

// A window into a list, given as a start and a length. It is a value type: it is copied on every
// pass and return, so changing a copy leaves the owner's range as it was.
struct Range
{
    NABRIX_CLASS_BODY(Range);
    int32_t from;
    int32_t count;
    // Brace initialisation fills the fields in declaration order, so Make(11, 10) gives from 11
    // and count 10, not an end of 10. Swapping the two fields, or adding a real C++ constructor,
    // would break this line.
    static Range Make(int32_t fromValue, int32_t valueCount) { return Range{fromValue, valueCount}; }
    void Ctor(int32_t fromValue, int32_t valueCount);
};

// Views an object as interface I. The cast is settled at compile time and tests nothing at run
// time, so the caller must already know that the object implements I. Null stays null.
template <class I> I* AsInterface(System::Object* implementer)
{
    return static_cast<I*>(implementer);
}

struct IUserProfile : System::Object
{
    NABRIX_CLASS_BODY(IUserProfile);
    System::String* get_userName();
    System::String* get_id();
    bool get_isFriend();
    UserState get_state();
};

// Derives straight from System::Object here, so it offers no name or id. Those belong to
// IUserProfile, which C++ has to reach with a separate AsInterface call on the same object.
struct ILocalUser : System::Object
{
    NABRIX_CLASS_BODY(ILocalUser);
    void Authenticate(System::Action1<bool>* callback);
    bool get_authenticated();
};

// Only the id and the percentage can be written through the interface. Completion, hidden state
// and report date are read-only, so they come from whoever built the object.
struct IAchievement : System::Object
{
    NABRIX_CLASS_BODY(IAchievement);
    System::String* get_id();
    void set_id(System::String* value);
    double get_percentCompleted();
    void set_percentCompleted(double value);
    bool get_completed();
    bool get_hidden();
    System::DateTime get_lastReportedDate();
};

struct IAchievementDescription : System::Object
{
    NABRIX_CLASS_BODY(IAchievementDescription);
    System::String* get_id();
    void set_id(System::String* value);
    System::String* get_title();
    System::String* get_achievedDescription();
    System::String* get_unachievedDescription();
    bool get_hidden();
    int32_t get_points();
};

struct IScore : System::Object
{
    NABRIX_CLASS_BODY(IScore);
    int64_t get_value();
    void set_value(int64_t value);
    System::String* get_leaderboardID();
    void set_leaderboardID(System::String* value);
};

// Holds the query side of a leaderboard only: which board, whose scores, which rows and which
// period. The fetched scores are not reachable from here; the Leaderboard class has them.
struct ILeaderboard : System::Object
{
    NABRIX_CLASS_BODY(ILeaderboard);
    System::String* get_id();
    void set_id(System::String* value);
    UserScope get_userScope();
    void set_userScope(UserScope value);
    Range get_range();
    void set_range(Range value);
    TimeScope get_timeScope();
    void set_timeScope(TimeScope value);
};

using BoolCallback = System::Action1<bool>;
using AchievementsCallback = System::Action1<nabrix::ArrayOf<IAchievement*>*>;
using DescriptionsCallback = System::Action1<nabrix::ArrayOf<IAchievementDescription*>*>;
using ScoresCallback = System::Action1<nabrix::ArrayOf<IScore*>*>;
using UsersCallback = System::Action1<nabrix::ArrayOf<IUserProfile*>*>;

// The contract a platform fulfils. Requests return void and report through their callback, so code
// that needs the outcome belongs in the callback and not after the call.
struct ISocialPlatform : System::Object
{
    NABRIX_CLASS_BODY(ISocialPlatform);
    ILocalUser* get_localUser();
    void ReportProgress(System::String* achievementID, double progress, BoolCallback* callback);
    void LoadAchievements(AchievementsCallback* callback);
    IAchievement* CreateAchievement();
    void ReportScore(int64_t score, System::String* board, BoolCallback* callback);
    // This overload names the board by its id and hands the scores themselves to the callback.
    void LoadScores(System::String* leaderboardID, ScoresCallback* callback);
    ILeaderboard* CreateLeaderboard();
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void Authenticate(ILocalUser* user, BoolCallback* callback);
    // The callback gets just a bool. The friends are not passed to it; LocalUser keeps them in
    // m_Friends.
    void LoadFriends(ILocalUser* user, BoolCallback* callback);
    void LoadAchievementDescriptions(DescriptionsCallback* callback);
    // Takes its id, scopes and range from the board object. The callback receives only a bool, so
    // the scores have to be read from the board and not from the callback.
    void LoadScores(ILeaderboard* board, BoolCallback* callback);
    bool GetLoading(ILeaderboard* board);
    void LoadUsers(nabrix::ArrayOf<System::String*>* userIds, UsersCallback* callback);
};
} // namespace VelmoEngine::SocialPlatforms

namespace VelmoEngine::SocialPlatforms::Impl
{
// Matches the getters of IUserProfile without deriving from it, so a UserProfile pointer does not
// convert to IUserProfile by itself. Go through AsInterface when filling an array of IUserProfile.
struct UserProfile : System::Object
{
    NABRIX_CLASS_BODY(UserProfile);
    nabrix::Ref<System::String> m_UserName;
    nabrix::Ref<System::String> m_ID;
    bool m_IsFriend;
    UserState m_State;
    nabrix::Ref<VelmoEngine::Texture2D> m_Image;

    void Ctor();
    // The underscore in friend_ is there because friend is a C++ keyword.
    void Ctor(System::String* name, System::String* id, bool friend_, UserState state,
              VelmoEngine::Texture2D* image);
    System::String* ToString();
    void SetUserName(System::String* name) { m_UserName = name; }
    void SetUserID(System::String* id) { m_ID = id; }
    void SetImage(VelmoEngine::Texture2D* image);
    System::String* get_userName() { return m_UserName; }
    System::String* get_id() { return m_ID; }
    bool get_isFriend() { return m_IsFriend; }
    UserState get_state() { return m_State; }
    VelmoEngine::Texture2D* get_image();
};

// Adds the friend list and the sign-in flags to the inherited profile fields, so the name and id
// of the signed-in player are set with SetUserName and SetUserID.
struct LocalUser : UserProfile
{
    NABRIX_CLASS_BODY(LocalUser);
    nabrix::Ref<nabrix::ArrayOf<IUserProfile*>> m_Friends;
    bool m_Authenticated;
    bool m_Underage;

    void Ctor();
    void Authenticate(BoolCallback* callback);
    void LoadFriends(BoolCallback* callback);
    // Replaces the whole list and keeps the given array itself, so get_friends hands out that same
    // array and a later write to its elements shows there too.
    void SetFriends(nabrix::ArrayOf<IUserProfile*>* friends) { m_Friends = friends; }
    // Records the flag and nothing more; signing in goes through Authenticate.
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }
    nabrix::ArrayOf<IUserProfile*>* get_friends() { return m_Friends; }
    bool get_authenticated() { return m_Authenticated; }
    bool get_underage() { return m_Underage; }
};

// One player's progress on one achievement. The static texts, such as the title and the points,
// are in AchievementDescription, and the two are matched by id.
struct Achievement : System::Object
{
    NABRIX_CLASS_BODY(Achievement);
    bool m_Completed;
    bool m_Hidden;
    System::DateTime m_LastReportedDate;
    nabrix::Ref<System::String> id_;
    double percentCompleted_;

    void Ctor();
    void Ctor(System::String* id, double percent);
    void Ctor(System::String* id, double percentCompleted, bool completed, bool hidden,
              System::DateTime lastReportedDate);
    System::String* ToString();
    System::String* get_id() { return id_; }
    void set_id(System::String* value) { id_ = value; }
    double get_percentCompleted() { return percentCompleted_; }
    // Stores the number as given, without clamping, and leaves m_Completed alone. After
    // set_percentCompleted(100.0) on an achievement with m_Completed false, get_completed still
    // returns false.
    void set_percentCompleted(double value) { percentCompleted_ = value; }
    bool get_completed() { return m_Completed; }
    bool get_hidden() { return m_Hidden; }
    System::DateTime get_lastReportedDate() { return m_LastReportedDate; }
};

struct AchievementDescription : System::Object
{
    NABRIX_CLASS_BODY(AchievementDescription);
    nabrix::Ref<System::String> m_Title;
    nabrix::Ref<VelmoEngine::Texture2D> m_Image;
    nabrix::Ref<System::String> m_AchievedDescription;
    nabrix::Ref<System::String> m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    nabrix::Ref<System::String> id_;

    void Ctor(System::String* id, System::String* title, VelmoEngine::Texture2D* image,
              System::String* achievedDescription, System::String* unachievedDescription, bool hidden,
              int32_t points);
    System::String* ToString();
    void SetImage(VelmoEngine::Texture2D* image) { m_Image = image; }
    System::String* get_id() { return id_; }
    void set_id(System::String* value) { id_ = value; }
    System::String* get_title() { return m_Title; }
    VelmoEngine::Texture2D* get_image();
    System::String* get_achievedDescription() { return m_AchievedDescription; }
    System::String* get_unachievedDescription() { return m_UnachievedDescription; }
    bool get_hidden() { return m_Hidden; }
    int32_t get_points() { return m_Points; }
};

// One leaderboard entry. The shorter Ctor takes what a script needs to report a score; the longer
// one also takes user, date, text and rank, which have no setters.
struct Score : System::Object
{
    NABRIX_CLASS_BODY(Score);
    System::DateTime m_Date;
    nabrix::Ref<System::String> m_FormattedValue;
    nabrix::Ref<System::String> m_UserID;
    int32_t m_Rank;
    nabrix::Ref<System::String> leaderboardID_;
    int64_t value_;

    void Ctor(System::String* leaderboardID, int64_t value);
    void Ctor(System::String* leaderboardID, int64_t value, System::String* userID, System::DateTime date,
              System::String* formattedValue, int32_t rank);
    System::String* ToString();
    int64_t get_value() { return value_; }
    // Changes the number only. The formatted text and the rank are separate fields and keep their
    // earlier values.
    void set_value(int64_t value) { value_ = value; }
    System::String* get_leaderboardID() { return leaderboardID_; }
    void set_leaderboardID(System::String* value) { leaderboardID_ = value; }
    System::String* get_userID() { return m_UserID; }
    System::DateTime get_date() { return m_Date; }
    System::String* get_formattedValue() { return m_FormattedValue; }
    int32_t get_rank() { return m_Rank; }
};

// Carries a query and its answer in one object. The id, both scopes, the range and the user filter
// say what to load; the scores, local score, title and maximum range are filled in through the Set
// methods.
struct Leaderboard : System::Object
{
    NABRIX_CLASS_BODY(Leaderboard);
    bool m_Loading;
    nabrix::Ref<IScore> m_LocalUserScore;
    uint32_t m_MaxRange;
    nabrix::Ref<nabrix::ArrayOf<IScore*>> m_Scores;
    nabrix::Ref<System::String> m_Title;
    nabrix::Ref<nabrix::ArrayOf<System::String*>> m_UserIDs;
    nabrix::Ref<System::String> id_;
    UserScope userScope_;
    Range range_;
    TimeScope timeScope_;

    void Ctor();
    System::String* ToString();
    // Keeps the caller's array, and GetUserFilter returns the same one, so do not reuse the array
    // for another purpose while the board is in use.
    void SetUserFilter(nabrix::ArrayOf<System::String*>* userIDs) { m_UserIDs = userIDs; }
    void SetLocalUserScore(IScore* score) { m_LocalUserScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    void SetScores(nabrix::ArrayOf<IScore*>* scores) { m_Scores = scores; }
    void SetTitle(System::String* title) { m_Title = title; }
    nabrix::ArrayOf<System::String*>* GetUserFilter() { return m_UserIDs; }
    bool get_loading();
    IScore* get_localUserScore() { return m_LocalUserScore; }
    uint32_t get_maxRange() { return m_MaxRange; }
    nabrix::ArrayOf<IScore*>* get_scores() { return m_Scores; }
    System::String* get_title() { return m_Title; }
    System::String* get_id() { return id_; }
    void set_id(System::String* value) { id_ = value; }
    UserScope get_userScope() { return userScope_; }
    void set_userScope(UserScope value) { userScope_ = value; }
    // Returns a copy. To move the window, change the copy and pass it to set_range.
    Range get_range() { return range_; }
    void set_range(Range value) { range_ = value; }
    TimeScope get_timeScope() { return timeScope_; }
    void set_timeScope(TimeScope value) { timeScope_ = value; }
};

// The default text of a date-time, as scripts see it ("MM/dd/yyyy HH:mm:ss").
System::String* DateTimeText(System::DateTime value);
} // namespace VelmoEngine::SocialPlatforms::Impl

namespace VelmoEngine
{
struct ActivePlatform : System::Object
{
    NABRIX_CLASS_BODY(ActivePlatform);
    // Static, so one platform object is shared by all callers, and the Ref holds it between calls.
    static nabrix::Ref<SocialPlatforms::ISocialPlatform> _active;
    static SocialPlatforms::ISocialPlatform* get_Instance();
    static void set_Instance(SocialPlatforms::ISocialPlatform* value);
    static SocialPlatforms::ISocialPlatform* SelectSocialPlatform();
};

// Static shortcuts with the same parameters as their ISocialPlatform counterparts. Friends, user
// lookup, descriptions and object creation have no shortcut, so callers take get_Active and call
// the platform itself.
struct Social : System::Object
{
    NABRIX_CLASS_BODY(Social);
    static SocialPlatforms::ISocialPlatform* get_Active();
    static void set_Active(SocialPlatforms::ISocialPlatform* value);
    static SocialPlatforms::ILocalUser* get_localUser();
    static void ReportProgress(System::String* achievementID, double progress,
                               SocialPlatforms::BoolCallback* callback);
    static void LoadAchievements(SocialPlatforms::AchievementsCallback* callback);
    static void ReportScore(int64_t score, System::String* board, SocialPlatforms::BoolCallback* callback);
    static void LoadScores(System::String* leaderboardID, SocialPlatforms::ScoresCallback* callback);
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();
};
} // namespace VelmoEngine

// These declarations use fully qualified names at global scope, which is why they come after the
// namespaces have closed.
NABRIX_DECLARE_ENUM(VelmoEngine::SocialPlatforms::UserState);
NABRIX_DECLARE_ENUM(VelmoEngine::SocialPlatforms::UserScope);
NABRIX_DECLARE_ENUM(VelmoEngine::SocialPlatforms::TimeScope);
