#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class LocaleTexts;
class QLabel;
class TamselGlyph;
class TamselIconButton;

// The window's own title bar, 32 pixels high: the application mark and name (with a badge in focus mode)
// on a drag handle that moves the window and maximises or restores it on a double-click, then the focus
// mode, help and settings buttons and the minimise, maximise/restore and close buttons.
class CustomTitleBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 32;

    explicit CustomTitleBar(const LocaleTexts* locale, QWidget* parent = nullptr);

    void setFocusMode(bool on);
    bool isFocusMode() const { return m_focusMode; }
    // Whether the window is maximised, as last learned from the window.
    bool isMaximizedState() const { return m_isMaximized; }

    TamselIconButton* focusModeButton() const { return m_focusButton; }
    TamselIconButton* maximizeButton() const { return m_maximizeButton; }

signals:
    void toggleFocusModeRequested();
    void showHelpRequested();
    void showSettingsRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class TitleBarDragArea;

    void rebuild();
    void checkMaximizedState();
    void toggleMaximized();
    bool isWindowMaximized() const;

    const LocaleTexts* m_locale;
    bool m_focusMode = false;
    bool m_isMaximized = false;
    QPointer<QWidget> m_watchedWindow;
    QRect m_normalGeometry;
    bool m_maximizedByHand = false;

    QWidget* m_dragArea;
    TamselGlyph* m_mark;
    QLabel* m_name;
    QLabel* m_zenBadge;
    TamselIconButton* m_focusButton;
    TamselIconButton* m_helpButton;
    TamselIconButton* m_settingsButton;
    QWidget* m_separator;
    TamselIconButton* m_minimizeButton;
    TamselIconButton* m_maximizeButton;
    TamselIconButton* m_closeButton;
};
