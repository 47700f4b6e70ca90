#include "models/data_file_records.h"

#include <simdjson.h>

#include <QHashFunctions>

namespace {

// Any fixed value but zero: with a seed Qt hashes long byte runs with the processor's AES instructions
// where it has them, many times faster than without. The hashes live only in this process.
constexpr size_t kHashSeed = 0x5bd1e9955bd1e995ULL;

quint64 hashOf(const char* data, qsizetype size) {
    return quint64(qHashBits(data, size_t(size), kHashSeed));
}

bool isJsonSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The text of one value: objects and arrays whole, other values as their token.
bool rawJsonOf(simdjson::ondemand::value& value, std::string_view& raw) {
    simdjson::ondemand::json_type type;
    if (value.type().get(type))
        return false;
    if (type == simdjson::ondemand::json_type::object) {
        simdjson::ondemand::object object;
        return !value.get_object().get(object) && !object.raw_json().get(raw);
    }
    if (type == simdjson::ondemand::json_type::array) {
        simdjson::ondemand::array array;
        return !value.get_array().get(array) && !array.raw_json().get(raw);
    }
    raw = value.raw_json_token();
    return true;
}

} // namespace

DataFileRecords::DataFileRecords(QByteArray utf8) : m_bytes(std::move(utf8)) {
    // The parsers read a little past the end.
    m_bytes.reserve(m_bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING));
}

bool DataFileRecords::scan() {
    m_notes.clear();
    if (read())
        return true;
    m_notes.clear();
    return false;
}

bool DataFileRecords::read() {
    const qsizetype size = m_bytes.size();
    const char* const begin = m_bytes.constData();

    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    if (parser.iterate(begin, size_t(size), size_t(m_bytes.capacity())).get(document))
        return false;
    simdjson::ondemand::object root;
    if (document.get_object().get(root))
        return false;
    // The header is the document without its notes, read by the whole-document reader.
    QByteArray header("{");
    for (auto field : root) {
        std::string_view key;
        if (field.unescaped_key().get(key))
            return false;
        simdjson::ondemand::value value;
        if (field.value().get(value))
            return false;
        if (key == "notes") {
            // A later "notes" wins, as in the whole-document reader.
            m_notes.clear();
            simdjson::ondemand::json_type type;
            if (value.type().get(type))
                return false;
            if (type == simdjson::ondemand::json_type::null)
                continue;
            simdjson::ondemand::array list;
            if (value.get_array().get(list))
                return false;
            for (auto element : list) {
                simdjson::ondemand::object object;
                std::string_view raw;
                if (element.get_object().get(object) || object.raw_json().get(raw))
                    return false;
                // The text runs up to the next token: the last record's would end in the whitespace before
                // the closing bracket, which a record followed by another does not have.
                while (!raw.empty() && isJsonSpace(raw.back()))
                    raw.remove_suffix(1);
                Span span;
                span.offset = raw.data() - begin;
                span.size = qsizetype(raw.size());
                span.hash = hashOf(raw.data(), span.size);
                m_notes.push_back(span);
            }
            continue;
        }
        std::string_view raw;
        if (!rawJsonOf(value, raw) || key.find_first_of("\"\\") != std::string_view::npos)
            return false;
        if (header.size() > 1)
            header.append(',');
        header.append('"').append(key.data(), qsizetype(key.size())).append("\":");
        header.append(raw.data(), qsizetype(raw.size()));
    }
    // Nothing may follow the object (the whole-document reader refuses that too).
    const char* after = nullptr;
    if (!document.current_location().get(after))
        return false;
    header.append('}');
    std::optional<AppData> parsed = AppData::fromJson(header);
    if (!parsed)
        return false;
    m_header = std::move(*parsed);
    return true;
}

std::optional<Note> DataFileRecords::note(size_t index) const {
    if (index >= m_notes.size())
        return std::nullopt;
    const Span& span = m_notes[index];
    QByteArray one("{\"notes\":[");
    one.append(m_bytes.constData() + span.offset, span.size);
    one.append("]}");
    std::optional<AppData> read = AppData::fromJson(one);
    if (!read || read->notes.size() != 1)
        return std::nullopt;
    return std::move(read->notes.first());
}
