#pragma once
// The "Stage" scene's interface at the start: it begins under a full white
// cover (continuing the ready popup's), which clears 0.03 a frame; then the
// in-stage pictures (7) and texts (3) show and fade in 0.05 a frame. The
// gameplay recording starts when the player has recording on and none runs.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine::UI
{
struct Image;
struct Text;
} // namespace VelmoEngine::UI

namespace GameScreens
{
struct StageUI : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageUI);
    static constexpr int32_t kPictures = 7;
    static constexpr int32_t kTexts = 3;

    nabrix::Ref<VelmoEngine::UI::Image> fadeBG;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::UI::Image*>> ingameImage;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::UI::Text*>> ingameText;
    bool bBGFade;
    float fBGFade;
    bool bUIFade;
    float fUIFade;

    void Start();
    void Update();

private:
    void SetInterface(float alpha, bool show);
};
} // namespace GameScreens
