/*
 * Registers the trinket scripts and runs a trial of the engine's component, hierarchy and
 * destruction rules, logging each outcome. The rules sit in the flags and attributes set at
 * registration; the trial only asks for components and reports what came back. Update starts
 * Build, which makes the objects, hands two of them to Shelve to be parented, searched and turned,
 * and then hands the trinket to Tidy for the destruction checks.
 */
#include "Game/Sample/SampleTrinkets.h"
#include "Game/Sample/SampleLog.h"
#include "Game/Sample/SampleScoreTable.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GUIElement.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/List.h"

#include <string>
#include <vector>

using Sample::SampleTrinket;
using Sample::SampleTrinketBase;
using Sample::SampleTrinketBox;
using Sample::SampleTrinketCharm;
using Sample::SampleTrinketKeepsake;
using Sample::SampleTrinketLight;

namespace
{
// Fills in a RequireComponent attribute when the class is registered. The attribute arrives as a
// plain object and the cast is unchecked, so pass this only to Attribute<RequireComponent>.
void RequireSprite(System::Object* attribute)
{
    static_cast<VelmoEngine::RequireComponent*>(attribute)->m_Type0 =
        VelmoEngine::TypeOf<VelmoEngine::SpriteRenderer>();
}

// The second link of the chain: a trinket asks for the light, and the light's own attribute asks
// for the renderer, so one added trinket brings both. The same unchecked cast applies.
void RequireLight(System::Object* attribute)
{
    static_cast<VelmoEngine::RequireComponent*>(attribute)->m_Type0 =
        VelmoEngine::TypeOf<SampleTrinketLight>();
}
} // namespace

NABRIX_DEFINE_CLASS(SampleTrinketBase, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleTrinketBase")
{
    // This flag is what the engine goes by when Build asks for the base as a component.
    b.Flags(nabrix::kTypeAttrAbstract);
}

NABRIX_DEFINE_CLASS(SampleTrinketLight, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleTrinketLight")
{
    b.Attribute<VelmoEngine::RequireComponent>(&RequireSprite);
    b.Method<&SampleTrinketLight::Awake>("Awake");
}

NABRIX_DEFINE_CLASS(SampleTrinket, SampleTrinketBase, "Game", "Sample", "SampleTrinket")
{
    b.Attribute<VelmoEngine::DisallowMultipleComponent>();
    b.Attribute<VelmoEngine::RequireComponent>(&RequireLight);
}

// Empty on purpose: the limit of one and the need for a light come from SampleTrinket's
// attributes.
NABRIX_DEFINE_CLASS(SampleTrinketCharm, SampleTrinket, "Game", "Sample", "SampleTrinketCharm") {}

NABRIX_DEFINE_CLASS(SampleTrinketKeepsake, VelmoEngine::ScriptBehaviour, "Game", "Sample",
                    "SampleTrinketKeepsake")
{
    b.Method<&SampleTrinketKeepsake::OnDestroy>("OnDestroy");
}

NABRIX_DEFINE_CLASS(SampleTrinketBox, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleTrinketBox")
{
    b.Field<&SampleTrinketBox::reportFrame>("reportFrame");
    b.Field<&SampleTrinketBox::framesSeen>("framesSeen", nabrix::kFieldAttrPrivate);
    b.Method<&SampleTrinketBox::Update>("Update");
}

void SampleTrinketLight::Awake()
{
    // The light wakes on an object that has its renderer already.
    nabrix::Ref<VelmoEngine::SpriteRenderer> sprite = GetComponent<VelmoEngine::SpriteRenderer>();
    // Shows the order of creation: "alone" would mean that the required renderer was not there yet
    // when Awake ran.
    LogAtFrame(std::string("trinket light wakes ") +
               (sprite.Get() != nullptr ? "beside its renderer" : "alone"));
}

// Reached from Tidy's DestroyImmediate on the keepsake, so the destroy call below is nested in
// that one. The name is logged first, while the object can still be asked for it.
void SampleTrinketKeepsake::OnDestroy()
{
    LogAtFrame("trinket keepsake goes, taking " + ObjectName(get_gameObject()) + " with it");
    VelmoEngine::Object::DestroyImmediate(get_gameObject());
}

void SampleTrinketBox::Update()
{
    // Build makes new objects on each call, so it must not run every frame.
    if (Sample::DueOnce(framesSeen, reportFrame))
        Build();
}

// Tries the adds in a fixed order, since what is refused depends on what the object already holds:
// the first trinket must be on before the second trinket and the charm are tried.
void SampleTrinketBox::Build()
{
    using VelmoEngine::GameObject;
    // Lists what an object holds. A charm is a SampleTrinket as well, so its mark is a suffix to
    // "a trinket" and not a choice of its own.
    const auto has = [](GameObject* go)
    {
        return std::string(go->GetComponent<SampleTrinket>().Get() != nullptr ? "a trinket" : "no trinket") +
               (go->GetComponent<SampleTrinketCharm>().Get() != nullptr ? " (a charm)" : "") + ", " +
               (go->GetComponent<SampleTrinketLight>().Get() != nullptr ? "its light" : "no light") + ", " +
               (go->GetComponent<VelmoEngine::SpriteRenderer>().Get() != nullptr ? "a renderer"
                                                                                 : "no renderer");
    };
    // A refused add comes back as null, which is all this tests.
    const auto added = [](nabrix::Ref<VelmoEngine::Component> component)
    { return component.Get() != nullptr ? "added" : "refused"; };

    nabrix::Ref<GameObject> trinket = nabrix::New<GameObject>(nabrix::StringNewUtf8("Trinket"));
    LogAtFrame(std::string("trinket box: a trinket ") + added(trinket->AddComponent<SampleTrinket>()));
    LogAtFrame("trinket box: Trinket has " + has(trinket.Get()));
    // Each result goes into a string of its own because C++ does not fix the order in which the
    // operands of a + chain are evaluated; this way the second trinket is tried before the charm,
    // and both before the log line.
    const std::string second = added(trinket->AddComponent<SampleTrinket>());
    const std::string charm = added(trinket->AddComponent<SampleTrinketCharm>());
    LogAtFrame("trinket box: a second trinket " + second + ", a charm beside it " + charm);
    // Both are asked for by type object. The base is abstract and the score table is no component,
    // so each should read "refused".
    const std::string base = added(trinket->AddComponent(VelmoEngine::TypeOf<SampleTrinketBase>()));
    const std::string table = added(trinket->AddComponent(VelmoEngine::TypeOf<SampleScoreTable>()));
    LogAtFrame("trinket box: the trinkets' base " + base + ", a score table " + table);

    // A charm box made with its charm: the charm's needs come along; a
    // plain trinket beside the charm is refused as a second trinket.
    auto* kinds = nabrix::ArrayOf<System::Type*>::New(1);
    (*kinds)[0] = VelmoEngine::TypeOf<SampleTrinketCharm>();
    // Here the constructor adds the components from the array, so there is no AddComponent result
    // to test and the report looks at the finished object instead.
    nabrix::Ref<GameObject> charmBox = nabrix::New<GameObject>(nabrix::StringNewUtf8("Charm Box"), kinds);
    LogAtFrame("trinket box: Charm Box has " + has(charmBox.Get()) + ", a trinket beside the charm " +
               added(charmBox->AddComponent<SampleTrinket>()));
    // A lamp that has its light before its trinket: the light it needs is
    // there already, and no second one comes.
    nabrix::Ref<GameObject> lamp = nabrix::New<GameObject>(nabrix::StringNewUtf8("Lamp"));
    // Added from the bottom of the chain up, so each need is met before the script that has it
    // arrives.
    lamp->AddComponent<VelmoEngine::SpriteRenderer>();
    lamp->AddComponent<SampleTrinketLight>();
    const std::string lampTrinket = added(lamp->AddComponent<SampleTrinket>());
    nabrix::Ref<System::Collections::Generic::List<SampleTrinketLight*>> lights =
        nabrix::New<System::Collections::Generic::List<SampleTrinketLight*>>();
    // A count of 1 shows that the trinket made do with the light already there; 2 would mean
    // another was added.
    lamp->GetComponents<SampleTrinketLight>(lights.Get());
    LogAtFrame("trinket box: a trinket " + lampTrinket + " to a lamp with its light, which has " +
               std::to_string(lights->get_Count()) + " light");
    // The lamp's part ends here; the other two objects live on for the rack.
    VelmoEngine::Object::Destroy(lamp.Get());
    // Shelve goes first because it needs the trinket's transform, which Tidy then tries to
    // destroy.
    Shelve(trinket.Get(), charmBox.Get());
    Tidy(trinket.Get());
}

namespace
{
// Gives to - from as managed text; callers pass it through LogText to join it to a std::string.
System::String* Offset(VelmoEngine::Vector3 to, VelmoEngine::Vector3 from)
{
    VelmoEngine::Vector3 offset = to - from;
    return offset.ToString();
}
} // namespace

// What the box made goes on a rack below it: the trinket where it is, the
// charm box a step to the rack's right; the rack finds each by name, lists
// them, and turns a quarter about the world's depth axis, carrying them.
void SampleTrinketBox::Shelve(VelmoEngine::GameObject* trinket, VelmoEngine::GameObject* charmBox)
{
    using VelmoEngine::Transform;
    using VelmoEngine::Vector3;
    nabrix::Ref<VelmoEngine::GameObject> rackObject =
        nabrix::New<VelmoEngine::GameObject>(nabrix::StringNewUtf8("Rack"));
    nabrix::Ref<Transform> rack = rackObject->get_transform();
    // The rack is placed while still empty; moved after the parenting, it would carry the trinket
    // along.
    rack->set_position(get_transform()->get_position());
    // The two forms differ: this one keeps the trinket's place in the world, while false in the
    // next call keeps the charm box's local values, and its local position is then set outright.
    trinket->get_transform()->set_parent(rack.Get());
    charmBox->get_transform()->SetParent(rack.Get(), false);
    charmBox->get_transform()->set_localPosition(Vector3{1, 0, 0});
    // The name must match the one Build gave the charm box. The second search is for a name that
    // is not on the rack, to show what a miss gives.
    nabrix::Ref<Transform> found = rack->Find(nabrix::StringNewUtf8("Charm Box"));
    nabrix::Ref<Transform> none = rack->Find(nabrix::StringNewUtf8("Music Box"));
    std::string listed;
    nabrix::Ref<System::Collections::IEnumerator> each = rack->GetEnumerator();
    while (each->MoveNext())
        listed +=
            (listed.empty() ? "" : ", ") + ObjectName(static_cast<VelmoEngine::Object*>(each->get_Current()));
    std::string again = "wound back";
    try
    {
        // An enumerator may refuse to be reset. The refusal is caught and becomes part of the log
        // line, so the rest of the trial still runs.
        each->Reset();
    }
    catch (const nabrix::ManagedException& e)
    {
        again = "not wound back (" +
                Sample::LogText(static_cast<System::Exception*>(e.Get())->get_Message()) + ")";
    }
    // Both children are on the rack, so the count should be 2. The found transform is compared by
    // identity, not by name.
    LogAtFrame("trinket rack holds " + std::to_string(rack->get_childCount()) + ": " + listed +
               ", its list " + again + "; finds Charm Box " +
               (found.Get() == charmBox->get_transform().Get() ? "yes" : "no") + ", a Music Box " +
               (VelmoEngine::Object::op_Implicit(none.Get()) ? "yes" : "no"));
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), so the rack's right should now point
    // up.
    rack->Rotate(Vector3{0, 0, 1}, 90, VelmoEngine::Space::World);
    Vector3 right = rack->TransformDirection(Vector3{1, 0, 0});
    // Works out the charm box's place from its local position and the rack's matrix. Less the
    // rack's position it should be (0, 1, 0), and the log sets it beside the offset of the charm
    // box's own transform, which should agree.
    Vector3 charmAt = rack->get_localToWorldMatrix().MultiplyPoint3x4(Vector3{1, 0, 0});
    Vector3 rackAt = rack->get_position();
    LogAtFrame("trinket rack turned a quarter: its right points " + Sample::LogText(right.ToString()) +
               ", the charm box " + Sample::LogText(Offset(charmAt, rackAt)) + " from it (" +
               Sample::LogText(Offset(charmBox->get_transform()->get_position(), rackAt)) +
               " as it stands), the trinket's renderer " +
               (VelmoEngine::Object::op_Implicit(trinket->get_renderer().Get()) ? "found" : "none") +
               ", the rack's " +
               (VelmoEngine::Object::op_Implicit(rackObject->get_renderer().Get()) ? "found" : "none"));
}

// What the box may not take apart, and what it may: a game object keeps
// its transform; a camera stays while a GUI layer beside it needs it and
// goes once the layer has gone; a keepsake (its script on no list, made
// from its class alone) goes with its game object.
void SampleTrinketBox::Tidy(VelmoEngine::GameObject* trinket)
{
    using VelmoEngine::GameObject;
    using VelmoEngine::Object;
    // Uses the engine's own object test, as these references still hold their pointers after a
    // destroy and a null check would call everything kept.
    const auto kept = [](Object* object)
    { return std::string(Object::op_Implicit(object) ? "kept" : "gone"); };
    nabrix::Ref<VelmoEngine::Transform> place = trinket->get_transform();
    // Meant to be refused; place is kept so that the log can tell whether the transform is still
    // there.
    Object::DestroyImmediate(place.Get());

    // The lens draws nothing: its camera is off from the start.
    nabrix::Ref<GameObject> lens = nabrix::New<GameObject>(nabrix::StringNewUtf8("Lens"));
    nabrix::Ref<VelmoEngine::Camera> camera = lens->AddComponent<VelmoEngine::Camera>();
    camera->set_enabled(false);
    nabrix::Ref<VelmoEngine::GUILayer> layer = lens->AddComponent<VelmoEngine::GUILayer>();
    Object::DestroyImmediate(camera.Get());
    // Taken down now, between the two tries, because the second destroy changes the answer.
    const std::string cameraBesideLayer = kept(camera.Get());
    // The layer has to go first: it is what holds the camera.
    Object::DestroyImmediate(layer.Get());
    Object::DestroyImmediate(camera.Get());
    LogAtFrame("trinket tidy: the trinket's transform " + kept(place.Get()) + "; the lens's camera " +
               cameraBesideLayer + " beside its GUI layer, " + kept(camera.Get()) + " once the layer is " +
               kept(layer.Get()));
    Object::DestroyImmediate(lens.Get());

    nabrix::Ref<GameObject> keepsake = nabrix::New<GameObject>(nabrix::StringNewUtf8("Keepsake"));
    nabrix::Ref<SampleTrinketKeepsake> script = keepsake->AddComponent<SampleTrinketKeepsake>();
    const std::string made = script.Get() != nullptr ? "added" : "refused";
    // Runs the keepsake's OnDestroy, with its nested destroy of the same object, before the next
    // line asks what is left.
    Object::DestroyImmediate(keepsake.Get());
    LogAtFrame("trinket tidy: a keepsake " + made + ", then the keepsake " + kept(keepsake.Get()) +
               " and its script " + kept(script.Get()) + "; the lens " + kept(lens.Get()));
}
