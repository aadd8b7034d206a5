/*
 * Keeps the state of one on-screen keyboard in a single KeyboardDelegate and puts a set of free
 * functions for the engine in front of it. Showing a keyboard or setting its text creates the
 * delegate when needed, while hiding and the queries leave it uncreated and answer with empty or
 * false. The request to hide the input line lives outside the delegate, so it can be made before a
 * keyboard exists and is picked up by the next show().
 */
#include "Classes/UI/Keyboard.h"

#include "Platform/Foundation/NSException.h"
#include "Platform/UIKit/UIView.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/TouchInput.h"

namespace
{
const char* const kAssertUnit = "Classes/UI/Keyboard";
KeyboardDelegate* g_Instance = nullptr;
// The scripts' input-hiding request, kept while no keyboard is up.
bool g_RequestedInputHidden = false;
// True from a new hiding request until show() or updateInputHidden() has applied it.
bool g_InputHiddenChanged = false;
} // namespace

void KeyboardDelegate::Initialize()
{
    if (g_Instance != nullptr)
        NSAssertionHandler::handleFailure(kAssertUnit, 94,
                                          "[KeyboardDelegate Initialize] called after creating keyboard");
    g_Instance = new KeyboardDelegate;
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (g_Instance == nullptr)
        g_Instance = new KeyboardDelegate;
    return g_Instance;
}

bool KeyboardDelegate::HasInstance()
{
    return g_Instance != nullptr;
}

void KeyboardDelegate::Destroy()
{
    // The hiding request goes too, so a delegate made later starts without it.
    delete g_Instance;
    g_Instance = nullptr;
    g_RequestedInputHidden = false;
    g_InputHiddenChanged = false;
}

KeyboardDelegate::KeyboardDelegate() : m_FieldToolbar(new UIView(CGRectMake(0, 0, 0, 0)))
{
    m_FieldToolbar->setHidden(true);
    // Touches on the toolbar are the keyboard's, not the game's.
    SetViewTouchProcessing(m_FieldToolbar, 0);
}

KeyboardDelegate::~KeyboardDelegate()
{
    // Ends the registration made in the constructor while the view still exists.
    DropViewTouchProcessing(m_FieldToolbar);
    delete m_FieldToolbar;
}

void KeyboardDelegate::StartReorientation()
{
    if (g_Instance != nullptr && g_Instance->m_Active)
    {
        // Remembers that an active keyboard was taken down, so FinishReorientation leaves the
        // toolbar alone when none was up at the start.
        g_Instance->m_Rotating = true;
        g_Instance->m_FieldToolbar->setHidden(true);
    }
}

void KeyboardDelegate::FinishReorientation()
{
    if (g_Instance != nullptr && g_Instance->m_Rotating)
    {
        g_Instance->m_Rotating = false;
        g_Instance->m_FieldToolbar->setHidden(g_Instance->m_Multiline || g_Instance->m_InputHidden);
    }
}

void KeyboardDelegate::show(const KeyboardShowParam& param)
{
    // An open keyboard is closed first; the done flag that hide() sets is cleared again below.
    if (m_Active)
        hide();
    m_InitialText = param.text != nullptr ? param.text : "";
    m_Text = m_InitialText;
    m_Placeholder = param.placeholder != nullptr ? param.placeholder : "";
    m_KeyboardType = param.keyboardType;
    m_AutocorrectionType = param.autocorrectionType;
    m_KeyboardAppearance = param.keyboardAppearance;
    m_Multiline = param.multiline;
    m_Secure = param.secure;
    // Must follow the assignment of m_KeyboardType, which decides whether the request applies.
    shouldHideInput(g_RequestedInputHidden);
    g_InputHiddenChanged = false;
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
    m_FieldToolbar->setHidden(m_Multiline || m_InputHidden);
}

void KeyboardDelegate::hide()
{
    // The text is kept, so it can still be read once editing has ended.
    m_FieldToolbar->setHidden(true);
    m_Active = false;
    m_Done = true;
}

void KeyboardDelegate::textInputCancel()
{
    // A cancelled edit ends up both cancelled and done, since hide() sets the done flag as well.
    m_Canceled = true;
    m_Text = m_InitialText;
    hide();
}

bool KeyboardDelegate::textFieldShouldReturn()
{
    hide();
    return true;
}

void KeyboardDelegate::shouldHideInput(bool hide)
{
    // With hiding requested, type 7 gives true and the toolbar goes, while type 5 gives false and
    // a one-line input stays visible.
    const bool textKeyboard = m_KeyboardType <= 3 || m_KeyboardType == 7;
    m_InputHidden = hide && textKeyboard;
}

void KeyboardDelegate::updateInputHidden()
{
    if (g_InputHiddenChanged)
    {
        shouldHideInput(g_RequestedInputHidden);
        g_InputHiddenChanged = false;
    }
    if (m_Active)
        m_FieldToolbar->setHidden(m_Multiline || m_InputHidden);
}

// ---------------------------------------------------------------- engine side

void KeyboardShow(int type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder)
{
    KeyboardShowParam param;
    param.text = text;
    param.placeholder = placeholder;
    param.keyboardType = type;
    // The flag turns round here: autocorrection on gives 0 (default), off gives 1 (none).
    param.autocorrectionType = autocorrection ? 0 : 1;
    param.keyboardAppearance = alert ? 1 : 0;
    param.multiline = multiline;
    param.secure = secure;
    KeyboardDelegate::Instance()->show(param);
}

void KeyboardHide()
{
    if (KeyboardDelegate::HasInstance())
        KeyboardDelegate::Instance()->hide();
}

void KeyboardSetText(const char* text)
{
    // Text set while no keyboard is up lasts until the next show(), which replaces it with its
    // own.
    KeyboardDelegate::Instance()->setText(text != nullptr ? text : "");
}

const char* KeyboardGetText()
{
    // The pointer leads into the delegate's own string, so it holds only until the text changes or
    // the delegate is destroyed; callers that need it longer must copy it.
    return KeyboardDelegate::HasInstance() ? KeyboardDelegate::Instance()->getText().c_str() : "";
}

bool KeyboardIsActive()
{
    return KeyboardDelegate::HasInstance() && KeyboardDelegate::Instance()->active();
}

bool KeyboardIsDone()
{
    return KeyboardDelegate::HasInstance() && KeyboardDelegate::Instance()->done();
}

bool KeyboardWasCanceled()
{
    return KeyboardDelegate::HasInstance() && KeyboardDelegate::Instance()->canceled();
}

void KeyboardSetInputHidden(bool hidden)
{
    // Recorded in every case, but applied at once only to an active keyboard; otherwise show()
    // reads it later.
    g_RequestedInputHidden = hidden;
    g_InputHiddenChanged = true;
    if (KeyboardDelegate::HasInstance() && KeyboardDelegate::Instance()->active())
        KeyboardDelegate::Instance()->updateInputHidden();
}
