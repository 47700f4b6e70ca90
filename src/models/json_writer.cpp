#include "models/json_writer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QLocale>

#include <cmath>
#include <cstring>

namespace {

bool needsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

void appendEscapedUtf8(QByteArray& out, const char* data, qsizetype size) {
    out += '"';
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (!needsEscape(c))
            continue;
        out.append(data + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            const char esc[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out.append(esc, 6);
        }
        }
    }
    out.append(data + runStart, size - runStart);
    out += '"';
}

} // namespace

JsonWriter::JsonWriter(Style style, qsizetype reserve) : m_style(style) {
    if (reserve > 0)
        m_out.reserve(reserve);
}

void JsonWriter::newline() {
    m_out += '\n';
    const qsizetype depth = m_hasItems.size();
    for (qsizetype i = 0; i < depth; ++i)
        m_out += "  ";
}

void JsonWriter::beforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_hasItems.isEmpty())
        return;
    if (m_hasItems.last())
        m_out += ',';
    m_hasItems.last() = true;
    if (m_style == Style::pretty)
        newline();
}

void JsonWriter::beginObject() {
    beforeValue();
    m_out += '{';
    m_hasItems.append(false);
}

void JsonWriter::endObject() {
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
    const QByteArray utf8 = name.toUtf8();
    appendEscapedUtf8(m_out, utf8.constData(), utf8.size());
    m_out += m_style == Style::pretty ? ": " : ":";
    m_afterKey = true;
}

void JsonWriter::key(const char* latin1Name) {
    beforeValue();
    appendEscapedUtf8(m_out, latin1Name, qsizetype(std::strlen(latin1Name)));
    m_out += m_style == Style::pretty ? ": " : ":";
    m_afterKey = true;
}

void JsonWriter::value(QStringView text) {
    beforeValue();
    const QByteArray utf8 = text.toUtf8();
    appendEscapedUtf8(m_out, utf8.constData(), utf8.size());
}

void JsonWriter::value(const char* latin1Text) {
    beforeValue();
    appendEscapedUtf8(m_out, latin1Text, qsizetype(std::strlen(latin1Text)));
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
