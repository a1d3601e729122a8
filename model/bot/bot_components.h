#pragma once
// Hand-written components of the solver bot's context: those with nested types.
#include <utility>
#include <vector>

#include "model/types/model_types.h"
#include "foundation/ecs/types.h"

namespace qb {

/// The bot's snapshot of the tray: the field-list indices of the tray's tiles, in tray order.
class CollectorState {
public:
    explicit CollectorState(std::vector<int> tilesIndexes) : tilesIndexes_(std::move(tilesIndexes)) {}
    const std::vector<int>& TilesIndexes() const { return tilesIndexes_; }

private:
    std::vector<int> tilesIndexes_;
};

/// Measurements of a won run.
struct MetricsComponent : ecs::IComponent {
    struct Data {
        /// Shelf lengths after each move.
        std::vector<int> shelfLengths;
    };
    Data value;
};

/// Outcome of a run with the moves that solved it.
struct ResultsComponent : ecs::IComponent {
    enum class Result { Loose = 0, Win = 1 };
    struct Move {
        /// The tile taken.
        int index = 0;
    };
    Result value = Result::Loose;
    std::vector<Move> moves;
    int finalScore = 0;
};

/// Where a run stands.
struct StateComponent : ecs::IComponent {
    enum class State { Load = 0, ReadyToPlay = 1, Playing = 2, Finished = 3, Failed = 4 };
    State value = State::Load;
};

}  // namespace qb
