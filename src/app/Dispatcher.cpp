#include "app/Dispatcher.h"

#include "app/main000.h"
#include "core/Globals.h"

#include <QList>
#include <QPair>

void AddOpenForm(const QString &name)
{
    gOpenForms.append(TOpenForm{gPendingFormTitle, name, gOpenFormCount});
    gPendingFormTitle.clear();
}

void RemoveOpenForm(const QString &numberText)
{
    bool ok = false;
    const int number = numberText.trimmed().toInt(&ok);
    if (numberText.trimmed().isEmpty() || !ok)
        return;
    for (qsizetype i = gOpenForms.size() - 1; i >= 0; --i) {
        if (gOpenForms.at(i).FormNumber == number) {
            gOpenForms.removeAt(i);
            return;
        }
    }
}

bool OpenScreen(const QString &code, const QString &title)
{
    return frmMAIN000 ? frmMAIN000->OpenScreen(code, title) : false;
}

bool OpenChildForm(std::type_index type, const ScreenFactory &factory, bool alwaysNew,
                   const QString &placement)
{
    return frmMAIN000 ? frmMAIN000->OpenChildForm(type, factory, alwaysNew, placement) : false;
}

void CloseAllChildForms()
{
    if (frmMAIN000)
        frmMAIN000->CloseAllChildForms();
}

void SendToolbarCommand(const QString &command)
{
    if (frmMAIN000)
        frmMAIN000->SendToolbarCommand(command);
}

void SetToolbarButtons(const QString &flags)
{
    if (frmMAIN000)
        frmMAIN000->SetToolbarButtons(flags);
}

int ToolbarCommandCode(const QString &command)
{
    static const QList<QPair<QString, int>> codes = {
        {QStringLiteral("PRINT"), 124},      {QStringLiteral("GRIDCUSTOM"), 125},
        {QStringLiteral("GRIDEXCEL"), 126},  {QStringLiteral("FIND"), 127},
        {QStringLiteral("GRIDRESTORE"), 128}, {QStringLiteral("FIRST"), 129},
        {QStringLiteral("PREVIOUS"), 130},   {QStringLiteral("NEXT"), 131},
        {QStringLiteral("LAST"), 132},       {QStringLiteral("GRIDGROUP"), 133},
        {QStringLiteral("GRIDCOLSORT"), 134},
    };
    for (const auto &pair : codes) {
        if (pair.first == command)
            return pair.second;
    }
    return 0;
}
