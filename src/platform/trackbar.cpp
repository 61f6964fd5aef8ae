#include "trackbar.h"

TTrackBar::TTrackBar(QWidget* parent, const QString& name) : TControl<QSlider>(parent, name) {
    setOrientation(Qt::Horizontal);
    // The usual design defaults; forms set their own.
    setRange(0, 10);
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
}
