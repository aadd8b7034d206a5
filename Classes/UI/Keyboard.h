#pragma once
// The on-screen keyboard controller. Scripts open a keyboard, read and set
// its text and poll whether editing is active, done or cancelled. Here the
// system keyboard is a stand-in: its text is what tests (or the host) type,
// and Done, Cancel and Return are pressed through the methods below. The
// one-line input sits in a toolbar whose touches the engine ignores. Main
// thread only.
#include <string>

class UIView;

struct KeyboardShowParam
{
    const char* text = nullptr; // null: empty
    const char* placeholder = "";
    int keyboardType = 0;
    int autocorrectionType = 0; // 0 default, 1 none
    int keyboardAppearance = 0; // 0 default, 1 alert
    bool multiline = false;
    bool secure = false;
};

class KeyboardDelegate
{
public:
    // Made once at launch; a second Initialize is an assertion failure.
    static void Initialize();
    static KeyboardDelegate* Instance();
    static bool HasInstance();
    static void Destroy();
    // Around an interface rotation the input is taken down and put back.
    static void StartReorientation();
    static void FinishReorientation();

    void show(const KeyboardShowParam& param);
    void hide();
    // The user's buttons: Done and Return end editing; Cancel ends it with
    // the initial text back.
    void textInputDone() { hide(); }
    void textInputCancel();
    bool textFieldShouldReturn();
    // What the user types replaces the text (a stand-in for the keys).
    void typeText(const std::string& text) { m_Text = text; }

    const std::string& getText() const { return m_Text; }
    void setText(const std::string& text) { m_Text = text; }
    bool active() const { return m_Active; }
    bool done() const { return m_Done; }
    bool canceled() const { return m_Canceled; }
    // The input line above the keyboard is hidden on request, but only for
    // the text keyboards (types 0-3 and 7).
    void updateInputHidden();
    bool inputHidden() const { return m_InputHidden; }
    int keyboardType() const { return m_KeyboardType; }
    bool multiline() const { return m_Multiline; }
    bool secure() const { return m_Secure; }
    int autocorrectionType() const { return m_AutocorrectionType; }
    int keyboardAppearance() const { return m_KeyboardAppearance; }
    const std::string& placeholder() const { return m_Placeholder; }
    // The toolbar carrying the one-line input.
    UIView* fieldToolbar() const { return m_FieldToolbar; }

private:
    KeyboardDelegate();
    ~KeyboardDelegate();
    void shouldHideInput(bool hide);

    UIView* m_FieldToolbar;
    std::string m_Text;
    std::string m_InitialText;
    std::string m_Placeholder;
    int m_KeyboardType = 0;
    int m_AutocorrectionType = 0;
    int m_KeyboardAppearance = 0;
    bool m_Multiline = false;
    bool m_Secure = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_Rotating = false;
};
