/*
 * Fills and shows one message popup whose variant is chosen by type. OnEnableCollection and
 * OnEnableTip store their arguments or texts first and then activate the object; OnEnable clears
 * the alpha, has FillTexts write the variant's texts and plays the clip. Update then fades
 * everything in and fits the background to the body text. Elements are found by fixed positions in
 * the image and text arrays, so the order in those arrays matters.
 */
#include "Game/Screens/PopupUI.h"

#include "Game/Screens/EpisodeRockUI.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNHelpers.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/RectTransform.h"

using GameScreens::PopupUI;

NABRIX_DEFINE_CLASS(PopupUI, VelmoEngine::ScriptBehaviour, "Game", "", "PopupUI")
{
    b.Field<&PopupUI::type>("type");
    b.Field<&PopupUI::image>("image");
    b.Field<&PopupUI::text>("text");
    b.Field<&PopupUI::ani>("ani");
    b.Field<&PopupUI::episodeInfoUI>("episodeInfoUI");
    b.Field<&PopupUI::episodeRockUI>("episodeRockUI");
    b.Field<&PopupUI::bFade>("bFade", nabrix::kFieldAttrPrivate);
    b.Field<&PopupUI::fFade>("fFade", nabrix::kFieldAttrPrivate);
    b.Field<&PopupUI::nEpisodeID>("nEpisodeID", nabrix::kFieldAttrPrivate);
    b.Field<&PopupUI::nCollection>("nCollection", nabrix::kFieldAttrPrivate);
    b.Method<&PopupUI::OnEnable>("OnEnable");
    b.Method<&PopupUI::Update>("Update");
    b.Method<&PopupUI::Start>("Start");
    b.Method<&PopupUI::OnEnableCollection>("OnEnableCollection");
    b.Method<&PopupUI::OnEnableTip>("OnEnableTip");
    b.Method<&PopupUI::OnEnableSaveDisc>("OnEnableSaveDisc");
}

namespace
{
using GameScreens::LocalRow;

std::string LocalRowText(int32_t row, const char* column)
{
    return ZN::Utf8(LocalRow(row, column));
}

using ZNHelpers::Replaced;

struct Texts
{
    // -1 leaves the element; otherwise row and column.
    int32_t row[4];
    const char* column[4];
};

// Variants 0 to 11 but 2, 3 and 4, which are built from the map's state.
bool FixedTexts(int32_t type, Texts& out)
{
    // Type 6, for example, puts popup rows 100 and 101 in texts 0 and 1, leaves text 2 alone and
    // puts system row 25 in text 3. The entries for 2, 3 and 4 only keep the index equal to type;
    // the test below rejects those types.
    static const Texts kTable[12] = {
        {{4, 5, -1, 25}, {"popup", "popup", nullptr, "system"}},
        {{12, 13, 21, 28}, {"popup", "popup", "system", "system"}},
        {{-1, -1, -1, -1}, {}},
        {{-1, -1, -1, -1}, {}},
        {{-1, -1, -1, -1}, {}},
        {{10, 11, -1, 25}, {"popup", "popup", nullptr, "system"}},
        {{100, 101, -1, 25}, {"popup", "popup", nullptr, "system"}},
        {{10, 17, -1, 25}, {"popup", "popup", nullptr, "system"}},
        {{21, 22, -1, 25}, {"popup", "popup", nullptr, "system"}},
        {{25, 26, 21, 28}, {"popup", "popup", "system", "system"}},
        {{4, 27, -1, 25}, {"popup", "popup", nullptr, "system"}},
        {{19, 20, -1, 25}, {"system", "system", nullptr, "system"}},
    };
    if (type < 0 || type > 11 || type == 2 || type == 3 || type == 4)
        return false;
    out = kTable[type];
    return true;
}

// Reads a count back from its label, so the label must already show a whole number.
int32_t ShownNumber(nabrix::ArrayOf<VelmoEngine::UI::Text*>* texts, int32_t i)
{
    return GameScreens::WholeNumber(ZN::Utf8(GameScreens::Required(GameScreens::At(texts, i))->get_text()));
}
} // namespace

void PopupUI::SetAll(float alpha)
{
    for (int32_t i = 0; i < Required(image.Get())->Length(); ++i)
        SetWhite((*image)[i], alpha);
    for (int32_t i = 0; i < Required(text.Get())->Length(); ++i)
        SetWhite((*text)[i], alpha);
}

// A type outside 0 to 11, such as -1, changes nothing here, so texts that OnEnableTip sets before
// the activation survive only with such a type.
void PopupUI::FillTexts()
{
    auto set = [&](int32_t i, const std::string& value) { Required(At(text, i))->set_text(ZN::Str(value)); };
    Texts fixed{};
    if (FixedTexts(type, fixed))
    {
        for (int32_t i = 0; i < 4; ++i)
            if (fixed.row[i] >= 0)
                set(i, LocalRowText(fixed.row[i], fixed.column[i]));
        return;
    }
    // Episode 1 and piece 1 give rows 41 and 1; episode 2 and piece 3 give 48 and 8. Each episode
    // takes five rows, so pieces numbered 1 to 5 do not run into the next episode.
    if (type == 4)
    {
        set(0, LocalRowText(5 * nEpisodeID + nCollection + 35, "popup"));
        set(1, LocalRowText(5 * nEpisodeID + nCollection - 5, "sceneText"));
        return;
    }
    if (type != 2 && type != 3)
        return;
    const int32_t c = Required(episodeInfoUI.Get())->curruntEpisode;
    const std::string current = LocalRowText(c, "episodeName");
    if (type == 2)
    {
        set(0, LocalRowText(23, "popup"));
        set(1, Replaced(LocalRowText(24, "popup"), "{1}", current));
        set(2, LocalRowText(25, "system"));
        return;
    }
    const std::string next = LocalRowText(c + 1, "episodeName");
    set(0, Replaced(LocalRowText(0, "popup"), "{0}", next));
    EpisodeRockUI* locks = Required(episodeRockUI.Get());
    // With labels of 15 and 12, need is 3 and row 1 is given that number. Once the value reaches
    // the maximum, need is 0 or less and row 14 is used, which takes no count.
    const int32_t need = ShownNumber(locks->episodeMax, c) - ShownNumber(locks->episodeValue, c);
    std::string body;
    if (need >= 1)
        body = Replaced(Replaced(Replaced(LocalRowText(1, "popup"), "{0}", next), "{1}", current), "{2}",
                        std::to_string(need));
    else
        body = Replaced(Replaced(LocalRowText(14, "popup"), "{0}", next), "{1}", current);
    set(1, body);
    set(3, LocalRowText(25, "system"));
}

void PopupUI::OnEnable()
{
    bFade = true;
    fFade = 0.0f;
    SetAll(0.0f);
    // The fade is set up before this call: if a missing row raises an exception here, the clip is
    // not played but Update still fades the popup in.
    FillTexts();
    Required(ani.Get())->Play();
}

void PopupUI::Update()
{
    if (bFade)
    {
        SetAll(fFade);
        fFade += 0.05f;
        if (fFade > 1.0f)
        {
            bFade = false;
            SetAll(1.0f);
        }
    }
    if (type == 4)
        return;
    VelmoEngine::RectTransform* background =
        nabrix::Cast<VelmoEngine::RectTransform>(Required(At(image, 1))->get_transform().Get());
    VelmoEngine::Vector2 size = Required(background)->get_sizeDelta();
    // A body text 60 high gives 222 + 60 + 2 = 284, or 212 for type -1. Working it out on each
    // Update lets the height follow a later change of the text.
    size.y = (type == -1 ? 150.0f : 222.0f) + Required(At(text, 1))->get_preferredHeight() + 2.0f;
    background->set_sizeDelta(size);
}

void PopupUI::OnEnableCollection(int32_t episode, int32_t _nCollection)
{
    // Stored before the activation, because OnEnable reads both through FillTexts; they count only
    // when type is 4.
    nEpisodeID = episode;
    nCollection = _nCollection;
    get_gameObject()->SetActive(true);
}

void PopupUI::OnEnableTip(int32_t tTitle, int32_t tContent)
{
    Required(At(text, 0))->set_text(LocalRow(tTitle, "tipTitle"));
    Required(At(text, 1))->set_text(LocalRow(tContent, "tip"));
    // The image moves left by the title's length in characters, not its measured width: ten
    // characters give -80, or -100 with the ETC font type.
    const int32_t n = At(text, 0)->get_text()->get_Length();
    const float perCharacter =
        GameStage::GameManager::FONT_TYPE == GameStage::GameManager::FontType::ETC ? -10.0f : -8.0f;
    Required(At(image, 4))
        ->get_transform()
        ->set_localPosition(VelmoEngine::Vector3{n * perCharacter, -15.0f, 0.0f});
    get_gameObject()->SetActive(true);
}

void PopupUI::OnEnableSaveDisc(int32_t, int32_t)
{
    Required(At(text, 0))->set_text(ZN::Str("saveDisc title test"));
    Required(At(text, 1))->set_text(ZN::Str("saveDisc context test"));
    get_gameObject()->SetActive(true);
}
