#include "models/utf8_text.h"

#include <QStringDecoder>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The general decoder, for input that is not well-formed UTF-8. It keeps a leading U+FEFF, which
// QString::fromUtf8 would drop, and gives back the room the conversion reserves (one unit per byte).
QString decodeMalformed(std::string_view utf8) {
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    text.squeeze();
    return text;
}

// UTF-16 units of well-formed UTF-8: one per byte that starts a character, two for four-byte characters.
qsizetype utf16Length(const unsigned char* s, qsizetype n) {
    qsizetype units = 0;
    qsizetype i = 0;
#ifdef __SSE2__
    // As signed bytes, continuation bytes (0x80-0xBF) are below -64 and the leads of four bytes (0xF0-0xFF)
    // negative and above -17.
    const __m128i continuationBelow = _mm_set1_epi8(-64);
    const __m128i fourByteAbove = _mm_set1_epi8(-17);
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const int continuation = _mm_movemask_epi8(_mm_cmplt_epi8(bytes, continuationBelow));
        const int fourByte = _mm_movemask_epi8(_mm_cmpgt_epi8(bytes, fourByteAbove)) & _mm_movemask_epi8(bytes);
        units += 16 - __builtin_popcount(unsigned(continuation)) + __builtin_popcount(unsigned(fourByte));
    }
#endif
    for (; i < n; ++i)
        units += qsizetype((s[i] & 0xC0) != 0x80) + qsizetype(s[i] >= 0xF0);
    return units;
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

QString stringFromUtf8(std::string_view utf8) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const qsizetype n = qsizetype(utf8.size());
    if (n == 0)
        return QString();
    // Sized from the bytes before decoding. A well-formed prefix decodes to exactly its own share of that
    // count, so the writes below stay inside the string; the first malformed sequence hands the whole text
    // to the general decoder.
    const qsizetype units = utf16Length(s, n);
    QString text(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype i = 0;
    qsizetype o = 0;
    while (i < n) {
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= n) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            if (_mm_movemask_epi8(bytes) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o + 8), _mm_unpackhi_epi8(bytes, zero));
            i += 16;
            o += 16;
        }
        if (i >= n)
            break;
#endif
        const unsigned char c = s[i];
        if (c < 0x80) {
            out[o++] = c;
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (i + 1 >= n || !isContinuation(s[i + 1]))
                return decodeMalformed(utf8);
            out[o++] = char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (i + 2 >= n || !isContinuation(s[i + 1]) || !isContinuation(s[i + 2]))
                return decodeMalformed(utf8);
            const char32_t cp = char32_t(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
            // Overlong forms and encoded surrogates are malformed.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                return decodeMalformed(utf8);
            out[o++] = char16_t(cp);
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (i + 3 >= n || !isContinuation(s[i + 1]) || !isContinuation(s[i + 2]) ||
                !isContinuation(s[i + 3]))
                return decodeMalformed(utf8);
            const char32_t cp = char32_t(((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) |
                                         ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F));
            if (cp < 0x10000 || cp > 0x10FFFF)
                return decodeMalformed(utf8);
            out[o++] = QChar::highSurrogate(cp);
            out[o++] = QChar::lowSurrogate(cp);
            i += 4;
        } else {
            return decodeMalformed(utf8);
        }
    }
    Q_ASSERT(o == units);
    return text;
}
