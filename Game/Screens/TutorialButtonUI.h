#pragma once
// The tutorial pages of stages 1 and 101. The next-page button and the
// back key both close the tutorial and give the stage back its touches and
// the missions their clock (the back key used to leave both stopped).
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
struct TutorialButtonUI : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TutorialButtonUI);
    nabrix::Ref<VelmoEngine::GameObject> tutorial;
    nabrix::Ref<VelmoEngine::GameObject> tutorial1;
    nabrix::Ref<VelmoEngine::GameObject> tutorial2;
    nabrix::Ref<VelmoEngine::UI::Image> button2;
    nabrix::Ref<VelmoEngine::RectTransform> color;
    nabrix::Ref<VelmoEngine::UI::Text> title1;
    nabrix::Ref<VelmoEngine::UI::Text> title2;
    nabrix::Ref<VelmoEngine::UI::Text> text1;
    nabrix::Ref<VelmoEngine::UI::Text> text2_1;
    nabrix::Ref<VelmoEngine::UI::Text> text2_2;
    bool bExit;

    void Start();
    void Update();
    void OnNextPage();

private:
    void Close();
};
} // namespace GameScreens
