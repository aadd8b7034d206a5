/*
 * Moves an object straight toward post until it is within reach. Awake sets the pace and hooks
 * OnAlarm to the alarm event; each raise then doubles the speed that Update takes its steps from.
 */
#include "Tests/Classes/Scripts/Guard.h"

#include "Managed/VelmoEngine/Time.h"

using Example::Guard;
using VelmoEngine::Vector3;
using VelmoEngine::Events::VelmoAction;
using VelmoEngine::Events::VelmoEvent;

NABRIX_DEFINE_CLASS(Guard, VelmoEngine::ScriptBehaviour, "Game", "Example", "Guard")
{
    b.Field<&Guard::post>("post");
    b.Field<&Guard::speed>("speed");
    b.Field<&Guard::reach>("reach");
    b.Field<&Guard::alarm>("alarm");
    b.Field<&Guard::alerts>("alerts");
    b.Field<&Guard::arrived>("arrived");
    b.Method<&Guard::Awake>("Awake");
    b.Method<&Guard::Update>("Update");
    b.Method<&Guard::OnAlarm>("OnAlarm");
}

void Guard::Awake()
{
    speed = 2.0f;
    reach = 0.5f;
    alarm = nabrix::New<VelmoEvent>();
    alarm->AddListener(nabrix::MakeDelegate<VelmoAction, &Guard::OnAlarm>(this));
}

void Guard::Update()
{
    auto self = get_transform(); // a checked reference, like everything the API returns
    Vector3 toPost = post->get_position() - self->get_position(); // no post: NullReferenceException
    if (toPost.get_magnitude() <= reach)
    {
        arrived = true;
        return;
    }
    // Frame time scales the step, so pace does not depend on frame rate: speed 2 over 0.1 s moves
    // 0.2 units.
    self->set_position(self->get_position() +
                       toPost.get_normalized() * (speed * VelmoEngine::Time::get_deltaTime()));
}

void Guard::OnAlarm()
{
    alerts++;
    // Doublings compound: from 2, two alarms give 8.
    speed *= 2.0f;
}
