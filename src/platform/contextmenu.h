#pragma once
// A form's right-click menu: a right click on the form, or on a control of it
// that has no menu of its own, pops the menu up at the pointer.

class QMenu;
class QWidget;

void SetPopupMenu(QWidget* form, QMenu* menu);
