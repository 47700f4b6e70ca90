#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

class QDateTime;

// A date and time with microsecond resolution.
//
// Stamps are kept as the wall-clock reading they were written with: a local stamp holds microseconds since
// 1970-01-01T00:00:00 *local* time (no zone conversion at all, so reading and writing round-trip exactly,
// also across daylight-saving gaps), a UTC stamp holds microseconds since the Unix epoch. Stamps read with a
// zone designator become UTC stamps and are written back with a trailing "Z".
class Timestamp final {
public:
    constexpr Timestamp() = default;
    static constexpr Timestamp fromLocalMicros(qint64 micros) { return Timestamp(micros, false); }
    static constexpr Timestamp fromUtcMicros(qint64 micros) { return Timestamp(micros, true); }

    // The current local time.
    static Timestamp now();
    static Timestamp fromLocalDateTime(const QDateTime& dt);

    // Stamps lie in the years -maxYear to maxYear, where microseconds since 1970 fit in 64 bits with room.
    static constexpr qint64 maxYear = 290'000;

    // ISO 8601: date, or date and time with 'T' or a space, optional fraction (any number of digits,
    // microseconds kept), optional 'Z' or +hh:mm / +hhmm / +hh offset; years beyond 0000-9999 as six digits
    // with a sign. A moment outside the years -maxYear to maxYear, or anything else, gives none.
    static std::optional<Timestamp> parse(QStringView text);
    static std::optional<Timestamp> parseUtf8(std::string_view text);

    // "2026-03-01T09:05:07.250", with three more digits only when the microseconds are not zero,
    // and "Z" for a UTC stamp.
    QString toString() const;
    void appendTo(QString& out) const;
    // The same text as ASCII into `buffer` (at least maxTextLength bytes); answers its length.
    static constexpr int maxTextLength = 40;
    int formatTo(char* buffer) const;

    qint64 micros() const { return m_micros; }
    bool isUtc() const { return m_utc; }

    // Microseconds since 1970-01-01T00:00:00 local wall-clock time, converting a UTC stamp with the
    // local offset at that instant. Used to compare and sort stamps of either kind.
    qint64 localMicros() const;
    // Milliseconds since the Unix epoch (the instant).
    qint64 toMSecsSinceEpoch() const;
    QDateTime toLocalDateTime() const;

    friend bool operator==(const Timestamp& a, const Timestamp& b) {
        return a.m_micros == b.m_micros && a.m_utc == b.m_utc;
    }
    friend std::weak_ordering operator<=>(const Timestamp& a, const Timestamp& b) {
        if (a.m_utc == b.m_utc)
            return a.m_micros <=> b.m_micros;
        return a.localMicros() <=> b.localMicros();
    }

private:
    constexpr Timestamp(qint64 micros, bool utc) : m_micros(micros), m_utc(utc) {}

    qint64 m_micros = 0;
    bool m_utc = false;
};
