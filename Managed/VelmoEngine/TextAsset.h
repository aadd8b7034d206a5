#pragma once
// VelmoEngine.TextAsset: text files and byte blobs shipped with the game.
#include "Managed/VelmoEngine/Object.h"

namespace VelmoEngine
{
struct TextAsset : Object
{
    NABRIX_CLASS_BODY(TextAsset);
    void Ctor() {}
    // The content up to its first zero byte, as UTF-8.
    nabrix::Ref<System::String> get_text();
    // Every byte of the content (an empty array for an empty asset).
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> get_bytes();
    // The text.
    System::String* ToString();
};
} // namespace VelmoEngine
