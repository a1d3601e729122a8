// The in-game toast of the whole game: shown over the map, replaced by a newer message, gone by
// itself.
#include <gtest/gtest.h>

#include "model/manage/services.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/graphic.h"
#include "services/service_interfaces.h"
#include "tests/game/game_run.h"
#include "ui/framework/toast_panel.h"
#include "ui/framework/ui_frame.h"

namespace qb::testing {
namespace {

class ToastTest : public GameRunTest {
protected:
    ToastTest() : GameRunTest("qb_toast") {}
    static UIToastPanelController* Toast() { return engine::GameObject::FindObjectOfType<UIToastPanelController>(); }
    static std::string Shown() {
        // An empty string stands for no panel, an inactive one or one without a label, so a test
        // can wait for Shown().empty() without telling these apart.
        UIToastPanelController* t = Toast();
        return t && t->gameObject()->activeInHierarchy() && t->label.get() ? t->label->text() : std::string();
    }
};

TEST_F(ToastTest, AMessageStaysAMomentANewerOneRestartsItsTimeAndItGoesByItself) {
    ASSERT_TRUE(run->PlaysLevel(1));
    IUIService* ui = ServicesInstance::UI();
    ui->ShowAndroidToastMessage("first");
    run->engine.Step(2);
    EXPECT_EQ(Shown(), "first");
    // The handle is taken while the toast shows and checked again after it has gone, so the panel
    // object must outlive its showing.
    engine::Handle<UIToastPanelController> toast(Toast());
    ASSERT_TRUE(toast);
    EXPECT_FALSE(toast->in()) << "still popping in";
    run->engine.Step(20);
    EXPECT_TRUE(toast->in()) << "its pop-in told it is in";
    run->engine.Step(70);  // 1.5 s in all
    ui->ShowAndroidToastMessage("second");
    // By now 2 + 20 + 70 + 90 = 182 steps have passed since "first" but 90 since "second". If the
    // newer message did not restart the time, the text would be at risk of having gone here.
    run->engine.Step(90);
    EXPECT_EQ(Shown(), "second") << "the newer message has its own time";
    // The second message may last up to 210 steps from its own start, 90 above and at most 120
    // here.
    ASSERT_TRUE(run->StepUntil([] { return Shown().empty(); }, 120));
    ASSERT_TRUE(toast);
    EXPECT_FALSE(toast->in()) << "gone";
    EXPECT_FALSE(ui->ui()->IsPanelOpen(UIToastPanelController::kScreenId, true));
}

}  // namespace
}  // namespace qb::testing
