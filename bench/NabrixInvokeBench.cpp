// Overhead of calling a managed method through the runtime's invoke entry
// (method record, argument-pointer array, boxed result, exception capture)
// against calling the same C++ function directly and virtually.
#include <benchmark/benchmark.h>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Scripting/InvocationArguments.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Compares the cost of reaching one tiny method by a direct call, a virtual call and the runtime's
// invoke functions. Counter is registered with the runtime below, so its methods can be looked up
// by name and argument count. Each benchmark gets a new Counter from MakeCounter and does any
// lookup before its loop, leaving only the call, and whatever it needs each time, in the figure.
struct Counter : System::Object
{
    NABRIX_CLASS_BODY(Counter);
    int32_t total;

    // Without noinline the compiler could merge the additions into the loop, and the direct case
    // would no longer measure a call.
    __attribute__((noinline)) void Add(int32_t value) { total += value; }
    __attribute__((noinline)) int32_t AddAndGet(int32_t value)
    {
        total += value;
        return total;
    }
};
} // namespace

NABRIX_DEFINE_CLASS(Counter, System::Object, "Bench", "Bench", "Counter")
{
    b.Field<&Counter::total>("total");
    // Add is registered as virtual because VirtualCall dispatches to it through CallVirtual;
    // AddAndGet is only looked up by name.
    b.Virtual<&Counter::Add>("Add");
    b.Method<&Counter::AddAndGet>("AddAndGet");
}

namespace
{
// Runs on every entry to a benchmark function, so nabrix::Initialize is called repeatedly in one
// process and has to accept that.
Counter* MakeCounter()
{
    nabrix::Initialize("Nabrix Root Domain", "v2.0.50727");
    return nabrix::New<Counter>();
}

void DirectCall(benchmark::State& state)
{
    Counter* c = MakeCounter();
    for (auto _ : state)
        c->Add(1);
    benchmark::DoNotOptimize(c->total);
}
BENCHMARK(DirectCall);

void VirtualCall(benchmark::State& state)
{
    Counter* c = MakeCounter();
    for (auto _ : state)
        nabrix::CallVirtual<&Counter::Add>(c, 1);
    benchmark::DoNotOptimize(c->total);
}
BENCHMARK(VirtualCall);

void RuntimeInvokeVoid(benchmark::State& state)
{
    Counter* c = MakeCounter();
    nabrix::Method* m = nabrix::FindMethod(Counter::StaticClass(), "Add", 1);
    int32_t one = 1;
    // The array holds the address of the integer, not its value, so the variable must live as long
    // as the loop that uses it.
    void* args[] = {&one};
    for (auto _ : state)
    {
        System::Object* exc;
        nabrix::RuntimeInvoke(m, c, args, &exc);
    }
    benchmark::DoNotOptimize(c->total);
}
BENCHMARK(RuntimeInvokeVoid);

// The result is boxed: one collector allocation per call.
void RuntimeInvokeBoxedResult(benchmark::State& state)
{
    Counter* c = MakeCounter();
    nabrix::Method* m = nabrix::FindMethod(Counter::StaticClass(), "AddAndGet", 1);
    int32_t one = 1;
    void* args[] = {&one};
    for (auto _ : state)
    {
        System::Object* exc;
        benchmark::DoNotOptimize(nabrix::RuntimeInvoke(m, c, args, &exc));
    }
}
BENCHMARK(RuntimeInvokeBoxedResult);

void ScriptingInvokeWithArguments(benchmark::State& state)
{
    Counter* c = MakeCounter();
    nabrix::Method* m = ScriptingClassFindMethod(Counter::StaticClass(), "Add", 1);
    for (auto _ : state)
    {
        // The arguments are rebuilt in each iteration, so their cost is part of this figure, while
        // RuntimeInvokeVoid reuses one array.
        InvocationArguments args;
        args.AddInt(1);
        ScriptingObjectPtr exc;
        ScriptingInvokeMethod(m, c, args, &exc, 0);
    }
    benchmark::DoNotOptimize(c->total);
}
BENCHMARK(ScriptingInvokeWithArguments);
} // namespace
