#pragma once

#include <array>

#include <QObject>

#include "core/document.h"

class QComboBox;

// Each selector's tooltip shows its species' picture, read from the open image, at twice its
// size above the species' name. Made when a tooltip is asked for: a picture for every
// selector at each open would cost more than the open itself.
class SpeciesToolTips : public QObject
{
    Q_OBJECT

public:
    // The first species' list tells more where the image's code does not say where that
    // species is, or where an option picks it.
    SpeciesToolTips(const Document& document, const QComboBox* first, QObject* parent);

    void Watch(QComboBox* selector);
    // The pictures made so far are of an image that is no longer open.
    void Forget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString PictureToolTipOf(const QComboBox* selector);

    const Document& m_document;
    const QComboBox* m_first;
    std::array<QString, SpeciesCount> m_toolTips;
};
