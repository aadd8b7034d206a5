#pragma once
// The managed API's own part of its library's registration (the library's
// table, RegisterManagedClasses, runs it): the physics hit tests the mouse
// events use (the GUI layer's too) and the physics queries of the event
// system's raycasters.
void RegisterManagedHooks();

// Installed by RegisterManagedHooks; each may run again.
void InstallGUILayerMouseHitTest();
void InstallPhysics3DMouseHitTest();
void InstallPhysics2DMouseHitTest();
void InstallPhysics3DRaycasterQuery();
void InstallPhysics2DRaycasterQuery();
