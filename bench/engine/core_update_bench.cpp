// Frame cost of the object model: N objects with one behaviour each, headless frames.
#include <benchmark/benchmark.h>

#include "platform/engine/testing/headless_fixture.h"

namespace {

using namespace qb::engine;

// Measures what whole headless frames cost when each object carries one behaviour, and what
// instantiating and destroying copies of a two-object template costs.
struct Spinner : Behaviour {
    float angle = 0.f;
    void Update() override {
        angle += 90.f * qb::Clock().deltaTime();
        transform()->localEulerAngles({0.f, 0.f, angle});
    }
};

struct Idle : Behaviour {
    int n = 0;
    void Update() override { ++n; }
};

template <class B>
void BM_Frame(benchmark::State& state) {
    HeadlessFixture fx;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("o")->AddComponent<B>();
    // The first frame after creation runs before the timing, so the loop measures only frames of
    // objects that already exist.
    fx.Step();
    for (auto _ : state) fx.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Frame<Idle>)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Frame<Spinner>)->Arg(1000);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    HeadlessFixture fx;
    GameObject* tpl = GameObject::CreateTemplate("tile");
    GameObject::Create("face", tpl->transform());
    tpl->AddComponent<Idle>();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) Object::Destroy(GameObject::Instantiate(tpl));
        // One frame follows each batch of 100 copies, so its cost is spread over the 100 items
        // counted below.
        fx.Step();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_InstantiateAndDestroy);

}  // namespace
