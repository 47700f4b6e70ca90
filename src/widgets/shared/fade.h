#pragma once

#include <QObject>

class QVariantAnimation;

// The hover and selection fades of every control: a level from 0 (at rest) to 1 (hovered, selected,
// highlighted) that moves linearly towards a target, a whole sweep taking `durationMs` and a part of it
// the same part of that time. The owner mixes its two looks by the level and repaints on `changed`.
class Fade final : public QObject {
    Q_OBJECT

public:
    Fade(int durationMs, QObject* parent = nullptr);

    qreal level() const { return m_level; }
    qreal target() const { return m_target; }
    bool isRunning() const;

    // Moves from the current level towards `target`; with `animate` false (or nothing to see, e.g. a
    // hidden owner) the level jumps there.
    void moveTo(qreal target, bool animate = true);
    // Jumps to `from`, then moves to `to`.
    void restart(qreal from, qreal to);

signals:
    // The level moved: on every frame of a fade, and after a jump.
    void changed();

private:
    int m_durationMs;
    qreal m_level = 0.0;
    qreal m_target = 0.0;
    QVariantAnimation* m_animation;
};
