#pragma once

#include <QString>
#include <QWidget>

class TamselIconButton;

// The formatting toolbar above the content field: bold, italic and code; header, list, task and quote marks;
// link and image. It only reports which command was clicked.
class NoteEditorToolbar final : public QWidget {
    Q_OBJECT

public:
    explicit NoteEditorToolbar(QWidget* parent = nullptr);

    // The link button stays disabled until a link dialog is available.
    void setLinkEnabled(bool enabled);
    TamselIconButton* linkButton() const { return m_link; }

signals:
    // Wrap the selection in prefix and suffix, or put a line mark before it (empty suffix).
    void formatRequested(const QString& prefix, const QString& suffix);
    void insertLinkRequested();
    void insertImageRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    TamselIconButton* m_link;
    TamselIconButton* m_image;
};
