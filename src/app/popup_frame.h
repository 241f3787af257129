#pragma once

// The edge of every pop-up of the planner (the month chooser, the year list,
// the contextual help, the notice and the confirmation alerts): a fine border
// and a shadow drawn by the pop-up itself, so it stands apart from the page
// whether or not the desktop draws window shadows.

class QMessageBox;
class QWidget;

// How far the pop-up's own edge reaches in from its outline; content margins
// must be at least this.
inline constexpr int popupEdge = 4;

// Paints the edge on `popup` (a top-level pop-up or dialog) from now on.
void framePopup(QWidget *popup);

// Makes a message box one of our pop-ups: framed, without the desktop's
// title bar, its symbol ours (a warning is a coral triangle, a box of no
// kind shows the application's symbol), its buttons in the planner's styles.
// The box's original icon kind is kept in the alertKindProperty.
inline constexpr const char *alertKindProperty = "alertKind";
inline constexpr int alertSymbolSize = 36;
void frameAlert(QMessageBox *box);
