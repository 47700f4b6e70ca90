/*
 * Builds the image viewer's fixed-size panel in the constructor: a header with name and size, a
 * divider, the stage and a row of buttons. The file is checked and decoded once there, and the
 * outcome, an image or an error text, goes to ImageStage, which does its own painting, panning and
 * zooming. The path is kept as given, because the copy and open buttons use it again on each
 * click. Both close controls end in the same dismiss of the base dialog, and a palette change
 * restyles the panel.
 */
#include "widgets/dialogs/image_processor_dialog.h"
#include "widgets/dialogs/image_stage.h"

#include "services/image_decoding.h"
#include "services/platform.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/tamsel_icon_button.h"
#include "widgets/shared/toast_host.h"
#include "widgets/shared/tool_dialog_buttons.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {


// A label that cuts its text with an ellipsis to the width it is given.
class ElidedFileNameLabel final : public QLabel {
public:
    using QLabel::QLabel;
    // A zero minimum width lets the header layout squeeze a long name. With QLabel's own hint the
    // full text width would be demanded and push the size and close icon out of the fixed panel.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    // Replaces QLabel's painting, so text() keeps the full name and only the drawn string is cut,
    // afresh for the current width at each paint.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

} // namespace

// Cuts at backslashes first, then at slashes, so mixed paths work: "C:\pics/a.png" becomes
// "pics/a.png", then "a.png". A path without separators comes back whole, and one ending in a
// separator gives an empty name.
QString ImageProcessorDialog::fileNameOf(const QString& imagePath) {
    return imagePath.split(u'\\').last().split(u'/').last();
}

QString ImageProcessorDialog::sizeTextOf(const QString& imagePath) {
    const QFileInfo info(imagePath);
    if (!info.isFile())
        return QStringLiteral("0 KB");
    // 1536 bytes read "1.5 KB". An empty file reads "0.0 KB", which differs from the "0 KB" of a
    // missing file or a directory.
    return QString::number(double(info.size()) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

// `anyWidgetInWindow` must not be null, since its pixel ratio is read below. `opener` is kept as a
// plain pointer and must stay valid as long as the open button can be clicked.
ImageProcessorDialog::ImageProcessorDialog(const QString& imagePath, SystemOpener* opener,
                                           QWidget* anyWidgetInWindow)
    : ModalDialog(anyWidgetInWindow), m_path(imagePath), m_opener(opener) {
    setObjectName(QStringLiteral("imageProcessorDialog"));
    const bool dark = TamselTheme::of(anyWidgetInWindow).dark;
    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    QFrame* frame = panel();
    ToolDialogButtons::stylePanel(frame, dark, 12);
    // Takes effect at once, before any layout pass, so the decode bound below can already rely on
    // frame->size().
    frame->setFixedSize(720, 540);
    frame->setAccessibleName(QStringLiteral("Image viewer"));

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);

    // Header: icon, name, size, close.
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    auto* icon = new TamselGlyph(MaterialIcon::image, 18, frame);
    icon->setColor(QColor::fromRgba(TamselTheme::defaultAccent));
    header->addWidget(icon);
    header->addSpacing(8);
    m_name = new ElidedFileNameLabel(fileNameOf(imagePath), frame);
    m_name->setObjectName(QStringLiteral("imageName"));
    m_name->setFont(AppFonts::inter(15, QFont::DemiBold));
    m_name->setAccessibleName(m_name->text());
    // The colour goes in through the palette because the label's paintEvent takes its pen from
    // WindowText.
    QPalette namePalette = m_name->palette();
    namePalette.setColor(QPalette::WindowText, QColor::fromRgba(palette.textPrimary));
    m_name->setPalette(namePalette);
    m_name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The stretch gives the name all spare width, which keeps the size and close icon at the right
    // edge.
    header->addWidget(m_name, 1);
    m_size = new QLabel(sizeTextOf(imagePath), frame);
    m_size->setObjectName(QStringLiteral("imageSize"));
    m_size->setFont(AppFonts::inter(12));
    m_size->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                              .arg(QColor::fromRgba(TamselPalette::forBrightness(dark).hintGrey).name()));
    header->addWidget(m_size);
    header->addSpacing(12);
    m_closeIcon = new TamselIconButton(MaterialIcon::close, 18, frame);
    m_closeIcon->setObjectName(QStringLiteral("imageCloseIcon"));
    m_closeIcon->setTooltipText(QStringLiteral("Close"));
    connect(m_closeIcon, &TamselIconButton::clicked, this, &ModalDialog::dismiss);
    header->addWidget(m_closeIcon);
    layout->addLayout(header);

    layout->addSpacing(12);
    auto* divider = new QFrame(frame);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QColor::fromRgba(palette.border).name()));
    layout->addWidget(divider);
    layout->addSpacing(12);

    // The stage: the decoded image, or why there is none.
    QImage image;
    QString error;
    // Tested before decoding so that a missing file, or a directory, gets its own message instead
    // of a decoder error.
    if (!QFileInfo(imagePath).isFile()) {
        error = QStringLiteral("File not found");
    } else {
        // The stage never outgrows the panel, and the image never outgrows the stage times the largest zoom.
        const QSizeF shown =
            QSizeF(frame->size()) * ImageStage::maxZoom * anyWidgetInWindow->devicePixelRatioF();
        // The bound is in device pixels: 720 x 540 at zoom 2.5 gives 1800 x 1350 on a screen with
        // ratio 1, and 3600 x 2700 with ratio 2.
        const ImageDecoding::Decoded decoded = ImageDecoding::decodeWithin(imagePath, shown);
        image = decoded.image;
        // The error stays empty when there is an image; the stage takes its accessible name from
        // that.
        if (image.isNull())
            error = QStringLiteral("Error loading image: ") + decoded.error;
    }
    m_stage = new ImageStage(image, error, frame);
    m_stage->setObjectName(QStringLiteral("imageStage"));
    // The only stretched item in the column, so the stage gets the height the header and buttons
    // leave over.
    layout->addWidget(m_stage, 1);
    layout->addSpacing(12);

    // Actions.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(0);
    const QColor indigo = QColor::fromRgba(TamselTheme::defaultAccent);
    m_copyPath = ToolDialogButtons::make(
        {ToolDialogButtons::Kind::outlined, QStringLiteral("Copy Path"), MaterialIcon::contentCopy, 14, 12, 12, 8, indigo},
        dark, frame);
    m_copyPath->setObjectName(QStringLiteral("copyPathButton"));
    // With `this` as context, the connection ends when the dialog is destroyed, so the lambda
    // cannot run on a dead dialog.
    connect(m_copyPath, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(m_path);
        ToastHost::of(this)->showToast({QStringLiteral("Image path copied to clipboard"), Toast::defaultMs, {}, {}});
    });
    actions->addWidget(m_copyPath);
    actions->addSpacing(8);
    m_open = ToolDialogButtons::make({ToolDialogButtons::Kind::filled, QStringLiteral("Open in System App / Editor"),
                                      MaterialIcon::openInNew, 14, 12, 12, 8, indigo},
                                     dark, frame);
    m_open->setObjectName(QStringLiteral("openInSystemButton"));
    // The null check happens at click time; without an opener the button stays enabled and the
    // click has no effect.
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (m_opener)
            m_opener->open(m_path);
    });
    actions->addWidget(m_open);
    actions->addStretch(1);
    m_close = ToolDialogButtons::make(
        {ToolDialogButtons::Kind::text, QStringLiteral("Close"), std::nullopt, 14, 12, 12, 8, indigo}, dark, frame);
    m_close->setObjectName(QStringLiteral("imageCloseButton"));
    connect(m_close, &QPushButton::clicked, this, &ModalDialog::dismiss);
    actions->addWidget(m_close);
    layout->addLayout(actions);
}

// The base class handles the event first. The 12 must match the value the constructor passes to
// stylePanel, or the panel would change shape on a theme switch.
void ImageProcessorDialog::changeEvent(QEvent* event) {
    ModalDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ToolDialogButtons::stylePanel(panel(), TamselTheme::of(parentWidget()).dark, 12);
}

