/*
 * Declares a layout whose height depends on the width it is given, so parents must ask
 * heightForWidth() and cannot rely on the size hint, which covers just the largest single item.
 */
#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in rows, wrapping onto further lines; `spacing` apart in both directions.
class SettingsFlowLayout final : public QLayout {
public:
    explicit SettingsFlowLayout(QWidget* parent, int spacing);
    ~SettingsFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    // Gives null past the end, which is how Qt's layout code recognises that it has seen every
    // item.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    // Returns the height used; items move only when `apply` is true.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
};
