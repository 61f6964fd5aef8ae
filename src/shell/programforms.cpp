// The program's forms, made in the order the start makes them: the main form
// (which loads the notes) first, then the tool windows around a note, then
// the editor. The tests and benchmarks make them the same way.

#include "formmain.h"

#include "application.h"
#include "formedit.h"
#include "memoouter.h"

void CreateProgramForms() {
    Application->CreateForm(FormMain);
    Application->CreateForm(FormOuterLeft);
    Application->CreateForm(FormOuterBottom);
    Application->CreateForm(FormOuterRight);
    Application->CreateForm(FormOuterTop);
    Application->CreateForm(FormOuterLock);
    Application->CreateForm(FormEdit);
}
