#pragma once
// The solver's search keeps its states as copies of its own process's
// memory and writes them back. An AddressSanitizer or ThreadSanitizer build
// keeps state of its own beside the program's (shadow memory, its allocator's
// books, its threads) that no copy holds, so a state put back no longer
// matches it and the playing process dies. Such a build refuses at once with
// its own exit status; the tests that need the search skip there.
//
// g++ says a sanitizer is on with __SANITIZE_ADDRESS__ / __SANITIZE_THREAD__,
// clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMO_STAGE_SOLVER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMO_STAGE_SOLVER_SANITIZED 1
#endif
#endif
#ifndef VELMO_STAGE_SOLVER_SANITIZED
#define VELMO_STAGE_SOLVER_SANITIZED 0
#endif

namespace StageSolver
{
inline constexpr bool kSanitizedBuild = VELMO_STAGE_SOLVER_SANITIZED != 0;
inline constexpr int kExitSanitizedBuild = 4;
inline constexpr char kSanitizedBuildMessage[] =
    "StageSolver: cannot search in an AddressSanitizer or ThreadSanitizer build (its states are copies of "
    "the process's memory, which the sanitizer's own state is not part of); use an ordinary build";
} // namespace StageSolver
