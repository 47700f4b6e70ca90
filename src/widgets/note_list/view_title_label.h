#pragma once

// The title of the note list's view: one line cut with an ellipsis.

#include <QLabel>

// One line of text cut with an ellipsis when it does not fit.
class ViewTitleLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ViewTitleLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    QString fullText() const { return m_text; }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
