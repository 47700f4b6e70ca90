#pragma once

#include "services/platform.h"

#include <QPointer>
#include <QWidget>

// The platform's file and folder dialogs, opened over the application window.
class QtFileDialogs final : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParentWindow(QWidget* parent) { m_parent = parent; }

    std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                    const QStringList& extensions) override;
    std::optional<QString> openFile(const QStringList& extensions) override;
    std::optional<QString> pickFolder() override;

    // "JSON (*.json)" style filter for extensions given without the dot.
    static QString filterFor(const QStringList& extensions);

private:
    QPointer<QWidget> m_parent;
};
