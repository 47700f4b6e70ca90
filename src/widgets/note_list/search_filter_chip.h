#pragma once

// The chip under the note list's header that shows the active search.

#include <QString>
#include <QWidget>

class TamselIconButton;

// The chip that shows an active search query, with a filter icon and a close button.
class SearchFilterChip final : public QWidget {
    Q_OBJECT

public:
    explicit SearchFilterChip(QWidget* parent = nullptr);
    void setQuery(const QString& query);
    QString query() const { return m_query; }
    TamselIconButton* closeButton() const { return m_close; }
    QSize sizeHint() const override;

signals:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_query;
    TamselIconButton* m_close;
};
