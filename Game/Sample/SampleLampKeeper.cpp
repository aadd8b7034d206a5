/*
 * Two animation events pass the lamp back and forth between its clips: the end of a turn starts
 * the blinking, and enough blinks start the next spin. Apart from that loop, Start tallies the
 * animation's states and OnLampNote checks what an event carries, both leaving their results in
 * fields.
 */
#include "Game/Sample/SampleLampKeeper.h"

#include "Managed/VelmoEngine/Animation.h"
#include "Platform/Nabrix/Corlib/Corlib.h"

using Sample::SampleLampKeeper;

NABRIX_DEFINE_CLASS(SampleLampKeeper, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleLampKeeper")
{
    using H = SampleLampKeeper;
    b.Field<&H::animation>("animation");
    b.Field<&H::blinksPerTurn>("blinksPerTurn");
    b.Field<&H::turns>("turns");
    b.Field<&H::blinks>("blinks");
    b.Field<&H::states>("states");
    b.Field<&H::pingPongStates>("pingPongStates");
    b.Field<&H::noteObject>("noteObject");
    b.Field<&H::notes>("notes");
    b.Field<&H::noteStateLength>("noteStateLength");
    b.Method<&H::Start>("Start", nabrix::kMethodAttrPrivate);
    b.Method<&H::OnLampTurned>("OnLampTurned", nabrix::kMethodAttrPrivate);
    b.Method<&H::OnLampBlinked>("OnLampBlinked", nabrix::kMethodAttrPrivate);
    b.Method<&H::OnLampNote>("OnLampNote", nabrix::kMethodAttrPrivate);
}

void SampleLampKeeper::Start()
{
    if (!VelmoEngine::Object::op_Implicit(animation))
        return;
    // Enumerating an Animation yields its AnimationState objects, which is what the unchecked cast
    // below relies on.
    nabrix::Ref<System::Collections::IEnumerator> each = animation->GetEnumerator();
    while (each->MoveNext())
    {
        auto* state = static_cast<VelmoEngine::AnimationState*>(each->get_Current());
        ++states;
        if (state != nullptr && state->get_wrapMode() == VelmoEngine::WrapMode::PingPong)
            ++pingPongStates;
    }
}

void SampleLampKeeper::OnLampNote(VelmoEngine::AnimationEvent* note)
{
    if (note == nullptr)
        return;
    System::String* text = note->get_stringParameter();
    System::String* function = note->get_functionName();
    const bool bright = text != nullptr && System::String::op_Equality(text, nabrix::StringNewUtf8("bright"));
    const bool named =
        function != nullptr && System::String::op_Equality(function, nabrix::StringNewUtf8("OnLampNote"));
    // A note counts when its text, its function name and its object all match what is expected.
    if (bright && named && VelmoEngine::Object::op_Equality(note->get_objectReferenceParameter(), noteObject))
        ++notes;
    // Stands outside that test, so a note that does not match still records its state's length;
    // one without a state leaves the last length in place.
    if (VelmoEngine::AnimationState* state = note->get_animationState())
        noteStateLength = state->get_length();
}

void SampleLampKeeper::OnLampTurned()
{
    ++turns;
    if (VelmoEngine::Object::op_Implicit(animation))
        animation->Play(nabrix::StringNewUtf8("Lamp Blink"));
}

void SampleLampKeeper::OnLampBlinked()
{
    ++blinks;
    // The count is not reset, so the remainder marks the groups: with blinksPerTurn at 3, blinks 1
    // and 2 return here and 3, 6 and 9 go on to the spin. At zero or below, every blink does.
    if (blinksPerTurn > 0 && blinks % blinksPerTurn != 0)
        return;
    // Everything the lamp plays stops for the spin.
    if (VelmoEngine::Object::op_Implicit(animation))
        animation->Play(nabrix::StringNewUtf8("Lamp Spin"), VelmoEngine::PlayMode::StopAll);
}
