/*
 * Registers the teleport tile's types under their field and method names, and turns a stage record
 * into the tile's state. SetSpecialState translates the record's kind text into the enum and
 * stores it with the set number, the two values by which Start pairs tiles. It has to run on each
 * tile before any Start does, since Start reads the specialState of its own tile and of the tiles
 * it compares with.
 */
#include "Game/Actors/SpecialManager.h"

#include "Game/Stage/StageArt.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Transform.h"

using GameActors::SpecialManager;
using GameActors::SpecialState;

NABRIX_DEFINE_ENUM(SpecialState::EnumType, "Game", "", "SpecialState/EnumType")
{
    // The numbers repeat those in the enum's declaration, so a new or changed kind needs both
    // places.
    b.Value("Enter", 0);
    b.Value("Exit", 1);
    b.Value("RoundTrip1", 2);
    b.Value("RoundTrip2", 3);
}

NABRIX_DEFINE_CLASS(SpecialState, System::Object, "Game", "", "SpecialState")
{
    b.Field<&SpecialState::_type>("_type");
    b.Field<&SpecialState::_set>("_set");
}

NABRIX_DEFINE_CLASS(SpecialManager, VelmoEngine::ScriptBehaviour, "Game", "", "SpecialManager")
{
    b.Field<&SpecialManager::specialState>("specialState");
    b.Field<&SpecialManager::enterMesh>("enterMesh");
    b.Method<&SpecialManager::SetSpecialState>("SetSpecialState");
    // --- stage objects ---
    b.Field<&SpecialManager::SFXManhole>("SFXManhole");
    b.Field<&SpecialManager::targetPos>("targetPos");
    b.Field<&SpecialManager::player>("player");
    b.Field<&SpecialManager::cameraTr>("cameraTr");
    b.Field<&SpecialManager::hasPartner>("hasPartner");
    b.Method<&SpecialManager::Awake>("Awake");
    b.Method<&SpecialManager::Start>("Start");
    b.Method<&SpecialManager::OnTriggerEnter2D>("OnTriggerEnter2D");
    b.Method<&SpecialManager::Teleport>("Teleport");
    b.Method<&SpecialManager::CoCameraMove>("CoCameraMove");
    // --- end stage objects ---
}

void SpecialManager::SetSpecialState(GameMapFiles::SpecialData* data)
{
    nabrix::Checked(data);
    const std::string kind = ZN::Utf8(data->_type);
    SpecialState::EnumType type;
    if (kind == "oneway_enter")
        type = SpecialState::EnumType::Enter;
    else if (kind == "oneway_exit")
        type = SpecialState::EnumType::Exit;
    else if (kind == "twoway_enter")
        type = SpecialState::EnumType::RoundTrip1;
    else if (kind == "twoway_exit")
        type = SpecialState::EnumType::RoundTrip2;
    else
        nabrix::Throw<System::ArgumentException>(
            ZN::Str("SpecialManager: \"" + kind + "\" is no teleport kind"));
    // Reached only with a known kind: an unknown one raises above and leaves an earlier
    // specialState and the art as they were.
    specialState = nabrix::New<SpecialState>();
    specialState->_type = type;
    specialState->_set = data->_set;
    // The art is optional: a tile without an animator among its children still gets its kind and
    // set.
    auto animator = get_gameObject()->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>();
    if (animator.Get() != nullptr)
        GameStage::DressAnimator(animator, GameStage::LibraryName("animation_{0}_object", data->_ep),
                                 data->_clip, data->_isAnim);
}
