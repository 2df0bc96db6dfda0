#pragma once

#include "app/ScreenRegistry.h"

#include <QString>

#include <typeindex>

// The screen dispatcher as the screens call it. Each routine acts on the running main window
// (frmMAIN000); without one, the screen routines do nothing and return false.

/// Appends an open-forms entry: the pending title, name, and the current open-form number.
void AddOpenForm(const QString &name);
/// Removes the last entry whose number equals numberText; ignores empty or non-numeric texts.
void RemoveOpenForm(const QString &numberText);

/// Opens the screen of a code, or brings an open one to the front (then true).
bool OpenScreen(const QString &code, const QString &title);
/// Opens a second window of a class: re-shows an open one (true) unless alwaysNew, else creates
/// one, placed by placement ("", "1" or "2"), recorded under its component name (false).
bool OpenChildForm(std::type_index type, const ScreenFactory &factory, bool alwaysNew,
                   const QString &placement = QString());
template<class T>
bool OpenChildForm(bool alwaysNew, const QString &placement = QString())
{
    return OpenChildForm(typeid(T), [] { return static_cast<TScreen *>(new T()); }, alwaysNew,
                         placement);
}

/// Asks every open screen to close, pausing 500 ms after each.
void CloseAllChildForms();
/// Passes a toolbar command ("PRINT", "GRIDCUSTOM" ...) to the active screen's key handler.
void SendToolbarCommand(const QString &command);
/// Enables the grid buttons by the first three "Y"/"N" characters of flags.
void SetToolbarButtons(const QString &flags);

/// The key code of a toolbar command (124..134), 0 for an unknown command.
int ToolbarCommandCode(const QString &command);
