#pragma once
// Finding a game object's components by managed type: one, all of them, in
// the children or in the parents, into a new array or into an existing
// generic list. The request's class becomes a search key once: a native
// class identifier when the class is the managed face of an engine class,
// else the managed class itself (a script class or an interface), which only
// script components can match.
#include "Runtime/Core/ScriptingTypes.h"

namespace Velmo
{
class GameObject;
}

// The first match on the game object itself (inactive or not), as its
// wrapper, or null. A null type raises System.ArgumentException "Type cannot
// be null."; a type without class matches nothing.
ScriptingObjectPtr GetComponentOfType(Velmo::GameObject& gameObject, ScriptingObjectPtr systemType);
// The same from a class, for native callers (null matches nothing).
ScriptingObjectPtr GetComponentByClass(Velmo::GameObject& gameObject, ScriptingClassPtr klass);

// Every match as a new array: of the requested class when
// useTypeAsElementClass, else of VelmoEngine.Component. recursive walks the
// children depth first (parents before children), or with reverse the
// parents up to the root; includeInactive also takes game objects that are
// not active in the hierarchy (they are walked through either way).
ScriptingArrayPtr GetComponentsToArray(Velmo::GameObject& gameObject, ScriptingObjectPtr systemType,
                                       bool useTypeAsElementClass, bool recursive, bool includeInactive,
                                       bool reverse);

// The same into a System.Collections.Generic.List of listElementType: its
// item array is replaced only when too short, the tail is cleared, the size
// set and the version bumped. A null list raises System.ArgumentException
// "The results list cannot be null".
void GetComponentsToList(Velmo::GameObject& gameObject, ScriptingObjectPtr searchType,
                         ScriptingObjectPtr listElementType, bool recursive, bool includeInactive,
                         bool reverse, ScriptingObjectPtr list);
