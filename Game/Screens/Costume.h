#pragma once
// The costume screen: one costume per episode plus the default costume 0,
// on a carousel turned by swipes. The middle costume stands at full size,
// its neighbours at 230 to either side and the rest shrunk behind it; each
// slot slides, scales and fades to its place frame by frame. The costume
// of an episode is earned by owning all its pieces; the middle one, when
// earned, is worn with its select button (stored at once).
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct Animation;
namespace UI
{
struct Image;
struct Text;
struct Button;
} // namespace UI
} // namespace VelmoEngine

namespace GameScreens
{
struct Costume;

struct CostumeUIManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CostumeUIManager);
    nabrix::Ref<Costume> costumePrefab;
    nabrix::Ref<VelmoEngine::GameObject> contents;
    nabrix::Ref<VelmoEngine::GameObject> popupCostumeRock;
    nabrix::Ref<System::Collections::Generic::List<Costume*>> costumeList;
    int32_t index;
    int32_t max;
    float scale;
    bool bMoveing;

    void Ctor();
    void Start();
    void Init(int32_t _index);
    void SetCostumePos();
    void UpdateCostumePos();
    void OnRight();
    void OnLeft();
    bool CheckDiffOne(int32_t index);
    void OnPopupCostumeRock();
    void OnUpdateCostuemSelected();
    void Update() {}

    // Where costume i stands for the current middle: 0 middle, 1 left,
    // 2 right, 3 behind.
    int32_t PlaceOf(int32_t i);

private:
    void Reorder(bool leftwards);
};

// Turns the carousel with a swipe of 150 pixels or more that lasts at most
// two seconds.
struct CostumeSwipeUI : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CostumeSwipeUI);
    VelmoEngine::Vector3 posDown;
    VelmoEngine::Vector3 posUP;
    float startTime;
    float endTime;
    nabrix::Ref<CostumeUIManager> costumeUIManager;

    void Start() {}
    void Update() {}
    void OnMouseDown();
    void OnMouseUp();
};

struct Costume : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Costume);
    nabrix::Ref<VelmoEngine::UI::Image> character_bg;
    nabrix::Ref<VelmoEngine::UI::Text> name;
    nabrix::Ref<VelmoEngine::UI::Image> character;
    nabrix::Ref<VelmoEngine::UI::Image> selected;
    nabrix::Ref<VelmoEngine::UI::Button> lockButton;
    nabrix::Ref<VelmoEngine::UI::Button> selectButton;
    nabrix::Ref<VelmoEngine::Animation> lockButtonAni;
    nabrix::Ref<VelmoEngine::Animation> selectButtonAni;
    nabrix::Ref<CostumeUIManager> manager;
    VelmoEngine::Vector3 targetPos;
    VelmoEngine::Vector3 targetScale;
    nabrix::Ref<VelmoEngine::UI::Image> whiteImage;
    int32_t index;
    bool unlock;
    bool hide;
    bool bPlay;
    float fFade;
    float fColor;
    float fSpeed;
    bool bSame;
    bool bLeftDiffOne;
    bool bRightDiffOne;
    int32_t status;
    bool bWhiteFade;
    float fWhiteFade;
    float fWhiteSpeed;
    bool bFadeCharacter;
    float fFadeCharacter;
    bool bInit;

    void Ctor();
    void Start() {}
    void Init(int32_t _index, bool _unlock);
    void OnEnable();
    void SetColor();
    void UpdateStatus();
    void UpdateSelected();
    void OnClickChange();
    void Update();

private:
    bool Worn() const;
    bool InMiddle();
    VelmoEngine::Animation* ButtonAni();
    void ApplyLook(float picture, float label, float mark, float grey);
};
} // namespace GameScreens
