#pragma once
// The skin fuzz routine, shared by the libFuzzer target
// (Tests/Fuzz/GUISkinFuzz.cpp) and the gtest that replays seeds, damaged
// copies of a real skin and the inputs it once found faults with
// (Tests/Fixtures/Fuzz/GUISkin).
//
// One run reads the bytes as the stored script fields of a GUISkin (its
// font, its built-in and custom styles with their states, offsets and
// switches, its settings), enables it as loading does, and draws and
// measures every one of its styles in a repaint, an input event and a
// layout pass of a script's OnGUI, through a renderer that draws nothing.
// The skin is destroyed again after each run.
#include "Tests/Support/ScriptTestFixture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VelmoEngine
{
struct GUISkin;
}

class GUISkinFuzzer : public ScriptTestFixture
{
public:
    GUISkinFuzzer();
    ~GUISkinFuzzer() override;
    void Run(const uint8_t* data, size_t size);
    // The stored script fields of a skin (seeds).
    static std::vector<uint8_t> WriteSkinFields(VelmoEngine::GUISkin* skin);
    void TestBody() override {}

private:
    class NullRenderer;
    NullRenderer* m_Renderer = nullptr;
};
