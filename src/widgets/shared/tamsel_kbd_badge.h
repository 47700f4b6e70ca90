#pragma once

#include <QString>
#include <QWidget>

// A small monospaced key label such as "Ctrl+N" or "ESC".
class TamselKbdBadge final : public QWidget {
    Q_OBJECT

public:
    explicit TamselKbdBadge(const QString& label, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
};
