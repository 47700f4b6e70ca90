/*
 * Converts timestamps between ISO 8601 text, QDateTime and a count of microseconds. The count has
 * two meanings, told apart by m_utc: a UTC instant since 1970, or a local wall-clock reading
 * counted as if its day and time were UTC. Parsing and formatting use the civil date functions
 * here and never ask for a time zone; the zone is consulted only for the current time and for
 * conversions between UTC, local time and QDateTime. Divisions that may meet times before 1970 go
 * through floorDiv.
 */
#include "models/timestamp.h"

#include <QDateTime>
#include <QTimeZone>

#include <chrono>
#include <limits>

namespace {

constexpr qint64 kMicrosPerSecond = 1'000'000;
constexpr qint64 kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day falls at the end of a year. 1970-01-01 becomes
    // year 1969 with day-of-year 306; that is era 4, day 135080, and 4 * 146097 + 135080 - 719468
    // = 0.
    y -= m <= 2;
    // Rounds down for negative years, which keeps `yoe` within 0 to 399: year -1 gives era -1 and
    // yoe 399.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

struct Civil {
    qint64 year;
    unsigned month;
    unsigned day;
};

// The inverse of daysFromCivil. Day 59 shifts to 719527, which is era 4, day 135139, year of era
// 370 and day-of-year 0, hence 1970-03-01.
constexpr Civil civilFromDays(qint64 z) {
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 y = static_cast<qint64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the previous March-based year, so the calendar year is one
    // higher for them.
    return {y + (m <= 2), m, d};
}

// Both bounds are inclusive: the first microsecond of year -maxYear and the last one of year
// maxYear.
constexpr qint64 kFirstMicros = daysFromCivil(-Timestamp::maxYear, 1, 1) * kMicrosPerDay;
constexpr qint64 kLastMicros = daysFromCivil(Timestamp::maxYear + 1, 1, 1) * kMicrosPerDay - 1;

// Rounds towards minus infinity, where `/` rounds towards zero. One microsecond before 1970 is
// thus day -1 with 86399999999 microseconds into the day, never a negative time of day.
constexpr qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// `month` must be 1 to 12, as it indexes the table.
constexpr unsigned daysInMonth(qint64 year, unsigned month) {
    constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The local UTC offset in seconds at a UTC instant. Offsets change at most on quarter hours, so the answer
// is cached per quarter hour and thread: making "now" for thousands of records stays cheap.
int localOffsetAt(qint64 utcMicros) {
    // No real bucket can equal this start value, since buckets are quotients by 900 million; the
    // first call on a thread therefore always looks the offset up.
    thread_local qint64 cachedBucket = std::numeric_limits<qint64>::min();
    thread_local int cachedOffset = 0;
    const qint64 bucket = floorDiv(utcMicros, 900 * kMicrosPerSecond);
    if (bucket != cachedBucket) {
        cachedOffset = QDateTime::fromMSecsSinceEpoch(floorDiv(utcMicros, 1000), QTimeZone::systemTimeZone())
                           .offsetFromUtc();
        cachedBucket = bucket;
    }
    return cachedOffset;
}

// A cursor over 8-bit or 16-bit text. `take` moves only on a match, but a failed `digits` may
// already have consumed some characters, so the parser gives up then instead of trying another
// form.
template <typename Char> class Scanner {
public:
    Scanner(const Char* begin, const Char* end) : m_p(begin), m_end(end) {}

    bool atEnd() const { return m_p == m_end; }
    bool peek(char c) const { return m_p != m_end && *m_p == Char(c); }
    bool take(char c) {
        if (!peek(c))
            return false;
        ++m_p;
        return true;
    }
    bool peekDigit() const { return m_p != m_end && *m_p >= Char('0') && *m_p <= Char('9'); }
    // Exactly n digits.
    bool digits(int n, qint64& out) {
        out = 0;
        for (int i = 0; i < n; ++i) {
            if (!peekDigit())
                return false;
            out = out * 10 + (*m_p++ - Char('0'));
        }
        return true;
    }
    // One or more digits; the first six make the microseconds, the rest are ignored.
    bool fraction(qint64& micros) {
        if (!peekDigit())
            return false;
        micros = 0;
        int n = 0;
        while (peekDigit()) {
            // Further digits are cut off, not rounded, and short fractions are filled up: "5"
            // gives 500000 and "1234567" gives 123456.
            if (n < 6) {
                micros = micros * 10 + (*m_p - Char('0'));
                ++n;
            }
            ++m_p;
        }
        for (; n < 6; ++n)
            micros *= 10;
        return true;
    }

private:
    const Char* m_p;
    const Char* m_end;
};

template <typename Char> std::optional<Timestamp> parseIso(const Char* begin, const Char* end) {
    Scanner<Char> s(begin, end);
    qint64 year = 0, month = 0, day = 0;
    // A signed year has exactly six digits and an unsigned one exactly four, matching what
    // formatTo writes.
    if (s.peek('+') || s.peek('-')) {
        const bool negative = s.take('-');
        if (!negative)
            s.take('+');
        if (!s.digits(6, year))
            return std::nullopt;
        if (negative)
            year = -year;
    } else if (!s.digits(4, year)) {
        return std::nullopt;
    }
    // The dashes come both or not at all: "2024-01-31" and "20240131" are read, "2024-0131" is
    // not.
    const bool dashed = s.take('-');
    if (!s.digits(2, month) || (dashed && !s.take('-')) || !s.digits(2, day))
        return std::nullopt;
    // The month is checked before daysInMonth runs, which would otherwise index outside its table.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, unsigned(month)))
        return std::nullopt;
    // One year of slack either side keeps the arithmetic below in range; the result is checked after.
    if (year < -Timestamp::maxYear - 1 || year > Timestamp::maxYear + 1)
        return std::nullopt;

    qint64 hour = 0, minute = 0, second = 0, micros = 0;
    bool hasZone = false;
    qint64 offsetSeconds = 0;
    if (s.take('T') || s.take(' ')) {
        if (!s.digits(2, hour))
            return std::nullopt;
        const bool colons = s.take(':');
        // Minutes and seconds may be missing, but the separator style chosen after the hour holds
        // for both. "T10:3045" leaves "45" unread and fails at the atEnd test.
        if (colons || s.peekDigit()) {
            if (!s.digits(2, minute))
                return std::nullopt;
            if ((colons && s.take(':')) || (!colons && s.peekDigit())) {
                if (!s.digits(2, second))
                    return std::nullopt;
                if ((s.take('.') || s.take(',')) && !s.fraction(micros))
                    return std::nullopt;
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        s.take(' ');
        if (s.take('Z') || s.take('z')) {
            hasZone = true;
        } else if (s.peek('+') || s.peek('-')) {
            // Both branches consume the sign; the comma expression takes the plus and yields 1.
            const int sign = s.take('-') ? -1 : (s.take('+'), 1);
            qint64 oh = 0, om = 0;
            if (!s.digits(2, oh))
                return std::nullopt;
            const bool colon = s.take(':');
            if (colon || s.peekDigit()) {
                if (!s.digits(2, om))
                    return std::nullopt;
            }
            if (oh > 23 || om > 59)
                return std::nullopt;
            hasZone = true;
            offsetSeconds = sign * (oh * 3600 + om * 60);
        }
    }
    if (!s.atEnd())
        return std::nullopt;

    const qint64 wall = daysFromCivil(year, unsigned(month), unsigned(day)) * kMicrosPerDay +
                        ((hour * 60 + minute) * 60 + second) * kMicrosPerSecond + micros;
    // Wall time minus offset is UTC: 01:00+02:00 becomes 23:00 of the day before. The offset
    // itself is not kept. Without a zone the reading stays a local wall-clock time.
    const qint64 stamp = hasZone ? wall - offsetSeconds * kMicrosPerSecond : wall;
    // Only what is written back inside the years a stamp holds, so whatever is read can be read again.
    if (stamp < kFirstMicros || stamp > kLastMicros)
        return std::nullopt;
    return hasZone ? Timestamp::fromUtcMicros(stamp) : Timestamp::fromLocalMicros(stamp);
}

// `value` must not be negative. Digits are produced last first and then written in reverse; a
// value wider than `width` is written in full, and zero still yields one digit.
char* putPadded(char* p, qint64 value, int width) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i)
        *p++ = '0';
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

} // namespace

Timestamp Timestamp::now() {
    using namespace std::chrono;
    // The UTC reading is shifted by the local offset, so the stamp holds wall-clock time and is
    // written without a "Z".
    const qint64 utc = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return fromLocalMicros(utc + qint64(localOffsetAt(utc)) * kMicrosPerSecond);
}

Timestamp Timestamp::fromLocalDateTime(const QDateTime& dt) {
    const QDateTime local = dt.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // QTime counts milliseconds, so the last three microsecond digits are zero here.
    return fromLocalMicros(daysFromCivil(d.year(), unsigned(d.month()), unsigned(d.day())) * kMicrosPerDay +
                           qint64(t.msecsSinceStartOfDay()) * 1000);
}

std::optional<Timestamp> Timestamp::parse(QStringView text) {
    return parseIso(text.utf16(), text.utf16() + text.size());
}

std::optional<Timestamp> Timestamp::parseUtf8(std::string_view text) {
    return parseIso(text.data(), text.data() + text.size());
}

// Writes no terminating null; callers need the returned length. The buffer must hold maxTextLength
// characters, as in appendTo.
int Timestamp::formatTo(char* buffer) const {
    const qint64 days = floorDiv(m_micros, kMicrosPerDay);
    const qint64 inDay = m_micros - days * kMicrosPerDay;
    const Civil c = civilFromDays(days);
    char* p = buffer;
    if (c.year >= 0 && c.year <= 9999) {
        p = putPadded(p, c.year, 4);
    } else {
        *p++ = c.year < 0 ? '-' : '+';
        p = putPadded(p, c.year < 0 ? -c.year : c.year, 6);
    }
    *p++ = '-';
    p = putPadded(p, c.month, 2);
    *p++ = '-';
    p = putPadded(p, c.day, 2);
    *p++ = 'T';
    const qint64 secs = inDay / kMicrosPerSecond;
    p = putPadded(p, secs / 3600, 2);
    *p++ = ':';
    p = putPadded(p, secs / 60 % 60, 2);
    *p++ = ':';
    p = putPadded(p, secs % 60, 2);
    *p++ = '.';
    const qint64 frac = inDay % kMicrosPerSecond;
    p = putPadded(p, frac / 1000, 3);
    // The last three digits appear only when needed: 120000 microseconds print as ".120", 120005
    // as ".120005".
    if (frac % 1000 != 0)
        p = putPadded(p, frac % 1000, 3);
    if (m_utc)
        *p++ = 'Z';
    return int(p - buffer);
}

void Timestamp::appendTo(QString& out) const {
    char buffer[maxTextLength];
    out += QLatin1StringView(buffer, formatTo(buffer));
}

QString Timestamp::toString() const {
    QString out;
    // 27 characters fit a four-digit year with six fraction digits and the "Z"; a signed year only
    // makes the string grow.
    out.reserve(27);
    appendTo(out);
    return out;
}

qint64 Timestamp::localMicros() const {
    if (!m_utc)
        return m_micros;
    return m_micros + qint64(localOffsetAt(m_micros)) * kMicrosPerSecond;
}

QDateTime Timestamp::toLocalDateTime() const {
    if (m_utc)
        return QDateTime::fromMSecsSinceEpoch(floorDiv(m_micros, 1000), QTimeZone::utc()).toLocalTime();
    // The wall-clock count is split back into date and time, and QDateTime then reads them as
    // local time. Anything finer than a millisecond is dropped.
    const qint64 days = floorDiv(m_micros, kMicrosPerDay);
    const Civil c = civilFromDays(days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int((m_micros - days * kMicrosPerDay) / 1000));
    return QDateTime(QDate(int(c.year), int(c.month), int(c.day)), time);
}

qint64 Timestamp::toMSecsSinceEpoch() const {
    if (m_utc)
        return floorDiv(m_micros, 1000);
    // A local stamp holds no offset, so its instant depends on the system's time zone rules, which
    // QDateTime applies.
    return toLocalDateTime().toMSecsSinceEpoch();
}
