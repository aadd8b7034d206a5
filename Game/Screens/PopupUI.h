#pragma once
// The game's small message popups: the stage's tip, the collection piece,
// the episode panels and a family of fixed-text popups. Each activation
// fills the texts of its variant from the local texts, fades everything in
// over about twenty frames, plays its opening clip, and keeps its
// background tall enough for the body text. A missing row or element
// raises a managed exception that is logged for that frame.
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
struct EpisodeInfoUI;
struct EpisodeRockUI;

struct PopupUI : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(PopupUI);
    int32_t type;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::UI::Image*>> image;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::UI::Text*>> text;
    nabrix::Ref<VelmoEngine::Animation> ani;
    nabrix::Ref<EpisodeInfoUI> episodeInfoUI;
    nabrix::Ref<EpisodeRockUI> episodeRockUI;
    bool bFade;
    float fFade;
    int32_t nEpisodeID;
    int32_t nCollection;

    void OnEnable();
    void Update();
    void Start() {}
    void OnEnableCollection(int32_t episode, int32_t _nCollection);
    // Activates the popup's object with the tip of those local-text rows.
    void OnEnableTip(int32_t tTitle, int32_t tContent);
    void OnEnableSaveDisc(int32_t tTitle, int32_t tContent);

private:
    void SetAll(float alpha);
    void FillTexts();
};
} // namespace GameScreens
