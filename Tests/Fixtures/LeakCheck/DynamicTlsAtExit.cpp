// AddressSanitizer builds: the leak check at exit must finish on a process
// whose threads, the main one included, hold blocks of dynamic TLS from a
// module loaded with dlopen, with the threads still alive, as a test program
// ends with Mesa's driver loaded. The program exits 0 only when the check
// ran to its end; a tracer that dies fails it. Argument: the module's path.
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <cstdio>

namespace
{
using TouchFunction = char* (*)();
TouchFunction g_Touch = nullptr;
sem_t g_Started;
sem_t g_Never;

void* TouchAndStayAlive(void*)
{
    g_Touch();
    sem_post(&g_Started);
    // Alive (and never joined) when main returns and the check runs.
    sem_wait(&g_Never);
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s MODULE\n", argv[0]);
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW);
    if (module == nullptr)
    {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    g_Touch = reinterpret_cast<TouchFunction>(dlsym(module, "TouchThreadBlock"));
    if (g_Touch == nullptr)
    {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    g_Touch();
    sem_init(&g_Started, 0, 0);
    sem_init(&g_Never, 0, 0);
    const int kThreads = 8;
    for (int i = 0; i < kThreads; ++i)
    {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, &TouchAndStayAlive, nullptr) != 0)
            return 2;
        pthread_detach(thread);
        sem_wait(&g_Started);
    }
    return 0;
}
