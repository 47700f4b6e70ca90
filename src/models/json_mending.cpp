#include "models/json_mending.h"

#include <simdjson.h>

#include <string_view>
#include <vector>

namespace {

// Where a container sits in the data file's layout: only a tag list treats its numbers differently.
enum class Role { other, root, noteList, note, tagList };

struct Level {
    bool object = false;
    Role role = Role::other;
    // Objects: the next string is a key, and the role of the value of the last key read.
    bool awaitingKey = false;
    Role valueRole = Role::other;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isDelimiter(char c) {
    return c == ',' || c == ']' || c == '}' || c == ':' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of the \u escape at `p` (pointing at the backslash), or -1 when there is none.
int escapedUnit(const char* p, const char* end) {
    if (end - p < 6 || p[0] != '\\' || p[1] != 'u')
        return -1;
    int unit = 0;
    for (int i = 2; i < 6; ++i) {
        const int digit = hexValue(p[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHighSurrogate(int unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(int unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether the raw text of a key (between its quotes) names `name`; escapes of ASCII characters count.
bool keyIs(std::string_view raw, std::string_view name) {
    size_t at = 0;
    for (size_t i = 0; i < raw.size(); ++at) {
        char c = raw[i];
        if (c == '\\') {
            const int unit = escapedUnit(raw.data() + i, raw.data() + raw.size());
            if (unit < 0 || unit > 0x7F)
                return false;
            c = char(unit);
            i += 6;
        } else {
            ++i;
        }
        if (at >= name.size() || name[at] != c)
            return false;
    }
    return at == name.size();
}

class Mender {
public:
    explicit Mender(const QByteArray& text)
        : m_begin(text.constData()), m_end(text.constData() + text.size()), m_copied(m_begin) {}

    std::optional<QByteArray> run() {
        const char* p = m_begin;
        while (p < m_end) {
            switch (*p) {
            case '"':
                p = string(p);
                break;
            case '{':
            case '[':
                open(*p == '{');
                ++p;
                break;
            case '}':
            case ']':
                if (!m_levels.empty())
                    m_levels.pop_back();
                ++p;
                break;
            case ':':
                if (!m_levels.empty())
                    m_levels.back().awaitingKey = false;
                ++p;
                break;
            case ',':
                if (!m_levels.empty() && m_levels.back().object)
                    m_levels.back().awaitingKey = true;
                ++p;
                break;
            default:
                p = (*p == '-' || isDigit(*p)) ? number(p) : p + 1;
                break;
            }
        }
        if (!m_changed)
            return std::nullopt;
        m_out.append(m_copied, m_end - m_copied);
        return m_out;
    }

private:
    void open(bool object) {
        Role role = Role::other;
        if (m_levels.empty()) {
            role = object ? Role::root : Role::other;
        } else if (const Level& parent = m_levels.back(); parent.object) {
            if (!object && parent.role == Role::root && parent.valueRole == Role::noteList)
                role = Role::noteList;
            else if (!object && parent.role == Role::note && parent.valueRole == Role::tagList)
                role = Role::tagList;
        } else if (object && parent.role == Role::noteList) {
            role = Role::note;
        }
        m_levels.push_back({object, role, object, Role::other});
    }

    // From the opening quote; answers the position after the closing one.
    const char* string(const char* open) {
        const char* p = open + 1;
        while (p < m_end && *p != '"') {
            if (*p != '\\') {
                ++p;
                continue;
            }
            const int unit = escapedUnit(p, m_end);
            if (unit < 0) {
                p += 2;
                continue;
            }
            if (isHighSurrogate(unit) && isLowSurrogate(escapedUnit(p + 6, m_end))) {
                p += 12;
                continue;
            }
            if (isHighSurrogate(unit) || isLowSurrogate(unit))
                replace(p, p + 6, "\\ufffd");
            p += 6;
        }
        if (!m_levels.empty() && m_levels.back().object && m_levels.back().awaitingKey) {
            const std::string_view key(open + 1, size_t(std::min(p, m_end) - (open + 1)));
            m_levels.back().valueRole = keyIs(key, "notes")  ? Role::noteList
                                        : keyIs(key, "tags") ? Role::tagList
                                                             : Role::other;
        }
        return p < m_end ? p + 1 : m_end;
    }

    // From a minus sign or a digit; answers the position after the token. Only a token that follows the
    // JSON grammar for numbers is rewritten: anything else is left for the parser to refuse.
    const char* number(const char* start) {
        const char* p = start;
        auto digits = [&p, this] {
            const char* from = p;
            while (p < m_end && isDigit(*p))
                ++p;
            return p > from;
        };
        if (p < m_end && *p == '-')
            ++p;
        if (p < m_end && *p == '0')
            ++p;
        else if (!digits())
            return p == start ? p + 1 : p;
        if (p < m_end && *p == '.') {
            ++p;
            if (!digits())
                return p;
        }
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < m_end && (*p == '+' || *p == '-'))
                ++p;
            if (!digits())
                return p;
        }
        if (p < m_end && !isDelimiter(*p))
            return p;
        const std::string_view token(start, size_t(p - start));
        if (parserHolds(token))
            return p;
        if (!m_levels.empty() && m_levels.back().role == Role::tagList) {
            replace(start, start, "\"");
            replace(p, p, "\"");
        } else {
            replace(start, p, "null");
        }
        return p;
    }

    // Short integers and fractions without an exponent always fit; anything else is asked of the parser
    // itself, so that exactly what it refuses is rewritten.
    bool parserHolds(std::string_view token) {
        const bool exponent = token.find_first_of("eE") != std::string_view::npos;
        if (token.size() <= 18 && !exponent)
            return true;
        const simdjson::padded_string padded(token.data(), token.size());
        simdjson::dom::element value;
        return !m_parser.parse(padded).get(value);
    }

    void replace(const char* from, const char* to, const char* text) {
        if (!m_changed)
            m_out.reserve((m_end - m_begin) + 64);
        m_changed = true;
        m_out.append(m_copied, from - m_copied);
        m_out.append(text);
        m_copied = to;
    }

    const char* m_begin;
    const char* m_end;
    const char* m_copied;
    QByteArray m_out;
    bool m_changed = false;
    std::vector<Level> m_levels;
    simdjson::dom::parser m_parser;
};

} // namespace

std::optional<QByteArray> mendUnreadableJson(const QByteArray& utf8) {
    return Mender(utf8).run();
}
