#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

// What a toast shows: a message, how long, and an optional action such as "Undo".
struct Toast final {
    static constexpr int shortMs = 2000;
    static constexpr int defaultMs = 4000;

    QString text;
    int durationMs = defaultMs;
    QString actionLabel; // empty: no action
    std::function<void()> action;
    // The action's text colour; none: the accent colour.
    std::optional<QRgb> actionColor = std::nullopt;
};

// The transient message bar floating at the bottom of a window. Toasts shown while one is on screen wait
// their turn, unless the caller hides the current one first.
class ToastHost final : public QWidget {
    Q_OBJECT

public:
    // The host of the window that holds `widget`, created on first use.
    static ToastHost* of(QWidget* widget);

    void showToast(Toast toast);
    // Removes the toast on screen at once (the next queued one, if any, follows).
    void hideCurrentToast();

    bool isShowing() const;
    QString currentText() const;
    int queuedCount() const { return static_cast<int>(m_queue.size()); }
    QPushButton* actionButton() const { return m_action; }

signals:
    void toastShown(const QString& text);
    void toastHidden();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    explicit ToastHost(QWidget* window);
    void present(Toast toast);
    void dismiss();
    void restyle();
    void place();

    QLabel* m_text;
    QPushButton* m_action;
    QTimer* m_timer;
    std::optional<QRgb> m_actionColor;
    std::function<void()> m_currentAction;
    QList<Toast> m_queue;
};
