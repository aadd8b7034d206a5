#include <cstdio>

int main(int, char**)
{
    std::printf("VelmoPlayer: the Velmo engine player (no shell yet; nothing to run)\n");
    return 0;
}
