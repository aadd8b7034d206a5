#pragma once
// Script handlers of the 2D collision messages take a managed Collision2D
// made from the physics module's contact record (the message's value word
// points at it). The managed layer installs the function that builds it;
// until then the handlers get null.
typedef void* (*ManagedCollision2DFactory)(const void* contactRecord);
void SetManagedCollision2DFactory(ManagedCollision2DFactory factory);
ManagedCollision2DFactory GetManagedCollision2DFactory();
