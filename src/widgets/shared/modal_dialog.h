#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;

// A modal dialog inside the window: a dimming barrier over the whole window with a rounded panel in the
// middle. A click on the barrier outside the panel or Escape closes it; the keyboard focus stays inside
// the panel while it is open and returns to where it was when it closes. open() never blocks: the owner
// reacts to closed() or to the dialog's own signals.
//
// Subclasses (or callers) fill panel() with a layout and content. The dialog deletes itself once closed.
class ModalDialog : public QWidget {
    Q_OBJECT

public:
    explicit ModalDialog(QWidget* anyWidgetInWindow);
    ~ModalDialog() override;

    QFrame* panel() const { return m_panel; }
    // Whether a click outside or Escape closes the dialog (default true).
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    // Free space kept between the panel and the window's edges (default 24).
    void setWindowMargin(int margin) { m_windowMargin = margin; }
    // Puts the panel `top` pixels below the window's top edge, centred across, instead of in the middle.
    void setPanelTop(int top) { m_panelTop = top; }
    // The panel's size while the window has room for it (a smaller window shrinks it); without one, the
    // panel takes the size its layout asks for.
    void setPanelSize(const QSize& size) { m_panelSize = size; }
    // Places the panel again at once. Content that grows or shrinks while the dialog is open needs no
    // call: the panel follows its layout by itself once the layouts have settled.
    void updatePlacement();

    void open();
    // Closes the dialog (emitting closed()) and schedules its deletion.
    void dismiss();
    bool isOpen() const { return m_open; }

    // The dialog open in the window that holds `widget`, if any.
    static ModalDialog* openIn(const QWidget* widget);
    static bool isOpenIn(const QWidget* widget) { return openIn(widget) != nullptr; }

    // Called with every dialog right after it opened; tests use it to answer or close dialogs.
    using OpenHook = std::function<void(ModalDialog*)>;
    static void setOpenHook(OpenHook hook);

signals:
    void closed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();
    void restyle();
    void moveFocus(bool next, Qt::FocusReason reason);

    QFrame* m_panel;
    QPointer<QWidget> m_previousFocus;
    bool m_dismissible = true;
    bool m_open = false;
    int m_windowMargin = 24;
    int m_panelTop = -1; // -1: centred
    QSize m_panelSize;
};
