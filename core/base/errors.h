/*
 * Message-carrying exception types that differ only in their type, so a catch site picks its case
 * by class and reads the text through what(). Exception is the common base and hands the text to
 * std::runtime_error. Because handlers are tried in order, one for a derived type must stand
 * before one for its base.
 */
#pragma once
// The exception kinds the game's rules tell apart, named after their .NET counterparts
// because messages and catch sites follow them.
#include <stdexcept>
#include <string>

namespace qb {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Catching this also catches the null and out-of-range kinds below. IndexOutOfRangeException is
// not among them, as it derives straight from Exception.
class ArgumentException : public Exception {
public:
    using Exception::Exception;
};

class ArgumentNullException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
};

class InvalidOperationException : public Exception {
public:
    using Exception::Exception;
};

class NotImplementedException : public Exception {
public:
    using Exception::Exception;
};

class NotSupportedException : public Exception {
public:
    using Exception::Exception;
};

class KeyNotFoundException : public Exception {
public:
    using Exception::Exception;
};

// JsonReader::TryParse turns this type alone into a nullopt result; anything else thrown inside it
// still reaches the caller.
class FormatException : public Exception {
public:
    using Exception::Exception;
};

class IndexOutOfRangeException : public Exception {
public:
    using Exception::Exception;
};

class MissingMemberException : public Exception {
public:
    using Exception::Exception;
};

class OverflowException : public Exception {
public:
    // Declared by hand because Exception's inherited constructor has no default message to offer.
    explicit OverflowException(const std::string& message = "Arithmetic operation resulted in an overflow.")
        : Exception(message) {}
};

class DivideByZeroException : public Exception {
public:
    explicit DivideByZeroException(const std::string& message = "Attempted to divide by zero.") : Exception(message) {}
};

class InvalidCastException : public Exception {
public:
    explicit InvalidCastException(const std::string& message = "Specified cast is not valid.") : Exception(message) {}
};

/// A value stored or read as a type the slot cannot hold.
class ArrayTypeMismatchException : public Exception {
public:
    explicit ArrayTypeMismatchException(
        const std::string& message = "Attempted to access an element as a type incompatible with the array.")
        : Exception(message) {}
};

}  // namespace qb
