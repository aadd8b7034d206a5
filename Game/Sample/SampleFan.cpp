/*
 * Start builds the mesh and the size curve once and hands the mesh to the filter; Update then
 * poses the object's Transform from the frame count alone. The curve links the two: Update does
 * nothing until Start has made it. Since no pose is built on the one before, skipped frames leave
 * no error behind.
 */
#include "Game/Sample/SampleFan.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>
#include <string>
#include <vector>

using Sample::SampleFan;
using VelmoEngine::Color;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::Vector4;

NABRIX_DEFINE_CLASS(SampleFan, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleFan")
{
    b.Field<&SampleFan::radius>("radius");
    b.Field<&SampleFan::degreesPerFrame>("degreesPerFrame");
    b.Field<&SampleFan::breathFrames>("breathFrames");
    b.Field<&SampleFan::filter>("filter");
    b.Field<&SampleFan::mesh>("mesh", nabrix::kFieldAttrPrivate);
    b.Field<&SampleFan::breath>("breath", nabrix::kFieldAttrPrivate);
    b.Method<&SampleFan::Start>("Start");
    b.Method<&SampleFan::Update>("Update");
}

namespace
{
constexpr int32_t kBlades = 6;

} // namespace

void SampleFan::Start()
{
    // The centre, then each blade's two outer corners: its own colour on
    // every corner, so blades never blend into each other.
    const int32_t vertexCount = 3 * kBlades;
    auto* vertices = nabrix::ArrayOf<Vector3>::New(vertexCount);
    auto* normals = nabrix::ArrayOf<Vector3>::New(vertexCount);
    auto* tangents = nabrix::ArrayOf<Vector4>::New(vertexCount);
    auto* uv = nabrix::ArrayOf<Vector2>::New(vertexCount);
    auto* uv2 = nabrix::ArrayOf<Vector2>::New(vertexCount);
    auto* colors = nabrix::ArrayOf<Color>::New(vertexCount);
    const Color kColors[kBlades] = {{1, 0.2f, 0.2f, 1}, {1, 0.8f, 0.1f, 1}, {0.2f, 0.9f, 0.3f, 1},
                                    {0.1f, 0.8f, 1, 1}, {0.3f, 0.3f, 1, 1}, {0.9f, 0.3f, 0.9f, 1}};
    // A full turn in radians over six blades: about 1.047, or 60 degrees, for each.
    const float step = 6.28318548f / float(kBlades);
    for (int32_t blade = 0; blade < kBlades; blade++)
    {
        // Each blade spans two thirds of its sixth, so gaps show the turn.
        const float from = step * float(blade), to = from + step * (2.0f / 3.0f);
        // Blade 1 runs from 60 to 100 degrees, which leaves 20 degrees empty before blade 2 starts
        // at 120.
        const Vector3 corners[3] = {{0, 0, 0},
                                    {radius * std::cos(from), radius * std::sin(from), 0},
                                    {radius * std::cos(to), radius * std::sin(to), 0}};
        for (int32_t c = 0; c < 3; c++)
        {
            // Blades share no vertices: blade 2 owns 6, 7 and 8. The UVs map the fan's circle onto
            // the unit square, with the centre at 0.5, 0.5 and a corner at angle 0 at 1, 0.5, so
            // radius must not be zero.
            const int32_t i = 3 * blade + c;
            (*vertices)[i] = corners[c];
            (*normals)[i] = Vector3{0, 0, -1};
            (*tangents)[i] = Vector4{1, 0, 0, 1};
            (*uv)[i] = Vector2{0.5f + corners[c].x / (2 * radius), 0.5f + corners[c].y / (2 * radius)};
            (*uv2)[i] = Vector2{float(blade) / float(kBlades), 0};
            (*colors)[i] = kColors[blade];
        }
    }
    mesh = nabrix::New<VelmoEngine::Mesh>();
    // The vertices go in first, since the other arrays hold one entry for each of them and the
    // triangles index into them.
    mesh->set_vertices(vertices);
    mesh->set_normals(normals);
    mesh->set_tangents(tangents);
    mesh->set_uv(uv);
    mesh->set_uv2(uv2);
    mesh->set_colors(colors);
    // The even blades are the first submesh, the odd ones the second.
    mesh->set_subMeshCount(2);
    for (int32_t part = 0; part < 2; part++)
    {
        // Half the blades at three indices each: 9 entries.
        auto* triangles = nabrix::ArrayOf<int32_t>::New(3 * kBlades / 2);
        for (int32_t k = 0; k < kBlades / 2; k++)
        {
            // Part 0 takes blades 0, 2 and 4, part 1 takes 1, 3 and 5.
            const int32_t blade = 2 * k + part;
            // Clockwise as the camera sees them.
            (*triangles)[3 * k] = 3 * blade;
            (*triangles)[3 * k + 1] = 3 * blade + 2;
            (*triangles)[3 * k + 2] = 3 * blade + 1;
        }
        mesh->SetTriangles(triangles, part);
    }
    // Has to follow the vertices and come before the log below, which reads the bounds back.
    mesh->RecalculateBounds();
    // Without a filter the mesh is still built and logged, but nothing here puts it on an object.
    if (VelmoEngine::Object::op_Implicit(filter))
        filter->set_sharedMesh(mesh);
    LogAtFrame("fan built, its bounds " + Sample::LogText(mesh->get_bounds().ToString()));

    // Up to 1.5 at half a breath and back, easing at both ends.
    auto* keys = nabrix::ArrayOf<VelmoEngine::Keyframe>::New(3);
    (*keys)[0] = VelmoEngine::Keyframe{0, 1, 0, 0};
    (*keys)[1] = VelmoEngine::Keyframe{0.5f, 1.5f, 0, 0};
    (*keys)[2] = VelmoEngine::Keyframe{1, 1, 0, 0};
    breath = nabrix::New<VelmoEngine::AnimationCurve>(keys);
    LogAtFrame("fan breathes on " + std::to_string(breath->get_keys()->Length()) + " keys");
}

void SampleFan::Update()
{
    // A breath of no frames would divide by zero below; this return holds back the turn as well as
    // the size.
    if (breathFrames < 1 || breath.Get() == nullptr)
        return;
    const int32_t frame = VelmoEngine::Time::get_frameCount();
    nabrix::Ref<VelmoEngine::Transform> transform = get_transform();
    // The angle is absolute, not added to the last one: at 3 degrees a frame, frame 30 stands at
    // 90 degrees whatever came before.
    transform->set_localRotation(VelmoEngine::Quaternion::Euler(0.0f, 0.0f, float(frame) * degreesPerFrame));
    // The remainder restarts the curve with each breath. With breathFrames at 60, frame 90 reads
    // the curve at 30 / 60 = 0.5, its peak of 1.5, and frame 120 is back at 0 with size 1.
    const float size = breath->Evaluate(float(frame % breathFrames) / float(breathFrames));
    transform->set_localScale(Vector3{size, size, 1});
    // The logged angles are the world ones while the rotation set above is local, so a turned
    // parent shows up in the line.
    if (frame % 30 == 0)
        LogAtFrame("fan turned " + Sample::LogText(transform->get_eulerAngles().ToString()) + ", size " +
                   Sample::LogText(transform->get_localScale().ToString()));
}
