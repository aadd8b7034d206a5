/*
 * Keeps three mission slots in step with the MissionManager singleton. Init copies the manager's
 * three records into missionInfo, sets icons and descriptions, then runs UpdateMissionInfo for the
 * count texts and UpdateStarInfo for the stars; Update repeats those two each frame until bClear
 * is set. Types and targets come from the copies, while counts are read from the manager on each
 * refresh through CurrentValue, so Init must run before either refresh. UpdateStarInfo also
 * notices a fresh success and starts the icon blink, which Update then plays through bPlayAni,
 * nIndex, fAlpha and fSpeed.
 */
#include "Game/Screens/InGameMission.h"

#include "Game/Screens/ScreenHelpers.h"
#include "Game/ZN/ZNHelpers.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Sprite.h"

using GameData::EnumMissionType;
using GameData::MissionInfo;
using GameData::MissionManager;
using GameScreens::InGameMission;

NABRIX_DEFINE_CLASS(InGameMission, VelmoEngine::ScriptBehaviour, "Game", "", "InGameMission")
{
    b.Field<&InGameMission::missionImageList>("missionImageList");
    b.Field<&InGameMission::missionStar>("missionStar");
    b.Field<&InGameMission::missionImage>("missionImage");
    b.Field<&InGameMission::missionValue>("missionValue");
    b.Field<&InGameMission::missionText>("missionText");
    b.Field<&InGameMission::missionInfo>("missionInfo", nabrix::kFieldAttrPrivate);
    b.Field<&InGameMission::bClear>("bClear");
    b.Field<&InGameMission::stringColor>("stringColor");
    b.Field<&InGameMission::fColor>("fColor");
    b.Field<&InGameMission::bMissionEffect>("bMissionEffect");
    b.Field<&InGameMission::bSuccessAni>("bSuccessAni", nabrix::kFieldAttrPrivate);
    b.Field<&InGameMission::bPlayAni>("bPlayAni", nabrix::kFieldAttrPrivate);
    b.Field<&InGameMission::nIndex>("nIndex", nabrix::kFieldAttrPrivate);
    b.Field<&InGameMission::fSpeed>("fSpeed", nabrix::kFieldAttrPrivate);
    b.Field<&InGameMission::fAlpha>("fAlpha", nabrix::kFieldAttrPrivate);
    b.Field<&InGameMission::nCount>("nCount", nabrix::kFieldAttrPrivate);
    b.Constructor<&InGameMission::Ctor>();
    b.Method<&InGameMission::Start>("Start");
    b.Method<&InGameMission::Init>("Init");
    b.Method<&InGameMission::GetMissionText>("GetMissionText");
    b.Method<&InGameMission::UpdateMissionInfo>("UpdateMissionInfo");
    b.Method<&InGameMission::UpdateStarInfo>("UpdateStarInfo");
    b.Method<&InGameMission::CheckMissionStar>("CheckMissionStar");
    b.Method<&InGameMission::Update>("Update");
}

namespace
{
using ZNHelpers::Replaced;

// Copies field by field into a new record, so a later write to the manager's record does not
// change the panel's. A field added to MissionInfo needs its own line here to reach the panel.
MissionInfo* Copy(MissionInfo* from)
{
    MissionInfo* to = nabrix::New<MissionInfo>();
    MissionInfo* source = GameScreens::Required(from);
    to->_missionType = source->_missionType;
    to->_missionValue = source->_missionValue;
    to->_rewardType = source->_rewardType;
    to->_rewardValue = source->_rewardValue;
    to->_detailArtKey = source->_detailArtKey;
    to->_detailName = source->_detailName;
    to->_description = source->_description;
    to->_pullDescription = source->_pullDescription;
    return to;
}

// The types whose count is what is left of a limit: below 0 means the limit was passed, where the
// other types count up to a target.
bool LimitType(EnumMissionType type)
{
    return type == EnumMissionType::turn || type == EnumMissionType::time;
}

// Whether the stage has a row of the mission table: one without (a
// designer's own stage) has no missions, where the manager's three records
// hold only their defaults (a goal of nothing, met before a step).
bool StageHasMissions()
{
    MissionManager* missions = MissionManager::instance.Get();
    return missions != nullptr && missions->curMissionHashTable.Get() != nullptr;
}
} // namespace

void InGameMission::Ctor()
{
    // fSpeed is the alpha taken off per Update call, not per second: at 0.02 a fade from 1 to 0
    // takes about 50 calls.
    stringColor = ZN::Str("FFFFFF");
    fColor = 1.0f;
    fSpeed = 0.02f;
    fAlpha = 1.0f;
    bSuccessAni = nabrix::ArrayOf<bool>::New(3);
}

System::String* InGameMission::MissionText(MissionInfo* info)
{
    Required(info);
    const std::string detail =
        info->_detailName < 0 ? std::string() : ZN::Utf8(LocalRow(info->_detailName, "missionDetailName"));
    std::string text = ZN::Utf8(LocalRow(info->_description, "missionDescription"));
    // "{0}" is filled before "{1}", so a detail name that itself holds "{0}" is put in as it
    // stands.
    text = Replaced(text, "{0}", std::to_string(info->_missionValue));
    return ZN::Str(Replaced(text, "{1}", detail));
}

// The colour comes without its "#". With "ff0000", a turn count of -5 gives
// "<color=#ff0000>-5</color>" and 3 gives a plain "3"; the target plays no part for limits. An
// item count of 2 against 5 puts "2 / " in the colour and "5" in white, while 5 against 5 gives an
// untagged "5 / 5", drawn in the text's own colour.
std::string InGameMission::ProgressText(EnumMissionType type, int32_t cur, int32_t target,
                                        const std::string& color)
{
    const std::string open = "<color=#" + color + ">";
    if (LimitType(type))
    {
        // Turns and seconds left both run on below 0 once the limit is
        // passed, so the two counts read alike; past -99 the count holds.
        if (cur <= -99)
            return open + "-99</color>";
        if (cur < 0)
            return open + std::to_string(cur) + "</color>";
        return std::to_string(cur);
    }
    if (cur < target)
        return open + std::to_string(cur) + " / </color><color=#ffffff>" + std::to_string(target) +
               "</color>";
    return std::to_string(cur) + " / " + std::to_string(target);
}

System::String* InGameMission::GetMissionText(int32_t missionID)
{
    return MissionText(At(Required(missionInfo.Get()), missionID));
}

// A time mission reads the one shared clock whatever its slot; the other types read the counter of
// their own slot, with i from 0 to 2.
int32_t InGameMission::CurrentValue(int32_t i)
{
    MissionManager* missions = Required(MissionManager::instance.Get());
    if (At(missionInfo, i)->_missionType == EnumMissionType::time)
        return missions->curTime;
    return i == 0   ? missions->mission1curValue
           : i == 1 ? missions->mission2curValue
                    : missions->mission3curValue;
}

void InGameMission::Init()
{
    MissionManager* missions = Required(MissionManager::instance.Get());
    auto* infos = nabrix::ArrayOf<MissionInfo*>::New(3);
    At(infos, 0) = Copy(missions->missionInfo1);
    At(infos, 1) = Copy(missions->missionInfo2);
    At(infos, 2) = Copy(missions->missionInfo3);
    missionInfo = infos;
    Sized(bSuccessAni, 3);
    // Descriptions are optional: a panel with fewer than three description texts skips them.
    // missionInfo has to be assigned by now, as GetMissionText reads from it.
    if (missionText.Get() != nullptr && missionText->Length() > 2)
        for (int32_t i = 0; i < 3; ++i)
            Required(At(missionText, i))->set_text(GetMissionText(i));
    for (int32_t i = 0; i < 3; ++i)
    {
        // The sprite is picked by the numeric value of the mission type, so missionImageList must
        // keep the order of EnumMissionType.
        Required(At(Required(missionImage.Get()), i))
            ->set_sprite(At(Required(missionImageList.Get()), (int32_t)At(missionInfo, i)->_missionType));
        // Clearing the flag lets the slot blink again when its mission succeeds after this Init.
        At(bSuccessAni, i) = false;
    }
    UpdateMissionInfo();
    UpdateStarInfo();
}

void InGameMission::UpdateMissionInfo()
{
    if (!StageHasMissions())
    {
        // No row shows no mission: no icon, count or words.
        for (int32_t i = 0; i < 3; ++i)
        {
            Required(At(Required(missionValue.Get()), i))->set_text(nabrix::StringEmpty());
            Required(At(Required(missionImage.Get()), i))->set_enabled(false);
            if (missionText.Get() != nullptr && missionText->Length() > 2)
                Required(At(missionText, i))->set_text(nabrix::StringEmpty());
        }
        return;
    }
    const std::string color = ZN::Utf8(stringColor);
    for (int32_t i = 0; i < 3; ++i)
    {
        MissionInfo* info = At(missionInfo, i);
        const int32_t cur = CurrentValue(i);
        Required(At(Required(missionValue.Get()), i))
            ->set_text(ZN::Str(ProgressText(info->_missionType, cur, info->_missionValue, color)));
        // A passed limit tints its icon grey by fColor; the default of 1 is plain white. The blink
        // starts only for citizen, item and attack missions, so the two effects are meant for
        // different types.
        if (LimitType(info->_missionType) && cur < 0)
            Required(At(missionImage, i))->set_color(VelmoEngine::Color{fColor, fColor, fColor, 1.0f});
    }
}

// Count-up missions earn the star as soon as the target is reached. A limit can still be broken
// while the stage runs, so its star also waits for bClear; exactly 0 left still earns it, -1 does
// not.
bool InGameMission::CheckMissionStar(EnumMissionType missionType, int32_t curValue, int32_t maxValue)
{
    switch (missionType)
    {
    case EnumMissionType::goal:
    case EnumMissionType::citizen:
    case EnumMissionType::item:
    case EnumMissionType::attack:
        return curValue >= maxValue;
    case EnumMissionType::turn:
    case EnumMissionType::time:
        return bClear && curValue >= 0;
    }
    return false;
}

void InGameMission::UpdateStarInfo()
{
    int32_t values[3];
    for (int32_t i = 0; i < 3; ++i)
        values[i] = CurrentValue(i);
    if (bMissionEffect)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            const EnumMissionType type = At(missionInfo, i)->_missionType;
            const bool blinks = type == EnumMissionType::citizen || type == EnumMissionType::item ||
                                type == EnumMissionType::attack;
            // bSuccessAni works as a latch: the count stays at or above the target on later
            // frames, and without the flag the blink would be started again on each of them.
            if (blinks && values[i] >= At(missionInfo, i)->_missionValue && !At(bSuccessAni, i))
            {
                At(bSuccessAni, i) = true;
                bPlayAni = true;
                nIndex = i;
            }
        }
    }
    // The blink check stands above this return, so a panel without star images can still blink its
    // icons.
    if (missionStar.Get() == nullptr || missionStar->Length() < 3)
        return;
    const bool missions = StageHasMissions();
    for (int32_t i = 0; i < 3; ++i)
    {
        MissionInfo* info = At(missionInfo, i);
        if (!missions)
        {
            Required(At(missionStar, i))->get_gameObject()->SetActive(false);
            continue;
        }
        Required(At(missionStar, i))
            ->get_gameObject()
            ->SetActive(CheckMissionStar(info->_missionType, values[i], info->_missionValue));
    }
}

void InGameMission::Update()
{
    // Before Init there are no records to read, and once bClear is set the panel keeps what was
    // last filled in.
    if (missionInfo.Get() == nullptr || bClear)
        return;
    // One blink is two full cycles of fading out and back. fSpeed changes sign at each end: alpha
    // falls from 1 to 0, rises to 1 and nCount becomes 1, then the same again makes it 2 and
    // stops. At 0.02 that is about 200 calls. It ends with alpha at 1 and fSpeed positive again,
    // which is the state the next blink has to start from.
    if (bPlayAni)
    {
        SetWhite(At(missionImage, nIndex), fAlpha);
        fAlpha -= fSpeed;
        if (fAlpha <= 0.0f)
        {
            SetWhite(At(missionImage, nIndex), 0.0f);
            fAlpha = 0.0f;
            fSpeed = -fSpeed;
        }
        else if (fAlpha >= 1.0f)
        {
            SetWhite(At(missionImage, nIndex), 1.0f);
            fAlpha = 1.0f;
            fSpeed = -fSpeed;
            if (++nCount > 1)
            {
                bPlayAni = false;
                nCount = 0;
            }
        }
    }
    UpdateMissionInfo();
    UpdateStarInfo();
}
