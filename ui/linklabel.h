#pragma once

#include <QLabel>

// A text that acts on a click, or on Space or Enter while it has the focus, which it shows
// as the style shows it on a focused control.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // Where a click leads, as assistive technology is told.
    void SetAddress(const QString& address) { m_address = address; }
    const QString& Address() const { return m_address; }

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_address;
};
