#pragma once
// One frame of the player. The shell calls it once per display-link tick
// with (false, true, null): not batch mode, rendering, default allocator.

void PlayerLoop(bool batchMode = false, bool performRendering = true, void* allocator = nullptr);
