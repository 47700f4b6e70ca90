#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringEncoder>

#include <utility>

// Appends `utf8` as a JSON string literal: quotes around, only the quotation mark, the backslash and control
// characters escaped.
void appendJsonString(QByteArray& out, const char* utf8, qsizetype size);

// Writes JSON text in the two forms the files use: pretty (two spaces a level, ": " between key and value)
// and compact (no white space). Only the quotation mark, the backslash and control characters are escaped;
// everything else is written as UTF-8, as it is.
class JsonWriter final {
public:
    enum class Style { pretty, compact };
    // Collects the text in memory (take()).
    explicit JsonWriter(Style style, qsizetype reserve = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QStringView name);
    void key(const char* latin1Name);
    void value(QStringView text);
    void value(const char* latin1Text);
    void value(qint64 number);
    void value(bool flag);
    void nullValue();
    // Any QJsonValue (objects in their own key order, which QJsonObject sorts).
    void value(const QJsonValue& json);

    QByteArray take() { return std::move(m_out); }

private:
    void beforeValue();
    void newline();
    void appendString(QStringView text);

    QByteArray m_out;
    QByteArray m_scratch;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    Style m_style;
    // One entry a nesting level: whether something was written at that level yet.
    QList<bool> m_hasItems;
    bool m_afterKey = false;
};

// A JSON object with its keys in the given order, written compactly: {"a":"x","b":1}.
using OrderedJsonObject = QList<std::pair<QString, QJsonValue>>;
QByteArray toCompactJson(const OrderedJsonObject& object);
