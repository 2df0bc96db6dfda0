#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <typeindex>
#include <typeinfo>

class TScreen;

/// Creates a new screen of one class, without parent (the dispatcher places it).
using ScreenFactory = std::function<TScreen *()>;

/// One row of the screen table: a screen code and the class it opens.
struct ScreenEntry
{
    QString code;
    std::type_index type = typeid(void);
    ScreenFactory create;
};

/// Adds or replaces the screen class of a code. Codes compare exactly (case-sensitive).
void RegisterScreen(const QString &code, std::type_index type, ScreenFactory factory);

/// Registers screen class T (default-constructible TScreen subclass) under code.
template<class T>
void RegisterScreen(const QString &code)
{
    RegisterScreen(code, typeid(T), [] { return static_cast<TScreen *>(new T()); });
}

/// The entry of a code, or nullptr when no screen is built for it.
const ScreenEntry *FindScreenEntry(const QString &code);
/// The codes registered so far, in registration order.
QStringList RegisteredScreenCodes();
/// Removes a code again (tests register stand-in screens and clean up after themselves).
void UnregisterScreen(const QString &code);

/// Registers every screen the program has; safe to call more than once.
/// Defined in the layer above screens and reporting (src/registry/ScreenTable.cpp), the one
/// that may name both.
void RegisterAllScreens();
