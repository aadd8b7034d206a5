#include "Tests/Support/GUISkinFuzzing.h"

#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Textures/ScreenManager.h"

namespace FuzzSkinGame
{
VelmoEngine::GUISkin* g_Skin = nullptr;

// Draws and measures every style of the fuzzed skin.
struct SkinDrawer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SkinDrawer);
    void OnGUI()
    {
        using VelmoEngine::GUISkin;
        using VelmoEngine::GUIStyle;
        GUISkin* skin = g_Skin;
        if (skin == nullptr)
            return;
        VelmoEngine::GUI::set_skin(skin);
        nabrix::Ref<GUIStyle> GUISkin::*const kFields[] = {
            &GUISkin::m_box,
            &GUISkin::m_button,
            &GUISkin::m_toggle,
            &GUISkin::m_label,
            &GUISkin::m_textField,
            &GUISkin::m_textArea,
            &GUISkin::m_window,
            &GUISkin::m_horizontalSlider,
            &GUISkin::m_horizontalSliderThumb,
            &GUISkin::m_verticalSlider,
            &GUISkin::m_verticalSliderThumb,
            &GUISkin::m_horizontalScrollbar,
            &GUISkin::m_horizontalScrollbarThumb,
            &GUISkin::m_horizontalScrollbarLeftButton,
            &GUISkin::m_horizontalScrollbarRightButton,
            &GUISkin::m_verticalScrollbar,
            &GUISkin::m_verticalScrollbarThumb,
            &GUISkin::m_verticalScrollbarUpButton,
            &GUISkin::m_verticalScrollbarDownButton,
            &GUISkin::m_ScrollView,
        };
        float y = 0;
        for (auto field : kFields)
            Use((skin->*field).Get(), y);
        if (nabrix::ArrayOf<GUIStyle*>* customs = skin->m_CustomStyles.Get())
            for (int32_t i = 0; i < customs->get_Length(); ++i)
                Use((*customs)[i], y);
    }
    static void Use(VelmoEngine::GUIStyle* style, float& y)
    {
        if (style == nullptr)
            return;
        VelmoEngine::GUIContent* content =
            VelmoEngine::GUIContent::Temp(nabrix::StringNewUtf8("Fuzz <b>me</b>\tnow"));
        const VelmoEngine::Rect rect{10, y, 200, 30};
        y += 32;
        style->Draw(rect, content, VelmoEngine::GUIUtility::GetControlID(7, VelmoEngine::FocusType::Passive),
                    y > 100);
        style->Draw(rect, content, true, true, true, true);
        (void)style->CalcSize(content);
        VelmoEngine::GUI::Label(rect, nabrix::StringNewUtf8("label"), style);
    }
};
} // namespace FuzzSkinGame

NABRIX_DEFINE_CLASS(FuzzSkinGame::SkinDrawer, VelmoEngine::ScriptBehaviour, "Game", "", "FuzzSkinDrawer")
{
    b.Method<&FuzzSkinGame::SkinDrawer::OnGUI>("OnGUI");
}

class GUISkinFuzzer::NullRenderer : public GUIStyleRenderer
{
public:
    bool TextureExists(int32_t) override { return false; }
    Vector2f GetTextureSize(int32_t) override { return Vector2f(0, 0); }
    Vector2f MeasureText(const GUIStyleRecord&, const std::u16string& text, float) override
    {
        return Vector2f(float(text.size()) * 8.0f, 16.0f);
    }
    float GetLineHeight(const GUIStyleRecord&) override { return 16.0f; }
    void SetClipRect(const Rectf&) override {}
    void DrawTexture(const Rectf&, int32_t, const RectOffset&, const ColorRGBAf&) override {}
    void DrawText(const GUIStyleRecord&, const Rectf&, const std::u16string&, float,
                  const ColorRGBAf&) override
    {
    }
};

namespace
{
// One input from its bytes to its destroyed skin, in a frame of its own:
// once it has returned, no pointer to the skin is left in a live frame for
// the managed heap's conservative stack scan to keep it by.
__attribute__((noinline)) void ReadDrawAndDestroySkin(const uint8_t* data, size_t size)
{
    VelmoEngine::GUISkin* skin = VelmoEngine::ScriptableObject::CreateInstance<VelmoEngine::GUISkin>().Get();
    std::vector<uint8_t> bytes(data, data + size);
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.empty() ? 1 : bytes.size());
    StreamReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    ReadScriptFields(transfer, reinterpret_cast<ScriptingObjectPtr>(skin),
                     VelmoEngine::GUISkin::StaticClass(), nullptr);
    transfer.EndRead();
    skin->OnEnable();

    FuzzSkinGame::g_Skin = skin;
    for (InputEventType type : {kEventMouseDown, kEventRepaint, kEventKeyDown})
    {
        InputEvent event;
        event.type = type;
        event.mousePosition[0] = 20;
        event.mousePosition[1] = 40;
        GetGUIManager().DoGUIEvent(event, type != kEventRepaint);
    }
    FuzzSkinGame::g_Skin = nullptr;
    VelmoEngine::Object::DestroyImmediate(skin);
}

// A GUI pass without a skin of the input's: the player's next pass puts the
// default skin back in place of the one OnGUI set, so GUI.skin and the
// current skin hold the input's skin no longer.
void RunSkinlessGUIPass()
{
    InputEvent next;
    next.type = kEventLayout;
    GetGUIManager().DoGUIEvent(next, false);
}
} // namespace

GUISkinFuzzer::GUISkinFuzzer()
{
    SetUp();
    m_Renderer = new NullRenderer();
    SetGUIStyleRenderer(m_Renderer);
    SetScreenManager(new ScreenManager());
    GetScreenManager()->SetCurrentResolution(640, 480);
    AddScript<FuzzSkinGame::SkinDrawer>(*MakeGameObject("Drawer"));
    // What the GUI makes once and keeps (the default skin, the empty style
    // of layout groups) is made here, before the first input.
    RunSkinlessGUIPass();
}

GUISkinFuzzer::~GUISkinFuzzer()
{
    FuzzSkinGame::g_Skin = nullptr;
    DestroyGUIManager();
    SetGUIStyleRenderer(nullptr);
    delete m_Renderer;
    TearDown();
}

void GUISkinFuzzer::Run(const uint8_t* data, size_t size)
{
    ReadDrawAndDestroySkin(data, size);
    RunSkinlessGUIPass();
    // Then, as the player's frame does, the managed heap is collected: the
    // styles' native records go with their managed owners, so nothing of
    // one input outlives it (a native record a managed object still holds
    // looks leaked to the leak checker, which sees no managed heap).
    nabrix::Collect();
    ScriptingRunPendingFinalizers();
}

std::vector<uint8_t> GUISkinFuzzer::WriteSkinFields(VelmoEngine::GUISkin* skin)
{
    BlockMemoryCacheWriter writer(kMemBaseObjectId);
    StreamWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    WriteScriptFields(transfer, reinterpret_cast<ScriptingObjectPtr>(skin),
                      VelmoEngine::GUISkin::StaticClass(), nullptr);
    transfer.CompleteWriting();
    std::vector<uint8_t> bytes(writer.GetFileSize());
    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    ReadFileCache(reader, bytes.data(), 0, bytes.size());
    return bytes;
}
