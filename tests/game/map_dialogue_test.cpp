// The opening dialogue on a new player's first map visit, tapped through by the pointer: a tap
// on a complete sentence moves on, the same speaker goes on without a new entrance, a change of
// speaker brings the other figure, each speaker plays its sentence's animation over and over, a
// tap during the rise shows the sentence at once,
// and after the last sentence the window closes, the map's play button is reachable again and
// the dialogue is done for good.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "meta/dialogues/dialogue_window.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/graphic.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

constexpr const char* kMap = "Builder-Map_01";

class MapDialogueTest : public GameRunTest {
protected:
    MapDialogueTest() : GameRunTest("qb_map_dialogue") {}

    UIDialogueWindowController* Dialogue() {
        auto* w = engine::GameObject::FindObjectOfType<UIDialogueWindowController>();
        return w && w->IsVisible() && !w->IsAnimated() ? w : nullptr;
    }
    std::string Text() { return Dialogue() && Dialogue()->dialogueText ? Dialogue()->dialogueText->text() : std::string(); }
    bool Figure(const char* name) {
        engine::Transform* t = Dialogue() ? Dialogue()->charPlacement->transform()->Find(name) : nullptr;
        return t && t->gameObject()->activeSelf();
    }
    void Tap() {
        ASSERT_TRUE(run->ClickUI(Dialogue(), "AnyClick"));
        run->engine.Step(2);
    }
    /// The figure's head does not stand still over a few frames.
    bool Moves(const char* name) {
        engine::Transform* head = Dialogue() ? Dialogue()->charPlacement->transform()->Find(std::string(name) + "/Head") : nullptr;
        auto* rect = dynamic_cast<engine::RectTransform*>(head);
        if (!rect) return false;
        const engine::Vector2 before = rect->anchoredPosition();
        bool moved = false;
        for (int i = 0; i < 12 && !moved; ++i) {
            run->engine.Step();
            const engine::Vector2 now = rect->anchoredPosition();
            moved = std::abs(now.x - before.x) + std::abs(now.y - before.y) > 0.5f;
        }
        return moved;
    }
    bool TutorialDone() { return Contexts::sharedInstance().profile().GetEntityWithTask(TaskID("0-tutorial")) != nullptr; }
};

TEST_F(MapDialogueTest, TheOpeningDialogueIsTappedThroughOnceAndThePanelsComeBack) {
    run->readDialogues = false;
    for (int level = 1; level <= 10 && run->Scene() != kMap; ++level) {
        ASSERT_TRUE(run->PlaysLevel(level)) << "level " << level;
        ASSERT_TRUE(run->WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap || CoreFieldLevel() == level + 1; }, 1500));
    }
    // The consent window comes in over the dialogue; once it is answered the dialogue is back.
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ASSERT_TRUE(run->StepUntil([&] {
        return ProfileFlags::IsSet(profile, ProfileFlags::GdprAccepted()) && Dialogue() && Dialogue()->Waiting();
    }, 1500)) << "window '" << run->Window() << "'";
    EXPECT_FALSE(TutorialDone());
    EXPECT_TRUE(Figure("Mayor"));
    EXPECT_EQ(Text(), "Welcome to Quillbay! The storm left our little town in pieces.");
    EXPECT_EQ(Dialogue()->SentencesLeft(), 2u);
    // The speaker plays one of the sentence's animations, over and over.
    const std::string first = Dialogue()->emotionAnimation();
    EXPECT_TRUE(first == "wave" || first == "talk") << first;
    EXPECT_TRUE(Moves("Mayor"));

    // The same speaker: the next sentence comes with its bubble, without a second entrance.
    Tap();
    ASSERT_TRUE(run->StepUntil([&] { return Dialogue() && Dialogue()->Waiting(); }, 60));
    EXPECT_EQ(Text(), "Win levels to earn stars, and spend them to rebuild the town.");
    EXPECT_EQ(Dialogue()->emotionAnimation(), "talk");
    run->engine.Step(20);  // the bubble has faded in
    EXPECT_TRUE(SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_dialogue.png"));

    // Another speaker rises for the last sentence; a tap during the rise shows it at once.
    Tap();
    ASSERT_TRUE(run->StepUntil([&] { return Figure("Keeper"); }, 60));
    EXPECT_FALSE(Figure("Mayor"));
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(Dialogue()->Waiting());
    Tap();
    EXPECT_TRUE(Dialogue()->Waiting());
    EXPECT_EQ(Text(), "Start with the lighthouse. The boats need its light!");
    EXPECT_EQ(Dialogue()->SentencesLeft(), 0u);
    EXPECT_EQ(Dialogue()->emotionAnimation(), "happy");
    EXPECT_TRUE(Moves("Keeper"));
    // The entrance that was cut short completes nothing more.
    run->engine.Step(60);
    EXPECT_EQ(Text(), "Start with the lighthouse. The boats need its light!");
    EXPECT_FALSE(TutorialDone());

    // After the last sentence the window closes; the dialogue is marked done once it has gone.
    Tap();
    ASSERT_TRUE(run->StepUntil([&] { return run->Window().empty() && TutorialDone(); }, 300));
    ASSERT_TRUE(run->StepUntil([&] { return run->MapPlayOnTop(); }, 300));
    run->engine.Step(30);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<UIDialogueWindowController>() &&
                  engine::GameObject::FindObjectOfType<UIDialogueWindowController>()->IsVisible(),
              false);
}

}  // namespace
}  // namespace qb::testing
