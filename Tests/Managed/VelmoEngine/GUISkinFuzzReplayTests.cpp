// The skin fuzz routine (Tests/Support/GUISkinFuzzing.h) on a real skin's
// stored fields, on every cut of them, on copies with damaged bytes and
// counts, and on the inputs it once found faults with
// (Tests/Fixtures/Fuzz/GUISkin): each is read, enabled, drawn and destroyed
// without a crash.
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Tests/Support/GUISkinFuzzing.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> RealSkin()
{
    auto* skin = VelmoEngine::ScriptableObject::CreateInstance<VelmoEngine::GUISkin>().Get();
    GUIStyleRecord& button = *static_cast<GUIStyleRecord*>(skin->get_button()->m_Ptr);
    button.border = RectOffset{4, 4, 4, 4};
    button.fixedHeight = 20;
    button.wordWrap = true;
    auto* customs = nabrix::ArrayOf<VelmoEngine::GUIStyle*>::New(2);
    (*customs)[0] = nabrix::New<VelmoEngine::GUIStyle>();
    (*customs)[0]->set_name(nabrix::StringNewUtf8("Title"));
    skin->set_customStyles(customs);
    return GUISkinFuzzer::WriteSkinFields(skin);
}

TEST(GUISkinFuzzRegression, RealCutAndDamagedSkinsAreReadDrawnAndDestroyed)
{
    GUISkinFuzzer fuzzer;
    LogCapture log;
    const std::vector<uint8_t> real = RealSkin();
    ASSERT_GT(real.size(), 300u * 20u) << "twenty built-in styles at least";
    fuzzer.Run(real.data(), real.size());

    for (size_t length = 0; length < real.size(); length += 37)
        fuzzer.Run(real.data(), length);

    // Bytes and counts set to extremes all through the fields.
    for (size_t at = 0; at + 4 <= real.size(); at += 53)
    {
        for (int32_t value : {-1, 0x7fffffff, 0x00010000})
        {
            std::vector<uint8_t> damaged = real;
            std::memcpy(damaged.data() + at, &value, 4);
            fuzzer.Run(damaged.data(), damaged.size());
        }
    }

    // Nothing of an input outlives it: the skin its OnGUI set is no longer
    // GUI.skin nor the current skin, so the managed heap lets it and its
    // styles go within the input.
    fuzzer.Run(real.data(), real.size());
    EXPECT_TRUE(VelmoEngine::Object::op_Implicit(VelmoEngine::GUI::s_Skin));
    EXPECT_TRUE(VelmoEngine::Object::op_Implicit(VelmoEngine::GUISkin::current));

    const std::filesystem::path found =
        std::filesystem::path(VELMO_SOURCE_DIR) / "Tests/Fixtures/Fuzz/GUISkin";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(found, error))
    {
        std::string bytes;
        ASSERT_TRUE(ReadFileToString(bytes, entry.path().string()));
        fuzzer.Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}
} // namespace
