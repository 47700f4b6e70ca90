/*
 * Builds JSON text by appending to one growing byte array. Keys and values first pass through
 * beforeValue(), which settles the comma and line break from a stack with one flag per open
 * container. Strings end up in appendJsonString(), which copies plain stretches whole and escapes
 * the single bytes between them. The caller has to pair begin and end calls and to write a key
 * before each value of an object; the QJsonValue overload walks nested data through these same
 * calls.
 */
#include "models/json_writer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QJsonArray>
#include <QJsonObject>

#include <QLocale>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

bool needsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

// Length of the leading run of bytes that need no escape.
qsizetype plainRun(const char* data, qsizetype size) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i controlMax = _mm_set1_epi8(0x1F);
    for (; i + 16 <= size; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // SSE2 has no unsigned "less than" for bytes, so the minimum with 0x1F stands in: it
        // equals x exactly when x is at most 0x1F. Bytes from 0x80 up, the parts of multi-byte
        // UTF-8 characters, therefore count as plain.
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)),
                         _mm_cmpeq_epi8(_mm_min_epu8(x, controlMax), x));
        // Bit k of the mask belongs to byte k, so the trailing zeros count the plain bytes before
        // the first special one: for ab"c the mask is 0b100 and the answer i + 2.
        if (const int mask = _mm_movemask_epi8(special))
            return i + std::countr_zero(unsigned(mask));
    }
#endif
    // Handles the last bytes, fewer than 16, and the whole input where SSE2 is not available.
    while (i < size && !needsEscape(static_cast<unsigned char>(data[i])))
        ++i;
    return i;
}

} // namespace

void appendJsonString(QByteArray& out, const char* data, qsizetype size) {
    // Room for the worst case (every byte a six-byte escape), trimmed afterwards; the capacity stays.
    const qsizetype start = out.size();
    // Six bytes for each input byte plus the two quotes, so the raw pointer below can write
    // without checking for room.
    const qsizetype worst = start + size * 6 + 2;
    // At least doubling the capacity keeps many small appends from reallocating each time.
    if (out.capacity() < worst)
        out.reserve(std::max(worst, out.capacity() * 2));
    out.resize(worst);
    char* p = out.data() + start;
    *p++ = '"';
    qsizetype i = 0;
    while (i < size) {
        const qsizetype run = plainRun(data + i, size - i);
        std::memcpy(p, data + i, size_t(run));
        p += run;
        i += run;
        if (i == size)
            break;
        const auto c = static_cast<unsigned char>(data[i++]);
        *p++ = '\\';
        switch (c) {
        case '"':
            *p++ = '"';
            break;
        case '\\':
            *p++ = '\\';
            break;
        case '\b':
            *p++ = 'b';
            break;
        case '\t':
            *p++ = 't';
            break;
        case '\n':
            *p++ = 'n';
            break;
        case '\f':
            *p++ = 'f';
            break;
        case '\r':
            *p++ = 'r';
            break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            *p++ = 'u';
            *p++ = '0';
            *p++ = '0';
            *p++ = hex[c >> 4];
            *p++ = hex[c & 0xF];
        }
        }
    }
    *p++ = '"';
    out.resize(p - out.constData());
}

namespace {} // namespace

JsonWriter::JsonWriter(Style style, qsizetype reserve) : m_style(style) {
    if (reserve > 0)
        m_out.reserve(reserve);
}

void JsonWriter::appendString(QStringView text) {
    // Encode into a reused scratch buffer, then copy with escapes: no allocation per string.
    const qsizetype need = m_encoder.requiredSpace(text.size());
    // The scratch buffer only grows, starting at 4096 bytes; requiredSpace() is an upper bound, so
    // the text's real end is the pointer appendToBuffer() returns.
    if (m_scratch.size() < need)
        m_scratch.resize(std::max(need, qsizetype(4096)));
    char* end = m_encoder.appendToBuffer(m_scratch.data(), text);
    appendJsonString(m_out, m_scratch.constData(), end - m_scratch.constData());
}

void JsonWriter::newline() {
    m_out += '\n';
    const qsizetype depth = m_hasItems.size();
    for (qsizetype i = 0; i < depth; ++i)
        m_out += "  ";
}

void JsonWriter::beforeValue() {
    // The key has already placed the comma and the line break, so its value follows directly on
    // the same line.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // A value outside any container needs no separator and has no flag to update.
    if (m_hasItems.isEmpty())
        return;
    if (m_hasItems.last())
        m_out += ',';
    m_hasItems.last() = true;
    if (m_style == Style::pretty)
        newline();
}

void JsonWriter::beginObject() {
    // Has to come before the push: the separator belongs to the parent level, not to the one being
    // opened.
    beforeValue();
    m_out += '{';
    m_hasItems.append(false);
}

void JsonWriter::endObject() {
    // The level is popped before newline() so that the closing brace is indented like the line
    // that opened it. An object without entries gets no line break and stays {} in the pretty
    // style too.
    const bool had = m_hasItems.takeLast();
    if (had && m_style == Style::pretty)
        newline();
    m_out += '}';
}

void JsonWriter::beginArray() {
    beforeValue();
    m_out += '[';
    m_hasItems.append(false);
}

void JsonWriter::endArray() {
    const bool had = m_hasItems.takeLast();
    if (had && m_style == Style::pretty)
        newline();
    m_out += ']';
}

void JsonWriter::key(QStringView name) {
    beforeValue();
    appendString(name);
    m_out += m_style == Style::pretty ? ": " : ":";
    m_afterKey = true;
}

void JsonWriter::key(const char* latin1Name) {
    beforeValue();
    // The bytes are written without conversion, so the name should be plain ASCII for the output
    // to remain UTF-8.
    appendJsonString(m_out, latin1Name, qsizetype(std::strlen(latin1Name)));
    m_out += m_style == Style::pretty ? ": " : ":";
    m_afterKey = true;
}

void JsonWriter::value(QStringView text) {
    beforeValue();
    appendString(text);
}

void JsonWriter::value(const char* latin1Text) {
    beforeValue();
    appendJsonString(m_out, latin1Text, qsizetype(std::strlen(latin1Text)));
}

void JsonWriter::value(qint64 number) {
    beforeValue();
    m_out += QByteArray::number(number);
}

void JsonWriter::value(bool flag) {
    beforeValue();
    m_out += flag ? "true" : "false";
}

void JsonWriter::nullValue() {
    beforeValue();
    m_out += "null";
}

void JsonWriter::value(const QJsonValue& json) {
    switch (json.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        nullValue();
        break;
    case QJsonValue::Bool:
        value(json.toBool());
        break;
    case QJsonValue::Double: {
        const double d = json.toDouble();
        // Whole numbers are written without a fraction or exponent: 3.0 gives 3, and negative zero
        // gives 0. The limit lies just under 2^53, below which a double holds each integer
        // exactly. Others, such as 2.5, get the shortest digits that read back as the same double.
        if (d == double(qint64(d)) && std::abs(d) < 9.0e15) {
            value(qint64(d));
        } else {
            beforeValue();
            m_out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        }
        break;
    }
    case QJsonValue::String:
        value(QStringView(json.toString()));
        break;
    case QJsonValue::Array: {
        beginArray();
        for (const QJsonValue& v : json.toArray())
            value(v);
        endArray();
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject obj = json.toObject();
        beginObject();
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            key(QStringView(it.key()));
            value(it.value());
        }
        endObject();
        break;
    }
    }
}

// Keys go out in list order, and a key listed twice is written twice; objects nested in the values
// keep QJsonObject's order.
QByteArray toCompactJson(const OrderedJsonObject& object) {
    JsonWriter w(JsonWriter::Style::compact);
    w.beginObject();
    for (const auto& [k, v] : object) {
        w.key(QStringView(k));
        w.value(v);
    }
    w.endObject();
    return w.take();
}
