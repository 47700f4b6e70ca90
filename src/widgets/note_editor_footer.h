#pragma once

#include "providers/auto_save_status.h"

#include <QWidget>

class LocaleProvider;
class Note;
class QLabel;

// The editor's footer: word and character counts, the save indicator (a coloured dot and a text) and the
// time of the note's last change. Every text is a label, so screen readers read it.
class NoteEditorFooter final : public QWidget {
    Q_OBJECT

public:
    explicit NoteEditorFooter(LocaleProvider* locale, QWidget* parent = nullptr);

    void showCounts(int words, int characters);
    void showUpdatedAt(const Note& note);
    void showSaveStatus(AutoSaveStatus status);

    QString countsText() const;
    QString saveStatusText() const;
    QString updatedText() const;
    QColor saveDotColor() const { return m_dotColor; }
    AutoSaveStatus saveStatus() const { return m_statusValue; }

    // The counts text, e.g. "12 words  •  80 characters".
    static QString countsFor(int words, int characters);
    // "Updated Mar 1, 2026  09:05", in the en_US form whatever the interface language.
    static QString updatedFor(const Note& note);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    LocaleProvider* m_locale;
    QLabel* m_counts;
    QWidget* m_dot;
    QLabel* m_statusLabel;
    QLabel* m_updated;
    AutoSaveStatus m_statusValue = AutoSaveStatus::idle;
    QColor m_dotColor;
};
