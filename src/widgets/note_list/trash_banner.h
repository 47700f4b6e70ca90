#pragma once

#include <QWidget>

class LocaleTexts;
class QLabel;
class QPushButton;
class TamselGlyph;

// The strip above a note in the trash: a red delete mark, "This note is in the Trash Bin" and the buttons to
// restore the note or delete it for good.
class TrashBanner final : public QWidget {
    Q_OBJECT

public:
    explicit TrashBanner(const LocaleTexts* locale, QWidget* parent = nullptr);

    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* deleteButton() const { return m_delete; }

signals:
    void restoreRequested();
    void deletePermanentlyRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    const LocaleTexts* m_locale;
    TamselGlyph* m_icon;
    QLabel* m_title;
    QPushButton* m_restore;
    QPushButton* m_delete;
};
