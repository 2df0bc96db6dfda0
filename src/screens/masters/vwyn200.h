#pragma once

#include "screens/pattern/ListScreen.h"
#include "screens/pattern/MaintScreen.h"

#include <QElapsedTimer>
#include <QMap>
#include <QVariantList>

class TSystemCommands;

/// Base of the lists of international codes and payment methods: a suite combo that changes
/// nothing, restore on command 128, a pending gRecID found again by BuildGrid (whether or not
/// gRelocateRow is set), the window-menu items "System Mode" and "System View" that do nothing,
/// a progress panel (panel 2) and, when a screen enables it, "Populate Codes": the import of
/// its codes from the locale data.
class TCodeListScreen : public TListScreen
{
    Q_OBJECT

public:
    /// Texts of the import: prompt title and question, status while running and at the end.
    struct TImportTexts
    {
        QString title;
        QString prompt;
        QString running;
        QString done;
    };

    TCodeListScreen(const TListSpec &spec, QWidget *parent = nullptr);
    ~TCodeListScreen() override;

    /// The points the code lists share: the current suite's rows of table, the suite combo,
    /// commands 128-134, the maintenance window centred on the main window, Update and Delete
    /// idle on an empty list, "NNNYNYNNNN", errors "<digits>-001" with "SQL Error on Table:
    /// <table> :-". Every shown column of the list is made with CodeColumn.
    static TListSpec CodeListSpec(const QString &code, const QString &title,
                                  const QString &table, const QString &orderBy);
    /// A grid column; a width of 0 hides it.
    static crv::ui::GridColumn CodeColumn(const char *field, const char *caption, int width,
                                          bool centred = false,
                                          crv::ui::GridColumn::Kind kind = {});

    /// Reads the grid, then finds a pending gRecID and forgets it.
    bool BuildGrid() override;
    /// Choosing a suite in the combo changes nothing: the combo goes back to the current
    /// suite, which the main window's suite box chooses.
    void cmbSuiteChange() override { ShowCurrentSuite(); }
    /// "Populate Codes" (F5): walks every locale identifier and writes one row per key of the
    /// current suite. Input is excluded, the command disabled and the screen kept open until it
    /// ends.
    void dxPopulateCodesClick();
    bool Importing() const { return m_importing; }

    TSystemCommands *SystemCommands() const { return m_system; }

protected:
    /// Offers "Populate Codes" in the "Utilities" group, with F5.
    void EnableImport(const TImportTexts &texts);
    /// Reads one locale into the screen's fields; true when it yields a row.
    virtual bool ReadLocale(quint32 lcid);
    /// Writes the locale in hand; false with error set ends the run.
    virtual bool UpsertLocale(QString *error);

    enum class TUpsert { Done, SelectFailed, WriteFailed };
    /// Runs select with keys; update (updateValues) when it returns a row, else insert
    /// (insertValues). Values are bound, each statement runs at once on the common database.
    TUpsert Upsert(const QString &select, const QVariantList &keys, const QString &update,
                   const QVariantList &updateValues, const QString &insert,
                   const QVariantList &insertValues, QString *error);

    void acGridRestoreExecute() override { BuildGrid(); }
    bool FormCloseQuery() override { return !m_importing; }

private:
    void setProgress(int position, bool showPercent);
    /// Commits the writes of the import grouped so far (see Upsert).
    void EndWriteGroup();

    TImportTexts m_import;
    TSystemCommands *m_system = nullptr;
    bool m_importing = false;
    crv::sql::Connection *m_writeGroup = nullptr;
    QElapsedTimer m_writeGroupClock;
};

/// Base of the maintenance screens of the international codes and payment methods: heading
/// and note, the row read without a lock, "System Mode"/"System View" that do nothing.
class TCodeMaintScreen : public TMaintScreen
{
    Q_OBJECT

public:
    TCodeMaintScreen(const TMaintSpec &spec, const QString &heading, const QString &note,
                     QWidget *parent = nullptr);

    /// Reads the row xRecID into the fields; an error shows readErrorNo with
    /// "SQL Error on Table <table>: <message>".
    bool ExtractData() override;
    /// A column of the row as ExtractData read it ("" before or when absent).
    QString StoredValue(const QString &column) const { return m_stored.value(column.toLower()); }

protected:
    /// The pattern's opening; a new row starts with no item chosen in its lookups.
    void FormShow() override;
    /// Gives an edit its empty-field prompt.
    void SetPrompt(const QString &field, const QString &prompt);
    /// Locks the key fields on change and delete with the read-only colour.
    void LockWithColour(const QStringList &fields);

private:
    TSystemCommands *m_system = nullptr;
    QMap<QString, QString> m_stored;
};

/// "System Settings : Currency Codes Maintenance": the currencies of the current suite.
class TfrmVWYN200 : public TCodeListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN200(QWidget *parent = nullptr);
    static TListSpec MakeSpec();

    bool ReadLocaleCurrency(quint32 lcid);
    bool UpsertCurrencyCode(QString *error);

    // The locale in hand.
    QString sCCYCode;
    QString sCCYName;
    QString sCCYSymbol;
    int sCCYNumCode = 0;

protected:
    TMaintScreen *CreateMaintenance() override;
    bool ReadLocale(quint32 lcid) override { return ReadLocaleCurrency(lcid); }
    bool UpsertLocale(QString *error) override { return UpsertCurrencyCode(error); }
};

/// Adds, changes or deletes one currency.
class TfrmVWYN200A : public TCodeMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN200A(QWidget *parent = nullptr);
    static TMaintSpec MakeSpec();
};
