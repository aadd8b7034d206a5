// The download tests' loopback server, built into this program too.
#include "Tests/Classes/Web/LoopbackHttpServer.cpp"
