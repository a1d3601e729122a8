#pragma once
// The colour sequence the mixers v3 and v4 give to the tiles, top of the stack first. It holds
// the colours still to give out and simulates the player's tray, to which every produced tile is
// added as if taken: while the tray has room the colours come in their shuffled order; when the
// room left is what the highest unfinished triple still needs, that triple is completed at once.
// Shared with the solver bot; touches no global state.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "board/shelf/shelf.h"

namespace qb {

class TileEmitter {
public:
    static constexpr int TilesInMatch = 3;

    TileEmitter(std::vector<std::string> tileTypes, int shelfLimit);

    const std::vector<std::string>& TileTypes() const { return _tileTypes; }
    /// Fills queue 0 with count colours (see the class notes of the solver for ensureValid).
    void Initialize(int count, bool ensureValid);

    int ShelfLimit() const { return _shelf.Limit(); }
    /// Sets the tray limit, never below what the highest unfinished triple needs; when that
    /// fails (no colours left, or the tray refusing) the limit stays.
    void ShelfLimit(int value);

    /// The highest index of a non-empty queue; all empty throws InvalidOperationException "Очередь пуста".
    int LongestQueue() const;
    /// No queue holds a colour (colours already produced are not counted).
    bool IsEmpty() const;
    /// The next colour, producing a batch when none is waiting.
    const std::string& Peek();
    std::string Pop();
    /// The next batch: the rest of the highest unfinished triple when the room left is exactly
    /// what it needs, else one fresh tile. Each colour goes on the simulated tray first.
    std::vector<std::string> PopList();
    std::vector<std::string> PopComplement(int gotAlready, int complement);
    bool PopTypeFromQueue(int queueIdx, const std::string& tileType);
    /// Removes count colours from queue 0; a missing one throws InvalidOperationException.
    void PopTypeFromLevel(const std::string& color, int count);
    bool AddColorUsageWithCarry(int have, int count, const std::string& color);
    const std::deque<std::string>& GetQueue(int matchesDone) const { return _queues[((matchesDone % 3) + 3) % 3]; }
    /// The colours of queue 0 whose count is not a multiple of 3, with that count, in order of
    /// first appearance.
    std::vector<std::pair<std::string, int>> SanityCheck() const;
    void Clear();

    const Shelf<std::string>& shelf() const { return _shelf; }

private:
    std::vector<std::string> _tileTypes;
    Shelf<std::string> _shelf;
    std::deque<std::string> _queues[3];
    std::deque<std::string> _outputQueue;
};

}  // namespace qb
