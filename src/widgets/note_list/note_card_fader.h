#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <utility>

class Fade;

// The 150 ms fades of a card's frame between its plain, hovered and selected looks. Levels run from 0 to 1;
// a card without a running fade shows the levels of its state.
class NoteCardFader final : public QObject {
    Q_OBJECT

public:
    static constexpr int durationMs = 150;
    explicit NoteCardFader(QObject* parent = nullptr);

    // Starts a fade of one card from its old state to its new one.
    void start(const QString& noteId, bool wasHovered, bool wasSelected, bool hovered, bool selected);
    // The card's current hover and selection levels; `hovered`/`selected` are its state.
    std::pair<qreal, qreal> levels(const QString& noteId, bool hovered, bool selected) const;
    bool isRunning() const { return !m_fades.isEmpty(); }

signals:
    // The cards whose looks moved on.
    void frameNeeded(const QStringList& noteIds);

private:
    struct CardFades {
        Fade* hover;
        Fade* selected;
    };
    void settle(const QString& noteId);

    QHash<QString, CardFades> m_fades;
};
