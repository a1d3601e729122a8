#pragma once
// How each C++ field type of a saved component becomes a value of the save file's object graph
// and back. One codec per field type (std::type_index of the field); the built-in ones cover every
// type the saved contexts use. Records that other layers define (live-event settings, offer-chain
// slots, level balances) are registered by those layers with RegisterRecord.
//
// Reading is defensive: a value that does not fit its field (another primitive type, another
// class, a bad date) is refused with a message and the field keeps its default.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/nrbf/runtime_types.h"
#include "foundation/nrbf/value.h"

namespace qb {

class SaveWriter;
class SaveReader;

/// The codec of one C++ type.
struct ValueCodec {
    /// The member type a null takes, and the element type of collections of this type.
    nrbf::TypeInfo declared;
    /// The value of `*object` (a T) in the graph.
    std::function<nrbf::Value(SaveWriter&, const void* object)> write;
    /// Reads `value` into `*object` (a T); false with a reason in the reader when it does not fit.
    std::function<bool(SaveReader&, const nrbf::Value& value, void* object)> read;
    /// `*dst = *src` for two T.
    void (*copy)(void* dst, const void* src) = nullptr;
};

/// Builds the values of one message; one per save.
class SaveWriter {
public:
    explicit SaveWriter(nrbf::Graph& graph) : graph_(graph), runtime_(graph) {}
    nrbf::Graph& graph() { return graph_; }
    nrbf::RuntimeTypes& runtime() { return runtime_; }

    /// The value of an object of a registered type; throws qb::ArgumentException when the type has no codec.
    nrbf::Value Write(std::type_index type, const void* object);
    template <class T>
    nrbf::Value Write(const T& object) {
        return Write(typeid(T), &object);
    }
    /// Adds a member for a field of a registered type (typed after its value, a null after its declared type).
    void AddMember(nrbf::ObjectNode& node, const std::string& name, std::type_index type, const void* object);
    template <class T>
    void AddMember(nrbf::ObjectNode& node, const std::string& name, const T& object) {
        AddMember(node, name, typeid(T), &object);
    }

private:
    nrbf::Graph& graph_;
    nrbf::RuntimeTypes runtime_;
};

/// Reads values of one message.
class SaveReader {
public:
    /// Reads into `*object`; false (with reason()) when the value does not fit or the type has no codec.
    bool Read(std::type_index type, const nrbf::Value& value, void* object);
    template <class T>
    bool Read(const nrbf::Value& value, T& object) {
        return Read(typeid(T), value, &object);
    }
    /// Reads the member `name` of `node` into `*object`: a missing member leaves it as it is and
    /// is noted (TakeMissing).
    bool ReadMember(const nrbf::ObjectNode& node, std::string_view name, std::type_index type, void* object);
    template <class T>
    bool ReadMember(const nrbf::ObjectNode& node, std::string_view name, T& object) {
        return ReadMember(node, name, typeid(T), &object);
    }

    /// Refuses the value being read: records why (the first reason is kept) and returns false.
    bool Refuse(std::string reason);
    const std::string& reason() const { return reason_; }
    void ClearReason() { reason_.clear(); }
    /// The members found missing so far ("Class.member"), and forgets them.
    std::vector<std::string> TakeMissing() { return std::exchange(missing_, {}); }
    /// Notes a member the value should have had ("Class.member"); reading goes on.
    void NoteMissing(std::string member) { missing_.push_back(std::move(member)); }

private:
    std::string reason_;
    std::vector<std::string> missing_;
};

/// A record class of another layer held through std::shared_ptr<const I> (or <I>): how to write a
/// non-null record and read one back. Classes it reads must be named in `classes` so that the
/// binder lets them through.
template <class Ptr>
struct RecordCodec {
    nrbf::TypeInfo declared;  ///< the member type of a null record
    std::function<nrbf::Value(SaveWriter&, const Ptr&)> write;
    std::function<Ptr(SaveReader&, const nrbf::ObjectNode&)> read;  ///< nullptr: refused (with reason)
    std::vector<std::pair<std::string, std::string>> classes;       ///< (library simple name, class name)
};

/// The process-wide codec table.
class SaveCodecs {
public:
    /// The codec of a type; nullptr when none is registered.
    static const ValueCodec* Find(std::type_index type);
    /// Registers (or replaces) the codec of T.
    template <class T>
    static void Register(ValueCodec codec) {
        codec.copy = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
        Set(typeid(T), std::move(codec));
    }
    /// Registers the record codec of a pointer type (std::shared_ptr<const I>); replaces the
    /// built-in one, which writes such records as null with an error.
    template <class Ptr>
    static void RegisterRecord(RecordCodec<Ptr> record);
    /// A List`1 of T (T must have a codec when this is called).
    template <class T>
    static void RegisterList();

    /// Lets the binder accept a class of a library besides the components and built-in classes.
    static void AllowClass(std::string_view librarySimpleName, std::string_view className);
    /// Whether a class (after the binder's rewriting) was allowed by a codec.
    static bool IsAllowedClass(std::string_view librarySimpleName, std::string_view className);

private:
    static void Set(std::type_index type, ValueCodec codec);
};

/// The simple name of a library's full name ("ZRLib" of "ZRLib, Version=...").
std::string_view LibrarySimpleName(std::string_view library);

/// Writes a List`1 of a registered element type.
nrbf::Value WriteList(SaveWriter& writer, std::type_index elementType, std::size_t count,
                      const std::function<const void*(std::size_t)>& element);
/// Reads a List`1 (or a plain array) of a registered element type: `append` gets each element read.
bool ReadList(SaveReader& reader, const nrbf::Value& value, std::type_index elementType,
              const std::function<void*()>& append);

template <class T>
void SaveCodecs::RegisterList() {
    const ValueCodec* element = Find(typeid(T));
    ValueCodec codec;
    codec.declared = nrbf::TypeInfo::cls("System.Collections.Generic.List`1[[" + nrbf::qualifiedName(element->declared) + "]]");
    codec.write = [](SaveWriter& w, const void* object) {
        const auto& list = *static_cast<const std::vector<T>*>(object);
        return WriteList(w, typeid(T), list.size(), [&](std::size_t i) -> const void* {
            if constexpr (std::is_same_v<T, bool>) {
                static thread_local bool item;
                item = list[i];
                return &item;
            } else {
                return &list[i];
            }
        });
    };
    codec.read = [](SaveReader& r, const nrbf::Value& value, void* object) {
        auto& list = *static_cast<std::vector<T>*>(object);
        std::vector<T> read;
        if constexpr (std::is_same_v<T, bool>) {
            std::vector<std::unique_ptr<bool>> items;
            const bool ok = ReadList(r, value, typeid(bool), [&]() -> void* {
                items.push_back(std::make_unique<bool>(false));
                return items.back().get();
            });
            if (!ok) return false;
            for (const auto& b : items) read.push_back(*b);
        } else {
            std::vector<std::unique_ptr<T>> items;
            const bool ok = ReadList(r, value, typeid(T), [&]() -> void* {
                items.push_back(std::make_unique<T>());
                return items.back().get();
            });
            if (!ok) return false;
            read.reserve(items.size());
            for (auto& item : items) read.push_back(std::move(*item));
        }
        list = std::move(read);
        return true;
    };
    Register<std::vector<T>>(std::move(codec));
}

template <class Ptr>
void SaveCodecs::RegisterRecord(RecordCodec<Ptr> record) {
    for (const auto& [library, cls] : record.classes) AllowClass(library, cls);
    ValueCodec codec;
    codec.declared = record.declared;
    auto shared = std::make_shared<RecordCodec<Ptr>>(std::move(record));
    codec.write = [shared](SaveWriter& w, const void* object) -> nrbf::Value {
        const Ptr& ptr = *static_cast<const Ptr*>(object);
        if (!ptr) return nullptr;
        return shared->write(w, ptr);
    };
    codec.read = [shared](SaveReader& r, const nrbf::Value& value, void* object) {
        Ptr& ptr = *static_cast<Ptr*>(object);
        if (value.isNull()) {
            ptr = nullptr;
            return true;
        }
        const nrbf::ObjectNode* node = value.asObject();
        if (node == nullptr) return r.Refuse("a record is not an object");
        Ptr read = shared->read(r, *node);
        if (!read) return r.Refuse(r.reason().empty() ? "record " + node->className + " refused" : r.reason());
        ptr = std::move(read);
        return true;
    };
    Register<Ptr>(std::move(codec));
}

}  // namespace qb
