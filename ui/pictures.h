#pragma once

#include <functional>

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures in the resources, each drawn at 1x and, as "@2x", at double
// density. Qt would find the "@2x" drawing of a named file by itself, but naming files to
// QIcon makes it load every image plugin to probe them; icons built from pixmaps do not.

// The picture for screens of this pixel ratio: the double-density drawing from 1.5 on.
QPixmap PicturePixmap(const QString& name, qreal devicePixelRatio);

// Both densities, for Qt to choose from as each screen needs; loaded when first drawn.
QIcon PictureIcon(const QString& name);

// The application icon at the sizes a window manager and a task bar ask for, loaded when
// first asked for.
QIcon ApplicationIcon();

// An icon whose pictures are made only when something first draws or measures it; it must
// not come out empty.
QIcon DeferredIcon(std::function<QIcon()> make);
