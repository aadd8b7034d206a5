#pragma once
// The stage's table of sprite-animation libraries, looked up by the
// library object's name. The stage controller builds it first thing when
// the stage loads; actors ask it for their libraries afterwards.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace System::Collections
{
struct Hashtable;
}
namespace Sk2D
{
struct sk2dSpriteAnimation;
}

namespace GameStage
{
struct SkAnimationManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SkAnimationManager);
    static nabrix::Ref<SkAnimationManager> instance;
    nabrix::Ref<nabrix::ArrayOf<Sk2D::sk2dSpriteAnimation*>> skAnimations;
    nabrix::Ref<System::Collections::Hashtable> animTable;

    // Makes this the live manager and fills animTable from skAnimations in
    // order. A null entry or two libraries of one name raise a managed
    // exception: the stage cannot be drawn from such a table.
    void Initialize();
    // The library of that object name, or null.
    Sk2D::sk2dSpriteAnimation* GetSk2dSpriteAnimation(System::String* name);
    void OnDestroy();
};
} // namespace GameStage
