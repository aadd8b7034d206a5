#pragma once
// The collection screen of the stage-select scene: one group per episode of
// the collection table (its title and five pieces), stacked in a list the
// player drags or flicks. Pieces new since the last visit show their mark
// on this visit only: the screen stores them as seen when it starts. A
// complete episode with a new piece plays its unlock sequence and brings
// itself into view; its open button leads to that episode's costume.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct Animation;
struct Sprite;
namespace UI
{
struct Image;
struct Text;
struct Button;
} // namespace UI
} // namespace VelmoEngine

namespace GameScreens
{
struct CollectionGroup;
struct CostumeUIManager;
struct CutScene;
struct PopupUI;
struct ScrollBar;

// The scrolling list of the groups: dragged one to one, flicked when a
// press of less than timeToSwipe seconds travels more than
// _minimumDistance pixels; a flick coasts at 0.8 of its speed per frame.
struct ContentScroll : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ContentScroll);
    int32_t MIN_HIGHT;
    int32_t MAX_HIGHT;
    float delta;
    VelmoEngine::Vector3 preMousePos;
    VelmoEngine::Vector3 mousePos;
    bool bMouseInit;
    bool bSwipe;
    float timeToSwipe;
    float _minimumDistance;
    float mouseDelta;
    float startTime;

    void Ctor();
    void OnEnable();
    void OnMouseDown();
    void OnMouseDrag();
    void OnMouseUp();
    void Update();
    void UpdateContentPos();
};

struct CollectionPopupButton : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CollectionPopupButton);
    int32_t episode;
    void Ctor();
    void OnSetEpisode(int32_t _episode) { episode = _episode; }
};

struct CollectionUIManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CollectionUIManager);
    static constexpr int32_t SIZE = 250;
    nabrix::Ref<CollectionGroup> collectionGroupPrefab;
    nabrix::Ref<ContentScroll> contents;
    nabrix::Ref<VelmoEngine::GameObject> popupRock;
    nabrix::Ref<ScrollBar> scroll;
    nabrix::Ref<PopupUI> popupUI;
    nabrix::Ref<CutScene> cutscene;
    nabrix::Ref<CostumeUIManager> costumeUIManager;
    nabrix::Ref<System::Collections::Generic::List<CollectionGroup*>> collectionGroupList;
    nabrix::Ref<System::String> episodeID;
    bool bAllCollect;
    nabrix::Ref<VelmoEngine::UI::Text> collectionTitle;
    nabrix::Ref<VelmoEngine::UI::Image> blackBG;
    nabrix::Ref<VelmoEngine::GameObject> clickBlocker;
    bool bFade;
    float fFade;
    bool bTimer;
    float fTimer;

    void Ctor();
    void Start();
    void Init();
    void Update();
    void SetContentsPos(float y);
    void OnEnable();
    void OnHideContents();
    void OnClickRockButton();
    void OnClickUnRockButton();
    void OnCutScene();
    void OnGoHiddenMap(int32_t a);
};

// One episode of the collection screen.
struct CollectionGroup : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CollectionGroup);
    template <class T> using Array = nabrix::ArrayOf<T*>;
    nabrix::Ref<VelmoEngine::UI::Text> title;
    nabrix::Ref<Array<VelmoEngine::GameObject>> collections;
    nabrix::Ref<Array<VelmoEngine::UI::Image>> collectionImages;
    nabrix::Ref<Array<VelmoEngine::UI::Image>> rockImages;
    nabrix::Ref<Array<VelmoEngine::GameObject>> newImages;
    nabrix::Ref<VelmoEngine::UI::Button> rockButton;
    nabrix::Ref<VelmoEngine::UI::Button> unRockButton;
    nabrix::Ref<VelmoEngine::Animation> rockAnimation;
    nabrix::Ref<VelmoEngine::Animation> unRockAnimation;
    nabrix::Ref<CollectionUIManager> manager;
    nabrix::Ref<PopupUI> popupUI;
    nabrix::Ref<System::String> episodeID;
    int32_t episodeIDNum;
    nabrix::Ref<System::String> episodeNum;
    nabrix::Ref<System::String> episodeName;
    bool bAllCollect;
    bool bAnimation;
    bool bButtonScaleDown;
    bool bButtonScaleUp;
    float fWaitTime;

    void Start() {}
    // Fills the group from one collection row; rockEpisode shows an episode
    // not reached yet.
    void Init(System::Collections::Hashtable* collectionData, bool rockEpisode);
    void OnSetEpisode();
    void CollectionPopup(int32_t a);
    void CollectionPopupClose();
    void CutScenePopupClose();
    void Update();
};

// The piece collected in the stage just played, with a button to its popup.
struct CollectionGetPopup : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CollectionGetPopup);
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::UI::Text*>> text;
    nabrix::Ref<VelmoEngine::UI::Image> collection;
    nabrix::Ref<PopupUI> popup;

    void Start();
    void Update() {}
    void OnClickCollection();
};

// The picture of piece `piece` of episode `episode` ("UI/ui_collection_ep2_5"),
// or null when the resource is missing.
VelmoEngine::Sprite* CollectionSprite(const std::string& episode, int32_t piece);
} // namespace GameScreens
