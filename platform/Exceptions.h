#pragma once

// The platform's exception types. All derive from std::exception with a readable what().

#include <QString>

#include <exception>
#include <string>

namespace plat {

class Exception : public std::exception {
public:
    explicit Exception(const QString& message) : message_(message), utf8_(message.toStdString()) {}
    const char* what() const noexcept override { return utf8_.c_str(); }
    const QString& Message() const { return message_; }

private:
    QString message_;
    std::string utf8_;
};

// The silent abort: ends the current action without any message.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// A text or value that does not convert (for example "xyz" read as a number).
class EConvertError : public Exception {
    using Exception::Exception;
};

// An operating-system call that failed; carries the system's error code.
class EOSError : public Exception {
public:
    explicit EOSError(const QString& message, int code = 0) : Exception(message), code_(code) {}
    int ErrorCode() const { return code_; }

private:
    int code_;
};

// A file or folder operation that failed (create, read, write, delete).
class EInOutError : public Exception {
    using Exception::Exception;
};

// A floating-point calculation that has no result (a division by zero, a value out of range).
class EMathError : public Exception {
    using Exception::Exception;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError(QStringLiteral("Floating point division by zero")) {}
};

// Raises EAbort.
[[noreturn]] inline void Abort() { throw EAbort(); }

}  // namespace plat
