#pragma once
// Where tests make their temporary files and folders. Each test program
// runs in a temporary folder of its own (TMPDIR, set by the test main),
// which it removes when it ends, with whatever its tests left in it: a
// test stopped by a failed assertion, a death test's child or a killed
// player leaves nothing behind in the machine's /tmp.
#include <string>

// "<temporary folder>/<name>", for mkdtemp/mkstemp patterns and plain
// paths alike ("velmo-audio-XXXXXX").
std::string TestTemporaryPath(const std::string& name);
