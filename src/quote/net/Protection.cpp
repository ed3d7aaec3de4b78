/*
 * Chains coders: with A in front of B, encoding yields B(A(data)) and decoding undoes B before A.
 * A coder with none behind it runs just its own CodeOwn step.
 */
#include "quote/net/Protection.h"

namespace quote {

TProtection::TProtection(std::unique_ptr<TProtection> protection)
    : protection_(std::move(protection))
{
}

TProtection::~TProtection() = default;

QByteArray TProtection::CodeBuffer(const QByteArray& data, Action action)
{
    if (action == Action::Encode) {
        QByteArray coded = CodeOwn(data, action);
        return protection_ ? protection_->CodeBuffer(coded, action) : coded;
    }
    QByteArray inner = protection_ ? protection_->CodeBuffer(data, action) : data;
    return CodeOwn(inner, action);
}

} // namespace quote
