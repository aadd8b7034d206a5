// The terrain collider: its height field placed at the terrain's position,
// unrotated and unscaled, with the heightmap's scales; built only while
// active and enabled; tree capsules from the prototypes' capsule colliders
// (sizes, layers, staying put); rebuilt when the heightmap changes; released
// when the terrain data goes; bodies resting on it where its samples say.
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Physics/Physics3DTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <string>

namespace
{
// Builds terrain data from a formula, puts colliders on it and checks the result through the kit's
// shapes and through rays cast straight down. The heightmap owns the kit's height field and counts
// the colliders using it, so several colliders share one field and are rebuilt or released
// together when the data changes. Tree capsules hang on the same collider but are placed once,
// when it is built. Prototypes and trees therefore have to be in the data before the collider
// receives it.
class TerrainColliderTest : public Physics3DScene
{
protected:
    // A 17 x 17 heightmap of scale (2, 10, 2): 32 x 10 x 32 metres; raw
    // samples from f(x, z).
    template <class F> TerrainData* MakeData(F&& f)
    {
        TerrainData* data = Object::Produce<TerrainData>(kMemBaseObject);
        std::vector<int16_t> samples(17 * 17);
        // Sample (x, z) sits at x * 17 + z, so x is the slow index: (2, 3) is entry 37. Seventeen
        // samples span sixteen cells of 2 metres, hence 32 metres.
        for (int x = 0; x < 17; ++x)
            for (int z = 0; z < 17; ++z)
                samples[size_t(x * 17 + z)] = int16_t(f(x, z));
        data->GetHeightmap().SetSamples(0, samples, Vector3f(2, 10, 2));
        return data;
    }
    TerrainData* Slope()
    {
        // The slopes differ along x and z, so swapped axes would show: (2, 3) is 2300 while (3, 2)
        // is 3200. The largest value, 17600 at (16, 16), still fits an int16_t.
        return MakeData([](int x, int z) { return 1000 * x + 100 * z; });
    }
    // Passing null leaves the collider without data, which lets a test disable or deactivate it
    // before handing the data over.
    TerrainCollider* AddTerrain(Velmo::GameObject* go, TerrainData* data)
    {
        std::string error;
        auto* c =
            static_cast<TerrainCollider*>(AddComponent(*go, TerrainCollider::kClassID, nullptr, &error));
        EXPECT_NE(c, nullptr) << error;
        if (c != nullptr && data != nullptr)
            c->SetTerrainData(data);
        return c;
    }
    // A tree prefab with a capsule collider of radius and height, on layer.
    Velmo::GameObject* TreePrefab(float radius, float height, int layer, const Vector3f& center)
    {
        Velmo::GameObject* prefab = MakeObject("Tree", Vector3f(0, -100, 0), false);
        prefab->SetLayer(layer);
        CapsuleCollider* capsule = AddCapsule(prefab);
        capsule->SetRadius(radius);
        capsule->SetHeight(height);
        capsule->SetCenter(center);
        // The prefab is only a template. While it is inactive its own capsule stays out of the
        // scene, which the count of static shapes in the refusal test relies on.
        prefab->SetActive(false);
        return prefab;
    }
    // The position is a fraction of the terrain's size, not metres: x = 0.5 on the 32 metre
    // terrain is 16 metres from its origin. The index is stored unchecked, so a test can name a
    // prototype that does not exist.
    static void AddTree(TerrainData* data, const Vector3f& position, float width, float height, int index)
    {
        TreeInstance tree;
        tree.position = TerrainVector3(position);
        tree.widthScale = width;
        tree.heightScale = height;
        tree.index = index;
        data->GetTreeDatabase().GetInstances().push_back(tree);
    }
    // A raw sample of 32766 stands for the full 10 metres, so 16383 is exactly 5 metres and 2300
    // about 0.702.
    static float RawHeight(float raw) { return raw * 10 / 32766.0f; }
    // The height a ray straight down meets at (x, z); NaN when it misses.
    static float HeightAt(float x, float z)
    {
        NxRaycastHit hit;
        NxScene* scene = GetMainPhysicsScene();
        // The ray starts at y = 100 and takes the closest shape of any kind, trees included, so a
        // test with trees has to probe beside them.
        if (!scene->raycastClosestShape(NxRay(NxVec3(x, 100, z), NxVec3(0, -1, 0)), NX_ALL_SHAPES, hit))
            return NAN;
        // The height is in world space, so it includes the terrain's own y.
        return hit.worldImpact.y;
    }
};
} // namespace

TEST_F(TerrainColliderTest, TheHeightFieldTakesTheHeightmapsScales)
{
    TerrainData* data = Slope();
    Velmo::GameObject* go = MakeObject("Terrain", Vector3f(0, 0, 0));
    TerrainCollider* terrain = AddTerrain(go, data);
    EXPECT_TRUE(terrain->GetCreateTreeColliders());
    NxShape* shape = terrain->GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getType(), NX_SHAPE_HEIGHTFIELD);
    EXPECT_FALSE(shape->getActor().isDynamic());
    // The collider uses the heightmap's field itself and makes no copy.
    EXPECT_EQ(shape->getHeightField(), data->GetHeightmap().GetHeightfield());
    EXPECT_FLOAT_EQ(shape->getHeightScale(), 10 / 32766.0f);
    EXPECT_EQ(shape->getRowScale(), 2);
    EXPECT_EQ(shape->getColumnScale(), 2);
    EXPECT_EQ(shape->getHoleMaterial(), 1);
    EXPECT_EQ(shape->getMaterialIndexHighBits(), 0);
    EXPECT_EQ(shape->getMeshFlags(), unsigned(NX_MESH_SMOOTH_SPHERE_COLLISIONS));
    // This pointer leads from a kit shape back to its collider; the tree capsules carry the same
    // one.
    EXPECT_EQ(shape->userData, terrain);
    EXPECT_EQ(terrain->GetInverseTerrainSize(), Vector3f(1 / 32.0f, 0.1f, 1 / 32.0f));
    // The collider has registered with the heightmap, which is how later changes to the samples
    // reach it.
    EXPECT_EQ(data->GetHeightmap().GetColliderCount(), 1u);
    // Samples along x are rows, along z columns.
    EXPECT_NEAR(HeightAt(4, 6), RawHeight(1000 * 2 + 100 * 3), 1e-3f);
    // Halfway between samples in both directions: x = 31 is sample 15.5 and z = 1 is 0.5. The
    // slope is linear, so interpolation must give raw 15550, about 4.746 metres.
    EXPECT_NEAR(HeightAt(31, 1), RawHeight(1000 * 15.5f + 100 * 0.5f), 1e-3f);
}

TEST_F(TerrainColliderTest, ARotatedScaledTerrainIsPlacedUnrotatedAtItsPosition)
{
    TerrainData* data = Slope();
    Velmo::GameObject* go = MakeObject("Terrain", Vector3f(5, 1, -3));
    // Rotation and scale are set before the collider is added, so the first build already has to
    // ignore them.
    go->GetTransform()->SetLocalRotation(EulerToQuaternion(Vector3f(0, 0.5f, 0)));
    go->GetTransform()->SetLocalScale(Vector3f(2, 3, 2));
    TerrainCollider* terrain = AddTerrain(go, data);
    ASSERT_NE(terrain->GetShape(), nullptr);
    const NxMat34 pose = terrain->GetShape()->getGlobalPose();
    EXPECT_EQ(pose.t, NxVec3(5, 1, -3));
    const NxMat33 identity;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(pose.M.m[i], identity.m[i], 1e-6f);
    // World (9, 3) is (4, 6) from the terrain's corner, which is sample (2, 3) with raw 2300. With
    // the scale of 2 applied it would be sample (1, 1.5) instead.
    EXPECT_NEAR(HeightAt(5 + 4, -3 + 6), 1 + RawHeight(2300), 1e-3f);
    // Moving it moves the field, still unrotated.
    go->GetTransform()->SetLocalPosition(Vector3f(0, 2, 0));
    EXPECT_EQ(terrain->GetShape()->getGlobalPose().t, NxVec3(0, 2, 0));
    EXPECT_NEAR(HeightAt(4, 6), 2 + RawHeight(2300), 1e-3f);
}

TEST_F(TerrainColliderTest, BuiltOnlyWhileActiveAndEnabled)
{
    TerrainData* data = Slope();
    // Disabled: the data is stored, no shape collides.
    Velmo::GameObject* go = MakeObject("Terrain", Vector3f(0, 0, 0));
    // Added without data, so that the data arrives only once the collider is disabled.
    TerrainCollider* terrain = AddTerrain(go, nullptr);
    terrain->SetEnabled(false);
    terrain->SetTerrainData(data);
    EXPECT_EQ(terrain->GetTerrainData(), PPtr<TerrainData>(data));
    EXPECT_EQ(terrain->GetShape(), nullptr);
    // NaN means that the ray met nothing, so no shape is left in the scene either.
    EXPECT_TRUE(std::isnan(HeightAt(4, 4)));
    // Enabling alone builds the shape from the stored data; it is not handed over again.
    terrain->SetEnabled(true);
    EXPECT_NE(terrain->GetShape(), nullptr);
    // Inactive: the same.
    Velmo::GameObject* other = MakeObject("Other", Vector3f(100, 0, 0));
    TerrainCollider* second = AddTerrain(other, nullptr);
    other->SetActive(false);
    second->SetTerrainData(data);
    EXPECT_EQ(second->GetShape(), nullptr);
    other->SetActive(true);
    EXPECT_NE(second->GetShape(), nullptr);
    // Switching to no data releases it.
    second->SetTerrainData(PPtr<TerrainData>());
    // The collider is active and enabled here, so the missing data alone is what removes the
    // shape.
    EXPECT_EQ(second->GetShape(), nullptr);
}

TEST_F(TerrainColliderTest, NoDataOrNoSamplesGiveNoShapeAndNoMessage)
{
    Velmo::GameObject* go = MakeObject("Terrain", Vector3f(0, 0, 0));
    LogCapture log;
    TerrainCollider* terrain = AddTerrain(go, nullptr);
    // An explicit build without data has to end quietly, as does the one with sample-less data
    // below.
    terrain->Create(nullptr);
    EXPECT_EQ(terrain->GetShape(), nullptr);
    TerrainData* empty = Object::Produce<TerrainData>(kMemBaseObject);
    terrain->SetTerrainData(empty);
    EXPECT_EQ(terrain->GetShape(), nullptr);
    EXPECT_TRUE(log.Entries().empty()) << log.Text();
}

TEST_F(TerrainColliderTest, MaterialsAreRefusedWithTheClassName)
{
    TerrainCollider* terrain = AddTerrain(MakeObject("Terrain", Vector3f(0, 0, 0)), Slope());
    LogCapture log;
    // Even an empty material is refused: the setter itself is unsupported, whatever it is given.
    terrain->SetMaterial(PPtr<PhysicMaterial>());
    EXPECT_TRUE(log.Contains(
        "Setting the Material property is not supported for Colliders of type TerrainCollider."));
}

TEST_F(TerrainColliderTest, TreeCapsulesFromThePrototypesCapsules)
{
    TerrainData* data = Slope();
    Velmo::GameObject* pine = TreePrefab(0.5f, 2, 8, Vector3f(0.5f, 1, 0.25f));
    // Three prototypes yield no capsule between them except the first: this one has no capsule
    // collider, and the third has no prefab at all.
    Velmo::GameObject* bare = MakeObject("Bush", Vector3f(0, -100, 0), false);
    data->GetTreeDatabase().GetPrototypes().push_back(TreePrototype{PPtr<Velmo::GameObject>(pine), 1});
    data->GetTreeDatabase().GetPrototypes().push_back(TreePrototype{PPtr<Velmo::GameObject>(bare), 1});
    data->GetTreeDatabase().GetPrototypes().push_back(TreePrototype{PPtr<Velmo::GameObject>(), 1});
    struct Case
    {
        Vector3f position;
        float width, height;
        int index;
        bool made;
        float radius, core;
    } cases[] = {
        {Vector3f(0.5f, 0.1f, 0.25f), 2, 1, 0, true, 1, 1e-5f},
        {Vector3f(0.25f, 0.2f, 0.75f), 1, 3, 0, true, 0.5f, 5},
        {Vector3f(0.25f, 0.2f, 0.75f), -1, -1, 0, true, 0.5f, 1},
        {Vector3f(0.5f, 0.5f, 0.5f), 1, 1, 1, false, 0, 0},
        {Vector3f(0.5f, 0.5f, 0.5f), 1, 1, 2, false, 0, 0},
        {Vector3f(0.5f, 0.5f, 0.5f), 1, 1, 9, false, 0, 0},
    };
    for (const Case& k : cases)
        AddTree(data, k.position, k.width, k.height, k.index);
    Velmo::GameObject* go = MakeObject("Terrain", Vector3f(10, 1, 20));
    go->SetLayer(4);
    TerrainCollider* terrain = AddTerrain(go, data);
    ASSERT_NE(terrain->GetShape(), nullptr);
    EXPECT_EQ(terrain->GetShape()->getGroup(), 4) << "the field keeps the terrain's layer";
    const std::vector<NxShape*>& trees = terrain->GetTreeShapes();
    ASSERT_EQ(trees.size(), 3u);
    // Skipped trees leave no gap in the shape list, so it is indexed by the trees made, not by the
    // case.
    size_t made = 0;
    for (const Case& k : cases)
    {
        if (!k.made)
            continue;
        NxShape* tree = trees[made++];
        EXPECT_EQ(tree->getType(), NX_SHAPE_CAPSULE);
        EXPECT_FALSE(tree->getActor().isDynamic());
        EXPECT_NEAR(tree->getRadius(), k.radius, 1e-6f) << made;
        EXPECT_NEAR(tree->getHeight(), k.core, 1e-6f) << made;
        EXPECT_EQ(tree->getGroup(), 8) << "the prefab's layer";
        EXPECT_EQ(tree->userData, terrain);
        const NxMat34 pose = tree->getGlobalPose();
        // The middle element of the rotation maps world Y onto itself, so 1 means upright.
        EXPECT_EQ(pose.M.m[4], 1) << "standing along world Y";
        // The capsule's centre is scaled with its sign kept, unlike the sizes. The first tree
        // stands at x = 10 + 16 + 1 = 27; the third, with width -1, at 10 + 8 - 0.5 = 17.5.
        const NxVec3 expected(10 + 32 * k.position.x + 0.5f * k.width, 1 + 10 * k.position.y + 1 * k.height,
                              20 + 32 * k.position.z + 0.25f * k.width);
        EXPECT_NEAR(pose.t.x, expected.x, 1e-4f) << made;
        EXPECT_NEAR(pose.t.y, expected.y, 1e-4f) << made;
        EXPECT_NEAR(pose.t.z, expected.z, 1e-4f) << made;
    }
    // Moving the terrain leaves the trees where they were.
    const NxVec3 before = trees[0]->getGlobalPose().t;
    go->GetTransform()->SetLocalPosition(Vector3f(0, 0, 0));
    EXPECT_EQ(terrain->GetTreeShapes()[0]->getGlobalPose().t, before);
    // Without tree colliders only the field is built.
    terrain->SetCreateTreeColliders(false);
    // Builds again with the flag off, so the capsules of the former build have to go as well.
    terrain->Create(nullptr);
    EXPECT_NE(terrain->GetShape(), nullptr);
    EXPECT_TRUE(terrain->GetTreeShapes().empty());
}

TEST_F(TerrainColliderTest, AHeightmapChangeRebuildsEveryColliderOnIt)
{
    TerrainData* data = Slope();
    Velmo::GameObject* pine = TreePrefab(0.5f, 4, 0, Vector3f(0, 0, 0));
    data->GetTreeDatabase().GetPrototypes().push_back(TreePrototype{PPtr<Velmo::GameObject>(pine), 1});
    AddTree(data, Vector3f(0.5f, 0, 0.5f), 1, 1, 0);
    TerrainCollider* first = AddTerrain(MakeObject("First", Vector3f(0, 0, 0)), data);
    TerrainCollider* second = AddTerrain(MakeObject("Second", Vector3f(100, 0, 0)), data);
    ASSERT_EQ(data->GetHeightmap().GetColliderCount(), 2u);
    // A new shape might reuse the old one's address, so the creation sequence, not the pointer,
    // tells whether it was rebuilt.
    const uint64_t before = first->GetShape()->getCreationSequence();
    std::vector<int16_t> flat(17 * 17, 16383);
    data->GetHeightmap().SetSamples(0, flat, Vector3f(2, 10, 2));
    // SetSamples stores the new heights; this call brings the colliders in line with them.
    data->GetHeightmap().UpdatePhysics();
    ASSERT_NE(first->GetShape(), nullptr);
    EXPECT_GT(first->GetShape()->getCreationSequence(), before);
    // The flat field is 5 metres high at every sample. The tree stands at (16, 16), clear of this
    // ray.
    EXPECT_NEAR(HeightAt(4, 6), RawHeight(16383), 1e-3f);
    // The second terrain starts at x = 100, so this is the same spot on it.
    EXPECT_NEAR(HeightAt(104, 6), RawHeight(16383), 1e-3f);
    EXPECT_EQ(first->GetTreeShapes().size(), 1u);
    EXPECT_EQ(second->GetTreeShapes().size(), 1u);
    // Both colliders share one field, so a count of 2 would mean that the earlier one was still
    // held.
    EXPECT_EQ(GetPhysicsSDK()->getNbHeightFields(), 1u) << "the old field is released";
}

TEST_F(TerrainColliderTest, TheDataGoingAwayReleasesEverything)
{
    TerrainData* data = Slope();
    Velmo::GameObject* pine = TreePrefab(0.5f, 4, 0, Vector3f(0, 0, 0));
    data->GetTreeDatabase().GetPrototypes().push_back(TreePrototype{PPtr<Velmo::GameObject>(pine), 1});
    AddTree(data, Vector3f(0.5f, 0, 0.5f), 1, 1, 0);
    Velmo::GameObject* go = MakeObject("Terrain", Vector3f(0, 0, 0));
    TerrainCollider* terrain = AddTerrain(go, data);
    ASSERT_EQ(terrain->GetTreeShapes().size(), 1u);
    // Other changes are not its business.
    terrain->OnTerrainChanged(kTerrainHeightmapChanged | kTerrainWillBeDestroyed);
    EXPECT_NE(terrain->GetShape(), nullptr);
    // Notifications go to the game objects registered as users, and through them to the collider's
    // OnTerrainChanged.
    data->AddUser(go);
    data->NotifyUsers(kTerrainWillBeDestroyed);
    EXPECT_EQ(terrain->GetShape(), nullptr);
    EXPECT_TRUE(terrain->GetTreeShapes().empty());
    EXPECT_EQ(data->GetHeightmap().GetColliderCount(), 0u);
    // A collider whose game object is no user lets go when the data is
    // destroyed all the same.
    TerrainCollider* stranger = AddTerrain(MakeObject("Stranger", Vector3f(50, 0, 0)), data);
    ASSERT_NE(stranger->GetShape(), nullptr);
    // This collider was never announced through AddUser, so its release comes from the destruction
    // of the data itself.
    DestroyObjectWithChecks(data);
    EXPECT_EQ(stranger->GetShape(), nullptr);
    EXPECT_TRUE(stranger->GetTreeShapes().empty());
    // No collider is left and the data is gone, so the kit's field must have been released too.
    EXPECT_EQ(GetPhysicsSDK()->getNbHeightFields(), 0u);
}

TEST_F(TerrainColliderTest, BodiesRestOnTheFieldWhereItsSamplesSay)
{
    // Two plateaus: x samples 0-6 at raw 3000, 9-16 at raw 12000.
    TerrainData* data = MakeData([](int x, int) { return x <= 6 ? 3000 : (x >= 9 ? 12000 : 7500); });
    AddTerrain(MakeObject("Terrain", Vector3f(0, 2, 0)), data);
    std::vector<Velmo::GameObject*> boxes;
    // In samples these are 2.5 and 12.5, and a box of half size 0.5 covers a quarter sample to
    // each side, so both land well within their plateaus and away from the 7500 step between them.
    for (float x : {5.0f, 25.0f})
    {
        Velmo::GameObject* go = MakeObject("Box", Vector3f(x, 12, 16));
        AddBody(go);
        AddBox(go, Vector3f(1, 1, 1));
        boxes.push_back(go);
    }
    Step(200);
    // Within 2 cm of the surface plus the half size.
    EXPECT_NEAR(boxes[0]->GetTransform()->GetPosition().y, 2 + RawHeight(3000) + 0.5f, 0.02f);
    EXPECT_NEAR(boxes[1]->GetTransform()->GetPosition().y, 2 + RawHeight(12000) + 0.5f, 0.02f);
}

TEST_F(TerrainColliderTest, ATreeTheKitRefusesLeavesTheFieldWithoutTrees)
{
    TerrainData* data = Slope();
    Velmo::GameObject* pine = TreePrefab(0.5f, 4, 0, Vector3f(0, 0, 0));
    data->GetTreeDatabase().GetPrototypes().push_back(TreePrototype{PPtr<Velmo::GameObject>(pine), 1});
    AddTree(data, Vector3f(0.25f, 0, 0.5f), 1, 1, 0);
    // A NaN width gives a NaN radius, which the kit refuses. This tree comes second, so that one
    // capsule has already been made and has to be taken back.
    AddTree(data, Vector3f(0.5f, 0, 0.5f), NAN, 1, 0);
    LogCapture log;
    TerrainCollider* terrain = AddTerrain(MakeObject("Terrain", Vector3f(0, 0, 0)), data);
    EXPECT_TRUE(
        log.Contains("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?"));
    // Only the trees are given up, all of them together; the height field stays.
    EXPECT_NE(terrain->GetShape(), nullptr);
    EXPECT_TRUE(terrain->GetTreeShapes().empty());
    EXPECT_EQ(GetMainPhysicsScene()->getNbStaticShapes(), 1u) << "the first tree released again";
}
