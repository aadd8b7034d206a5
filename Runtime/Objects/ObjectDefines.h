#pragma once
// Small shared definitions of the object model, light enough for any header.
#include <cstdint>

// Names one live engine object; 0 for none. Always even (bit 0 is free for
// lazy references).
typedef int32_t InstanceID;

// Produce modes shared with the persistent manager.
enum ObjectCreationMode
{
    // Made on the main thread; entered into the instance-identifier map.
    kCreateObjectDefault = 0,
    // Read on the loading thread; not entered into the map (the main thread
    // enters it later under the object-map lock).
    kCreateObjectFromNonMainThread = 1,
    // Entered into the map without locking: the caller holds the lock.
    kCreateObjectDefaultNoLock = 2,
};

// Values of the managed enumeration HideFlags.
enum HideFlags
{
    kHideFlagsNone = 0,
    kHideInHierarchy = 1,
    kHideInInspector = 2,
    kDontSave = 4,
    kNotEditable = 8,
    kHideAndDontSave = 13,
};

// Class identifiers the engine refers to by number (persistent: they are
// stored in files). Kept here, once, so no subsystem repeats them.
enum
{
    kClassIDNone = -1,
    kClassIDObject = 0,
    kClassIDGameObject = 1,
    kClassIDComponent = 2,
    kClassIDTransform = 4,
    kClassIDGameManager = 9,
    kClassIDEditorExtension = 18,
    kClassIDRigidbody2D = 50,
    kClassIDRigidbody = 54,
    kClassIDAnimator = 95,
    kClassIDScriptBehaviour = 114,
    kClassIDAssetBundle = 142,
    kClassIDTerrainData = 156,
    kClassIDCanvas = 223,
    kClassIDRectTransform = 224,
    // One more than the highest class identifier of the engine; the size of
    // each dimension of the derivation matrix.
    kClassCount = 236,
};
