#pragma once
// A horizontal track bar with a tick mark on every step. Its position is
// always kept within Min..Max; PageSize is the step of PageUp and PageDown and
// of a click beside the handle.

#include "control.h"

#include <QSlider>

class TTrackBar : public TControl<QSlider> {
public:
    TTrackBar(QWidget* parent, const QString& name);

    int Min() const { return minimum(); }
    void SetMin(int value) { setMinimum(value); }
    int Max() const { return maximum(); }
    void SetMax(int value) { setMaximum(value); }
    int PageSize() const { return pageStep(); }
    void SetPageSize(int value) { setPageStep(value); }
    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }
};
