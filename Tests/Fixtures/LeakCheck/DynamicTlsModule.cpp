// A module with thread-local data of its own, loaded with dlopen by
// DynamicTlsAtExit.cpp: each thread that touches it gets a block of dynamic
// TLS, as every thread drawing through Mesa's driver does. The size puts
// the blocks where the leak checker misreads them (see
// cmake/AddressSanitizerDefaults.cpp).
namespace
{
thread_local char t_Block[48];
}

extern "C" char* TouchThreadBlock()
{
    t_Block[0] = 1;
    return t_Block;
}
