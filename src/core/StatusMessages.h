#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

namespace crv::ui {
class OfficeStatusBar;
}

/// Shows a message of a kind ("Msg", "Info", "Error", "Warn", "Alert") in message panel
/// panelIndex (1..6; one further right when panel 1 is a button panel): the text and kind go
/// to gStatusText/gStatusKind [panelIndex] and to the bar's own slot, and the panel becomes
/// owner-drawn. A bar paints its own slot, so each window shows its own message.
void SetStatusMessage(const QString &kind, const QString &text,
                      crv::ui::OfficeStatusBar *statusBar, int panelIndex);

/// Owner-draw handler of a status bar panel: paints the message of the bar's own slot on
/// statusBar->canvas() within rect. Connected for a bar by SetStatusMessage/AttachStatusPanels.
void DrawStatusPanel(crv::ui::OfficeStatusBar *statusBar, int panel, const QRect &rect);

/// Ends the owner-drawn message of a panel (the panel shows its own text again); the slot
/// keeps its text.
void ResetStatusPanel(crv::ui::OfficeStatusBar *statusBar, int panelIndex);

/// Makes the bar paint its owner-drawn panels through DrawStatusPanel (idempotent).
void AttachStatusPanels(crv::ui::OfficeStatusBar *statusBar);

/// Text of a message panel as the user sees it: the bar's slot text when the panel is owner-drawn,
/// else the panel's own text (tests and screens read messages with it).
QString StatusPanelMessage(crv::ui::OfficeStatusBar *statusBar, int panelIndex);

/// Panel colour of a message kind; invalid for an unknown kind.
QColor StatusKindColor(const QString &kind);
/// Text colour of a message kind; invalid for an unknown kind.
QColor StatusKindTextColor(const QString &kind);
/// Image index of a message kind (49 for an unknown kind).
int StatusKindImage(const QString &kind);
/// The shared picture of an image index of the main image list (null when unknown).
QPixmap MainImage(int index);
/// A picture of the status and dialog image set by file name ("terminate.png").
QPixmap StatusPicture(const QString &file);
