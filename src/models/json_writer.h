#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringEncoder>

#include <utility>

// Remembers the escaped UTF-8 form of large strings between two writes of a document. An entry is keyed by
// the string's shared buffer and holds a reference to it, so the buffer can be neither changed (a change
// detaches) nor freed and reused while the entry exists: a hit is always the same text. Strings without a
// counted buffer of their own (QString::fromRawData, literals) are never cached: nothing would stop their
// characters from changing under the same address.
class JsonStringCache final {
public:
    // Strings shorter than this are cheaper to encode than to look up.
    static constexpr qsizetype minLength = 256;

    const QByteArray* find(const QString& text) const;
    void insert(const QString& text, QByteArray escaped);
    // Starts a new write: entries not used since the previous call are dropped then.
    void beginGeneration();
    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry {
        QString keepAlive;
        QByteArray escaped;
        bool used = false;
    };
    QHash<const void*, Entry> m_entries;
};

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
