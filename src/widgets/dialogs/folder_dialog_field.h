#pragma once

#include "theme/material_icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

// An outlined single-line field with a floating label: the label sits inside the box while the field is
// empty and unfocused, and rests on the top border otherwise; the hint shows while the field has the focus
// and is empty. Optional leading icon, hidden characters ("•") and an error line under the box, which also
// turns the outline the theme's error colour.
class FolderDialogField final : public QWidget {
    Q_OBJECT

public:
    explicit FolderDialogField(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    // The error line: a text of its own for assistive tools, announced when it appears.
    QLabel* errorLine() const { return m_errorLine; }
    QString text() const;
    void setLabel(const QString& label);
    QString label() const { return m_label; }
    void setHint(const QString& hint);
    QString hint() const { return m_hint; }
    void setLeadingIcon(std::optional<MaterialIcon> icon);
    void setPasswordMode(bool hidden);
    // Empty: no error line.
    void setErrorText(const QString& error);
    QString errorText() const { return m_error; }
    // The outline colour while focused (the accent otherwise).
    void setFocusColor(std::optional<QColor> color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool labelFloats() const;
    void updateHint();
    void restyle();
    QRectF boxRect() const;

    QLineEdit* m_edit;
    QLabel* m_errorLine;
    QString m_label;
    QString m_hint;
    QString m_error;
    std::optional<MaterialIcon> m_icon;
    std::optional<QColor> m_focusColor;
};
