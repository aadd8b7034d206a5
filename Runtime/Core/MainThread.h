#pragma once
// Which thread is the engine's main thread. The thread that runs static
// initialisation counts as main until start-up records it explicitly.

void SetCurrentThreadAsMainThread();
bool CurrentThreadIsMainThread();
