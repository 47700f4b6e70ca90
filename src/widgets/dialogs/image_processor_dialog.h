#pragma once

#include "widgets/shared/modal_dialog.h"

#include <QImage>
#include <QString>

class ImageStage;
class QLabel;
class QPushButton;
class SystemOpener;
class TamselIconButton;

// Shows one local image file large with its name and size: pan by dragging, zoom with the wheel between
// 0.8 and 2.5 times; copy its path or hand it to the system's application for it. Only reads the file.
class ImageProcessorDialog final : public ModalDialog {
    Q_OBJECT

public:
    // `opener` may be null ("Open in System App" then does nothing).
    ImageProcessorDialog(const QString& imagePath, SystemOpener* opener, QWidget* anyWidgetInWindow);

    // The last path component, after either separator.
    static QString fileNameOf(const QString& imagePath);
    // The file's length in KB with one decimal, "0 KB" when there is no such file.
    static QString sizeTextOf(const QString& imagePath);

    QString imagePath() const { return m_path; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* sizeLabel() const { return m_size; }
    // The stage: the image, or the error text in its place.
    ImageStage* stage() const { return m_stage; }
    QPushButton* copyPathButton() const { return m_copyPath; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* closeButton() const { return m_close; }
    TamselIconButton* closeIconButton() const { return m_closeIcon; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QString m_path;
    SystemOpener* m_opener;
    QLabel* m_name;
    QLabel* m_size;
    ImageStage* m_stage;
    QPushButton* m_copyPath;
    QPushButton* m_open;
    QPushButton* m_close;
    TamselIconButton* m_closeIcon;
};
