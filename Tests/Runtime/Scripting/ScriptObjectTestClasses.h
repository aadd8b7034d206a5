#pragma once
// Shared by the tests of wrappers, text assets, method caches and script
// assets: the engine's own managed classes with stand-ins for those not built
// yet in the game assembly ("ObjectTestsGame"), and a fixture with a fresh
// class registry (Object, EditorExtension, NamedObject, TextAsset, ScriptAsset and
// a few stand-ins), a loaded scripting manager and a message registry.
#include <gtest/gtest.h>

#include <vector>

#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/TextAsset.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextAsset.h"

namespace ObjectTests
{
// The engine's own managed classes.
using EngineObject = VelmoEngine::Object;
using VelmoEngine::Behaviour;
using VelmoEngine::Component;
using VelmoEngine::RenderTexture;
using VelmoEngine::ScriptableObject;
using VelmoEngine::ScriptBehaviour;
using VelmoEngine::TextAsset;

// The engine's own Collision: messages check their parameter against it.
using VelmoEngine::Collision;

// Stand-ins, in the game assembly, for engine classes whose managed side is
// not built yet; the class searches by name find them in namespace
// "VelmoEngine" there.
struct Collision2D : System::Object
{
    NABRIX_CLASS_BODY(Collision2D);
};
struct BitStream : System::Object
{
    NABRIX_CLASS_BODY(BitStream);
};
struct NetworkMessageInfo : System::Object
{
    NABRIX_CLASS_BODY(NetworkMessageInfo);
};
struct AnimationState : VelmoEngine::TrackedReference
{
    NABRIX_CLASS_BODY(AnimationState);
};
} // namespace ObjectTests

// Native stand-ins.
// A native-only asset class: its wrapper is the nearest managed base's.
class NativeOnlyText : public TextAsset
{
    VELMO_DECLARE_OBJECT(NativeOnlyText, 201, TextAsset)
public:
    NativeOnlyText(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}
};
// Registered under the script-behaviour class identifier.
class ScriptBehaviourStandIn : public EditorExtension
{
    VELMO_DECLARE_OBJECT(ScriptBehaviourStandIn, 114, EditorExtension)
public:
    ScriptBehaviourStandIn(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

class ScriptObjectTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TextAsset* MakeTextAsset(const std::string& text, const char* name = "Notes");

    std::vector<ScriptingImagePtr> m_PreviousImages;
    ScriptRuntimeManager* m_Manager = nullptr;
};

// Runs fn and returns the managed exception it raised (null when none).
template <class F> System::Object* RaisedBy(F&& fn)
{
    try
    {
        fn();
    }
    catch (const nabrix::ManagedException& e)
    {
        return e.Get();
    }
    return nullptr;
}
