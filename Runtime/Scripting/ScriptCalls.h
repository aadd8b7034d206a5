#pragma once
// Calling the scripts of a game object by method name: every script
// component of an active game object that has an instance method of that
// name gets it called with the value (null for none); an IEnumerator result
// becomes a coroutine. True when at least one method was called. A receiver
// that destroys the game object ends the delivery. No receiver is not an
// error. (The message delivery and by-name calls of one behaviour are
// ScriptBehaviour's; see ScriptCalls.cpp.)
#include "Runtime/Core/ScriptingTypes.h"

namespace Velmo
{
class GameObject;
}

bool SendMessageToScripts(Velmo::GameObject& gameObject, const char* methodName, ScriptingObjectPtr value);
