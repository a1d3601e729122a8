// The dialogues the live events ask for ship with a text for every sentence and a known speaker.
#include <gtest/gtest.h>

#include "meta/dialogues/dialogue_data.h"
#include "platform/engine/assets.h"

namespace qb {
namespace {

TEST(EventDialoguesTest, EveryDialogueOfTheEventsShipsWithItsTexts) {
    auto settings = DialogueSettings::FromJson(*engine::AssetStore::Current().LoadJson("settings/meta/dialogues.json"), "test");
    const auto strings = engine::AssetStore::Current().LoadJson("i18n/en.json");
    // This has to be an ASSERT, because the next line dereferences strings and reads the key
    // checked here.
    ASSERT_TRUE(strings && strings->contains("dialogues"));
    const auto& table = (*strings)["dialogues"];
    for (const char* id : {"competition-start", "competition-lose", "battlepass_x2", "battlepass_finish_full",
                           "battlepass_finish_some_1", "battlepass_finish_some_2", "battlepass_finish_bad"}) {
        auto d = settings->Find(id);
        // Stops the test at a missing id, since d is dereferenced right below; the streamed id
        // names which one.
        ASSERT_NE(d, nullptr) << id;
        EXPECT_FALSE(d->_sentences.empty()) << id;
        for (const Sentence& s : d->_sentences) {
            EXPECT_TRUE(table.contains(s._textL10n)) << s._textL10n;
            ASSERT_TRUE(s._emotion.has_value()) << s._textL10n;
            // Speaker names live in the same table as the sentences, under a prefixed key: a
            // character named bob would need the entry person_bob.
            EXPECT_TRUE(table.contains("person_" + s._emotion->character->name)) << s._emotion->character->name;
        }
    }
}

}  // namespace
}  // namespace qb
