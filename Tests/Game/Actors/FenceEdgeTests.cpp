// The shipped fence and door-fence prefabs against the shipped player's side
// areas, on Box2D: both are built from the stage content's sources
// (Content/Data, written by tools/StageContent), the stage registers them
// through its own builders, the side areas report through PlayerCtrl, and
// the zombies look ahead and cast their sight shadows through the stage's
// registries. A fence on one edge of a tile must block exactly the one step
// across that edge, from both sides, and only while its collider is on.
#include "Game/Actors/DoorManager.h"
#include "Game/MapFiles/StageRecords.h"
#include "Game/Stage/PlayerCtrl.h"
#include "Game/Stage/SkAnimationManager.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Game/Actors/StageObjectTestSupport.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace FenceEdgeTests
{

namespace
{
using namespace ZombieTests;
using GameActors::DoorManager;
using nlohmann::json;

json ReadSource(const char* file)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/Data/" + file);
    return json::parse(in);
}

const json& FindObject(const json& source, const std::string& name)
{
    for (const json& o : source["objects"])
        if (o.value("name", "") == name && o.value("class", "") == "GameObject")
            return o;
    ADD_FAILURE() << "no game object " << name;
    static const json none = json::object();
    return none;
}

// "Fence L L/Transform" names the object "Fence L L".
std::string OwnerOf(const std::string& component)
{
    return component.substr(0, component.rfind('/'));
}

struct Edge
{
    const char* name;
    int dx, dy;
    Look facing, back; // a zombie looking across it from the tile, and back
    const char* fence; // the shipped prefab of a fence on this edge alone
    const char* door;  // and of a door fence on it
    int doorSlot;
};
const Edge kEdges[] = {
    {"left", -1, 0, Look::Left, Look::Right, "Fence L", "Door Fence Left", 4},
    {"right", 1, 0, Look::Right, Look::Left, "Fence R", "Door Fence Right", 5},
    {"up", 0, 1, Look::Up, Look::Down, "Fence U", "Door Fence Back", 3},
    {"down", 0, -1, Look::Down, Look::Up, "Fence D", "Door Fence Front", 0},
};
const char* const kSides = "LRUD";

class FenceEdgeTest : public StageObjectTest
{
protected:
    void SetUp() override
    {
        StageObjectTest::SetUp();
        assets = ReadSource("sharedassets2.assets.json");
        scene = ReadSource("level1.level.json");
        // The content numbers the project's tags from 20000 in the order of
        // its tag list.
        const json settings = ReadSource("mainData.json");
        for (const json& o : settings["objects"])
            if (o.value("class", "") == "TagManager")
            {
                int number = 20000;
                for (const json& tag : o["fields"]["tags"])
                    tagNames[number++] = tag.get<std::string>();
            }
        int next = 20400;
        for (const auto& [number, name] : tagNames)
            if (TagManager::StringToTag(name) == -1)
                TagManager::RegisterTag(next++, name);

        // The stage's builders: the fence and door slots this test fills,
        // the episode's library with the clips they play.
        stage->orderManager = OrderManager::instance;
        stage->doorList = nabrix::New<GameObjectList>();
        stage->fenceDoorManagerList = nabrix::New<ListOf<DoorManager*>>();
        stage->fences = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(15);
        stage->doors = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(9);
        // The templates wait far off the test's tiles.
        for (int i = 0; i < 4; ++i)
        {
            (*stage->fences)[i] = Prefab(kEdges[i].fence);
            (*stage->doors)[kEdges[i].doorSlot] = Prefab(kEdges[i].door);
        }
        VelmoEngine::GameObject* libraries = Managed(MakeGameObject("animation_ep1_bg"));
        Animator(libraries,
                 {"wood_right", "wood_up", "gate_fence", "door_fence_open_right", "door_fence_open_up",
                  "door_fence_to_open_right", "door_fence_to_open_up", "door_fence_close_right",
                  "door_fence_close_up", "door_fence_to_close_right", "door_fence_to_close_up"});
        auto* table = AddScript<GameStage::SkAnimationManager>(*MakeGameObject("SkAnimationManager"));
        table->skAnimations = nabrix::ArrayOf<Sk2D::sk2dSpriteAnimation*>::New(1);
        (*table->skAnimations)[0] = libraries->GetComponent<Sk2D::sk2dSpriteAnimation>().Get();
        table->Initialize();

        // The player as the scene holds it: a kinematic body carrying the
        // four side areas.
        static_cast<::Rigidbody2D*>(
            AddComponent(*Native(player->get_gameObject()), ::Rigidbody2D::kClassID, nullptr, nullptr))
            ->SetIsKinematic(true);
        for (const char* area : {"LeftArea", "RightArea", "UpArea", "DownArea"})
        {
            Velmo::GameObject* go = Build(scene, area, player->get_gameObject());
            AddScript<GameStage::PlayerCtrl>(*go);
        }
        RunFrame();
    }

    static Velmo::GameObject* Native(VelmoEngine::GameObject* go)
    {
        return static_cast<Velmo::GameObject*>(go->m_VelmoRuntimeReferenceData.cachedPtr);
    }

    // The named object of a source with its children: transforms, tags,
    // box colliders, and the scripts the stage's builders reach for.
    Velmo::GameObject* Build(const json& source, const std::string& name, VelmoEngine::GameObject* parent)
    {
        const json& o = FindObject(source, name);
        Velmo::GameObject* native = MakeGameObject(name.c_str());
        VelmoEngine::GameObject* go = Managed(native);
        if (o["fields"].contains("m_Tag"))
        {
            const std::string tag = tagNames[o["fields"]["m_Tag"].get<int>()];
            native->SetTag((uint16_t)TagManager::StringToTag(tag));
        }
        std::vector<std::string> children;
        for (const json& c : o["components"])
        {
            const std::string cls = c.value("class", "");
            const json fields = c.value("fields", json::object());
            if (cls == "Transform")
            {
                if (parent != nullptr)
                    go->get_transform()->SetParent(parent->get_transform(), false);
                const json p = fields.value("m_LocalPosition", json::array({0, 0, 0}));
                go->get_transform()->set_localPosition(Vector3{p[0], p[1], p[2]});
                if (fields.contains("m_LocalScale"))
                {
                    const json s = fields["m_LocalScale"];
                    go->get_transform()->set_localScale(Vector3{s[0], s[1], s[2]});
                }
                for (const json& child : fields.value("m_Children", json::array()))
                    children.push_back(OwnerOf(child.get<std::string>()));
            }
            else if (cls == "BoxCollider2D")
            {
                auto* box = static_cast<::BoxCollider2D*>(
                    AddComponent(*native, ::BoxCollider2D::kClassID, nullptr, nullptr));
                const json size = fields.value("m_Size", json::array({1, 1}));
                const json centre = fields.value("m_Center", json::array({0, 0}));
                box->SetSize(Vector2f(size[0], size[1]));
                box->SetCenter(Vector2f(centre[0], centre[1]));
                box->SetIsTrigger(fields.value("m_IsTrigger", false));
            }
            else if (cls == "ScriptBehaviour")
            {
                const std::string script = fields["m_Script"]["object"].get<std::string>();
                if (script == "sk2dSpriteAnimator Script")
                    AddScript<Sk2D::sk2dSpriteAnimator>(*native);
                else if (script == "DoorManager Script")
                    AddScript<DoorManager>(*native);
            }
            else if (cls == "AudioSource")
                go->AddComponent<VelmoEngine::AudioSource>();
        }
        for (const std::string& child : children)
            Build(source, child, go);
        return native;
    }

    VelmoEngine::GameObject* Prefab(const char* name)
    {
        VelmoEngine::GameObject* go = Managed(Build(assets, name, nullptr));
        PutAt(go, 100, 100);
        return go;
    }

    // One record as the stage file gives it, built by the stage.
    VelmoEngine::GameObject* Place(const Edge& e, bool door)
    {
        const std::string at = std::to_string(kTile) + "," + std::to_string(kTile);
        if (!door)
        {
            auto record = nabrix::New<GameMapFiles::FenceData>();
            record->_artKey = ZN::Str("fence_wood");
            record->_position = ZN::Str(at);
            record->_directions = nabrix::New<ListOf<System::String*>>();
            record->_directions->Add(ZN::Str(e.name));
            record->_ep = ZN::Str("ep1");
            record->_clip = ZN::Str("wood");
            stage->SetFence(record);
        }
        else
        {
            auto record = nabrix::New<GameMapFiles::DoorData>();
            record->_artKey = ZN::Str("gate_fence");
            record->_position = ZN::Str(at);
            record->_type = ZN::Str("door_fence");
            record->_direction = ZN::Str(e.name);
            record->_turn = ZN::Str("1,1"); // open on the first move, shut on the next
            record->_ep = ZN::Str("ep1");
            record->_clip = ZN::Str("gate_fence");
            stage->SetDoor(record);
        }
        return stage->tempGameObject.Get();
    }

    // The player's block flags with the player on a tile, once its side
    // areas have had two physics steps there: "L", "RU", "" and so on.
    std::string BlockedAt(float x, float y)
    {
        PlayerAt(x, y);
        player->isBlockLeft = player->isBlockRight = player->isBlockUp = player->isBlockDown = false;
        PhysicsFrame();
        PhysicsFrame();
        return std::string(player->isBlockLeft ? "L" : "") + (player->isBlockRight ? "R" : "") +
               (player->isBlockUp ? "U" : "") + (player->isBlockDown ? "D" : "");
    }

    // Whether every sight tile of a zombie is switched off (shadowed).
    static bool Shadowed(ZombieManager* z)
    {
        for (int32_t i = 0; i < z->sightManagers->Length(); ++i)
            if ((*z->sightManagers)[i]->box->get_enabled())
                return false;
        return true;
    }

    void Clear(VelmoEngine::GameObject* made)
    {
        for (int32_t i = 0; i < stage->zombieList->get_Count(); ++i)
            VelmoEngine::Object::DestroyImmediate(stage->zombieList->get_Item(i));
        stage->zombieList->Clear();
        stage->zombieManagerList->Clear();
        stage->fenceList->Clear();
        stage->fenceBoxList->Clear();
        stage->doorBoxList->Clear();
        stage->doorList->Clear();
        stage->fenceDoorManagerList->Clear();
        VelmoEngine::Object::DestroyImmediate(made);
        PhysicsFrame();
    }

    static constexpr int kTile = 4;
    json assets, scene;
    std::map<int, std::string> tagNames;
};

enum class Kind
{
    Fence,
    ClosedDoor,
    OpenDoor,
};

TEST_F(FenceEdgeTest, AFenceOrAClosedDoorFenceBlocksExactlyTheStepAcrossItsEdgeFromBothSides)
{
    for (const Edge& e : kEdges)
        for (Kind kind : {Kind::Fence, Kind::ClosedDoor, Kind::OpenDoor})
        {
            const bool door = kind != Kind::Fence;
            const bool closed = kind != Kind::OpenDoor;
            SCOPED_TRACE(std::string(door ? (closed ? "closed door fence " : "open door fence ") : "fence ") +
                         e.name);
            VelmoEngine::GameObject* made = Place(e, door);
            ASSERT_NE(made, nullptr);
            if (door)
            {
                ASSERT_EQ(stage->fenceDoorManagerList->get_Count(), 1);
                RunFrame(); // the door's Start
                if (!closed)
                {
                    stage->fenceDoorManagerList->get_Item(0)->Interchange();
                    ASSERT_TRUE(stage->fenceDoorManagerList->get_Item(0)->doorState->_isOpenDoor);
                }
            }
            // The player on the tile and on each of its eight neighbours.
            const float t = (float)kTile;
            const std::string side(1, kSides[&e - kEdges]);
            const std::string across(1, kSides[(&e - kEdges) ^ 1]);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    std::string expected;
                    if (closed && dx == 0 && dy == 0)
                        expected = side;
                    else if (closed && dx == e.dx && dy == e.dy)
                        expected = across;
                    EXPECT_EQ(BlockedAt(t + dx, t + dy), expected) << "player at " << dx << "," << dy;
                }
            // Zombies on both sides, looking across the edge; the one on
            // the tile also looks the other way.
            ZombieManager* inside = Zombie("guard", t, t, e.name);
            const char* backName = kEdges[(&e - kEdges) ^ 1].name;
            ZombieManager* outside = Zombie("guard", t + e.dx, t + e.dy, backName);
            for (ZombieManager* z : {inside, outside})
            {
                SCOPED_TRACE(z == inside ? "zombie on the tile" : "zombie across the edge");
                EXPECT_EQ(z->CheckFront(), closed);
                EXPECT_EQ(z->CheckFrontDoor(), door && closed);
                EXPECT_EQ(Shadowed(z), closed) << Sight(z);
            }
            inside->zombieState->_lookDir = e.back;
            EXPECT_FALSE(inside->CheckFront());
            EXPECT_FALSE(inside->CheckFrontDoor());
            Clear(made);
        }
}
} // namespace
} // namespace FenceEdgeTests
