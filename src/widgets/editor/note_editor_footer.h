#pragma once

#include "providers/auto_save_status.h"

#include <QWidget>

class LocaleTexts;
class Note;
class QLabel;
class QToolButton;

// The editor's footer: word and character counts, the notes that link to this one ("3 linked mentions", a
// menu of them; hidden while none does), the save indicator (a coloured dot and a text) and the time of the
// note's last change. Every text is a label or a button, so screen readers read it.
class NoteEditorFooter final : public QWidget {
    Q_OBJECT

public:
    explicit NoteEditorFooter(const LocaleTexts* locale, QWidget* parent = nullptr);

    void showCounts(int words, int characters);
    void showUpdatedAt(const Note& note);
    void showSaveStatus(AutoSaveStatus status);
    // The notes linking to this one, as (id, title), in the order listed.
    void showLinkedMentions(const QList<std::pair<QString, QString>>& notes);

    QString countsText() const;
    QString saveStatusText() const;
    QString updatedText() const;
    QColor saveDotColor() const { return m_dotColor; }
    AutoSaveStatus saveStatus() const { return m_statusValue; }
    QToolButton* linkedMentionsButton() const { return m_mentions; }
    const QList<std::pair<QString, QString>>& linkedMentionNotes() const { return m_mentionNotes; }

signals:
    // A note of the linked mentions was chosen.
    void linkedNoteChosen(const QString& noteId);

public:
    // The counts text, e.g. "12 words  •  80 characters".
    static QString countsFor(int words, int characters);
    // "Updated Mar 1, 2026  09:05", in the en_US form whatever the interface language.
    static QString updatedFor(const Note& note);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    void retextMentions();
    void openMentionsMenu();

    const LocaleTexts* m_locale;
    QLabel* m_counts;
    QToolButton* m_mentions;
    QList<std::pair<QString, QString>> m_mentionNotes;
    QWidget* m_dot;
    QLabel* m_statusLabel;
    QLabel* m_updated;
    AutoSaveStatus m_statusValue = AutoSaveStatus::idle;
    QColor m_dotColor;
};
