#pragma once
// VelmoEngine.UI.StencilMaterial: the shared stencil copies of materials
// that graphics under masks draw with. One copy per (material, stencil
// value), counted: graphics of one material at one mask depth share it (so
// the canvas can batch them), and the last Remove destroys it.
// VelmoEngine.UI.Misc: destruction that is deferred while playing.
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct Material;
struct Object;
} // namespace VelmoEngine

namespace VelmoEngine::UI
{
struct MatEntry : System::Object
{
    NABRIX_CLASS_BODY(MatEntry);
    nabrix::Ref<VelmoEngine::Material> baseMat;
    nabrix::Ref<VelmoEngine::Material> customMat;
    int32_t count;
    int32_t stencilID;
};

struct StencilMaterial : System::Object
{
    NABRIX_CLASS_BODY(StencilMaterial);
    using EntryList = System::Collections::Generic::List<MatEntry*>;
    static EntryList* m_List;

    // The shared copy of baseMat drawing where the stencil equals stencilID;
    // null for a stencil value below 1, a missing material, or one whose
    // shader has no stencil (with a warning).
    static nabrix::Ref<VelmoEngine::Material> Add(VelmoEngine::Material* baseMat, int32_t stencilID);
    // Gives one use of a copy back; anything not handed out by Add is ignored.
    static void Remove(VelmoEngine::Material* customMat);
};

struct Misc : System::Object
{
    NABRIX_CLASS_BODY(Misc);
    // While playing: at the end of the frame (a game object leaves its parent
    // at once); otherwise immediately.
    static void Destroy(VelmoEngine::Object* obj);
    // Immediately in the editor, else at the end of the frame.
    static void DestroyImmediate(VelmoEngine::Object* obj);
};
} // namespace VelmoEngine::UI
