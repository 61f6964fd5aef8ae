#pragma once
// Controls that stick to a side of their parent or fill what is left of it.
// Right-aligned controls keep their width and take the right edge first; a
// client-aligned control then fills the rest. The parent's inset (a panel's
// bevel and border) is kept clear. Alignment is redone whenever the parent
// changes size.

class QWidget;

enum TAlign { alNone, alRight, alClient };

void SetAlign(QWidget* control, TAlign align);
TAlign AlignOf(const QWidget* control);

// The margin a parent keeps free around its aligned controls.
void SetAlignInset(QWidget* parent, int inset);
// Places the aligned controls of the parent again, and theirs in turn (a
// hidden control hears of its new size only once it is shown).
void Realign(QWidget* parent);
