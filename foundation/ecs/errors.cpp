/*
 * Builds the texts of the framework's exceptions. Each derived constructor hands its message and
 * hint to EntitasException, which joins them once into the string that what() returns. Some
 * classes first append a line stating the violated condition or supply a fixed hint, while the
 * others pass both texts through unchanged.
 */
#include "foundation/ecs/errors.h"

namespace qb::ecs {

// The combined text is stored so that what() can return a pointer that lives as long as the
// exception. It is built from the members, since the parameters have been moved from by then, and
// this relies on what_ being declared last. An empty hint adds no trailing line break.
EntitasException::EntitasException(std::string message, std::string hint)
    : message_(std::move(message)), hint_(std::move(hint)), what_(hint_.empty() ? message_ : message_ + "\n" + hint_) {}

// For index 3 the message gains the line "Entity already has a component at index 3!", and the
// hint follows it in what(). The index is also kept as a number, so a handler need not parse the
// text.
EntityAlreadyHasComponentException::EntityAlreadyHasComponentException(int index, const std::string& message,
                                                                       const std::string& hint)
    : EntitasException(message + "\nEntity already has a component at index " + std::to_string(index) + "!", hint),
      index_(index) {}

EntityDoesNotHaveComponentException::EntityDoesNotHaveComponentException(int index, const std::string& message,
                                                                         const std::string& hint)
    : EntitasException(message + "\nEntity does not have a component at index " + std::to_string(index) + "!", hint),
      index_(index) {}

EntityIsNotEnabledException::EntityIsNotEnabledException(const std::string& message)
    : EntitasException(message + "\nEntity is not enabled!",
                       "The entity has already been destroyed. You cannot modify destroyed entities.") {}

EntityIsNotDestroyedException::EntityIsNotDestroyedException(const std::string& message)
    : EntitasException(message + "\nEntity is not destroyed yet!",
                       "Did you manually call entity.Release(owner) yourself? If so, please don't :)") {}

EntityIsNotRetainedByOwnerException::EntityIsNotRetainedByOwnerException(const std::string& message)
    : EntitasException(message, "The entity must be retained before it is released.") {}

GroupSingleEntityException::GroupSingleEntityException(const std::string& message, const std::string& hint)
    : EntitasException(message, hint) {}

EntityIndexException::EntityIndexException(const std::string& message, const std::string& hint)
    : EntitasException(message, hint) {}

ContextEntityIndexException::ContextEntityIndexException(const std::string& message, const std::string& hint)
    : EntitasException(message, hint) {}

ContextStillHasRetainedEntitiesException::ContextStillHasRetainedEntitiesException(const std::string& message,
                                                                                   const std::string& hint)
    : EntitasException(message, hint) {}

ContextInfoException::ContextInfoException(const std::string& message, const std::string& hint)
    : EntitasException(message, hint) {}

}  // namespace qb::ecs
