#pragma once

#include <QFrame>
#include <QString>

class QLineEdit;
class TamselGlyph;
class TamselIconButton;

// The rounded single-line search field: a magnifier, a borderless text field and a clear button that is
// present only while there is text. The field itself (lineEdit()) is the owner's text state and focus
// handle.
class TamselSearchInput final : public QFrame {
    Q_OBJECT

public:
    explicit TamselSearchInput(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;
    void setHintText(const QString& hint);
    QString hintText() const;
    bool isHintShown() const;
    // The hint's and the magnifier's colour in the theme in force.
    QColor hintColor() const;
    static QFont hintFont();
    TamselIconButton* clearButton() const { return m_clear; }

signals:
    // After every edit by the user, and after the clear button emptied the field, with the full text.
    void textChangedByUser(const QString& text);
    // After the clear button has emptied the field (and textChangedByUser("") has been emitted).
    void cleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clear();
    void restyle();
    void updateForText();

    QLineEdit* m_edit;
    QString m_hintText;
    TamselIconButton* m_clear;
    TamselGlyph* m_searchIcon;
};
