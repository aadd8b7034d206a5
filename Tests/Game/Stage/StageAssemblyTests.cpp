// The stage built from its records: the layout, the depth of every kind,
// each builder's prefab choice and registries, the weather and the crows
// with a seeded generator, and records no prefab is made for.
#include <filesystem>
#include <iterator>
#include <sstream>
#include <vector>

#include "Game/Actors/DoorManager.h"
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/CollectionManager.h"
#include "Game/Data/MissionManager.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/TipInput.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Game/Stage/StageTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

namespace StageAssemblyTests
{

namespace StageAssemblyScripts
{
// Stands in for the rain's particle system: records what the stage asks of it.
struct RecordingRain : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(RecordingRain);
    // Zero stands for a rate that was never set; the rain test relies on it for stages that stay
    // dry.
    float rate;
    int32_t plays;
    void set_emissionRate(float value) { rate = value; }
    void Play(bool withChildren)
    {
        // Counts only the calls that also start the child systems, so a stage that played the rain
        // without them would show up as zero plays.
        if (withChildren)
            plays++;
    }
};

// On the crow prefab: every crow made counts itself.
struct CrowProbe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CrowProbe);
    // Holds the probes in the order they woke, which the crow test compares with the order of its
    // replayed rolls. The list is static and outlives a scene, so it has to be cleared before the
    // crows of a stage are counted.
    static std::vector<CrowProbe*> made;
    void Awake() { made.push_back(this); }
};
std::vector<CrowProbe*> CrowProbe::made;
} // namespace StageAssemblyScripts

using StageAssemblyScripts::CrowProbe;
using StageAssemblyScripts::RecordingRain;

NABRIX_DEFINE_CLASS(RecordingRain, VelmoEngine::ScriptBehaviour, "Game", "StageAssemblyTests",
                    "RecordingRain")
{
    b.Field<&RecordingRain::rate>("rate");
    b.Field<&RecordingRain::plays>("plays");
    b.Method<&RecordingRain::set_emissionRate>("set_emissionRate");
    b.Method<&RecordingRain::Play>("Play");
}

NABRIX_DEFINE_CLASS(CrowProbe, VelmoEngine::ScriptBehaviour, "Game", "StageAssemblyTests", "CrowProbe")
{
    b.Method<&CrowProbe::Awake>("Awake");
}

namespace
{
using namespace StageTests;
using GameMapFiles::StageData;
using VelmoEngine::Vector3;
using ManagedGameObject = VelmoEngine::GameObject;

// The stage records name art by the key in the second column, and the clip is put together from
// the later ones. The key "rock" leads to "rock_idle_none", and "wood" to "wood_idle_right" or
// "wood_idle_up" depending on the edge. Keys such as "nowhere" are absent, for the tests of art
// without a row.
const std::string kArt = ArtRow(1, "zg", "1", "guard", "idle", "down", "TRUE") +
                         ArtRow(2, "rock", "1", "rock", "idle", "none", "FALSE") +
                         ArtRow(3, "black_wall", "1", "black", "idle", "none", "FALSE") +
                         ArtRow(4, "grass", "1", "grass", "idle", "none", "FALSE") +
                         ArtRow(5, "road_a", "1", "road", "idle", "none", "FALSE") +
                         ArtRow(6, "wood", "1", "wood", "idle", "none", "TRUE") +
                         ArtRow(7, "spikes", "1", "spikes", "on", "up", "FALSE") +
                         ArtRow(8, "gate", "1", "gate", "closed", "down", "TRUE") +
                         ArtRow(9, "hole", "1", "hole", "idle", "down", "TRUE") +
                         ArtRow(10, "knife", "1", "knife", "idle", "right", "FALSE") +
                         ArtRow(11, "citizen1_a", "1", "girl", "idle", "right", "TRUE") +
                         ArtRow(12, "coin", "1", "coin", "idle", "none", "TRUE") +
                         ArtRow(13, "flag", "1", "flag", "idle", "down", "FALSE") +
                         ArtRow(14, "key1", "1", "key", "idle", "none", "TRUE");

// Every clip the stages of these tests play, in each library.
const char* kClips[] = {
    "null",           "guard_idle_right", "guard_idle_down",   "rock_idle_none",  "grass_idle_none",
    "road_idle_none", "wood_idle_right",  "wood_idle_up",      "spikes_on_right", "spikes_on_up",
    "spikes_on_down", "gate_closed_up",   "gate_closed_right", "hole_idle_down",  "knife_idle_right",
    "coin_idle_none", "flag_idle_down",   "key_idle_none"};

// The stage's classes and the textures the costume service swaps.
inline void PreRegisterStageSceneClasses()
{
    PreRegisterSpriteClasses();
    PreRegisterEngineClass_Texture2D();
}

class StageSceneTest : public StageTest
{
protected:
    // Set in the constructor so that the base SetUp already finds the hook and registers the
    // texture class along with the sprites.
    StageSceneTest() { m_PreRegisterMoreClasses = &PreRegisterStageSceneClasses; }

    void SetUp() override
    {
        // The tables must be in place before a stage wakes, so they are shipped here and not in
        // the tests. A test that needs another row writes the table again before it builds its
        // scene.
        StageTest::SetUp();
        ShipArt(kArt);
        ShipUserCollections("1\t7\tTRUE\tfalse\tFALSE\tcoin\n");
        ShipUser(0, false);
        Ship("IngameTipData",
             "stageID\ttipGrid1\ttipTitle1\ttipText1\ttipGrid2\ttipTitle2\ttipText2\ttipGrid3\t"
             "tipTitle3\ttipText3\n7\t3,4\t91\t81\t-1\t0\t0\t6,1\t93\t83\n");
        // Must agree with the number under which Build ships its record and with the stage in the
        // tip row above, or neither would be found.
        GameStage::GameManager::selectedStageNumber = 7;
        InstallSortingLayers();
        CrowProbe::made.clear();
    }

    void TearDown() override
    {
        // The slot is global, so it is emptied here and no later test meets this fixture's tag
        // manager.
        SetManagerInSlot(kTagManagerSlot, nullptr);
        StageTest::TearDown();
    }

    // The index is the edge number used in the whole fixture: 0 left, 1 right, 2 up, 3 down. Tag
    // 20000 + index belongs to the name, so a new order here would have to be followed by the edge
    // sets of the fences.
    static constexpr const char* kFenceTags[4] = {"FenceL", "FenceR", "FenceU", "FenceD"};

    // Writes a table of one header and one row in which only the sound switch and the costume
    // number vary. The number of tabs must match the header, or the cells after the gap would move
    // to the wrong column.
    void ShipUser(int costume, bool sfx) const
    {
        Ship("UserData",
             std::string("userID\tcurrentEpisode\tcurrentStage\tlastEpisode\tlastStage\t"
                         "lastStageWithoutHidden\tisFirst\tenableBGM\tenableSFX\tenableRecode\t"
                         "enableReviewPopup\tplayedCutSceneNum\tmoveSpeed\tcostumeNum\n\t1\t1\t1\t1\t1\t"
                         "True\tTrue\t") +
                 (sfx ? "True" : "False") + "\tFalse\tTrue\t0\t10\t" + std::to_string(costume) + "\n");
    }

    // "Level1" (farthest) to "Level10", unique numbers 101 to 110.
    void InstallSortingLayers()
    {
        TagManager* tags = Object::Produce<TagManager>(kMemBaseObjectId);
        SetManagerInSlot(kTagManagerSlot, tags);
        // The manager is filled through its normal reading code, so the bytes have to follow its
        // order exactly: a zero, thirty-two empty names, then the sorting layers. One entry too
        // few would shift everything after it.
        StreamBytes bytes;
        AppendInt32(bytes, 0);
        for (int i = 0; i < 32; ++i)
            AppendString(bytes, "");
        // Eleven entries follow, "Default" and ten levels, so this count has to change together
        // with the loop. For i = 7 the loop writes "Level7" and 107, the number a renderer later
        // reports as its layer.
        AppendInt32(bytes, 11);
        AppendString(bytes, "Default");
        AppendInt32(bytes, 0);
        AppendInt32(bytes, 0);
        for (int i = 1; i <= 10; ++i)
        {
            AppendString(bytes, "Level" + std::to_string(i));
            AppendInt32(bytes, 100 + i);
            AppendInt32(bytes, 100 + i);
        }
        ReadObjectFromBytes(*tags, bytes);
        // The tags may already be known from an earlier test, so a name is registered only when
        // the lookup gives -1.
        for (int i = 0; i < 4; ++i)
            if (TagManager::StringToTag(kFenceTags[i]) == -1)
                TagManager::RegisterTag(20000 + i, kFenceTags[i]);
    }

    ManagedGameObject* Object(const char* name, Velmo::GameObject* parent = nullptr)
    {
        Velmo::GameObject* go = MakeGameObject(name);
        ManagedGameObject* managed = Managed(go);
        if (parent != nullptr)
            managed->get_transform()->SetParent(Managed(parent)->get_transform());
        return managed;
    }

    Velmo::GameObject* Native(const char* name) { return MakeGameObject(name); }

    // A child drawn by an animator, with n colliders of its own.
    void Art(Velmo::GameObject* root, int colliders, int tag = -1)
    {
        Velmo::GameObject* child = MakeGameObject("Art");
        Managed(child)->get_transform()->SetParent(Managed(root)->get_transform());
        // The animator and the colliders sit on this child and not on the root. That is why
        // collider lists show the name "Art" and why mirroring can turn the picture while the root
        // keeps its scale.
        AddScript<Sk2D::sk2dSpriteAnimator>(*child);
        for (int i = 0; i < colliders; ++i)
            Managed(child)->AddComponent(VelmoEngine::TypeOf<VelmoEngine::BoxCollider2D>());
        // The same numbers under which InstallSortingLayers registers the edge names, so tag 2
        // becomes 20002, "FenceU". The default of -1 leaves the child untagged.
        if (tag >= 0)
            child->SetTag((uint16_t)(20000 + tag));
    }

    // A prefab without a script on its root, for kinds whose builder needs just the art and its
    // colliders.
    ManagedGameObject* Prefab(const std::string& name, int colliders = 1)
    {
        Velmo::GameObject* go = MakeGameObject(name.c_str());
        Art(go, colliders);
        return Managed(go);
    }

    template <class T> ManagedGameObject* PrefabWith(const std::string& name, int colliders = 1)
    {
        Velmo::GameObject* go = MakeGameObject(name.c_str());
        // The script goes on the root while animator and colliders go on the art child, so the
        // tests fetch the manager from the root and the animator from its children.
        AddScript<T>(*go);
        Art(go, colliders);
        return Managed(go);
    }

    static nabrix::ArrayOf<ManagedGameObject*>* Array(std::initializer_list<ManagedGameObject*> objects)
    {
        auto* array = nabrix::ArrayOf<ManagedGameObject*>::New((int32_t)objects.size());
        int32_t i = 0;
        for (ManagedGameObject* o : objects)
            (*array)[i++] = o;
        return array;
    }

    // Extra clip names every library of the scene also holds.
    std::vector<std::string> moreClips;

    Sk2D::sk2dSpriteAnimation* Library(const char* name)
    {
        auto* library = AddScript<Sk2D::sk2dSpriteAnimation>(*MakeGameObject(name));
        std::vector<std::string> names(std::begin(kClips), std::end(kClips));
        // The extra names are read when the library is made, so moreClips must be filled before
        // MakeScene runs. ShippedStageTest does this in its SetUp.
        names.insert(names.end(), moreClips.begin(), moreClips.end());
        for (const std::string& clipName : names)
        {
            auto* clip = nabrix::New<Sk2D::sk2dSpriteAnimationClip>();
            clip->Ctor();
            clip->name = S(clipName);
            clip->fps = 10.0f;
            // A looping clip does not end by itself, so the tests can still read it as the current
            // clip after the stage has woken.
            clip->wrapMode = Sk2D::sk2dSpriteAnimationClip::WrapMode::Loop;
            clip->frames = nabrix::ArrayOf<Sk2D::sk2dSpriteAnimationFrame*>::New(1);
            (*clip->frames)[0] = nabrix::New<Sk2D::sk2dSpriteAnimationFrame>();
            library->AddClip(clip);
        }
        return library;
    }

    // The whole scene of the controller: every slot filled with a prefab
    // named for its slot.
    Scene MakeScene()
    {
        // Only puts the scene together; nothing is built from a record until Wake. Tests use the
        // gap between the two to seed the generator, clear the probes or add further services.
        Scene s = MakeStage();
        StageManager* m = s.stage;
        // The fixture's own art rows name episode "1"; the shipped table's
        // name "ep1".
        auto* libraries = nabrix::ArrayOf<Sk2D::sk2dSpriteAnimation*>::New(6);
        (*libraries)[0] = Library("animation_1_object");
        (*libraries)[1] = Library("animation_1_bg");
        (*libraries)[2] = Library("animation_1_deco");
        (*libraries)[3] = Library("animation_ep1_object");
        (*libraries)[4] = Library("animation_ep1_bg");
        (*libraries)[5] = Library("animation_ep1_deco");
        // The builder picks a library by its name, "animation_", the episode and the kind. The
        // rock of an obstacle therefore comes from "animation_1_bg" and a deco tile's grass from
        // "animation_1_deco".
        s.animations->skAnimations = libraries;
        m->orderManager = AddScript<OrderManager>(*MakeGameObject("OrderManager"));
        AddScript<GameActors::KeyManager>(*MakeGameObject("KeyManager"));
        // Gradations and move limits both follow the order left, right, up, down, and the layout
        // test reads them by these indexes.
        m->gradations = Array({Object("GradL"), Object("GradR"), Object("GradU"), Object("GradD")});
        m->MoveLimitTargets = Array({Object("LimitL"), Object("LimitR"), Object("LimitU"), Object("LimitD")});
        ManagedGameObject* bg = Object("Background");
        bg->AddComponent(VelmoEngine::TypeOf<VelmoEngine::MeshRenderer>());
        m->background = bg;
        m->bgMaterials = nabrix::ArrayOf<VelmoEngine::Material*>::New(5);
        for (int i = 0; i < 5; ++i)
            (*m->bgMaterials)[i] =
                nabrix::New<VelmoEngine::Material>(S("Shader \"Test\" { SubShader { Pass { } } }"));
        m->exit = Object("EndPosition");
        // Kept in the fixture as well as in the stage, so a test can read what was asked of the
        // rain. Each new scene replaces it.
        rain = AddScript<RecordingRain>(*MakeGameObject("Rain"));
        m->fxRain = rain;
        Velmo::GameObject* crow = MakeGameObject("Crow");
        AddScript<CrowProbe>(*crow);
        m->crow = Managed(crow);

        std::vector<ManagedGameObject*> obstacleSlots;
        // Slot 0 gets three colliders and the others one, so the number of boxes tells whether a
        // builder lists all colliders of an object or just the first.
        for (int i = 0; i < 9; ++i)
            obstacleSlots.push_back(Prefab("obstacle" + std::to_string(i), i == 0 ? 3 : 1));
        m->obstacles = nabrix::ArrayOf<ManagedGameObject*>::New(9);
        for (int i = 0; i < 9; ++i)
            (*m->obstacles)[i] = obstacleSlots[i];
        // No collider here: a deco tile is only a picture and must not turn up among the
        // obstacles.
        m->tile = Prefab("deco", 0);

        // Fences: one segment per edge of the slot's set, tagged by edge.
        static const std::vector<std::vector<int>> kEdges = {
            {0},    {1},    {2},       {3},       {0, 1},    {0, 2},    {0, 3},      {1, 2},
            {1, 3}, {2, 3}, {0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}, {0, 1, 2, 3}};
        // Fifteen slots, one for each non-empty set of four edges (2^4 - 1). Slot 5 is left and
        // up, slot 13 is right, up and down, and slot 14 has all four.
        m->fences = nabrix::ArrayOf<ManagedGameObject*>::New(15);
        for (int i = 0; i < 15; ++i)
        {
            Velmo::GameObject* fence = MakeGameObject(("fence" + std::to_string(i)).c_str());
            // One tagged segment with one collider per edge, so a fence of slot 14 adds four boxes
            // to the stage's list and one of slot 0 adds a single box.
            for (int edge : kEdges[i])
                Art(fence, 1, edge);
            (*m->fences)[i] = Managed(fence);
        }

        m->traps = nabrix::ArrayOf<ManagedGameObject*>::New(5);
        for (int i = 0; i < 5; ++i)
        {
            // The trap of slot 3 has two colliders so that a test can see the builder take just
            // the first of them as an obstacle.
            ManagedGameObject* trap =
                PrefabWith<GameActors::TrapManager>("trap" + std::to_string(i), i == 3 ? 2 : 1);
            // Slot 4 is the button, whose extra sprite child has a sorting layer for the trap test
            // to check. The other traps have no sprite renderer.
            if (i == 4)
            {
                Velmo::GameObject* sprite = MakeGameObject("ButtonSprite");
                Managed(sprite)->get_transform()->SetParent(trap->get_transform());
                Managed(sprite)->AddComponent(VelmoEngine::TypeOf<VelmoEngine::SpriteRenderer>());
            }
            (*m->traps)[i] = trap;
        }

        m->doors = nabrix::ArrayOf<ManagedGameObject*>::New(9);
        for (int i = 0; i < 9; ++i)
        {
            const std::string name = "door" + std::to_string(i);
            // The script decides what a door record becomes: slot 1 is a key to pick up, slots 6
            // to 8 are locks, and slot 2 carries no script. The remaining slots 0, 3, 4 and 5 are
            // doors that open and close.
            ManagedGameObject* door = i == 1   ? PrefabWith<GameActors::ItemManager>(name)
                                      : i >= 6 ? PrefabWith<GameActors::KeyCheck>(name)
                                      : i == 2 ? Prefab(name)
                                               : PrefabWith<GameActors::DoorManager>(name);
            (*m->doors)[i] = door;
        }

        // The bush has two colliders, which the specials test finds again as two obstacle boxes;
        // the teleports have none.
        m->specials = Array({Prefab("bush", 2), PrefabWith<GameActors::SpecialManager>("teleport", 0),
                             PrefabWith<GameActors::SpecialManager>("teleportExit", 0)});
        m->items = nabrix::ArrayOf<ManagedGameObject*>::New(7);
        for (int i = 0; i < 7; ++i)
            (*m->items)[i] = PrefabWith<GameActors::ItemManager>("item" + std::to_string(i), 0);
        m->checkpoint = PrefabWith<CheckPointArea>("checkpoint", 0);
        m->tipBoard = PrefabWith<TipInput>("tipBoard", 0);
        // Each prefab is named after the kind it stands for, so the name of a clone shows which
        // slot was chosen for a record.
        m->zombies = Array({PrefabWith<GameActors::ZombieManager>("guard", 0),
                            PrefabWith<GameActors::ZombieManager>("watcher", 0),
                            PrefabWith<GameActors::ZombieManager>("runner", 0),
                            PrefabWith<GameActors::ZombieManager>("boss", 0)});
        return s;
    }

    Scene Build(const Doc& doc)
    {
        // Stored tables and stages are dropped before the new record is shipped, so a second build
        // within one test reads the new text and not what it kept from the first.
        ForgetStored();
        ShipStage(7, doc.Text());
        Scene s = MakeScene();
        Wake(s);
        return s;
    }

    static Vector3 Pos(ManagedGameObject* go) { return go->get_transform()->get_position(); }
    static Vector3 Scale(ManagedGameObject* go) { return go->get_transform()->get_localScale(); }
    static std::string Name(VelmoEngine::Object* o) { return o == nullptr ? "<null>" : Utf8(o->get_name()); }

    template <class L> static std::vector<std::string> Names(L* list)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            VelmoEngine::Object* o = list->get_Item(i);
            // A list may hold game objects or components. A component is named after its object,
            // so a list of managers and a list of their objects can be compared with each other,
            // while a collider shows up as "Art".
            auto* component = nabrix::As<VelmoEngine::Component>(o);
            out.push_back(component != nullptr ? Name(component->get_gameObject()) : Name(o));
        }
        return out;
    }

    // Points at the recorder of the scene made last; null until MakeScene has run.
    RecordingRain* rain = nullptr;
};

// A macro and not a function, so a failure is reported at the line of the test. The object
// expression is evaluated several times, so it must have no side effects. Positions are compared
// exactly.
#define EXPECT_POS(go, X, Y, Z)                                                                              \
    do                                                                                                       \
    {                                                                                                        \
        Vector3 p_ = Pos(go);                                                                                \
        EXPECT_EQ(p_.x, X) << Name(go);                                                                      \
        EXPECT_EQ(p_.y, Y) << Name(go);                                                                      \
        EXPECT_EQ(p_.z, Z) << Name(go);                                                                      \
    } while (0)

TEST_F(StageSceneTest, ASevenByTwelveStageIsLaidOutAroundItsGrid)
{
    Doc doc;
    // The start cell is given here and comes back below as the player's place, (2, 1).
    doc.start = "2,1";
    Scene s = Build(doc);
    StageManager* m = s.stage;
    ASSERT_NE(m->limitPos.Get(), nullptr);
    EXPECT_EQ((*m->limitPos)[0], 7.0f);
    EXPECT_EQ((*m->limitPos)[1], 12.0f);
    // The edges use the full size and the background uses the cells. For 7 by 12 the middle of the
    // edges is 7 / 2 = 3.5 and 12 / 2 = 6, while the middle of the cells is (7 - 1) / 2 = 3 and
    // (12 - 1) / 2 = 5.5. The exit stands in row 9 and so gets depth 90.
    struct Case
    {
        ManagedGameObject* go;
        Vector3 position;
        Vector3 scale;
    } cases[] = {
        {(*m->gradations)[0], {0, 6, -301}, {1, 60, 1}},
        {(*m->gradations)[1], {7, 6, -301}, {1, 60, 1}},
        {(*m->gradations)[2], {3.5f, 12, -301}, {35, 1, 1}},
        {(*m->gradations)[3], {3.5f, 0, -301}, {35, 1, 1}},
        // On the middle of the cells: 0 to 6 across, 0 to 11 up.
        {m->background, {3, 5.5f, 250}, {7, 12, 0}},
        {(*m->MoveLimitTargets)[0], {-8, 6, 0}, {1, 1, 1}},
        {(*m->MoveLimitTargets)[1], {14, 6, 0}, {1, 1, 1}},
        {(*m->MoveLimitTargets)[2], {3.5f, 8, 0}, {1, 1, 1}},
        {(*m->MoveLimitTargets)[3], {3.5f, 3, 0}, {1, 1, 1}},
        {m->exit, {5, 9, 90}, {1, 1, 1}},
        {m->player, {2, 1, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        EXPECT_POS(c.go, c.position.x, c.position.y, c.position.z);
        Vector3 scale = Scale(c.go);
        EXPECT_EQ(scale.x, c.scale.x) << Name(c.go);
        EXPECT_EQ(scale.y, c.scale.y) << Name(c.go);
        EXPECT_EQ(scale.z, c.scale.z) << Name(c.go);
    }
    auto renderer = m->background->GetComponent<VelmoEngine::Renderer>();
    EXPECT_EQ(renderer->get_sharedMaterial().Get(), (*m->bgMaterials)[0]);
    EXPECT_EQ(m->pManager.Get(), s.player);
    EXPECT_EQ(m->zombieList->get_Count(), 0);
}

TEST_F(StageSceneTest, DepthIsTheKindsClassPlusTenPerRow)
{
    OrderManager* order = AddScript<OrderManager>(*MakeGameObject("Order"));
    ManagedGameObject* go = Object("Thing");
    // Each kind adds its own number to ten times the row. In row 4 a zombie gets 40 + 5 = 45, a
    // trap 40 + 8 = 48 and a fence 40. The row need not be whole: 3.5 gives 35 + 5 = 40. A value
    // outside the kinds gets 50 - 1000 = -950 in row 5. The z passed in, 17 in some cases, has no
    // influence.
    struct Case
    {
        OrderType type;
        Vector3 at;
        bool down;
        float z;
    } cases[] = {
        {OrderType::Zombie, {3, 4, 17}, false, 45},   {OrderType::FenceFront, {3, 4, 17}, false, 43},
        {OrderType::Trap, {3, 4, 17}, false, 48},     {OrderType::Fence, {3, 4, 0}, false, 40},
        {OrderType::Black, {3, 4, 0}, false, 49},     {OrderType::DoorFenceBack, {3, 4, 0}, false, 47},
        {OrderType::People, {3, 4, 0}, true, 35},     {OrderType::People, {3, 3, 0}, false, 35},
        {OrderType::People, {3, 3.5f, 0}, false, 40}, {(OrderType)99, {2, 5, 0}, false, -950},
        {(OrderType)-1, {2, 5, 0}, false, -950},
    };
    for (const Case& c : cases)
    {
        // The down form places a person as if one row lower: from row 4 it gives 35, the same
        // depth as the plain form in row 3. Only z is affected; x and y stay as passed.
        if (c.down)
            order->SetOrderToDown(go, c.at, c.type);
        else
            order->SetOrder(go, c.at, c.type);
        EXPECT_POS(go, c.at.x, c.at.y, c.z);
    }
    EXPECT_EQ(OrderManager::instance.Get(), order);
}

TEST_F(StageSceneTest, SetSortPicksTheLevelLayerOfTheRow)
{
    Scene s = Build(Doc());
    ManagedGameObject* go = Object("Sorted");
    Velmo::GameObject* child = MakeGameObject("Sprite");
    // The renderer sits on a child, so the test also shows that SetSort reaches the renderers
    // below the object it is given.
    Managed(child)->get_transform()->SetParent(go->get_transform());
    auto renderer = Managed(child)->AddComponent(VelmoEngine::TypeOf<VelmoEngine::SpriteRenderer>());
    auto* sprite = nabrix::As<VelmoEngine::Renderer>(renderer.Get());
    ASSERT_NE(sprite, nullptr);
    struct Case
    {
        float y;
        int32_t layer; // unique number; 0 keeps the one before
    } cases[] = {{0, 110}, {9.7f, 101}, {3, 107}, {-0.5f, 110}, {10, 0}, {12, 0}, {-1, 0}};
    for (const Case& c : cases)
    {
        // Back to the default layer, whose number is 0, before each case; a 0 afterwards then
        // proves that SetSort left the renderer alone.
        sprite->set_sortingLayerName(S("Default"));
        go->get_transform()->set_position(Vector3{1, c.y, 0});
        s.stage->SetSort(go);
        EXPECT_EQ(sprite->get_sortingLayerID(), c.layer) << c.y;
    }
}

TEST_F(StageSceneTest, ObstaclesAndTilesTakeTheirPrefabArtAndDepth)
{
    Doc doc;
    // Four records, three of them built. The third is written out by hand because it needs the
    // direction "left". The last has the size 4,1, for which there is no prefab, and is reported
    // in the log.
    doc.obstacles =
        Obstacle("4,7", "2,3", "rock") + Obstacle("1,1", "1,1", "black_wall") +
        "<obstacle><assetName></assetName><size>1,1</size><position>2,2</position><direction>left</"
        "direction><artKey>rock</artKey></obstacle>" +
        Obstacle("5,5", "4,1", "rock");
    doc.tiles =
        Tile("2,3", "black", "black_wall") + Tile("5,3", "deco", "grass") + Tile("6,6", "lava", "grass");
    // The capture starts before the build because the messages looked for at the end are written
    // while the stage wakes.
    LogCapture log;
    Scene s = Build(doc);
    StageManager* m = s.stage;
    auto* obstacles = m->GetObstacles();
    // 2,3 at 4,7: slot 5, z 75; the black wall (slot 0) has three colliders.
    EXPECT_EQ(Names(obstacles), std::vector<std::string>(10, "Art"));
    // The ten boxes are 1 for the rock of size 2,3, 3 for the black wall, 3 for the mirrored rock
    // and 3 for the black tile. This is an assertion because the lookups below use indexes up to
    // 9.
    ASSERT_EQ(m->GetObstacleBoxs()->get_Count(), 10);
    auto rootOf = [&](int i)
    { return m->GetObstacleBoxs()->get_Item(i)->get_transform()->get_parent()->get_gameObject(); };
    EXPECT_EQ(Name(rootOf(0)), "obstacle5(Clone)");
    // An obstacle adds 5 to ten times its row, so row 7 gives 75.
    EXPECT_POS(rootOf(0), 4.0f, 7.0f, 75.0f);
    EXPECT_EQ(Name(rootOf(1)), "obstacle0(Clone)");
    EXPECT_EQ(Name(rootOf(4)), "obstacle0(Clone)");
    // Black art plays "null" from the object library, still.
    auto black = rootOf(1)->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>();
    // The black wall does have an art row, yet its own clip is not played; the builder uses the
    // clip "null" for it.
    EXPECT_EQ(Utf8(black->get_CurrentClip()->name), "null");
    EXPECT_EQ(Name(black->get_Library()), "animation_1_object");
    // A left obstacle is mirrored through its art, not its root.
    auto mirrored = rootOf(4)->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>();
    EXPECT_EQ(Scale(mirrored->get_gameObject()).x, -1.0f);
    EXPECT_EQ(Scale(rootOf(4)).x, 1.0f);
    EXPECT_EQ(Name(mirrored->get_Library()), "animation_1_bg");
    EXPECT_EQ(Utf8(mirrored->get_CurrentClip()->name), "rock_idle_none");
    // The black tile at 2,3: z 39, its three colliders listed after the obstacles'.
    EXPECT_EQ(Name(rootOf(7)), "obstacle0(Clone)");
    // Black tiles lie behind the other things of their row: 3 * 10 + 9 = 39.
    EXPECT_POS(rootOf(7), 2.0f, 3.0f, 39.0f);
    // Boxes 7 and 9 share one root, so the three entries come from one object with three colliders
    // and not from three tiles.
    EXPECT_EQ(rootOf(7), rootOf(9));
    EXPECT_TRUE(log.Contains("\"4,1\"")) << log.Text();
    EXPECT_TRUE(log.Contains("\"lava\"")) << log.Text();
}

// Art with no row has no clip in any library: the object is still built,
// placed and registered with its animator idle, and the stage goes on.
TEST_F(StageSceneTest, ArtWithoutAClipLeavesTheAnimatorIdleAndTheStageWhole)
{
    Doc doc;
    // None of the three art keys has a row in the table, and each goes through a different
    // builder: obstacle, fence and item.
    doc.obstacles = Obstacle("4,4", "1,1", "nowhere");
    doc.fences = Fence("2,2", "nofence", {"left"});
    doc.items = Item("3,3", "weapon", "noknife");
    LogCapture log;
    Scene s = Build(doc);
    StageManager* m = s.stage;
    ASSERT_NE(m->pManager.Get(), nullptr) << log.Text();
    ASSERT_EQ(m->GetObstacleBoxs()->get_Count(), 3); // the 1,1 prefab holds three
    ASSERT_EQ(m->GetFenceBoxs()->get_Count(), 1);
    ASSERT_EQ(m->itemList->get_Count(), 1);
    // An animator without a current clip has not been told to play anything, which is the state
    // expected of each of the three objects.
    auto idle = [](ManagedGameObject* go)
    { return go->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>()->get_CurrentClip() == nullptr; };
    EXPECT_TRUE(idle(m->GetObstacleBoxs()->get_Item(0)->get_gameObject()));
    EXPECT_TRUE(idle(m->GetFenceBoxs()->get_Item(0)->get_gameObject()));
    EXPECT_TRUE(idle(m->itemList->get_Item(0)));
    // The list holds the art child, which stands exactly on its root, so its place is also the
    // obstacle's: row 4 gives 40 + 5 = 45.
    EXPECT_POS(m->GetObstacles()->get_Item(0), 4.0f, 4.0f, 45.0f);
    // The missing key is named in the log, but nothing is raised. An exception while waking would
    // have kept the later builders from running.
    EXPECT_TRUE(log.Contains("\"nowhere\"")) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
}

TEST_F(StageSceneTest, ADecoTileLiesJustInFrontOfTheBackground)
{
    Doc doc;
    doc.tiles = Tile("2,3", "deco", "grass", "left");
    Scene s = Build(doc);
    // Searched by the name of the clone, because a deco tile is entered in no list of the stage,
    // as the empty obstacle list below confirms.
    auto found = ManagedGameObject::Find(S("deco(Clone)"));
    ManagedGameObject* deco = found.Get();
    ASSERT_NE(deco, nullptr);
    EXPECT_EQ(Name(deco), "deco(Clone)");
    // One in front of the background at 250, and the same for any row: the usual ten per row would
    // have given a z near 30 here.
    EXPECT_POS(deco, 2.0f, 3.0f, 249.0f);
    auto animator = deco->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>();
    EXPECT_EQ(Name(animator->get_Library()), "animation_1_deco");
    EXPECT_EQ(Scale(animator->get_gameObject()).x, -1.0f);
    EXPECT_EQ(s.stage->GetObstacles()->get_Count(), 0);
}

TEST_F(StageSceneTest, FencesPickThePrefabOfTheirEdgesInAnyOrder)
{
    Doc doc;
    // The order of the words does not matter, so both "up, left" and "left, up" give slot 5. A
    // doubled word counts once, so "left, left" is the single left edge of slot 0. The word "none"
    // alone gives no edge, and that fence is reported and left out.
    doc.fences = Fence("1,8", "wood", {"up", "left"}) + Fence("2,8", "wood", {"left", "up"}) +
                 Fence("6,2", "wood", {"down"}) + Fence("3,9", "wood", {"down", "up", "right", "left"}) +
                 Fence("4,9", "wood", {"left", "left"}) + Fence("5,9", "wood", {"none"}) +
                 Fence("0,9", "wood", {"right", "up", "down"}) +
                 // Four entries are the four-edge fence whatever their words.
                 Fence("3,8", "wood", {"left", "left", "up", "down"}) +
                 Fence("4,8", "wood", {"left", "right", "up", "sideways"});
    LogCapture log;
    Scene s = Build(doc);
    StageManager* m = s.stage;
    // One name per collider, so a fence appears as often as it has edges: 2 + 2 + 1 + 4 + 1 + 0 +
    // 3 + 4 + 4 = 21 entries, in the order of the records.
    std::vector<std::string> roots;
    for (int32_t i = 0; i < m->GetFenceBoxs()->get_Count(); ++i)
        roots.push_back(
            Name(m->GetFenceBoxs()->get_Item(i)->get_transform()->get_parent()->get_gameObject()));
    EXPECT_EQ(roots, (std::vector<std::string>{"fence5(Clone)",  "fence5(Clone)",  "fence5(Clone)",
                                               "fence5(Clone)",  "fence3(Clone)",  "fence14(Clone)",
                                               "fence14(Clone)", "fence14(Clone)", "fence14(Clone)",
                                               "fence0(Clone)",  "fence13(Clone)", "fence13(Clone)",
                                               "fence13(Clone)", "fence14(Clone)", "fence14(Clone)",
                                               "fence14(Clone)", "fence14(Clone)", "fence14(Clone)",
                                               "fence14(Clone)", "fence14(Clone)", "fence14(Clone)"}));
    EXPECT_EQ(m->GetFences()->get_Count(), 21);
    // The single down edge at 6,2 stands at z 20 and plays the "_up" clip.
    ManagedGameObject* down = m->GetFenceBoxs()->get_Item(4)->get_transform()->get_parent()->get_gameObject();
    // A fence adds nothing to its row, so row 2 gives exactly 20.
    EXPECT_POS(down, 6.0f, 2.0f, 20.0f);
    EXPECT_EQ(Utf8(down->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>()->get_CurrentClip()->name),
              "wood_idle_up");
    // Four edges: two "_right", two "_up".
    ManagedGameObject* four = m->GetFenceBoxs()->get_Item(5)->get_transform()->get_parent()->get_gameObject();
    // The animators come in the order in which the segments were added to the prefab, left, right,
    // up and down, so the two sideways clips are first.
    auto animators = four->GetComponentsInChildren<Sk2D::sk2dSpriteAnimator>();
    std::vector<std::string> clips;
    for (int32_t i = 0; i < animators->Length(); ++i)
        clips.push_back(Utf8((*animators)[i]->get_CurrentClip()->name));
    EXPECT_EQ(clips, (std::vector<std::string>{"wood_idle_right", "wood_idle_right", "wood_idle_up",
                                               "wood_idle_up"}));
    EXPECT_TRUE(log.Contains("fence wood at 5,9")) << log.Text();
}

TEST_F(StageSceneTest, TrapsJoinTheListsOfTheirKind)
{
    Doc doc;
    // Six records, five of them built. The swamp takes slot 2, "range" slot 3, the button slot 4
    // and "trap" slot 0; "pit" has no prefab and is reported.
    doc.traps = Trap("3,4", "swamp", "up", "spikes") + Trap("3,6", "range", "left", "spikes") +
                Trap("3,3", "range_button", "up", "spikes") + Trap("1,1", "trap", "down", "spikes") +
                Trap("1,2", "range", "up", "spikes") + Trap("2,2", "pit", "up", "spikes");
    LogCapture log;
    Scene s = Build(doc);
    StageManager* m = s.stage;
    EXPECT_EQ(Names(m->GetTraps()), (std::vector<std::string>{"trap2(Clone)", "trap0(Clone)"}));
    // The button is missing here: it works the range traps but is not listed as a trap manager of
    // its own.
    EXPECT_EQ(Names(m->GetTrapManagers()),
              (std::vector<std::string>{"trap2(Clone)", "trap3(Clone)", "trap0(Clone)", "trap3(Clone)"}));
    EXPECT_EQ(Names(m->GetRangeTrapManagers()),
              (std::vector<std::string>{"trap3(Clone)", "trap4(Clone)", "trap3(Clone)"}));
    // The button is in the range list but not in this count, so the list has three entries and the
    // count is 2.
    EXPECT_EQ(m->GetRangeTrapCount(), 2);
    // A range trap with two colliders is one obstacle with its first collider.
    EXPECT_EQ(Names(m->GetObstacles()), (std::vector<std::string>{"trap3(Clone)", "trap3(Clone)"}));
    EXPECT_EQ(m->GetObstacleBoxs()->get_Count(), 2);
    EXPECT_POS(m->GetTraps()->get_Item(0), 3.0f, 4.0f, 48.0f);
    // A range trap stands in the way like an obstacle and has an obstacle's depth, 60 + 5 = 65.
    // The swamp above has a trap's depth, 40 + 8 = 48, and so has the button with 30 + 8 = 38.
    EXPECT_POS(m->GetObstacles()->get_Item(0), 3.0f, 6.0f, 65.0f);
    GameActors::TrapManager* button = m->GetRangeTrapManagers()->get_Item(1);
    EXPECT_POS(button->get_gameObject(), 3.0f, 3.0f, 38.0f);
    auto sprite = button->get_gameObject()->GetComponentInChildren<VelmoEngine::SpriteRenderer>();
    EXPECT_EQ(sprite->get_sortingLayerID(), 107); // "Level7"
    EXPECT_EQ(button->trapState->_type, GameActors::TrapState::EnumType::RangeButton);
    EXPECT_EQ(m->GetTrapManagers()->get_Item(0)->trapState->_openTurn, 2);
    EXPECT_EQ(m->GetTrapManagers()->get_Item(0)->trapState->_closeTurn, 1);
    EXPECT_TRUE(log.Contains("\"pit\"")) << log.Text();
}

TEST_F(StageSceneTest, DoorsLocksAndKeysAreRegisteredAndKeysCounted)
{
    Doc doc;
    // The two gates differ in their direction, which decides prefab and depth. The four plain
    // doors are locks told apart by the set number at the end, and the two keys carry their sets
    // in the reverse order, so that a number taken from the position in the list would be noticed.
    doc.doors =
        Door("3,5", "door_fence", "down", "gate", "3,2") + Door("4,5", "door_fence", "up", "gate", "3,2") +
        Door("5,5", "door", "none", "gate", "none", 1) + Door("6,5", "door", "none", "gate", "none", 2) +
        Door("0,5", "door", "none", "gate", "none", 0) + Door("0,6", "door", "none", "gate", "none", 4) +
        Door("1,1", "door_key", "none", "key1", "none", 2) +
        Door("2,1", "door_key", "none", "key1", "none", 1);
    Scene s = Build(doc);
    StageManager* m = s.stage;
    EXPECT_EQ(Names(m->GetDoors()), (std::vector<std::string>{"door0(Clone)", "door3(Clone)"}));
    // The direction decides whether the gate lies in front or behind within row 5: "down" adds 3
    // and gives 53, "up" adds 7 and gives 57.
    EXPECT_POS(m->GetDoors()->get_Item(0), 3.0f, 5.0f, 53.0f);
    EXPECT_POS(m->GetDoors()->get_Item(1), 4.0f, 5.0f, 57.0f);
    // A gate's collider is a fence and a door.
    ASSERT_EQ(m->GetFenceBoxs()->get_Count(), 2);
    // Both lists hold the very same collider. Opening the gate by switching that box therefore
    // changes what either list reports.
    EXPECT_EQ(m->GetFenceBoxs()->get_Item(0), m->GetDoorBoxs()->get_Item(0));
    EXPECT_EQ(m->GetFences()->get_Item(0), m->GetFenceBoxs()->get_Item(0)->get_gameObject().Get());
    EXPECT_EQ(Names(m->GetFenceDoorManagers()), (std::vector<std::string>{"door0(Clone)", "door3(Clone)"}));
    EXPECT_EQ(m->GetFenceDoorManagers()->get_Item(0)->doorState->_openTurn, 3);
    // Locks 1 and 2; sets 0 and 4 make nothing.
    EXPECT_EQ(Names(m->GetKeyChecks()), (std::vector<std::string>{"door6(Clone)", "door7(Clone)"}));
    EXPECT_EQ(m->GetKeyChecks()->get_Item(1)->SetNum, 2);
    // The clip a lock changes to is fixed while it is built. It is the idle name with "after" put
    // in: sprite "gate", state "closed" and direction "none" give "gate_after_closed_none".
    EXPECT_EQ(Utf8(m->GetKeyChecks()->get_Item(0)->afterClip), "gate_after_closed_none");
    EXPECT_EQ(Names(m->GetObstacles()), (std::vector<std::string>{"door6(Clone)", "door7(Clone)"}));
    EXPECT_EQ(m->GetObstacleBoxs()->get_Count(), 2);
    // The second lock keeps its prefab's art: its animator plays nothing.
    EXPECT_EQ(
        m->GetObstacles()->get_Item(1)->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>()->get_CurrentClip(),
        nullptr);
    // Keys: listed as items, numbered by their set, counted.
    EXPECT_EQ(m->keyCount, 2);
    ASSERT_EQ(m->itemList->get_Count(), 2);
    // The first key belongs to set 2, as its record says, although it is first in the list.
    EXPECT_EQ(m->itemList->get_Item(0)->GetComponent<GameActors::ItemManager>()->KeyNum, 2);
    EXPECT_EQ(Utf8(m->itemList->get_Item(0)->GetComponent<GameActors::ItemManager>()->itemArtKey), "key1");
    // Items add 6 to their row, so row 1 gives 16.
    EXPECT_POS(m->itemList->get_Item(0), 1.0f, 1.0f, 16.0f);
    // Start turns two keys into the first two key flags.
    RunFrame();
    GameActors::KeyManager* keys = GameActors::KeyManager::instance;
    ASSERT_NE(keys, nullptr);
    // The flags follow the number of keys and not their sets: two keys raise the first two flags
    // and the third stays down.
    EXPECT_TRUE(keys->isKeyStage1);
    EXPECT_TRUE(keys->isKeyStage2);
    EXPECT_FALSE(keys->isKeyStage3);
}

// Start dresses the worn costume, loads the missions and opens the
// tutorial of stages 1 and 101 while their first mission is not cleared;
// the open tutorial holds the time limit back.
TEST_F(StageSceneTest, StartDressesTheCostumeAndOpensTheTutorialOfTheFirstStages)
{
    struct Case
    {
        int stage;
        const char* mission1; // the stage's "mission1_clear" cell
        bool tutorial;
    } cases[] = {{1, "false", true},
                 {1, "true", false},
                 {1, "FALSE", false},
                 {101, "false", true},
                 {7, "false", false}};
    for (const Case& c : cases)
    {
        // All cases share one fixture, so what the previous case stored is dropped before the
        // tables are written again for the next stage.
        ForgetStored();
        // Costume 1 is worn, so the second texture of each pair is the one expected on the
        // materials later.
        ShipUser(1, false);
        const std::string id = std::to_string(c.stage);
        Ship("StageClearData", "episode_id\tstage_id\tstage_enable\tmission1_clear\tmission2_clear\t"
                               "mission3_clear\n1\t" +
                                   id + "\ttrue\t" + c.mission1 + "\tfalse\tfalse\n");
        // The row of another stage comes first, so taking the first row instead of looking up the
        // stage number would show in the check of the mission table.
        Ship("MissionData", "stageID\tstageTitle\n3\t0\n" + id + "\t0\n");
        GameStage::GameManager::selectedStageNumber = c.stage;
        Doc doc;
        doc.stageID = id;
        ShipStage(c.stage, doc.Text());
        Scene s = MakeScene();
        auto* missions = AddScript<GameData::MissionManager>(*MakeGameObject("MissionManager"));
        // The costume service with one material and two textures a slot.
        auto* costumes = AddScript<GameData::CostumeManager>(*MakeGameObject("CostumeManager"));
        std::vector<VelmoEngine::Material*> materials;
        // Each material is also noted in the list, so the order of the calls below fixes the order
        // in which the textures are compared. The shader has a _MainTex property because the main
        // texture is read back from there.
        auto material = [&]
        {
            auto* m =
                nabrix::New<VelmoEngine::Material>(S("Shader \"Test\" { Properties { _MainTex (\"Base\", 2D) "
                                                     "= \"white\" {} } SubShader { Pass { } } }"));
            materials.push_back(m);
            return m;
        };
        std::vector<VelmoEngine::Texture*> worn; // the textures of costume 1
        auto textures = [&]
        {
            auto* array = GameData::TextureArray::New(2);
            // The two textures of a pair are separate objects and are compared by address, so
            // wearing the wrong costume cannot pass unnoticed.
            for (int i = 0; i < 2; ++i)
                (*array)[i] = nabrix::New<VelmoEngine::Texture2D>(4, 4);
            worn.push_back((*array)[1]);
            return array;
        };
        costumes->playerMaterial = material();
        costumes->playerDieByWatcherMaterial = material();
        costumes->playerDieByRunnerMaterial = material();
        costumes->playerDieByTankerMaterial = material();
        costumes->playerTexture = textures();
        // After this the player's texture fills worn[0] to worn[3], and the five citizens'
        // textures follow as worn[4] to worn[8].
        for (int i = 0; i < 3; ++i)
            worn.push_back(worn.back()); // the player's texture dresses four materials
        costumes->citizenDogMomMaterial = material();
        costumes->citizenDogMomTexture = textures();
        costumes->citizenDogMaterial = material();
        costumes->citizenDogTexture = textures();
        costumes->citizenFatMaterial = material();
        costumes->citizenFatTexture = textures();
        costumes->citizenKidMomMaterial = material();
        costumes->citizenKidMomTexture = textures();
        costumes->citizenKidMaterial = material();
        costumes->citizenKidTexture = textures();
        costumes->weaponSprite = AddScript<Sk2D::sk2dSprite>(*MakeGameObject("Weapon"));
        ManagedGameObject* tutorial = Object("Tutorial");
        // Switched off beforehand, so the tutorial is active afterwards only if the stage has
        // opened it.
        tutorial->SetActive(false);
        s.stage->tutorial = tutorial;
        Wake(s);
        // The frame is needed because the costume, the missions and the tutorial are handled in
        // Start, which has not yet run when Wake returns.
        RunFrame();
        SCOPED_TRACE("stage " + id + ", mission 1 " + c.mission1);
        EXPECT_EQ(tutorial->get_activeSelf(), c.tutorial);
        EXPECT_EQ(s.stage->isShowPopup, c.tutorial);
        // The tutorial also sets gameEnd on the mission service. That is how the time limit is
        // held back while the panel is open.
        EXPECT_EQ(missions->gameEnd, c.tutorial);
        // The missions are the stage's row.
        ASSERT_NE(missions->curMissionHashTable.Get(), nullptr);
        EXPECT_EQ(Utf8(nabrix::As<System::String>(ZN::Cell(missions->curMissionHashTable, "stageID"))), id);
        ASSERT_EQ(materials.size(), 9u);
        // The player's four materials are listed first, then the citizens'.
        std::vector<VelmoEngine::Texture*> shown;
        for (VelmoEngine::Material* m : materials)
            shown.push_back(m->get_mainTexture());
        std::vector<VelmoEngine::Texture*> expected = {worn[0], worn[0], worn[0], worn[0], worn[4],
                                                       worn[5], worn[6], worn[7], worn[8]};
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(StageSceneTest, SpecialsItemsCitizensAndTheCollectionPiece)
{
    Doc doc;
    // Four records, three of them built: the bush, the two-way exit and the one-way exit. The
    // number after the kind is the teleport's own; with 3, the two-way exit becomes RoundTrip2.
    doc.specials = Special("2,6", "bush", -1, "hole") + Special("1,6", "twoway_exit", 3, "hole") +
                   Special("0,6", "oneway_exit", 4, "hole") + Special("5,6", "ladder", 1, "hole");
    LogCapture log;
    doc.items = Item("1,3", "citizen", "citizen3_b") + Item("2,3", "citizen", "citizen1_citizen3") +
                Item("3,3", "weapon", "knife") + Item("4,3", "article", "knife") +
                Item("5,3", "key", "knife") + Item("6,3", "citizen", "stranger");
    doc.collections = Collection("6,7", "coin");
    Scene s = Build(doc);
    StageManager* m = s.stage;
    EXPECT_EQ(Names(m->GetBushes()), (std::vector<std::string>{"bush(Clone)"}));
    // A bush gets no depth by its row: it stays at z 0, while the teleport in the same row gets 60
    // + 8 = 68.
    EXPECT_POS(m->GetBushes()->get_Item(0), 2.0f, 6.0f, 0.0f);
    // The two boxes are those of the bush, the only one of these prefabs built with colliders.
    EXPECT_EQ(m->GetObstacleBoxs()->get_Count(), 2);
    EXPECT_EQ(Names(m->GetSpecialManagers()),
              (std::vector<std::string>{"teleport(Clone)", "teleportExit(Clone)"}));
    EXPECT_TRUE(log.Contains("\"ladder\"")) << log.Text(); // no prefab is made for it: left out whole
    EXPECT_EQ(m->GetSpecialManagers()->get_Item(0)->specialState->_type,
              GameActors::SpecialState::EnumType::RoundTrip2);
    EXPECT_POS(m->GetSpecialManagers()->get_Item(0)->get_gameObject(), 1.0f, 6.0f, 68.0f);
    // The list has four entries for six records. "citizen3_b" gives slot 6, the pair
    // "citizen1_citizen3" slot 4, the weapon slot 0 and the article slot 2. The key item and the
    // unknown citizen are not listed.
    EXPECT_EQ(Names(m->itemList.Get()),
              (std::vector<std::string>{"item6(Clone)", "item4(Clone)", "item0(Clone)", "item2(Clone)"}));
    EXPECT_EQ(Names(m->GetCitizenItemManagers()), (std::vector<std::string>{"item6(Clone)", "item4(Clone)"}));
    // Citizens use the depth of people, 30 + 5 = 35, and the weapon in the same row that of items,
    // 30 + 6 = 36.
    EXPECT_POS(m->itemList->get_Item(0), 1.0f, 3.0f, 35.0f);
    EXPECT_POS(m->itemList->get_Item(2), 3.0f, 3.0f, 36.0f);
    const float facing = Scale(m->itemList->get_Item(0)).x;
    // The side a citizen faces is not fixed by the record, so either one is accepted, but the
    // scale has to be exactly 1 or -1.
    EXPECT_TRUE(facing == 1.0f || facing == -1.0f);
    auto found = ManagedGameObject::Find(S("item3(Clone)"));
    ManagedGameObject* piece = found.Get();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(Name(piece), "item3(Clone)");
    // The piece is found by name because it is not in the item list, yet it has an item's depth:
    // 70 + 6 = 76.
    EXPECT_POS(piece, 6.0f, 7.0f, 76.0f);
}

TEST_F(StageSceneTest, CheckpointsAndTipBoards)
{
    Doc doc;
    // One record can hold several places, separated by a bar, and each becomes an area of its own
    // in the order written.
    doc.checkpoint = "<position>1,1|2,2</position><artKey>flag</artKey>";
    Scene s = Build(doc);
    StageManager* m = s.stage;
    ASSERT_EQ(m->GetCheckPointAreas()->get_Count(), 2);
    EXPECT_POS(m->GetCheckPointAreas()->get_Item(0)->get_gameObject(), 1.0f, 1.0f, 16.0f);
    EXPECT_POS(m->GetCheckPointAreas()->get_Item(1)->get_gameObject(), 2.0f, 2.0f, 26.0f);
    auto animator = m->GetCheckPointAreas()
                        ->get_Item(0)
                        ->get_gameObject()
                        ->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>();
    EXPECT_EQ(Utf8(animator->get_CurrentClip()->name), "flag_idle_down");
    // The tip row: board 1 at 3,4, no board 2, board 3 at 6,1.
    ManagedGameObject* last = m->tempGameObject;
    ASSERT_NE(last, nullptr);
    // Boards add 5 to their row, giving 15 in row 1 and 45 in row 4; checkpoints add 6, as seen
    // above with 16 and 26.
    EXPECT_POS(last, 6.0f, 1.0f, 15.0f);
    EXPECT_EQ(last->GetComponent<TipInput>()->titleIndex, 93);
    EXPECT_EQ(last->GetComponent<TipInput>()->contentIndex, 83);
    auto first = ManagedGameObject::Find(S("tipBoard(Clone)"));
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_POS(first.Get(), 3.0f, 4.0f, 45.0f);
    EXPECT_EQ(first->GetComponent<TipInput>()->titleIndex, 91);
}

TEST_F(StageSceneTest, ZombiesAreMadeInRecordOrderAndOddKindsLeftOut)
{
    Doc doc;
    // Two guards share the cell 1,2 and both must be made. The unknown kind stands before the
    // boss, so the test also shows that a record left out takes no place in the lists.
    doc.zombies = Zombie("1,2", "guard", "-1", "zg") + Zombie("1,2", "guard", "-1", "zg", "down") +
                  Zombie("4,4", "dragon", "-1", "zg") + Zombie("5,5", "boss", "-1", "zg");
    LogCapture log;
    Scene s = Build(doc);
    StageManager* m = s.stage;
    EXPECT_EQ(Names(m->GetZombies()),
              (std::vector<std::string>{"guard(Clone)", "guard(Clone)", "boss(Clone)"}));
    // Objects and managers are kept in two lists that must run in step, so that the same index
    // means the same zombie in both.
    EXPECT_EQ(Names(m->GetZombieManagers()), Names(m->GetZombies()));
    EXPECT_POS(m->GetZombies()->get_Item(0), 1.0f, 2.0f, 25.0f);
    EXPECT_POS(m->GetZombies()->get_Item(1), 1.0f, 2.0f, 25.0f);
    GameActors::ZombieManager* second = m->GetZombieManagers()->get_Item(1);
    EXPECT_EQ(Utf8(second->zombieType), "guard");
    // The direction tells the two guards at the same place apart: the second record is the one
    // that says "down".
    EXPECT_EQ(second->zombieState->_lookDir, GameActors::ZombieState::EnumLookDirection::Down);
    EXPECT_EQ(Utf8(m->GetZombieManagers()->get_Item(2)->zombieType), "boss");
    EXPECT_TRUE(log.Contains("\"dragon\"")) << log.Text();
    EXPECT_EQ(m->pManager.Get(), s.player);
}

TEST_F(StageSceneTest, RainFallsByTheSeededRollOfTheEpisode)
{
    struct Case
    {
        const char* episode;
        float rate; // 0: no rain
    } cases[] = {{"1", 400}, {"2", 400}, {"3", 400}, {"4", 1600}, {"5", 0}};
    for (const Case& c : cases)
    {
        // The chance depends on the episode. A roll up to 90 brings rain in episode 4, up to 70 in
        // episode 1 and up to 30 in the others. Episode 5 also gets 30 here, but its rate of 0
        // means that it stays dry whatever is rolled.
        const int32_t chance = std::string(c.episode) == "4" ? 90 : std::string(c.episode) == "1" ? 70 : 30;
        // One seed whose roll brings rain and one whose roll does not.
        for (bool wantRain : {true, false})
        {
            // The search asks the generator itself for a seed with the wanted result, so the test
            // holds no magic numbers. For episode 1, a seed whose first roll is 70 or less serves
            // the rainy case.
            uint32_t seed = 1;
            for (; seed < 1000; ++seed)
            {
                SeedScriptingRandom(seed);
                if ((ScriptingRandomRangeInt(1, 101) <= chance) == wantRain)
                    break;
            }
            Doc doc;
            doc.episodeID = c.episode;
            ForgetStored();
            ShipStage(7, doc.Text());
            Scene s = MakeScene();
            // The search has used up rolls, so the same seed is set again, and as late as
            // possible: nothing that MakeScene does can come between the seed and the stage's
            // weather roll.
            SeedScriptingRandom(seed);
            Wake(s);
            const bool rains = c.rate != 0 && wantRain;
            // Exactly one start is expected with rain and none without. The rate is checked as
            // well, since the recorder would keep a rate set without a start.
            EXPECT_EQ(rain->plays, rains ? 1 : 0) << "episode " << c.episode << " seed " << seed;
            EXPECT_EQ(rain->rate, rains ? c.rate : 0.0f) << "episode " << c.episode << " seed " << seed;
            // Whatever the weather, the stage is built.
            EXPECT_NE(s.stage->pManager.Get(), nullptr) << "episode " << c.episode;
        }
    }
}

TEST_F(StageSceneTest, CrowsSitOnRoadsByTheSeededRolls)
{
    Doc doc;
    doc.episodeID = "5"; // no weather roll before the tiles
    // Roads lie in the odd rows and grass in the even ones, which makes 7 * 6 = 42 roads. The
    // tiles are written column by column, and the replay below has to go through them in the same
    // order.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 12; ++j)
            doc.tiles +=
                Tile(std::to_string(i) + "," + std::to_string(j), "deco", j % 2 ? "road_a" : "grass");
    const uint32_t seed = 2024;
    // What the rule draws, replayed on the same generator.
    SeedScriptingRandom(seed);
    struct Crow
    {
        float x, y, scaleX;
    };
    std::vector<Crow> expected;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 12; ++j)
        {
            // Grass takes no roll at all, which the short circuit of the condition keeps true
            // here. One roll too many would shift the results of all the tiles after it. A road
            // goes on only when the roll is 4 or less.
            if (j % 2 == 0 || ScriptingRandomRangeInt(1, 101) > 4)
                continue;
            const int32_t r = ScriptingRandomRangeInt(1, 101);
            // The second roll gives the number of crows: 50 gives one, 51 and 80 give two, and 81
            // gives three.
            const int count = r < 51 ? 1 : r > 80 ? 3 : 2;
            for (int k = 0; k < count; ++k)
            {
                Crow crow;
                // The order of the three rolls, x, y and then the side, is part of what is tested.
                // Crow after crow is drawn to the end before the next begins.
                crow.x = ScriptingRandomRange((float)i - 0.5f, (float)i + 0.5f);
                crow.y = ScriptingRandomRange((float)j - 0.5f, (float)j + 0.5f);
                crow.scaleX = ScriptingRandomRangeInt(0, 2) == 0 ? -1.0f : 1.0f;
                expected.push_back(crow);
            }
        }
    // With no crow expected the comparison below would pass without testing anything, so the seed
    // must seat at least one.
    ASSERT_FALSE(expected.empty()) << "pick a seed that seats crows";

    ForgetStored();
    ShipStage(7, doc.Text());
    Scene s = MakeScene();
    // Cleared once more after the scene is made, so that a probe woken together with the crow
    // prefab itself is not counted among the stage's crows.
    CrowProbe::made.clear();
    // The replay has moved the generator on, so it is set back to the start for the stage.
    SeedScriptingRandom(seed);
    Wake(s);
    ASSERT_EQ(CrowProbe::made.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ManagedGameObject* go = CrowProbe::made[i]->get_gameObject();
        // Exact equality is possible because both sides do the same arithmetic on the same rolls.
        // Crows stay at z 0 in whatever row they sit.
        EXPECT_POS(go, expected[i].x, expected[i].y, 0.0f);
        EXPECT_EQ(Scale(go).x, expected[i].scaleX) << i;
    }
}

// The shipped stages of the first episode on the shipped tables: each is
// built whole, with no record left out and nothing raised.
class ShippedStageTest : public StageSceneTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to come first: it ships the small test tables that the copies below
        // then overwrite.
        StageSceneTest::SetUp();
        for (const char* table : {"ArtData", "UserCollectionData", "IngameTipData"})
            std::filesystem::copy_file(
                std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/" + table + ".txt",
                ShippedTables() + "/" + table + ".txt", std::filesystem::copy_options::overwrite_existing);
        // Every clip an art row can give, in every library.
        std::istringstream rows(ReadFile(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/ArtData.txt"));
        std::string line;
        // The first line holds the column names and is skipped.
        std::getline(rows, line);
        while (std::getline(rows, line))
        {
            std::vector<std::string> cells;
            std::stringstream split(line);
            std::string cell;
            while (std::getline(split, cell, '\t'))
                cells.push_back(cell);
            // Short lines, such as an empty one at the end, are passed over; the cells read below
            // would not exist in them.
            if (cells.size() < 8)
                continue;
            const std::string& sprite = cells[5];
            const std::string& state = cells[6];
            moreClips.push_back(sprite + "_" + state);
            // A row does not settle which direction a record will ask for, so each is offered, and
            // again with "after" for the locks. A row with "gate" and "closed" adds "gate_closed",
            // "gate_closed_left", "gate_after_closed_left" and so on, 13 names in all. The empty
            // direction gives a name that ends in an underscore.
            for (const char* d : {"left", "right", "up", "down", "none", ""})
            {
                moreClips.push_back(sprite + "_" + state + "_" + d);
                moreClips.push_back(sprite + "_after_" + state + "_" + d);
            }
        }
    }
};

TEST_F(ShippedStageTest, EachStageOfTheFirstEpisodeIsBuiltWhole)
{
    // The counts are those of the finished lists, so a changed stage design has to be followed
    // here. Stage 1, for example, expects 3 + 1 + 1 + 3 + 96 * 3 = 296 obstacle boxes, and stage 3
    // expects 2 + 1 + 84 * 3 = 255.
    struct Case
    {
        int stage;
        int zombies, obstacleBoxes, fences, traps, rangeTraps, doors, keyChecks, specials, bushes, items,
            citizens, checkpoints;
    } cases[] = {
        // obstacle boxes: one per collider of the prefabs (slot 0 holds
        // three); the rocks walling each design's right side are slot 0 too.
        {1, 2, 3 + 1 + 1 + 3 + 96 * 3, 7, 0, 0, 0, 0, 0, 0, 2, 1, 1},
        {2, 1, 3 + 96 * 3, 2, 4, 0, 2, 0, 0, 0, 2, 1, 2},
        {3, 1, 2 + 1 + 84 * 3, 5 + 2, 0, 3, 2, 1, 0, 0, 1, 0, 0},
        {4, 2, 3 + 1 + 4 + 112 * 3, 0, 0, 0, 0, 0, 4, 2, 2, 1, 1},
        {8, 3, 3 + 3 + 2 + 96 * 3, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0},
        // every zombie kind, two guards meeting, a citizen in a guard's way
        // and a door fence on the runner's line.
        {9, 6, 3 + 96 * 3, 1, 0, 0, 1, 0, 0, 0, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        // One capture per stage, so a message from one stage is not blamed on the next.
        LogCapture log;
        // Unlike in the tests above, no record is shipped here. The number alone selects the
        // stage, and ForgetStored keeps the previous one from being used again.
        GameStage::GameManager::selectedStageNumber = c.stage;
        ForgetStored();
        Scene s = MakeScene();
        Wake(s);
        StageManager* m = s.stage;
        // The player's manager serves as the sign that the build ran to its end. Without it the
        // lists may be incomplete, so the test stops here and prints the log instead of a row of
        // wrong counts.
        ASSERT_NE(m->pManager.Get(), nullptr) << "stage " << c.stage << "\n" << log.Text();
        EXPECT_EQ(m->stageData->_stageID, c.stage);
        EXPECT_EQ(m->GetZombies()->get_Count(), c.zombies) << c.stage;
        EXPECT_EQ(m->GetObstacleBoxs()->get_Count(), c.obstacleBoxes) << c.stage;
        EXPECT_EQ(m->GetFenceBoxs()->get_Count(), c.fences) << c.stage;
        EXPECT_EQ(m->GetTraps()->get_Count(), c.traps) << c.stage;
        EXPECT_EQ(m->GetRangeTrapManagers()->get_Count(), c.rangeTraps) << c.stage;
        EXPECT_EQ(m->GetDoors()->get_Count(), c.doors) << c.stage;
        EXPECT_EQ(m->GetKeyChecks()->get_Count(), c.keyChecks) << c.stage;
        EXPECT_EQ(m->GetSpecialManagers()->get_Count(), c.specials) << c.stage;
        EXPECT_EQ(m->GetBushes()->get_Count(), c.bushes) << c.stage;
        EXPECT_EQ(m->itemList->get_Count(), c.items) << c.stage;
        EXPECT_EQ(m->GetCitizenItemManagers()->get_Count(), c.citizens) << c.stage;
        EXPECT_EQ(m->GetCheckPointAreas()->get_Count(), c.checkpoints) << c.stage;
        // The counts alone would not show a record dropped from a kind that is not counted, or art
        // that is missing, so the log is searched for these messages too.
        EXPECT_FALSE(log.Contains("left out")) << c.stage << "\n" << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << c.stage << "\n" << log.Text();
        EXPECT_FALSE(log.Contains("no row in the art table")) << c.stage << "\n" << log.Text();
    }
}
} // namespace
} // namespace StageAssemblyTests
