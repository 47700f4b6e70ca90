#pragma once

#include "shortcuts/app_intents.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

// Runs the action of a key binding whenever its keys are pressed while the keyboard focus is in `scope`
// (text fields included: the bindings come before their editing keys), repeats included. It stays silent
// while a dialog is open over the scope. Combinations whose intent has no action pass through untouched.
class ShortcutDispatcher final : public QObject {
    Q_OBJECT

public:
    explicit ShortcutDispatcher(QWidget* scope);
    ~ShortcutDispatcher() override;

    template <typename Intent> void setAction(std::function<void(const Intent&)> action) {
        constexpr std::size_t index = AppIntent(Intent{}).index();
        m_actions[index] = [action = std::move(action)](const AppIntent& intent) {
            action(std::get<Intent>(intent));
        };
    }
    bool hasAction(const AppIntent& intent) const { return bool(m_actions[intent.index()]); }

    // Extra condition under which the bindings are inactive (the scope's own dialogs).
    void setBlockedWhen(std::function<bool()> blocked) { m_blocked = std::move(blocked); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inScope(QObject* receiver) const;

    QPointer<QWidget> m_scope;
    std::array<std::function<void(const AppIntent&)>, std::variant_size_v<AppIntent>> m_actions;
    std::function<bool()> m_blocked;
};
