/*
 * Decodes a form-encoded byte string into name/value pairs held in a hash. parse splits the text
 * on '&' and '=', decode undoes '+' and '%XX', and add stores each pair, so a later duplicate name
 * replaces the earlier value.
 */
#include "server/form_fields.h"

namespace tuvrak {

namespace {
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Clears out first, so a failed decode leaves no bytes from the previous field. "a%2Bb+c" yields
// "a+b c"; a '%' with fewer than two hex digits after it returns false.
bool decode(QByteArrayView text, QByteArray& out)
{
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            const int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
            if (low < 0)
                return false;
            out += char(high * 16 + low);
            i += 2;
        }
    }
    return true;
}
}  // namespace

bool FormFields::parse(QByteArrayView text)
{
    QByteArray name;
    QByteArray value;
    while (!text.isEmpty()) {
        const qsizetype end = text.indexOf('&');
        const QByteArrayView pair = end < 0 ? text : text.first(end);
        text = end < 0 ? QByteArrayView() : text.sliced(end + 1);
        // Empty pairs, as in "a=1&&b=2", are skipped; a pair without '=' gets an empty value.
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        if (!decode(equals < 0 ? pair : pair.first(equals), name)
            || !decode(equals < 0 ? QByteArrayView() : pair.sliced(equals + 1), value))
            return false;
        add(name, value);
    }
    return true;
}

void FormFields::add(const QByteArray& name, const QByteArray& value)
{
    fields_.insert(name, value);
}

std::optional<QByteArray> FormFields::value(QByteArrayView name) const
{
    const auto it = fields_.constFind(name.toByteArray());
    if (it == fields_.cend())
        return std::nullopt;
    return *it;
}

}  // namespace tuvrak
