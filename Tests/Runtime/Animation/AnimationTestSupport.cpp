/*
 * Builds animation clips and Animation components in code, so that tests need no asset files. A
 * clip starts out in MakeClip, and the Add functions then append curves or events to its member
 * lists. They call AwakeAfterLoad(4) again after each append, as MakeClip does once the name is
 * set. AddAnimation then ties finished clips to a game object through a new component.
 */
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

#include "Runtime/Objects/EngineClassList.h"

#include <vector>

void PreRegisterAnimationClassesForTests()
{
    PreRegisterEngineClass_Motion();
    PreRegisterEngineClass_AnimationClip();
    PreRegisterEngineClass_Animation();
}

AnimationClip* MakeClip(const char* name)
{
    AnimationClip* clip = Object::Produce<AnimationClip>(kMemBaseObjectId);
    clip->SetName(name);
    clip->AwakeAfterLoad(4);
    return clip;
}

void AddPositionCurve(AnimationClip& clip, const char* path,
                      std::initializer_list<std::pair<float, float>> points)
{
    std::vector<KeyframeVec3> keys;
    std::vector<std::pair<float, float>> p(points);
    // Neighbouring points must differ in time, since each slope divides by the time between them.
    // Points (0, 0) and (2, 4) give both facing slopes 4 / 2 = 2. The first key's inSlope and the
    // last key's outSlope keep the constructor's values.
    for (size_t i = 0; i < p.size(); ++i)
    {
        KeyframeVec3 key(p[i].first, Vector3f(p[i].second, 0, 0));
        // Linear segments: both slopes of a key follow its neighbours.
        if (i + 1 < p.size())
        {
            const float s = (p[i + 1].second - p[i].second) / (p[i + 1].first - p[i].first);
            key.outSlope = Vector3f(s, 0, 0);
        }
        if (i > 0)
        {
            const float s = (p[i].second - p[i - 1].second) / (p[i].first - p[i - 1].first);
            key.inSlope = Vector3f(s, 0, 0);
        }
        keys.push_back(key);
    }
    Vector3Curve curve;
    curve.path = path;
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    clip.m_PositionCurves.push_back(std::move(curve));
    clip.AwakeAfterLoad(4);
}

void AddFloatCurve(AnimationClip& clip, const char* path, int classID, const char* attribute,
                   std::initializer_list<std::pair<float, float>> points)
{
    std::vector<Keyframe> keys;
    for (const auto& p : points)
        keys.push_back(Keyframe(p.first, p.second));
    FloatCurve curve;
    curve.path = path;
    curve.classID = classID;
    curve.attribute = attribute;
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    clip.m_FloatCurves.push_back(std::move(curve));
    clip.AwakeAfterLoad(4);
}

void AddEvent(AnimationClip& clip, float time, const char* function, float floatParameter, int intParameter,
              const char* data)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    event.floatParameter = floatParameter;
    event.intParameter = intParameter;
    event.data = data;
    clip.m_Events.push_back(event);
    clip.AwakeAfterLoad(4);
}

Animation* AddAnimation(Velmo::GameObject& go, std::initializer_list<AnimationClip*> clips, int wrapMode)
{
    auto* animation = static_cast<Animation*>(AddComponent(go, Animation::kClassID, nullptr, nullptr));
    // The fields and the clip list are filled in before AddToManager, so the component is complete
    // when it is registered.
    animation->m_PlayAutomatically = false;
    animation->m_WrapMode = wrapMode;
    for (AnimationClip* clip : clips)
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    // The first clip doubles as the default one. The size check guards the dereference of begin(),
    // which an empty list does not allow.
    if (clips.size() > 0)
        animation->m_Animation = PPtr<AnimationClip>(*clips.begin());
    animation->AddToManager();
    return animation;
}
