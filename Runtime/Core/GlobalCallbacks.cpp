#include "Runtime/Core/GlobalCallbacks.h"

namespace
{
// Zero-initialised before any static initialiser registers into it.
GlobalCallbacks g_GlobalCallbacks;
} // namespace

GlobalCallbacks& GetGlobalCallbacks()
{
    return g_GlobalCallbacks;
}
