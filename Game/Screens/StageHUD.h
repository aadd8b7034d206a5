#pragma once
// Small components of the stage's heads-up display: the mission-clear
// burst, the key display, the language's font for a text (with "\n" turned
// into line breaks), and a button's press feedback (press and release clips
// on the real-time clock, so they also run while the game is paused, or a
// colour change).
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Animation;
namespace UI
{
struct Image;
struct Text;
} // namespace UI
} // namespace VelmoEngine

namespace GameScreens
{
struct IndependentAnimationPlay;

struct MissionClearAnimation : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MissionClearAnimation);
    nabrix::Ref<VelmoEngine::UI::Image> light;
    nabrix::Ref<VelmoEngine::UI::Image> circle;
    nabrix::Ref<VelmoEngine::Animation> ani;
    bool bPlayOnce;
    int32_t nPlayCount;

    void Start() {}
    void Update();
    void Play();
};

struct InGameKey : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(InGameKey);
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> keyObject;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> keyIconObject;

    void Start() {}
    void Update();
};

struct FontSelecter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(FontSelecter);
    nabrix::Ref<VelmoEngine::UI::Text> myText;

    void Start();
    void Update();
};

struct ButtonPoint : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ButtonPoint);
    int32_t nMode;
    nabrix::Ref<VelmoEngine::Animation> aniPoint;
    nabrix::Ref<VelmoEngine::UI::Image> changeImage;
    VelmoEngine::Color color;
    nabrix::Ref<IndependentAnimationPlay> ip1;
    nabrix::Ref<IndependentAnimationPlay> ip2;
    VelmoEngine::Color preColor;
    bool bDown;

    void Ctor();
    void Start();
    void Update() {}
    void OnPointDownAni();
    void OnPointUpAni();
    void OnDown(bool _bDown);
};
} // namespace GameScreens
