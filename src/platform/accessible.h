#pragma once
// What screen readers learn of the forms, through Qt's accessibility
// interface (which AT-SPI reads on the desktop): a form's name and
// description as the program sets them (form.h), a form that acts as one
// button, and parts of a form that are buttons of their own. Forms that set
// none of it are described as Qt describes any window.

// Done once, by the first form; further calls change nothing.
void InstallFormAccessibility();
