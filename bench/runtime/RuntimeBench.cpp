// A message send through the runtime against a C++ virtual call doing the
// same work: the send should stay within a small multiple of the call.

#include "platform/runtime/NSObject.h"

#include <benchmark/benchmark.h>

namespace {

// A runtime class whose one registered method, add:, does the same work as the virtual add below,
// so the two benchmarks differ only in how the call is dispatched.
class Counter : public NSObject {
    RT_DECLARE_CLASS(Counter)
public:
    // Typed int(int), so rt::send with this selector takes one int and yields the int that add
    // returns.
    static inline const rt::Sel<int(int)> sel_add { "add:" };
    int add(int amount) { return m_total += amount; }

private:
    int m_total { 0 };
};

RT_DEFINE_CLASS(Counter, NSObject)
{
    // Binds sel_add to Counter::add for the Counter class; this binding is what rt::send
    // dispatches to in messageSend.
    rt::addMethod(cls, sel_add, &Counter::add);
}

struct VirtualCounter {
    virtual ~VirtualCounter() = default;
    virtual int add(int amount) = 0;
};

struct VirtualCounterImpl : VirtualCounter {
    int add(int amount) override { return m_total += amount; }
    int m_total { 0 };
};

// A second override gives the call two possible targets, so the call in virtualCall cannot become
// a direct call of VirtualCounterImpl::add.
struct OtherCounterImpl : VirtualCounter {
    int add(int amount) override { return m_total -= amount; }
    int m_total { 0 };
};

// Chosen at run time so that the compiler cannot see through the call.
VirtualCounter* makeVirtualCounter(bool other)
{
    if (other)
        return new OtherCounterImpl;
    return new VirtualCounterImpl;
}

void virtualCall(benchmark::State& state)
{
    // Arg(0) makes range(0) zero, so VirtualCounterImpl is timed, yet the choice still comes from
    // run-time state.
    VirtualCounter* counter = makeVirtualCounter(state.range(0) != 0);
    for (auto _ : state) {
        // Hiding the pointer on each turn stops the compiler from assuming its dynamic type stays
        // the same across iterations.
        benchmark::DoNotOptimize(counter);
        benchmark::DoNotOptimize(counter->add(1));
    }
    delete counter;
}
BENCHMARK(virtualCall)->Arg(0);

void messageSend(benchmark::State& state)
{
    auto counter = create<Counter>();
    rt::Object* receiver = counter.get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(receiver);
        benchmark::DoNotOptimize(rt::send(receiver, Counter::sel_add, 1));
    }
}
BENCHMARK(messageSend);

void messageSendToNull(benchmark::State& state)
{
    // Times a send to a null receiver; the result is only kept alive, not checked.
    rt::Object* receiver = nullptr;
    for (auto _ : state) {
        benchmark::DoNotOptimize(receiver);
        benchmark::DoNotOptimize(rt::send(receiver, Counter::sel_add, 1));
    }
}
BENCHMARK(messageSendToNull);

void respondsToSelector(benchmark::State& state)
{
    auto counter = create<Counter>();
    // Counter registers only add:, so each iteration queries a selector outside its own
    // registrations.
    rt::SEL missing = rt::selector("missing:");
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::respondsTo(counter.get(), missing));
}
BENCHMARK(respondsToSelector);

}
