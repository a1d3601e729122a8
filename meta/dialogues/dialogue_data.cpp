/*
 * Reads characters and dialogues from JSON into shared, read-only objects and keeps the set in use
 * in one slot. FromJson reads the characters first, because each sentence is then linked to its
 * speaker by name. Current() loads the file when the slot is empty, while its setter replaces the
 * content, so a set installed beforehand prevents the file from being read.
 */
#include "meta/dialogues/dialogue_data.h"

#include "app/language/language.h"
#include "core/base/log.h"
#include "platform/engine/assets.h"

namespace qb {
namespace {

constexpr const char* kTag = "Dialogue";

// Built on first call and returned by reference, so that the getter can fill the slot and the
// setter can replace it.
std::shared_ptr<DialogueSettings>& Slot() {
    static std::shared_ptr<DialogueSettings> current;
    return current;
}

// The text is bare hex digits: "7A8CA8" gives 0x7A8CA8. With a leading '#' stoul finds no digit
// and throws, which gives the fallback.
unsigned Hex(const nlohmann::json& j, const char* key, unsigned fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return fallback;
    try {
        return static_cast<unsigned>(std::stoul(it->get<std::string>(), nullptr, 16));
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace

// The table is asked on each call; the sentence itself stores just the key.
std::string Sentence::localizedText() const { return LocalizationService::Instance().Get("dialogues", _textL10n); }

std::shared_ptr<DialogueSettings> DialogueSettings::FromJson(const nlohmann::json& json, const std::string& source) {
    auto out = std::make_shared<DialogueSettings>();
    if (!json.is_object()) {
        Log::Error(kTag, source + ": not an object; no dialogues");
        return out;
    }
    // Must run before the dialogues are read, since `person` below searches the list filled here.
    if (auto it = json.find("characters"); it != json.end() && it->is_array())
        for (const auto& c : *it) {
            if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) {
                Log::Error(kTag, source + ": a character without name is skipped");
                continue;
            }
            auto p = std::make_shared<PersonSO>();
            p->name = c["name"].get<std::string>();
            p->isLeftPlaced = c.value("isLeftPlaced", true);
            p->body = Hex(c, "body", p->body);
            p->face = Hex(c, "face", p->face);
            if (auto look = c.find("look"); look != c.end()) {
                if (look->is_string()) p->look = look->get<std::string>();
                else Log::Error(kTag, source + ": the look of " + p->name + " is not a text; a plain head is drawn");
            }
            out->_persons.push_back(p);
        }
    // Sentences of one speaker share the same PersonSO instead of copying it. If a name occurs
    // twice, the first character is used.
    auto person = [&](const std::string& name) -> std::shared_ptr<const PersonSO> {
        for (const auto& p : out->_persons)
            if (p->name == name) return p;
        return nullptr;
    };
    if (auto it = json.find("dialogues"); it != json.end() && it->is_array())
        for (const auto& d : *it) {
            if (!d.is_object() || !d.contains("id") || !d["id"].is_string()) {
                Log::Error(kTag, source + ": a dialogue without id is skipped");
                continue;
            }
            auto dialogue = std::make_shared<DialogueSO>();
            dialogue->id = d["id"].get<std::string>();
            dialogue->_setupBack = d.value("setupBack", false);
            // Applies just to a list of exactly two numbers; otherwise the offset keeps its
            // default.
            if (auto off = d.find("backSetupOffset"); off != d.end() && off->is_array() && off->size() == 2 &&
                                                       (*off)[0].is_number() && (*off)[1].is_number())
                dialogue->_backSetupOffset = Vec2((*off)[0].get<float>(), (*off)[1].get<float>());
            dialogue->_backSetupTarget = d.value("backSetupTarget", std::string());
            dialogue->_backSetupCameraZoom = d.value("backSetupCameraZoom", 3.f);
            if (auto ss = d.find("sentences"); ss != d.end() && ss->is_array())
                for (const auto& s : *ss) {
                    if (!s.is_object() || !s.contains("text") || !s["text"].is_string()) {
                        Log::Error(kTag, source + ": a sentence without text in " + dialogue->id + " is skipped");
                        continue;
                    }
                    Sentence sentence;
                    sentence._textL10n = s["text"].get<std::string>();
                    // The speaker is optional. An unknown name is logged, but the sentence is
                    // still kept, with no emotion set, so code that shows it must check _emotion
                    // first.
                    if (s.contains("character") && s["character"].is_string()) {
                        if (auto p = person(s["character"].get<std::string>())) {
                            EmotionSO e;
                            e.character = p;
                            // Entries that are not texts are passed over, so animationChoice can
                            // be empty even when a speaker is set.
                            if (auto a = s.find("animations"); a != s.end() && a->is_array())
                                for (const auto& name : *a)
                                    if (name.is_string()) e.animationChoice.push_back(name.get<std::string>());
                            sentence._emotion = e;
                        } else {
                            Log::Warning(kTag, source + ": no character " + s["character"].get<std::string>());
                        }
                    }
                    dialogue->_sentences.push_back(std::move(sentence));
                }
            out->_dialogues.push_back(dialogue);
        }
    return out;
}

// The slot is filled even when loading fails, with an empty set, so the result is not null and
// later calls neither retry the file nor log again.
std::shared_ptr<DialogueSettings> DialogueSettings::Current() {
    if (!Slot()) {
        const std::string name = "settings/meta/dialogues.json";
        std::optional<nlohmann::json> json;
        try {
            json = engine::AssetStore::Current().LoadJson(name);
        } catch (const std::exception& e) {
            Log::Error(kTag, name + " unreadable: " + e.what());
        }
        if (!json) Log::Error(kTag, name + " missing; no dialogues");
        // Passing an empty object instead of null spares a second error from FromJson.
        Slot() = FromJson(json ? *json : nlohmann::json::object(), name);
    }
    return Slot();
}

// Setting null empties the slot, so the next Current() reads the file again.
void DialogueSettings::Current(std::shared_ptr<DialogueSettings> settings) { Slot() = std::move(settings); }

// Returns a share of the dialogue, which stays valid for its holder even after the settings are
// replaced. The first match wins.
std::shared_ptr<const DialogueSO> DialogueSettings::Find(const std::string& id) const {
    for (const auto& d : _dialogues)
        if (d->id == id) return d;
    return nullptr;
}

}  // namespace qb
