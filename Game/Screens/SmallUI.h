#pragma once
// Small script components of the screens: the credits roll, the recording
// indicator, the review request, the pressed look of text buttons, an
// alpha setter for animation events, the two buttons that start a stage
// and a label that shows a row of the language table.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct RectTransform;
namespace UI
{
struct Image;
struct Text;
} // namespace UI
} // namespace VelmoEngine

namespace GameScreens
{
// Rolls the credits up 0.8 a frame from 600, follows a finger one to one,
// and wraps: above 3900 it goes on from 0, below 0 from 3850.
struct Credit : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Credit);
    nabrix::Ref<VelmoEngine::RectTransform> contents;
    float speed;
    float posY;
    float mouseDownPosY;

    void Ctor();
    void OnEnable();
    void Update();
    void MouseDown();
    void MouseDrag();
    void CloseCredit();
};

// Blinks while the gameplay recording runs (50 frames each way) and fades
// out when it stops.
struct RecodeUI : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(RecodeUI);
    nabrix::Ref<VelmoEngine::UI::Image> rec;
    float fFade;
    float fFadeSpeed;

    void Ctor();
    void Start() {}
    void Update();
};

// Asks for a review in the store; yes and no both stop it being offered
// again (stored at once). Yes opens the configured review page; with none
// configured nothing opens.
struct ReviewUI : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ReviewUI);
    nabrix::Ref<VelmoEngine::UI::Text> main;
    nabrix::Ref<VelmoEngine::UI::Text> sub;
    nabrix::Ref<VelmoEngine::UI::Text> yes;
    nabrix::Ref<VelmoEngine::UI::Text> remind;
    nabrix::Ref<VelmoEngine::UI::Text> no;

    void Start();
    void Update() {}
    void OnYes();
    void OnNo();
};

// A text button's text turns black while pressed and the finger is on it.
struct TextPressed : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TextPressed);
    nabrix::Ref<VelmoEngine::UI::Text> text;
    VelmoEngine::Color color_black;
    VelmoEngine::Color color_white;
    bool bPressed;

    void Ctor();
    void Start() {}
    void Update() {}
    void OnMouseDown();
    void OnMouseUp();
    void OnMouseEnter();
    void OnMouseExit();
};

struct UISetAlpha : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(UISetAlpha);
    nabrix::Ref<VelmoEngine::UI::Image> image;
    void Start() {}
    void Update() {}
    void SetAlpha(float x);
};

// A label of a scene whose words are a row of the language table (counted
// from 0, in the player's language): set each time it is shown, so a
// notice reads the table of the last load.
struct LocalTextRow : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LocalTextRow);
    nabrix::Ref<VelmoEngine::UI::Text> text;
    int32_t row;
    nabrix::Ref<System::String> column;

    void OnEnable();
};

// Starts the stage stored on the button.
struct ZombieUIButtonStageSelect : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZombieUIButtonStageSelect);
    int32_t stageNumber;
    void Start() {}
    void Update() {}
    void StartGame();
};

// Starts the stage already selected.
struct ZombieUIButtonStartGame : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZombieUIButtonStartGame);
    void Start() {}
    void Update() {}
    void OnClick();
    void SceneChange();
};
} // namespace GameScreens
