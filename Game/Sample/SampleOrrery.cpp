#include "Game/Sample/SampleOrrery.h"
#include "Game/Sample/SampleLog.h"
#include "Game/Sample/SampleMoonGlow.h"

#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

#include <string>
#include <vector>

using Sample::SampleOrrery;
using VelmoEngine::Color;
using VelmoEngine::Mathf;
using VelmoEngine::Matrix4x4;
using VelmoEngine::Quaternion;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::Vector4;

NABRIX_DEFINE_CLASS(SampleOrrery, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleOrrery")
{
    b.Field<&SampleOrrery::orbitRadius>("orbitRadius");
    b.Field<&SampleOrrery::chaserStep>("chaserStep");
    b.Field<&SampleOrrery::turnTime>("turnTime");
    b.Field<&SampleOrrery::filter>("filter");
    b.Field<&SampleOrrery::moon>("moon");
    b.Field<&SampleOrrery::chaser>("chaser");
    b.Field<&SampleOrrery::moonSprite>("moonSprite");
    b.Field<&SampleOrrery::moonTint>("moonTint");
    b.Field<&SampleOrrery::chaserSprite>("chaserSprite");
    b.Field<&SampleOrrery::viewSize>("viewSize");
    b.Field<&SampleOrrery::viewAspect>("viewAspect");
    b.Field<&SampleOrrery::mesh>("mesh", nabrix::kFieldAttrPrivate);
    b.Field<&SampleOrrery::turn>("turn", nabrix::kFieldAttrPrivate);
    b.Field<&SampleOrrery::turnSpeed>("turnSpeed", nabrix::kFieldAttrPrivate);
    b.Field<&SampleOrrery::topNormal>("topNormal", nabrix::kFieldAttrPrivate);
    b.Field<&SampleOrrery::lastFacing>("lastFacing", nabrix::kFieldAttrPrivate);
    b.Method<&SampleOrrery::Start>("Start");
    b.Method<&SampleOrrery::Update>("Update");
    b.Method<&SampleOrrery::OnRenderObject>("OnRenderObject");
    b.Field<&SampleOrrery::rayFrom>("rayFrom", nabrix::kFieldAttrPrivate);
    b.Field<&SampleOrrery::rayAt>("rayAt", nabrix::kFieldAttrPrivate);
    b.Field<&SampleOrrery::rayTo>("rayTo", nabrix::kFieldAttrPrivate);
}

namespace
{
constexpr float kRadToDeg = 57.29578f;
// The frames the moon takes for a quarter of its orbit.
constexpr int32_t kQuarterFrames = 30;

std::string OrreryText(Vector3 v)
{
    return Sample::LogText(v.ToString(nabrix::StringNewUtf8("F2")));
}

// One number through String.Format.
std::string OrreryNumber(float value, const char* format)
{
    auto* args = nabrix::ArrayOf<System::Object*>::New(1);
    args->Items()[0] = nabrix::BoxResult(value);
    return Sample::LogText(nabrix::StringFormat(nabrix::StringNewUtf8(format), args));
}

// The moon's place on its orbit at a frame, around the origin: a quarter
// point every kQuarterFrames frames, counter-clockwise from the right, and
// the arc between two of them.
Vector3 OrbitPoint(int32_t frame, float radius)
{
    Vector3 quarters[4];
    quarters[0].Ctor(radius, 0.0f, 0.0f);
    quarters[1].Ctor(0.0f, radius);
    quarters[2] = -quarters[0];
    quarters[3] = -quarters[1];
    const int32_t quarter = (frame / kQuarterFrames) % 4;
    const float t = Mathf::Repeat(float(frame), float(kQuarterFrames)) / float(kQuarterFrames);
    return Vector3::Slerp(quarters[quarter], quarters[(quarter + 1) % 4], t);
}

std::string OrreryText(Vector2 v)
{
    return OrreryNumber(v.x, "({0:F2}, ") + OrreryNumber(v.y, "{0:F2})");
}

// Where a point falls on a camera's view, 0 to 1 across and up: through its
// view matrix (the camera looks along +z, its view space along -z) and its
// projection, then the perspective divide.
Vector2 OnView(Matrix4x4 projection, Vector3 cameraAt, Vector3 point)
{
    Matrix4x4 toCamera = Matrix4x4::TRS(cameraAt, Quaternion::get_identity(), Vector3{1.0f, 1.0f, -1.0f});
    Vector4 at = Vector4::op_Implicit(point);
    at.set_Item(3, 1.0f);
    Vector4 clip = Matrix4x4::op_Multiply(projection * toCamera.get_inverse(), at);
    const Vector4 ndc = clip / clip.get_Item(3);
    Vector2 onView;
    onView.Ctor(ndc.x, ndc.y);
    return Vector2::Scale(onView + Vector2::get_one(), Vector2{0.5f, 0.5f});
}
} // namespace

void SampleOrrery::Start()
{
    // A dart pointing right, its apex raised towards the camera over four
    // corners (the tip, the top wing, the notch, the bottom wing); each face
    // keeps its own three corners, so the faces stay flat.
    Vector3 apex, corners[4];
    apex.Ctor(0.1f, 0.0f, -0.4f);
    corners[0].Ctor(0.8f, 0.0f);
    corners[1].Ctor(-0.4f, 0.45f);
    corners[2].Ctor(-0.15f, 0.0f);
    corners[3].Ctor(-0.4f, -0.45f);
    auto* vertices = nabrix::ArrayOf<Vector3>::New(12);
    auto* colors = nabrix::ArrayOf<Color>::New(12);
    auto* triangles = nabrix::ArrayOf<int32_t>::New(12);
    // Flat shading baked into the colours: a light from the top left, in
    // front of the gem.
    Vector3 light;
    light.Ctor(-0.5f, 0.7f, -1.0f);
    light.Normalize();
    Color teal;
    teal.Ctor(0.2f, 0.8f, 0.75f);
    for (int32_t face = 0; face < 4; face++)
    {
        // Clockwise as the camera sees them: the apex, the next corner, this one.
        const Vector3 a = apex, b = corners[(face + 1) % 4], c = corners[face];
        const Vector3 normal = Vector3::Normalize(Vector3::Cross(b - a, c - a));
        if (face == 0)
            topNormal = normal;
        const float lit = 0.35f + 0.65f * Mathf::Clamp01(Vector3::Dot(normal, light));
        const Color shade = Color::Lerp(Color::get_black(), teal, lit);
        for (int32_t k = 0; k < 3; k++)
        {
            const int32_t i = 3 * face + k;
            (*vertices)[i] = k == 0 ? a : (k == 1 ? b : c);
            (*colors)[i] = shade;
            (*triangles)[i] = i;
        }
    }
    mesh = nabrix::New<VelmoEngine::Mesh>();
    mesh->set_vertices(vertices);
    mesh->set_colors(colors);
    mesh->set_triangles(triangles);
    // The normals a lit material would shade by, from the faces.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    if (VelmoEngine::Object::op_Implicit(filter))
        filter->set_sharedMesh(mesh);
    // The moon glows: its pulse comes with the orrery, not with the level.
    if (VelmoEngine::Object::op_Implicit(moon))
    {
        nabrix::Ref<SampleMoonGlow> glow = moon->get_gameObject()->AddComponent<SampleMoonGlow>();
        if (VelmoEngine::Object::op_Implicit(glow))
        {
            glow->pulseFrames = 40;
            glow->depth = 0.25f;
            LogAtFrame("orrery moon glows from " + OrreryText(glow->restingSize));
        }
    }
    lastFacing.Ctor(0.0f, 0.0f, 0.0f, 1.0f);
    LogAtFrame("orrery gem built, its bounds " + Sample::LogText(mesh->get_bounds().ToString()) +
               ", its top facing " + OrreryText(topNormal));
}

void SampleOrrery::Update()
{
    if (mesh.Get() == nullptr || !VelmoEngine::Object::op_Implicit(moon) ||
        !VelmoEngine::Object::op_Implicit(chaser))
        return;
    const int32_t frame = VelmoEngine::Time::get_frameCount();
    nabrix::Ref<VelmoEngine::Transform> gem = get_transform();
    const Vector3 centre = gem->get_position();
    const Vector3 moonAt = centre + OrbitPoint(frame, orbitRadius);
    moon->set_position(moonAt);
    if (VelmoEngine::Object::op_Implicit(moonSprite))
        moonSprite->set_color(moonTint);
    chaser->set_position(Vector3::MoveTowards(chaser->get_position(), moonAt, chaserStep));
    // Warmer as it closes in: white from 2 units off, fully warm at 0.2.
    const Vector2 chaserFlat = Vector2::op_Implicit(chaser->get_position());
    const Vector2 moonFlat = Vector2::op_Implicit(moonAt);
    const float closeness = Mathf::SmoothStep(
        0.0f, 1.0f, Mathf::InverseLerp(2.0f, 0.2f, Vector2::Distance(chaserFlat, moonFlat)));
    Color warm;
    warm.Ctor(1.0f, 0.45f, 0.3f, 1.0f);
    Color tint = Color::Lerp(Color::get_white(), warm, closeness);
    if (VelmoEngine::Object::op_Implicit(chaserSprite))
        chaserSprite->set_color(tint);

    // The gem turns after the moon by the shorter way round, damped over a
    // fixed step so that each frame turns the same.
    const Vector3 towards = moonAt - centre;
    const float target = Mathf::Atan2(towards.y, towards.x) * kRadToDeg;
    turn = Mathf::SmoothDamp(turn, turn + Mathf::DeltaAngle(turn, target), turnSpeed, turnTime, 1000.0f,
                             1.0f / 60.0f);
    Quaternion facing = Quaternion::Euler(0.0f, 0.0f, turn);
    gem->set_rotation(facing);
    // The ray of this frame, for OnRenderObject.
    rayFrom = moonAt;
    rayAt = centre;
    rayTo = centre + 0.9f * Vector3::Normalize(
                                Vector3::Normalize(centre - moonAt) -
                                2.0f * Vector3::Dot(Vector3::Normalize(centre - moonAt), facing * topNormal) *
                                    (facing * topNormal));
    if (frame % kQuarterFrames != 0)
        return;

    // Where the moon is for the gem: its own frame, its bounds, the angle
    // off its tip, and the moon's light off its top face.
    Matrix4x4 toWorld = Matrix4x4::get_identity();
    toWorld.SetTRS(centre, facing, Vector3::get_one());
    const Vector3 local = toWorld.get_inverse().MultiplyPoint(moonAt);
    VelmoEngine::Bounds box = mesh->get_bounds();
    const float offTip = Vector3::Angle(toWorld.MultiplyVector(Vector3::get_right()), towards);
    const Vector3 top = facing * topNormal;
    const Vector3 ray = Vector3::Normalize(centre - moonAt);
    const Vector3 reflected = ray - 2.0f * Vector3::Dot(ray, top) * top;
    LogAtFrame("orrery moon at " + OrreryText(moonAt) + " tinted " + Sample::LogText(moonTint.ToString()) +
               ", chaser at " + OrreryText(chaser->get_position()) + " (" +
               OrreryNumber(Vector3::Distance(chaser->get_position(), moonAt), "{0:F2}") + " behind)");
    LogAtFrame(
        "orrery gem turned " + OrreryNumber(Mathf::Repeat(turn, 360.0f), "{0:F1}") + " degrees, the moon " +
        OrreryNumber(offTip, "{0:F1}") + " off its tip, at " + OrreryText(local) + " in its frame (" +
        (Vector3::Distance(local, Quaternion::Inverse(facing) * towards) < 0.001f ? "the same" : "not") +
        " by the inverse turn), " + (box.Contains(local) ? "inside" : "outside") + " its bounds");
    LogAtFrame("orrery moonlight off the gem's top goes " + OrreryText(reflected));
    // The ray and its reflection, for whoever watches the scene view.
    VelmoEngine::Debug::DrawLine(moonAt, centre, Color::get_yellow());
    VelmoEngine::Debug::DrawLine(centre, centre + reflected, Color::get_cyan());

    // The whole system's box: the gem's bounds where the gem is, grown to
    // take the moon and the chaser; the moon's ray into the gem's box; the
    // reflected ray down onto a floor 1.5 below the gem.
    VelmoEngine::Bounds gemBox;
    gemBox.Ctor(centre + box.get_center(), box.get_size());
    VelmoEngine::Bounds system = gemBox;
    system.Encapsulate(moonAt);
    system.Encapsulate(chaser->get_position());
    system.Expand(0.2f);
    VelmoEngine::Ray moonRay;
    moonRay.Ctor(moonAt, centre - moonAt);
    float intoGem = 0.0f;
    const bool reaches = gemBox.IntersectRay(moonRay, intoGem);
    VelmoEngine::Plane floor;
    floor.Ctor(Vector3::get_up(), centre - Vector3{0.0f, 1.5f, 0.0f});
    VelmoEngine::Ray bounce;
    bounce.Ctor(toWorld.MultiplyPoint3x4(Vector3::get_zero()), reflected);
    float along = 0.0f;
    const std::string landing = floor.Raycast(bounce, along)
                                    ? "meets the floor at " + OrreryText(bounce.GetPoint(along))
                                    : std::string("never meets the floor");
    LogAtFrame(
        "orrery system spans " + Sample::LogText(system.ToString()) + "; the moon's ray " +
        (reaches ? "enters the gem's box after " + OrreryNumber(intoGem, "{0:F2}") : std::string("misses")) +
        ", its reflection " + landing + ", halfway to the chaser " +
        OrreryText(Vector3::Lerp(moonAt, chaser->get_position(), 0.5f)));

    // The turn since the last report: twice the angle whose cosine is the
    // rotations' dot product.
    const bool held = facing.Equals(nabrix::BoxResult(lastFacing));
    const float cosine = Mathf::Clamp(Mathf::Abs(Quaternion::Dot(lastFacing, facing)), 0.0f, 1.0f);
    const float turned = 2.0f * Mathf::Acos(cosine) * kRadToDeg;
    lastFacing = facing;
    Vector2 heading = moonFlat - chaserFlat;
    const float gap = heading.get_magnitude();
    heading.Normalize();
    LogAtFrame("orrery gem " +
               (held ? std::string("held still") : "turned " + OrreryNumber(turned, "{0:F1}") + " degrees") +
               " since the last report; the chaser " + OrreryNumber(gap, "{0:F2}") + " from the moon heads " +
               OrreryNumber(Vector2::Angle(Vector2::get_up(), heading), "{0:F1}") +
               " degrees off up, tinted " + Sample::LogText(tint.ToString()));
    const Vector3 cameraAt{0.0f, 0.0f, -10.0f};
    const Matrix4x4 flat =
        Matrix4x4::Ortho(-viewSize * viewAspect, viewSize * viewAspect, -viewSize, viewSize, 0.3f, 1000.0f);
    const Matrix4x4 lens = Matrix4x4::Perspective(60.0f, viewAspect, 0.3f, 1000.0f);
    LogAtFrame("orrery moon on the level's camera at " + OrreryText(OnView(flat, cameraAt, moonAt)) +
               ", through a 60-degree lens at " + OrreryText(OnView(lens, cameraAt, moonAt)));
}

void SampleOrrery::OnRenderObject()
{
    nabrix::Ref<VelmoEngine::MeshRenderer> renderer = GetComponent<VelmoEngine::MeshRenderer>();
    if (!VelmoEngine::Object::op_Implicit(renderer) || rayFrom == rayAt)
        return;
    nabrix::Ref<VelmoEngine::Material> material = renderer->get_sharedMaterial();
    if (!VelmoEngine::Object::op_Implicit(material) || !material->SetPass(0))
        return;
    using VelmoEngine::GL;
    GL::PushMatrix();
    GL::Begin(GL::LINES);
    GL::Color(Color::get_yellow());
    GL::Vertex3(rayFrom.x, rayFrom.y, rayFrom.z);
    GL::Vertex3(rayAt.x, rayAt.y, rayAt.z);
    GL::Color(Color::get_cyan());
    GL::Vertex3(rayAt.x, rayAt.y, rayAt.z);
    GL::Vertex3(rayTo.x, rayTo.y, rayTo.z);
    GL::End();
    GL::PopMatrix();
}
