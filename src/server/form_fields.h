#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <optional>

namespace tuvrak {

// The fields of a form (application/x-www-form-urlencoded): name=value pairs joined by "&", "+"
// for a space and "%XX" for any byte. A name given again wins over the one before, so a body read
// after the query string wins over it.
class FormFields {
public:
    // False when text is no form encoding (a "%" without two hex digits after it); the fields read
    // before it stay.
    bool parse(QByteArrayView text);
    void add(const QByteArray& name, const QByteArray& value);
    std::optional<QByteArray> value(QByteArrayView name) const;

private:
    QHash<QByteArray, QByteArray> fields_;
};

}  // namespace tuvrak
