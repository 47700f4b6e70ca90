#pragma once

#include "theme/material_icons.h"

#include <QList>
#include <QString>

// The help guide's texts. They are the guide's own, in English and Japanese, not keys of the text table.
struct HelpGuideCard final {
    MaterialIcon icon;
    QString titleEn;
    QString titleJa;
    QString textEn;
    QString textJa;

    QString title(bool japanese) const { return japanese ? titleJa : titleEn; }
    QString text(bool japanese) const { return japanese ? textJa : textEn; }
};

struct HelpGuideTab final {
    QString labelEn;
    QString labelJa;
    QList<HelpGuideCard> cards;

    QString label(bool japanese) const { return japanese ? labelJa : labelEn; }
};

// The four tabs of four cards each, in display order.
const QList<HelpGuideTab>& helpGuideTabs();

QString helpGuideTitle(bool japanese);
QString helpGuideCloseLabel(bool japanese);
