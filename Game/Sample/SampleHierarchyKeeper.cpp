/*
 * All the work happens once, in Start, as a row of independent steps, each skipped when a
 * reference it needs is missing. Their order matters: the lantern, the pennant and the vine are
 * moved first, so the bounds, the ray and the log lines that follow describe the scene after the
 * moves.
 */
#include "Game/Sample/SampleHierarchyKeeper.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cstdio>
#include <string>
#include <vector>

using Sample::SampleHierarchyKeeper;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(SampleHierarchyKeeper, VelmoEngine::ScriptBehaviour, "Game", "Sample",
                    "SampleHierarchyKeeper")
{
    using H = SampleHierarchyKeeper;
    b.Field<&H::lantern>("lantern");
    b.Field<&H::pennant>("pennant");
    b.Field<&H::rightPost>("rightPost");
    b.Field<&H::rack>("rack");
    b.Field<&H::vineRoot>("vineRoot");
    b.Field<&H::vineTip>("vineTip");
    b.Field<&H::vineTurn>("vineTurn");
    b.Field<&H::measured>("measured");
    b.Field<&H::lanternRenderer>("lanternRenderer");
    b.Field<&H::compass>("compass");
    b.Field<&H::needleTip>("needleTip");
    b.Field<&H::needleLength>("needleLength");
    b.Method<&H::Start>("Start");
}

namespace
{
// The position is the world one, so lines logged before and after a change of parent can be
// compared.
std::string Where(VelmoEngine::Transform* transform)
{
    return Sample::LogText(transform->get_position().ToString());
}
} // namespace

void SampleHierarchyKeeper::Start()
{
    using VelmoEngine::Object;
    if (Object::op_Implicit(lantern) && Object::op_Implicit(rightPost))
    {
        // True keeps the world pose and recomputes the local one to suit the new parent.
        lantern->SetParent(rightPost, true);
        LogAtFrame("the lantern hangs from " + ObjectName(lantern->get_parent()) + ", still at " +
                   Where(lantern));
    }
    if (Object::op_Implicit(pennant) && Object::op_Implicit(rightPost))
    {
        // False keeps the local values as they are, so the same offset now counts from the right
        // post.
        pennant->SetParent(rightPost, false);
        LogAtFrame("the pennant flies from " + ObjectName(pennant->get_parent()) + ", now at " +
                   Where(pennant));
    }
    if (Object::op_Implicit(rack))
    {
        // By default the search leaves out inactive objects; passing true below brings them in,
        // and the two lengths differ by the lamps that are off.
        auto shown = rack->GetComponentsInChildren<VelmoEngine::Renderer>();
        auto all = rack->GetComponentsInChildren<VelmoEngine::Renderer>(true);
        nabrix::Ref<VelmoEngine::Renderer> first = rack->GetComponentInChildren<VelmoEngine::Renderer>();
        LogAtFrame("the rack shows " + std::to_string(shown->Length()) + " of its " +
                   std::to_string(all->Length()) + " lamps, the first lit " + ObjectName(first));
    }
    if (Object::op_Implicit(vineRoot))
    {
        // The call takes radians, so the degrees are multiplied by pi / 180: a vineTurn of 90
        // becomes about 1.571.
        vineRoot->RotateAroundInternal(Vector3{0, 0, 1}, vineTurn * 0.0174532924f);
        if (Object::op_Implicit(vineTip))
            LogAtFrame("the vine's tip reaches " + Where(vineTip));
    }
    if (measured.Get() != nullptr)
        for (int32_t i = 0; i < measured->Length(); i++)
        {
            VelmoEngine::Renderer* renderer = (*measured)[i];
            // A slot may be empty or its renderer destroyed; the rest are still measured.
            if (!Object::op_Implicit(renderer))
                continue;
            VelmoEngine::Bounds bounds = renderer->get_bounds();
            LogAtFrame(ObjectName(renderer->get_gameObject()) + " spans " +
                       Sample::LogText(bounds.ToString()));
        }
    if (Object::op_Implicit(lanternRenderer) && Object::op_Implicit(lantern))
    {
        // Straight towards the lantern from the camera's side of the scene.
        Vector3 at = lantern->get_position();
        VelmoEngine::Ray ray;
        // The ray starts at z = -10 at the lantern's own x and y and runs along +z. The direction
        // has length 1, so the distance is in world units: bounds whose near face lies at z = -0.5
        // give 9.50.
        ray.Ctor(Vector3{at.x, at.y, -10}, Vector3{0, 0, 1});
        float distance = 0;
        VelmoEngine::Bounds bounds = lanternRenderer->get_bounds();
        const bool hit = bounds.IntersectRay(ray, distance);
        char text[64];
        std::snprintf(text, sizeof(text), "%.2f", distance);
        LogAtFrame(hit ? "a ray from the camera meets the lantern " + std::string(text) + " away"
                       : std::string("a ray from the camera misses the lantern"));
    }
    if (Object::op_Implicit(compass) && Object::op_Implicit(needleTip))
    {
        const Vector3 east{needleLength, 0, 0}, north{0, needleLength, 0};
        // Slerp turns the vector and keeps its length. A third of the 90 degrees is 30, so a
        // needle of length 1 reaches about (0.87, 0.5, 0); a straight Lerp would give (0.67, 0.33,
        // 0), which is too short.
        Vector3 reach = Vector3::Slerp(east, north, 1.0f / 3.0f);
        const Vector3 centre = compass->get_position();
        // The offset is added in world space, so the compass's own rotation does not turn the
        // needle.
        needleTip->set_position(Vector3{centre.x + reach.x, centre.y + reach.y, centre.z + reach.z});
        LogAtFrame("the compass needle points " + Sample::LogText(reach.ToString()) + " from its centre");
    }
}
