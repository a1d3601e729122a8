// The shine sweeps once per duration after its delay, then waits its pause.
#include "ui/widgets/blick_controller.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/graphic.h"

namespace qb {
namespace {

TEST(BlickControllerTest, SweepsAfterItsDelayThenWaitsItsPause) {
    engine::HeadlessFixture fx;
    auto* go = engine::GameObject::Create("Shiny");
    go->SetActive(false);
    auto* image = go->AddComponent<engine::Image>();
    image->material(engine::Material::Create("Shine"));
    auto* blick = go->AddComponent<BlickController>();
    blick->Duration = 1.f;
    blick->Pause = 2.f;
    blick->Delay(0.5f);
    blick->Width = 0.3f;
    go->SetActive(true);
    EXPECT_FLOAT_EQ(image->material()->GetFloat("_ShineWidth"), 0.3f);

    // The location at each tenth of a second over five seconds: sweeping means it moved.
    std::vector<float> at;
    for (int i = 0; i < 50; ++i) {
        fx.Step(6);
        at.push_back(image->material()->GetFloat("_ShineLocation"));
    }
    auto moving = [&](int tenth) { return at[size_t(tenth)] != at[size_t(tenth - 1)]; };
    struct Case {
        int tenth;
        bool sweeping;
    } const cases[] = {{3, false}, {7, true}, {10, true}, {14, true}, {20, false}, {30, false},
                       {37, true}, {44, true}, {48, false}};
    for (const Case& c : cases) EXPECT_EQ(moving(c.tenth), c.sweeping) << c.tenth;
    EXPECT_NEAR(at[9], 0.5f, 0.02f) << "half way one second in";

    blick->Delay(0.2f);  // a new delay starts the wait over
    EXPECT_FLOAT_EQ(blick->timer(), -0.2f);
}

TEST(BlickControllerTest, AnImageWithoutAMaterialIsLeftAlone) {
    engine::HeadlessFixture fx;
    auto* go = engine::GameObject::Create("Plain");
    auto* image = go->AddComponent<engine::Image>();
    go->AddComponent<BlickController>();
    fx.Step(120);
    EXPECT_EQ(image->material(), nullptr);
}

}  // namespace
}  // namespace qb
