/*
 * Runs three bubble slots, each with its own images, text, animator and in-use flag. BubblePop
 * claims a slot, and ShowBubble fills it from the speaker's table row and a randomly drawn line,
 * then starts the slot's coroutine, which sets the animator's IsBubbleIn. The flag stays set until
 * the showing fails or the slot's IsBubbleIn…False method runs, which IsBubbleInSwitch reaches
 * through the static instance. Start takes both tables from DataContainer, so they have to be
 * loaded by then.
 */
#include "Game/Actors/BubbleManager.h"

#include "Game/Data/BaseTables.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animator.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Sprite.h"

#include <string>

using GameActors::BubbleManager;
using GameActors::IsBubbleInSwitch;

// Set by Start and cleared by OnDestroy; IsBubbleInSwitch needs it to be non-null whenever one of
// its methods is called.
nabrix::Ref<BubbleManager> BubbleManager::instance;

// Members are registered under the names given here, so renaming one in C++ leaves its registered
// name unchanged until the string is edited too. The shared ShowBubble(slot) and FreeSlot are not
// registered; the numbered ShowBubble methods are, and they forward to it.
NABRIX_DEFINE_CLASS(BubbleManager, VelmoEngine::ScriptBehaviour, "Game", "", "BubbleManager")
{
    b.StaticField("instance", &BubbleManager::instance);
    b.Field<&BubbleManager::profileImage1>("profileImage1");
    b.Field<&BubbleManager::backgroundImage1>("backgroundImage1");
    b.Field<&BubbleManager::bubbleText1>("bubbleText1");
    b.Field<&BubbleManager::profileImage2>("profileImage2");
    b.Field<&BubbleManager::backgroundImage2>("backgroundImage2");
    b.Field<&BubbleManager::bubbleText2>("bubbleText2");
    b.Field<&BubbleManager::profileImage3>("profileImage3");
    b.Field<&BubbleManager::backgroundImage3>("backgroundImage3");
    b.Field<&BubbleManager::bubbleText3>("bubbleText3");
    b.Field<&BubbleManager::animator1>("animator1");
    b.Field<&BubbleManager::animator2>("animator2");
    b.Field<&BubbleManager::animator3>("animator3");
    b.Field<&BubbleManager::isUse1>("isUse1");
    b.Field<&BubbleManager::isUse2>("isUse2");
    b.Field<&BubbleManager::isUse3>("isUse3");
    b.Field<&BubbleManager::profileSprites>("profileSprites");
    b.Field<&BubbleManager::bubbleHashTable>("bubbleHashTable", nabrix::kFieldAttrPrivate);
    b.Field<&BubbleManager::localTextHashTable>("localTextHashTable", nabrix::kFieldAttrPrivate);
    b.Field<&BubbleManager::tempHashTable>("tempHashTable", nabrix::kFieldAttrPrivate);
    b.Field<&BubbleManager::textCount>("textCount", nabrix::kFieldAttrPrivate);
    b.Field<&BubbleManager::textNum>("textNum", nabrix::kFieldAttrPrivate);
    b.Field<&BubbleManager::localTextId>("localTextId", nabrix::kFieldAttrPrivate);
    b.Field<&BubbleManager::tempString>("tempString", nabrix::kFieldAttrPrivate);
    b.Field<&BubbleManager::bubbleColor1>("bubbleColor1", nabrix::kFieldAttrPrivate);
    b.Field<&BubbleManager::bubbleColor2>("bubbleColor2", nabrix::kFieldAttrPrivate);
    b.Field<&BubbleManager::bubbleColor3>("bubbleColor3", nabrix::kFieldAttrPrivate);
    b.Method<&BubbleManager::Start>("Start");
    b.Method<&BubbleManager::OnDestroy>("OnDestroy");
    b.Method<&BubbleManager::BubblePop>("BubblePop");
    b.Method<&BubbleManager::ShowBubble1>("ShowBubble1");
    b.Method<&BubbleManager::ShowBubble2>("ShowBubble2");
    b.Method<&BubbleManager::ShowBubble3>("ShowBubble3");
    b.Method<&BubbleManager::CoBubbleFadeOut1>("CoBubbleFadeOut1");
    b.Method<&BubbleManager::CoBubbleFadeOut2>("CoBubbleFadeOut2");
    b.Method<&BubbleManager::CoBubbleFadeOut3>("CoBubbleFadeOut3");
    b.Method<&BubbleManager::IsBubbleIn1False>("IsBubbleIn1False");
    b.Method<&BubbleManager::IsBubbleIn2False>("IsBubbleIn2False");
    b.Method<&BubbleManager::IsBubbleIn3False>("IsBubbleIn3False");
}

NABRIX_DEFINE_CLASS(IsBubbleInSwitch, VelmoEngine::ScriptBehaviour, "Game", "", "IsBubbleInSwitch")
{
    b.Method<&IsBubbleInSwitch::IsBubbleIn1False>("IsBubbleIn1False");
    b.Method<&IsBubbleInSwitch::IsBubbleIn2False>("IsBubbleIn2False");
    b.Method<&IsBubbleInSwitch::IsBubbleIn3False>("IsBubbleIn3False");
}

namespace
{
const VelmoEngine::Color kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};

using ZN::CellText;

// The whole number of a cell; anything else raises FormatException.
int32_t WholeNumberOf(const std::string& text)
{
    try
    {
        size_t used = 0;
        const long value = std::stol(text, &used);
        // The whole text must be used up: "12a" stops after two of three characters and is
        // refused. The range test is needed because long can be wider than 32 bits.
        if (used == text.size() && value >= INT32_MIN && value <= INT32_MAX)
            return (int32_t)value;
    }
    catch (const std::exception&)
    {
    }
    // Reached both when stol throws, as for empty or oversized text, and when the checks above
    // fail, so a bad cell raises the one managed exception that ShowBubble catches.
    nabrix::Throw<System::FormatException>(
        ZN::Str("Input string was not in a correct format: \"" + text + "\""));
}
} // namespace

void BubbleManager::Start()
{
    bubbleColor1 = bubbleColor2 = bubbleColor3 = kOpaqueWhite;
    instance = this;
    bubbleHashTable = GameData::DataContainer::bubbleDataInfoTableList;
    localTextHashTable = GameData::DataContainer::localTextDataInfoTableList;
}

void BubbleManager::OnDestroy()
{
    // Only the registered manager clears the reference, so an old one destroyed after a new one
    // has started does not wipe out its successor.
    if (instance.Get() == this)
        instance = nullptr;
}

void BubbleManager::BubblePop(System::String* artKey)
{
    if (!isUse1)
    {
        // The flag is set before the call because ShowBubble clears it again on failure; set
        // afterwards, it would leave a failed slot claimed with nothing to free it.
        isUse1 = true;
        ShowBubble1(artKey);
    }
    else if (!isUse2)
    {
        isUse2 = true;
        ShowBubble2(artKey);
    }
    else if (!isUse3)
    {
        isUse3 = true;
        ShowBubble3(artKey);
    }
    else
        VelmoEngine::Debug::Log(ZN::Concat({ZN::Str("BubblePop dropped : "), artKey}));
}

// The numbered forms do not claim their slot and drop the result; BubblePop sets the in-use flag
// before calling them.
void BubbleManager::ShowBubble1(System::String* artKey)
{
    ShowBubble(1, artKey);
}

void BubbleManager::ShowBubble2(System::String* artKey)
{
    ShowBubble(2, artKey);
}

void BubbleManager::ShowBubble3(System::String* artKey)
{
    ShowBubble(3, artKey);
}

bool BubbleManager::ShowBubble(int32_t slot, System::String* artKey)
{
    // All lookups run inside the try, so a managed exception from a missing scene object or a bad
    // cell ends in the handler that frees the slot.
    try
    {
        VelmoEngine::UI::Image* profile = slot == 1   ? profileImage1
                                          : slot == 2 ? profileImage2
                                                      : profileImage3;
        VelmoEngine::UI::Image* background = slot == 1   ? backgroundImage1
                                             : slot == 2 ? backgroundImage2
                                                         : backgroundImage3;
        VelmoEngine::UI::Text* line = slot == 1 ? bubbleText1 : slot == 2 ? bubbleText2 : bubbleText3;
        const VelmoEngine::Color color = slot == 1 ? bubbleColor1 : slot == 2 ? bubbleColor2 : bubbleColor3;
        nabrix::Checked(profile)->set_color(color);
        nabrix::Checked(background)->set_color(color);
        nabrix::Checked(line)->set_color(color);
        const std::string key = artKey != nullptr ? ZN::Utf8(artKey) : std::string();
        Row* matched = nullptr;
        // The first row with the key wins, and a null table simply matches nothing. The row number
        // also indexes profileSprites, so the portraits must be in the same order as the table
        // rows.
        for (int32_t i = 0; bubbleHashTable.Get() != nullptr && i < bubbleHashTable->get_Count(); ++i)
            if (CellText(bubbleHashTable->get_Item(i), "art_key") == key)
            {
                matched = bubbleHashTable->get_Item(i);
                profile->set_sprite((*nabrix::Checked(profileSprites.Get()))[i]);
                break;
            }
        if (matched == nullptr)
        {
            VelmoEngine::Debug::LogWarning(
                ZN::Str("Bubble refused: no bubble row has the art key \"" + key + "\""));
            FreeSlot(slot);
            return false;
        }
        tempHashTable = matched;
        // Lines fill the columns from text1 on, and the first "-1" ends them: with text4 at "-1"
        // the count is 3, and with no "-1" all 8 count. text1 is not tested, so a row is taken to
        // have at least one line.
        textCount = 8;
        for (int32_t n = 2; n <= 8; ++n)
            if (CellText(matched, ("text" + std::to_string(n)).c_str()) == "-1")
            {
                textCount = n - 1;
                break;
            }
        // The exclusive upper bound needs the + 1: a count of 3 draws 1, 2 or 3, and a draw of 2
        // reads column text2.
        textNum = VelmoEngine::Random::Range(1, textCount + 1);
        tempString = ZN::Str("text" + std::to_string(textNum));
        // The bubble row does not hold the words themselves but a row number in the local text
        // list, whose "bubble" column has the line.
        localTextId = WholeNumberOf(CellText(matched, ZN::Utf8(tempString).c_str()));
        RowList* texts = nabrix::Checked(localTextHashTable.Get());
        // A negative or too large number is raised as a managed exception, so it reaches the
        // handler below and the slot is freed.
        if (localTextId < 0 || localTextId >= texts->get_Count())
            nabrix::RaiseIndexOutOfRange();
        tempString = ZN::Str(CellText(texts->get_Item(localTextId), "bubble"));
        line->set_text(tempString);
        // Started last, so the animation begins only once portrait, colors and line are in place;
        // a failure before this point leaves the animator untouched.
        StartCoroutine(slot == 1 ? CoBubbleFadeOut1() : slot == 2 ? CoBubbleFadeOut2() : CoBubbleFadeOut3());
        return true;
    }
    catch (const nabrix::ManagedException& e)
    {
        VelmoEngine::Debug::LogException(nabrix::Cast<System::Exception>(e.Get()), this);
        FreeSlot(slot);
        return false;
    }
}

// Clears the in-use flag only. The images, text and animator keep their state until the slot is
// filled again.
void BubbleManager::FreeSlot(int32_t slot)
{
    (slot == 1 ? isUse1 : slot == 2 ? isUse2 : isUse3) = false;
}

// Despite its name this brings the bubble in: after one yield it sets IsBubbleIn to true.
// IsBubbleIn1False is the counterpart that sets it back.
nabrix::Enumerator BubbleManager::CoBubbleFadeOut1()
{
    co_yield nullptr;
    bubbleColor1 = kOpaqueWhite;
    nabrix::Checked(animator1.Get())->SetBool(ZN::Str("IsBubbleIn"), true);
}

nabrix::Enumerator BubbleManager::CoBubbleFadeOut2()
{
    co_yield nullptr;
    bubbleColor2 = kOpaqueWhite;
    nabrix::Checked(animator2.Get())->SetBool(ZN::Str("IsBubbleIn"), true);
}

nabrix::Enumerator BubbleManager::CoBubbleFadeOut3()
{
    co_yield nullptr;
    bubbleColor3 = kOpaqueWhite;
    nabrix::Checked(animator3.Get())->SetBool(ZN::Str("IsBubbleIn"), true);
}

// The flag is cleared before the animator is tested, so the slot becomes free even without one.
// Resetting IsBubbleIn lets the next showing switch it to true again.
void BubbleManager::IsBubbleIn1False()
{
    isUse1 = false;
    bubbleColor1 = kOpaqueWhite;
    if (VelmoEngine::Object::op_Implicit(animator1.Get()))
        animator1->SetBool(ZN::Str("IsBubbleIn"), false);
}

// Each slot has its own method without parameters, so the caller selects the slot by the method it
// names.
void BubbleManager::IsBubbleIn2False()
{
    isUse2 = false;
    bubbleColor2 = kOpaqueWhite;
    if (VelmoEngine::Object::op_Implicit(animator2.Get()))
        animator2->SetBool(ZN::Str("IsBubbleIn"), false);
}

void BubbleManager::IsBubbleIn3False()
{
    isUse3 = false;
    bubbleColor3 = kOpaqueWhite;
    if (VelmoEngine::Object::op_Implicit(animator3.Get()))
        animator3->SetBool(ZN::Str("IsBubbleIn"), false);
}

// Forwards to the manager, which holds the flags and animators, so this component needs no
// reference to it in the scene.
void IsBubbleInSwitch::IsBubbleIn1False()
{
    nabrix::Checked(BubbleManager::instance.Get())->IsBubbleIn1False();
}

void IsBubbleInSwitch::IsBubbleIn2False()
{
    nabrix::Checked(BubbleManager::instance.Get())->IsBubbleIn2False();
}

void IsBubbleInSwitch::IsBubbleIn3False()
{
    nabrix::Checked(BubbleManager::instance.Get())->IsBubbleIn3False();
}
