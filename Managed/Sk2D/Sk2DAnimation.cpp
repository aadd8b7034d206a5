/*
 * Plays sprite animations: a library component holds clips, a clip holds frames, and an animator
 * picks the frame for the elapsed time and puts it on the sprite of its own game object. Enabled
 * animators register with one shared manager object, whose Update advances those that are playing.
 * Starting a clip goes through Play, which resets the playback state and shows the first picture
 * at once; later steps run from the manager through UpdateAnimation, FrameAtTime and ShowFrame.
 * The animated sprite at the end is a sprite that finds or adds an animator beside itself and
 * hands it its own library and start settings.
 */
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/Sk2D/Sk2DText.h"

#include <cmath>
#include <string>

#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Time.h"

using Sk2D::sk2dAnimatedSprite;
using Sk2D::sk2dBaseSprite;
using Sk2D::sk2dSprite;
using Sk2D::sk2dSpriteAnimation;
using Sk2D::sk2dSpriteAnimationClip;
using Sk2D::sk2dSpriteAnimationFrame;
using Sk2D::sk2dSpriteAnimator;
using Sk2D::sk2dSpriteCollectionData;
using Sk2D::sk2dUpdateManager;
using Sk2D::String;
using WrapMode = sk2dSpriteAnimationClip::WrapMode;

namespace
{
} // namespace

NABRIX_DEFINE_ENUM(WrapMode, "Sk2D", "", "sk2dSpriteAnimationClip/WrapMode")
{
    b.Value("Loop", 0);
    b.Value("LoopSection", 1);
    b.Value("Once", 2);
    b.Value("PingPong", 3);
    b.Value("RandomFrame", 4);
    b.Value("RandomLoop", 5);
    b.Value("Single", 6);
}

// A frame is a collection and a sprite id within it, so the frames of one clip may come from
// different collections.
NABRIX_DEFINE_CLASS(sk2dSpriteAnimationFrame, System::Object, "Sk2D", "", "sk2dSpriteAnimationFrame")
{
    // Libraries are authored as content: their clips and frames are saved
    // with them.
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&sk2dSpriteAnimationFrame::spriteCollection>("spriteCollection");
    b.Field<&sk2dSpriteAnimationFrame::spriteId>("spriteId");
}

NABRIX_DEFINE_CLASS(sk2dSpriteAnimationClip, System::Object, "Sk2D", "", "sk2dSpriteAnimationClip")
{
    using C = sk2dSpriteAnimationClip;
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&C::name>("name");
    b.Field<&C::frames>("frames");
    b.Field<&C::fps>("fps");
    b.Field<&C::loopStart>("loopStart");
    b.Field<&C::wrapMode>("wrapMode");
    b.Constructor<&C::Ctor>();
    b.Method<&C::AddFrame>("AddFrame");
    b.Method<&C::get_Length>("get_Length");
}

// Starts with an empty frame array rather than null, because AddFrame reads its length and copies
// from it.
void sk2dSpriteAnimationClip::Ctor()
{
    name = nabrix::StringNewUtf8("");
    frames = nabrix::ArrayOf<sk2dSpriteAnimationFrame*>::New(0);
    fps = 30.0f;
    wrapMode = WrapMode::Loop;
}

// Looks the sprite up by name once and stores only its id, so playback needs no name search. A
// null collection is treated like an unknown name: a warning, false, and the clip's frames stay as
// they were.
bool sk2dSpriteAnimationClip::AddFrame(sk2dSpriteCollectionData* collection, String* spriteName)
{
    const int32_t id = collection == nullptr ? -1 : collection->GetSpriteIdByName(spriteName);
    if (id < 0)
    {
        Warn("sk2dSpriteAnimationClip \"" + Utf8OrNull(name) + "\": no sprite \"" + Utf8OrNull(spriteName) +
             "\" for a frame");
        return false;
    }
    auto* frame = nabrix::New<sk2dSpriteAnimationFrame>();
    frame->spriteCollection = collection;
    frame->spriteId = id;
    const int32_t count = frames->Length();
    // Managed arrays have a fixed length, so adding a frame copies the earlier ones into an array
    // one longer. The clip takes the new array only once it is filled.
    auto* grown = nabrix::ArrayOf<sk2dSpriteAnimationFrame*>::New(count + 1);
    for (int32_t i = 0; i < count; ++i)
        (*grown)[i] = (*frames)[i];
    (*grown)[count] = frame;
    frames = grown;
    return true;
}

int32_t sk2dSpriteAnimationClip::get_Length()
{
    return frames.Get() == nullptr ? 0 : frames->Length();
}

NABRIX_DEFINE_CLASS(sk2dSpriteAnimation, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dSpriteAnimation")
{
    using A = sk2dSpriteAnimation;
    b.Field<&A::clips>("clips");
    b.Constructor<&A::Ctor>();
    b.Method<&A::GetClipByName>("GetClipByName");
    b.Method<&A::GetClipIdByName>("GetClipIdByName");
}

void sk2dSpriteAnimation::Ctor()
{
    ScriptBehaviour::Ctor();
    clips = nabrix::ArrayOf<sk2dSpriteAnimationClip*>::New(0);
}

// Null entries are skipped, and when two clips share a name the one with the lower index wins. The
// result is an index into clips, or -1.
int32_t sk2dSpriteAnimation::GetClipIdByName(String* name)
{
    if (clips.Get() == nullptr)
        return -1;
    for (int32_t i = 0; i < clips->Length(); ++i)
        if ((*clips)[i] != nullptr && SameText((*clips)[i]->name, name))
            return i;
    return -1;
}

sk2dSpriteAnimationClip* sk2dSpriteAnimation::GetClipByName(String* name)
{
    const int32_t id = GetClipIdByName(name);
    return id < 0 ? nullptr : (*clips)[id];
}

void sk2dSpriteAnimation::AddClip(sk2dSpriteAnimationClip* clip)
{
    const int32_t count = clips->Length();
    auto* grown = nabrix::ArrayOf<sk2dSpriteAnimationClip*>::New(count + 1);
    for (int32_t i = 0; i < count; ++i)
        (*grown)[i] = (*clips)[i];
    (*grown)[count] = clip;
    clips = grown;
}

// The fields marked private are the playback state: Play resets them, UpdateAnimation moves them
// on and ShowFrame records what is on screen.
NABRIX_DEFINE_CLASS(sk2dSpriteAnimator, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dSpriteAnimator")
{
    using A = sk2dSpriteAnimator;
    b.Field<&A::library>("library");
    b.Field<&A::defaultClipId>("defaultClipId");
    b.Field<&A::playAutomatically>("playAutomatically");
    b.Field<&A::currentClip>("currentClip", nabrix::kFieldAttrPrivate);
    b.Field<&A::clipTime>("clipTime", nabrix::kFieldAttrPrivate);
    b.Field<&A::playing>("playing", nabrix::kFieldAttrPrivate);
    b.Field<&A::shownFrame>("shownFrame", nabrix::kFieldAttrPrivate);
    b.Field<&A::randomFrame>("randomFrame", nabrix::kFieldAttrPrivate);
    b.Field<&A::_sprite>("_sprite", nabrix::kFieldAttrPrivate);
    b.Constructor<&A::Ctor>();
    b.Method<&A::Start>("Start");
    b.Method<&A::OnEnable>("OnEnable");
    b.Method<&A::OnDisable>("OnDisable");
    b.Method<&A::get_Library>("get_Library");
    b.Method<&A::set_Library>("set_Library");
    b.Method<&A::get_CurrentClip>("get_CurrentClip");
    b.Method<&A::get_Playing>("get_Playing");
    // Play is overloaded, so the casts pick which of the two is meant; both are registered under
    // the same name.
    b.Method<static_cast<void (A::*)(String*)>(&A::Play)>("Play");
    b.Method<static_cast<void (A::*)(sk2dSpriteAnimationClip*)>(&A::Play)>("Play");
    b.Method<&A::Stop>("Stop");
    b.Method<&A::UpdateAnimation>("UpdateAnimation");
    b.Method<&A::FrameAtTime>("FrameAtTime");
}

void sk2dSpriteAnimator::Ctor()
{
    ScriptBehaviour::Ctor();
    // -1 means no frame has been shown yet. It cannot equal a real index, so the first ShowFrame
    // is not taken for a repeat.
    shownFrame = -1;
}

void sk2dSpriteAnimator::Start()
{
    // A clip already chosen through Play before Start runs is kept; the default clip is used only
    // when there is none. An id outside the library's clips starts nothing.
    if (playAutomatically && currentClip.Get() == nullptr && library.Get() != nullptr && defaultClipId >= 0 &&
        defaultClipId < library->clips->Length())
        Play((*library->clips)[defaultClipId]);
}

void sk2dSpriteAnimator::OnEnable()
{
    sk2dUpdateManager::Register(this);
}

void sk2dSpriteAnimator::OnDisable()
{
    sk2dUpdateManager::Unregister(this);
}

// The one manager that all animators share, created when the first of them registers.
nabrix::Ref<sk2dUpdateManager> sk2dUpdateManager::instance;

NABRIX_DEFINE_CLASS(sk2dUpdateManager, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dUpdateManager")
{
    using M = sk2dUpdateManager;
    b.StaticField("instance", &M::instance, nabrix::kFieldAttrPrivate);
    b.Field<&M::animators>("animators", nabrix::kFieldAttrPrivate);
    b.Constructor<&M::Ctor>();
    b.Method<&M::OnDestroy>("OnDestroy");
    b.Method<&M::Update>("Update");
}

void sk2dUpdateManager::Ctor()
{
    ScriptBehaviour::Ctor();
    animators = nabrix::New<System::Collections::Generic::List<sk2dSpriteAnimator*>>();
}

void sk2dUpdateManager::OnDestroy()
{
    // Only the current manager clears the reference, so destroying another one leaves the one in
    // use registered.
    if (instance.Get() == this)
        instance = nullptr;
}

void sk2dUpdateManager::Register(sk2dSpriteAnimator* animator)
{
    // A manager destroyed with its scene compares equal to null.
    if (!VelmoEngine::Object::op_Implicit(instance.Get()))
    {
        auto* go = nabrix::New<VelmoEngine::GameObject>(nabrix::StringNewUtf8("sk2dUpdateManager"));
        instance = go->AddComponent<sk2dUpdateManager>();
        if (instance.Get() == nullptr)
            return;
        // Keeps the manager alive across scene loads, since animators of several scenes may depend
        // on it.
        VelmoEngine::Object::DontDestroyOnLoad(go);
    }
    // An animator listed twice would be advanced twice in one Update and play at double speed.
    if (!instance->animators->Contains(animator))
        instance->animators->Add(animator);
}

void sk2dUpdateManager::Unregister(sk2dSpriteAnimator* animator)
{
    // Checks for a live manager instead of creating one, so disabling an animator while everything
    // is being torn down makes no new object.
    if (VelmoEngine::Object::op_Implicit(instance.Get()))
        instance->animators->Remove(animator);
}

void sk2dUpdateManager::Update()
{
    const float deltaTime = VelmoEngine::Time::get_deltaTime();
    // A copy: an animator's frame may enable or disable others.
    auto* current = animators->ToArray();
    for (int32_t i = 0; i < current->Length(); ++i)
    {
        sk2dSpriteAnimator* animator = (*current)[i];
        // Destroyed animators left the list when they were disabled.
        if (animator == nullptr || !animator->playing)
            continue;
        try
        {
            animator->UpdateAnimation(deltaTime);
        }
        catch (const nabrix::ManagedException& e)
        {
            // One animator's fault must not stop the others.
            VelmoEngine::Debug::LogException(static_cast<System::Exception*>(e.Get()));
        }
    }
}

// Without a library or a matching clip this returns before touching any state, so a clip that is
// already running goes on.
void sk2dSpriteAnimator::Play(String* name)
{
    if (library.Get() == nullptr)
    {
        Warn("sk2dSpriteAnimator: no library to play \"" + Utf8OrNull(name) + "\" from");
        return;
    }
    sk2dSpriteAnimationClip* clip = library->GetClipByName(name);
    if (clip == nullptr)
    {
        Warn("sk2dSpriteAnimator: the library has no clip \"" + Utf8OrNull(name) + "\"");
        return;
    }
    Play(clip);
}

// Restarts from the beginning even when the same clip is already playing. Refusing empty clips
// here means a chosen clip has at least one frame when playback starts.
void sk2dSpriteAnimator::Play(sk2dSpriteAnimationClip* clip)
{
    if (clip == nullptr || clip->get_Length() == 0)
    {
        Warn("sk2dSpriteAnimator: a clip without frames cannot play");
        return;
    }
    currentClip = clip;
    clipTime = 0.0f;
    playing = true;
    // Forgets the last index, because the same index in the new clip may be a different sprite and
    // ShowFrame would otherwise skip it.
    shownFrame = -1;
    randomFrame = 0;
    ShowFrame(FrameAtTime());
}

// The sprite keeps showing its current frame. The next Play starts from zero again; it does not
// resume.
void sk2dSpriteAnimator::Stop()
{
    playing = false;
}

int32_t sk2dSpriteAnimator::FrameAtTime()
{
    if (currentClip.Get() == nullptr)
        return -1;
    const int32_t n = currentClip->get_Length();
    if (n == 0)
        return -1;
    // clipTime counts frames, not seconds, so its whole part is the number of frame steps since
    // Play.
    const int32_t t = (int32_t)std::floor(clipTime);
    switch (currentClip->wrapMode)
    {
    case WrapMode::Single:
        return 0;
    case WrapMode::Once:
        // Holds the last frame once the time has run past the end.
        return t >= n ? n - 1 : t;
    case WrapMode::LoopSection:
    {
        const int32_t start =
            currentClip->loopStart < 0 || currentClip->loopStart >= n ? 0 : currentClip->loopStart;
        // Plays the lead-in once, then repeats from start to the end. With 5 frames and start 2,
        // steps 0 to 7 give 0, 1, 2, 3, 4, 2, 3, 4. An out-of-range loopStart became 0 above, so
        // the divisor is at least 1.
        return t < start ? t : start + (t - start) % (n - start);
    }
    case WrapMode::PingPong:
    {
        // One frame would make the period 0 and the modulo below a division by zero.
        if (n == 1)
            return 0;
        // The two end frames are shown once per round trip. With 4 frames the period is 6, and
        // steps 0 to 6 give 0, 1, 2, 3, 2, 1, 0.
        const int32_t period = 2 * n - 2;
        const int32_t f = t % period;
        return f < n ? f : period - f;
    }
    case WrapMode::RandomFrame:
    case WrapMode::RandomLoop:
        return randomFrame % n;
    case WrapMode::Loop:
    // An unknown wrap mode plays as a plain loop.
    default:
        return t % n;
    }
}

void sk2dSpriteAnimator::UpdateAnimation(float deltaTime)
{
    if (!playing || currentClip.Get() == nullptr)
        return;
    const int32_t before = (int32_t)std::floor(clipTime);
    // A clip set to Single stands still on its first frame, whatever time passes.
    if (currentClip->wrapMode != WrapMode::Single)
        clipTime += deltaTime * currentClip->fps;
    const int32_t after = (int32_t)std::floor(clipTime);
    // A new random frame is drawn only when a whole step has passed, so the picture holds for its
    // frame time instead of changing on every update. A long update that crosses several steps
    // still draws once.
    if (after != before &&
        (currentClip->wrapMode == WrapMode::RandomFrame || currentClip->wrapMode == WrapMode::RandomLoop))
        randomFrame = VelmoEngine::Random::Range(0, currentClip->get_Length());
    ShowFrame(FrameAtTime());
    // Tested against the length, not the last index, so the last frame gets its full time: a
    // 3-frame clip shows frame 2 from time 2 and stops at 3.
    if (currentClip->wrapMode == WrapMode::Once && after >= currentClip->get_Length())
        playing = false;
}

// Puts a frame on the sprite only when the index changes, which avoids rebuilding the mesh on
// updates that stay within one frame.
void sk2dSpriteAnimator::ShowFrame(int32_t index)
{
    if (index < 0 || index == shownFrame)
        return;
    // Looked up on first need and then kept. While no sprite is found shownFrame stays unset, so a
    // playing animator tries again on its next update.
    if (_sprite.Get() == nullptr)
        _sprite = get_gameObject()->GetComponent<sk2dBaseSprite>();
    if (_sprite.Get() == nullptr)
        return;
    sk2dSpriteAnimationFrame* frame = (*currentClip->frames)[index];
    if (frame == nullptr || frame->spriteCollection.Get() == nullptr ||
        !frame->spriteCollection->IsValidSpriteId(frame->spriteId))
    {
        Warn("sk2dSpriteAnimator: frame " + std::to_string(index) + " of \"" + Utf8OrNull(currentClip->name) +
             "\" shows no sprite");
        return;
    }
    shownFrame = index;
    _sprite->SetSprite(frame->spriteCollection, frame->spriteId);
}

NABRIX_DEFINE_CLASS(sk2dAnimatedSprite, sk2dSprite, "Sk2D", "", "sk2dAnimatedSprite")
{
    using A = sk2dAnimatedSprite;
    b.Field<&A::anim>("anim");
    b.Field<&A::clipId>("clipId");
    b.Field<&A::playAutomatically>("playAutomatically");
    b.Method<&A::Awake>("Awake");
    b.Method<&A::get_Animator>("get_Animator");
    b.Method<&A::Play>("Play");
}

void sk2dAnimatedSprite::Awake()
{
    // This Awake hides the base one, so the base has to be called explicitly.
    sk2dBaseSprite::Awake();
    sk2dSpriteAnimator* animator = get_Animator();
    // Overwrites whatever an animator already on the object had, so this sprite's own settings
    // decide what its Start plays.
    animator->library = anim;
    animator->defaultClipId = clipId;
    animator->playAutomatically = playAutomatically;
}

// Adds the animator on first request, so callers need not place one on the object themselves.
sk2dSpriteAnimator* sk2dAnimatedSprite::get_Animator()
{
    auto animator = get_gameObject()->GetComponent<sk2dSpriteAnimator>();
    if (animator.Get() == nullptr)
        animator = get_gameObject()->AddComponent<sk2dSpriteAnimator>();
    return animator;
}

void sk2dAnimatedSprite::Play(String* name)
{
    sk2dSpriteAnimator* animator = get_Animator();
    // Covers a Play that comes before Awake has handed the library over; a library already set on
    // the animator is kept.
    if (animator->library.Get() == nullptr)
        animator->library = anim;
    animator->Play(name);
}
