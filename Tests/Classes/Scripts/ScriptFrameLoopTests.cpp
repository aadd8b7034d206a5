// A script through the real frame loop: the shell and the engine started
// headless as the player starts them, a game object with a test script made
// from code while the first scene loads, its Start and a coroutine observed
// over the first frames, and a clean exit.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/Scripts/Blinker.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace LoopScripts
{
std::vector<std::string> g_Events;

int FrameCount()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : -1;
}

void Record(const char* event)
{
    g_Events.push_back(std::string(event) + "@" + std::to_string(FrameCount()));
}

// The game's script.
struct Spinner : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Spinner);
    void Awake() { Record("Awake"); }
    void Start()
    {
        Record("Start");
        StartCoroutine(Spin());
    }
    nabrix::Enumerator Spin()
    {
        for (int32_t i = 0; i < 3; i++)
        {
            Record(("Spin" + std::to_string(i)).c_str());
            co_yield nullptr;
        }
        Record("SpinDone");
    }
};

NABRIX_DEFINE_CLASS(Spinner, VelmoEngine::ScriptBehaviour, "ScriptLoopGame", "", "Spinner")
{
    b.Method<&Spinner::Awake>("Awake");
    b.Method<&Spinner::Start>("Start");
    b.Method<&Spinner::Spin>("Spin");
}

// A script that reads a member of a component its game object lacks, as a
// new script writer would: the API's result is checked on access.
struct Enemy : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Enemy);
    int32_t hp;
};

struct Hunter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Hunter);
    int32_t enemyHp;
    void Update()
    {
        Record("Update");
        enemyHp = GetComponent<Enemy>()->hp;
        Record("read");
    }
};

// The same slip through a plain pointer, which the managed style allows as
// a local or as a field: the read touches the null page itself. The
// undefined-behaviour checker would stop the program at the deliberate null
// access before the fault it is here to raise, so these two scripts are
// compiled without that one check.
#define SCRIPT_SLIP_THROUGH_NULL __attribute__((no_sanitize("null")))

struct PlainHunter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(PlainHunter);
    int32_t enemyHp;
    SCRIPT_SLIP_THROUGH_NULL void Update()
    {
        Record("Update");
        Enemy* enemy = GetComponent<Enemy>();
        enemyHp = enemy->hp;
        Record("read");
    }
};

struct FieldHunter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(FieldHunter);
    int32_t enemyHp;
    Enemy* target = nullptr; // never set
    SCRIPT_SLIP_THROUGH_NULL void Update()
    {
        Record("Update");
        target->hp = enemyHp;
        Record("written");
    }
};

// Switches a cage of game objects off in frame 2 and on again in frame 4,
// from its Update, which runs before those of the cage's scripts.
Velmo::GameObject* g_Cage = nullptr;

struct Warden : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Warden);
    void Update()
    {
        const int frame = FrameCount();
        if (g_Cage != nullptr && (frame == 2 || frame == 4))
            g_Cage->SetActive(frame == 4);
    }
};

struct Pacer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Pacer);
    void Update() { Record("Pacer"); }
    void OnDisable() { Record("OnDisable"); }
    void OnEnable() { Record("OnEnable"); }
};

NABRIX_DEFINE_CLASS(Warden, VelmoEngine::ScriptBehaviour, "ScriptLoopGame", "", "Warden")
{
    b.Method<&Warden::Update>("Update");
}

NABRIX_DEFINE_CLASS(Pacer, VelmoEngine::ScriptBehaviour, "ScriptLoopGame", "", "Pacer")
{
    b.Method<&Pacer::Update>("Update");
    b.Method<&Pacer::OnDisable>("OnDisable");
    b.Method<&Pacer::OnEnable>("OnEnable");
}

NABRIX_DEFINE_CLASS(Enemy, VelmoEngine::ScriptBehaviour, "ScriptLoopGame", "", "Enemy")
{
    b.Field<&Enemy::hp>("hp");
}

NABRIX_DEFINE_CLASS(Hunter, VelmoEngine::ScriptBehaviour, "ScriptLoopGame", "", "Hunter")
{
    b.Field<&Hunter::enemyHp>("enemyHp");
    b.Method<&Hunter::Update>("Update");
}

NABRIX_DEFINE_CLASS(PlainHunter, VelmoEngine::ScriptBehaviour, "ScriptLoopGame", "", "PlainHunter")
{
    b.Field<&PlainHunter::enemyHp>("enemyHp");
    b.Method<&PlainHunter::Update>("Update");
}

NABRIX_DEFINE_CLASS(FieldHunter, VelmoEngine::ScriptBehaviour, "ScriptLoopGame", "", "FieldHunter")
{
    b.Field<&FieldHunter::enemyHp>("enemyHp");
    b.Field<&FieldHunter::target>("target");
    b.Method<&FieldHunter::Update>("Update");
}
} // namespace LoopScripts

namespace
{
// The script class the scene's game object carries.
ScriptingClassPtr g_SceneScript = nullptr;
Velmo::GameObject* g_SceneObject = nullptr;

void UnloadScene();

// What loading the first scene does here: the scene's one game object
// carrying the script.
void LoadSceneWithScriptedObject()
{
    Velmo::GameObject* go = CreateGameObject("Scripted", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, g_SceneScript, &error);
    g_SceneObject = go;
    LoopScripts::Record(error.empty() ? "Loaded" : error.c_str());
}

// Called while the player shuts down, before the scene goes.
void (*g_BeforeUnload)() = nullptr;

void UnloadScene()
{
    if (g_BeforeUnload != nullptr)
        g_BeforeUnload();
    g_SceneObject = nullptr;
    CleanupEngine();
}

class ScriptFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithScriptedObject;
        GetPlayerServices().unloadScene = &UnloadScene;
        g_SceneScript = LoopScripts::Spinner::StaticClass();
        LoopScripts::g_Events.clear();
    }

    void TearDown() override
    {
        g_BeforeUnload = nullptr;
        LoopScripts::g_Cage = nullptr;
        WholePlayerTest::TearDown();
    }
};

// The first scene of the cage test: the warden's game object, then a cage
// whose two children carry pacers.
void LoadSceneWithCage()
{
    LoadSceneWithScriptedObject();
    Velmo::GameObject* cage = CreateGameObject("Cage", "Transform", nullptr);
    for (const char* name : {"PacerA", "PacerB"})
    {
        Velmo::GameObject* child = CreateGameObject(name, "Transform", nullptr);
        child->GetTransform()->SetParent(cage->GetTransform());
        std::string error;
        AddComponent(*child, kClassIDScriptBehaviour, LoopScripts::Pacer::StaticClass(), &error);
        EXPECT_EQ(error, "");
    }
    LoopScripts::g_Cage = cage;
}

TEST_F(ScriptFrameLoopTest, StartAndACoroutineRunOverTheFirstFramesAndThePlayerExitsCleanly)
{
    Host().SetFrameLimit(5);
    LogCapture log;
    const int result = RunPlayer();
    EXPECT_EQ(result, 0);
    // The player's shutdown unloaded the scene.
    EXPECT_EQ(g_SceneObject, nullptr);

    // Awake while the scene loads (before any frame); Start in the first
    // frame, running the coroutine to its first yield; one step per frame.
    const std::vector<std::string>& events = LoopScripts::g_Events;
    ASSERT_GE(events.size(), 4u) << log.Text();
    EXPECT_EQ(events[0], "Awake@0");
    EXPECT_EQ(events[1], "Loaded@0");
    EXPECT_EQ(events[2], "Start@1");
    EXPECT_EQ(events[3], "Spin0@1");
    for (size_t i = 4; i < events.size(); i++)
    {
        const std::string expected =
            (i < 6 ? "Spin" + std::to_string(i - 3) : std::string("SpinDone")) + "@" + std::to_string(i - 2);
        EXPECT_EQ(events[i], expected);
    }
    EXPECT_GE(events.size(), 6u) << "the coroutine ran over at least three frames";
    std::string all;
    for (const std::string& event : events)
        all += event + " ";
    RecordProperty("events", all);
    // Nothing went wrong on the way: no errors, warnings or exceptions.
    for (const CapturedConsoleText& entry : log.Entries())
        EXPECT_GT(entry.level, kConsoleLevelWarning) << entry.text;
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
}

// A null dereference of what the API returned ends the script's callback with
// NullReferenceException, logged with the script's frame, every frame; the
// player runs on to its frame limit and exits cleanly.
TEST_F(ScriptFrameLoopTest, ANullComponentReadRaisesNullReferenceExceptionAndThePlayerRunsOn)
{
    const struct
    {
        ScriptingClassPtr script;
        const char* frame;
        bool nullPage; // the read touches the null page itself
    } cases[] = {
        {LoopScripts::Hunter::StaticClass(), "Hunter.Update", false},
        {LoopScripts::PlainHunter::StaticClass(), "PlainHunter.Update", true},
        {LoopScripts::FieldHunter::StaticClass(), "FieldHunter.Update", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame);
#if defined(__SANITIZE_THREAD__)
        // The thread sanitizer delivers signals itself, so the null-page
        // guard is off in its builds and a null-page read ends the process.
        if (c.nullPage)
            continue;
#endif
        TearDown();
        SetUp();
        g_SceneScript = c.script;
        Host().SetFrameLimit(4);
        LogCapture log;
        EXPECT_EQ(RunPlayer(), 0);
        EXPECT_EQ(g_SceneObject, nullptr) << "shut down normally";
        std::vector<std::string> updates;
        for (const std::string& event : LoopScripts::g_Events)
            if (event != "Loaded@0")
                updates.push_back(event);
        ASSERT_GE(updates.size(), 3u) << log.Text();
        for (size_t i = 0; i < updates.size(); i++)
            EXPECT_EQ(updates[i], "Update@" + std::to_string(i + 1)) << "never past the null read";
        int exceptions = 0;
        for (const CapturedConsoleText& entry : log.Entries())
            if (entry.text.find("NullReferenceException") != std::string::npos)
            {
                ++exceptions;
                EXPECT_NE(entry.text.find(c.frame), std::string::npos) << entry.text;
            }
        EXPECT_EQ(exceptions, int(updates.size())) << log.Text();
    }
}

// The script of docs/managed-code.md, written against the engine's own
// managed classes only, in the player as it starts: it awakes while the
// scene loads, starts in the first frame, updates every frame and its
// coroutine runs on; the player exits cleanly.
std::string g_BlinkerLog;
int32_t g_BlinkerUpdates = -1;
int32_t g_BlinkerSwitches = -1;
int g_FramesAtUnload = -1;

void ReadBlinkerBeforeUnload()
{
    ::ScriptBehaviour* behaviour = static_cast<::ScriptBehaviour*>(g_SceneObject->GetComponentAtIndex(1));
    auto* blinker = static_cast<Example::Blinker*>(behaviour->GetInstance());
    g_BlinkerLog = ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(blinker->log));
    g_BlinkerUpdates = blinker->updates;
    g_BlinkerSwitches = blinker->switches;
    g_FramesAtUnload = LoopScripts::FrameCount();
}

TEST_F(ScriptFrameLoopTest, TheDocumentedExampleScriptRunsInThePlayer)
{
    g_SceneScript = Example::Blinker::StaticClass();
    g_BeforeUnload = &ReadBlinkerBeforeUnload;
    Host().SetFrameLimit(6);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0);
    ASSERT_EQ(LoopScripts::g_Events.size(), 1u) << log.Text();
    EXPECT_EQ(LoopScripts::g_Events[0], "Loaded@0");
    EXPECT_EQ(g_BlinkerLog, "Awake@0 Start@1 Blinking@2") << log.Text();
    EXPECT_EQ(g_BlinkerUpdates, g_FramesAtUnload) << "one Update per frame";
    EXPECT_GE(g_BlinkerSwitches, 1);
    for (const CapturedConsoleText& entry : log.Entries())
        EXPECT_GT(entry.level, kConsoleLevelWarning) << entry.text;
}
// A parent game object switched off and on by another script's Update in
// the running player: its children's scripts get no Update while it is off,
// none in the frame it goes off (the warden runs first), and join the pass
// after the one that switches them on.
TEST_F(ScriptFrameLoopTest, ScriptsUnderAParentSwitchedByAnotherScriptsUpdate)
{
    g_SceneScript = LoopScripts::Warden::StaticClass();
    GetPlayerServices().loadFirstLevel = &LoadSceneWithCage;
    Host().SetFrameLimit(6);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0);
    // Frames 2 to 4 have no pacer Update; the player's shutdown disables
    // them after its last frame.
    const std::vector<std::string> expected{
        "Loaded@0",   "OnEnable@0", "OnEnable@0", "Pacer@1",     "Pacer@1",    "OnDisable@2", "OnDisable@2",
        "OnEnable@4", "OnEnable@4", "Pacer@5",    "Pacer@5",     "Pacer@6",    "Pacer@6",     "Pacer@7",
        "Pacer@7",    "Pacer@8",    "Pacer@8",    "OnDisable@8", "OnDisable@8"};
    EXPECT_EQ(LoopScripts::g_Events, expected) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
}
} // namespace
