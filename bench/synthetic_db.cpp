/*
 * Builds a made-up database of folders and notes for the benchmarks to load, save and merge. One
 * seeded random generator feeds all choices, so the order of the draws shapes the result: adding,
 * removing or moving a draw changes everything generated after it. Folders are made first because
 * the notes then pick their folder ids from them. Text comes from the fixed tables below, which
 * mix English, Japanese, emoji and Markdown so that parsing and encoding meet more than plain
 * ASCII. The result is returned as an AppData or as its JSON bytes.
 */
#include "synthetic_db.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// Changing the number of entries in this or another table shifts which entry a given draw selects,
// so timings are no longer taken on the same data.
const QStringList kEnglishSentences = {
    "We agreed to ship the first beta before the end of the month.",
    "The migration script still fails on databases with more than ten thousand rows.",
    "Remember to ask Sarah about the updated budget for the design review.",
    "Performance regressed after the last refactoring of the rendering pipeline.",
    "A short walk after lunch makes the afternoon far more productive.",
    "The client wants the export to keep the original time zone of every entry.",
    "Read the chapter on error handling again before the workshop on Thursday.",
    "Caching the parsed documents cut the start-up time roughly in half.",
    "Nobody could reproduce the crash on a clean installation.",
    "The new keyboard shortcuts need to be documented in the help guide.",
};

const QStringList kJapaneseSentences = {
    "今日は新しいプロジェクトの打ち合わせがありました。",
    "来週までに資料をまとめて共有する必要があります。",
    "京都の紅葉はとても綺麗で、写真をたくさん撮りました。",
    "パフォーマンスの問題は、キャッシュを見直すことで解決できそうです。",
    "明日の朝は早めに出社して、レビューの準備をする予定です。",
    "この本の第三章は特に参考になったので、もう一度読み直したい。",
    "週末に家族と一緒に温泉へ行きました。",
    "バグの原因はタイムゾーンの扱いにありました。",
};

// Several entries take more than one UTF-16 unit: the rocket is a surrogate pair, and the last one
// is a thumb followed by a skin tone modifier, four units for one visible sign.
const QStringList kEmoji = {"🚀", "✅", "📝", "🎉", "💡", "🔥", "😊", "📌", "⚠️", "👍🏽"};

const QStringList kTags = {"work",      "personal", "ideas",  "todo", "meeting", "research", "reading",
                           "project-x", "draft",    "日本語", "旅行", "レシピ",  "urgent",   "2026"};

const QStringList kFolderNames = {"Work", "Personal", "Ideas", "Projects", "Reading", "Recipes",  "Travel",
                                  "仕事", "メモ",     "勉強",  "Journal",  "Archive", "Meetings", "Research"};

// The quotes, backslashes and line breaks in these blocks have to be escaped in JSON, which plain
// sentences hardly exercise.
const QStringList kCodeBlocks = {
    "```cpp\nauto it = std::find_if(notes.begin(), notes.end(), [&](const Note& n) {\n    return n.id == "
    "id;\n});\n"
    "if (it != notes.end())\n    it->orderIndex = index;\n```\n",
    "```python\ndef word_count(text: str) -> int:\n    return len(text.split())\n\nprint(word_count(\"hello "
    "world\"))\n```\n",
    "```json\n{\"theme\": \"dark\", \"accent\": \"#5E6AD2\", \"fontSize\": 14}\n```\n",
    "```bash\ncmake --preset release && cmake --build --preset release -j\n```\n",
};

const QStringList kLinks = {
    "[Qt documentation](https://doc.qt.io/qt-6/qstring.html)",
    "[the design document](file:///home/user/Documents/design.md)",
    "<https://example.com/issues/4211>",
    "[メール](mailto:tanaka@example.jp)",
    "![diagram](media/img_1767225600000.png)",
};

// Holds the only random state. Pass it by reference: a copy would repeat the same draws as the
// original.
class Generator {
public:
    explicit Generator(quint32 seed) : m_random(seed) {}

    // Gives 0 to n - 1. A negative n would turn into a huge unsigned bound.
    int below(int n) { return int(m_random.bounded(quint32(n))); }
    bool chance(int percent) { return below(100) < percent; }
    // The list must not be empty, since no index would be valid. The reference points into the
    // list.
    const QString& pick(const QStringList& list) { return list[below(int(list.size()))]; }

    QString uuid() {
        QString s;
        s.reserve(36);
        static const char hex[] = "0123456789abcdef";
        for (int i = 0; i < 32; ++i) {
            int digit = below(16);
            // Digit 12 is fixed to the version, 4, and digit 16 falls in 8 to b for the variant,
            // which gives the form of a random UUID. For example, a drawn 7 at digit 16 becomes 8
            // + 3 = b.
            if (i == 12)
                digit = 4;
            else if (i == 16)
                digit = 8 + (digit & 3);
            // Dashes go in before these digits, giving groups of 8, 4, 4, 4 and 12: 36 characters,
            // as reserved.
            if (i == 8 || i == 12 || i == 16 || i == 20)
                s += QLatin1Char('-');
            s += QLatin1Char(hex[digit]);
        }
        return s;
    }

    // A local time stamp within the three years before 2026-03-01; about a third carry microseconds.
    Timestamp stamp(qint64 notBeforeMicros = 0) {
        const qint64 start = 1'677'628'800'000'000; // 2023-03-01
        const qint64 span = 1'772'323'200'000'000 - start;
        qint64 micros = start + qint64(m_random.bounded(quint64(span)));
        // A draw before the floor becomes the floor itself, so a later event may share its time
        // with the earlier one but never precede it.
        micros = std::max(micros, notBeforeMicros);
        // Cuts to whole milliseconds unless that would fall below the floor. With a floor ending
        // in 123456 and an equal stamp, cutting would give 123000, so the microseconds stay.
        if (!chance(33) && micros - micros % 1000 >= notBeforeMicros)
            micros -= micros % 1000;
        return Timestamp::fromLocalMicros(micros);
    }

    QString sentence() {
        QString s = chance(40) ? pick(kJapaneseSentences) : pick(kEnglishSentences);
        if (chance(20))
            s += QLatin1Char(' ') + pick(kEmoji);
        return s;
    }

    // The target is a minimum: blocks are added whole until it is reached, so the last one may
    // overshoot.
    QString markdown(const QString& title, int targetBytes) {
        QString md = QStringLiteral("# ") + title + QStringLiteral("\n\n");
        // Counted in UTF-8, because a Japanese character is one QString unit but three bytes in
        // the file. Adding up each block's size avoids encoding the whole text again on every
        // pass.
        int bytes = int(md.toUtf8().size());
        while (bytes < targetBytes) {
            QString block;
            switch (below(7)) {
            case 0:
                block = QStringLiteral("## ") + pick(kEnglishSentences).left(24 + below(16)).trimmed() +
                        QLatin1Char('\n');
                break;
            case 1:
                // The count, 2 to 5, is drawn once in the initialiser; in the loop condition it
                // would be drawn again on each pass.
                for (int i = 0, n = 2 + below(4); i < n; ++i)
                    block += QStringLiteral("- ") + sentence() + QLatin1Char('\n');
                break;
            case 2:
                for (int i = 0, n = 2 + below(4); i < n; ++i)
                    block += (chance(40) ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] ")) + sentence() +
                             QLatin1Char('\n');
                break;
            case 3:
                block = pick(kCodeBlocks);
                break;
            case 4:
                block = QStringLiteral("> ") + sentence() + QLatin1Char('\n');
                break;
            case 5:
                block =
                    sentence() + QStringLiteral(" See ") + pick(kLinks) + QStringLiteral(" for details.\n");
                break;
            default:
                for (int i = 0, n = 2 + below(3); i < n; ++i)
                    block += sentence() + (i + 1 < n ? QStringLiteral(" ") : QStringLiteral("\n"));
                break;
            }
            block += QLatin1Char('\n');
            bytes += int(block.toUtf8().size());
            md += block;
        }
        return md;
    }

private:
    QRandomGenerator m_random;
};

} // namespace

AppData makeSyntheticData(int noteCount, int folderCount, quint32 seed) {
    Generator gen(seed);
    AppData data;
    // Fixed rather than the current time, and later than the end of the range stamp() draws from.
    data.exportedAt = Timestamp::fromLocalMicros(1'772'355'907'250'431);

    // The literal bounds 8 and 6 used in the draws below must match the lengths of these two
    // arrays.
    static const char* const icons[] = {"folder", "work", "idea", "code",
                                        "rocket", "book", "star", "personal"};
    static const qint64 colors[] = {0xFF5E6AD2, 0xFFE5484D, 0xFF30A46C, 0xFFF76B15, 0xFF8E4EC6, 0xFF0090FF};
    data.folders.reserve(folderCount);
    for (int i = 0; i < folderCount; ++i) {
        Folder folder;
        folder.id = gen.uuid();
        // Names are drawn and may repeat. From the fifteenth folder on the index is added, as in
        // "Work 14".
        folder.name =
            gen.pick(kFolderNames) + (i >= kFolderNames.size() ? QStringLiteral(" %1").arg(i) : QString());
        folder.orderIndex = i;
        folder.iconName = QString::fromLatin1(icons[gen.below(8)]);
        folder.colorValue = colors[gen.below(6)];
        folder.isDeleted = gen.chance(4);
        folder.isProtected = gen.chance(6);
        // Derived from the id alone, so a protected folder takes no extra draw.
        if (folder.isProtected) {
            folder.password = QString::fromLatin1(
                QCryptographicHash::hash(folder.id.toUtf8(), QCryptographicHash::Sha256).toHex());
        }
        folder.createdAt = gen.stamp();
        data.folders.append(folder);
    }

    data.notes.reserve(noteCount);
    for (int i = 0; i < noteCount; ++i) {
        Note note;
        note.id = gen.uuid();
        // Any folder may be chosen, including one marked deleted. With no folders the id is
        // "default" and no draw is made.
        note.folderId = folderCount > 0 ? data.folders[gen.below(folderCount)].id : QStringLiteral("default");
        note.title = (gen.chance(30) ? gen.pick(kJapaneseSentences).left(12 + gen.below(8))
                                     : gen.pick(kEnglishSentences).left(20 + gen.below(30)))
                         .trimmed();
        // The heading repeats the title, and the target lies between 1500 and 2199 bytes.
        note.content = gen.markdown(note.title, 1500 + gen.below(700));
        note.orderIndex = i;
        note.isFavorite = gen.chance(10);
        note.isPinned = gen.chance(3);
        // Between 0 and 3 tags, drawn independently, so a note can carry the same tag twice.
        for (int t = 0, n = gen.below(4); t < n; ++t)
            note.tags.append(gen.pick(kTags));
        note.createdAt = gen.stamp();
        // Each stamp is the floor of the next, which keeps created, updated and deleted times in
        // order.
        note.updatedAt = gen.stamp(note.createdAt.micros());
        if (gen.chance(5)) {
            note.isDeleted = true;
            note.deletedAt = gen.stamp(note.updatedAt.micros());
        }
        data.notes.append(note);
    }
    return data;
}

QByteArray makeSyntheticJson(int noteCount, int folderCount, quint32 seed) {
    return makeSyntheticData(noteCount, folderCount, seed).toJson();
}
