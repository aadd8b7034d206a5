#pragma once
// VelmoEngine.UserAuthorizationDialog: the engine's prompt asking the user to
// let the content use the web camera, the microphone or both. It draws a
// centred window (warning icon, the request's text, Deny, Always Allow and
// Allow) in a skin of its own and passes the answer to
// Application.ReplyToUserAuthorizationRequest. The skin is built once and
// destroyed with the dialog.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct GUISkin;
struct Texture;

struct UserAuthorizationDialog : ScriptBehaviour
{
    NABRIX_CLASS_BODY(UserAuthorizationDialog);
    static constexpr int32_t width = 385;
    static constexpr int32_t height = 155;

    Rect windowRect;
    nabrix::Ref<Texture> warningIcon;
    nabrix::Ref<GUISkin> m_Skin;

    void Start();
    void OnGUI();
    void OnDestroy();
    void DoUserAuthorizationDialog(int32_t windowID);

private:
    GUISkin* Skin();
};
} // namespace VelmoEngine
