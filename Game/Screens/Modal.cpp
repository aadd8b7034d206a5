/*
 * Keeps the shared popup list in step with the lifetime of each modal screen, from waking to
 * destruction.
 */
#include "Game/Screens/Modal.h"

#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"

using GameScreens::Modal;

NABRIX_DEFINE_CLASS(Modal, VelmoEngine::ScriptBehaviour, "Game", "", "Modal")
{
    b.Method<&Modal::Awake>("Awake");
    b.Method<&Modal::OnDestroy>("OnDestroy");
    b.Method<&Modal::Start>("Start");
    b.Method<&Modal::Update>("Update");
    b.Method<&Modal::DeleteModal>("DeleteModal");
}

void Modal::Awake()
{
    // The first screen to wake creates the list; later ones join it.
    if (GameStage::GameManager::popupList.Get() == nullptr)
        GameStage::GameManager::popupList =
            nabrix::New<System::Collections::Generic::List<System::Object*>>();
    GameStage::GameManager::popupList->Add(this);
}

void Modal::OnDestroy()
{
    // Tolerates a missing list, or one that does not hold this screen.
    if (GameStage::GameManager::popupList.Get() != nullptr &&
        GameStage::GameManager::popupList->Contains(this))
        GameStage::GameManager::popupList->Remove(this);
}

void Modal::DeleteModal()
{
    VelmoEngine::Debug::Log(ZN::Str("Call DeleteModal()"));
    // Destroys the whole game object, not just this component; the list entry is dropped in
    // OnDestroy.
    VelmoEngine::Object::Destroy(get_gameObject());
}
