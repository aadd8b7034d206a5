/*
 * Points a raw image at a chosen region of a texture when Peek is called, doing nothing if the
 * image is missing.
 */
#include "Game/Sample/SamplePicturePeek.h"

#include "Managed/VelmoEngine.UI/RawImage.h"
#include "Managed/VelmoEngine/Texture.h"

using Sample::SamplePicturePeek;

NABRIX_DEFINE_CLASS(SamplePicturePeek, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SamplePicturePeek")
{
    using T = SamplePicturePeek;
    b.Field<&T::picture>("picture");
    b.Field<&T::texture>("texture");
    b.Field<&T::part>("part");
    b.Method<&T::Peek>("Peek");
}

void SamplePicturePeek::Peek()
{
    if (!VelmoEngine::Object::op_Implicit(picture))
        return;
    picture->set_texture(texture);
    picture->set_uvRect(part);
    // Comes last because the size is texture size times uvRect: a part 0.5 wide of a 256-pixel
    // texture gives 128.
    picture->SetNativeSize();
}
