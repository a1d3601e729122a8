/*
 * Deals colours from three queues: queue 0 holds those still to give out, queues 1 and 2 mark
 * colours whose current triple has one or two tiles out. Initialize fills queue 0, then Peek and
 * Pop draw through PopList, which weighs the open triples against the room on the shelf and puts
 * what it draws on that shelf.
 */
#include "levels/spawner/tile_emitter.h"

#include <algorithm>

#include "core/base/errors.h"
#include "core/base/format.h"

namespace qb {

TileEmitter::TileEmitter(std::vector<std::string> tileTypes, int shelfLimit)
    : _tileTypes(std::move(tileTypes)), _shelf(shelfLimit) {}

// Queue 0 is not cleared first, so without a Clear before a refill the old colours stay in front.
void TileEmitter::Initialize(int count, bool ensureValid) {
    auto& q0 = _queues[0];
    auto appendFirst = [&](int n) {
        for (int i = 0; i < n && i < static_cast<int>(_tileTypes.size()); ++i) q0.push_back(_tileTypes[static_cast<std::size_t>(i)]);
    };
    if (ensureValid) {
        std::vector<std::string> distinct;
        for (const auto& t : _tileTypes)
            if (std::find(distinct.begin(), distinct.end(), t) == distinct.end()) distinct.push_back(t);
        const int L = static_cast<int>(distinct.size());
        // Too few tiles for a triple of each colour, so only the first count / 3 colours are used:
        // count 6 with A, B, C, D gives A B A B A B.
        if (count < 3 * L) {
            for (int rep = 0; rep < 3; ++rep)
                for (int i = 0; i < count / 3; ++i) q0.push_back(distinct[static_cast<std::size_t>(i)]);
            return;
        }
        if (L > 0 && count % L != 0) {
            // Each third starts again at the first colour, so when count divides by 3 the thirds
            // match: count 18 with five colours gives A B C D E A three times, six A and three of
            // each other.
            for (int i = 1; i <= 3; ++i) {
                const int target = count * i / 3;
                while (static_cast<int>(q0.size()) < target) {
                    const int before = static_cast<int>(q0.size());
                    appendFirst(target - before);
                    if (static_cast<int>(q0.size()) == before) break;  // no colours at all
                }
            }
        }
    }
    while (static_cast<int>(q0.size()) < count) {
        const int before = static_cast<int>(q0.size());
        appendFirst(count - before);
        if (static_cast<int>(q0.size()) == before) break;
    }
}

void TileEmitter::ShelfLimit(int value) {
    try {
        // The floor leaves 3 - LongestQueue() free places: with 5 on the tray and a pair open it
        // is 5 - 2 + 3 = 6.
        _shelf.Limit(std::max(_shelf.Count() - LongestQueue() + 3, value));
    } catch (const Exception&) {
        // No colours left, or the tray already holds too much for that limit: keep the old one.
    }
}

int TileEmitter::LongestQueue() const {
    for (int i = 2; i >= 0; --i)
        if (!_queues[i].empty()) return i;
    throw InvalidOperationException("Очередь пуста");
}

bool TileEmitter::IsEmpty() const { return _queues[0].empty() && _queues[1].empty() && _queues[2].empty(); }

const std::string& TileEmitter::Peek() {
    // The batch goes on the tray here, before Pop, so a limit changed while colours wait affects
    // only the next batch.
    if (_outputQueue.empty())
        for (auto& c : PopList()) _outputQueue.push_back(std::move(c));
    if (_outputQueue.empty()) throw InvalidOperationException("Очередь пуста");
    return _outputQueue.front();
}

std::string TileEmitter::Pop() {
    Peek();
    std::string c = std::move(_outputQueue.front());
    _outputQueue.pop_front();
    return c;
}

std::vector<std::string> TileEmitter::PopList() {
    const int g = LongestQueue();
    const int f = _shelf.Limit() - _shelf.Count();
    // With limit 7, six on the tray and a pair open, g = 2 and f = 1 make 3: the third tile comes
    // now, as a fresh colour could take the last place.
    std::vector<std::string> batch = (g <= 2 && f <= 2 && g + f == 3) ? PopComplement(g, f) : PopComplement(0, 1);
    for (const auto& c : batch) _shelf.AddTile(c);
    return batch;
}

std::vector<std::string> TileEmitter::PopComplement(int gotAlready, int complement) {
    int i = gotAlready;
    while (i <= 2 && _queues[i].empty()) ++i;
    if (i > 2)
        throw InvalidOperationException(Format("В очереди не хватает плиток ({0} из {1}) для успешного матча", gotAlready,
                                               gotAlready + complement));
    std::string color = _queues[i].front();
    _queues[i].pop_front();
    // A fresh colour left queue 0 with the pop above; a started one was only a marker in queue i,
    // so its remaining tiles still have to leave queue 0.
    if (i > 0) PopTypeFromLevel(color, complement);
    AddColorUsageWithCarry(i, complement, color);
    const int times = gotAlready + complement - i;
    return std::vector<std::string>(static_cast<std::size_t>(std::max(0, times)), color);
}

bool TileEmitter::PopTypeFromQueue(int queueIdx, const std::string& tileType) {
    auto& q = _queues[queueIdx];
    auto it = std::find(q.begin(), q.end(), tileType);
    if (it == q.end()) return false;
    q.erase(it);
    return true;
}

void TileEmitter::PopTypeFromLevel(const std::string& color, int count) {
    for (int k = 0; k < count; ++k)
        if (!PopTypeFromQueue(0, color))
            throw InvalidOperationException("На уровне нет плиток `" + color + "` для успешного матча");
}

bool TileEmitter::AddColorUsageWithCarry(int have, int count, const std::string& color) {
    // A fresh tile may continue a started colour, whose old marker is then removed and counted:
    // one new A with A in queue 2 gives have = 2 and r = 0, so no marker remains.
    for (int q = have + 1; q <= 2; ++q)
        if (PopTypeFromQueue(q, color)) have += q;
    const int r = (count + have) % 3;
    if (r != 0) _queues[r].push_back(color);
    return true;
}

std::vector<std::pair<std::string, int>> TileEmitter::SanityCheck() const {
    std::vector<std::pair<std::string, int>> counts;
    // Once drawing starts, open triples show up too: three A with one taken are reported as 2.
    for (const auto& c : _queues[0]) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == c; });
        if (it == counts.end()) counts.emplace_back(c, 1);
        else ++it->second;
    }
    std::vector<std::pair<std::string, int>> out;
    for (auto& p : counts)
        if (p.second % 3 != 0) out.push_back(std::move(p));
    return out;
}

void TileEmitter::Clear() {
    _shelf.Clear();
    for (auto& q : _queues) q.clear();
    _outputQueue = {};
}

}  // namespace qb
