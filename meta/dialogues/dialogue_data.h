#pragma once
// The dialogues characters speak on the map and elsewhere: sentences in order, each said by a
// character with one of its moods, and optionally a spot the map camera moves to first. Read
// once from "settings/meta/dialogues.json"; the texts are keys of the "dialogues" string table.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/values/vec.h"

namespace qb {

struct PersonSO {
    /// Also the name of the character's figure in the dialogue window.
    std::string name;
    bool isLeftPlaced = true;
    /// How the figure is drawn: its coat, and its face (a picture glyph; empty: a plain head
    /// of the face colour).
    unsigned body = 0x7A8CA8, face = 0xFFE0BD;
    std::string look;
};

struct EmotionSO {
    std::shared_ptr<const PersonSO> character;
    /// One is picked at random each time the mood shows.
    std::vector<std::string> animationChoice;
};

struct Sentence {
    /// The string-table key ("dialogues").
    std::string _textL10n;
    std::optional<EmotionSO> _emotion;
    /// The text to show: through the string table.
    std::string localizedText() const;
};

struct DialogueSO {
    std::string id;
    bool _setupBack = false;
    Vec2 _backSetupOffset;
    /// The spot is relative to the scene object of this name, when it is there.
    std::string _backSetupTarget;
    float _backSetupCameraZoom = 3.f;
    std::vector<Sentence> _sentences;
};

class DialogueSettings {
public:
    /// Bad entries are logged and skipped.
    static std::shared_ptr<DialogueSettings> FromJson(const nlohmann::json& json, const std::string& source);
    /// The game's dialogues, read on first use; empty (logged) when the file is missing.
    static std::shared_ptr<DialogueSettings> Current();
    static void Current(std::shared_ptr<DialogueSettings> settings);

    /// Null when no dialogue has this id.
    std::shared_ptr<const DialogueSO> Find(const std::string& id) const;
    const std::vector<std::shared_ptr<const DialogueSO>>& dialogues() const { return _dialogues; }
    const std::vector<std::shared_ptr<const PersonSO>>& persons() const { return _persons; }

private:
    std::vector<std::shared_ptr<const PersonSO>> _persons;
    std::vector<std::shared_ptr<const DialogueSO>> _dialogues;
};

}  // namespace qb
