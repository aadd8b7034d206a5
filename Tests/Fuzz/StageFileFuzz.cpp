// libFuzzer target: stage files through the stage file reader. A read either
// fails with a managed exception or fills records whose cells all lie on the
// stage. Each input is then built as the stage of a headless scene (the
// controller with a prefab in every slot, on the shipped tables): the build
// may stop with a logged managed exception, but every object it registered
// is wholly set up. Built only with -DVELMO_FUZZ=ON; run it with
// scripts/fuzz StageFile.
#include "Game/Actors/DoorManager.h"
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/MapFiles/StageFile.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/TipInput.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Game/Stage/StageTestSupport.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace StageFileFuzzFile
{

namespace
{
using namespace GameMapFiles;

// Sides of a stage grid in tiles. Cells count from zero, so the last legal one is w - 1, h - 1.
struct Size
{
    int w, h;
};

// Splits an "x,y" text at its first comma and aborts unless both halves lie on the grid. On a 10
// by 8 grid "9,7" passes, while "10,0" and "9,8" abort. Aborting is how a broken rule reaches
// libFuzzer: it is reported as a crash and the input is kept.
void CheckCell(System::String* cell, Size size)
{
    const std::string text = ZN::Utf8(cell);
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        std::abort();
    const int x = std::atoi(text.substr(0, comma).c_str());
    const int y = std::atoi(text.substr(comma + 1).c_str());
    if (x < 0 || y < 0 || x >= size.w || y >= size.h)
        std::abort();
}

// A template because each kind of record has its own class; all it needs from T is a `_position`
// text. An empty list passes.
template <class T> void CheckPositions(System::Collections::Generic::List<T*>* list, Size size)
{
    // The cap is tested before the walk, so a reader that lost its limit is reported at once
    // instead of through a very long loop.
    if (list->get_Count() > StageFile::kMaxElementsPerKind)
        std::abort();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        CheckCell(list->get_Item(i)->_position, size);
}

struct CountingSink : StageFileSink
{
    int triggers = 0;
    void OnHiddenTrigger(float, float, int32_t) override { ++triggers; }
};
} // namespace

// The stage scene of one input: a fresh engine, bundle and storage folder a
// build, torn down after it.
class StageScene : public StageTests::StageTest
{
public:
    // gtest declares the test body pure virtual. The empty override lets BuildInScene create the
    // fixture as a plain local object, with no test runner behind it.
    void TestBody() override {}
    // Does the part of the gtest runner, which would otherwise call SetUp itself. Must come before
    // ShipStage and MakeScene, and be paired with Finish.
    void Start()
    {
        SetUp();
        InstallSortingLayers();
        // Sound off: the scene has no audio sources for the weather.
        Ship("UserData", "userID\tcurrentEpisode\tcurrentStage\tlastEpisode\tlastStage\t"
                         "lastStageWithoutHidden\tisFirst\tenableBGM\tenableSFX\tenableRecode\t"
                         "enableReviewPopup\tplayedCutSceneNum\tmoveSpeed\tcostumeNum\n\t1\t1\t1\t1\t1\t"
                         "True\tFalse\tFalse\tFalse\tTrue\t0\t10\t0\n");
    }
    void Finish()
    {
        // The slot still points at the TagManager that InstallSortingLayers made for this scene.
        // It is emptied before the teardown so that the pointer does not stay behind for the next
        // input.
        SetManagerInSlot(kTagManagerSlot, nullptr);
        TearDown();
    }

    // The sorting layers "Level1" to "Level10" and the fence tags.
    void InstallSortingLayers()
    {
        TagManager* tags = ::Object::Produce<TagManager>(kMemBaseObjectId);
        SetManagerInSlot(kTagManagerSlot, tags);
        StreamBytes bytes;
        // The stream carries no field names or separators, so the order and number of these
        // appends is the layout: a zero, 32 strings, then the counted sorting layers.
        AppendInt32(bytes, 0);
        for (int i = 0; i < 32; ++i)
            AppendString(bytes, "");
        // "Default" plus the ten levels. The count must match the entries appended below, or the
        // read would run short or leave bytes over.
        AppendInt32(bytes, 11);
        AppendString(bytes, "Default");
        AppendInt32(bytes, 0);
        AppendInt32(bytes, 0);
        for (int i = 1; i <= 10; ++i)
        {
            AppendString(bytes, "Level" + std::to_string(i));
            // "Level3" gets 103 for both numbers, which keeps every level apart from the others
            // and from the zeros of "Default".
            AppendInt32(bytes, 100 + i);
            AppendInt32(bytes, 100 + i);
        }
        ReadObjectFromBytes(*tags, bytes);
        // The order is a contract with the edge numbers in MakeScene: 0 is L, 1 is R, 2 is U, 3 is
        // D. The tags therefore run from 20003 to 20006.
        static const char* kFenceTags[4] = {"FenceL", "FenceR", "FenceU", "FenceD"};
        // Many scenes are built in one process, so a tag may be known already from an earlier
        // input; only a name that is still unknown is registered.
        for (int i = 0; i < 4; ++i)
            if (TagManager::StringToTag(kFenceTags[i]) == -1)
                TagManager::RegisterTag(20003 + i, kFenceTags[i]);
    }

    using ManagedGameObject = VelmoEngine::GameObject;

    ManagedGameObject* Object(const char* name) { return Managed(MakeGameObject(name)); }

    // A root with an animator-drawn child holding `colliders` boxes.
    template <class T = void> ManagedGameObject* Prefab(const std::string& name, int colliders, int tag = -1)
    {
        Velmo::GameObject* go = MakeGameObject(name.c_str());
        // With T left at void the root gets no script. The test has to be `if constexpr`, so that
        // AddScript is never instantiated for void.
        if constexpr (!std::is_void_v<T>)
            AddScript<T>(*go);
        Velmo::GameObject* child = MakeGameObject("Art");
        Managed(child)->get_transform()->SetParent(Managed(go)->get_transform());
        AddScript<Sk2D::sk2dSpriteAnimator>(*child);
        // The boxes and the tag go on the child, while the script sits on the root. Code that
        // looks for a collider or a tag on the root object alone does not find these.
        for (int i = 0; i < colliders; ++i)
            Managed(child)->AddComponent(VelmoEngine::TypeOf<VelmoEngine::BoxCollider2D>());
        // `tag` is an offset from 20000, and the default of -1 leaves the child untagged. A fence
        // segment for edge 2 passes 5 and gets 20005, the number registered for "FenceU".
        if (tag >= 0)
            child->SetTag((uint16_t)(20000 + tag));
        return Managed(go);
    }

    // Needs at least one argument, since a C++ array cannot have zero elements. The order of the
    // arguments becomes the slot order.
    template <class... T> static nabrix::ArrayOf<ManagedGameObject*>* Array(T*... objects)
    {
        ManagedGameObject* list[] = {objects...};
        auto* array = nabrix::ArrayOf<ManagedGameObject*>::New((int32_t)sizeof...(T));
        for (int32_t i = 0; i < (int32_t)sizeof...(T); ++i)
            (*array)[i] = list[i];
        return array;
    }

    // A library of every clip the shipped art table can name.
    Sk2D::sk2dSpriteAnimation* Library(const char* name, const std::vector<std::string>& clips)
    {
        auto* library = AddScript<Sk2D::sk2dSpriteAnimation>(*MakeGameObject(name));
        for (const std::string& clipName : clips)
        {
            auto* clip = nabrix::New<Sk2D::sk2dSpriteAnimationClip>();
            clip->Ctor();
            clip->name = StageTests::S(clipName);
            // A single blank frame gives each clip a length of one, enough for code that looks at
            // a first frame without any real art being loaded.
            clip->frames = nabrix::ArrayOf<Sk2D::sk2dSpriteAnimationFrame*>::New(1);
            (*clip->frames)[0] = nabrix::New<Sk2D::sk2dSpriteAnimationFrame>();
            library->AddClip(clip);
        }
        return library;
    }

    // Gathers clip names from the shipped art table: eleven for each usable row, after the fixed
    // "null". Names that repeat across rows are kept as they come.
    static std::vector<std::string> ShippedClips()
    {
        std::vector<std::string> clips = {"null"};
        std::ifstream rows(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/ArtData.txt");
        std::string line;
        // Drops the header row, whose column titles would otherwise turn into clip names.
        std::getline(rows, line);
        while (std::getline(rows, line))
        {
            std::vector<std::string> cells;
            std::stringstream split(line);
            std::string cell;
            while (std::getline(split, cell, '\t'))
                cells.push_back(cell);
            // Blank and short lines end here, which also keeps the reads of cells 5 and 6 below
            // within bounds.
            if (cells.size() < 8)
                continue;
            const std::string base = cells[5] + "_" + cells[6];
            clips.push_back(base);
            for (const char* d : {"left", "right", "up", "down", "none"})
            {
                // For cells "door" and "3" and the direction "left" this adds "door_3_left" and
                // then "door_after_3_left"; the "after" stands between the two cells, not at the
                // end.
                clips.push_back(base + "_" + d);
                clips.push_back(cells[5] + "_after_" + cells[6] + "_" + d);
            }
        }
        return clips;
    }

    // Fills the controller's slots but does not start it: that is left to Wake, which must come
    // after this so that the build finds its prefabs.
    StageScene::Scene MakeScene()
    {
        Scene s = MakeStage();
        GameStage::StageManager* m = s.stage;
        // Static, so the table is read from disk once per process. Plain strings can outlive a
        // scene; the libraries made from them are managed objects and are built anew for each
        // input.
        static const std::vector<std::string> clips = ShippedClips();
        // All three libraries hold the same clips, so a clip is found whichever of them is
        // searched.
        auto* libraries = nabrix::ArrayOf<Sk2D::sk2dSpriteAnimation*>::New(3);
        (*libraries)[0] = Library("animation_ep1_object", clips);
        (*libraries)[1] = Library("animation_ep1_bg", clips);
        (*libraries)[2] = Library("animation_ep1_deco", clips);
        s.animations->skAnimations = libraries;
        m->orderManager = AddScript<GameStage::OrderManager>(*MakeGameObject("OrderManager"));
        AddScript<GameActors::KeyManager>(*MakeGameObject("KeyManager"));
        m->gradations = Array(Object("GradL"), Object("GradR"), Object("GradU"), Object("GradD"));
        m->MoveLimitTargets = Array(Object("LimitL"), Object("LimitR"), Object("LimitU"), Object("LimitD"));
        ManagedGameObject* bg = Object("Background");
        bg->AddComponent(VelmoEngine::TypeOf<VelmoEngine::MeshRenderer>());
        m->background = bg;
        m->bgMaterials = nabrix::ArrayOf<VelmoEngine::Material*>::New(5);
        for (int i = 0; i < 5; ++i)
            (*m->bgMaterials)[i] = nabrix::New<VelmoEngine::Material>(
                StageTests::S("Shader \"Fuzz\" { SubShader { Pass { } } }"));
        m->exit = Object("EndPosition");
        m->crow = Object("Crow");
        m->obstacles = nabrix::ArrayOf<ManagedGameObject*>::New(9);
        for (int i = 0; i < 9; ++i)
            (*m->obstacles)[i] = Prefab("obstacle" + std::to_string(i), 1);
        m->tile = Prefab("deco", 0);
        // Entry i lists the edges fence i closes. The 15 entries are the non-empty subsets of four
        // edges: 4 single, 6 double, 4 triple and 1 full. Fence 7 is {1, 2}, so it gets a "FenceR"
        // and a "FenceU" segment.
        static const std::vector<std::vector<int>> kEdges = {
            {0},    {1},    {2},       {3},       {0, 1},    {0, 2},    {0, 3},      {1, 2},
            {1, 3}, {2, 3}, {0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}, {0, 1, 2, 3}};
        m->fences = nabrix::ArrayOf<ManagedGameObject*>::New(15);
        for (int i = 0; i < 15; ++i)
        {
            Velmo::GameObject* fence = MakeGameObject(("fence" + std::to_string(i)).c_str());
            for (int edge : kEdges[i])
            {
                // Each edge is a segment of its own, with its own box and tag, so the side can be
                // told from the collider that was hit. The 3 moves edge 0 to the first fence tag.
                ManagedGameObject* segment = Prefab("segment", 1, 3 + edge);
                segment->get_transform()->SetParent(Managed(fence)->get_transform());
            }
            (*m->fences)[i] = Managed(fence);
        }
        m->traps = nabrix::ArrayOf<ManagedGameObject*>::New(5);
        for (int i = 0; i < 5; ++i)
            (*m->traps)[i] = Prefab<GameActors::TrapManager>("trap" + std::to_string(i), 1);
        m->doors = nabrix::ArrayOf<ManagedGameObject*>::New(9);
        for (int i = 0; i < 9; ++i)
        {
            // The slot number decides the script: 1 carries an ItemManager, 2 none, 6 to 8 a
            // KeyCheck, and 0, 3, 4 and 5 a DoorManager. A new door slot needs its place in this
            // choice, or it falls through to DoorManager.
            const std::string name = "door" + std::to_string(i);
            (*m->doors)[i] = i == 1   ? Prefab<GameActors::ItemManager>(name, 1)
                             : i >= 6 ? Prefab<GameActors::KeyCheck>(name, 1)
                             : i == 2 ? Prefab(name, 1)
                                      : Prefab<GameActors::DoorManager>(name, 1);
        }
        m->specials = Array(Prefab("bush", 1), Prefab<GameActors::SpecialManager>("teleport", 0),
                            Prefab<GameActors::SpecialManager>("teleportExit", 0));
        m->items = nabrix::ArrayOf<ManagedGameObject*>::New(7);
        for (int i = 0; i < 7; ++i)
            (*m->items)[i] = Prefab<GameActors::ItemManager>("item" + std::to_string(i), 0);
        m->checkpoint = Prefab<GameStage::CheckPointArea>("checkpoint", 0);
        m->tipBoard = Prefab<GameStage::TipInput>("tipBoard", 0);
        m->zombies = Array(
            Prefab<GameActors::ZombieManager>("guard", 0), Prefab<GameActors::ZombieManager>("watcher", 0),
            Prefab<GameActors::ZombieManager>("runner", 0), Prefab<GameActors::ZombieManager>("boss", 0));
        return s;
    }
};

// Every object the controller registered is wholly set up.
void CheckBuiltStage(GameStage::StageManager* m)
{
    // The registries are taken to be made together, so this one being null stands for all of them,
    // and the lists below are used without further null tests.
    if (m->zombieManagerList.Get() == nullptr)
        return; // the load stopped before the registries were made
    // The state object serves as the mark of a finished set-up. An entry without one was
    // registered and then abandoned when the build stopped halfway.
    for (int32_t i = 0; i < m->zombieManagerList->get_Count(); ++i)
        if (m->zombieManagerList->get_Item(i)->zombieState.Get() == nullptr)
            std::abort();
    // The two lists describe the same zombies, so a stop between adding to one and adding to the
    // other shows up as unequal counts.
    if (m->zombieList->get_Count() != m->zombieManagerList->get_Count())
        std::abort();
    for (int32_t i = 0; i < m->trapManagerList->get_Count(); ++i)
        if (m->trapManagerList->get_Item(i)->trapState.Get() == nullptr)
            std::abort();
    for (int32_t i = 0; i < m->rangeTrapManagerList->get_Count(); ++i)
        if (m->rangeTrapManagerList->get_Item(i)->trapState.Get() == nullptr)
            std::abort();
    for (int32_t i = 0; i < m->fenceDoorManagerList->get_Count(); ++i)
        if (m->fenceDoorManagerList->get_Item(i)->doorState.Get() == nullptr)
            std::abort();
    for (int32_t i = 0; i < m->specialManagerList->get_Count(); ++i)
        if (m->specialManagerList->get_Item(i)->specialState.Get() == nullptr)
            std::abort();
    // Doors are held in three lists that must grow together: the objects, their managers and their
    // boxes.
    if (m->doorList->get_Count() != m->fenceDoorManagerList->get_Count() ||
        m->doorBoxList->get_Count() != m->doorList->get_Count())
        std::abort();
    // A lower bound, because key checks, range traps and bushes may be listed as obstacles without
    // adding a box here. With 10 obstacles, 1 key check, 2 range traps and 1 bush, at least 6
    // boxes must be there; more are accepted.
    if (m->obstacleBoxList->get_Count() < m->obstacleList->get_Count() - m->keyCheckList->get_Count() -
                                              m->rangeTrapManagerList->get_Count() - m->bushList->get_Count())
        std::abort();
}

// Runs for texts the reader refused as well as for those it accepted, since the controller has to
// cope with both.
void BuildInScene(const uint8_t* data, size_t size)
{
    StageScene scene;
    scene.Start();
    // A failed gtest assertion only records itself and returns. Without this abort a broken set-up
    // would go unnoticed and every later result would mean nothing.
    if (testing::Test::HasFatalFailure())
        std::abort();
    // A fixed seed makes the build draw the same random numbers each time, so a saved input
    // replays the same way.
    SeedScriptingRandom(7u);
    // Must be the number passed to ShipStage below; otherwise the controller would look for a
    // stage other than the input.
    GameStage::GameManager::selectedStageNumber = 7;
    // The length is given explicitly, so zero bytes inside the input reach the stage text instead
    // of cutting it short.
    scene.ShipStage(7, std::string(reinterpret_cast<const char*>(data), size));
    StageScene::Scene s = scene.MakeScene();
    // Nothing here catches exceptions: one that escapes the build instead of being logged ends the
    // run as a crash.
    scene.Wake(s);
    // Has to run before Finish, while the scene's objects still exist.
    CheckBuiltStage(s.stage);
    scene.Finish();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Set first, so that whatever the start-up below logs is discarded too.
    SetLogRedirectCallback(&DiscardFuzzLogText);
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    System::String* text = nabrix::StringNewUtf8(reinterpret_cast<const char*>(data), size);
    auto* stage = nabrix::New<StageData>();
    CountingSink sink;
    try
    {
        StageFile::Read(text, stage, ZN::Str("fuzz"), &sink);
    }
    catch (const nabrix::ManagedException&)
    {
        // A refusal is an accepted outcome of the read, yet the same bytes still go through the
        // controller. Only managed exceptions are caught; any other failure counts as a finding.
        BuildInScene(data, size);
        return 0;
    }
    const std::string sides = ZN::Utf8(stage->_stageSize);
    // atoi stops at the comma, so "12,9" gives 12 from the whole text and 9 from the part after
    // the comma.
    const Size grid{std::atoi(sides.c_str()), std::atoi(sides.substr(sides.find(',') + 1).c_str())};
    // Tested before any cell, because the grid is the measure for all the checks that follow.
    if (stage->_stageID < 1 || grid.w < 1 || grid.w > 128 || grid.h < 1 || grid.h > 128)
        std::abort();
    CheckCell(stage->_startPos, grid);
    CheckCell(stage->_endPos, grid);
    CheckPositions(stage->_checkpoints.Get(), grid);
    CheckPositions(stage->_zombies.Get(), grid);
    CheckPositions(stage->_hiddens.Get(), grid);
    CheckPositions(stage->_obstacles.Get(), grid);
    CheckPositions(stage->_fences.Get(), grid);
    CheckPositions(stage->_traps.Get(), grid);
    CheckPositions(stage->_doors.Get(), grid);
    CheckPositions(stage->_specials.Get(), grid);
    CheckPositions(stage->_items.Get(), grid);
    CheckPositions(stage->_tiles.Get(), grid);
    CheckPositions(stage->_collections.Get(), grid);
    // Hands over the raw bytes, not the records just checked, so the controller goes through its
    // own load of the text.
    BuildInScene(data, size);
    return 0;
}
} // namespace StageFileFuzzFile
