/*
 * Asks for camera and microphone permission in a window and reports the user's choice to
 * Application. Start checks the screen size, loads the icon and places the window in windowRect.
 * OnGUI then swaps in a private skin, hands windowRect and a callback to GUI::Window, and puts the
 * earlier skin back. The callback, DoUserAuthorizationDialog, reads the request mode, lays out the
 * matching text and sends the reply when a button is pressed. Skin() builds m_Skin the first time
 * it is needed and OnDestroy releases it.
 */
#include "Managed/VelmoEngine/UserAuthorizationDialog.h"

#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUILayout.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/Texture.h"

using VelmoEngine::Color;
using VelmoEngine::GUI;
using VelmoEngine::GUILayout;
using VelmoEngine::GUISkin;
using VelmoEngine::GUIStyle;
using VelmoEngine::UserAuthorizationDialog;

NABRIX_DEFINE_CLASS(UserAuthorizationDialog, VelmoEngine::ScriptBehaviour, "VelmoEngine", "VelmoEngine",
                    "UserAuthorizationDialog")
{
    b.Constant<int32_t>("width", UserAuthorizationDialog::width, nabrix::kFieldAttrPrivate);
    b.Constant<int32_t>("height", UserAuthorizationDialog::height, nabrix::kFieldAttrPrivate);
    b.Field<&UserAuthorizationDialog::windowRect>("windowRect", nabrix::kFieldAttrPrivate);
    b.Field<&UserAuthorizationDialog::warningIcon>("warningIcon", nabrix::kFieldAttrPrivate);
    // The skin is built at run time, so its field is marked as not serialized; Skin() itself is
    // not registered here.
    b.Field<&UserAuthorizationDialog::m_Skin>("m_Skin",
                                              nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&UserAuthorizationDialog::Start>("Start", nabrix::kMethodAttrPrivate);
    b.Method<&UserAuthorizationDialog::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
    b.Method<&UserAuthorizationDialog::OnDestroy>("OnDestroy", nabrix::kMethodAttrPrivate);
    b.Method<&UserAuthorizationDialog::DoUserAuthorizationDialog>("DoUserAuthorizationDialog",
                                                                  nabrix::kMethodAttrPrivate);
}

namespace
{
System::String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// The built-in lookup takes the wanted type along with the path but returns a plain Object, hence
// the cast.
VelmoEngine::Texture2D* BuiltinTexture(const char* path)
{
    nabrix::Ref<VelmoEngine::Object> found = VelmoEngine::Resources::GetBuiltinResource(
        static_cast<System::Type*>(nabrix::GetSystemType(VelmoEngine::Texture2D::StaticClass())), S(path));
    return nabrix::As<VelmoEngine::Texture2D>(found.Get());
}

// The order is left, right, top, bottom, so a call with 8, 8, 18, 8 gives the 18 to the top edge.
void Offset(VelmoEngine::RectOffset* offset, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    offset->set_left(left);
    offset->set_right(right);
    offset->set_top(top);
    offset->set_bottom(bottom);
}

constexpr Color kGrey{0.9f, 0.9f, 0.9f, 1};
constexpr Color kWhite{1, 1, 1, 1};
} // namespace

void UserAuthorizationDialog::Start()
{
    warningIcon = BuiltinTexture("WarningSign.psd");
    const int32_t w = Screen::get_width();
    const int32_t h = Screen::get_height();
    // A screen of exactly 385 by 155 is still accepted; one unit less in either direction is
    // refused without asking the user.
    if (w < width || h < height)
    {
        Debug::LogError(nabrix::StringNewUtf8(
            "Screen is to small to display authorization dialog. Authorization denied."));
        Application::ReplyToUserAuthorizationRequest(false);
    }
    // 192 and 77 are half of width and height in integer division (385 / 2 and 155 / 2), which
    // centres the window. A 1024 by 768 screen gives x = 512 - 192 = 320 and y = 384 - 77 = 307.
    // Change them together with the two constants.
    windowRect.Set(float(w / 2 - 192), float(h / 2 - 77), float(width), float(height));
}

GUISkin* UserAuthorizationDialog::Skin()
{
    // OnGUI asks for the skin each time it runs, so the finished one is kept and returned from
    // here.
    if (m_Skin.Get() != nullptr)
        return m_Skin;
    nabrix::Ref<GUISkin> made = ScriptableObject::CreateInstance<GUISkin>();
    GUISkin* skin = made;
    if (skin == nullptr)
        nabrix::RaiseNullReference();
    skin->BuildStyleCache();

    GUIStyle* box = skin->get_box();
    box->get_normal()->set_background(BuiltinTexture("GameSkin/box.png"));
    box->get_normal()->set_textColor(kGrey);
    Offset(box->get_padding(), 6, 6, 4, 4);
    Offset(box->get_border(), 6, 6, 6, 6);
    Offset(box->get_margin(), 4, 4, 4, 4);

    GUIStyle* button = skin->get_button();
    button->get_normal()->set_background(BuiltinTexture("GameSkin/button.png"));
    button->get_normal()->set_textColor(kGrey);
    button->get_hover()->set_background(BuiltinTexture("GameSkin/button hover.png"));
    button->get_hover()->set_textColor(kWhite);
    button->get_active()->set_background(BuiltinTexture("GameSkin/button active.png"));
    button->get_active()->set_textColor(kGrey);
    Offset(button->get_border(), 6, 6, 6, 6);
    Offset(button->get_padding(), 8, 8, 4, 4);
    Offset(button->get_margin(), 4, 4, 4, 4);

    GUIStyle* label = skin->get_label();
    label->get_normal()->set_textColor(kGrey);
    Offset(label->get_padding(), 6, 6, 4, 4);
    Offset(label->get_margin(), 4, 4, 4, 4);
    label->set_alignment(TextAnchor::UpperLeft);

    // The top border and top padding are larger than the other sides to leave a band for the
    // title, and the negative content offset lifts the title text into it.
    GUIStyle* window = skin->get_window();
    window->get_normal()->set_background(BuiltinTexture("GameSkin/window.png"));
    window->get_normal()->set_textColor(kWhite);
    Offset(window->get_border(), 8, 8, 18, 8);
    Offset(window->get_padding(), 8, 8, 20, 5);
    window->set_alignment(TextAnchor::UpperCenter);
    window->set_contentOffset(Vector2{0, -18});

    // Stored only once every style is set up, so an exception on the way leaves m_Skin null and
    // the next call starts again.
    m_Skin = skin;
    return skin;
}

void UserAuthorizationDialog::OnGUI()
{
    // The current skin is shared GUI state, so it is saved here and put back after the window
    // call; otherwise later GUI code would draw with this dialog's styles.
    nabrix::Ref<GUISkin> previous = GUI::get_skin();
    GUI::set_skin(Skin());
    // The returned rectangle is stored and passed in again at the next event, so windowRect
    // carries the window's position from one event to the next.
    windowRect = GUI::Window(
        0, windowRect,
        nabrix::MakeDelegate<GUI::WindowFunction, &UserAuthorizationDialog::DoUserAuthorizationDialog>(this),
        S("Velmo Web Player Authorization Request"));
    GUI::set_skin(previous);
}

void UserAuthorizationDialog::OnDestroy()
{
    if (m_Skin.Get() != nullptr)
        Object::DestroyImmediate(m_Skin, false);
    // Clearing the reference makes a second call do nothing and keeps Skin() from handing out the
    // destroyed object.
    m_Skin = nullptr;
}

void UserAuthorizationDialog::DoUserAuthorizationDialog(int32_t)
{
    // Modes 1, 2 and 3 select the camera, microphone and combined texts below; any other value
    // leaves text null and shows no buttons.
    const int32_t mode = int32_t(Application::GetUserAuthorizationRequestMode());
    GUILayout::FlexibleSpace();
    GUI::set_backgroundColor(Color{0.9f, 0.9f, 0.9f, 0.7f});
    // The name "box" is converted to a style, which ties this group to the box settings made in
    // Skin().
    GUILayout::BeginHorizontal(GUIStyle::op_Implicit(S("box")), nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::BeginVertical(nullptr);
    // Flexible space before and after the icon centres it vertically; the text column does the
    // same.
    GUILayout::FlexibleSpace();
    GUILayout::Label(warningIcon.Get(), nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::EndVertical();
    GUILayout::FlexibleSpace();
    GUILayout::BeginVertical(nullptr);
    GUILayout::FlexibleSpace();
    const char* text = nullptr;
    if (mode == 1)
        text =
            "The content on this site would like to use\nyour computer's web camera. The images\nfrom your "
            "web camera may be recorded.";
    else if (mode == 2)
        text =
            "The content on this site would like to use\nyour computer's microphone. The sounds\nfrom your "
            "microphone may be recorded.";
    else if (mode == 3)
        text =
            "The content on this site would like to use your\ncomputer's web camera and microphone.\nThese "
            "images and sounds may be recorded.";
    if (text == nullptr)
    {
        // Nothing to ask: close the groups opened above, so the layout of
        // this and every later event stays matched.
        GUILayout::EndVertical();
        GUILayout::EndHorizontal();
        return;
    }
    GUILayout::Label(S(text), nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::EndVertical();
    GUILayout::FlexibleSpace();
    GUILayout::EndHorizontal();
    GUILayout::FlexibleSpace();
    // The translucent grey was meant for the message box alone, so the buttons get plain white.
    GUI::set_backgroundColor(kWhite);
    GUILayout::BeginHorizontal(nullptr);
    // Replying does not leave the method: the code runs on to EndHorizontal, so the row is closed
    // on the click event too.
    if (GUILayout::Button(S("Deny"), nullptr))
        Application::ReplyToUserAuthorizationRequest(false);
    GUILayout::FlexibleSpace();
    // The second argument is what sets this answer apart from the plain Allow below.
    if (GUILayout::Button(S("Always Allow for this Site"), nullptr))
        Application::ReplyToUserAuthorizationRequest(true, true);
    GUILayout::Space(5);
    if (GUILayout::Button(S("Allow"), nullptr))
        Application::ReplyToUserAuthorizationRequest(true);
    GUILayout::EndHorizontal();
    GUILayout::FlexibleSpace();
}
