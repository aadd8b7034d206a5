// The editor's immediate-mode interface: the ten-tool menu and its panels,
// the drop-down key lists, the play and save buttons with the overwrite
// dialog, the notice, the Delete button, the zoom and RESET, and in stage
// mode the stage-spot panel.
#include <algorithm>
#include <optional>
#include <string>

#include "Game/MapFiles/DecimalText.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/MapFiles/MapEditorShared.h"
#include "Game/MapFiles/MapFileText.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/ZN/ZNHelpers.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DCamera.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/Vectors.h"

using GameMapFiles::CheckPoint;
using GameMapFiles::Collection;
using GameMapFiles::Door;
using GameMapFiles::DoorKey;
using GameMapFiles::DrawEditorNotice;
using GameMapFiles::LevelAndScaleMaker;
using GameMapFiles::ListOf;
using GameMapFiles::MapEditorManager;
using GameMapFiles::MapObject;
using GameMapFiles::MapObjectContainer;
using GameMapFiles::NumberSpaces;
using GameMapFiles::Obstacle;
using GameMapFiles::ParseDecimalInt32;
using GameMapFiles::Player;
using GameMapFiles::SpecialTile;
using GameMapFiles::StageSpotData;
using GameMapFiles::Target;
using GameMapFiles::Trap;
using GameMapFiles::Weapon;
using GameMapFiles::Zombie;
using System::String;
using VelmoEngine::GUI;
using VelmoEngine::Rect;
using VelmoEngine::Vector3;

namespace
{
using MapFileText::Alive;
using MapFileText::Entry;
using MapFileText::Factory;
using MapFileText::Log;
using MapFileText::S;
using MapFileText::U;

using ZNHelpers::R;

// Builds a fresh managed array on each call. The order of the words matters: a selection grid
// yields an index, and Word or a cast to an enum turns that index back into a meaning.
nabrix::ArrayOf<String*>* Words(std::initializer_list<const char*> words)
{
    auto* array = nabrix::ArrayOf<String*>::New((int32_t)words.size());
    int32_t i = 0;
    for (const char* w : words)
        (*array)[i++] = S(w);
    return array;
}

// The chosen position is cast straight to ZOMBIE_ROTATE_TYPE in MakeZombie and MakeHiddenZombie,
// so the order here has to agree with the values of that enum.
nabrix::ArrayOf<String*>* RotationWords()
{
    return Words({"none", "left", "right", "opposite"});
}

// Read afresh from the entry on each call, so art lookups follow a change of the episode text at
// once. Entry() is dereferenced without a check; OnGUI has already returned when there is no
// living entry.
String* EntryEpisode()
{
    return Entry()->episodeText;
}

// Turns a grid selection into its word. A null array, a negative index or one past the end throws
// IndexOutOfRangeException instead of reading outside the array, so a selection that does not fit
// its list stops the action.
String* Word(nabrix::ArrayOf<String*>* words, int32_t index)
{
    if (words == nullptr || index < 0 || index >= words->Length())
        nabrix::Throw<System::IndexOutOfRangeException>(S("index"));
    return (*words)[index];
}

// A made object is listed with its kind at once: the save knows it from
// the start and refuses the map while it waits off the grid.
template <class T> void Known(ListOf<T*>* list, T* object)
{
    // A null list, a dead object and an object already in the list are all passed over, so callers
    // may hand in results that can be null, such as a trap's button, and may call this after a
    // factory step that has listed the object itself.
    if (list != nullptr && Alive(object) && !list->Contains(object))
        list->Add(object);
}

int32_t ScreenW()
{
    return VelmoEngine::Screen::get_width();
}

int32_t ScreenH()
{
    return VelmoEngine::Screen::get_height();
}

// Key codes as IsPressed takes them; the values are those of the lower-case letters, 'm' being
// 109. M makes and F flips in the obstacle and tile panels, while A, D, W and S switch the left,
// right, up and down fence toggles.
constexpr int32_t kKeyM = 109;
constexpr int32_t kKeyF = 102;
constexpr int32_t kKeyA = 97;
constexpr int32_t kKeyD = 100;
constexpr int32_t kKeyW = 119;
constexpr int32_t kKeyS = 115;
} // namespace

// The -1 is passed on to SetTrap and SetDoor as the open or close number. The text "3" gives 3,
// while "0" and an empty field both give -1.
int32_t MapEditorManager::CountOf(String* text)
{
    // Empty, below 1 or not a whole number: no count.
    std::optional<int32_t> value = ParseDecimalInt32(U(text), NumberSpaces::kParse);
    return value && *value >= 1 ? *value : -1;
}

// ---------------------------------------------------------------- drawing order

void MapEditorManager::OnGUI()
{
    // The panels below reach the entry through Entry() without testing it, so this check has to
    // come before any of them.
    LevelAndScaleMaker* entry = LevelAndScaleMaker::instance.Get();
    if (!Alive(entry))
        return;
    if (entry->editMode == EDIT_MODE::stage)
    {
        GUIMakeStageSpot();
        GUIStageSpotSave();
    }
    else if (entry->editMode == EDIT_MODE::map)
    {
        // The returned text is dropped, so typing into this box does not change the stage level;
        // the next pass draws the number again.
        GUI::TextArea(R(610, 0, 60, 20), ZN::Str(std::to_string(entry->stageLevel)));
        // The menu comes first because it switches the flags that the panels test, so a tool just
        // clicked shows its panel in the same pass.
        GUIMenu();
        GUIMakeFence();
        GUIMakeDoor();
        GUIMakeSpecialTile();
        GUIMakeTile();
        // This call opens a GUI group that the end position draws into and the check point closes.
        // The three must stay together in this order.
        GUIMakeStartPosition();
        GUIMakeEndPosition();
        GUIMakeCheckPoint();
        GUIMakeZombie();
        GUIMakeObstacle();
        GUIMakeTrap();
        GUIMakeWeapon();
        GUIMakeCollection();
        GUIPlayButton();
        GUISaveButton();
        GUINotice();
        GUIDeleteButton();
    }
    // Zoom and RESET are drawn in either mode, and also when the mode is neither stage nor map.
    GUICameraZoomSlider();
    GUIResetButton();
}

// Draws the tool rows and switches a tool's flag when its row is clicked. While
// isMenuButtonSelected is set, just the tools whose flag is on are drawn, which leaves room for
// the open panel.
void MapEditorManager::GUIMenu()
{
    struct Tool
    {
        const char* caption;
        bool* flag;
    };
    // The order fixes the screen layout. Row i is drawn at 30 * i, and the panel of that tool
    // begins right under it at 30 * (i + 1): FENCE is row 6 at 180 and its group starts at 210.
    // Moving a row means moving its panel too.
    const Tool tools[] = {{"SETTING", &enableSetting},   {"ZOMBIE", &enableZombie},
                          {"OBSTACLE", &enableObstacle}, {"TRAP", &enableTrap},
                          {"ITEM", &enableItem},         {"SPECIAL", &enableSpecial},
                          {"FENCE", &enableFence},       {"DOOR", &enableDoor},
                          {"TILE", &enableTile},         {"COLLECTION", &enableCollection}};
    // A hidden row keeps its place: the position comes from i and not from the number of rows
    // drawn, so the selected tool does not jump to the top.
    for (int32_t i = 0; i < 10; ++i)
        if (!isMenuButtonSelected || *tools[i].flag)
            if (GUI::Button(R(0, 30.0f * (float)i, 250, 30), S(tools[i].caption)))
                *tools[i].flag = !*tools[i].flag;
}

// A drop-down list made of a head button and, when open, a scrolling column of keys. The state
// lives with the caller and is changed through the references: whether it is open, the scroll
// position, the chosen index and the chosen name. A non-empty collectionName also asks the factory
// for a preview picture at the given position.
void MapEditorManager::GUIScrollView(Rect r, ListOf<String*>* stringList, bool& scrollShow,
                                     VelmoEngine::Vector2& scrollVector, int32_t& indexNum,
                                     nabrix::Ref<String>& nameText, float objImgPosX, float objImgPosY,
                                     String* collectionName)
{
    // A missing list is shown as an empty one.
    const int32_t n = stringList != nullptr ? stringList->get_Count() : 0;
    // The list is drawn 100 to the left of the rectangle passed in, so callers give x = 100 to
    // start at the left edge of their group.
    const float rx = r.get_x(), ry = r.get_y(), rw = r.get_width(), rh = r.get_height();
    if (GUI::Button(R(rx - 100, ry, rw, 30), S("")))
        scrollShow = !scrollShow;
    if (scrollShow)
    {
        // Rows are 30 high, and the content is at least as high as the view. With a view of 300, 5
        // keys give 300 and 12 keys give 360, which then scrolls.
        const float content = std::max(rh, 30.0f * (float)n);
        scrollVector = GUI::BeginScrollView(R(rx - 100, ry + 30, rw, rh), scrollVector, R(0, 0, rw, content));
        GUI::Box(R(0, 0, rw, content), S(""));
        for (int32_t i = 0; i < n; ++i)
        {
            // The button is drawn without text and the label laid over it, which puts the key 5
            // from the left edge. The click is kept and handled after the label.
            const bool clicked = GUI::Button(R(0, 30.0f * (float)i, rh, 30), S(""));
            GUI::Label(R(5, 30.0f * (float)i, rh, 30), stringList->get_Item(i));
            if (clicked)
            {
                // Choosing closes the list from the next pass on. The loop still runs to its end,
                // so the remaining rows are drawn and EndScrollView is reached.
                scrollShow = false;
                indexNum = i;
                nameText = stringList->get_Item(i);
                // An empty collection name means no preview; the list of real items behind a fake
                // one is drawn that way.
                if (!String::IsNullOrEmpty(collectionName))
                    Factory()->MakdObjectImage(EntryEpisode(), collectionName, stringList->get_Item(i),
                                               objImgPosX, objImgPosY);
            }
        }
        GUI::EndScrollView();
    }
    else if (indexNum >= 0 && indexNum < n)
    {
        GUI::Label(R(rx - 95, ry, 300, 30), stringList->get_Item(indexNum));
        nameText = stringList->get_Item(indexNum);
    }
}

// ---------------------------------------------------------------- setting

void MapEditorManager::GUIMakeStartPosition()
{
    // The same flag guards GUIMakeEndPosition and GUIMakeCheckPoint. It must not change between
    // the three calls, or the group opened here and the EndGroup in the last of them would no
    // longer pair up.
    if (!enableSetting)
        return;
    GUI::BeginGroup(R(0, 30, 250, 120));
    GUI::Box(R(0, 0, 250, 110), S(""));
    // The button stands on the left of the && so that it is drawn even when a player exists; a
    // click then does nothing, which keeps the map at one start position.
    if (GUI::Button(R(0, 10, 250, 30), S("Make Start Position")) && !Alive(createdPlayer.Get()))
    {
        // The player's art comes from "ep1" whatever episode is being edited, unlike the check
        // point, which uses the entry's episode.
        Player* player = Factory()->Create<Player>(S("ep1"), S("people"), S("player_jack"));
        createdPlayer = Factory()->SetPlayer(player);
    }
}

void MapEditorManager::GUIMakeEndPosition()
{
    if (!enableSetting)
        return;
    // Drawn inside the group that GUIMakeStartPosition opened, so its coordinates are relative to
    // that group. As with the start, a living target blocks a second one.
    if (GUI::Button(R(0, 40, 250, 30), S("Make End Position")) && !Alive(createdTarget.Get()))
    {
        Target* target = Factory()->Create<Target>(S("ep1"), S("people"), S("player_jack_attack"));
        // The goal keeps the shipped stages' exit art, not the sprite it is
        // drawn with here, so a saved map names an exit, not the player.
        target->filename = FindFileName(S("exit_door"));
        createdTarget = Factory()->SetTarget(target);
    }
}

void MapEditorManager::GUIMakeCheckPoint()
{
    if (!enableSetting)
        return;
    // Check points have no limit of one: each click makes another and lists it unless the list
    // already holds it.
    if (GUI::Button(R(0, 70, 250, 30), S("Make Check Point")))
    {
        CheckPoint* cp = Factory()->Create<CheckPoint>(EntryEpisode(), S("object"), S("checkpoint_open"));
        if (Alive(cp) && !checkPointList->Contains(cp))
            checkPointList->Add(cp);
    }
    // Closes the group opened in GUIMakeStartPosition.
    GUI::EndGroup();
}

// ---------------------------------------------------------------- zombies

void MapEditorManager::GUIMakeZombie()
{
    // Shows one of two panels, the plain one or the hidden one, chosen by canMakeHiddenZombie.
    // While a boss is being made, the same Make Zombie button serves to add tiles to that boss,
    // and FINISH ends this state.
    if (!enableZombie)
        return;
    if (canMakeHiddenZombie)
    {
        // The hidden panel takes over the same place on the screen and carries the same toggle, so
        // switching it off there leads back to this panel on the next pass.
        GUIMakeHiddenZombie();
        return;
    }
    GUI::BeginGroup(R(0, 60, 250, 200));
    GUI::Box(R(0, 0, 250, 200), S(""));
    const bool boss = canMakeBossZombie;
    // The choices are greyed out while a boss is in progress because MakeZombie ignores them then.
    // They are enabled again before the two buttons, which have to stay usable.
    if (boss)
        GUI::set_enabled(false);
    canMakeHiddenZombie = GUI::Toggle(R(0, 10, 250, 30), canMakeHiddenZombie, S("HIDDEN ZOMBIE"));
    zombieTypeSelelction =
        GUI::SelectionGrid(R(0, 40, 250, 30), zombieTypeSelelction, Zombie::zombieTypes, 4);
    directionSelection =
        GUI::SelectionGrid(R(0, 70, 250, 30), directionSelection, MapObject::directionTypes, 4);
    zombieRotateTypeSelection =
        GUI::SelectionGrid(R(0, 100, 250, 30), zombieRotateTypeSelection, RotationWords(), 4);
    if (boss)
        GUI::set_enabled(true);
    if (GUI::Button(R(0, 130, 250, 30), S("Make Zombie")))
        MakeZombie();
    if (canMakeBossZombie && GUI::Button(R(0, 160, 250, 30), S("FINISH")))
    {
        Log("Making Boss Zombie Finished");
        canMakeBossZombie = false;
    }
    GUI::EndGroup();
}

// Has two jobs. With canMakeBossZombie set, it adds the selected tile to a boss that exists and
// makes no zombie; otherwise it creates a zombie from the panel's type, direction and rotation.
void MapEditorManager::MakeZombie()
{
    if (canMakeBossZombie)
    {
        if (!IsThereSelectedTile() || !Alive(selectedTile.Get()))
            return;
        // Searched from the end so that the boss listed last gets the tile when the map holds more
        // than one. Without a living boss nothing happens.
        for (int32_t i = zombieList->get_Count() - 1; i >= 0; --i)
        {
            Zombie* z = zombieList->get_Item(i);
            if (Alive(z) && U(z->type) == "boss")
            {
                z->bossZombieTileList->Add(selectedTile.Get());
                return;
            }
        }
        return;
    }
    String* type = Word(Zombie::zombieTypes, zombieTypeSelelction);
    String* direction = Word(MapObject::directionTypes, directionSelection);
    // Left is drawn with the right-facing art. A type "boss" facing left loads "boss_idle_right"
    // and is mirrored below, but the zombie is still told its direction is left.
    const bool left = U(direction) == "left";
    const std::string sprite = U(type) + "_idle_" + (left ? std::string("right") : U(direction));
    Zombie* zombie = Factory()->Create<Zombie>(S("ep1"), S("zombie"), ZN::Str(sprite));
    if (!Alive(zombie))
        return;
    if (left)
    {
        // The sign of x is flipped and its size kept, so a sprite scaled to 2 becomes -2 and not
        // -1.
        Vector3 s = zombie->get_transform()->get_localScale();
        s.x = -s.x;
        zombie->get_transform()->set_localScale(s);
    }
    Factory()->SetZombie(zombie);
    // The last argument is the number that ties triggers and hidden zombies together; a plain
    // zombie gets -1.
    zombie->SetZombie(type, direction, (ZOMBIE_ROTATE_TYPE)zombieRotateTypeSelection, -1);
    Known<Zombie>(zombieList, zombie);
}

// Triggers and hidden zombies are tied by the order of the clicks: a hidden zombie belongs to the
// trigger listed last when it is made. To fill a trigger, its zombies are made before the next
// trigger.
void MapEditorManager::GUIMakeHiddenZombie()
{
    if (!canMakeHiddenZombie)
        return;
    GUI::BeginGroup(R(0, 60, 250, 260));
    GUI::Box(R(0, 0, 250, 260), S(""));
    // This draws the flag that GUIMakeZombie tests, so clearing it brings the plain panel back on
    // the next pass.
    canMakeHiddenZombie = GUI::Toggle(R(0, 10, 250, 30), canMakeHiddenZombie, S("HIDDEN ZOMBIE"));
    if (GUI::Button(R(0, 40, 250, 30), S("Make Trigger")))
        MakeTrigger();
    hiddenZombieTypeSelelction =
        GUI::SelectionGrid(R(0, 70, 250, 30), hiddenZombieTypeSelelction, Zombie::zombieTypes, 4);
    hiddenDirectionSelection =
        GUI::SelectionGrid(R(0, 100, 250, 30), hiddenDirectionSelection, MapObject::directionTypes, 4);
    hiddenZombieRotateTypeSelection =
        GUI::SelectionGrid(R(0, 130, 250, 30), hiddenZombieRotateTypeSelection, RotationWords(), 4);
    if (GUI::Button(R(0, 160, 250, 30), S("Make Hidden Zombie")))
        MakeHiddenZombie();
    GUI::Button(R(0, 190, 250, 30), S("Make Broken Object"));
    GUI::EndGroup();
}

namespace
{
// Counts the living triggers and, if asked, hands back the last one in list order. With no
// trigger, *last is left untouched, so the caller has to set it beforehand. Hidden zombies do not
// count, as their type begins with "hidden_".
int32_t TriggerCount(Zombie** last)
{
    int32_t n = 0;
    ListOf<Zombie*>* list = MapEditorManager::zombieList;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Zombie* z = list->get_Item(i);
        if (Alive(z) && U(z->type) == "trigger")
        {
            ++n;
            if (last != nullptr)
                *last = z;
        }
    }
    return n;
}
} // namespace

// The number is one more than the triggers already listed. With two on the map the new one is
// labelled "T3" and gets number 3; it joins the list after it has been counted and set up.
void MapEditorManager::MakeTrigger()
{
    Zombie* trigger = Factory()->CreateHiddenZombieTrigger();
    const int32_t n = 1 + TriggerCount(nullptr);
    trigger->SetLabel(ZN::Str("T" + std::to_string(n)));
    trigger->SetZombie(S("trigger"), S("none"), ZOMBIE_ROTATE_TYPE::None, n);
    zombieList->Add(trigger);
}

// Shares its number with the last trigger: after "T1" and "T2", each hidden zombie made is "Z2"
// and points to T2, until a third trigger exists. With no trigger the number is 0 and the link is
// null.
void MapEditorManager::MakeHiddenZombie()
{
    String* type = ZN::Str("hidden_" + U(Word(Zombie::zombieTypes, hiddenZombieTypeSelelction)));
    String* direction = Word(MapObject::directionTypes, hiddenDirectionSelection);
    Zombie* hidden = Factory()->CreateHiddenZombie();
    Zombie* last = nullptr;
    const int32_t c = TriggerCount(&last);
    hidden->SetLabel(ZN::Str("Z" + std::to_string(c)));
    hidden->SetZombie(type, direction, (ZOMBIE_ROTATE_TYPE)hiddenZombieRotateTypeSelection, c);
    hidden->trigger = last;
    zombieList->Add(hidden);
}

// ---------------------------------------------------------------- obstacles, traps, items, specials

void MapEditorManager::GUIMakeObstacle()
{
    // Makes an obstacle from the key chosen in the list, or flips the one made last. The group is
    // much taller than its box because the open list reaches down to 400 inside it.
    if (!enableObstacle)
        return;
    GUI::BeginGroup(R(0, 90, 250, 1000));
    GUI::Box(R(0, 0, 250, 110), S(""));
    bool make = GUI::Button(R(0, 10, 250, 30), S("Make MapObject"));
    // Make goes before flip, and the keys M and F are read just when neither button was hit, so a
    // pass does at most one of the two.
    bool flip = !make && GUI::Button(R(0, 40, 250, 30), S("Flip"));
    if (!make && !flip)
    {
        make = IsPressed(kKeyM);
        flip = !make && IsPressed(kKeyF);
    }
    if (make)
    {
        Obstacle* made = nullptr;
        // A managed exception from a key that cannot be made into an obstacle is turned into a
        // null result here, so it ends in the notice below and does not break off the drawing of
        // the panel.
        try
        {
            made = Factory()->CreateFromKey<Obstacle>(EntryEpisode(), S("object"), assetNameText);
        }
        catch (const nabrix::ManagedException&)
        {
            made = nullptr;
        }
        bUp = false;
        if (!Alive(made))
            Notice("Enter the Asset name Correctly");
        else
        {
            Factory()->SetMapObject(made);
            // Remembered as the target of Flip, which acts on this object and not on one selected
            // in the map.
            justCreatedMapObject = made;
            Known<Obstacle>(obstacleList, made);
        }
    }
    // The object may have been deleted since it was made, hence the check before it is flipped.
    if (flip && Alive(justCreatedMapObject.Get()))
        justCreatedMapObject->Flip();
    // The art table's obstacles: the floor, door and fence art of the "bg"
    // collection make no obstacle.
    GUIScrollView(R(100, 70, 250, 300),
                  MapObjectContainer::GetSpriteKeyListFromType(EntryEpisode(), S("object"), S("obstacle")),
                  show, scrollViewVector, indexNumber, assetNameText, 125.0f, (float)(ScreenH() - 280),
                  S("object"));
    GUI::EndGroup();
}

// The click is stored and acted on at the end, after the grids, text fields and toggle have been
// read, so MakeTrap works with the values of this very pass.
void MapEditorManager::GUIMakeTrap()
{
    if (!enableTrap)
        return;
    GUI::BeginGroup(R(0, 120, 250, 200));
    GUI::Box(R(0, 0, 250, 200), S(""));
    const bool make = GUI::Button(R(0, 10, 250, 30), S("Make Trap"));
    trapTypeNum = GUI::SelectionGrid(R(0, 40, 250, 30), trapTypeNum, trapTypes, 3);
    // The third trap type is the one that takes a direction. For the others the direction text
    // goes back to "none", while trapDirectionNum is kept, so returning to this type shows the
    // earlier choice.
    if (trapTypeNum == 2)
    {
        auto* words = Words({"none", "left", "right", "up", "down"});
        trapDirectionNum = GUI::SelectionGrid(R(0, 70, 250, 30), trapDirectionNum, words, 5);
        trapDirectionText = Word(words, trapDirectionNum);
    }
    else
        trapDirectionText = S("none");
    openNumText = GUI::TextField(R(0, 100, 250, 30), openNumText);
    closeNumText = GUI::TextField(R(0, 130, 250, 30), closeNumText);
    // The first and third types can have a button. For the second the flag is cleared, so a choice
    // made for another type does not carry over into MakeTrap.
    if (trapTypeNum == 0 || trapTypeNum == 2)
        hasTrapButton = GUI::Toggle(R(0, 170, 250, 30), hasTrapButton, S("Has Button"));
    else
        hasTrapButton = false;
    if (make)
        MakeTrap();
    GUI::EndGroup();
}

// Builds the sprite name from type and direction, makes the trap, numbers it if it has a button
// and lists both trap and button.
void MapEditorManager::MakeTrap()
{
    const std::string t = U(Word(trapTypes, trapTypeNum)), d = U(trapDirectionText);
    // Left and right share one picture, so both give "_attack_right"; "none" adds nothing. The
    // type "trap" also gets "_idle", so without a direction its name is "trap_idle".
    const std::string suffix = d == "left" || d == "right" ? "_attack_right"
                               : d == "up"                 ? "_attack_up"
                               : d == "down"               ? "_attack_down"
                                                           : "";
    const std::string name = t + (t == "trap" ? "_idle" : "") + suffix;
    Trap* trap = Factory()->Create<Trap>(EntryEpisode(), S("object"), ZN::Str(name));
    if (!Alive(trap))
        return;
    Factory()->SetTrap(trap);
    if (d == "right")
    {
        Vector3 s = trap->get_transform()->get_localScale();
        // The shared picture is used as loaded for left and mirrored for right. The x scale is set
        // to -1 outright, whatever it was before.
        trap->get_transform()->set_localScale(Vector3{-1.0f, s.y, s.z});
    }
    // Traps with a button are numbered from 1 and those without keep -1. With two living button
    // traps in the list, the new one gets 3. The count is taken before this trap's own SetTrap
    // call passes hasTrapButton to it.
    int32_t set = -1;
    if (hasTrapButton)
    {
        set = 1;
        for (int32_t i = 0; i < trapList->get_Count(); ++i)
            if (Alive(trapList->get_Item(i)) && trapList->get_Item(i)->hasButton)
                ++set;
    }
    Known<Trap>(trapList, trap);
    trap->SetTrap(ZN::Str(t), set, CountOf(openNumText), CountOf(closeNumText), trapDirectionText,
                  hasTrapButton);
    // The button is read after SetTrap has been told whether the trap has one. If it is null,
    // Known leaves the list alone.
    Known<Trap>(trapList, trap->button.Get());
}

// Makes an item from the chosen key. An item can be a fake: it is shown with one art key and
// carries another as its real one, picked from a second list over the same keys.
void MapEditorManager::GUIMakeWeapon()
{
    if (!enableItem)
        return;
    auto* itemTypes = Words({"weapon", "article", "citizen"});
    GUI::BeginGroup(R(0, 150, 250, 1000));
    GUI::Box(R(0, 0, 250, 170), S(""));
    itemTypeNum = GUI::SelectionGrid(R(0, 10, 250, 30), itemTypeNum, itemTypes, 3);
    // Each item type has its own key list, so an index from the old list would point to an
    // unrelated key. Going back to 0 makes the closed list below pick the first key of the new
    // type.
    if (itemTypeNum != preItemTypeNum)
        weaponIndexNumber = 0;
    preItemTypeNum = itemTypeNum;
    if (GUI::Button(R(0, 40, 250, 30), S("Make Item")))
    {
        Weapon* weapon =
            Factory()->Create<Weapon>(EntryEpisode(), S("object"), FindFileName(weaponAssetNameText));
        if (Alive(weapon))
        {
            Factory()->SetAtSpawnPoint(weapon);
            weapon->type = Word(itemTypes, itemTypeNum);
            // realItemArtKey is filled in either case; for an item that is not a fake it equals
            // the key chosen for its looks.
            weapon->realItemArtKey = isFakeItem ? realAssetNameText.Get() : weaponAssetNameText.Get();
            Known<Weapon>(weaponList, weapon);
        }
    }
    ListOf<String*>* keys =
        MapObjectContainer::GetSpriteKeyList(EntryEpisode(), S("object"), Word(itemTypes, itemTypeNum));
    GUIScrollView(R(100, 70, 250, 300), keys, weaponShow, weaponScrollViewVector, weaponIndexNumber,
                  weaponAssetNameText, 125.0f, (float)(ScreenH() - 400), S("object"));
    // The open first list covers the area from 100 down, where the toggle and the second list
    // stand, so these are drawn just while it is closed.
    if (!weaponShow)
    {
        isFakeItem = GUI::Toggle(R(0, 100, 250, 30), isFakeItem, S("Is Fake Item"));
        if (isFakeItem)
            GUIScrollView(R(100, 130, 250, 300), keys, realItemShow, realScrollViewVector, realIndexNumber,
                          realAssetNameText, 0.0f, 0.0f, S(""));
    }
    GUI::EndGroup();
}

void MapEditorManager::GUIMakeSpecialTile()
{
    if (!enableSpecial)
        return;
    GUI::BeginGroup(R(0, 180, 250, 80));
    GUI::Box(R(0, 0, 250, 80), S(""));
    const bool make = GUI::Button(R(0, 10, 250, 30), S("Make Special Tile"));
    specialTileTypeNum = GUI::SelectionGrid(R(0, 40, 250, 30), specialTileTypeNum, specialTypes, 3);
    if (make)
        MakeSpecialTile();
    GUI::EndGroup();
}

// A bush is a single tile without a number. Other types come as a pair, an enter tile and an exit
// tile, which share one set number.
void MapEditorManager::MakeSpecialTile()
{
    const std::string t = U(Word(specialTypes, specialTileTypeNum));
    SpecialTile* entry =
        Factory()->Create<SpecialTile>(EntryEpisode(), S("object"), ZN::Str(t == "bush" ? t : t + "_enter"));
    if (!Alive(entry))
        return;
    // For a bush this is the final type; for a pair it is replaced by the enter type further down.
    entry->type = ZN::Str(t);
    entry->get_transform()->set_position(Vector3{0.0f, 0.0f, -1.0f});
    if (t == "bush")
    {
        entry->setCount = -1;
        specialTileList->Add(entry);
        entry->SetSetCount();
        return;
    }
    const std::string enterType = t + "_enter", exitType = t + "_exit";
    // Pairs are numbered separately for each type. With two living enter tiles of this type in the
    // list, the new pair is number 3. The count runs before the new tile is added, so it does not
    // count itself.
    int32_t s = 1;
    for (int32_t i = 0; i < specialTileList->get_Count(); ++i)
        if (Alive(specialTileList->get_Item(i)) && U(specialTileList->get_Item(i)->type) == enterType)
            ++s;
    entry->type = ZN::Str(enterType);
    entry->setCount = s;
    // The enter tile has to be in the list before the loop below, because that loop finds the tile
    // to be paired by searching the list. If the exit cannot be made, the enter tile stays listed
    // without a partner.
    specialTileList->Add(entry);
    entry->SetSetCount();
    SpecialTile* exit = Factory()->Create<SpecialTile>(EntryEpisode(), S("object"), ZN::Str(exitType));
    if (!Alive(exit))
        return;
    // Links living enter tiles of this type that have no living partner, normally just the one
    // added above, and gives the exit the same number as its enter tile.
    for (int32_t i = 0; i < specialTileList->get_Count(); ++i)
    {
        SpecialTile* tile = specialTileList->get_Item(i);
        if (Alive(tile) && U(tile->type) == enterType && !Alive(tile->pairTile.Get()))
        {
            tile->pairTile = exit;
            exit->setCount = tile->setCount;
        }
    }
    exit->type = ZN::Str(exitType);
    specialTileList->Add(exit);
    exit->SetSetCount();
}

// ---------------------------------------------------------------- fences, doors, tiles, collections

void MapEditorManager::GUIMakeFence()
{
    // With no tile selected the panel is still drawn but disabled. With one, the toggles are
    // carried over to the tile on each pass and not just on a click.
    if (!enableFence)
        return;
    const bool tile = IsThereSelectedTile();
    GUI::set_enabled(tile);
    GUI::BeginGroup(R(0, 210, 250, 1000));
    GUI::Box(R(0, 0, 250, 110), S(""));
    // As wide as the panel: narrower, the label wraps under its toggles.
    GUI::Label(R(0, 10, 250, 30), S("SELECT FENCE DIRECTIONS"));
    isfenceDirectionLeft = GUI::Toggle(R(0, 40, 62.5f, 30), isfenceDirectionLeft, S("Left"));
    isfenceDirectionRight = GUI::Toggle(R(62.5f, 40, 62.5f, 30), isfenceDirectionRight, S("Right"));
    isfenceDirectionUp = GUI::Toggle(R(125, 40, 62.5f, 30), isfenceDirectionUp, S("Up"));
    isfenceDirectionDown = GUI::Toggle(R(187.5f, 40, 62.5f, 30), isfenceDirectionDown, S("Down"));
    // One key is handled per pass, in the order A, D, W, S.
    if (IsPressed(kKeyA))
        isfenceDirectionLeft = !isfenceDirectionLeft;
    else if (IsPressed(kKeyD))
        isfenceDirectionRight = !isfenceDirectionRight;
    else if (IsPressed(kKeyW))
        isfenceDirectionUp = !isfenceDirectionUp;
    else if (IsPressed(kKeyS))
        isfenceDirectionDown = !isfenceDirectionDown;
    GUIScrollView(R(100, 70, 250, 300),
                  MapObjectContainer::GetSpriteKeyListFromType(EntryEpisode(), S("bg"), S("fence")),
                  fenceShow, fenceViewVector, fenceIndexNumber, fenceNameString, 125.0f,
                  (float)(ScreenH() - 400), S("bg"));
    // Runs after the toggles, keys and list, so a change in any of them reaches the tile in the
    // same pass.
    if (tile)
        MirrorFenceToggles();
    GUI::EndGroup();
    // The enabled state is shared by all controls, so it has to be restored, or the panels and
    // buttons drawn later would be disabled too.
    GUI::set_enabled(true);
}

// Makes the four sides of the selected tile match the toggles: a set side gets the chosen fence
// and an unset side loses its fence. Code that selects another tile has to keep this in mind,
// since the next pass applies the current toggles to that tile.
void MapEditorManager::MirrorFenceToggles()
{
    if (!Alive(selectedTile.Get()))
        return;
    std::string name = U(FindFileName(fenceNameString));
    // The direction part is cut off, as AddFence gets the direction separately. A name "x_up" or
    // "x_right_2" becomes "x"; "_right" is looked for just when "_up" is absent, and a name with
    // neither stays whole.
    size_t cut = name.find("_up");
    if (cut == std::string::npos)
        cut = name.find("_right");
    if (cut != std::string::npos)
        name.resize(cut);
    // The order must follow FENCE_DIRECTION, whose value is taken as index + 1: left is 1, right
    // 2, up 3 and down 4.
    const bool set[] = {isfenceDirectionLeft, isfenceDirectionRight, isfenceDirectionUp,
                        isfenceDirectionDown};
    for (int32_t d = 0; d < 4; ++d)
    {
        const auto direction = (FENCE_DIRECTION)(d + 1);
        if (set[d])
            selectedTile->AddFence(direction, ZN::Str(name));
        else
            selectedTile->RemoveFence(direction);
    }
}

// Offers two kinds of door. "door" is made by a button together with a key, while the other kind
// is set on the sides of the selected tile by toggles, much like fences.
void MapEditorManager::GUIMakeDoor()
{
    if (!enableDoor)
        return;
    GUI::BeginGroup(R(0, 240, 250, 170));
    GUI::Box(R(0, 0, 250, 170), S(""));
    GUI::Label(R(0, 10, 250, 30), S("SELECT DOOR DIRECTIONS"));
    doorTypeNum = GUI::SelectionGrid(R(0, 40, 250, 30), doorTypeNum, Door::doorTypes, 2);
    if (U(Word(Door::doorTypes, doorTypeNum)) == "door")
    {
        // Cleared on each pass in this branch, so a switch back to the other kind starts with no
        // side set.
        isDoorDirectionLeft = isDoorDirectionRight = isDoorDirectionUp = isDoorDirectionDown = false;
        doorDirectionNum =
            GUI::SelectionGrid(R(0, 100, 250, 30), doorDirectionNum, Words({"right", "up"}), 2);
        if (GUI::Button(R(0, 70, 250, 30), S("Make Door And Key")))
            MakeDoorAndKey();
    }
    else
    {
        const bool tile = IsThereSelectedTile();
        GUI::set_enabled(tile);
        doorOpenNumText = GUI::TextField(R(0, 100, 250, 30), doorOpenNumText);
        doorCloseNumText = GUI::TextField(R(0, 130, 250, 30), doorCloseNumText);
        isDoorDirectionLeft = GUI::Toggle(R(0, 70, 62.5f, 30), isDoorDirectionLeft, S("Left"));
        isDoorDirectionRight = GUI::Toggle(R(62.5f, 70, 62.5f, 30), isDoorDirectionRight, S("Right"));
        isDoorDirectionUp = GUI::Toggle(R(125, 70, 62.5f, 30), isDoorDirectionUp, S("Up"));
        isDoorDirectionDown = GUI::Toggle(R(187.5f, 70, 62.5f, 30), isDoorDirectionDown, S("Down"));
        if (tile && Alive(selectedTile.Get()))
        {
            // As with fences, the order is tied to DOOR_DIRECTION through index + 1, and the tile
            // is brought into line with the toggles on each pass.
            const bool set[] = {isDoorDirectionLeft, isDoorDirectionRight, isDoorDirectionUp,
                                isDoorDirectionDown};
            for (int32_t d = 0; d < 4; ++d)
            {
                const auto direction = (DOOR_DIRECTION)(d + 1);
                if (!set[d])
                {
                    selectedTile->RemoveDoor(direction);
                    continue;
                }
                // SetDoor runs just when AddDoor returns a door. It gets the open and close
                // numbers as typed at this moment, with -1 for a field that holds no count.
                if (Door* door = selectedTile->AddDoor(direction, S("door_fence"), -1))
                    door->SetDoor(S("door_fence"), -1, CountOf(doorOpenNumText), CountOf(doorCloseNumText));
            }
        }
    }
    GUI::EndGroup();
    GUI::set_enabled(true);
}

// The number comes from the keys and not from the doors: with one key listed, the next door is
// number 2 and, for the right direction, loads "bg_door2_none_right".
void MapEditorManager::MakeDoorAndKey()
{
    const int32_t n = doorKeyList->get_Count() + 1;
    // A stage holds three doors with keys at most.
    if (n > 3)
        return;
    const bool right = doorDirectionNum == 0;
    Door* door =
        Factory()->Create<Door>(EntryEpisode(), S("bg"),
                                ZN::Str("bg_door" + std::to_string(n) + "_none_" + (right ? "right" : "up")));
    if (!Alive(door))
        return;
    // The direction is put in place before SetDoor runs, so it is there for the setup of the door.
    door->doorDirection = right ? DOOR_DIRECTION::Right : DOOR_DIRECTION::Up;
    Known<Door>(madeDoorList, door);
    door->SetDoor(S("door"), n, -1, -1);
    // The key is read after SetDoor. It must end up in doorKeyList, because the length of that
    // list gives the next door its number.
    Known<DoorKey>(doorKeyList, door->key.Get());
}

// Puts a decoration on the selected tile or flips that tile. Buttons and keys work as in the
// obstacle panel, with make going before flip.
void MapEditorManager::GUIMakeTile()
{
    if (!enableTile)
        return;
    const bool tile = IsThereSelectedTile();
    GUI::set_enabled(tile);
    GUI::BeginGroup(R(0, 270, 250, 1000));
    GUI::Box(R(0, 0, 250, 80), S(""));
    bool make = GUI::Button(R(0, 10, 250, 30), S("Make Tile Decoration"));
    bool flip = !make && GUI::Button(R(0, 40, 250, 30), S("Flip"));
    if (!make && !flip)
    {
        make = IsPressed(kKeyM);
        flip = !make && IsPressed(kKeyF);
    }
    if (make && tile && Alive(selectedTile.Get()))
    {
        // SetTileSprite hands back the tile to go on with, so the type and art key below are
        // written to that one and the selection follows it.
        selectedTile = tileFactory->SetTileSprite(selectedTile, EntryEpisode(), tileArtKey);
        selectedTile->type = S("deco");
        selectedTile->artKey = tileArtKey;
    }
    if (flip && Alive(selectedTile.Get()))
        selectedTile->Flip();
    GUIScrollView(R(100, 70, 250, 300), MapObjectContainer::GetSpriteKeyList(EntryEpisode(), S("deco")),
                  tileShow, tileScrollViewVector, tileIndex, tileArtKey, 125.0f, (float)(ScreenH() - 450),
                  S("deco"));
    GUI::EndGroup();
    GUI::set_enabled(true);
}

void MapEditorManager::GUIMakeCollection()
{
    if (!enableCollection)
        return;
    GUI::BeginGroup(R(0, 300, 250, 1000));
    GUI::Box(R(0, 0, 250, 80), S(""));
    if (GUI::Button(R(0, 10, 250, 30), S("Make Collection")))
    {
        // The key is the one held from earlier passes, as the list below is drawn after the button
        // has been handled.
        Collection* made =
            Factory()->CreateFromKey<Collection>(EntryEpisode(), S("object"), collectionArtKey);
        if (Alive(made))
        {
            Factory()->SetAtSpawnPoint(made);
            Known<Collection>(collectionList, made);
        }
    }
    GUIScrollView(R(100, 40, 250, 300),
                  MapObjectContainer::GetSpriteKeyListFromType(EntryEpisode(), S("object"), S("collection")),
                  collectionScrollShow, collectionScrollVector, collectionIndex, collectionArtKey, 125.0f,
                  (float)(ScreenH() - 450), S("object"));
    GUI::EndGroup();
}

// ---------------------------------------------------------------- screen controls

void MapEditorManager::GUIPlayButton()
{
    const float w = (float)ScreenW(), h = (float)ScreenH();
    if (!GUI::Button(R(w - 250, h - 200, 250, 100), S("PLAY")))
        return;
    GameStage::CheckPointManager::resetCheckPoint = true;
    Save();
    // A refused save leaves the editor where it is (Co_Start ends at once).
    StartCoroutine(Co_Start());
}

// Shared by the map and the stage mode. A press on SAVE stores at once when CheckFileExist finds
// no file; otherwise nothing is written, and the dialog, shown while isFileExist is set, leaves
// the choice to YES or NO.
void MapEditorManager::DrawSaveDialog(const char* type, bool stageMode)
{
    const int32_t w = ScreenW(), h = ScreenH();
    if (GUI::Button(R((float)(w - 250), (float)(h - 100), 250, 100), S("SAVE")))
    {
        if (!CheckFileExist(S(type)))
        {
            if (stageMode)
                SaveStageMode();
            else
                Save();
        }
    }
    if (!isFileExist)
        return;
    // The dialog stands with its foot on the middle of the screen: 300 wide, 150 high, with the
    // two buttons filling its lowest 50.
    const float cx = (float)(w / 2), cy = (float)(h / 2);
    GUI::Box(R(cx - 150, cy - 150, 300, 150), S("\n\nThere is a File Already Exist.\n Are you going on?"));
    if (GUI::Button(R(cx - 150, cy - 50, 150, 50), S("YES")))
    {
        // Cleared before the save, so the dialog is closed however the save turns out.
        isFileExist = false;
        if (stageMode)
            SaveStageMode();
        else
            Save();
    }
    if (GUI::Button(R(cx, cy - 50, 150, 50), S("NO")))
        isFileExist = false;
}

void MapEditorManager::GUISaveButton()
{
    DrawSaveDialog("stage_data", false);
}

void MapEditorManager::GUIStageSpotSave()
{
    DrawSaveDialog("stage_spot_data", true);
}

// Measures the text, wraps and shrinks it if needed, draws it and returns the panel's rectangle,
// which is 10 larger than the text on each side.
Rect GameMapFiles::DrawEditorNotice(String* text)
{
    // The plain style writes black, which vanishes on the editor's dark
    // background and on dark tiles: the notice is white on a dark panel
    // as wide as its text.
    auto style = nabrix::New<VelmoEngine::GUIStyle>();
    int32_t fontSize = 50;
    style->set_fontSize(fontSize);
    style->get_normal()->set_textColor(VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    const float w = (float)ScreenW(), h = (float)ScreenH();
    // The text keeps 20 points from every edge (its panel 10).
    const float edge = 20.0f;
    auto content = nabrix::New<VelmoEngine::GUIContent>();
    content->set_text(text);
    // Measured before word wrap is switched on, so this is the size of the text with just its own
    // line breaks.
    const VelmoEngine::Vector2 size = style->CalcSize(content);
    float width = size.x, height = size.y;
    if (width > w - 2 * edge)
    {
        // Too long for one line: wrapped to the screen, smaller while the
        // lines would run past its foot.
        style->set_wordWrap(true);
        // The lower bound of 1 keeps the width positive on a screen narrower than the two edges
        // together.
        width = std::max(w - 2 * edge, 1.0f);
        height = style->CalcHeight(content, width);
        // The size goes down from 50 in steps of 5 and stops at 10. Text that is still too high at
        // 10 is drawn as it is.
        while (height > h - 2 * edge && fontSize > 10)
        {
            fontSize -= 5;
            style->set_fontSize(fontSize);
            height = style->CalcHeight(content, width);
        }
    }
    // Starts 300 left of the middle and moves further left if the text would pass the right edge.
    // On a screen 1280 wide, a text of 600 starts at 340 and one of 1000 at 260. The outer max
    // comes last, so the left edge wins when both cannot be kept.
    const float x = std::max(edge, std::min((float)(ScreenW() / 2 - 300), w - edge - width));
    const float y = std::max(edge, std::min((float)(ScreenH() / 2 - 200), h - edge - height));
    // Twice: the skin's box is half see-through.
    const Rect panel = R(x - 10, y - 10, width + 20, height + 20);
    GUI::Box(panel, S(""));
    GUI::Box(panel, S(""));
    GUI::Label(R(x, y, width, height), text, style);
    return panel;
}

void MapEditorManager::GUINotice()
{
    // Set before the test, so the shared style has this size with or without a notice. The notice
    // itself is drawn with a style of its own.
    VelmoEngine::GUIStyle::get_none()->set_fontSize(50);
    if (!isNotice)
        return;
    DrawEditorNotice(noticeText);
}

void MapEditorManager::GUIDeleteButton()
{
    MapObject* marked = rightButtonSelectedMapObject.Get();
    if (!Alive(marked))
        return;
    auto* camera = nabrix::Cast<Sk2D::sk2dCamera>(sk2dCam.Get());
    if (!Alive(camera) || camera->get_ScreenCamera() == nullptr)
        return;
    // Beside the marked object's top right corner, clear of the object, so
    // the right click that marks or unmarks it never lands on the button;
    // and only the left button deletes.
    Vector3 corner = marked->get_transform()->get_position();
    // The offset grows with the object's size, which counts as at least 1: sizes 0 and 1 both give
    // 0.16 and size 3 gives 0.48.
    corner.x += 0.16f * (float)std::max(marked->sizeX, 1);
    corner.y += 0.16f * (float)std::max(marked->sizeY, 1);
    const Vector3 p = camera->get_ScreenCamera()->WorldToScreenPoint(corner);
    // Screen points count y from the bottom and the GUI counts from the top, so y is turned over.
    // With a height of 720 and p.y at 500, the button spans 190 to 220, its foot level with the
    // corner.
    const bool clicked = GUI::Button(R(p.x + 4, (float)ScreenH() - p.y - 30, 100, 30), S("Delete"));
    // The release is tested as well as the held state, since a button reports its click when the
    // mouse button comes up, and by then it is no longer held.
    const bool rightButton = VelmoEngine::Input::GetMouseButton(1) || VelmoEngine::Input::GetMouseButtonUp(1);
    if (clicked && !rightButton)
        DeleteMapObject(marked->get_gameObject());
}

void MapEditorManager::GUICameraZoomSlider()
{
    const float h = (float)ScreenH();
    GUI::Label(R(0, h - 130, 250, 30), S("Camera Size"));
    // The slider's value is written to the camera on each pass, so a zoom set elsewhere lasts only
    // if cameraSize is changed along with it. A higher value means more pixels per meter and so a
    // closer view.
    cameraSize = GUI::HorizontalSlider(R(0, h - 100, 250, 50), cameraSize, 50.0f, 200.0f);
    auto* camera = nabrix::Cast<Sk2D::sk2dCamera>(sk2dCam.Get());
    if (Alive(camera) && camera->get_CameraSettings() != nullptr)
        camera->get_CameraSettings()->orthographicPixelsPerMeter = cameraSize;
}

void MapEditorManager::GUIResetButton()
{
    if (GUI::Button(R(0, (float)ScreenH() - 50, 250, 50), S("RESET")))
        Reset();
}

// ---------------------------------------------------------------- stage spots

void MapEditorManager::GUIMakeStageSpot()
{
    GUI::BeginGroup(R(0, 0, 250, 200));
    GUI::set_enabled(IsThereSelectedTile());
    GUI::Box(R(0, 0, 250, 250), S(""));
    // The click is kept until the fields below have been read, so the spot is made from the values
    // of this pass.
    const bool make = GUI::Button(R(0, 10, 250, 30), S("Make Stage Spot"));
    stageType = GUI::SelectionGrid(R(0, 40, 250, 30), stageType, Words({"normal", "hidden"}), 2);
    spotID = GUI::TextField(R(0, 70, 250, 30), spotID);
    stageID = GUI::TextField(R(0, 100, 250, 30), stageID);
    stagePrerequisiteType = GUI::SelectionGrid(R(0, 130, 250, 30), stagePrerequisiteType,
                                               Words({"stageClear", "collectionComplete", "none"}), 3);
    stagePrerequisiteValue = GUI::TextField(R(0, 160, 250, 30), stagePrerequisiteValue);
    GUI::EndGroup();
    GUI::set_enabled(true);
    // Called after the group is closed and the controls are enabled again, because MakeStageSpot
    // can throw and would otherwise leave both undone.
    if (make)
        MakeStageSpot();
}

// Makes a spot with its label from the panel's fields, places it on the selected tile, lists it
// and renews the links between spots. Returns null when the prerequisite value is not a whole
// number, which applies to the type "none" as well.
StageSpotData* MapEditorManager::MakeStageSpot()
{
    // The value is read first: a spot that cannot be filled leaves nothing
    // behind in the scene.
    std::optional<int32_t> value = ParseDecimalInt32(U(stagePrerequisiteValue), NumberSpaces::kParse);
    if (!value)
    {
        VelmoEngine::Debug::LogError(ZN::Str("Make Stage Spot: the prerequisite value '" +
                                             U(stagePrerequisiteValue) + "' is not a whole number"));
        return nullptr;
    }
    auto go = nabrix::New<VelmoEngine::GameObject>();
    StageSpotData* spot = go->AddComponent<StageSpotData>().Get();
    auto* label = nabrix::Cast<Sk2D::sk2dTextMesh>(VelmoEngine::Object::Instantiate(textMesh.Get()).Get());
    if (!Alive(label))
    {
        // The spot's object already exists at this point, so it is destroyed before the throw and
        // no empty object stays in the scene.
        VelmoEngine::Object::Destroy(go);
        nabrix::Throw<System::NullReferenceException>(S("the editor has no label for stage spots"));
    }
    label->set_text(spotID);
    // The word lists here repeat those of GUIMakeStageSpot and must keep the same order, as the
    // selections are mere indices into them.
    spot->type = Word(Words({"normal", "hidden"}), stageType);
    spot->spotID = spotID;
    spot->stageID = stageID;
    spot->prerequisiteType = Word(Words({"stageClear", "collectionComplete", "none"}), stagePrerequisiteType);
    spot->SetPrerequisiteValue(spot->prerequisiteType, *value);
    spot->text = label;
    // Without a living tile and factory, the spot is still listed, but it gets no coordinates here
    // and its label is not moved.
    if (Alive(selectedTile.Get()) && Alive(tileFactory.Get()))
    {
        Tile* tile = tileFactory->GetTileFromPosition(selectedTile->_x, selectedTile->_y);
        if (tile != nullptr)
        {
            spot->X = tile->_x;
            spot->Y = tile->_y;
            const Vector3 p = tile->get_transform()->get_position();
            label->get_transform()->set_position(Vector3{p.x, p.y, -2.0f});
            tile->DoHilightForMapObjectPlaced();
            Log("Spot Data Saved");
        }
    }
    stageSpotDataList->Add(spot);
    // All pairs are gone through again because the new spot can be the one before or the one after
    // a spot that exists, whichever was made first.
    for (int32_t j = 0; j < stageSpotDataList->get_Count(); ++j)
        for (int32_t k = 0; k < stageSpotDataList->get_Count(); ++k)
        {
            StageSpotData* a = stageSpotDataList->get_Item(j);
            StageSpotData* b = stageSpotDataList->get_Item(k);
            if (!Alive(a) || !Alive(b))
                continue;
            // The next spot is found by text and not by arithmetic: "1" is appended to the ID, so
            // "2" leads to "21" and not to "3". Both spots must be normal, and if two spots share
            // the matching ID, the later one in the list wins.
            if (U(b->spotID) == U(a->spotID) + "1" && U(a->type) == "normal" && U(b->type) == "normal")
                a->nextText = b->text;
        }
    return spot;
}
