#include "Game/Sample/SampleYardSketch.h"

#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Vectors.h"

#include <cstdio>

using Sample::SampleYardSketch;
using VelmoEngine::Color;
using VelmoEngine::GL;
using VelmoEngine::Graphics;
using VelmoEngine::Matrix4x4;
using VelmoEngine::Quaternion;
using VelmoEngine::Rect;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(SampleYardSketch, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleYardSketch")
{
    using S = SampleYardSketch;
    b.Field<&S::view>("view");
    b.Field<&S::stone>("stone");
    b.Field<&S::stoneMaterial>("stoneMaterial");
    b.Field<&S::stoneLayer>("stoneLayer");
    b.Field<&S::lineMaterial>("lineMaterial");
    b.Field<&S::sign>("sign");
    b.Field<&S::tint>("tint");
    b.Field<&S::badge>("badge");
    b.Field<&S::map>("map");
    b.Field<&S::mapTexture>("mapTexture");
    b.Field<&S::mapZoom>("mapZoom");
    b.Field<&S::ready>("ready", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&S::lateUpdates>("lateUpdates", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&S::Start>("Start");
    b.Method<&S::Update>("Update");
    b.Method<&S::LateUpdate>("LateUpdate");
    b.Method<&S::OnPostRender>("OnPostRender", nabrix::kMethodAttrPrivate);
    b.Method<&S::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
}

namespace
{
Vector3 V(float x, float y, float z)
{
    return Vector3{x, y, z};
}

// The pedestal the sketch is drawn round, in the yard's world.
constexpr float kCentreX = 100.0f, kCentreZ = 0.0f;
} // namespace

void SampleYardSketch::Start()
{
    if (view == nullptr || stone == nullptr || stoneMaterial == nullptr || lineMaterial == nullptr ||
        sign == nullptr || tint == nullptr || badge == nullptr || map == nullptr || mapTexture == nullptr)
    {
        VelmoEngine::Debug::LogWarning(nabrix::StringNewUtf8(
            "SampleYardSketch: the view, stone, stoneMaterial, lineMaterial, sign, tint, "
            "badge, map and mapTexture fields must all be set; nothing is sketched"));
        return;
    }
    ready = true;
    const Rect rect = view->get_rect();
    char line[256];
    std::snprintf(
        line, sizeof(line),
        "SampleYardSketch: sketching over a view at %.2f,%.2f of %.2f x %.2f, %.0f degrees, depth %.0f, "
        "%s, %s, %d cameras drawing",
        double(rect.m_XMin), double(rect.m_YMin), double(rect.m_Width), double(rect.m_Height),
        double(view->get_fieldOfView()), double(view->get_depth()),
        view->get_orthographic() ? "orthographic" : "perspective", view->get_hdr() ? "HDR" : "LDR",
        VelmoEngine::Camera::get_allCameras()->Length());
    VelmoEngine::Debug::Log(nabrix::StringNewUtf8(line));

    // The badge: the sign tinted once into a texture of its own, on a
    // cleared target (the tint blends over what is there).
    Graphics::SetRenderTarget(badge.Get());
    GL::Clear(true, true, Color{0.0f, 0.0f, 0.0f, 0.0f});
    Graphics::Blit(sign.Get(), badge.Get(), tint.Get());
    Graphics::SetRenderTarget(nullptr);

    // The map camera: the view's own projection, zoomed in on the pedestal.
    map->set_fieldOfView(view->get_fieldOfView());
    map->ResetProjectionMatrix();
    Matrix4x4 projection = map->get_projectionMatrix();
    projection.m00 *= mapZoom;
    projection.m11 *= mapZoom;
    map->set_projectionMatrix(projection);
    map->set_targetTexture(mapTexture.Get());
}

void SampleYardSketch::Update()
{
    if (!ready)
        return;
    // Three flat stones before the pedestal, each through one of DrawMesh's
    // forms: for every camera, for the yard's camera alone, and its first
    // submesh for that camera.
    const Vector3 size = V(0.45f, 0.2f, 0.45f);
    const Quaternion turn = Quaternion::Euler(0.0f, 30.0f, 0.0f);
    Graphics::DrawMesh(stone.Get(), Matrix4x4::TRS(V(kCentreX - 1.05f, 0.3f, kCentreZ - 1.1f), turn, size),
                       stoneMaterial.Get(), stoneLayer);
    Graphics::DrawMesh(stone.Get(), Matrix4x4::TRS(V(kCentreX, 0.3f, kCentreZ - 1.35f), turn, size),
                       stoneMaterial.Get(), stoneLayer, view.Get());
    Graphics::DrawMesh(stone.Get(), Matrix4x4::TRS(V(kCentreX + 1.05f, 0.3f, kCentreZ - 1.1f), turn, size),
                       stoneMaterial.Get(), stoneLayer, view.Get(), 0);
}

void SampleYardSketch::LateUpdate()
{
    if (!ready)
        return;
    // A map needs no more than every other frame: from the second on (the
    // first shows the view's own drawing first).
    if (++lateUpdates % 2 == 0)
        map->Render();
}

void SampleYardSketch::OnPostRender()
{
    if (!ready)
        return;
    lineMaterial->SetPass(0);
    // The frame round the view, in its own 0..1 space.
    GL::PushMatrix();
    GL::LoadOrtho();
    GL::Begin(GL::LINES);
    GL::Color(Color{1.0f, 0.85f, 0.2f, 1.0f});
    const float lo = 0.02f, hi = 0.98f;
    const float corners[5][2] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
    for (int i = 0; i < 4; ++i)
    {
        GL::TexCoord2(0.5f, 0.5f);
        GL::Vertex3(corners[i][0], corners[i][1], 0.0f);
        GL::MultiTexCoord2(0, 0.5f, 0.5f);
        GL::Vertex3(corners[i + 1][0], corners[i + 1][1], 0.0f);
    }
    GL::End();
    GL::PopMatrix();

    // The marker above the pedestal, in the world: the camera's projection
    // (as the device wants it) and its view, times the marker's place.
    GL::PushMatrix();
    GL::LoadProjectionMatrix(GL::GetGPUProjectionMatrix(view->get_projectionMatrix(), false));
    GL::LoadIdentity();
    GL::MultMatrix(view->get_worldToCameraMatrix() * Matrix4x4::TRS(V(kCentreX, 2.0f, kCentreZ),
                                                                    Quaternion::get_identity(),
                                                                    V(0.25f, 0.3f, 0.25f)));
    GL::Begin(GL::TRIANGLES);
    GL::Color(Color{0.2f, 0.95f, 1.0f, 1.0f});
    const float diamond[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        GL::Vertex3(0.0f, 0.0f, 0.0f);
        GL::Vertex3(diamond[i][0], diamond[i][1], 0.0f);
        GL::Vertex3(diamond[(i + 1) % 4][0], diamond[(i + 1) % 4][1], 0.0f);
    }
    GL::End();
    GL::PopMatrix();

    // A white cube beside the marker, drawn at once with the line pass.
    Graphics::DrawMeshNow(stone.Get(),
                          Matrix4x4::TRS(V(kCentreX + 0.55f, 2.0f, kCentreZ),
                                         Quaternion::Euler(30.0f, 45.0f, 0.0f), V(0.2f, 0.2f, 0.2f)));
    Graphics::DrawMeshNow(stone.Get(),
                          Matrix4x4::TRS(V(kCentreX - 0.55f, 2.0f, kCentreZ),
                                         Quaternion::Euler(30.0f, 45.0f, 0.0f), V(0.2f, 0.2f, 0.2f)),
                          0);
}

void SampleYardSketch::OnGUI()
{
    if (!ready)
        return;
    // The view's top corners in GUI space (from the screen's top left).
    const Rect pixels = view->get_pixelRect();
    const float top = float(VelmoEngine::Screen::get_height()) - (pixels.m_YMin + pixels.m_Height);
    VelmoEngine::GUI::DrawTexture(Rect{pixels.m_XMin + 6.0f, top + 6.0f, 24.0f, 24.0f}, badge.Get());
    VelmoEngine::GUI::DrawTexture(Rect{pixels.m_XMin + pixels.m_Width - 54.0f, top + 6.0f, 48.0f, 36.0f},
                                  mapTexture.Get());
}
