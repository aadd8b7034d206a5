/*
 * Registers the social types with the runtime, dispatches interface calls, and implements the data
 * classes and the static front door that scripts use. A call on Social, or on a LocalUser or
 * Leaderboard that needs the platform, goes through ActivePlatform::get_Instance, which creates a
 * GameCenterPlatform on first use, and then through an ISocialPlatform stub to the implementing
 * class. The data classes keep no reference to a platform; they look up the active one at each
 * such call and pass themselves as interfaces. The shared state defined here is
 * ActivePlatform::_active. Text forms are assembled by a small local builder.
 */
#include "Managed/VelmoEngine/SocialPlatforms.h"

#include "Managed/VelmoEngine/SocialGameCenter.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

#include <cstdio>
#include <string>

using VelmoEngine::SocialPlatforms::AchievementsCallback;
using VelmoEngine::SocialPlatforms::BoolCallback;
using VelmoEngine::SocialPlatforms::DescriptionsCallback;
using VelmoEngine::SocialPlatforms::IAchievement;
using VelmoEngine::SocialPlatforms::IAchievementDescription;
using VelmoEngine::SocialPlatforms::ILeaderboard;
using VelmoEngine::SocialPlatforms::ILocalUser;
using VelmoEngine::SocialPlatforms::IScore;
using VelmoEngine::SocialPlatforms::ISocialPlatform;
using VelmoEngine::SocialPlatforms::IUserProfile;
using VelmoEngine::SocialPlatforms::Range;
using VelmoEngine::SocialPlatforms::ScoresCallback;
using VelmoEngine::SocialPlatforms::TimeScope;
using VelmoEngine::SocialPlatforms::UsersCallback;
using VelmoEngine::SocialPlatforms::UserScope;
using VelmoEngine::SocialPlatforms::UserState;
using VelmoEngine::SocialPlatforms::Impl::Achievement;
using VelmoEngine::SocialPlatforms::Impl::AchievementDescription;
using VelmoEngine::SocialPlatforms::Impl::Leaderboard;
using VelmoEngine::SocialPlatforms::Impl::LocalUser;
using VelmoEngine::SocialPlatforms::Impl::Score;
using VelmoEngine::SocialPlatforms::Impl::UserProfile;

// The registered numbers have to agree with the C++ enumerators, because the text builder casts
// the enumerator to an integer and asks the runtime for its name. UserState::Offline, for
// instance, must be 3 for a profile's text to end in "Offline".
NABRIX_DEFINE_ENUM(VelmoEngine::SocialPlatforms::UserState, "VelmoEngine", "VelmoEngine.SocialPlatforms",
                   "UserState")
{
    b.Value("Online", 0);
    b.Value("OnlineAndAway", 1);
    b.Value("OnlineAndBusy", 2);
    b.Value("Offline", 3);
    b.Value("Playing", 4);
}

NABRIX_DEFINE_ENUM(VelmoEngine::SocialPlatforms::UserScope, "VelmoEngine", "VelmoEngine.SocialPlatforms",
                   "UserScope")
{
    b.Value("Global", 0);
    b.Value("FriendsOnly", 1);
}

// The native leaderboard calls take the time scope as an int32_t, so these numbers matter beyond
// naming: changing AllTime from 2 would change the number such a request carries as well as the
// text of a Leaderboard.
NABRIX_DEFINE_ENUM(VelmoEngine::SocialPlatforms::TimeScope, "VelmoEngine", "VelmoEngine.SocialPlatforms",
                   "TimeScope")
{
    b.Value("Today", 0);
    b.Value("Week", 1);
    b.Value("AllTime", 2);
}

// Being a value type, a Range is copied by get_range and set_range. Changing the count of a
// returned Range leaves the board as it was until the altered copy is handed to set_range.
NABRIX_DEFINE_VALUETYPE(Range, "VelmoEngine", "VelmoEngine.SocialPlatforms", "Range")
{
    b.Field<&Range::from>("from");
    b.Field<&Range::count>("count");
    b.Constructor<&Range::Ctor>();
}

// Stores both numbers unchecked. A zero or negative count is kept and shows up unchanged in the
// board's text form.
void Range::Ctor(int32_t fromValue, int32_t valueCount)
{
    from = fromValue;
    count = valueCount;
}

// ---- interfaces ----

NABRIX_DEFINE_INTERFACE(IUserProfile, "VelmoEngine", "VelmoEngine.SocialPlatforms", "IUserProfile")
{
    // The member pointer given here is the same one that the stub below passes to CallVirtual.
    // Registration and stub have to stay in step, so a method added to an interface needs both.
    b.Abstract<&IUserProfile::get_userName>("get_userName");
    b.Abstract<&IUserProfile::get_id>("get_id");
    b.Abstract<&IUserProfile::get_isFriend>("get_isFriend");
    b.Abstract<&IUserProfile::get_state>("get_state");
}
// The stubs in this section hold no behaviour of their own. CallVirtual picks the implementation
// from the object's class, so a LocalUser seen as an IUserProfile reaches the getters it inherits
// from UserProfile.
System::String* IUserProfile::get_userName()
{
    return nabrix::CallVirtual<&IUserProfile::get_userName>(this);
}
System::String* IUserProfile::get_id()
{
    return nabrix::CallVirtual<&IUserProfile::get_id>(this);
}
bool IUserProfile::get_isFriend()
{
    return nabrix::CallVirtual<&IUserProfile::get_isFriend>(this);
}
UserState IUserProfile::get_state()
{
    return nabrix::CallVirtual<&IUserProfile::get_state>(this);
}

// Covers only signing in and asking whether that has happened. The friends list, the underage flag
// and LoadFriends are registered on the LocalUser class alone, so code holding just this interface
// cannot reach them.
NABRIX_DEFINE_INTERFACE(ILocalUser, "VelmoEngine", "VelmoEngine.SocialPlatforms", "ILocalUser")
{
    b.Abstract<&ILocalUser::Authenticate>("Authenticate");
    b.Abstract<&ILocalUser::get_authenticated>("get_authenticated");
}
void ILocalUser::Authenticate(System::Action1<bool>* callback)
{
    nabrix::CallVirtual<&ILocalUser::Authenticate>(this, callback);
}
bool ILocalUser::get_authenticated()
{
    return nabrix::CallVirtual<&ILocalUser::get_authenticated>(this);
}

// Only the id and the percentage have setters. Completed, hidden and the last reported date are
// read-only through this interface, and a script cannot mark an achievement completed by assigning
// to it.
NABRIX_DEFINE_INTERFACE(IAchievement, "VelmoEngine", "VelmoEngine.SocialPlatforms", "IAchievement")
{
    b.Abstract<&IAchievement::get_id>("get_id");
    b.Abstract<&IAchievement::set_id>("set_id");
    b.Abstract<&IAchievement::get_percentCompleted>("get_percentCompleted");
    b.Abstract<&IAchievement::set_percentCompleted>("set_percentCompleted");
    b.Abstract<&IAchievement::get_completed>("get_completed");
    b.Abstract<&IAchievement::get_hidden>("get_hidden");
    b.Abstract<&IAchievement::get_lastReportedDate>("get_lastReportedDate");
}
System::String* IAchievement::get_id()
{
    return nabrix::CallVirtual<&IAchievement::get_id>(this);
}
void IAchievement::set_id(System::String* value)
{
    nabrix::CallVirtual<&IAchievement::set_id>(this, value);
}
double IAchievement::get_percentCompleted()
{
    return nabrix::CallVirtual<&IAchievement::get_percentCompleted>(this);
}
void IAchievement::set_percentCompleted(double value)
{
    nabrix::CallVirtual<&IAchievement::set_percentCompleted>(this, value);
}
bool IAchievement::get_completed()
{
    return nabrix::CallVirtual<&IAchievement::get_completed>(this);
}
bool IAchievement::get_hidden()
{
    return nabrix::CallVirtual<&IAchievement::get_hidden>(this);
}
System::DateTime IAchievement::get_lastReportedDate()
{
    return nabrix::CallVirtual<&IAchievement::get_lastReportedDate>(this);
}

// The image is left out of this interface: get_image and SetImage are ordinary methods of the
// AchievementDescription class. Of the values that are here, only the id can be changed.
NABRIX_DEFINE_INTERFACE(IAchievementDescription, "VelmoEngine", "VelmoEngine.SocialPlatforms",
                        "IAchievementDescription")
{
    b.Abstract<&IAchievementDescription::get_id>("get_id");
    b.Abstract<&IAchievementDescription::set_id>("set_id");
    b.Abstract<&IAchievementDescription::get_title>("get_title");
    b.Abstract<&IAchievementDescription::get_achievedDescription>("get_achievedDescription");
    b.Abstract<&IAchievementDescription::get_unachievedDescription>("get_unachievedDescription");
    b.Abstract<&IAchievementDescription::get_hidden>("get_hidden");
    b.Abstract<&IAchievementDescription::get_points>("get_points");
}
System::String* IAchievementDescription::get_id()
{
    return nabrix::CallVirtual<&IAchievementDescription::get_id>(this);
}
void IAchievementDescription::set_id(System::String* value)
{
    nabrix::CallVirtual<&IAchievementDescription::set_id>(this, value);
}
System::String* IAchievementDescription::get_title()
{
    return nabrix::CallVirtual<&IAchievementDescription::get_title>(this);
}
System::String* IAchievementDescription::get_achievedDescription()
{
    return nabrix::CallVirtual<&IAchievementDescription::get_achievedDescription>(this);
}
System::String* IAchievementDescription::get_unachievedDescription()
{
    return nabrix::CallVirtual<&IAchievementDescription::get_unachievedDescription>(this);
}
bool IAchievementDescription::get_hidden()
{
    return nabrix::CallVirtual<&IAchievementDescription::get_hidden>(this);
}
int32_t IAchievementDescription::get_points()
{
    return nabrix::CallVirtual<&IAchievementDescription::get_points>(this);
}

// Holds what is needed to report a score, namely a value and a leaderboard. Rank, user, date and
// formatted value are available only from the Score class.
NABRIX_DEFINE_INTERFACE(IScore, "VelmoEngine", "VelmoEngine.SocialPlatforms", "IScore")
{
    b.Abstract<&IScore::get_value>("get_value");
    b.Abstract<&IScore::set_value>("set_value");
    b.Abstract<&IScore::get_leaderboardID>("get_leaderboardID");
    b.Abstract<&IScore::set_leaderboardID>("set_leaderboardID");
}
int64_t IScore::get_value()
{
    return nabrix::CallVirtual<&IScore::get_value>(this);
}
void IScore::set_value(int64_t value)
{
    nabrix::CallVirtual<&IScore::set_value>(this, value);
}
System::String* IScore::get_leaderboardID()
{
    return nabrix::CallVirtual<&IScore::get_leaderboardID>(this);
}
void IScore::set_leaderboardID(System::String* value)
{
    nabrix::CallVirtual<&IScore::set_leaderboardID>(this, value);
}

// These members describe a query: which board, whose scores, which places and what period. The
// answer to the query, such as scores, title and the local user's score, is held by the
// Leaderboard class and is not visible through this interface.
NABRIX_DEFINE_INTERFACE(ILeaderboard, "VelmoEngine", "VelmoEngine.SocialPlatforms", "ILeaderboard")
{
    b.Abstract<&ILeaderboard::get_id>("get_id");
    b.Abstract<&ILeaderboard::set_id>("set_id");
    b.Abstract<&ILeaderboard::get_userScope>("get_userScope");
    b.Abstract<&ILeaderboard::set_userScope>("set_userScope");
    b.Abstract<&ILeaderboard::get_range>("get_range");
    b.Abstract<&ILeaderboard::set_range>("set_range");
    b.Abstract<&ILeaderboard::get_timeScope>("get_timeScope");
    b.Abstract<&ILeaderboard::set_timeScope>("set_timeScope");
}
System::String* ILeaderboard::get_id()
{
    return nabrix::CallVirtual<&ILeaderboard::get_id>(this);
}
void ILeaderboard::set_id(System::String* value)
{
    nabrix::CallVirtual<&ILeaderboard::set_id>(this, value);
}
UserScope ILeaderboard::get_userScope()
{
    return nabrix::CallVirtual<&ILeaderboard::get_userScope>(this);
}
void ILeaderboard::set_userScope(UserScope value)
{
    nabrix::CallVirtual<&ILeaderboard::set_userScope>(this, value);
}
Range ILeaderboard::get_range()
{
    return nabrix::CallVirtual<&ILeaderboard::get_range>(this);
}
void ILeaderboard::set_range(Range value)
{
    nabrix::CallVirtual<&ILeaderboard::set_range>(this, value);
}
TimeScope ILeaderboard::get_timeScope()
{
    return nabrix::CallVirtual<&ILeaderboard::get_timeScope>(this);
}
void ILeaderboard::set_timeScope(TimeScope value)
{
    nabrix::CallVirtual<&ILeaderboard::set_timeScope>(this, value);
}

// The contract a platform has to fulfil in full before it can be given to
// ActivePlatform::set_Instance. Most operations return nothing and deliver their outcome through
// the callback argument.
NABRIX_DEFINE_INTERFACE(ISocialPlatform, "VelmoEngine", "VelmoEngine.SocialPlatforms", "ISocialPlatform")
{
    using Self = ISocialPlatform;
    b.Abstract<&Self::get_localUser>("get_localUser");
    b.Abstract<&Self::ReportProgress>("ReportProgress");
    b.Abstract<&Self::LoadAchievements>("LoadAchievements");
    b.Abstract<&Self::CreateAchievement>("CreateAchievement");
    b.Abstract<&Self::ReportScore>("ReportScore");
    // LoadScores is overloaded, so its bare address would be ambiguous as a template argument; the
    // cast selects one overload. Both are registered under the same managed name and differ only
    // in their parameters.
    b.Abstract<static_cast<void (Self::*)(System::String*, ScoresCallback*)>(&Self::LoadScores)>(
        "LoadScores");
    b.Abstract<&Self::CreateLeaderboard>("CreateLeaderboard");
    b.Abstract<&Self::ShowAchievementsUI>("ShowAchievementsUI");
    b.Abstract<&Self::ShowLeaderboardUI>("ShowLeaderboardUI");
    b.Abstract<&Self::Authenticate>("Authenticate");
    b.Abstract<&Self::LoadFriends>("LoadFriends");
    b.Abstract<&Self::LoadAchievementDescriptions>("LoadAchievementDescriptions");
    // The second overload fills a board supplied by the caller and reports only a bool, whereas
    // the first hands the scores themselves to its callback.
    b.Abstract<static_cast<void (Self::*)(ILeaderboard*, BoolCallback*)>(&Self::LoadScores)>("LoadScores");
    b.Abstract<&Self::GetLoading>("GetLoading");
    b.Abstract<&Self::LoadUsers>("LoadUsers");
}
ILocalUser* ISocialPlatform::get_localUser()
{
    return nabrix::CallVirtual<&ISocialPlatform::get_localUser>(this);
}
void ISocialPlatform::ReportProgress(System::String* achievementID, double progress, BoolCallback* callback)
{
    nabrix::CallVirtual<&ISocialPlatform::ReportProgress>(this, achievementID, progress, callback);
}
void ISocialPlatform::LoadAchievements(AchievementsCallback* callback)
{
    nabrix::CallVirtual<&ISocialPlatform::LoadAchievements>(this, callback);
}
IAchievement* ISocialPlatform::CreateAchievement()
{
    return nabrix::CallVirtual<&ISocialPlatform::CreateAchievement>(this);
}
void ISocialPlatform::ReportScore(int64_t score, System::String* board, BoolCallback* callback)
{
    nabrix::CallVirtual<&ISocialPlatform::ReportScore>(this, score, board, callback);
}
void ISocialPlatform::LoadScores(System::String* leaderboardID, ScoresCallback* callback)
{
    // The cast has to name the same overload as this method's own signature. With the other one,
    // the call would be directed at the board version, whose arguments have different types.
    nabrix::CallVirtual<static_cast<void (ISocialPlatform::*)(System::String*, ScoresCallback*)>(
        &ISocialPlatform::LoadScores)>(this, leaderboardID, callback);
}
ILeaderboard* ISocialPlatform::CreateLeaderboard()
{
    return nabrix::CallVirtual<&ISocialPlatform::CreateLeaderboard>(this);
}
void ISocialPlatform::ShowAchievementsUI()
{
    nabrix::CallVirtual<&ISocialPlatform::ShowAchievementsUI>(this);
}
void ISocialPlatform::ShowLeaderboardUI()
{
    nabrix::CallVirtual<&ISocialPlatform::ShowLeaderboardUI>(this);
}
void ISocialPlatform::Authenticate(ILocalUser* user, BoolCallback* callback)
{
    nabrix::CallVirtual<&ISocialPlatform::Authenticate>(this, user, callback);
}
void ISocialPlatform::LoadFriends(ILocalUser* user, BoolCallback* callback)
{
    nabrix::CallVirtual<&ISocialPlatform::LoadFriends>(this, user, callback);
}
void ISocialPlatform::LoadAchievementDescriptions(DescriptionsCallback* callback)
{
    nabrix::CallVirtual<&ISocialPlatform::LoadAchievementDescriptions>(this, callback);
}
void ISocialPlatform::LoadScores(ILeaderboard* board, BoolCallback* callback)
{
    // Names the board overload explicitly, for the same reason as in the version that takes an id.
    nabrix::CallVirtual<static_cast<void (ISocialPlatform::*)(ILeaderboard*, BoolCallback*)>(
        &ISocialPlatform::LoadScores)>(this, board, callback);
}
bool ISocialPlatform::GetLoading(ILeaderboard* board)
{
    return nabrix::CallVirtual<&ISocialPlatform::GetLoading>(this, board);
}
void ISocialPlatform::LoadUsers(nabrix::ArrayOf<System::String*>* userIds, UsersCallback* callback)
{
    nabrix::CallVirtual<&ISocialPlatform::LoadUsers>(this, userIds, callback);
}

// ---- text forms ----

namespace
{
// Collects UTF-16 units in an ordinary C++ string, so no managed string is created for the joined
// text until Make is called at the end. Each append returns the builder itself, which lets a chain
// be split over several statements.
struct Text
{
    std::u16string out;
    Text& operator<<(System::String* piece)
    {
        // A null string adds nothing, so a partly filled object can still be printed. A profile
        // with id "7", a null name, no friendship and the state Offline gives "7 -  - False -
        // Offline". The explicit length means that embedded zero characters are copied too.
        if (piece != nullptr)
            out.append(piece->Chars(), static_cast<size_t>(piece->length));
        return *this;
    }
    Text& operator<<(const char* piece)
    {
        // Each byte becomes one UTF-16 unit, which is correct for ASCII such as the literals and
        // digits used here. Text in a multi-byte encoding would come out as separate wrong
        // characters; it belongs in a System::String. The pointer must not be null.
        while (*piece != '\0')
            out.push_back(static_cast<char16_t>(*piece++));
        return *this;
    }
    // Spells the values as .NET does, with a capital letter. The const char* overload above has to
    // exist beside this one: without it a string literal would convert to bool and print as
    // "True".
    Text& operator<<(bool value) { return *this << (value ? "True" : "False"); }
    // Takes int64_t, and callers cast their int32_t values to it. An uncast int32_t would convert
    // equally well to bool, int64_t or double, and the compiler would reject the call as
    // ambiguous.
    Text& operator<<(int64_t value) { return *this << std::to_string(value).c_str(); }
    Text& operator<<(double value) { return *this << nabrix::DoubleToString(value, nullptr); }
    // Finds the name through the enum's runtime registration, so it works for any enum type
    // registered as those above are. It is a named method and not an operator, which is why
    // callers have to break their chain of << to use it.
    template <class E> Text& Enum(E value)
    {
        return *this << nabrix::EnumName(nabrix::ClassOfType<E>(), static_cast<int64_t>(value));
    }
    System::String* Make() const
    {
        return nabrix::StringNewUtf16(out.data(), static_cast<int32_t>(out.size()));
    }
};
} // namespace

// Formats month, day, year and then the time, with fixed widths and no regard to the user's
// culture. Fractions of a second and the DateTimeKind are dropped. Tick 0 gives "01/01/0001
// 00:00:00".
System::String* VelmoEngine::SocialPlatforms::Impl::DateTimeText(System::DateTime value)
{
    // The normal result has 19 characters plus the terminator, so 32 bytes leave room to spare;
    // snprintf is also bounded by the array's size.
    char text[32];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d", value.get_Month(), value.get_Day(),
                  value.get_Year(), value.get_Hour(), value.get_Minute(), value.get_Second());
    return nabrix::StringNewUtf8(text);
}

// ---- data classes ----

NABRIX_DEFINE_CLASS(UserProfile, System::Object, "VelmoEngine", "VelmoEngine.SocialPlatforms.Impl",
                    "UserProfile")
{
    b.Implements<IUserProfile>();
    // The fields are registered with family access, the managed form of protected, because
    // LocalUser derives from this class. The other data classes register theirs as private.
    b.Field<&UserProfile::m_UserName>("m_UserName", nabrix::kFieldAttrFamily);
    b.Field<&UserProfile::m_ID>("m_ID", nabrix::kFieldAttrFamily);
    b.Field<&UserProfile::m_IsFriend>("m_IsFriend", nabrix::kFieldAttrFamily);
    b.Field<&UserProfile::m_State>("m_State", nabrix::kFieldAttrFamily);
    b.Field<&UserProfile::m_Image>("m_Image", nabrix::kFieldAttrFamily);
    b.Constructor<static_cast<void (UserProfile::*)()>(&UserProfile::Ctor)>();
    b.Constructor<static_cast<void (UserProfile::*)(System::String*, System::String*, bool, UserState,
                                                    VelmoEngine::Texture2D*)>(&UserProfile::Ctor)>();
    b.Override<&UserProfile::ToString>("ToString");
    b.Method<&UserProfile::SetUserName>("SetUserName");
    b.Method<&UserProfile::SetUserID>("SetUserID");
    b.Method<&UserProfile::SetImage>("SetImage");
    // Registered as virtual under the names used by IUserProfile, which lets the interface stubs
    // arrive here. get_image has no interface counterpart and is a plain method.
    b.Virtual<&UserProfile::get_userName>("get_userName");
    b.Virtual<&UserProfile::get_id>("get_id");
    b.Virtual<&UserProfile::get_isFriend>("get_isFriend");
    b.Virtual<&UserProfile::get_state>("get_state");
    b.Method<&UserProfile::get_image>("get_image");
}

// Fills in placeholders, so a profile never handed any real data still prints as "0 -
// Uninitialized - False - Offline". It also creates a new 32 by 32 texture for each object, a cost
// the constructor with arguments does not have.
void UserProfile::Ctor()
{
    m_UserName = nabrix::StringNewUtf8("Uninitialized");
    m_ID = nabrix::StringNewUtf8("0");
    m_IsFriend = false;
    m_State = UserState::Offline;
    m_Image = nabrix::New<VelmoEngine::Texture2D>(32, 32);
}

// Keeps the arguments as they are, null included. No placeholder texture is made, so a profile
// built with a null image has none until SetImage is called.
void UserProfile::Ctor(System::String* name, System::String* id, bool friend_, UserState state,
                       VelmoEngine::Texture2D* image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = friend_;
    m_State = state;
    m_Image = image;
}

// Replaces the picture without touching the rest of the profile. This suits the Game Center entry
// points, where the image has a call of its own, separate from the one that carries the user's
// data.
void UserProfile::SetImage(VelmoEngine::Texture2D* image)
{
    m_Image = image;
}

VelmoEngine::Texture2D* UserProfile::get_image()
{
    return m_Image;
}

System::String* UserProfile::ToString()
{
    Text text;
    // Goes through the getters in the order id, name, friendship, state. The id comes first
    // although the constructor takes the name first.
    text << get_id() << " - " << get_userName() << " - " << get_isFriend() << " - ";
    return text.Enum(get_state()).Make();
}

// Adds the signed-in side to a profile. IUserProfile is already implemented by the base class, so
// only ILocalUser is declared here.
NABRIX_DEFINE_CLASS(LocalUser, UserProfile, "VelmoEngine", "VelmoEngine.SocialPlatforms.Impl", "LocalUser")
{
    b.Implements<ILocalUser>();
    b.Field<&LocalUser::m_Friends>("m_Friends", nabrix::kFieldAttrPrivate);
    b.Field<&LocalUser::m_Authenticated>("m_Authenticated", nabrix::kFieldAttrPrivate);
    b.Field<&LocalUser::m_Underage>("m_Underage", nabrix::kFieldAttrPrivate);
    b.Constructor<&LocalUser::Ctor>();
    b.Virtual<&LocalUser::Authenticate>("Authenticate");
    b.Method<&LocalUser::LoadFriends>("LoadFriends");
    b.Method<&LocalUser::SetFriends>("SetFriends");
    b.Method<&LocalUser::SetAuthenticated>("SetAuthenticated");
    b.Method<&LocalUser::SetUnderage>("SetUnderage");
    b.Method<&LocalUser::get_friends>("get_friends");
    b.Virtual<&LocalUser::get_authenticated>("get_authenticated");
    b.Method<&LocalUser::get_underage>("get_underage");
}

void LocalUser::Ctor()
{
    // Ctor is an ordinary method, so C++ does not run the base version by itself. Without this
    // call the name, id, image and the Offline state would not be set.
    UserProfile::Ctor();
    // Starts with an empty array and not null, so the friends can be counted or looped over before
    // any have been loaded.
    m_Friends = nabrix::ArrayOf<IUserProfile*>::New(0);
    m_Authenticated = false;
    m_Underage = false;
}

// Only passes the request on. No field is changed here, so a caller should wait for the callback
// before reading get_authenticated, since the native answer comes later.
void LocalUser::Authenticate(BoolCallback* callback)
{
    nabrix::Checked(VelmoEngine::ActivePlatform::get_Instance())
        ->Authenticate(VelmoEngine::SocialPlatforms::AsInterface<ILocalUser>(this), callback);
}

// Works like Authenticate: the friends do not come back from this call but are read from
// get_friends once the callback has run.
void LocalUser::LoadFriends(BoolCallback* callback)
{
    nabrix::Checked(VelmoEngine::ActivePlatform::get_Instance())
        ->LoadFriends(VelmoEngine::SocialPlatforms::AsInterface<ILocalUser>(this), callback);
}

NABRIX_DEFINE_CLASS(Achievement, System::Object, "VelmoEngine", "VelmoEngine.SocialPlatforms.Impl",
                    "Achievement")
{
    using A = Achievement;
    b.Implements<IAchievement>();
    b.Field<&A::m_Completed>("m_Completed", nabrix::kFieldAttrPrivate);
    b.Field<&A::m_Hidden>("m_Hidden", nabrix::kFieldAttrPrivate);
    b.Field<&A::m_LastReportedDate>("m_LastReportedDate", nabrix::kFieldAttrPrivate);
    // The managed name in the string differs from the C++ member name. Code that looks the field
    // up by name through the runtime depends on the string, so renaming id_ is harmless there
    // while changing the string is not.
    b.Field<&A::id_>("<id>k__BackingField", nabrix::kFieldAttrPrivate);
    b.Field<&A::percentCompleted_>("<percentCompleted>k__BackingField", nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (A::*)()>(&A::Ctor)>();
    b.Constructor<static_cast<void (A::*)(System::String*, double)>(&A::Ctor)>();
    // The three constructors share the name Ctor, and each cast picks one by its parameter list. A
    // changed signature has to be changed here as well.
    b.Constructor<static_cast<void (A::*)(System::String*, double, bool, bool, System::DateTime)>(
        &A::Ctor)>();
    b.Override<&A::ToString>("ToString");
    b.Virtual<&A::get_id>("get_id");
    b.Virtual<&A::set_id>("set_id");
    b.Virtual<&A::get_percentCompleted>("get_percentCompleted");
    b.Virtual<&A::set_percentCompleted>("set_percentCompleted");
    b.Virtual<&A::get_completed>("get_completed");
    b.Virtual<&A::get_hidden>("get_hidden");
    b.Virtual<&A::get_lastReportedDate>("get_lastReportedDate");
}

// Gives an achievement with the id "unknown" and no progress. The id is expected to be replaced
// through set_id before the achievement is of use in a report.
void Achievement::Ctor()
{
    Ctor(nabrix::StringNewUtf8("unknown"), 0.0);
}

void Achievement::Ctor(System::String* id, double percent)
{
    id_ = id;
    percentCompleted_ = percent;
    // Completion is not derived from the percentage: an achievement made with 100.0 still answers
    // false from get_completed. Only the five-argument constructor below takes the flag.
    m_Completed = false;
    m_Hidden = false;
    // Zero ticks is the first instant of year 1 and serves as the date of something not yet
    // reported. DateTime has no null, so code that compares dates has to allow for this value.
    m_LastReportedDate = System::DateTime::New(0, System::DateTimeKind::Unspecified);
}

// Accepts the percentage and the completed flag independently and does not check that they agree,
// so both must be right in the data supplied.
void Achievement::Ctor(System::String* id, double percentCompleted, bool completed, bool hidden,
                       System::DateTime lastReportedDate)
{
    id_ = id;
    percentCompleted_ = percentCompleted;
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

System::String* Achievement::ToString()
{
    Text text;
    // The date goes through DateTimeText to get its fixed layout. An achievement from the short
    // constructors therefore ends in "False - False - 01/01/0001 00:00:00".
    text << get_id() << " - " << get_percentCompleted() << " - " << get_completed() << " - " << get_hidden()
         << " - " << VelmoEngine::SocialPlatforms::Impl::DateTimeText(get_lastReportedDate());
    return text.Make();
}

NABRIX_DEFINE_CLASS(AchievementDescription, System::Object, "VelmoEngine", "VelmoEngine.SocialPlatforms.Impl",
                    "AchievementDescription")
{
    using D = AchievementDescription;
    b.Implements<IAchievementDescription>();
    b.Field<&D::m_Title>("m_Title", nabrix::kFieldAttrPrivate);
    b.Field<&D::m_Image>("m_Image", nabrix::kFieldAttrPrivate);
    b.Field<&D::m_AchievedDescription>("m_AchievedDescription", nabrix::kFieldAttrPrivate);
    b.Field<&D::m_UnachievedDescription>("m_UnachievedDescription", nabrix::kFieldAttrPrivate);
    b.Field<&D::m_Hidden>("m_Hidden", nabrix::kFieldAttrPrivate);
    b.Field<&D::m_Points>("m_Points", nabrix::kFieldAttrPrivate);
    b.Field<&D::id_>("<id>k__BackingField", nabrix::kFieldAttrPrivate);
    b.Constructor<&D::Ctor>();
    b.Override<&D::ToString>("ToString");
    // Allows the image to be supplied after construction, in keeping with the separate
    // SetAchievementDescriptionImage entry point of the Game Center platform.
    b.Method<&D::SetImage>("SetImage");
    b.Virtual<&D::get_id>("get_id");
    b.Virtual<&D::set_id>("set_id");
    b.Virtual<&D::get_title>("get_title");
    b.Method<&D::get_image>("get_image");
    b.Virtual<&D::get_achievedDescription>("get_achievedDescription");
    b.Virtual<&D::get_unachievedDescription>("get_unachievedDescription");
    b.Virtual<&D::get_hidden>("get_hidden");
    b.Virtual<&D::get_points>("get_points");
}

// Two neighbouring pairs of parameters are easy to swap unnoticed: id and title, and the achieved
// and unachieved texts, are all strings. Nulls are stored as given.
void AchievementDescription::Ctor(System::String* id, System::String* title, VelmoEngine::Texture2D* image,
                                  System::String* achievedDescription, System::String* unachievedDescription,
                                  bool hidden, int32_t points)
{
    id_ = id;
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}

VelmoEngine::Texture2D* AchievementDescription::get_image()
{
    return m_Image;
}

System::String* AchievementDescription::ToString()
{
    Text text;
    // Points come before the hidden flag, the reverse of the constructor's order, and the image is
    // left out. Id "a1", title "Win", texts "Done" and "Try", 10 points and not hidden give "a1 -
    // Win - Done - Try - 10 - False".
    text << get_id() << " - " << get_title() << " - " << get_achievedDescription() << " - "
         << get_unachievedDescription() << " - " << static_cast<int64_t>(get_points()) << " - "
         << get_hidden();
    return text.Make();
}

NABRIX_DEFINE_CLASS(Score, System::Object, "VelmoEngine", "VelmoEngine.SocialPlatforms.Impl", "Score")
{
    b.Implements<IScore>();
    b.Field<&Score::m_Date>("m_Date", nabrix::kFieldAttrPrivate);
    b.Field<&Score::m_FormattedValue>("m_FormattedValue", nabrix::kFieldAttrPrivate);
    b.Field<&Score::m_UserID>("m_UserID", nabrix::kFieldAttrPrivate);
    b.Field<&Score::m_Rank>("m_Rank", nabrix::kFieldAttrPrivate);
    b.Field<&Score::leaderboardID_>("<leaderboardID>k__BackingField", nabrix::kFieldAttrPrivate);
    b.Field<&Score::value_>("<value>k__BackingField", nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (Score::*)(System::String*, int64_t)>(&Score::Ctor)>();
    b.Constructor<static_cast<void (Score::*)(System::String*, int64_t, System::String*, System::DateTime,
                                              System::String*, int32_t)>(&Score::Ctor)>();
    b.Override<&Score::ToString>("ToString");
    // Only the value and the leaderboard id have setters. The user, date, formatted text and rank
    // are registered with getters alone.
    b.Virtual<&Score::get_value>("get_value");
    b.Virtual<&Score::set_value>("set_value");
    b.Virtual<&Score::get_leaderboardID>("get_leaderboardID");
    b.Virtual<&Score::set_leaderboardID>("set_leaderboardID");
    b.Method<&Score::get_userID>("get_userID");
    b.Method<&Score::get_date>("get_date");
    b.Method<&Score::get_formattedValue>("get_formattedValue");
    b.Method<&Score::get_rank>("get_rank");
}

// For a score made by the script, not yet ranked by any service. It is dated with the local time
// of its construction, belongs to user "0" and has rank -1, which lies outside the places a real
// ranking would give.
void Score::Ctor(System::String* leaderboardID, int64_t value)
{
    Ctor(leaderboardID, value, nabrix::StringNewUtf8("0"), System::DateTime::get_Now(),
         nabrix::StringNewUtf8(""), -1);
}

// Takes every field from the caller and is the one place where user, date, formatted text and rank
// are filled in. The formatted text is not checked against the value.
void Score::Ctor(System::String* leaderboardID, int64_t value, System::String* userID, System::DateTime date,
                 System::String* formattedValue, int32_t rank)
{
    leaderboardID_ = leaderboardID;
    value_ = value;
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

System::String* Score::ToString()
{
    Text text;
    // Prints the raw value and not m_FormattedValue. A Score made from "lb" and 250 begins "Rank:
    // '-1' Value: '250' Category: 'lb' PlayerID: '0'", followed by the date.
    text << "Rank: '" << static_cast<int64_t>(m_Rank) << "' Value: '" << get_value() << "' Category: '"
         << get_leaderboardID() << "' PlayerID: '" << m_UserID << "' Date: '"
         << VelmoEngine::SocialPlatforms::Impl::DateTimeText(m_Date);
    return text.Make();
}

// Combines the query settings of ILeaderboard with room for the results. The settings are virtual
// because the interface needs them; the setters for the results are plain methods meant for
// whoever delivers the answer.
NABRIX_DEFINE_CLASS(Leaderboard, System::Object, "VelmoEngine", "VelmoEngine.SocialPlatforms.Impl",
                    "Leaderboard")
{
    using L = Leaderboard;
    b.Implements<ILeaderboard>();
    b.Field<&L::m_Loading>("m_Loading", nabrix::kFieldAttrPrivate);
    b.Field<&L::m_LocalUserScore>("m_LocalUserScore", nabrix::kFieldAttrPrivate);
    b.Field<&L::m_MaxRange>("m_MaxRange", nabrix::kFieldAttrPrivate);
    b.Field<&L::m_Scores>("m_Scores", nabrix::kFieldAttrPrivate);
    b.Field<&L::m_Title>("m_Title", nabrix::kFieldAttrPrivate);
    b.Field<&L::m_UserIDs>("m_UserIDs", nabrix::kFieldAttrPrivate);
    b.Field<&L::id_>("<id>k__BackingField", nabrix::kFieldAttrPrivate);
    b.Field<&L::userScope_>("<userScope>k__BackingField", nabrix::kFieldAttrPrivate);
    b.Field<&L::range_>("<range>k__BackingField", nabrix::kFieldAttrPrivate);
    b.Field<&L::timeScope_>("<timeScope>k__BackingField", nabrix::kFieldAttrPrivate);
    b.Constructor<&L::Ctor>();
    b.Override<&L::ToString>("ToString");
    b.Method<&L::SetUserFilter>("SetUserFilter");
    b.Method<&L::SetLocalUserScore>("SetLocalUserScore");
    b.Method<&L::SetMaxRange>("SetMaxRange");
    b.Method<&L::SetScores>("SetScores");
    b.Method<&L::SetTitle>("SetTitle");
    b.Method<&L::GetUserFilter>("GetUserFilter");
    b.Method<&L::get_loading>("get_loading");
    b.Method<&L::get_localUserScore>("get_localUserScore");
    b.Method<&L::get_maxRange>("get_maxRange");
    b.Method<&L::get_scores>("get_scores");
    b.Method<&L::get_title>("get_title");
    b.Virtual<&L::get_id>("get_id");
    b.Virtual<&L::set_id>("set_id");
    b.Virtual<&L::get_userScope>("get_userScope");
    b.Virtual<&L::set_userScope>("set_userScope");
    b.Virtual<&L::get_range>("get_range");
    b.Virtual<&L::set_range>("set_range");
    b.Virtual<&L::get_timeScope>("get_timeScope");
    b.Virtual<&L::set_timeScope>("set_timeScope");
}

void Leaderboard::Ctor()
{
    id_ = nabrix::StringNewUtf8("Invalid");
    // A new board asks for ten scores starting at 1, from all players and all time. The id
    // "Invalid" has to be replaced through set_id for the board to name a real leaderboard.
    range_ = Range::Make(1, 10);
    userScope_ = UserScope::Global;
    timeScope_ = TimeScope::AllTime;
    m_Loading = false;
    // The field is of type IScore, so the new Score is converted first. A placeholder with value 0
    // and rank -1 means that get_localUserScore has an object to return before any load.
    m_LocalUserScore = VelmoEngine::SocialPlatforms::AsInterface<IScore>(
        nabrix::New<Score>(nabrix::StringNewUtf8("Invalid"), int64_t(0)));
    m_MaxRange = 0;
    // The scores and the user filter start as empty arrays because ToString reads the length of
    // both. Setting either to null would take away what it relies on.
    m_Scores = nabrix::ArrayOf<IScore*>::New(0);
    m_Title = nabrix::StringNewUtf8("Invalid");
    m_UserIDs = nabrix::ArrayOf<System::String*>::New(0);
}

// The answer comes from the active platform, which is handed this board to identify it, and not
// from m_Loading. Replacing the active platform during a load therefore changes who is asked.
bool Leaderboard::get_loading()
{
    return nabrix::Checked(VelmoEngine::ActivePlatform::get_Instance())
        ->GetLoading(VelmoEngine::SocialPlatforms::AsInterface<ILeaderboard>(this));
}

// Reads the fields directly for all but the id, so making the text does not call the platform. Of
// the scores and the user filter only the counts appear. A new board has "Loading: 'False' Range:
// [1,10] MaxRange: '0' Scores: '0' UserScope: 'Global' TimeScope: 'AllTime'" after its id and
// title.
System::String* Leaderboard::ToString()
{
    Text text;
    text << "ID: '" << get_id() << "' Title: '" << m_Title << "' Loading: '" << m_Loading << "' Range: ["
         << static_cast<int64_t>(range_.from) << "," << static_cast<int64_t>(range_.count) << "] MaxRange: '"
         << static_cast<int64_t>(m_MaxRange) << "' Scores: '"
         << static_cast<int64_t>(nabrix::Checked(m_Scores.Get())->Length()) << "' UserScope: '";
    // Starts a new statement because Enum is a member call; it appends to the same builder, so the
    // text continues where the previous statement left off.
    text.Enum(userScope_) << "' TimeScope: '";
    text.Enum(timeScope_) << "' UserFilter: '"
                          << static_cast<int64_t>(nabrix::Checked(m_UserIDs.Get())->Length());
    return text.Make();
}

// ---- ActivePlatform and Social ----

namespace VelmoEngine
{
// Holds the one platform that all social calls use, and keeps it alive. It is null until the first
// get_Instance.
nabrix::Ref<SocialPlatforms::ISocialPlatform> ActivePlatform::_active;

NABRIX_DEFINE_CLASS(ActivePlatform, System::Object, "VelmoEngine", "VelmoEngine.SocialPlatforms",
                    "ActivePlatform")
{
    b.StaticField("_active", &ActivePlatform::_active, nabrix::kFieldAttrPrivate);
    b.Method<&ActivePlatform::get_Instance>("get_Instance");
    b.Method<&ActivePlatform::set_Instance>("set_Instance");
    b.Method<&ActivePlatform::SelectSocialPlatform>("SelectSocialPlatform", nabrix::kMethodAttrPrivate);
}

SocialPlatforms::ISocialPlatform* ActivePlatform::get_Instance()
{
    // The choice is made on first use, so a script that sets its own platform beforehand prevents
    // a GameCenterPlatform from being created here at all.
    if (_active == nullptr)
        _active = SelectSocialPlatform();
    return _active;
}

// Takes effect for the next call, since callers fetch the platform each time. Setting null does
// not switch the social functions off: the next get_Instance selects the default again.
void ActivePlatform::set_Instance(SocialPlatforms::ISocialPlatform* value)
{
    _active = value;
}

// Always picks Game Center. A second instance, made after a reset to null, continues with the same
// local user and pending callbacks, as GameCenterPlatform keeps them in statics.
SocialPlatforms::ISocialPlatform* ActivePlatform::SelectSocialPlatform()
{
    return SocialPlatforms::AsInterface<SocialPlatforms::ISocialPlatform>(
        nabrix::New<SocialPlatforms::GameCenter::GameCenterPlatform>());
}

NABRIX_DEFINE_CLASS(Social, System::Object, "VelmoEngine", "VelmoEngine", "Social")
{
    // Sealed and abstract together are how .NET marks a static class: it can be neither
    // instantiated nor derived from. All methods here are accordingly static.
    b.Flags(nabrix::kTypeAttrSealed | nabrix::kTypeAttrAbstract);
    b.Method<&Social::get_Active>("get_Active");
    b.Method<&Social::set_Active>("set_Active");
    b.Method<&Social::get_localUser>("get_localUser");
    b.Method<&Social::ReportProgress>("ReportProgress");
    b.Method<&Social::LoadAchievements>("LoadAchievements");
    b.Method<&Social::ReportScore>("ReportScore");
    b.Method<&Social::LoadScores>("LoadScores");
    b.Method<&Social::ShowAchievementsUI>("ShowAchievementsUI");
    b.Method<&Social::ShowLeaderboardUI>("ShowLeaderboardUI");
}

// Same object as ActivePlatform::get_Instance, so merely reading this property can create the
// default platform.
SocialPlatforms::ISocialPlatform* Social::get_Active()
{
    return ActivePlatform::get_Instance();
}

void Social::set_Active(SocialPlatforms::ISocialPlatform* value)
{
    ActivePlatform::set_Instance(value);
}

// The user belongs to the platform and is not stored here, so after set_Active this may return a
// different object. Keep no copy across such a change.
SocialPlatforms::ILocalUser* Social::get_localUser()
{
    return nabrix::Checked(ActivePlatform::get_Instance())->get_localUser();
}

// The progress is passed on as given, with no clamping or check of its range. The callback goes
// along untouched, and the outcome is known only when it runs.
void Social::ReportProgress(System::String* achievementID, double progress,
                            SocialPlatforms::BoolCallback* callback)
{
    nabrix::Checked(ActivePlatform::get_Instance())->ReportProgress(achievementID, progress, callback);
}

void Social::LoadAchievements(SocialPlatforms::AchievementsCallback* callback)
{
    nabrix::Checked(ActivePlatform::get_Instance())->LoadAchievements(callback);
}

// The score is a whole 64-bit number. A board that displays decimals or times needs it scaled by
// the caller, as nothing is converted on the way.
void Social::ReportScore(int64_t score, System::String* board, SocialPlatforms::BoolCallback* callback)
{
    nabrix::Checked(ActivePlatform::get_Instance())->ReportScore(score, board, callback);
}

void Social::LoadScores(System::String* leaderboardID, SocialPlatforms::ScoresCallback* callback)
{
    // The string argument selects the overload that works by id. The one that fills an
    // ILeaderboard has no shortcut in this class and is called on the object from get_Active.
    nabrix::Checked(ActivePlatform::get_Instance())->LoadScores(leaderboardID, callback);
}

void Social::ShowAchievementsUI()
{
    nabrix::Checked(ActivePlatform::get_Instance())->ShowAchievementsUI();
}

// Takes no board or time scope. Opening a particular board is a static function of
// GameCenterPlatform and not part of the common interface.
void Social::ShowLeaderboardUI()
{
    nabrix::Checked(ActivePlatform::get_Instance())->ShowLeaderboardUI();
}
} // namespace VelmoEngine
