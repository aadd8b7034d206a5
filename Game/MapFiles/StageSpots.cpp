/*
 * Runs one spot of the episode map: which prerequisite it carries, how its two pictures look and
 * what a press on it does. Whether the spot is unlocked is not a field but the active flag of the
 * clearImage object, which the label colour, the ClickMe clip and the press sound all consult.
 * Press handlers play clips on both pictures, ClickMe starts a coroutine that may play a further
 * clip, and OnReady hands the stage id to the stage-select screen. The references must be set
 * before the handlers run, since a missing image or animation raises; Update alone tolerates a
 * missing clearImage.
 */
#include "Game/MapFiles/StageSpots.h"

#include "Game/MapFiles/DecimalText.h"

#include <optional>
#include <string>

#include "Game/Actors/BGMManager.h"
#include "Game/MapFiles/MapFileText.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameMapFiles::BackgroundUpSorting;
using GameMapFiles::IsAnimationPlaying;
using GameMapFiles::PlayAnimationClip;
using GameMapFiles::StageEditorManager;
using GameMapFiles::StageSpotData;
using System::String;
using VelmoEngine::Color;

namespace
{
using MapFileText::S;

// Int32.Parse: white space around an optional sign and decimal digits.
using GameMapFiles::ParseInt32;
} // namespace

namespace GameMapFiles
{
bool PlayAnimationClip(VelmoEngine::Animation* animation, String* clip)
{
    return nabrix::Checked(animation)->Play(clip);
}

bool IsAnimationPlaying(VelmoEngine::Animation* animation)
{
    return nabrix::Checked(animation)->get_isPlaying();
}
} // namespace GameMapFiles

// The quoted names are what scripts know, so they stay as they are when a C++ member is renamed.
// IsUnlocked is not registered and serves only the methods here.
NABRIX_DEFINE_CLASS(StageSpotData, VelmoEngine::ScriptBehaviour, "Game", "", "StageSpotData")
{
    using D = StageSpotData;
    b.Field<&D::prerequisiteTypes>("prerequisiteTypes",
                                   nabrix::kFieldAttrPublic | nabrix::kFieldAttrInitOnly);
    b.Field<&D::starsImage>("starsImage");
    b.Field<&D::hiddenImage>("hiddenImage");
    b.Field<&D::normalImage>("normalImage");
    b.Field<&D::clearImage>("clearImage");
    b.Field<&D::textStageID>("textStageID");
    b.Field<&D::button>("button");
    b.Field<&D::ani>("ani");
    b.Field<&D::text>("text");
    b.Field<&D::nextText>("nextText");
    b.Field<&D::pointNormalAni>("pointNormalAni");
    b.Field<&D::pointClearAni>("pointClearAni");
    b.Field<&D::X>("X");
    b.Field<&D::Y>("Y");
    b.Field<&D::spotID>("spotID");
    b.Field<&D::stageID>("stageID");
    b.Field<&D::type>("type");
    b.Field<&D::prerequisiteType>("prerequisiteType");
    b.Field<&D::prerequisiteStageID>("prerequisiteStageID");
    b.Field<&D::prerequisiteCollectionID>("prerequisiteCollectionID");
    b.Field<&D::prerequisiteValue>("prerequisiteValue");
    b.Constructor<&D::Ctor>();
    b.Method<&D::SetPrerequisiteValue>("SetPrerequisiteValue");
    b.Method<&D::Awake>("Awake");
    b.Method<&D::Update>("Update");
    b.Method<&D::SetHiddenImage>("SetHiddenImage");
    b.Method<&D::ClickMe>("ClickMe");
    b.Method<&D::PlayClickMe>("PlayClickMe");
    b.Method<&D::OnPointDownAni>("OnPointDownAni");
    b.Method<&D::OnPointUpAni>("OnPointUpAni");
    b.Method<&D::OnReady>("OnReady");
}

void StageSpotData::Ctor()
{
    ScriptBehaviour::Ctor();
    // SetPrerequisiteValue compares against its own copies of these two keys, so a new kind of
    // prerequisite has to be added in both places.
    prerequisiteTypes = nabrix::ArrayOf<String*>::New(2);
    (*prerequisiteTypes)[0] = S("stageClear");
    (*prerequisiteTypes)[1] = S("collectionComplete");
    spotID = S("");
    stageID = S("");
    type = S("");
    prerequisiteType = S("");
    // -1 means that no prerequisite of that kind is set, the same state SetPrerequisiteValue falls
    // back to.
    prerequisiteStageID = -1;
    prerequisiteCollectionID = -1;
    prerequisiteValue = -1;
}

// Keeps at most one of the two specific ids set and mirrors it in prerequisiteValue: "stageClear"
// with 12 gives 12, -1, 12, and "collectionComplete" with 3 gives -1, 3, 3. A null or other kind
// drops the value and sets all three to -1. The prerequisiteType field itself is not written here.
void StageSpotData::SetPrerequisiteValue(String* _prerequisiteType, int32_t value)
{
    const std::string kind = _prerequisiteType == nullptr ? std::string() : ZN::Utf8(_prerequisiteType);
    if (kind == "stageClear")
    {
        prerequisiteStageID = value;
        prerequisiteCollectionID = -1;
        prerequisiteValue = value;
    }
    else if (kind == "collectionComplete")
    {
        prerequisiteStageID = -1;
        prerequisiteCollectionID = value;
        prerequisiteValue = value;
    }
    else
    {
        prerequisiteStageID = -1;
        prerequisiteCollectionID = -1;
        prerequisiteValue = -1;
    }
}

void StageSpotData::Awake() {}

bool StageSpotData::IsUnlocked()
{
    return nabrix::Checked(clearImage.Get())->get_gameObject()->get_activeSelf();
}

void StageSpotData::Update()
{
    // This runs repeatedly, so a spot without its picture is skipped here instead of raising each
    // time.
    if (clearImage.Get() == nullptr)
        return;
    if (IsUnlocked())
        nabrix::Checked(textStageID.Get())->set_color(Color{0.0f, 0.0f, 0.0f, 1.0f});
    // The picture's z scale doubles as its brightness: 1 shows it in full colour, 0.5 at half
    // brightness and 0 black. Anything that changes that scale therefore changes the tint on the
    // next Update.
    const float s = clearImage->get_transform()->get_localScale().z;
    clearImage->set_color(Color{s, s, s, 1.0f});
}

void StageSpotData::SetHiddenImage()
{
    // The array needs at least two sprites: index 0 replaces the normal picture, index 1 the clear
    // one.
    auto* images = nabrix::Checked(hiddenImage.Get());
    nabrix::Checked(normalImage.Get())->set_sprite((*images)[0]);
    nabrix::Checked(clearImage.Get())->set_sprite((*images)[1]);
}

void StageSpotData::ClickMe()
{
    StartCoroutine(PlayClickMe());
}

nabrix::Enumerator StageSpotData::PlayClickMe()
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.5f);
    // Both conditions are tested after the half-second wait, so a clip started or a spot unlocked
    // meanwhile counts.
    if (!IsAnimationPlaying(ani) && IsUnlocked())
    {
        // A null identifier becomes an empty text, which has no digits and so raises like any
        // other bad number. A locked or still animating spot never gets this far.
        auto id = ParseInt32(spotID.Get() == nullptr ? std::string() : ZN::Utf8(spotID));
        if (!id)
            nabrix::Throw<System::FormatException>(ZN::Str("StageSpotData " + ZN::Utf8(spotID) +
                                                           ": the spot identifier is not a decimal number"));
        // Only spot 1 plays the clip; the comparison is numeric, so "01" matches as well.
        if (*id == 1)
            PlayAnimationClip(ani, S("ClickMe"));
    }
    co_yield nullptr;
}

void StageSpotData::OnPointDownAni()
{
    if (!IsUnlocked())
    {
        try
        {
            // A service destroyed with its scene counts as missing.
            GameActors::BGMManager* service = GameActors::BGMManager::instance.Get();
            // The raise is caught just below, so a missing sound service costs a log line and the
            // press animation still plays.
            if (!VelmoEngine::Object::op_Implicit(service))
                nabrix::RaiseNullReference();
            service->PlayUIClip(GameActors::BGMManager::UIType::LOCK);
        }
        catch (const nabrix::ManagedException&)
        {
            VelmoEngine::Debug::Log(S("BGMManager null exception"));
        }
    }
    // Locked and unlocked spots both get the press clip, on both pictures, whichever of them is
    // showing.
    PlayAnimationClip(pointNormalAni, S("ButtonPointDown"));
    PlayAnimationClip(pointClearAni, S("ButtonPointDown"));
}

void StageSpotData::OnPointUpAni()
{
    PlayAnimationClip(pointNormalAni, S("ButtonPointUp"));
    PlayAnimationClip(pointClearAni, S("ButtonPointUp"));
}

void StageSpotData::OnReady()
{
    // The screen is looked up by object name on each call; a missing object or component raises.
    auto manager = VelmoEngine::GameObject::Find(S("StageSelectManager"));
    nabrix::Checked(nabrix::Checked(manager.Get())->GetComponent<GameScreens::StageSelectManager>().Get())
        ->OnReady(stageID);
}

NABRIX_DEFINE_CLASS(BackgroundUpSorting, VelmoEngine::ScriptBehaviour, "Game", "", "BackgroundUpSorting")
{
    b.Method<&BackgroundUpSorting::Awake>("Awake");
}

void BackgroundUpSorting::Awake()
{
    nabrix::Checked(GetComponent<VelmoEngine::Renderer>().Get())->set_sortingLayerName(S("BG"));
}

NABRIX_DEFINE_CLASS(StageEditorManager, VelmoEngine::ScriptBehaviour, "Game", "", "StageEditorManager")
{
    b.Method<&StageEditorManager::Awake>("Awake");
    b.Method<&StageEditorManager::Start>("Start");
    b.Method<&StageEditorManager::Update>("Update");
    b.Method<&StageEditorManager::OnGUI>("OnGUI");
    b.Method<&StageEditorManager::GUIMakeStageSpot>("GUIMakeStageSpot");
}

void StageEditorManager::GUIMakeStageSpot()
{
    // An empty group at (0, 0), 250 by 250 pixels: it draws nothing.
}
