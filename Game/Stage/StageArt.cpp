#include "Game/Stage/StageArt.h"

#include "Game/Stage/SkAnimationManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"

namespace GameStage
{
std::string LibraryName(const char* format, System::String* ep)
{
    std::string out = format;
    const size_t at = out.find("{0}");
    if (at != std::string::npos)
        out.replace(at, 3, ZN::Utf8(ep));
    return out;
}

void DressAnimator(Sk2D::sk2dSpriteAnimator* animator, const std::string& library, System::String* clip,
                   bool isAnim)
{
    nabrix::Checked(animator);
    SkAnimationManager* table = nabrix::Checked(SkAnimationManager::instance.Get());
    animator->set_Library(table->GetSk2dSpriteAnimation(ZN::Str(library)));
    animator->Play(clip);
    // A clip the library lacks (art with no row, say) leaves the animator as
    // it was, already warned about; the object is still built whole.
    if (!isAnim && animator->get_CurrentClip() != nullptr)
        animator->get_CurrentClip()->wrapMode = Sk2D::sk2dSpriteAnimationClip::WrapMode::Single;
}
} // namespace GameStage
