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

}  // namespace qb
