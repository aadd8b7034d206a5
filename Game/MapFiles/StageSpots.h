#pragma once
// A stage spot: one point of an episode map that opens a stage, locked or
// unlocked, normal or hidden. The stage-select screen dresses the spot
// prefab; the level editor keeps bare spots as the records it edits.
#include "Managed/Sk2D/Sk2D.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Animation;
struct Sprite;
namespace UI
{
struct Image;
struct Text;
struct Button;
} // namespace UI
} // namespace VelmoEngine

namespace GameMapFiles
{
using System::String;

struct StageSpotData : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageSpotData);
    nabrix::Ref<nabrix::ArrayOf<String*>> prerequisiteTypes;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> starsImage;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Sprite*>> hiddenImage;
    nabrix::Ref<VelmoEngine::UI::Image> normalImage;
    nabrix::Ref<VelmoEngine::UI::Image> clearImage;
    nabrix::Ref<VelmoEngine::UI::Text> textStageID;
    nabrix::Ref<VelmoEngine::UI::Button> button;
    // The spot's legacy animations: its hint and arrival clips, and the
    // press clips of its two pictures.
    nabrix::Ref<VelmoEngine::Animation> ani;
    nabrix::Ref<Sk2D::sk2dTextMesh> text;
    nabrix::Ref<Sk2D::sk2dTextMesh> nextText;
    nabrix::Ref<VelmoEngine::Animation> pointNormalAni;
    nabrix::Ref<VelmoEngine::Animation> pointClearAni;
    int32_t X;
    int32_t Y;
    nabrix::Ref<String> spotID;
    nabrix::Ref<String> stageID;
    nabrix::Ref<String> type;
    nabrix::Ref<String> prerequisiteType;
    int32_t prerequisiteStageID;
    int32_t prerequisiteCollectionID;
    int32_t prerequisiteValue;

    void Ctor();
    void SetPrerequisiteValue(String* _prerequisiteType, int32_t value);
    void Awake();
    void Update();
    void SetHiddenImage();
    void ClickMe();
    nabrix::Enumerator PlayClickMe();
    void OnPointDownAni();
    void OnPointUpAni();
    void OnReady();

private:
    bool IsUnlocked();
};

// Puts its object's renderer on the "BG" sorting layer.
struct BackgroundUpSorting : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(BackgroundUpSorting);
    void Awake();
};

struct StageEditorManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageEditorManager);
    void Awake() {}
    void Start() {}
    void Update() {}
    void OnGUI() {}
    void GUIMakeStageSpot();
};

// Plays a named clip on a legacy animation; false when it has no such clip.
// Checked: a missing animation raises.
bool PlayAnimationClip(VelmoEngine::Animation* animation, String* clip);
bool IsAnimationPlaying(VelmoEngine::Animation* animation);
} // namespace GameMapFiles
