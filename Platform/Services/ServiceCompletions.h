#pragma once
// Answers of the service stand-ins (Game Center, Facebook, the analytics
// packages) reach the game as the real services' do: later, on the main
// thread, once per frame, when the player loop delivers the plug-in
// messages. Any thread may post; DeliverServiceCompletions runs on the main
// thread.
#include <functional>

void PostServiceCompletion(std::function<void()> completion);
// Runs what was posted before this call, oldest first (what those post
// waits for the next delivery).
void DeliverServiceCompletions();
// Drops everything posted (tests, between cases).
void DiscardServiceCompletions();
