/*
 * Lets the screen flow drive a running level through ICoreLevel: each call goes straight on to the
 * wrapped Field, and nothing is stored here.
 */
#pragma once
// The field as the core screen's flow sees it.
#include "core_game/field/field.h"
#include "core_game/screen/core_level.h"

namespace qb {

class FieldCoreLevel final : public ICoreLevel {
public:
    explicit FieldCoreLevel(Field* field) : field_(field) {}
    int HowManyStars() const override { return field_->HowManyStars(); }
    int Score() const override { return field_->Score(); }
    std::string LevelsPackName() const override { return field_->LevelsPackName(); }
    int LevelIndex() const override { return field_->LevelIndex(); }
    bool IsFirstMoveDone() const override { return field_->IsFirstMoveDone(); }
    void LevelFinishGracefully(Finish result) override {
        // Converted by number, so both enums must give the same result the same value.
        field_->LevelFinishGracefully(static_cast<Field::LevelFinishResult>(static_cast<int>(result)));
    }
    void ContinueGameAfterFailed() override { field_->ContinueGameAfterFailed(); }

private:
    // Borrowed and used unchecked: it must be non-null and outlive this adapter.
    Field* field_;
};

}  // namespace qb
