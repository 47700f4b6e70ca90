/*
 * Declares a sidebar row whose look follows from four values its owner can change: label, count,
 * selection and drop highlight, each with a setter and a readable property. The owner sets them
 * and listens to clicked(); the entry doesn't select itself when clicked.
 */
#pragma once

#include "theme/material_icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

class BackgroundFade;

// One of the views All Notes, Favorites and Trash Bin: selection mark, icon, label and count.
class NavEntry final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected)
    Q_PROPERTY(bool dropHighlighted READ isDropHighlighted)
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(QString label READ label)

public:
    static constexpr int entryHeight = 34;

    NavEntry(const QString& viewId, MaterialIcon icon, QRgb highlight, QWidget* parent);

    // Fixed at construction: there is no setter, and the drawing doesn't depend on it.
    QString viewId() const { return m_viewId; }
    void setLabel(const QString& label);
    QString label() const { return m_label; }
    void setCount(int count);
    int count() const { return m_count; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setDropHighlighted(bool on);
    bool isDropHighlighted() const { return m_dropHighlighted; }
    // The highlight colour: red for the trash, the accent for the others.
    QColor highlightColor() const;

    QSize sizeHint() const override { return {200, entryHeight}; }

signals:
    // Emitted for a left-button release inside the entry and for Return, Enter or Space. It
    // carries no argument, so a receiver can take the view from viewId().
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restyle();
    void updateAccessibleName();

    QString m_viewId;
    MaterialIcon m_icon;
    QRgb m_highlight; // 0: the accent
    QString m_label;
    int m_count = 0;
    bool m_selected = false;
    bool m_dropHighlighted = false;
    BackgroundFade* m_fade;
};
