#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <array>
#include <cstring>

namespace tuvrak {

// The number and date texts the program shows and writes, in a given locale (the user's by default).
class ValueText {
public:
    explicit ValueText(const QLocale& locale = QLocale());

    // "0.00": at least one integer digit, two decimals, rounded, no group separators.
    QString fixed2(double value) const;
    // Room that writeFixed2 needs at most, whatever the value and the locale.
    static constexpr int Fixed2MaxBytes = 1024;
    // Writes the text of fixed2 as UTF-8 at out, which has room for Fixed2MaxBytes, and returns
    // its end. Fast enough for a CSV file of millions of values.
    char* writeFixed2(char* out, double value) const;
    // Whole numbers without separators.
    QString whole(double value) const;
    // The general date-and-time text: short date and time with seconds; the date alone at 00:00:00.
    QString dateTime(const QDateTime& utc) const;
    // The value box text of a channel value: date-time for channel 0, "0.00" for 1 and 2, whole for 3.
    QString channelText(int channel, double value) const;

    const QLocale& locale() const { return locale_; }

private:
    QLocale locale_;
    QString dateFormat_;
    QString timeFormat_;
    // A locale's decimal point or minus sign as UTF-8, kept in place for writeFixed2's fixed copies.
    struct ShortText {
        explicit ShortText(const QByteArray& text);
        bool fits() const { return length <= qsizetype(sizeof(bytes)); }
        char* writeTo(char* out) const
        {
            std::memcpy(out, bytes.data(), bytes.size());
            return out + length;
        }
        std::array<char, 8> bytes{};
        qsizetype length;
    };
    ShortText decimalPoint_;
    ShortText minusSign_;
    // writeFixed2 makes its own digits only where the locale's are 0 to 9 and its signs are short.
    bool fastTexts_;
};

}  // namespace tuvrak
