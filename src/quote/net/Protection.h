#pragma once
// Coder chain of the quotation transport. A coder codes a whole buffer and hands the result
// to the coder chained behind it; decoding runs the chain in reverse order, so the coder
// behind is undone first.
#include "quote/VemkoException.h"

#include <QByteArray>
#include <memory>

namespace quote {

// The coder chain's own error (compression, expansion, damaged data). Code 1 is a
// compression or expansion failure.
class EProtection : public Exception {
public:
    explicit EProtection(const QString& message, int code = 1)
        : Exception(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

class TProtection {
public:
    enum class Action { Encode, Decode };

    explicit TProtection(std::unique_ptr<TProtection> protection = nullptr);
    virtual ~TProtection();

    TProtection(const TProtection&) = delete;
    TProtection& operator=(const TProtection&) = delete;

    // The coder chained behind this one (none at the end of the chain).
    TProtection* Protection() const { return protection_.get(); }

    // Codes all of Data through this coder and the chain behind it.
    QByteArray CodeBuffer(const QByteArray& data, Action action);
    QByteArray Encode(const QByteArray& data) { return CodeBuffer(data, Action::Encode); }
    QByteArray Decode(const QByteArray& data) { return CodeBuffer(data, Action::Decode); }

protected:
    // This coder's own step, without the chain.
    virtual QByteArray CodeOwn(const QByteArray& data, Action action) = 0;

private:
    std::unique_ptr<TProtection> protection_;
};

} // namespace quote
