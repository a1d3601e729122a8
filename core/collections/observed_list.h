#pragma once
// A growable list that raises OnChanged (index, old, new) when an element is replaced through
// Set, and OnUpdated after every modifying call (also those that change nothing). Handlers see
// the list already changed; a handler that throws stops the rest and reaches the caller, the
// change staying made. Invalid positions throw before anything changes or is raised.
#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "core/base/errors.h"
#include "core/base/event.h"

namespace qb {

/// The non-generic base of every observed list.
class ObservedListBase {
protected:
    ObservedListBase() = default;
    ~ObservedListBase() = default;
};

template <class T>
class ObservedList : public ObservedListBase {
public:
    /// OnChangedT (index, oldValue, newValue).
    using OnChangedT = Event<int, const T&, const T&>;

    ObservedList() = default;
    template <class Seq>
    explicit ObservedList(const Seq& source) : _list(std::begin(source), std::end(source)) {}
    ObservedList(std::initializer_list<T> source) : _list(source) {}

    OnChangedT OnChanged;
    Event<> OnUpdated;

    const T& operator[](int index) const {
        CheckIndex(index);
        return _list[static_cast<std::size_t>(index)];
    }
    /// The indexer's write: OnChanged (index, old, value), then OnUpdated, even for an equal value.
    void Set(int index, T value) {
        CheckIndex(index);
        T old = _list[static_cast<std::size_t>(index)];
        _list[static_cast<std::size_t>(index)] = std::move(value);
        OnChanged.Invoke(index, old, _list[static_cast<std::size_t>(index)]);
        OnUpdated.Invoke();
    }
    int IndexOf(const T& item) const {
        auto it = std::find(_list.begin(), _list.end(), item);
        return it == _list.end() ? -1 : static_cast<int>(it - _list.begin());
    }
    void Insert(int index, T item) {
        if (index < 0 || index > Count()) throw ArgumentOutOfRangeException("Index must be within the bounds of the List. (Parameter 'index')");
        _list.insert(_list.begin() + index, std::move(item));
        OnUpdated.Invoke();
    }
    void RemoveAt(int index) {
        CheckIndex(index);
        _list.erase(_list.begin() + index);
        OnUpdated.Invoke();
    }
    int Count() const { return static_cast<int>(_list.size()); }
    bool IsReadOnly() const { return false; }
    void Add(T item) {
        _list.push_back(std::move(item));
        OnUpdated.Invoke();
    }
    void Clear() {
        _list.clear();
        OnUpdated.Invoke();
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    template <class Array>
    void CopyTo(Array& array, int arrayIndex) const {
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + _list.size() > std::size(array))
            throw ArgumentException("Destination array was not long enough. Check the destination index, length, and the array's lower bounds.");
        std::copy(_list.begin(), _list.end(), std::begin(array) + arrayIndex);
    }
    /// OnUpdated whether or not the item was there.
    bool Remove(const T& item) {
        int i = IndexOf(item);
        if (i >= 0) _list.erase(_list.begin() + i);
        OnUpdated.Invoke();
        return i >= 0;
    }
    template <class Seq>
    void InsertRange(int index, const Seq& collection) {
        if (index < 0 || index > Count()) throw ArgumentOutOfRangeException("Index must be within the bounds of the List. (Parameter 'index')");
        _list.insert(_list.begin() + index, std::begin(collection), std::end(collection));
        OnUpdated.Invoke();
    }
    template <class Seq>
    void AddRange(const Seq& collection) {
        _list.insert(_list.end(), std::begin(collection), std::end(collection));
        OnUpdated.Invoke();
    }
    /// OnUpdated whether or not anything matched.
    template <class Pred>
    void RemoveAll(Pred&& predicate) {
        _list.erase(std::remove_if(_list.begin(), _list.end(), std::forward<Pred>(predicate)), _list.end());
        OnUpdated.Invoke();
    }
    void RemoveRange(int index, int count) {
        if (index < 0 || count < 0) throw ArgumentOutOfRangeException("Non-negative number required.");
        if (Count() - index < count) throw ArgumentException("Offset and length were out of bounds for the array or count is greater than the number of elements from index to the end of the source collection.");
        _list.erase(_list.begin() + index, _list.begin() + index + count);
        OnUpdated.Invoke();
    }

    typename std::vector<T>::const_iterator begin() const { return _list.begin(); }
    typename std::vector<T>::const_iterator end() const { return _list.end(); }
    /// The wrapped list (what assets store).
    const std::vector<T>& list() const { return _list; }

private:
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count())
            throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection. (Parameter 'index')");
    }

    std::vector<T> _list;
};

}  // namespace qb
