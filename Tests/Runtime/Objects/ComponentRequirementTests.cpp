/*
 * Checks the rules that decide whether a component may join a game object: what it requires, what
 * it conflicts with and whether it may appear twice. The first test reads the rule tables, and a
 * table of requests then shows their effect through AddComponentByName, down to the exact refusal
 * text. The rest cover replacing a Transform by a RectTransform, checks against components still
 * waiting to be added, generated prefabs, and the unchecked call that skips the rules.
 */
#include "Runtime/Objects/ComponentRequirement.h"
#include "Tests/Runtime/Objects/SceneTestClasses.h"

#include <gtest/gtest.h>

using Velmo::Component;
using Velmo::GameObject;

namespace
{
class ComponentRequirementTest : public SceneTest
{
protected:
    // Lists the class names in component order and keeps duplicates, so a comparison also catches
    // a wrong order or an extra copy.
    static std::vector<std::string> ClassNames(GameObject& go)
    {
        std::vector<std::string> names;
        for (int i = 0; i < go.GetComponentCount(); i++)
            names.push_back(Object::ClassIDToString(go.GetComponentClassIDAtIndex(i)));
        return names;
    }
};

TEST_F(ComponentRequirementTest, TablesExpandToDerivedClassesAndStaySorted)
{
    int32_t transform = Transform::kClassID;
    int32_t meshRenderer = Object::StringToClassID("MeshRenderer");
    int32_t boxCollider = Object::StringToClassID("BoxCollider");
    // Inherited from Renderer, and its own.
    EXPECT_EQ(GetRequiredComponents(meshRenderer), std::vector<int32_t>{transform});
    // The table holds the general class AudioBehaviour. The refusal text in the next test names
    // AudioListener and AudioSource instead, the classes a user can add to meet it.
    EXPECT_EQ(GetRequiredComponents(Object::StringToClassID("AudioLowPassFilter")),
              std::vector<int32_t>{Object::StringToClassID("AudioBehaviour")});
    // Collider's conflicts reach BoxCollider, ascending.
    EXPECT_EQ(GetConflictingComponents(boxCollider),
              (std::vector<int32_t>{Object::StringToClassID("Rigidbody2D"),
                                    Object::StringToClassID("Collider2D")}));
    // Spelled out in ascending class number, because the vectors are compared element by element.
    EXPECT_EQ(GetConflictingComponents(Object::StringToClassID("SpriteRenderer")),
              (std::vector<int32_t>{meshRenderer, Object::StringToClassID("MeshFilter")}));
    EXPECT_TRUE(GetRequiredComponents(TestProbe::kClassID).empty());
    // Permission for several copies is looked up per class: BoxCollider has it while its base
    // Collider, checked last, does not.
    EXPECT_TRUE(IsMultipleAllowed(boxCollider));
    EXPECT_TRUE(IsMultipleAllowed(Object::StringToClassID("AudioSource")));
    EXPECT_FALSE(IsMultipleAllowed(meshRenderer));
    // Only the named classes, not their bases.
    EXPECT_FALSE(IsMultipleAllowed(Object::StringToClassID("Collider")));
}

// One row per request: the components already there, the class asked for by
// name, and either the resulting component list or the refusal.
TEST_F(ComponentRequirementTest, RulesDecideWhatIsAdded)
{
    // A null expectedError marks a row that must succeed, and only then is expectedList read. A
    // game object starts with a Transform, so an empty existing list still means one component.
    // For GUILayer on such an object the missing Camera is added first, giving Transform, Camera,
    // GUILayer. Canvas needs a RectTransform, which takes the place of the plain Transform.
    struct Case
    {
        std::vector<const char*> existing;
        const char* requested;
        std::vector<std::string> expectedList;
        const char* expectedError;
    } cases[] = {
        {{}, "GUILayer", {"Transform", "Camera", "GUILayer"}, nullptr},
        {{}, "VelmoEngine.Camera", {"Transform", "Camera"}, nullptr},
        {{"Camera"}, "GUILayer", {"Transform", "Camera", "GUILayer"}, nullptr},
        {{},
         "AudioLowPassFilter",
         {},
         "Adding component failed. Add required component of type 'AudioListener' or "
         "'AudioSource' to the game object 'go' first."},
        {{"AudioSource"}, "AudioLowPassFilter", {"Transform", "AudioSource", "AudioLowPassFilter"}, nullptr},
        {{"BoxCollider"},
         "BoxCollider2D",
         {},
         "Can't add component 'BoxCollider2D' to go because it conflicts with "
         "the existing 'BoxCollider' derived component!"},
        {{"BoxCollider"}, "BoxCollider", {"Transform", "BoxCollider", "BoxCollider"}, nullptr},
        {{"Rigidbody2D"},
         "Rigidbody",
         {},
         "Can't add component 'Rigidbody' to go because it conflicts with the "
         "existing 'Rigidbody2D' derived component!"},
        {{"MeshRenderer"},
         "MeshRenderer",
         {},
         "Can't add component 'MeshRenderer' to go because such a component is "
         "already added to the game object!"},
        {{"MeshFilter"},
         "SpriteRenderer",
         {},
         "Can't add component 'SpriteRenderer' to go because it conflicts with "
         "the existing 'MeshFilter' derived component!"},
        {{}, "RectTransform", {"RectTransform"}, nullptr},
        {{"RectTransform"},
         "Transform",
         {},
         "Can't add component 'Transform' to go because such a component is "
         "already added to the game object!"},
        {{}, "Canvas", {"RectTransform", "Canvas"}, nullptr},
        {{},
         "Collider",
         {},
         "Cannot add component of type 'Collider' because it is abstract. Add component of type "
         "that is derived from 'Collider' instead."},
        {{}, "Texture2D", {}, "Can't add component because 'Texture2D' is not derived from Component."},
        {{}, "HingeJoint", {}, "Can't add component because class 'HingeJoint' doesn't exist!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        // Each row gets its own object, so no row sees components from another. The name go
        // appears in the expected texts and must match them.
        GameObject* go = MakeGameObject("go");
        for (const char* name : c.existing)
            ASSERT_NE(AddComponentByName(*go, name, nullptr), nullptr) << name;
        // Taken after the set-up components are in, to prove that a refusal changes nothing: no
        // required component may be left behind when the requested one is turned down.
        std::vector<std::string> before = ClassNames(*go);

        std::string error;
        Component* added = AddComponentByName(*go, c.requested, &error);
        if (c.expectedError != nullptr)
        {
            EXPECT_EQ(added, nullptr);
            EXPECT_EQ(error, c.expectedError);
            EXPECT_EQ(ClassNames(*go), before);
        }
        else
        {
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(error, "");
            EXPECT_EQ(ClassNames(*go), c.expectedList);
            EXPECT_EQ(added->GetGameObjectPtr(), go);
            // The requested component is the last one collected.
            EXPECT_EQ(added->GetClassName(),
                      Object::ClassIDToString(go->GetComponentClassIDAtIndex(go->GetComponentCount() - 1)));
        }
    }
}

TEST_F(ComponentRequirementTest, RectTransformTakesOverTheTransformsPlace)
{
    Transform* father = MakeTransform("father");
    Transform* transform = MakeTransform("go", father);
    Transform* child = MakeTransform("child", transform);
    transform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    GameObject& go = transform->GetGameObject();
    // The number is kept because the replacement destroys the old Transform; after the call below,
    // the transform pointer must no longer be used.
    InstanceID oldID = transform->GetInstanceID();

    Component* rect = AddComponentByName(go, "RectTransform", nullptr);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(Object::FindLoadedObject(oldID), nullptr);
    Transform* replaced = go.GetTransform();
    EXPECT_EQ(replaced, rect);
    // Still one component: the RectTransform took the old one's slot instead of being added beside
    // it.
    EXPECT_EQ(go.GetComponentCount(), 1);
    // The links are checked from both sides. The father must list the new object as its child and
    // the child must name it as parent, or the hierarchy would still point at the destroyed
    // Transform.
    EXPECT_EQ(replaced->GetParent(), father);
    EXPECT_EQ(father->GetChild(0), replaced);
    EXPECT_EQ(child->GetParent(), replaced);
    EXPECT_EQ(replaced->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
}

TEST_F(ComponentRequirementTest, ValidationSeesPendingConflictsAndGeneratedPrefabs)
{
    GameObject* go = MakeGameObject("go");
    ComponentToAddList toAdd;
    // The Rigidbody is only waiting to be added and is not on the object yet. The conflict must be
    // found all the same, and the text then says "the 'Rigidbody'" and not "the existing
    // 'Rigidbody'".
    ComponentToAddList pending = {{Object::StringToClassID("Rigidbody"), nullptr}};
    std::string error;
    EXPECT_FALSE(
        CanAddComponent(*go, Object::StringToClassID("BoxCollider2D"), nullptr, toAdd, pending, &error));
    EXPECT_EQ(error,
              "Can't add component 'BoxCollider2D' to go because it conflicts with the 'Rigidbody' derived "
              "component!");
    // A refused class must leave nothing in the list of components to add.
    EXPECT_TRUE(toAdd.empty());

    // The object is made persistent and not editable, which is what the check takes for a
    // generated prefab. Camera itself would be allowed, as the rule table above shows, so the
    // refusal comes from the object's state.
    Object::SetIsPersistent(go, true);
    go->SetHideFlags(kNotEditable);
    EXPECT_EQ(AddComponent(*go, Object::StringToClassID("Camera"), nullptr, &error), nullptr);
    EXPECT_EQ(error,
              "Can't add component 'Camera' to go because the game object is a generated prefab and can only "
              "be modified through an AssetPostprocessor.");
    // Without an error text the refusal is silent.
    EXPECT_EQ(AddComponent(*go, Object::StringToClassID("Camera"), nullptr, nullptr), nullptr);
    // Takes the persistent mark off again before the fixture tears the scene down.
    Object::SetIsPersistent(go, false);
}

// The unchecked call skips the requirement and conflict rules, but two refusals remain: a second
// Transform, and a class that can't be produced.
TEST_F(ComponentRequirementTest, SecondTransformIsRefusedWhenAddedUnchecked)
{
    GameObject* go = MakeGameObject("go");
    std::string error;
    EXPECT_EQ(AddComponentUnchecked(*go, Transform::kClassID, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");
    // Collider is abstract, so producing it fails. The checked path refuses it earlier and with a
    // different text, the one that advises adding a derived type.
    EXPECT_EQ(AddComponentUnchecked(*go, Object::StringToClassID("Collider"), nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component because the component 'Collider' can't be produced.");
}
} // namespace
