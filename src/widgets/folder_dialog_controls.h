#pragma once

// Controls shared by the folder edit, unlock and delete dialogs.

#include "theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QScrollArea>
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

// An on/off switch: a rounded track in the given colour while on, a white thumb.
class FolderDialogSwitch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit FolderDialogSwitch(QWidget* parent = nullptr);
    void setTrackColor(const QColor& color);
    QColor trackColor() const { return m_trackColor; }
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_trackColor;
};

// A dialog button: plain (text only, hover tint) or filled with a colour and white text, with an optional
// leading icon.
class FolderDialogButton final : public QAbstractButton {
    Q_OBJECT

public:
    FolderDialogButton(const QString& text, QWidget* parent = nullptr);
    // None: the plain look.
    void setFillColor(std::optional<QColor> color);
    std::optional<QColor> fillColor() const { return m_fill; }
    void setLeadingIcon(std::optional<MaterialIcon> icon);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::optional<QColor> m_fill;
    std::optional<MaterialIcon> m_icon;
    bool m_hovered = false;
};

// One line of text cut with an ellipsis at the right when it does not fit.
class ElidedLabel final : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);
    bool isElided() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};

// A scroll area as tall as its content wants, so that the dialog frame can size itself and only scrolls
// when the window is too low.
class FittingScrollArea final : public QScrollArea {
    Q_OBJECT

public:
    explicit FittingScrollArea(int columnWidth, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The column's height at its full width, without a scroll bar.
    int contentHeight() const;
    void fitScrollBar();

    int m_columnWidth;
};

// The theme-dependent greys of the dialogs.
namespace FolderDialogColors {
QColor text(const QWidget* widget);
QColor muted(const QWidget* widget);
QColor error(const QWidget* widget);
} // namespace FolderDialogColors
