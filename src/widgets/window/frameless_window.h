#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

// A top-level window without the system's frame that stays resizable: its outer margin resizes it through
// the window system, with the matching cursors, and by hand where no window manager takes the request.
class FramelessWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int resizeMargin = 5;

    explicit FramelessWindow(QWidget* parent = nullptr);

    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // The window edges a point in window coordinates grabs (none inside the margin, or when maximised).
    Qt::Edges edgesAt(const QPoint& pos) const;
    // Moves the window's edges by a pointer movement from a press at `pressGlobal`, keeping the minimum
    // size: the manual resize path, also used when the window system declines.
    QRect resizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& delta) const;

signals:
    // Emitted before the window closes, so unsaved work can be written.
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setEdgeCursor(Qt::Edges edges);

    QWidget* m_content = nullptr;
    bool m_filterInstalled = false;
    bool m_cursorOverridden = false;
    Qt::Edges m_manualEdges;
    QPoint m_pressGlobal;
    QRect m_startGeometry;
};
