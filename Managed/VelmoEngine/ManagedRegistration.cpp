/*
 * Runs the installers for hit tests, raycaster queries and collision record factories, one after
 * another, when called.
 */
#include "Managed/VelmoEngine/ManagedRegistration.h"

void RegisterManagedHooks()
{
    InstallGUILayerMouseHitTest();
    InstallPhysics3DMouseHitTest();
    InstallPhysics2DMouseHitTest();
    InstallPhysics3DRaycasterQuery();
    InstallPhysics2DRaycasterQuery();
    InstallCollisionFactory();
    InstallControllerColliderHitFactory();
    InstallCollision2DFactory();
}
