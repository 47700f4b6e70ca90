// How the note store keeps and searches its notes.

#include "providers/stored_note.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool sameData(const QString& a, const QString& b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

// Bytes of well-formed UTF-16 as UTF-8: a surrogate pair takes four, one unit each half.
qsizetype utf8Length(QStringView text) {
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes += unit < 0x80 ? 1 : (unit < 0x800 || QChar::isSurrogate(unit)) ? 2 : 3;
    }
    return bytes;
}

} // namespace

bool isReservedViewId(const QString& id) {
    return id == NoteProvider::allViewId || id == NoteProvider::favoritesViewId ||
           id == NoteProvider::trashViewId;
}

SearchPattern::SearchPattern(const QString& query) : lower(query.toLower()) {
    if (QStringView(lower).isValidUtf16()) {
        utf8 = lower.toUtf8();
        hasUtf8 = !utf8.contains('\0');
    }
}

StoredNote::StoredNote(Note record, const StoredNote* previous)
    : note(std::move(record)),
      lowerTitle(previous && sameData(previous->note.title, note.title) ? previous->lowerTitle
                                                                        : note.title.toLower()),
      updatedKey(note.updatedAt.localMicros()), createdKey(note.createdAt.localMicros()) {
    // Toggling a flag or moving the note keeps the search text.
    if (previous && previous->m_searchReady && sameData(previous->note.title, note.title) &&
        sameData(previous->note.content, note.content) && previous->note.tags == note.tags) {
        m_searchText = previous->m_searchText;
        m_searchTextUsable = previous->m_searchTextUsable;
        m_searchReady = true;
    }
}

StoredNote::SearchText StoredNote::makeSearchText(const Note& note) {
    // Lower-casing keeps lone surrogates as they are, so the text is checked before.
    bool wellFormed = QStringView(note.title).isValidUtf16() && QStringView(note.content).isValidUtf16();
    for (const QString& tag : note.tags)
        wellFormed = wellFormed && QStringView(tag).isValidUtf16();
    SearchText text;
    if (!wellFormed)
        return text;
    // The text is kept for the whole run: reserved at its encoded size (lower case rarely changes it), so it
    // is neither grown piece by piece nor left with room it does not use.
    qsizetype length = utf8Length(note.title) + 1 + utf8Length(note.content);
    for (const QString& tag : note.tags)
        length += 2 + utf8Length(tag);
    text.usable = true;
    text.bytes.reserve(length);
    appendLowerUtf8(text.bytes, note.title);
    text.bytes += '\0';
    appendLowerUtf8(text.bytes, note.content);
    // A tag is searched as its badge shows it, behind a number sign: "#plan" (what a click on the badge
    // searches for) finds the tag Planning, and "plan" still does.
    for (const QString& tag : note.tags) {
        text.bytes += '\0';
        text.bytes += '#';
        appendLowerUtf8(text.bytes, tag);
    }
    if (text.bytes.capacity() - text.bytes.size() > 32)
        text.bytes.squeeze();
    return text;
}

void StoredNote::adoptSearch(SearchText text) const {
    if (m_searchReady)
        return;
    m_searchReady = true;
    m_searchText = std::move(text.bytes);
    m_searchTextUsable = text.usable;
}

void StoredNote::prepareSearch() const {
    if (!m_searchReady)
        adoptSearch(makeSearchText(note));
}

void appendLowerUtf8(QByteArray& out, QStringView text) {
    const char16_t* source = text.utf16();
    const qsizetype length = text.size();
    qsizetype start = out.size();
    // Plain ASCII needs one byte per character; other runs are appended as they come.
    out.resize(start + length);
    char* target = out.data() + start;
    qsizetype written = 0;
    qsizetype i = 0;
    while (i < length) {
#ifdef __SSE2__
        const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
        const __m128i beforeA = _mm_set1_epi16('A' - 1);
        const __m128i afterZ = _mm_set1_epi16('Z' + 1);
        const __m128i caseBit = _mm_set1_epi16(0x20);
        for (; i + 8 <= length; i += 8) {
            __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), _mm_setzero_si128())) != 0xFFFF)
                break;
            const __m128i upper = _mm_and_si128(_mm_cmpgt_epi16(units, beforeA), _mm_cmplt_epi16(units, afterZ));
            units = _mm_or_si128(units, _mm_and_si128(upper, caseBit));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target + written), _mm_packus_epi16(units, units));
            written += 8;
        }
#endif
        if (i >= length)
            break;
        const char16_t unit = source[i];
        if (unit < 0x80) {
            target[written++] = char(unit >= u'A' && unit <= u'Z' ? unit + 0x20 : unit);
            ++i;
            continue;
        }
        // A run of other characters (surrogate pairs never split): lower-cased as a whole string would be.
        qsizetype end = i;
        while (end < length && source[end] >= 0x80)
            ++end;
        const QByteArray lowered = text.sliced(i, end - i).toString().toLower().toUtf8();
        out.truncate(start + written);
        out += lowered;
        written = out.size() - start;
        out.resize(start + written + (length - end));
        target = out.data() + start;
        i = end;
    }
    out.truncate(start + written);
}

bool StoredNote::matches(const SearchPattern& pattern) const {
    prepareSearch();
    // Exact for well-formed text: an encoded pattern can only match at character boundaries, and without a
    // NUL of its own it cannot match across the separator of two fields.
    if (m_searchTextUsable && pattern.hasUtf8)
        return containsBytes(m_searchText.constData(), m_searchText.size(), pattern.utf8.constData(),
                             pattern.utf8.size());
    if (lowerTitle.contains(pattern.lower) || note.content.toLower().contains(pattern.lower))
        return true;
    return std::any_of(note.tags.cbegin(), note.tags.cend(),
                       [&](const QString& tag) { return (u'#' + tag).toLower().contains(pattern.lower); });
}

namespace {

// Compares the first and the last byte of the needle at a vector of positions at once and checks the rest
// only where both agree, so most of the text is passed over a vector at a time.
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx2"))) qsizetype scanAvx2(const char* haystack, qsizetype haystackSize,
                                                   const char* needle, qsizetype last, bool& found) {
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i final = _mm256_set1_epi8(needle[last]);
    qsizetype i = 0;
    for (; i + last + 32 <= haystackSize; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(haystack + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(haystack + i + last));
        unsigned mask = unsigned(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, final))));
        while (mask != 0) {
            const int bit = std::countr_zero(mask);
            if (std::memcmp(haystack + i + bit + 1, needle + 1, size_t(last - 1)) == 0) {
                found = true;
                return i;
            }
            mask &= mask - 1;
        }
    }
    return i;
}

const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

} // namespace

bool containsBytes(const char* haystack, qsizetype haystackSize, const char* needle, qsizetype needleSize) {
    if (needleSize == 0)
        return true;
    if (needleSize > haystackSize)
        return false;
    if (needleSize == 1)
        return std::memchr(haystack, needle[0], size_t(haystackSize)) != nullptr;

    const qsizetype last = needleSize - 1;
    qsizetype i = 0;
#if defined(__GNUC__) && defined(__x86_64__)
    if (hasAvx2) {
        bool found = false;
        i = scanAvx2(haystack, haystackSize, needle, last, found);
        if (found)
            return true;
    }
#endif
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i final = _mm_set1_epi8(needle[last]);
    for (; i + last + 16 <= haystackSize; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + i + last));
        unsigned mask =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, final))));
        while (mask != 0) {
            const int bit = std::countr_zero(mask);
            if (std::memcmp(haystack + i + bit + 1, needle + 1, size_t(last - 1)) == 0)
                return true;
            mask &= mask - 1;
        }
    }
#endif
    for (; i + last < haystackSize; ++i) {
        if (haystack[i] == needle[0] && haystack[i + last] == needle[last] &&
            std::memcmp(haystack + i + 1, needle + 1, size_t(last - 1)) == 0)
            return true;
    }
    return false;
}
