/*
 * Turns the trigger events of one side area into the player's block flag for that side. Start
 * finds the PlayerManager among the parents, and Block needs it once an obstacle or fence touches
 * the area. Stay and exit events both go through Block, which filters by tag and then picks the
 * flag by this object's name.
 */
#include "Game/Stage/PlayerCtrl.h"

#include "Game/Stage/PlayerManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"

using GameStage::PlayerCtrl;

NABRIX_DEFINE_ENUM(PlayerCtrl::Direction, "Game", "", "PlayerCtrl/Direction")
{
    b.Value("Left", 0);
    b.Value("Right", 1);
    b.Value("Up", 2);
    b.Value("Down", 3);
}

NABRIX_DEFINE_CLASS(PlayerCtrl, VelmoEngine::ScriptBehaviour, "Game", "", "PlayerCtrl")
{
    b.Field<&PlayerCtrl::direction>("direction");
    b.Field<&PlayerCtrl::playerMgr>("playerMgr");
    b.Method<&PlayerCtrl::Start>("Start");
    b.Method<&PlayerCtrl::OnTriggerStay2D>("OnTriggerStay2D");
    b.Method<&PlayerCtrl::OnTriggerExit2D>("OnTriggerExit2D");
}

void PlayerCtrl::Start()
{
    playerMgr = GetComponentInParent<PlayerManager>();
}

// Stay events repeat while the overlap lasts. If two obstacles overlap the area and one leaves,
// its exit clears the flag and the other's next stay event sets it again.
void PlayerCtrl::OnTriggerStay2D(VelmoEngine::Collider2D* col)
{
    Block(col, true);
}

void PlayerCtrl::OnTriggerExit2D(VelmoEngine::Collider2D* col)
{
    Block(col, false);
}

void PlayerCtrl::Block(VelmoEngine::Collider2D* col, bool value)
{
    // Obstacles and fences block; zombies and the player's own body do not.
    // Compared as text: the project need not define every tag named here.
    const std::string tag = ZN::Utf8(nabrix::Checked(col)->get_gameObject()->get_tag());
    // Other tags leave the flag as it is, so a zombie stepping out does not unblock a side.
    if (tag != "Object" && tag != "Fence")
        return;
    // The object's name chooses the side; an area with another name blocks nothing.
    const std::string side = ZN::Utf8(get_gameObject()->get_name());
    PlayerManager* player = nabrix::Checked(playerMgr.Get());
    if (side == "LeftArea")
        player->set_IsBlockLeft(value);
    else if (side == "RightArea")
        player->set_IsBlockRight(value);
    else if (side == "UpArea")
        player->set_IsBlockUp(value);
    else if (side == "DownArea")
        player->set_IsBlockDown(value);
}
