#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

// Changes a window's look under a picture of its old look that fades out, so a theme or accent change
// blends over instead of jumping.
class ThemeCrossFade final : public QWidget {
    Q_OBJECT

public:
    static constexpr int durationMs = 200;

    // Runs `change` at once; when `window` is shown, its previous look fades out over durationMs.
    // Returns the fading overlay (deleted when done), or null when nothing is shown.
    static ThemeCrossFade* run(QWidget* window, const std::function<void()>& change);

    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeCrossFade(QWidget* window, QPixmap before);

    QPixmap m_before;
    qreal m_opacity = 1.0;
};
