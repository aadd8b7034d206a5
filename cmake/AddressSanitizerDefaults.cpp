// Linked into every program of an AddressSanitizer build (velmo_link_program
// in cmake/VelmoTargets.cmake); ASAN_OPTIONS given at run time still win.
//
// intercept_tls_get_addr=0: the leak check at exit scans each live thread's
// blocks of dynamic TLS (modules loaded with dlopen, such as Mesa's driver
// and the LLVM it loads). The runtime learns a block's extent by guessing at
// glibc's allocation: a block that starts 16 bytes past a page boundary is
// taken to carry a {size, start} header in front of it, which glibc has not
// written since 2.25. There it finds the allocator's own chunk header, so
// the check scans a made-up range and its tracer dies of a segmentation
// fault ("Tracer caught signal 11"), on the main thread's blocks as well as
// on any other thread's alive at exit. Without the interception the check
// scans the threads' stacks, registers and static TLS (every thread_local
// of ours) but no dynamic TLS, which only the driver's modules have, and
// what they keep is already suppressed (cmake/lsan-suppressions.txt).
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
