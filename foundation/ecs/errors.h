#pragma once
// The framework's errors: every one carries a message and a hint that says how to avoid it.
#include <exception>
#include <string>

namespace qb::ecs {

/// Base of every framework error. what() is the message, a line break and the hint.
class EntitasException : public std::exception {
public:
    EntitasException(std::string message, std::string hint);
    const char* what() const noexcept override { return what_.c_str(); }
    const std::string& message() const { return message_; }
    const std::string& hint() const { return hint_; }

private:
    std::string message_;
    std::string hint_;
    std::string what_;
};

/// Adding a component at an index that is taken.
class EntityAlreadyHasComponentException : public EntitasException {
public:
    EntityAlreadyHasComponentException(int index, const std::string& message, const std::string& hint);
    int index() const { return index_; }

private:
    int index_;
};

/// Reading, removing or replacing-away a component that is absent.
class EntityDoesNotHaveComponentException : public EntitasException {
public:
    EntityDoesNotHaveComponentException(int index, const std::string& message, const std::string& hint);
    int index() const { return index_; }

private:
    int index_;
};

/// Changing or destroying an entity that has been destroyed.
class EntityIsNotEnabledException : public EntitasException {
public:
    explicit EntityIsNotEnabledException(const std::string& message);
};

/// Releasing the last reference of an entity that is still alive.
class EntityIsNotDestroyedException : public EntitasException {
public:
    explicit EntityIsNotDestroyedException(const std::string& message);
};

/// Retain/release misuse (retain count would drop below zero).
class EntityIsNotRetainedByOwnerException : public EntitasException {
public:
    explicit EntityIsNotRetainedByOwnerException(const std::string& message);
};

/// A group asked for its single entity holds more than one.
class GroupSingleEntityException : public EntitasException {
public:
    GroupSingleEntityException(const std::string& message, const std::string& hint);
};

/// A primary index asked to hold a second entity under an equal key.
class EntityIndexException : public EntitasException {
public:
    EntityIndexException(const std::string& message, const std::string& hint);
};

/// An entity index name that is not registered, or registered twice.
class ContextEntityIndexException : public EntitasException {
public:
    ContextEntityIndexException(const std::string& message, const std::string& hint);
};

/// Destroying all entities while some are still retained by collectors or other owners.
class ContextStillHasRetainedEntitiesException : public EntitasException {
public:
    ContextStillHasRetainedEntitiesException(const std::string& message, const std::string& hint);
};

/// A context built with a component count that its information record does not match, and similar misuse.
class ContextInfoException : public EntitasException {
public:
    ContextInfoException(const std::string& message, const std::string& hint);
};

}  // namespace qb::ecs
