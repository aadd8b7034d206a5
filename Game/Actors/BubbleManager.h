#pragma once
// The stage's speech bubbles: three slots on the heads-up display, each a
// speaker portrait, a background and a line. The stage asks by the
// speaker's art key (BubblePop takes the first free slot, a fourth request
// is dropped); the speaker's row of the bubble table gives the portrait and
// up to eight lines, one drawn at random. The slot's animator plays the
// bubble in and out, and the out clip's event frees the slot
// (IsBubbleInSwitch).
//
// An art key no row has is refused and its slot freed at once (it would
// otherwise show the previous speaker's line, or fail before any match,
// and hold its slot for good since no animation would free it). A slot
// whose showing fails on bad scene or table data is freed too, with the
// managed exception logged, so the stage's move goes on; a slot's event
// frees it whether or not the slot has its animator.
#include "Game/ZN/ZNStringParser.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Animator;
struct Sprite;
namespace UI
{
struct Image;
struct Text;
} // namespace UI
} // namespace VelmoEngine

namespace GameActors
{
struct BubbleManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(BubbleManager);
    using ImageRef = nabrix::Ref<VelmoEngine::UI::Image>;
    using TextRef = nabrix::Ref<VelmoEngine::UI::Text>;
    using AnimatorRef = nabrix::Ref<VelmoEngine::Animator>;
    using Row = ZN::Row;
    using RowList = ZN::RowList;

    static nabrix::Ref<BubbleManager> instance;
    ImageRef profileImage1;
    ImageRef backgroundImage1;
    TextRef bubbleText1;
    ImageRef profileImage2;
    ImageRef backgroundImage2;
    TextRef bubbleText2;
    ImageRef profileImage3;
    ImageRef backgroundImage3;
    TextRef bubbleText3;
    AnimatorRef animator1;
    AnimatorRef animator2;
    AnimatorRef animator3;
    bool isUse1;
    bool isUse2;
    bool isUse3;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Sprite*>> profileSprites;
    nabrix::Ref<RowList> bubbleHashTable;
    nabrix::Ref<RowList> localTextHashTable;
    nabrix::Ref<Row> tempHashTable;
    int32_t textCount;
    int32_t textNum;
    int32_t localTextId;
    nabrix::Ref<System::String> tempString;
    VelmoEngine::Color bubbleColor1;
    VelmoEngine::Color bubbleColor2;
    VelmoEngine::Color bubbleColor3;

    void Start();
    void OnDestroy();
    void BubblePop(System::String* artKey);
    void ShowBubble1(System::String* artKey);
    void ShowBubble2(System::String* artKey);
    void ShowBubble3(System::String* artKey);
    nabrix::Enumerator CoBubbleFadeOut1();
    nabrix::Enumerator CoBubbleFadeOut2();
    nabrix::Enumerator CoBubbleFadeOut3();
    void IsBubbleIn1False();
    void IsBubbleIn2False();
    void IsBubbleIn3False();

private:
    // Slot 1 to 3: fills it and starts its animation; false when the key
    // has no row (the slot is then freed).
    bool ShowBubble(int32_t slot, System::String* artKey);
    void FreeSlot(int32_t slot);
};

// On the animated bubble objects: the out clips' events free their slot.
struct IsBubbleInSwitch : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(IsBubbleInSwitch);
    void IsBubbleIn1False();
    void IsBubbleIn2False();
    void IsBubbleIn3False();
};
} // namespace GameActors
