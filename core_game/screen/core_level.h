#pragma once
// What the core screen's end-of-level flow reads from and tells the level being played. The
// field answers it through FieldCoreLevel; tests answer it with a fake. Kept free of the field's
// headers so the flow can sit next to the data-model contexts.
#include <string>

namespace qb {

class ICoreLevel {
public:
    /// The field's LevelFinishResult values.
    enum class Finish : int { Win = 0, Lose = 1, Leave = 2, Restart = 3, CloseGame = 4 };
    virtual ~ICoreLevel() = default;
    virtual int HowManyStars() const = 0;
    virtual int Score() const = 0;
    virtual std::string LevelsPackName() const = 0;
    virtual int LevelIndex() const = 0;
    virtual bool IsFirstMoveDone() const = 0;
    virtual void LevelFinishGracefully(Finish result) = 0;
    virtual void ContinueGameAfterFailed() = 0;
};

}  // namespace qb
