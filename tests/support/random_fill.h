#pragma once
// Random record contents for round-trip tests: random bytes, with text fields holding
// random texts of random length (sometimes filling the field without a terminator) and
// random bytes after their terminator.
#include <algorithm>
#include <cstdint>
#include <random>
#include <span>

#include <QString>

#include "image/text_fields.h"

namespace kyr::test {

class RandomFill {
public:
    explicit RandomFill(unsigned seed) : rng_(seed) {}

    void bytes(std::span<uint8_t> out) {
        for (auto& b : out) b = uint8_t(rng_());
    }
    int number(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A text of `length` characters drawn from `alphabet`.
    QString text(int length, const QString& alphabet) {
        QString t;
        for (int k = 0; k < length; ++k) t += alphabet[number(0, int(alphabet.size()) - 1)];
        return t;
    }

    // A narrow field of n + 1 bytes: up to n + 1 characters (n + 1 = no terminator), and
    // random bytes after the terminator.
    void narrowField(uint8_t* field, int n, const QString& alphabet = narrowAlphabet()) {
        const int length = number(0, n + 1);
        const QByteArray b = ToCp1250(text(length, alphabet));
        for (int k = 0; k <= n; ++k) field[k] = uint8_t(rng_());
        for (int k = 0; k < b.size(); ++k) field[k] = uint8_t(b[k]);
        if (b.size() <= n) field[b.size()] = 0;
    }

    // A field of n + 1 bytes holding a dotted IPv4 address, or sometimes nothing, as the
    // program lets it be stored; random bytes after its zero.
    void addressField(uint8_t* field, int n) {
        for (int k = 0; k <= n; ++k) field[k] = uint8_t(rng_());
        const QByteArray b = number(0, 4) == 0 ? QByteArray()
                                               : QStringLiteral("%1.%2.%3.%4")
                                                     .arg(number(0, 255))
                                                     .arg(number(0, 255))
                                                     .arg(number(0, 255))
                                                     .arg(number(0, 255))
                                                     .toLatin1();
        for (int k = 0; k < b.size() && k < n; ++k) field[k] = uint8_t(b[k]);
        field[std::min<int>(int(b.size()), n)] = 0;
    }

    // A UTF-8 field of n + 1 bytes holding a valid text; random bytes after its zero.
    void utf8Field(uint8_t* field, int n) {
        for (int k = 0; k <= n; ++k) field[k] = uint8_t(rng_());
        const int target = number(0, n);
        QByteArray valid;
        for (;;) {
            const QByteArray next = text(1, narrowAlphabet()).toUtf8();
            if (valid.size() + next.size() > target) break;
            valid += next;
        }
        for (int k = 0; k < valid.size(); ++k) field[k] = uint8_t(valid[k]);
        field[valid.size()] = 0;
    }

    // Printable Windows-1250 characters (no controls, no no-break space), Polish letters included.
    static QString narrowAlphabet() {
        QString a;
        for (int c = 0x20; c < 0x7F; ++c) a += QChar(c);
        a += QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ€„”§°×ÄÖÜßČŠŽ");
        return a;
    }

    std::mt19937& engine() { return rng_; }

private:
    std::mt19937 rng_;
};

} // namespace kyr::test
