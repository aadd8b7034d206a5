#pragma once
// The last thing a process does with managed objects: every object that
// still has a finalizer gets it run, reachable or not, so the native records
// that managed wrappers own are freed. Run once the engine has shut down;
// returns how many finalizers ran.
int ScriptingRunFinalPass();
