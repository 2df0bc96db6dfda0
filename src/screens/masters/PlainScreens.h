#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

class QComboBox;

/// The variable points shared by the bank-statement master screens: no suite, Enter in the
/// grid changes the row, no find panel, no toolbar commands, "NNNNNNNNNN", the maintenance
/// window centred on the main window, relocation by RecID and the error "999999".
TListSpec PlainListSpec(const QString &code, const QString &panel, const QString &table,
                       const QString &orderBy, const QList<crv::ui::GridColumn> &columns);
/// The same for a maintenance window of the bank-statement masters.
TMaintSpec PlainMaintSpec(const QString &code, const QString &panel, const QString &table);
/// A field of the given width (the memos of the help and error-message windows).
TFieldDef Wide(TFieldDef def, int width);
/// The grid columns of a list: (field, caption) pairs; RecID comes first, hidden.
QList<crv::ui::GridColumn> PlainGridColumns(const QList<QPair<QString, QString>> &columns);

/// Base of such a list: the points above and a caption of its own beside the panel text.
class TPlainListScreen : public TListScreen
{
    Q_OBJECT

public:
    TPlainListScreen(const TListSpec &spec, const QString &caption, QWidget *parent = nullptr);
};

/// Base of such a maintenance window: a caption of its own and, when given, an explanatory
/// text above the fields.
class TPlainMaintScreen : public TMaintScreen
{
    Q_OBJECT

public:
    TPlainMaintScreen(const TMaintSpec &spec, const QString &caption,
                      const QString &explanation = QString(), QWidget *parent = nullptr);

protected:
    /// Fills a lookup field from slc_LoadCombo (flag "N") and selects its first item.
    void LoadLookup(const QString &field, const QString &tableCode,
                    const QString &filter1 = QString(), const QString &filter2 = QString());
    /// The code and description of a lookup field's chosen item ("" when none).
    QString LookupCode(const QString &field) const;
    QString LookupDescription(const QString &field) const;
    /// The lookup combo of a field.
    QComboBox *Combo(const QString &field) const;
    /// Runs when the user chooses an item of a lookup field.
    void OnUserChoice(const QString &field, std::function<void()> handler);
    /// Reads some columns of the row xRecID before the fields are filled (the cascading combos
    /// are refilled for the stored bank first); empty on an error or no row.
    QStringList ReadColumns(const QStringList &columns);
};
