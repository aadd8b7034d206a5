/*
 * Plays a picture story page by page from the cut-scene table and ends it under a covering fade.
 * OnPlayCutScene sets up page 0, OnNextScene turns the page or, when no row is left, starts the
 * closing fade, and OnExit starts that fade early. These methods mostly raise flags; Update does
 * the fading, shows the next button and at last switches the object off. bCutScenePlaying stays
 * true from the start until the cover is opaque, so that other screens can wait for the story.
 */
#include "Game/Screens/CutScene.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/ZN/ZNPlatform.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"

using GameScreens::CutScene;

NABRIX_DEFINE_CLASS(CutScene, VelmoEngine::ScriptBehaviour, "Game", "", "CutScene")
{
    b.Constructor<&CutScene::Ctor>();
    b.Field<&CutScene::episode0SceneList>("episode0SceneList");
    b.Field<&CutScene::episode1SceneList>("episode1SceneList");
    b.Field<&CutScene::episode2SceneList>("episode2SceneList");
    b.Field<&CutScene::episode3SceneList>("episode3SceneList");
    b.Field<&CutScene::episode4SceneList>("episode4SceneList");
    b.Field<&CutScene::mainImage>("mainImage");
    b.Field<&CutScene::subSprite>("subSprite");
    b.Field<&CutScene::mainText>("mainText");
    b.Field<&CutScene::bextButton>("bextButton");
    b.Field<&CutScene::blackBG>("blackBG");
    b.Field<&CutScene::exit>("exit");
    b.Field<&CutScene::bCutScenePlaying>("bCutScenePlaying");
    b.Field<&CutScene::bReplay>("bReplay");
    b.Field<&CutScene::episodeID>("episodeID");
    b.Field<&CutScene::cutSceneImageID>("cutSceneImageID");
    b.Field<&CutScene::cutSceneNum>("cutSceneNum");
    b.Field<&CutScene::bFadeIn>("bFadeIn");
    b.Field<&CutScene::fFadeIn>("fFadeIn");
    b.Field<&CutScene::bFadeOut>("bFadeOut");
    b.Field<&CutScene::fFadeOut>("fFadeOut");
    b.Field<&CutScene::bTextFadeIn>("bTextFadeIn");
    b.Field<&CutScene::fTextFadeIn>("fTextFadeIn");
    b.Field<&CutScene::bTimer>("bTimer");
    b.Field<&CutScene::timer>("timer");
    b.Field<&CutScene::bFadeBG>("bFadeBG");
    b.Field<&CutScene::fFadeBG>("fFadeBG");
    b.Field<&CutScene::bExit>("bExit");
    b.Method<&CutScene::Start>("Start");
    b.Method<&CutScene::OnPlayCutScene>("OnPlayCutScene");
    b.Method<&CutScene::OnNextScene>("OnNextScene");
    b.Method<&CutScene::OnExit>("OnExit");
    b.Method<&CutScene::Update>("Update");
}

namespace
{
using ZN::CellText;

// Both cells are compared as text, so page 3 matches "3" but not "03". A null result is how
// OnNextScene learns that the story has no further page; a null table gives the same answer.
ZN::Row* PageRow(const std::string& episode, int32_t page)
{
    ZN::RowList* rows = GameData::DataContainer::cutSceneDataInfoTableList;
    const std::string number = std::to_string(page);
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
        if (CellText(rows->get_Item(i), "episodeID") == episode &&
            CellText(rows->get_Item(i), "cutSceneNum") == number)
            return rows->get_Item(i);
    return nullptr;
}

// Accepts exactly one digit from 0 to 4, which lets PicturesOf use it as an index into its five
// lists. "5" and "12" are turned down.
bool IsEpisodeText(const std::string& e)
{
    return e.size() == 1 && e[0] >= '0' && e[0] <= '4';
}
} // namespace

// fFadeOut starts at 1 because it counts down, while the other fades count up from 0. Update puts
// it and the timer back to these values when they run out, ready for the next page.
void CutScene::Ctor()
{
    ScriptBehaviour::Ctor();
    fFadeOut = 1;
    timer = 0.5f;
    cutSceneImageID = nabrix::StringEmpty();
}

// Expects text that has passed IsEpisodeText, since the first character is used without a check.
// For "2" the index is '2' - '0' = 2, which picks episode2SceneList.
CutScene::Sprites* CutScene::PicturesOf(const std::string& episode)
{
    Sprites* lists[] = {episode0SceneList, episode1SceneList, episode2SceneList, episode3SceneList,
                        episode4SceneList};
    return Required(lists[episode[0] - '0']);
}

void CutScene::ShowPageText(ZN::Row* row)
{
    // The table names the text by its identifier in the local texts, as the
    // shipped tables are written.
    Required(mainText.Get())
        ->set_text(GameData::LocalTextData::GetLocalText(WholeNumber(CellText(row, "textID")),
                                                         ZN::Str("sceneText")));
    // The label is made transparent before the fade begins; otherwise the new text would show at
    // the old text's strength until Update reaches it.
    SetWhite(mainText, 0);
    bTextFadeIn = true;
}

void CutScene::OnPlayCutScene(System::String* _episodeID)
{
    const std::string episode = _episodeID != nullptr ? ZN::Utf8(_episodeID) : std::string();
    // The prologue and the episodes' stories each have their theme.
    if (IsEpisodeText(episode))
        PlayBGM(GameActors::BGMManager::BGMType::THEME, episode[0] - '0');
    auto* textRect = nabrix::As<VelmoEngine::RectTransform>(Required(mainText.Get())->get_transform().Get());
    Required(textRect)->set_sizeDelta(VelmoEngine::Vector2{1080, 100});
    episodeID = _episodeID;
    cutSceneNum = 0;
    if (ZN::Row* row = PageRow(episode, 0))
    {
        if (IsEpisodeText(episode))
        {
            Sprites* pictures = PicturesOf(episode);
            const int32_t index = WholeNumber(CellText(row, "cutSceneImageID"));
            if (index < 0 || index >= pictures->Length())
                nabrix::RaiseIndexOutOfRange();
            // The first page has no earlier picture to fade out, so its sprite is set at once and
            // only bFadeIn is raised below.
            Required(mainImage.Get())->set_sprite((*pictures)[index]);
        }
        SetWhite(mainImage, 0);
        bFadeIn = true;
        ShowPageText(row);
        cutSceneImageID = ZN::Str(CellText(row, "cutSceneImageID"));
    }
    bCutScenePlaying = true;
    // The closing fade leaves the cover active and opaque, so it must be hidden again before a
    // story is shown.
    Required(blackBG.Get())->get_gameObject()->SetActive(false);
    get_gameObject()->SetActive(true);
}

void CutScene::OnNextScene()
{
    // bFadeIn is already set while the old picture fades out, so this one flag blocks clicks
    // during the whole change of picture.
    if (bExit || bFadeIn || !IsShown(bextButton))
        return;
    PlayUIClip(GameActors::BGMManager::UIType::CLICK);
    cutSceneNum += 1;
    const std::string episode = episodeID.Get() != nullptr ? ZN::Utf8(episodeID) : std::string();
    if (ZN::Row* row = PageRow(episode, cutSceneNum))
    {
        const std::string picture = CellText(row, "cutSceneImageID");
        // A page that repeats the picture number keeps the picture and changes only the text,
        // which can start fading in on the next Update because bFadeIn is false.
        if (picture != ZN::Utf8(cutSceneImageID) && IsEpisodeText(episode))
        {
            Sprites* pictures = PicturesOf(episode);
            const int32_t index = WholeNumber(picture);
            if (index < 0 || index >= pictures->Length())
                nabrix::RaiseIndexOutOfRange();
            // The new sprite waits in subSprite while the old one fades out. Both flags go up
            // together, and Update serves bFadeOut first.
            subSprite = (*pictures)[index];
            bFadeIn = true;
            bFadeOut = true;
            SetAlpha(mainText, 0);
        }
        SetActive(bextButton, false);
        ShowPageText(row);
        cutSceneImageID = ZN::Str(picture);
        return;
    }
    SetWhite(blackBG, 0);
    blackBG->get_gameObject()->SetActive(true);
    bFadeBG = true;
    bReplay = false;
}

// Uses the same closing fade as the end of the story; bExit also blocks page turns and Escape
// until that fade is done.
void CutScene::OnExit()
{
    SetWhite(blackBG, 0);
    blackBG->get_gameObject()->SetActive(true);
    bFadeBG = true;
    bReplay = false;
    bExit = true;
}

void CutScene::Update()
{
    if (bReplay)
        SetActive(exit, true);
    // OnExit clears bReplay, so without the bExit test a second press during the closing fade
    // would open the game's exit popup.
    if (VelmoEngine::Input::GetKeyDown(VelmoEngine::KeyCode::Escape) && !bExit)
    {
        if (bReplay)
            OnExit();
        else
            ::ZNPlatform::ShowGameExitPopup(LocalRow(37, "system"), LocalRow(38, "system"));
    }
    if (bFadeOut)
    {
        SetWhite(mainImage, fFadeOut);
        fFadeOut -= 0.02f;
        if (fFadeOut <= 0)
        {
            SetWhite(mainImage, 0);
            fFadeOut = 1;
            bFadeOut = false;
            // The swap happens only when the old picture has reached alpha 0; the next call then
            // goes on to the fade-in.
            mainImage->set_sprite(subSprite);
        }
    }
    else if (bFadeIn)
    {
        SetWhite(mainImage, fFadeIn);
        fFadeIn += 0.01f;
        if (fFadeIn >= 1)
        {
            SetWhite(mainImage, 1);
            fFadeIn = 0;
            bFadeIn = false;
        }
    }
    // While the old picture fades out fFadeIn stays at 0, so the text waits for about 50 + 70
    // calls. When the picture is done fFadeIn is back at 0, and the second test keeps the text
    // going.
    if (bTextFadeIn && (fFadeIn > 0.7f || !bFadeIn))
    {
        SetWhite(mainText, fTextFadeIn);
        fTextFadeIn += 0.01f;
        if (fTextFadeIn >= 1)
        {
            SetWhite(mainText, 1);
            fTextFadeIn = 0;
            bTextFadeIn = false;
        }
        else if (fTextFadeIn >= 0.4f)
            bTimer = true;
    }
    // This delay counts seconds, while the fades count calls. The text needs about 60 calls from
    // 0.4 to 1, one second at 60 frames per second, so the button can appear before the text is
    // complete.
    if (bTimer)
    {
        if (timer > 0)
            timer -= VelmoEngine::Time::get_deltaTime();
        else
        {
            timer = 0.5f;
            bTimer = false;
            SetActive(bextButton, true);
        }
    }
    if (bFadeBG)
    {
        SetWhite(blackBG, fFadeBG);
        fFadeBG += 0.02f;
        if (fFadeBG >= 1)
        {
            PlayBGM(GameActors::BGMManager::BGMType::MENU);
            SetWhite(blackBG, 1);
            fFadeBG = 0;
            bFadeBG = false;
            // This releases EpisodeRockUI::Update, which holds back the opening of a lock while a
            // story plays.
            bCutScenePlaying = false;
            bExit = false;
            get_gameObject()->SetActive(false);
        }
    }
}
