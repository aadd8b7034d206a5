/*
 * Runs the opening fades as a small state machine stepped once per Update. Start arms the cover's
 * fade, the end of that fade arms the interface's, and the end of the second leaves both flags
 * false, after which Update does nothing. The two flags are never true together, and the steps
 * count frames, not seconds, so the duration follows the frame rate.
 */
#include "Game/Screens/StageUI.h"

#include "Game/Data/UserData.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Platform/VideoRecording/VideoRecorder.h"

using GameScreens::StageUI;

NABRIX_DEFINE_CLASS(StageUI, VelmoEngine::ScriptBehaviour, "Game", "", "StageUI")
{
    b.Field<&StageUI::fadeBG>("fadeBG");
    b.Field<&StageUI::ingameImage>("ingameImage");
    b.Field<&StageUI::ingameText>("ingameText");
    b.Field<&StageUI::bBGFade>("bBGFade");
    b.Field<&StageUI::fBGFade>("fBGFade");
    b.Field<&StageUI::bUIFade>("bUIFade");
    b.Field<&StageUI::fUIFade>("fUIFade");
    b.Method<&StageUI::Start>("Start");
    b.Method<&StageUI::Update>("Update");
}

void StageUI::Start()
{
    Required(fadeBG.Get())->get_gameObject()->SetActive(true);
    bBGFade = true;
    fBGFade = 1;
    bUIFade = false;
    fUIFade = 0;
    if (GameData::UserData::enableRecode && !VideoRecorder::IsRecording())
        VideoRecorder::StartRecording();
}

// Both lengths are checked before anything changes, so a short array raises without leaving the
// interface half updated. Entries beyond the fixed counts are left alone.
void StageUI::SetInterface(float alpha, bool show)
{
    nabrix::ArrayOf<VelmoEngine::UI::Image*>* pictures = Required(ingameImage.Get());
    nabrix::ArrayOf<VelmoEngine::UI::Text*>* texts = Required(ingameText.Get());
    if (pictures->Length() < kPictures || texts->Length() < kTexts)
        nabrix::RaiseIndexOutOfRange();
    for (int32_t i = 0; i < kPictures; ++i)
    {
        if (show)
            Required((*pictures)[i])->get_gameObject()->SetActive(true);
        SetWhite((*pictures)[i], alpha);
    }
    for (int32_t i = 0; i < kTexts; ++i)
    {
        if (show)
            Required((*texts)[i])->get_gameObject()->SetActive(true);
        SetWhite((*texts)[i], alpha);
    }
}

void StageUI::Update()
{
    if (bBGFade)
    {
        // From 1 in steps of 0.03 the cover is drawn 34 times, the last at about 0.01; the value
        // then falls below zero and the other branch draws an exact 0.
        if (fBGFade > 0)
        {
            SetWhite(fadeBG, fBGFade);
            fBGFade -= 0.03f;
        }
        else
        {
            SetWhite(fadeBG, 0);
            fadeBG->get_gameObject()->SetActive(false);
            bBGFade = false;
            // Objects are activated with alpha 0, so they do not flash up before fading in.
            SetInterface(fUIFade, true);
            bUIFade = true;
        }
    }
    else if (bUIFade)
    {
        if (fUIFade >= 1)
        {
            // Repeated additions of 0.05 may not land on exactly 1, so the last call sets full
            // opacity explicitly.
            SetInterface(1, false);
            bUIFade = false;
        }
        else
        {
            SetInterface(fUIFade, false);
            fUIFade += 0.05f;
        }
    }
}
