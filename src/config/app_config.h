#pragma once

#include <QString>

// Static configuration of the application.
class AppConfig final {
public:
    AppConfig() = delete;

    static inline const QString appName = QStringLiteral("Zeltrova");
};
