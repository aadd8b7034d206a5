#pragma once
// The level editor's scene through the whole player on the built data, the
// device upright and turned to 512 x 384 points (the host's two pixels a
// point), on the stepped clock, the editor's statics cleared before and
// after; and a replay written as the test goes, in the layout's pixels
// (halved to the replay's points), one frame counter for all its steps, as
// scripts/coverage writes it.
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Editor/EditorStateReset.h"

#include <string>

class UprightEditorPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        Host().SetScreenSize(384, 512);
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        StartOnScene("LevelAndScaleMaker");
        ResetEditorState();
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        ResetEditorState();
        BuiltGamePlayerTest::TearDown();
    }

    std::string m_Replay;
    int m_Frame = 20;

    void Line(int frame, const std::string& event, int x, int y)
    {
        m_Replay += std::to_string(frame) + " " + event + " " + std::to_string(x / 2) + " " +
                    std::to_string(y / 2) + "\n";
    }
    void ClickAt(int x, int y, int button = 0)
    {
        const std::string b = "mouse " + std::to_string(button);
        Line(m_Frame, b + " down", x, y);
        Line(m_Frame + 1, b + " up", x, y);
        m_Frame += 3;
    }
    // A GUI button; then the mouse leaves it for a point beside the map (a
    // pointer over the interface keeps the objects under it deaf).
    void Press(int x, int y)
    {
        ClickAt(x, y);
        ClickAt(600, 60);
    }
    // A text field: its text deleted, the text typed, Return.
    void TypeAt(int x, int y, const char* text)
    {
        ClickAt(x, y);
        m_Replay += std::to_string(m_Frame - 1) + " key backspace\n" + std::to_string(m_Frame) + " text \"" +
                    text + "\"\n" + std::to_string(m_Frame + 1) + " key return\n";
        m_Frame += 3;
    }
    // A key held for two frames.
    void Key(const char* name)
    {
        m_Replay += std::to_string(m_Frame) + " key " + name + " down\n" + std::to_string(m_Frame + 2) +
                    " key " + name + " up\n";
        m_Frame += 5;
    }
    // The tile (x, y) of the 6 x 5 map, centred on the screen.
    static int CellX(int x) { return 432 + 32 * x; }
    static int CellY(int y) { return 448 - 32 * y; }
    // A finger from (x0, y0) to (x1, y1) in eight steps, held, lifted.
    void Drag(int x0, int y0, int x1, int y1)
    {
        Line(m_Frame, "down 0", x0, y0);
        for (int step = 1; step <= 8; ++step)
            Line(m_Frame + step, "move 0", x0 + (x1 - x0) * step / 8, y0 + (y1 - y0) * step / 8);
        Line(m_Frame + 12, "up 0", x1, y1);
        m_Frame += 15;
    }
    // A new object, made at the screen's centre, put on the tile (x, y).
    void Place(int x, int y) { Drag(512, 384, CellX(x), CellY(y)); }
};
