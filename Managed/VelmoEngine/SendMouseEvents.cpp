/*
 * Finds what lies under the mouse and turns changes in it into script messages. DoSendMouseEvents
 * clears the current hits, fills them through the installed pick or the walk over the cameras,
 * then hands each kind's hit to SendEvents. That method compares the hit with two remembered ones,
 * the last hit and the pressed hit, to choose the messages. The three kinds share no state, so one
 * object can be entered as one kind while another is left as a different kind. The remembered hits
 * carry over from call to call until ResetState empties them.
 */
#include "Managed/VelmoEngine/SendMouseEvents.h"

#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/ScriptAttributes.h"

#include <cmath>
#include <limits>

using VelmoEngine::GameObject;
using VelmoEngine::HitInfo;
using VelmoEngine::SendMouseEvents;

namespace
{
// Static data is scanned by the collector, so the objects named here stay
// alive while they are remembered.
HitInfo m_LastHit[3];
// Set on a press and emptied on release, so drag and release messages reach the pressed object
// even after the pointer has left it.
HitInfo m_MouseDownHit[3];
HitInfo m_CurrentHit[3];
SendMouseEvents::MousePick g_Pick = nullptr;
VelmoEngine::IMouseHitTest* g_HitTests[3] = {};
// Reused until the number of cameras changes.
nabrix::ArrayOf<VelmoEngine::Camera*>* m_Cameras = nullptr;

void SendTo(HitInfo& hit, const char* message)
{
    hit.SendMessage(nabrix::StringNewUtf8(message));
}
} // namespace

NABRIX_DEFINE_VALUETYPE(HitInfo, "VelmoEngine", "VelmoEngine", "SendMouseEvents/HitInfo")
{
    b.Field<&HitInfo::target>("target");
    b.Field<&HitInfo::camera>("camera");
    b.Method<&HitInfo::SendMessage>("SendMessage");
    b.Method<&HitInfo::Compare>("Compare");
    b.Method<&HitInfo::op_Implicit>("op_Implicit");
}

NABRIX_DEFINE_CLASS(SendMouseEvents, System::Object, "VelmoEngine", "VelmoEngine", "SendMouseEvents")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Attribute<VelmoEngine::NotRenamedAttribute>();
    b.Constant<int32_t>("m_HitIndexGUI", SendMouseEvents::m_HitIndexGUI, nabrix::kFieldAttrPrivate);
    b.Constant<int32_t>("m_HitIndexPhysics3D", SendMouseEvents::m_HitIndexPhysics3D,
                        nabrix::kFieldAttrPrivate);
    b.Constant<int32_t>("m_HitIndexPhysics2D", SendMouseEvents::m_HitIndexPhysics2D,
                        nabrix::kFieldAttrPrivate);
    b.Method<&SendMouseEvents::DoSendMouseEvents>("DoSendMouseEvents");
    b.Method<&SendMouseEvents::SendEvents>("SendEvents",
                                           nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig);
}

// Raises the managed null reference exception for an empty hit, so callers test op_Implicit first.
void HitInfo::SendMessage(System::String* name)
{
    if (target == nullptr)
        nabrix::RaiseNullReference();
    target->SendMessage(name, nullptr, SendMessageOptions::DontRequireReceiver);
}

// Two empty hits compare equal, which is why a pointer resting over nothing produces no messages.
bool HitInfo::Compare(HitInfo lhs, HitInfo rhs)
{
    return Object::op_Equality(lhs.target, rhs.target) && Object::op_Equality(lhs.camera, rhs.camera);
}

bool HitInfo::op_Implicit(HitInfo exists)
{
    return Object::op_Inequality(exists.target, nullptr) && Object::op_Inequality(exists.camera, nullptr);
}

void SendMouseEvents::SetMousePick(MousePick pick)
{
    g_Pick = pick;
}

// A kind outside 0 to 2 is ignored here, and GetMouseHitTest answers null for it.
void SendMouseEvents::SetMouseHitTest(int32_t kind, IMouseHitTest* test)
{
    if (kind >= 0 && kind < 3)
        g_HitTests[kind] = test;
}

VelmoEngine::IMouseHitTest* SendMouseEvents::GetMouseHitTest(int32_t kind)
{
    return kind >= 0 && kind < 3 ? g_HitTests[kind] : nullptr;
}

void SendMouseEvents::PickThroughCameras(Vector3 mousePosition, int32_t skipRTCameras, HitInfo hits[3])
{
    int32_t count = Camera::get_allCamerasCount();
    if (m_Cameras == nullptr || m_Cameras->Length() != count)
        m_Cameras = nabrix::ArrayOf<Camera*>::New(count);
    // Only the entries up to the returned count are read, whatever the length of the array.
    count = Camera::GetAllCameras(m_Cameras);
    for (int32_t k = 0; k < count; k++)
    {
        Camera* camera = m_Cameras->Items()[k];
        if (VelmoEngine::Object::op_Equality(camera, nullptr))
            continue;
        if (skipRTCameras != 0 &&
            VelmoEngine::Object::op_Inequality(camera->get_targetTexture().Get(), nullptr))
            continue;
        Rect pixelRect = camera->get_pixelRect();
        if (!pixelRect.Contains(mousePosition))
            continue;
        MouseHitQuery query{camera, mousePosition, Ray{}, 0.0f, 0};
        GameObject* hit = nullptr;
        // A true answer with a null hit wipes what an earlier camera found, while false leaves it.
        // The test runs before the event mask check, so a camera with an event mask of 0 still
        // takes part for GUI elements.
        if (g_HitTests[m_HitIndexGUI] != nullptr && g_HitTests[m_HitIndexGUI]->HitTest(query, hit))
            hits[m_HitIndexGUI] = hit != nullptr ? HitInfo{hit, camera} : HitInfo{};
        if (camera->get_eventMask() == 0)
            continue;
        query.ray = camera->ScreenPointToRay(mousePosition);
        const float z = query.ray.m_Direction.z;
        // Distance along the ray that spans the depth between the clip planes. With planes at 1
        // and 101 and a direction z of 0.5 it is 200. A ray with almost no z would divide by zero,
        // so its length is infinite; fabs covers rays that point towards negative z.
        const float length = Mathf::Approximately(0.0f, z)
                                 ? std::numeric_limits<float>::infinity()
                                 : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / z);
        // Layer 2 ignores raycasts.
        query.layerMask = camera->get_cullingMask() & camera->get_eventMask() & ~4;
        // A camera that clears to a skybox or colour paints over what earlier cameras drew, so a
        // miss through it also drops their physics hits. With other clear flags the earlier hits
        // stay.
        const bool clears = camera->get_clearFlags() == CameraClearFlags::Skybox ||
                            camera->get_clearFlags() == CameraClearFlags::SolidColor;
        for (int32_t kind : {m_HitIndexPhysics3D, m_HitIndexPhysics2D})
        {
            query.length = kind == m_HitIndexPhysics3D ? length + 1.0f : length;
            hit = nullptr;
            if (g_HitTests[kind] != nullptr && g_HitTests[kind]->HitTest(query, hit) &&
                VelmoEngine::Object::op_Inequality(hit, nullptr))
                hits[kind] = HitInfo{hit, camera};
            else if (clears)
                hits[kind] = HitInfo{};
        }
    }
}

// Sends nothing: an object that was hovered or pressed gets no exit or release message.
void SendMouseEvents::ResetState()
{
    for (int i = 0; i < 3; i++)
        m_LastHit[i] = m_MouseDownHit[i] = m_CurrentHit[i] = HitInfo{};
}

void SendMouseEvents::DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras)
{
    const Vector3 mousePosition = Input::get_mousePosition();
    for (HitInfo& hit : m_CurrentHit)
        hit = HitInfo{};
    // With mouseUsed set the hits stay empty, yet SendEvents still runs below, so hovered objects
    // get OnMouseExit and a pending press can still end.
    if (mouseUsed == 0)
        (g_Pick != nullptr ? g_Pick : &PickThroughCameras)(mousePosition, skipRTCameras, m_CurrentHit);
    for (int32_t i = 0; i < 3; i++)
        SendEvents(i, m_CurrentHit[i]);
}

// Handles the button first, then hovering. If A was pressed and the pointer moves on to B with the
// button held, the order is OnMouseDrag to A, OnMouseExit to A, OnMouseEnter to B, OnMouseOver to
// B. Releasing over B then sends A only OnMouseUp.
void SendMouseEvents::SendEvents(int32_t i, HitInfo hit)
{
    const bool down = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    if (down)
    {
        if (HitInfo::op_Implicit(hit))
        {
            m_MouseDownHit[i] = hit;
            SendTo(m_MouseDownHit[i], "OnMouseDown");
        }
    }
    else if (!held)
    {
        if (HitInfo::op_Implicit(m_MouseDownHit[i]))
        {
            if (HitInfo::Compare(hit, m_MouseDownHit[i]))
                SendTo(m_MouseDownHit[i], "OnMouseUpAsButton");
            SendTo(m_MouseDownHit[i], "OnMouseUp");
            // Emptied so that the following calls with the button up do not repeat the release.
            m_MouseDownHit[i] = HitInfo{};
        }
    }
    else if (HitInfo::op_Implicit(m_MouseDownHit[i]))
        SendTo(m_MouseDownHit[i], "OnMouseDrag");

    if (HitInfo::Compare(hit, m_LastHit[i]))
    {
        if (HitInfo::op_Implicit(hit))
            SendTo(hit, "OnMouseOver");
    }
    else
    {
        // A last hit whose object or camera has been destroyed gets no exit message.
        if (HitInfo::op_Implicit(m_LastHit[i]))
            SendTo(m_LastHit[i], "OnMouseExit");
        if (HitInfo::op_Implicit(hit))
        {
            SendTo(hit, "OnMouseEnter");
            SendTo(hit, "OnMouseOver");
        }
    }
    m_LastHit[i] = hit;
}
