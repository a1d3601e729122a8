#pragma once
// A directed graph over the vertices 0..n-1 with a fixed vertex count, stored as two sets of
// bit rows (out-edges and in-edges). A row keeps only the words between its lowest and highest
// edge, so a graph whose vertices have few, nearby neighbours costs memory and time in its
// edges, not in the square of its vertices. At most one edge per ordered pair; out-edges
// enumerate by ascending target, in-edges by ascending source, all edges by source then
// target. Copying is a plain copy of the rows' words and their table.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace qb::graph {

/// An edge is a value: its source and target vertex.
struct Edge {
    int Source = 0;
    int Target = 0;
    int source() const { return Source; }
    int target() const { return Target; }
    bool operator==(const Edge&) const = default;
};

/// The graph's own failures (bad vertex, duplicate edge).
class GraphException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// Words of one bit row.
using BitWord = std::uint64_t;
constexpr int kBitsPerWord = 64;

/// Iterates the set bits of one row in ascending order.
class BitIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = int;
    BitIterator() = default;
    BitIterator(const BitWord* words, int wordCount, int wordIndex, BitWord current, int firstWord = 0)
        : words_(words), wordCount_(wordCount), wordIndex_(wordIndex), firstWord_(firstWord), current_(current) {
        Settle();
    }
    int operator*() const { return (firstWord_ + wordIndex_) * kBitsPerWord + std::countr_zero(current_); }
    BitIterator& operator++() {
        current_ &= current_ - 1;
        Settle();
        return *this;
    }
    BitIterator operator++(int) {
        BitIterator copy = *this;
        ++*this;
        return copy;
    }
    bool operator==(const BitIterator& other) const {
        return wordIndex_ == other.wordIndex_ && current_ == other.current_;
    }

private:
    void Settle() {
        while (current_ == 0 && wordIndex_ < wordCount_) {
            ++wordIndex_;
            current_ = wordIndex_ < wordCount_ ? words_[wordIndex_] : 0;
        }
    }
    const BitWord* words_ = nullptr;
    int wordCount_ = 0;
    int wordIndex_ = 0;
    int firstWord_ = 0;
    BitWord current_ = 0;
};

/// The set bits of one row as a range of vertex numbers. The row holds the words
/// firstWord() .. firstWord() + wordCount() - 1 of the full row (words() points at the first);
/// every other word is zero.
class BitRange {
public:
    BitRange(const BitWord* words, int wordCount, int firstWord = 0)
        : words_(words), wordCount_(wordCount), firstWord_(firstWord) {}
    BitIterator begin() const {
        return BitIterator(words_, wordCount_, 0, wordCount_ > 0 ? words_[0] : 0, firstWord_);
    }
    BitIterator end() const { return BitIterator(words_, wordCount_, wordCount_, 0, firstWord_); }
    bool empty() const {
        for (int i = 0; i < wordCount_; ++i)
            if (words_[i] != 0) return false;
        return true;
    }
    int size() const {
        int n = 0;
        for (int i = 0; i < wordCount_; ++i) n += std::popcount(words_[i]);
        return n;
    }
    const BitWord* words() const { return words_; }
    int wordCount() const { return wordCount_; }
    int firstWord() const { return firstWord_; }
    /// Word w of the full row (zero outside the stored ones).
    BitWord Word(int w) const {
        const int i = w - firstWord_;
        return i >= 0 && i < wordCount_ ? words_[i] : 0;
    }
    /// Whether any bit of this row is set in the full row bits (one word per 64 vertices).
    bool Meets(const BitWord* bits) const {
        for (int i = 0; i < wordCount_; ++i)
            if (words_[i] & bits[firstWord_ + i]) return true;
        return false;
    }

private:
    const BitWord* words_;
    int wordCount_;
    int firstWord_;
};

/// Edges of one row: out-edges (fixed source) or in-edges (fixed target).
class EdgeRange {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Edge;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Edge;
        iterator() = default;
        iterator(BitIterator it, int fixed, bool fixedIsSource) : it_(it), fixed_(fixed), fixedIsSource_(fixedIsSource) {}
        Edge operator*() const { return fixedIsSource_ ? Edge{fixed_, *it_} : Edge{*it_, fixed_}; }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        iterator operator++(int) {
            iterator copy = *this;
            ++it_;
            return copy;
        }
        bool operator==(const iterator& other) const { return it_ == other.it_; }

    private:
        BitIterator it_;
        int fixed_ = 0;
        bool fixedIsSource_ = true;
    };
    EdgeRange(BitRange bits, int fixed, bool fixedIsSource) : bits_(bits), fixed_(fixed), fixedIsSource_(fixedIsSource) {}
    iterator begin() const { return iterator(bits_.begin(), fixed_, fixedIsSource_); }
    iterator end() const { return iterator(bits_.end(), fixed_, fixedIsSource_); }
    bool empty() const { return bits_.empty(); }
    int size() const { return bits_.size(); }

private:
    BitRange bits_;
    int fixed_;
    bool fixedIsSource_;
};

class BidirectionalMatrixGraph {
public:
    BidirectionalMatrixGraph() = default;
    /// A graph of vertexCount vertices (0..vertexCount-1) and no edges.
    explicit BidirectionalMatrixGraph(int vertexCount);
    /// A graph of vertexCount vertices and these edges, given by ascending source then target
    /// (as Edges() lists them), each row laid out once; edges out of order, repeated or with a
    /// foreign vertex throw GraphException.
    static BidirectionalMatrixGraph FromSortedEdges(int vertexCount, const std::vector<Edge>& edges);

    static constexpr bool IsDirected() { return true; }

    int VertexCount() const { return vertexCount_; }
    bool IsVerticesEmpty() const { return vertexCount_ == 0; }
    bool ContainsVertex(int v) const { return v >= 0 && v < vertexCount_; }
    /// The vertices 0..n-1 in order.
    std::vector<int> Vertices() const;

    int EdgeCount() const { return edgeCount_; }
    bool IsEdgesEmpty() const { return edgeCount_ == 0; }
    bool ContainsEdge(int source, int target) const;
    bool ContainsEdge(const Edge& e) const { return ContainsEdge(e.Source, e.Target); }

    /// Adds source -> target; a bad vertex or an existing edge throws GraphException.
    void AddEdge(int source, int target);
    void AddEdge(const Edge& e) { AddEdge(e.Source, e.Target); }
    /// Adds the edge unless it exists; returns whether it was added.
    bool TryAddEdge(int source, int target);
    /// Removes the edge; false when it was not there.
    bool RemoveEdge(int source, int target);
    bool RemoveEdge(const Edge& e) { return RemoveEdge(e.Source, e.Target); }
    /// Removes the in-edges of target for which the predicate holds; returns how many.
    int RemoveInEdgeIf(int target, const std::function<bool(const Edge&)>& predicate);
    /// Removes the out-edges of source for which the predicate holds; returns how many.
    int RemoveOutEdgeIf(int source, const std::function<bool(const Edge&)>& predicate);
    void ClearInEdges(int target);
    void ClearOutEdges(int source);
    void ClearEdges(int v) {
        ClearInEdges(v);
        ClearOutEdges(v);
    }

    EdgeRange OutEdges(int v) const { return EdgeRange(OutBits(v), v, true); }
    EdgeRange InEdges(int v) const { return EdgeRange(InBits(v), v, false); }
    int OutDegree(int v) const { return OutBits(v).size(); }
    int InDegree(int v) const { return InBits(v).size(); }
    bool IsOutEdgesEmpty(int v) const { return OutBits(v).empty(); }
    bool IsInEdgesEmpty(int v) const { return InBits(v).empty(); }
    /// Every edge, by ascending source then target.
    std::vector<Edge> Edges() const;

    /// The raw rows, for bitset algorithms: targets of v's out-edges, sources of v's in-edges.
    BitRange OutBits(int v) const {
        CheckVertex(v);
        return out_.Bits(v);
    }
    BitRange InBits(int v) const {
        CheckVertex(v);
        return in_.Bits(v);
    }
    /// Words of a full row (ceil(n / 64)), for callers' own per-vertex bit sets.
    int WordsPerRow() const { return words_; }

    /// Same vertex count and the same edges.
    bool operator==(const BidirectionalMatrixGraph& other) const;

private:
    // One direction's rows: each row's stored words sit together in one pool. A row that must
    // widen moves to the pool's end (in place when it is already there); the pool is packed
    // again once more than half of it is left behind.
    struct Row {
        std::size_t at = 0;
        int first = 0;
        int count = 0;
    };
    struct Rows {
        std::vector<Row> rows;
        std::vector<BitWord> pool;
        std::size_t unused = 0;
        BitRange Bits(int v) const {
            const Row& r = rows[static_cast<std::size_t>(v)];
            return BitRange(r.count > 0 ? pool.data() + r.at : nullptr, r.count, r.first);
        }
        bool Test(int v, int bit) const {
            const Row& r = rows[static_cast<std::size_t>(v)];
            const int i = bit / kBitsPerWord - r.first;
            return i >= 0 && i < r.count && ((pool[r.at + static_cast<std::size_t>(i)] >> (bit % kBitsPerWord)) & 1u);
        }
        void Set(int v, int bit);
        void Clear(int v, int bit) {
            const Row& r = rows[static_cast<std::size_t>(v)];
            const int i = bit / kBitsPerWord - r.first;
            if (i >= 0 && i < r.count) pool[r.at + static_cast<std::size_t>(i)] &= ~(BitWord{1} << (bit % kBitsPerWord));
        }
        /// Forgets row v's words (it becomes empty).
        void Drop(int v) {
            Row& r = rows[static_cast<std::size_t>(v)];
            unused += static_cast<std::size_t>(r.count);
            r = Row{};
        }
        void Pack();
    };

    void CheckVertex(int v) const {
        if (v < 0 || v >= vertexCount_)
            throw GraphException("vertex " + std::to_string(v) + " is not in the graph of " +
                                 std::to_string(vertexCount_) + " vertices");
    }

    int vertexCount_ = 0;
    int words_ = 0;
    int edgeCount_ = 0;
    Rows out_;
    Rows in_;
};

}  // namespace qb::graph
