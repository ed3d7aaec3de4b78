#pragma once
// Exceptions of the quotation client. Every error raised by the client derives from
// quote::Exception (itself a std::runtime_error), so callers can catch them all in one place
// and show message() with their own lead text.
#include <QString>
#include <stdexcept>

namespace quote {

class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Misuse of lists, invalid field values, licence-number mismatch.
class EVemkoException : public Exception {
public:
    using Exception::Exception;
};

// Errors while composing a request or reading a reply.
class EVemkoWizardException : public EVemkoException {
public:
    using EVemkoException::EVemkoException;
};

// General-purpose errors of the client's helpers: a text that is not a number or a date, an
// object assigned from one of another class.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A sorted name list refused a name it already holds.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

// A list was asked for an index it does not have.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A system resource the client asked for (a file's version text) is not available.
class EOSError : public Exception {
public:
    using Exception::Exception;
};

} // namespace quote
