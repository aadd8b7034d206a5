// Door fences, key spots and items on the zombies' test stage.
#include "Game/Actors/DoorManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Data/UserData.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Tests/Game/Actors/StageObjectTestSupport.h"

namespace ZombieTests
{
namespace
{
using GameActors::DoorManager;
using GameActors::ItemManager;
using GameActors::KeyCheck;
using GameActors::KeyManager;

// Drives doors, key spots and items by calling their script methods and trigger handlers directly,
// then reads the clip, collider, block flags and lists they leave behind. The fixture builds each
// object with its fields filled in before the first frame runs, and TearDown clears the static
// state the tests share. This table gives a door's animator all eight clips, and Look tells the
// phases apart by parts of these names, so a renamed clip changes what Look returns.
const char* const kDoorClips[] = {"door_fence_to_open_right",  "door_fence_open_right",
                                  "door_fence_to_close_right", "door_fence_close_right",
                                  "door_fence_to_open_up",     "door_fence_open_up",
                                  "door_fence_to_close_up",    "door_fence_close_up"};

// Each helper puts its object at a tile position, attaches what the script reaches for and runs
// one frame, so a test gets a script that has already started.
class DoorKeyItemTest : public StageObjectTest
{
protected:
    // A door fence as the stage builds it; `turn` is the stage file's
    // "open,closed".
    DoorManager* MakeDoor(float x, float y, const std::string& direction, const std::string& turn)
    {
        VelmoEngine::GameObject* root = Managed(MakeGameObject("Door"));
        PutAt(root, x, y);
        // The collider and the animator sit on this child, not on the door's root.
        VelmoEngine::GameObject* art = Child(root, "Art");
        art->AddComponent<VelmoEngine::BoxCollider2D>();
        Animator(art, {kDoorClips[0], kDoorClips[1], kDoorClips[2], kDoorClips[3], kDoorClips[4],
                       kDoorClips[5], kDoorClips[6], kDoorClips[7]});
        auto* door = root->AddComponent<DoorManager>().Get();
        auto record = nabrix::New<GameMapFiles::DoorData>();
        record->_type = ZN::Str("door_fence");
        record->_direction = ZN::Str(direction);
        record->_turn = ZN::Str(turn);
        // The record goes in before the frame below, so the door already has its direction and
        // turn lengths when it starts.
        door->SetDoorState(record);
        RunFrame();
        return door;
    }

    // The clip after a move, shortened: w opening warning, O open,
    // c closing warning, C closed; then # for a shut collider, _ for open.
    static std::string Look(DoorManager* door)
    {
        // The order of the tests matters: "door_fence_to_open_right" also contains "_open_", so
        // the two warnings must be matched before the plain phases. A clip that matches none gives
        // "-".
        const std::string clip = ClipOf(door->skAnimator);
        std::string out = clip.find("to_open") != std::string::npos    ? "w"
                          : clip.find("to_close") != std::string::npos ? "c"
                          : clip.find("_open_") != std::string::npos   ? "O"
                          : clip.find("_close_") != std::string::npos  ? "C"
                                                                       : "-";
        return out + (door->boxcollider->get_enabled() ? "#" : "_");
    }

    KeyManager* Keys()
    {
        // The static instance is pointed at this manager by hand. Tests with key spots call this
        // before Spot.
        auto* keys = AddScript<KeyManager>(*MakeGameObject("KeyManager"));
        KeyManager::instance = keys;
        return keys;
    }

    // setNum is both the number of the key that opens the spot and the number recorded once it is
    // open.
    KeyCheck* Spot(int setNum, float x, float y, const std::string& afterClip = "fire_after")
    {
        VelmoEngine::GameObject* root = Managed(MakeGameObject("Lock"));
        PutAt(root, x, y);
        auto* spot = root->AddComponent<KeyCheck>().Get();
        spot->box = root->AddComponent<VelmoEngine::BoxCollider2D>();
        spot->SetNum = setNum;
        spot->afterClip = ZN::Str(afterClip);
        spot->sfxFire = root->AddComponent<VelmoEngine::AudioSource>();
        // Starts at full volume, so a later 0 shows that the spot itself turned the sound down.
        spot->sfxFire->set_volume(1.0f);
        spot->holeMesh = root->AddComponent<VelmoEngine::MeshRenderer>();
        RunFrame();
        return spot;
    }

    ItemManager* Item(ItemManager::ItemType type, float x, float y, const char* artKey, int keyNum = 0)
    {
        VelmoEngine::GameObject* root = Managed(MakeGameObject("Item"));
        PutAt(root, x, y);
        auto* item = root->AddComponent<ItemManager>().Get();
        item->itemType = type;
        item->itemArtKey = ZN::Str(artKey);
        item->KeyNum = keyNum;
        // Set before the frame, together with the item's type, art key and key number, so that the
        // item starts with all of them in place.
        stage->playerManager = player;
        RunFrame();
        return item;
    }

    void TearDown() override
    {
        // Statics outlive the fixture: a manager or costume left here would reach into the next
        // test.
        KeyManager::instance = nullptr;
        GameData::UserData::costumeNum = 0;
        StageObjectTest::TearDown();
    }
};

struct CycleCase
{
    const char* turn; // open, closed
    const char* direction;
    // One look for each of the seven moves, each followed by a space, the last one too, because
    // the loop appends it that way.
    const char* looks;
};

TEST_F(DoorKeyItemTest, DoorFencesCycleWithAWarningInTheLastMoveOfEachPhase)
{
    // Doors start closed. With "3,2" the closed phase has one move left after move 1 (w#), move 2
    // opens, moves 2 to 4 are the open phase with the warning on its last (c_), and move 5 closes.
    // The collider changes only with the phase, never with a warning.
    const CycleCase cases[] = {
        {"3,2", "left", "w# O_ O_ c_ C# w# O_ "}, // closed 2, open 3
        {"1,1", "up", "c_ w# c_ w# c_ w# c_ "},   // every move switches; the warning replaces the clip
        {"1,0", "down", "c_ C# c_ C# c_ C# c_ "}, // closed 0 opens on the first move
    };
    for (const CycleCase& c : cases)
    {
        SCOPED_TRACE(c.turn);
        DoorManager* door = MakeDoor(4, 4, c.direction, c.turn);
        std::string looks;
        for (int move = 0; move < 7; ++move)
        {
            door->Interchange();
            looks += Look(door) + " ";
        }
        EXPECT_EQ(looks, c.looks);
        // Only two sets of art are used here: a left door plays the "_right" clips, up and down
        // doors the "_up" clips.
        const std::string edge = std::string(c.direction) == "left" ? "_right" : "_up";
        EXPECT_EQ(ClipOf(door->skAnimator).substr(ClipOf(door->skAnimator).size() - edge.size()), edge);
    }
}

TEST_F(DoorKeyItemTest, AnOpeningDoorClearsOnlyTheBlockItHeld)
{
    struct Case
    {
        const char* direction;
        float px, py;
        const char* stillBlocked; // of L R U D
    };
    // A door on the left edge of tile 4,4 holds back a player on 4,4 going left and one on 3,4
    // going right, so opening it clears L or R. From 5,4 that edge is out of reach and all four
    // flags stay, as they do for a direction the door does not know.
    const Case cases[] = {
        {"left", 4, 4, "RUD"}, {"left", 3, 4, "LUD"}, {"left", 5, 4, "LRUD"}, {"right", 5, 4, "RUD"},
        {"up", 4, 5, "LRU"},   {"down", 4, 3, "LRD"}, {"down", 4, 4, "LRU"},  {"sideways", 4, 4, "LRUD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.direction) + " " + Fmt(c.px) + "," + Fmt(c.py));
        // Closed for one move and open for two: the first move opens the door, the second only
        // warns and the third shuts it.
        DoorManager* door = MakeDoor(4, 4, c.direction, "2,1");
        PlayerAt(c.px, c.py);
        // All four flags are set first, so a flag cleared by mistake shows up as a missing letter.
        player->isBlockLeft = player->isBlockRight = player->isBlockUp = player->isBlockDown = true;
        door->Interchange();
        ASSERT_TRUE(door->doorState->_isOpenDoor);
        auto blocked = [this]
        {
            // Letters come in the fixed order L, R, U, D; the expected strings must keep it.
            return std::string(player->isBlockLeft ? "L" : "") + (player->isBlockRight ? "R" : "") +
                   (player->isBlockUp ? "U" : "") + (player->isBlockDown ? "D" : "");
        };
        EXPECT_EQ(blocked(), c.stillBlocked);
        door->Interchange();
        door->Interchange();
        EXPECT_FALSE(door->doorState->_isOpenDoor);
        EXPECT_EQ(blocked(), c.stillBlocked) << "closing sets no flag";
    }
}

TEST_F(DoorKeyItemTest, ARestoredDoorShowsTheClipAndColliderOfItsSnapshot)
{
    struct Case
    {
        bool open;
        int curTurn;
        const char* look;
    };
    // Open 3, closed 2.
    const Case cases[] = {{true, 2, "c_"}, {true, 0, "O_"}, {false, 1, "w#"}, {false, 0, "C#"}};
    // _curTurn counts the moves already spent in a phase, and the warning shows when it reaches
    // the length less one: 2 of 3 when open, 1 of 2 when closed. The clip must come from the
    // restored state alone, as no move is made.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.open) + " " + std::to_string(c.curTurn));
        DoorManager* door = MakeDoor(4, 4, "left", "3,2");
        door->doorState->_isOpenDoor = c.open;
        door->doorState->_curTurn = c.curTurn;
        door->LoadSaveData();
        EXPECT_EQ(Look(door), c.look);
    }
}

TEST_F(DoorKeyItemTest, TheKeyManagerCountsSlotsAndKeysOneToThree)
{
    KeyManager* keys = Keys();
    // A count above three marks nothing, not even the first slot, while 2 marks slots 1 and 2.
    keys->SetKeyStage(5);
    EXPECT_FALSE(keys->isKeyStage1);
    keys->SetKeyStage(2);
    EXPECT_TRUE(keys->isKeyStage1 && keys->isKeyStage2);
    EXPECT_FALSE(keys->isKeyStage3);
    keys->SetKeyStage(1);
    EXPECT_TRUE(keys->isKeyStage2) << "slots already marked stay";
    // Numbers just outside 1 to 3 are ignored both when a key is given and when it is asked for.
    for (int num : {0, 4})
    {
        keys->GetKey(num);
        EXPECT_FALSE(keys->GetKeyInfo(num));
    }
    keys->GetKey(3);
    EXPECT_TRUE(keys->GetKeyInfo(3));
    keys->UseKey(3);
    EXPECT_FALSE(keys->GetKeyInfo(3));
}

TEST_F(DoorKeyItemTest, AKeySpotBlocksUntilThePlayerBringsItsKeyAndOpensOnce)
{
    KeyManager* keys = Keys();
    GameStage::CheckPointManager* checkPoints = CheckPoints();
    KeyCheck* fire = Spot(1, 4, 4);
    auto* left = Tagged("PlayerArea", 5, 4, "LeftArea");
    auto* body = Tagged("Player", 4, 4);

    fire->OnTriggerStay2D(left);
    EXPECT_TRUE(player->isBlockLeft) << "no key: the side is blocked";
    fire->OnTriggerExit2D(left);
    EXPECT_FALSE(player->isBlockLeft);

    keys->GetKey(1);
    fire->OnTriggerStay2D(left);
    EXPECT_FALSE(player->isBlockLeft) << "with the key the move is allowed";
    // Only the player's body opens the spot; the side area above merely left the way free and did
    // not spend the key.
    fire->OnTriggerStay2D(body);
    EXPECT_FALSE(keys->isGetKey1) << "the key is used";
    EXPECT_FALSE(fire->box->get_enabled());
    EXPECT_TRUE(fire->isExtinguishFire);
    EXPECT_EQ(fire->sfxFire->get_volume(), 0.0f);
    // The count is asserted first, since reading item 0 of an empty list would fail.
    ASSERT_EQ(checkPoints->openedDoorSetNumList->get_Count(), 1);
    EXPECT_EQ(checkPoints->openedDoorSetNumList->get_Item(0), 1);
    // The physics step that opened the spot still delivers its stay with the
    // side area walking in behind the player: the open spot blocks nothing.
    auto* up = Tagged("PlayerArea", 4, 3, "UpArea");
    // Key 1 is already spent, so a spot that looked only for its key would block here.
    fire->OnTriggerStay2D(up);
    EXPECT_FALSE(player->isBlockUp) << "an open spot no longer blocks";

    // A restart from a checkpoint puts a cut wire back without a key.
    KeyCheck* wire = Spot(3, 6, 6);
    // Restoring must not record the spot again, so the list still holds just the number of the
    // fire.
    wire->LoadSaveData();
    EXPECT_FALSE(wire->box->get_enabled());
    EXPECT_EQ(checkPoints->openedDoorSetNumList->get_Count(), 1);

    // The ladder lies across for an after-clip with "up" in it.
    KeyCheck* hole = Spot(2, 7, 7, "hole_after_up");
    hole->LoadSaveData();
    EXPECT_FALSE(hole->holeMesh->get_enabled());
}

TEST_F(DoorKeyItemTest, TheFireCracklesLouderTheCloserThePlayerStands)
{
    Keys();
    KeyCheck* fire = Spot(1, 0, 0);
    GameData::UserData::enableSFX = true;
    struct Case
    {
        float x, y, volume;
    };
    // The steps include their outer limit: distance 1 still gives 1.0, 2 gives 0.7 and 3 gives
    // 0.3. Tile 1,1 is about 1.41 away and falls in the second step; 3,0.1 is just past 3 and is
    // silent.
    const Case cases[] = {{0, 0, 1.0f}, {1, 0, 1.0f}, {2, 0, 0.7f},
                          {1, 1, 0.7f}, {3, 0, 0.3f}, {3, 0.1f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Fmt(c.x) + "," + Fmt(c.y));
        PlayerAt(c.x, c.y);
        fire->SFXFireCheck();
        EXPECT_EQ(fire->sfxFire->get_volume(), c.volume);
    }
    GameData::UserData::enableSFX = false;
    // Back on the fire's own tile, where the first case gave 1.0, so the silence can come only
    // from the switch.
    PlayerAt(0, 0);
    fire->SFXFireCheck();
    EXPECT_EQ(fire->sfxFire->get_volume(), 0.0f) << "sound effects off";
}

TEST_F(DoorKeyItemTest, BubbleKeysFollowTheCostume)
{
    struct Case
    {
        int costume;
        const char* artKey;
        const char* bubble;
    };
    // Costume 0 leaves the key as it is. Any other costume here gives "ep" and 100 plus its
    // number: 3 turns the leading "ep1" into "ep103", and a key without such a start gets "ep102_"
    // put in front.
    const Case cases[] = {
        {0, "ep1_item_bat", "ep1_item_bat"}, {3, "ep1_item_bat", "ep103_item_bat"}, {2, "bat", "ep102_bat"}};
    for (const Case& c : cases)
    {
        GameData::UserData::costumeNum = c.costume;
        EXPECT_EQ(ZN::Utf8(ItemManager::GetBubbleArtKey(ZN::Str(c.artKey))), c.bubble);
    }
}

TEST_F(DoorKeyItemTest, ATakenKeyRisesAboveThePlayerAndGoes)
{
    KeyManager* keys = Keys();
    GameStage::CheckPointManager* checkPoints = CheckPoints();
    ItemManager* key = Item(ItemManager::ItemType::Key, 3, 3, "ep1_key", 2);
    PlayerAt(3, 3);
    key->OnTriggerEnter2D(Tagged("Player", 3, 3));
    EXPECT_TRUE(keys->isGetKey2);
    ASSERT_EQ(checkPoints->deleteItemList->get_Count(), 1);
    // The list holds the place where the key lay, not a point on its way up.
    EXPECT_EQ(checkPoints->deleteItemList->get_Item(0), (Vector3{3, 3, 0}));
    VelmoEngine::GameObject* go = key->get_gameObject();
    float highest = 0.0f;
    int frames = 0;
    // The cap of 200 frames, 4 s at 0.02 s each, makes a key that never goes fail the check below
    // instead of hanging the test.
    for (; frames < 200 && VelmoEngine::Object::op_Implicit(go); ++frames)
    {
        // Read before the frame runs, because that frame may destroy the object.
        highest = std::max(highest, go->get_transform()->get_position().y);
        RunFrame(0.02);
    }
    EXPECT_FALSE(VelmoEngine::Object::op_Implicit(go));
    EXPECT_GT(frames, 60) << "about 1.3 s of rise, settle and fade";
    EXPECT_NEAR(highest, 3 + 2.2f, 0.01f) << "a tile above the head";
}

TEST_F(DoorKeyItemTest, AWeaponIsTakenIntoThePlayersHand)
{
    CheckPoints();
    ItemManager* weapon = Item(ItemManager::ItemType::Weapon, 2, 2, "ep1_item_bat");
    // A side area reaches the item from the next tile, so it must not count as standing on it.
    weapon->OnTriggerEnter2D(Tagged("PlayerArea", 3, 2, "LeftArea"));
    EXPECT_FALSE(player->playerState.isGetWeapon) << "beside it: only the flash";
    EXPECT_TRUE(weapon->isFlash);
    weapon->OnTriggerEnter2D(Tagged("Player", 2, 2));
    EXPECT_TRUE(player->playerState.isGetWeapon);
}

TEST_F(DoorKeyItemTest, CitizensFadeOnlyWhenRescuedOrKilled)
{
    GameStage::CheckPointManager* checkPoints = CheckPoints();
    ItemManager* rescued = Item(ItemManager::ItemType::Citizen, 2, 2, "citizen1");
    rescued->OnTriggerEnter2D(Tagged("Player", 2, 2));
    // Touching a citizen records it as taken at once, though the object stays on the stage.
    EXPECT_EQ(checkPoints->deleteItemList->get_Count(), 1);
    RunFrames(100);
    EXPECT_TRUE(VelmoEngine::Object::op_Implicit(rescued->get_gameObject())) << "stays until rescued";
    rescued->CitizenRescueEffect(1.0f);
    // Fetched while the citizen still exists; afterwards only this reference is tested for
    // destruction.
    VelmoEngine::GameObject* go = rescued->get_gameObject();
    RunFrames(20);
    EXPECT_TRUE(VelmoEngine::Object::op_Implicit(go));
    RunFrames(80);
    EXPECT_FALSE(VelmoEngine::Object::op_Implicit(go)) << "0.5 s, then a 1 s fade";

    struct Case
    {
        float scaleX;
        float x;
        float facing;
    };
    // Scale 1 shifts the citizen 0.3 to the left (5 to 4.7) and turns it to -1, and scale -1
    // mirrors both. At 0.5 it stays in place and faces 1.
    const Case cases[] = {{1.0f, 4.7f, -1.0f}, {-1.0f, 5.3f, 1.0f}, {0.5f, 5.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scaleX);
        ItemManager* citizen = Item(ItemManager::ItemType::Citizen, 5, 5, "citizen2");
        // The coroutine turns this child, so it must be set before the start.
        citizen->citizenRoot = Child(citizen->get_gameObject(), "Body");
        // A coroutine runs up to its first yield as it is started, so the shift and the turn can
        // be checked without a frame in between.
        citizen->StartCoroutine(citizen->CoCitizenDie(c.scaleX));
        EXPECT_EQ(citizen->get_transform()->get_position().x, c.x);
        EXPECT_EQ(citizen->citizenRoot->get_transform()->get_localScale().x, c.facing);
        VelmoEngine::GameObject* body = citizen->get_gameObject();
        RunFrames(140);
        EXPECT_TRUE(VelmoEngine::Object::op_Implicit(body)) << "3 s of death";
        RunFrames(80);
        EXPECT_FALSE(VelmoEngine::Object::op_Implicit(body));
    }
}
} // namespace
} // namespace ZombieTests
