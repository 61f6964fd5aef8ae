#pragma once
// The program's icon: a yellow note with a folded corner, drawn at 16 and 32 pixels.

#include <QIcon>
#include <QPixmap>

QPixmap AppIconPixmap(int size);
QIcon AppIcon();
