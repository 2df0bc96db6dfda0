#pragma once

#include "core/Lookups.h"
#include "screens/masters/PlainScreens.h"

#include <functional>

namespace crv::ui {
class CheckListCombo;
}

/// "Terminal Server Users": the suite's terminal-server users (vcSysTSUsers).
class TfrmVWYN500 : public TPlainListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN500(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// 124-126 do nothing, 128 reads the grid again, 133 and 134 switch the group-by box and
    /// the column filtering; other codes are ignored.
    void HandleToolbarCommand(int code) override;

protected:
    TMaintScreen *CreateMaintenance() override;
};

/// Draws a number from low up to high, high excluded.
using TRandomSource = std::function<int(int low, int high)>;

/// The outcome of drawing a new session id.
struct TSessionIdDraw
{
    enum class Outcome { Drawn, Exhausted, ProbeFailed };
    Outcome outcome = Outcome::Exhausted;
    int sessionId = 0;  ///< the free id when Drawn
    int tries = 0;      ///< numbers probed
    QString error;      ///< the database's message when ProbeFailed
};

/// Most numbers a session-id draw probes before it gives up.
constexpr int MaxSessionIdTries = 1000;

/// Draws a six-digit session id without a "0": a number from 213547 up to 987654 (excluded)
/// whose zeros are each replaced by a digit from 1 to 8, until probe says it is free. Stops at
/// the first probe error and after maxTries taken numbers.
TSessionIdDraw DrawSessionID(const TRandomSource &random,
                             const std::function<TDuplicateProbe(int id, QString *error)> &probe,
                             int maxTries = MaxSessionIdTries);

/// Most service categories a user keeps.
constexpr int MaxUserCategories = 50;
/// The category text of codes: "" for none, else the count, "#" and each code followed by "#"
/// ("2#H#B#").
QString BuildCategoryText(const QStringList &codes);
/// The codes of a category text: the fields after the count, as many as it says (at most
/// MaxUserCategories); none when the text does not begin with a positive count and "#".
QStringList CategoryCodes(const QString &text);

/// "Terminal Server User Maintenance": adds, changes or deletes one user. A new user gets
/// the configured default password, an empty password date and a session id drawn at save;
/// a change never touches code, password, session id or password date.
class TfrmVWYN500A : public TPlainMaintScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN500A(QWidget *parent = nullptr);

    static TMaintSpec MakeSpec();

    /// Test seam: the random source of the session-id draw (empty: the system's generator).
    static void SetRandomSource(TRandomSource random);

    crv::ui::CheckListCombo *Categories() const { return clSvrCategory; }
    /// The category text built by the last validation.
    QString CategoryText() const { return sSvrCatCode; }

    bool ExtractData() override;
    bool InsertRecord() override;

protected:
    void FormShow() override;
    void BeforeValidate() override;
    QString ColumnLiteral(const QString &column) const override;

private:
    /// Fills the check list with the categories of the suite "CORVANE".
    void Load_SvrCategory();
    /// Checks the stored categories; a code the list lacks, or a text whose codes cannot be
    /// read, is added as an item of its own so that the user sees it and may clear it.
    void ShowStoredCategories(const QString &text);

    crv::ui::CheckListCombo *clSvrCategory = nullptr;
    QString sUserStatus;
    QString sSvrCatCode;
    QString m_readCategories;   ///< the category text as stored
    QStringList m_readCodes;    ///< the codes it checked when read
    QString m_unreadable;       ///< a stored text shown as one item: never a code of a new text
    int m_sessionId = 0;
};
