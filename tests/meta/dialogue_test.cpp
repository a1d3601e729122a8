// Dialogue data and requests: the shipped dialogues (those the game asks for and those the map's
// tasks tell) carry a text for every sentence, broken
// entries are skipped, and a request that cannot play (no such dialogue, no window) goes at once
// with its callback, so that whatever waits on it goes on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/systems/feature.h"
#include "meta/data/builder_data.h"
#include "meta/dialogues/dialogue_data.h"
#include "meta/dialogues/dialogue_systems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageEventSystems.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"

namespace qb {
namespace {

TEST(DialogueDataTest, EveryDialogueTheGameAsksForShipsWithItsTexts) {
    auto settings = DialogueSettings::FromJson(*engine::AssetStore::Current().LoadJson("settings/meta/dialogues.json"), "test");
    const auto strings = engine::AssetStore::Current().LoadJson("i18n/en.json");
    ASSERT_TRUE(strings && strings->contains("dialogues"));
    const auto& table = (*strings)["dialogues"];
    std::vector<std::string> ids = {"0-tutorial", "not-enough-stars", "next-builder-scene", "last-builder-scene",
                                    "no-connection", "tutorial-piggy"};
    // And every dialogue a task of the map tells.
    auto map = MetaBuilderSettings::FromSection(nlohmann::json{{"data", "meta/builder_settings.json"}});
    for (const TaskData& t : map->tasks())
        if (t.dialogueId.HasName()) ids.push_back(t.dialogueId.ToString());
    ASSERT_GT(ids.size(), 6u) << "the map tells a story somewhere";
    for (const std::string& id : ids) {
        auto d = settings->Find(id);
        ASSERT_NE(d, nullptr) << id;
        EXPECT_FALSE(d->_sentences.empty()) << id;
        for (const Sentence& s : d->_sentences) {
            EXPECT_TRUE(table.contains(s._textL10n)) << s._textL10n;
            ASSERT_TRUE(s._emotion.has_value()) << s._textL10n;
            EXPECT_TRUE(table.contains("person_" + s._emotion->character->name)) << s._emotion->character->name;
            // Every speaker has a face of their own.
            EXPECT_FALSE(s._emotion->character->look.empty()) << s._emotion->character->name;
        }
    }
}

TEST(DialogueDataTest, BrokenEntriesAreSkipped) {
    const auto json = nlohmann::json::parse(R"({
      "characters": [{"name": "A", "isLeftPlaced": false, "look": 7}, {"isLeftPlaced": true}],
      "dialogues": [
        {"sentences": [{"text": "x"}]},
        {"id": "d", "setupBack": true, "backSetupOffset": [1, 2], "backSetupCameraZoom": 5, "sentences": [
          {"text": "one", "character": "A", "animations": ["talk"]},
          {"character": "A"},
          {"text": "two", "character": "Nobody"}]}
      ]})");
    auto s = DialogueSettings::FromJson(json, "test");
    ASSERT_EQ(s->persons().size(), 1u);
    EXPECT_FALSE(s->persons()[0]->isLeftPlaced);
    EXPECT_TRUE(s->persons()[0]->look.empty()) << "a look that is not a text draws a plain head";
    ASSERT_EQ(s->dialogues().size(), 1u);
    auto d = s->Find("d");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->_setupBack);
    EXPECT_EQ(d->_backSetupOffset, Vec2(1.f, 2.f));
    EXPECT_FLOAT_EQ(d->_backSetupCameraZoom, 5.f);
    ASSERT_EQ(d->_sentences.size(), 2u);
    EXPECT_EQ(d->_sentences[0]._emotion->character->name, "A");
    // A speaker nobody knows leaves the sentence without a figure.
    EXPECT_FALSE(d->_sentences[1]._emotion.has_value());
    EXPECT_TRUE(DialogueSettings::FromJson(nlohmann::json::array(), "test")->dialogues().empty());
}

TEST(DialogStartSystemTest, ARequestThatCannotPlayGoesAtOnceWithItsCallback) {
    Contexts& contexts = Contexts::sharedInstance();
    Feature systems;
    systems.Emplace<DialogStartSystem>(contexts);
    systems.Emplace<ManageEventSystems>(contexts);
    systems.Initialize();
    // No such dialogue, and (here) no dialogue window either: neither may leave the caller waiting.
    for (const char* id : {"no-such-dialogue", "0-tutorial"}) {
        int calls = 0;
        ManageEntity* request = contexts.manage().CreateEntity();
        request->AddCallback([&calls] { ++calls; });
        request->AddStartDialogueIntent(DialogueID(id));
        systems.Execute();
        systems.Cleanup();
        EXPECT_EQ(calls, 1) << id;
        EXPECT_FALSE(request->isEnabled()) << id;
        systems.Execute();
        EXPECT_EQ(calls, 1) << id;
    }
    systems.TearDown();
    contexts.Reset();
}

}  // namespace
}  // namespace qb
