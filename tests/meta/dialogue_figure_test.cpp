// The dialogue speakers as the player sees them: each person's figure is a dressed character
// (body, arms and hands, head), stands whole on the screen at portrait, its double and
// landscape, and keeps clear of the bubble's text through its animation.
#include <gtest/gtest.h>

#include <string>

#include "app/language/language.h"
#include "meta/dialogues/dialogue_window.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/graphic.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/layout_check.h"
#include "tests/support/output_dir.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/screen_ids.h"

namespace qb::testing {
namespace {

// Settings for a test bed with a screen of w x h pixels, everything else left at its defaults.
engine::EngineSettings Screen(int w, int h) {
    engine::EngineSettings s;
    s.screenWidth = w;
    s.screenHeight = h;
    return s;
}

TEST(DialogueFigureTest, EachSpeakerIsADressedFigureWhollyOnScreenAndClearOfTheText) {
    // The registry has to know the dialogue screens before OpenWindow asks for one by its id.
    RegisterDialogueScreens(ScreenFactoryRegistry::Default());
    // The shipped English texts, so the pictures show what a player reads.
    auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
    ASSERT_NE(en, nullptr);
    LocalizationService::Instance().LoadLocale("en", en->text());
    LocalizationService::Instance().SelectLocale("en");
    const auto& persons = DialogueSettings::Current()->persons();
    ASSERT_GE(persons.size(), 2u);
    // The first two sizes share one shape at different scales, which shows up offsets that do not
    // scale with the screen. The third turns the shape on its side, where height is scarce.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540}}) {
        const std::string at = std::to_string(w) + "x" + std::to_string(h);
        for (const auto& person : persons) {
            // A new bed for each person and size, so no window, figure or animation carries over
            // from the case before.
            UITestBed bed(Screen(w, h));
            UIFrame* ui = BuildGameUI(bed);
            ASSERT_NE(ui, nullptr);
            // "happy" moves the most: the whole figure jumps.
            auto dialogue = std::make_shared<DialogueSO>();
            dialogue->id = "figure";
            // A single sentence is enough: the window types it out and then waits, with the figure
            // still on show.
            dialogue->_sentences.push_back({"0-tutorial_1", EmotionSO{person, {"happy"}}});
            auto props = std::make_shared<UIDialogueWindowProperties>();
            props->data = dialogue;
            auto* window = dynamic_cast<UIDialogueWindowController*>(ui->OpenWindow(ScreenIds::DialogueWindow, props));
            ASSERT_NE(window, nullptr);
            // Steps until the window waits for the player, with a ceiling of 300 so that a
            // dialogue that never gets there fails the test instead of hanging it.
            for (int i = 0; i < 300 && !window->Waiting(); ++i) bed.Step();
            ASSERT_TRUE(window->Waiting()) << at << " " << person->name;
            bed.Step(20);

            // The figure is looked up by the person's name under the placement node, so that name
            // also has to be the name of the figure's object.
            engine::Transform* figure = window->charPlacement->transform()->Find(person->name);
            ASSERT_TRUE(figure && figure->gameObject()->activeInHierarchy()) << at << " " << person->name;
            for (const char* part : {"Body", "Head", "Head/Face", "Body/HandL", "Body/HandR", "Body/SleeveL", "Body/Neck"})
                EXPECT_NE(figure->Find(part), nullptr) << at << " " << person->name << " has no " << part;
            ASSERT_NE(figure->Find("Body"), nullptr);
            // Finding the named parts is not enough, as they could be empty nodes; the count asks
            // for a body built from many pieces.
            EXPECT_GE(figure->Find("Body")->childCount(), 12) << at << " " << person->name << ": a plain block is no figure";

            const ScreenBox screen{0.f, 0.f, static_cast<float>(w), static_cast<float>(h)};
            // Measured once, after the text has been written out, and used for all the samples
            // below, so it relies on the bubble standing still while the figure moves.
            const ScreenBox text = BoxOnScreen(*static_cast<engine::RectTransform*>(window->dialogueText->transform()));
            // Ten samples, four steps apart, follow the figure through 40 steps of its animation.
            // Each graphic is checked on its own, so a failure names the very piece that left the
            // screen or ran into the text.
            for (int frame = 0; frame < 40; frame += 4) {
                for (auto* g : figure->gameObject()->GetComponentsInChildren<engine::Graphic>()) {
                    const ScreenBox box = BoxOnScreen(*static_cast<engine::RectTransform*>(g->transform()));
                    EXPECT_TRUE(box.Inside(screen)) << at << " " << person->name << "/" << g->gameObject()->name() << " " << box;
                    EXPECT_TRUE(box.ClearOf(text)) << at << " " << person->name << "/" << g->gameObject()->name() << " " << box
                                                   << " on the text " << text;
                }
                bed.Step(4);
            }
            // The person and the size are both part of the file name, so the pictures of one run
            // do not overwrite each other.
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), w, h,
                                               ScreensDir() + "/dialogue_" + person->name + "_" + at + ".png"));
        }
    }
    // The localization service outlives this test, so the English texts are dropped again for the
    // tests that follow.
    LocalizationService::ResetForTest();
}

}  // namespace
}  // namespace qb::testing
