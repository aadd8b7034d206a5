#pragma once
// The episode map's vertical scrolling. MapScroll sits on the map: drags
// move it, a quick swipe (under 0.25 s, at least 40 pixels) flings it by the
// swipe's travel and then 0.8 of the last step a frame, and ForceMove jumps
// it to a height. The map's y stays within -17257 (top of the map in view)
// and -360 (episode 1 in view). ScrollBar's handle (0 to 313) mirrors the
// map and can glide it to a height, speeding up as it goes. EpisodeInfoUI is
// the banner naming the episode on screen with its stars.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine::UI
{
struct Text;
}

namespace GameScreens
{
struct EpisodeInfoUI;

struct MapScroll : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MapScroll);
    static constexpr float MAX_HIGHT = 16897;
    static constexpr float MAP_HEIGHT = 4224;
    static constexpr float kBottom = -360;
    static constexpr float kTop = kBottom - MAX_HIGHT;

    nabrix::Ref<VelmoEngine::GameObject> scroll;
    nabrix::Ref<EpisodeInfoUI> episodeInfoUI;
    bool bMove;
    float delta;
    VelmoEngine::Vector3 preMousePos, mousePos;
    bool bMouseInit;
    bool bSwipe;
    float timeToSwipe;
    float _minimumDistance;
    float mouseDelta;
    float startTime;

    void Ctor();
    void Start() {}
    void OnMouseDown();
    void OnMouseDrag();
    void OnMouseUp();
    void Update();
    void UpdateMapPos();
    void UpdateScrollPos();
    void ForceMove(float y);

private:
    void UpdateEpisode();
};

struct ScrollBar : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ScrollBar);
    static constexpr float MAX_HIGHT = 313;

    nabrix::Ref<VelmoEngine::GameObject> scroll;
    nabrix::Ref<VelmoEngine::GameObject> target;
    float targetY;
    float scrollY;
    float AUTO_SCORLL;
    float ACC_SCROLL;
    float SCOLL_SPEED;
    float ACC_SPEED;
    bool bAccScroll;
    bool bScroll;

    void Ctor();
    void Start() {}
    void OnMouseDown();
    void OnMouseDrag();
    void UpdateScrollPos();
    void UpdateTargetPos();
    void ForceUpdate(float y, bool acc);
    void Update();

private:
    void Step(float sign);
};

struct EpisodeInfoUI : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EpisodeInfoUI);
    nabrix::Ref<nabrix::ArrayOf<int32_t>> episodeMax;
    nabrix::Ref<nabrix::ArrayOf<int32_t>> episodeValue;
    int32_t curruntEpisode;
    nabrix::Ref<VelmoEngine::UI::Text> max, value, episodeNum, episodeName;

    void Ctor();
    void Start() {}
    void Update();
};
} // namespace GameScreens
