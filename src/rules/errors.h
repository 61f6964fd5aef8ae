#pragma once
// The program's error types. Handlers do not catch these; the application's
// dispatcher reports whatever leaves a handler in the error box and carries on.

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A text that is not a valid integer, and the like.
class EConvertError : public Exception {
    using Exception::Exception;
};

// A file that cannot be created, written, opened or read; the message names the file.
class EFileError : public Exception {
    using Exception::Exception;
};
class EFCreateError : public EFileError {
    using EFileError::EFileError;
};
class EFOpenError : public EFileError {
    using EFileError::EFileError;
};

// An operating-system query that failed (for example the cursor position).
class EOSError : public Exception {
    using Exception::Exception;
};

// A resource that cannot be had, such as an image too large to allocate.
class EOutOfResources : public Exception {
    using Exception::Exception;
};

// An operation the current state does not allow, such as showing a visible form modally.
class EInvalidOperation : public Exception {
    using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception {
    using Exception::Exception;
};
