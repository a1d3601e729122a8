#pragma once
// The save file format: entity records (arrays of component objects) as one MS-NRBF message, and
// back. Reading treats the bytes as untrusted: the class resolver lets through only the component
// classes of the saved contexts, the classes the codecs know, the runtime library's collection
// and value classes, and the names older builds used (rewritten) or retired (read as a placeholder).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/ecs/types.h"
#include "foundation/nrbf/reader.h"
#include "services/service_interfaces.h"

namespace qb {

/// A component class that is not serialisable and belongs to no context: retired classes are read
/// as it, and the loads skip it.
struct NonSerializableComponent : ecs::IComponent {};

/// Supplied for a class that is not serialisable: writes nothing, and leaves a read object as
/// created (no field set).
class NullSurrogate {
public:
    static NullSurrogate& Instance();
};

/// Chooses the surrogate of a class while reading: the null surrogate for a class that is not
/// serialisable, none for a serialisable one. Chaining is not supported.
class NonSerializableSurrogateSelector {
public:
    /// nullptr for a serialisable class.
    NullSurrogate* GetSurrogate(ecs::Type type) const;
    /// NotImplementedException.
    void ChainSelector(NonSerializableSurrogateSelector* selector);
    /// NotImplementedException.
    NonSerializableSurrogateSelector* GetNextSelector() const;
};

/// The class resolver used while reading a store.
class MigrateSerializationBinder {
public:
    /// The class the stream's (library, class) is read as; nullopt refuses it (the read fails).
    std::optional<nrbf::TypeName> BindToType(const std::string& assemblyName, const std::string& typeName) const;
    /// The rewriting rules alone, on "class, library" text.
    static std::string Rewrite(std::string qualifiedName);
    /// This binder in the reader's form.
    nrbf::Binder AsBinder() const;
};

/// The component class of a saved context (or the placeholder) named `className`; nullptr when none.
ecs::Type FindSavedComponentClass(const std::string& className);

/// The message for the records (components in record order, their saved fields through the codecs).
std::vector<std::uint8_t> SerializeEntityRecords(const EntityRecords& records);

/// What a read left out, one line each: "CoinsComponent.amount: expected Int32",
/// "PermLevelComponent.value: missing", "PermLevelComponent.valuf: no such field".
using DroppedItems = std::vector<std::string>;

/// Reads a message into records of new component objects. Throws nrbf::ReadError (or another
/// qb::Exception) when the bytes are no store: malformed, a refused class, a root that is not an
/// array of component arrays. A field whose value does not fit, or that is missing, keeps its
/// default; it and any member the class does not have are noted in `dropped`. Placeholders of
/// retired classes are no loss and are not noted.
EntityRecords DeserializeEntityRecords(std::span<const std::uint8_t> bytes, DroppedItems* dropped = nullptr);

}  // namespace qb
