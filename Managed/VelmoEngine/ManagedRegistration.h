#pragma once
// The managed API's own part of its library's registration (the library's
// table, RegisterManagedClasses, runs it): the physics hit tests the mouse
// events use (the GUI layer's too), the physics queries of the event
// system's raycasters, and the makers of the managed records the collision
// and controller-hit messages hand to scripts. Nothing here is installed
// from a static initialiser: a file that only installs itself would be
// linked only while a unity group happens to hold it with a file that is
// referred to.
void RegisterManagedHooks();

// Installed by RegisterManagedHooks; each may run again.
void InstallGUILayerMouseHitTest();
void InstallPhysics3DMouseHitTest();
void InstallPhysics2DMouseHitTest();
void InstallPhysics3DRaycasterQuery();
void InstallPhysics2DRaycasterQuery();
void InstallCollisionFactory();
void InstallControllerColliderHitFactory();
void InstallCollision2DFactory();
