#pragma once
// Sprite animation: a library of named clips, each a list of frames (a
// sprite of a collection) played at a frame rate in a wrap mode; an
// animator plays one clip of its library on the sprite of its object, on
// game time. A clip is shared: every animator playing it reads its frames
// and wrap mode as they are now.
#include "Managed/Sk2D/Sk2D.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace Sk2D
{
struct sk2dSpriteAnimationFrame : System::Object
{
    NABRIX_CLASS_BODY(sk2dSpriteAnimationFrame);
    nabrix::Ref<sk2dSpriteCollectionData> spriteCollection;
    int32_t spriteId;
};

struct sk2dSpriteAnimationClip : System::Object
{
    NABRIX_CLASS_BODY(sk2dSpriteAnimationClip);
    enum class WrapMode : int32_t
    {
        Loop = 0,
        LoopSection = 1,
        Once = 2,
        PingPong = 3,
        RandomFrame = 4,
        RandomLoop = 5,
        Single = 6,
    };
    nabrix::Ref<String> name;
    nabrix::Ref<nabrix::ArrayOf<sk2dSpriteAnimationFrame*>> frames;
    float fps;
    int32_t loopStart;
    WrapMode wrapMode;

    void Ctor();
    // Appends a frame showing the collection's sprite of that name; false
    // (with a warning) when the collection has none.
    bool AddFrame(sk2dSpriteCollectionData* collection, String* spriteName);
    int32_t get_Length();
};

// A library of clips, found by name.
struct sk2dSpriteAnimation : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dSpriteAnimation);
    nabrix::Ref<nabrix::ArrayOf<sk2dSpriteAnimationClip*>> clips;

    void Ctor();
    sk2dSpriteAnimationClip* GetClipByName(String* name);
    int32_t GetClipIdByName(String* name);
    void AddClip(sk2dSpriteAnimationClip* clip);
};

struct sk2dSpriteAnimator : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dSpriteAnimator);
    nabrix::Ref<sk2dSpriteAnimation> library;
    int32_t defaultClipId;
    bool playAutomatically;
    nabrix::Ref<sk2dSpriteAnimationClip> currentClip;
    float clipTime; // in frames since the clip started
    bool playing;
    int32_t shownFrame;
    int32_t randomFrame;
    nabrix::Ref<sk2dBaseSprite> _sprite;

    void Ctor();
    void Start();
    void OnEnable();
    void OnDisable();

    sk2dSpriteAnimation* get_Library() { return library; }
    void set_Library(sk2dSpriteAnimation* value) { library = value; }
    sk2dSpriteAnimationClip* get_CurrentClip() { return currentClip; }
    bool get_Playing() { return playing; }
    // Plays the library's clip of that name from its start; a missing
    // library or clip logs a warning and changes nothing.
    void Play(String* name);
    void Play(sk2dSpriteAnimationClip* clip);
    void Stop();
    // Advances the clip by seconds of game time and shows its frame.
    void UpdateAnimation(float deltaTime);
    // The frame index the clip shows at the current time.
    int32_t FrameAtTime();

private:
    void ShowFrame(int32_t index);
};

// Advances every enabled animator once a frame, in the order they were
// enabled (one engine call a frame instead of one per animator). It lives on
// an object of its own, made when the first animator is enabled.
struct sk2dUpdateManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dUpdateManager);
    static nabrix::Ref<sk2dUpdateManager> instance;
    nabrix::Ref<System::Collections::Generic::List<sk2dSpriteAnimator*>> animators;

    void Ctor();
    void OnDestroy();
    void Update();
    static void Register(sk2dSpriteAnimator* animator);
    static void Unregister(sk2dSpriteAnimator* animator);
};

// A sprite with its own animator (added on its object when it wakes).
struct sk2dAnimatedSprite : sk2dSprite
{
    NABRIX_CLASS_BODY(sk2dAnimatedSprite);
    nabrix::Ref<sk2dSpriteAnimation> anim;
    int32_t clipId;
    bool playAutomatically;

    void Awake();
    sk2dSpriteAnimator* get_Animator();
    void Play(String* name);
};
} // namespace Sk2D
NABRIX_DECLARE_ENUM(Sk2D::sk2dSpriteAnimationClip::WrapMode);
