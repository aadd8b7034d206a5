/*
 * Registers the managed TextAsset class and forwards content reads to internal calls; no result is
 * kept here, so each read makes the call again.
 */
#include "Managed/VelmoEngine/TextAsset.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::TextAsset;

NABRIX_DEFINE_CLASS(TextAsset, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "TextAsset")
{
    b.Constructor<&TextAsset::Ctor>();
    b.Method<&TextAsset::get_text>("get_text").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&TextAsset::get_bytes>("get_bytes").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Override<&TextAsset::ToString>("ToString");
}

namespace
{
// text and ToString call the same internal call: one cache word.
nabrix::InternalCall<System::String*(TextAsset*)> g_GetText(kInternalCallLookup_TextAsset_get_text);
} // namespace

nabrix::Ref<System::String> TextAsset::get_text()
{
    return g_GetText(this);
}

nabrix::Ref<nabrix::ArrayOf<uint8_t>> TextAsset::get_bytes()
{
    // Local to the method because get_bytes is its one user here; C++ builds the static on the
    // first call and reuses it afterwards.
    static nabrix::InternalCall<nabrix::ArrayOf<uint8_t>*(TextAsset*)> icall(
        kInternalCallLookup_TextAsset_get_bytes);
    return icall(this);
}

System::String* TextAsset::ToString()
{
    return g_GetText(this);
}
