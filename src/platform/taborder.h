#pragma once
// The tab order of a form: controls are visited by their TabOrder within their
// parent, and a container's controls where the container stands, so the order
// runs through the panels the way the form's design lists them.

class QWidget;

// Chains the controls of the form (or panel) for Tab and Shift+Tab. Call once
// the form's controls exist. Controls that take no focus are passed over.
void ApplyTabOrder(QWidget* form);
