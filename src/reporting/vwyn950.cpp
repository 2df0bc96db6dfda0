#include "reporting/vwyn950.h"

#include "reporting/vwyn950_p.h"
#include "reporting/vwyn950a.h"

#include "core/CommonRoutines.h"
#include "core/Dialogs.h"
#include "core/FileNames.h"
#include "core/Globals.h"
#include "core/Mail.h"
#include "core/Settings.h"
#include "core/StatusMessages.h"
#include "data/DataModules.h"
#include "platform/os/Shell.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportTemplate.h"
#include "platform/sql/TsqlTranslator.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/Modal.h"
#include "platform/ui/OfficeStatusBar.h"
#include "screens/pattern/ScreenKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using crv::sql::SqlQuote;

namespace {

const QString AppTitle = QStringLiteral("CORVANE : Software Setup Module");

/// Smallest stored template object that is used instead of the template file.
constexpr int kMinStoredTemplate = 51;
/// Below this zoom the Up and Down arrows turn the page instead of scrolling.
constexpr int kPageTurnZoom = 55;
constexpr int kZoomStep = 2;

QString dsName(int n)
{
    return QStringLiteral("SQL%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace vwyn950 {

void guarded(const QString &program, const QString &routine, const std::function<void()> &work)
{
    try {
        work();
    } catch (const EViewerError &e) {
        ShowSystemError(e.errorNo, e.text, program, routine);
    } catch (const std::exception &e) {
        ReportException(e, program, routine);
    }
}

} // namespace vwyn950

using vwyn950::Code;
using vwyn950::EViewerError;
using vwyn950::guarded;

// ---- entry points --------------------------------------------------------------------------

void ResetReportParams()
{
    gRepDocNo.clear();
    gRepAccount.clear();
    gRepOutputType = QStringLiteral("N");
    gRepGridOutput = QStringLiteral("N");
    gRepMailMsgText.clear();
    gRepUseCDS.clear();
    gRepWhere.clear();
    gRepOrderBy.clear();
    gReportCriteria.clear();
}

void ShowReport(const QString &modCode, const QString &repName)
{
    if (gRepGridOutput.trimmed().isEmpty())
        gRepGridOutput = QStringLiteral("N");
    auto viewer = std::make_unique<TfrmVWYN950>();
    viewer->xModCode = modCode;
    viewer->xRepName = repName;
    viewer->xDocNo = gRepDocNo;
    viewer->xAccount = gRepAccount;
    viewer->xOutPutType = gRepOutputType;
    viewer->xGridOutPut = gRepGridOutput;
    viewer->xMailMsgText = gRepMailMsgText;
    QList<crv::sql::Query *> cds{&gData.cds01, &gData.cds02, &gData.cds03, &gData.cds04,
                                 &gData.cds05};
    for (int n = 1; n <= 5; ++n) {
        viewer->xUseCDS[n] = gRepUseCDS[n];
        viewer->xWhere[n] = gRepWhere[n];
        viewer->xOrderBy[n] = gRepOrderBy[n];
        if (gRepUseCDS[n])
            viewer->BindDataSource(n, cds.at(n - 1));
    }
    viewer->setWindowState(Qt::WindowMaximized);
    crv::ui::Modal::exec(viewer.get());
}

// ---- the viewer ------------------------------------------------------------------------------

TfrmVWYN950::TfrmVWYN950(QWidget *parent)
    : TReportDialog(Code, QStringLiteral("Corvane Setup : Report Viewer"), parent)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);

    qryCommonReport.setConnection(&cData.CorvaneCommon);
    crv::sql::Query *own[] = {&rQuery01, &rQuery02, &rQuery03, &rQuery04, &rQuery05};
    for (int n = 1; n <= 5; ++n) {
        own[n - 1]->setConnection(&cData.CorvaneCommon);
        ds[n] = own[n - 1];
    }

    // Tool bar of the preview.
    auto *tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("pnlTools"));
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(2);
    QStyle *st = style();
    auto add = [&](const QString &name, const QString &hint, const QIcon &icon,
                   void (TfrmVWYN950::*handler)()) {
        QToolButton *b = addButton(name, hint, icon, handler);
        row->addWidget(b);
        return b;
    };
    auto gap = [&] { row->addSpacing(10); };
    btnPrint = add(QStringLiteral("btnPrint"), QStringLiteral("Print Report [Ctrl+P]"),
                   QIcon(QStringLiteral(":/images/app/print.png")), &TfrmVWYN950::btnPrintClick);
    gap();
    btnPageWidth = add(QStringLiteral("btnPageWidth"), QStringLiteral("Fill to Page Width"),
                       st->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton),
                       &TfrmVWYN950::btnPageWidthClick);
    btnWholePage = add(QStringLiteral("btnWholePage"), QStringLiteral("Whole Page"),
                       st->standardIcon(QStyle::SP_FileIcon), &TfrmVWYN950::btnWholePageClick);
    btnFullView = add(QStringLiteral("btnFullView"), QStringLiteral("100% View"),
                      st->standardIcon(QStyle::SP_TitleBarMaxButton),
                      &TfrmVWYN950::btnFullViewClick);
    edPageSize = new crv::ui::LabeledEdit(QString(), crv::ui::LabeledEdit::Kind::Text, 0, tools);
    edPageSize->setObjectName(QStringLiteral("edPageSize"));
    edPageSize->setSuffix(QStringLiteral(" %"));
    row->addWidget(edPageSize);
    gap();
    btnFirst = add(QStringLiteral("btnFirst"), QStringLiteral("First Page [Home]"),
                   st->standardIcon(QStyle::SP_MediaSkipBackward), &TfrmVWYN950::btnFirstClick);
    btnPrevious = add(QStringLiteral("btnPrevious"), QStringLiteral("Previous Page [Up Arrow]"),
                      st->standardIcon(QStyle::SP_MediaSeekBackward),
                      &TfrmVWYN950::btnPreviousClick);
    edPageNo = new crv::ui::LabeledEdit(QString(), crv::ui::LabeledEdit::Kind::Text, 0, tools);
    edPageNo->setObjectName(QStringLiteral("edPageNo"));
    row->addWidget(edPageNo);
    btnNext = add(QStringLiteral("btnNext"), QStringLiteral("Next Page [Down Arrow]"),
                  st->standardIcon(QStyle::SP_MediaSeekForward), &TfrmVWYN950::btnNextClick);
    btnLast = add(QStringLiteral("btnLast"), QStringLiteral("Last Page [End]"),
                  st->standardIcon(QStyle::SP_MediaSkipForward), &TfrmVWYN950::btnLastClick);
    for (crv::ui::LabeledEdit *e : {edPageSize, edPageNo}) {
        e->setReadOnly(true);
        e->setTabStop(false);
        e->lineEdit()->setFocusPolicy(Qt::NoFocus);
        e->lineEdit()->setAlignment(Qt::AlignRight);
        e->lineEdit()->setFixedWidth(48);
        e->setColor(crv::ui::colorFromWindows(crv::ui::LabeledEdit::ReadOnlyColor));
    }
    gap();
    btnPDF = add(QStringLiteral("btnPDF"), QStringLiteral("Print to PDF"),
                 st->standardIcon(QStyle::SP_DialogSaveButton), &TfrmVWYN950::btnPDFClick);
    btnLocation = add(QStringLiteral("btnLocation"), QStringLiteral("Open PDF folder location"),
                      st->standardIcon(QStyle::SP_DirOpenIcon), &TfrmVWYN950::btnLocationClick);
    btnDataGrid = add(QStringLiteral("btnDataGrid"),
                      QStringLiteral("View Report Data in Grid Form"),
                      QIcon(QStringLiteral(":/images/app/forms.png")),
                      &TfrmVWYN950::btnDataGridClick);
    btnEMail = add(QStringLiteral("btnEMail"),
                   QStringLiteral("Email as PDF using Microsoft OutLook"),
                   QIcon(QStringLiteral(":/images/app/releasenotes.png")),
                   &TfrmVWYN950::btnEMailClick);
    chkHTML = new QCheckBox(QStringLiteral("HTML"), tools);
    chkHTML->setObjectName(QStringLiteral("chkHTML"));
    chkHTML->setFocusPolicy(Qt::NoFocus);
    row->addWidget(chkHTML);
    row->addStretch(1);
    btnClose = add(QStringLiteral("btnClose"), QStringLiteral("Close Report Viewer [Esc]"),
                   QIcon(QStringLiteral(":/images/app/close.png")), nullptr);
    connect(btnClose, &QToolButton::clicked, this, &QDialog::reject);
    AddContent(tools);

    // The preview page and the data grid page.
    pgcViewer = new QTabWidget(this);
    pgcViewer->setObjectName(QStringLiteral("pgcViewer"));
    pgcViewer->setFocusPolicy(Qt::NoFocus);
    tsPreview = new QWidget;
    tsPreview->setObjectName(QStringLiteral("tsPreview"));
    auto *previewLayout = new QVBoxLayout(tsPreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    ppViewer = new crv::report::ReportPreview(tsPreview);
    ppViewer->setObjectName(QStringLiteral("ppViewer"));
    ppViewer->setFocusPolicy(Qt::StrongFocus);
    ppViewer->installEventFilter(this);
    previewLayout->addWidget(ppViewer);
    pgcViewer->addTab(tsPreview, QStringLiteral("Report Preview"));

    tsDataGrid = new QWidget;
    tsDataGrid->setObjectName(QStringLiteral("tsDataGrid"));
    auto *gridLayout = new QVBoxLayout(tsDataGrid);
    gridLayout->setContentsMargins(4, 4, 4, 4);
    auto *gridTools = new QHBoxLayout;
    gridTools->setSpacing(2);
    auto addGridButton = [&](const QString &name, const QString &hint, const QString &icon,
                             void (TfrmVWYN950::*handler)()) {
        QToolButton *b = addButton(name, hint, QIcon(icon), handler);
        b->setText(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        gridTools->addWidget(b);
        return b;
    };
    btnGridCustom1 = addGridButton(QStringLiteral("btnGridCustom1"),
                                   QStringLiteral("Customise Grid Columns"),
                                   QStringLiteral(":/images/app/gridcustom.png"),
                                   &TfrmVWYN950::btnGridCustomClick);
    btnGridGroupBox1 = addGridButton(QStringLiteral("btnGridGroupBox1"),
                                     QStringLiteral("Show/Hide Group by Box"),
                                     QStringLiteral(":/images/app/gridgroup.png"),
                                     &TfrmVWYN950::btnGridGroupBoxClick);
    btnGridColSort1 = addGridButton(QStringLiteral("btnGridColSort1"),
                                    QStringLiteral("Show/Hide Column Sorting"),
                                    QStringLiteral(":/images/app/gridcolsort.png"),
                                    &TfrmVWYN950::btnGridColSortClick);
    btnGridExcel1 = addGridButton(QStringLiteral("btnGridExcel1"),
                                  QStringLiteral("Export Grid to Excel"),
                                  QStringLiteral(":/images/app/gridexcel.png"),
                                  &TfrmVWYN950::btnGridExcelClick);
    gridTools->addStretch(1);
    gridLayout->addLayout(gridTools);
    pgcDatasets = new QTabWidget(tsDataGrid);
    pgcDatasets->setObjectName(QStringLiteral("pgcDatasets"));
    for (int n = 1; n <= 5; ++n) {
        auto *grid = new crv::ui::DataGrid;
        grid->setObjectName(QStringLiteral("cxGrid%1").arg(n));
        m_grids[n] = grid;
        pgcDatasets->addTab(grid, QStringLiteral("Dataset %1").arg(n, 2, 10, QLatin1Char('0')));
    }
    gridLayout->addWidget(pgcDatasets, 1);
    pgcViewer->addTab(tsDataGrid, QStringLiteral("Data Grid"));
    connect(pgcViewer, &QTabWidget::currentChanged, this, [this] { UpdatePreviewKeys(); });
    AddContent(pgcViewer, 1);

    connect(ppViewer, &crv::report::ReportPreview::zoomChanged, this, [this] { ShowZoom(); });

    auto action = [this](const QString &name, const QKeySequence &key,
                         std::function<void()> run) {
        return AddShortcutAction(this, name, key, Qt::WindowShortcut, [this, name, run] {
            guarded(Code, name, run);
        });
    };
    action(QStringLiteral("acPrint"), QKeySequence(Qt::CTRL | Qt::Key_P),
           [this] { btnPrintClick(); });
    action(QStringLiteral("acDataGrid"), QKeySequence(Qt::CTRL | Qt::Key_G),
           [this] { btnDataGridClick(); });
    action(QStringLiteral("acClose"), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    // The page and arrow keys act on the preview only; on the data grid page they are the
    // grid's.
    m_previewKeys << action(QStringLiteral("acFirst"), QKeySequence(Qt::Key_Home),
                            [this] { btnFirstClick(); })
                  << action(QStringLiteral("acLast"), QKeySequence(Qt::Key_End),
                            [this] { btnLastClick(); })
                  << action(QStringLiteral("acPrevious"), QKeySequence(Qt::Key_PageUp),
                            [this] { btnPreviousClick(); })
                  << action(QStringLiteral("acNext"), QKeySequence(Qt::Key_PageDown),
                            [this] { btnNextClick(); })
                  << action(QStringLiteral("acArrowDown"), QKeySequence(Qt::Key_Down),
                            [this] { ArrowDown(); })
                  << action(QStringLiteral("acArrowUp"), QKeySequence(Qt::Key_Up),
                            [this] { ArrowUp(); })
                  << action(QStringLiteral("acArrowLeft"), QKeySequence(Qt::Key_Left),
                            [this] { ArrowLeft(); })
                  << action(QStringLiteral("acArrowRight"), QKeySequence(Qt::Key_Right),
                            [this] { ArrowRight(); });

    resize(1000, 700);
}

TfrmVWYN950::~TfrmVWYN950() = default;

QToolButton *TfrmVWYN950::addButton(const QString &name, const QString &hint, const QIcon &icon,
                                    void (TfrmVWYN950::*handler)())
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    if (handler) {
        connect(b, &QToolButton::clicked, this,
                [this, name, handler] { guarded(Code, name + QStringLiteral("Click"),
                                                [this, handler] { (this->*handler)(); }); });
    }
    return b;
}

void TfrmVWYN950::BindDataSource(int n, crv::sql::Query *query)
{
    ds[n] = query;
}

crv::ui::DataGrid *TfrmVWYN950::Grid(int n) const
{
    return m_grids[n];
}

QString TfrmVWYN950::GridScreenID(int n)
{
    return QStringLiteral("VWYN950") + QChar(u'A' + (n - 1));
}

void TfrmVWYN950::showEvent(QShowEvent *event)
{
    TReportDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    bool ok = false;
    guarded(Code, QStringLiteral("FormShow"), [this, &ok] { ok = FormShow(); });
    if (!ok)
        done(QDialog::Rejected);
}

void TfrmVWYN950::done(int result)
{
    // Every way out (Esc, the close button, Ctrl+P, a failed opening) closes the queries.
    CloseQueries();
    TReportDialog::done(result);
}

bool TfrmVWYN950::eventFilter(QObject *watched, QEvent *event)
{
    // The preview scrolls on its own with the arrow and page keys; the viewer's commands for
    // those keys come first.
    if (watched == ppViewer && event->type() == QEvent::KeyPress
        && TriggerActionShortcut(this, static_cast<QKeyEvent *>(event)))
        return true;
    return TReportDialog::eventFilter(watched, event);
}

void TfrmVWYN950::CloseQueries()
{
    qryCommonReport.close();
    for (crv::sql::Query *q : {&rQuery01, &rQuery02, &rQuery03, &rQuery04, &rQuery05})
        q->close();
}

bool TfrmVWYN950::FormShow()
{
    if (!Read_Common_Report()) {
        // A database error was shown already; a missing row or template is a warning.
        if (!gErrorMessage.isEmpty())
            ShowSystemWarning(gErrorMessage, 0);
        return false;
    }
    if (!BuildSQL())
        return false;
    crv::report::ReportTemplate report;
    if (!LoadTemplate(&report))
        return false;
    m_document = crv::report::layoutReport(report, DataTables());
    // The viewer stays open after its output, also when printing or writing failed.
    guarded(Code, QStringLiteral("ProduceOutput"), [this] { ProduceOutput(); });
    UpdatePreviewKeys();
    ppViewer->setFocus();
    return true;
}

// ---- definition and datasets -------------------------------------------------------------------

bool TfrmVWYN950::Read_Common_Report()
{
    gErrorMessage.clear();
    qryCommonReport.close();
    qryCommonReport.setSql(QStringLiteral("SELECT * FROM vcSysReports WITH (NOLOCK)")
                           + QStringLiteral(" WHERE [RepName] = ") + SqlQuote(xRepName));
    if (!qryCommonReport.open()) {
        ShowSystemError(QStringLiteral("VWYN950-03"),
                        QStringLiteral("SQL Error on Table: SysReports") + QLatin1Char('\r')
                            + qryCommonReport.lastError(),
                        Code, QStringLiteral("Read_Common_Report"));
        return false;
    }
    if (qryCommonReport.isEmpty()) {
        gErrorMessage = QStringLiteral("Report NOT FOUND on Common DB: ") + xRepName;
        return false;
    }
    qryCommonReport.first();
    const QVariant stored = qryCommonReport.field(QStringLiteral("ReportTemplate"));
    sReportTemplate = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray()
                                                                : stored.toString().toUtf8();
    if (sReportTemplate.isEmpty()) {
        gErrorMessage = QStringLiteral("Common Report Template is BLANK: ") + xRepName;
        return false;
    }
    gReportCode = qryCommonReport.fieldStr(QStringLiteral("RepName"));
    gReportName = qryCommonReport.fieldStr(QStringLiteral("Description"));
    sTemplate = qryCommonReport.fieldStr(QStringLiteral("Template"));
    for (int n = 1; n <= 5; ++n) {
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        sSQL[n] = qryCommonReport.fieldStr(QStringLiteral("SQL") + nn);
        sOrderBy[n] = xOrderBy[n].trimmed().isEmpty()
                          ? qryCommonReport.fieldStr(QStringLiteral("OrderBy") + nn)
                          : xOrderBy[n];
        sGroupBy[n] = qryCommonReport.fieldStr(QStringLiteral("GroupBy") + nn);
    }
    return true;
}

QString TfrmVWYN950::RewriteTempTables(const QString &statement)
{
    crv::sql::SqlTokens tokens;
    QString error;
    // A statement the tokenizer cannot read runs as stored; the database reports it.
    if (!crv::sql::TsqlTranslator::tokenize(statement, tokens, &error))
        return statement;
    QString out;
    out.reserve(statement.size() + 8);
    for (const crv::sql::SqlToken &t : std::as_const(tokens)) {
        if (t.kind == crv::sql::SqlToken::String && t.national)
            out += QLatin1Char('N');
        if (t.kind == crv::sql::SqlToken::Ident && t.text.startsWith(QLatin1Char('#'))) {
            // One or two leading "#" name a temporary table; the shared form is "##".
            QString name = t.text;
            name.replace(QStringLiteral("##"), QStringLiteral("#"));
            name.replace(QStringLiteral("#"), QStringLiteral("##"));
            out += name;
        } else {
            out += t.text;
        }
    }
    return out;
}

bool TfrmVWYN950::BuildSQL()
{
    bool callers = false;
    for (int n = 1; n <= 5; ++n)
        callers = callers || xUseCDS[n];
    if (callers) {
        SetScreenCursor(QStringLiteral("SQL"));
        for (int n = 1; n <= 5; ++n) {
            if (!xUseCDS[n] || !ds[n])
                continue;
            ds[n]->close();
            if (!ds[n]->open()) {
                SetScreenCursor(QStringLiteral("RESET"));
                ShowSystemError(QStringLiteral("999999"),
                                QStringLiteral("SQL Error on Dataset: ") + dsName(n)
                                    + QLatin1Char('\r') + ds[n]->lastError(),
                                Code, QStringLiteral("BuildSQL"));
                return false;
            }
        }
        SetScreenCursor(QStringLiteral("RESET"));
        return true;
    }

    for (int n = 1; n <= 5; ++n) {
        sRunSQL[n].clear();
        if (sSQL[n].trimmed().isEmpty())
            continue;
        QString sql = RewriteTempTables(sSQL[n]);
        if (!xWhere[n].trimmed().isEmpty())
            sql += xWhere[n];
        if (!sGroupBy[n].trimmed().isEmpty())
            sql += QStringLiteral(" GROUP BY ") + sGroupBy[n];
        if (!sOrderBy[n].trimmed().isEmpty())
            sql += QStringLiteral(" ORDER BY ") + sOrderBy[n];
        sRunSQL[n] = sql;
    }
    if (sRunSQL[1].trimmed().isEmpty()) {
        ShowSystemError(QStringLiteral("VWYN950-01"),
                        QStringLiteral("NO Master SQL Statement found for Report"), Code,
                        QStringLiteral("BuildSQL"));
        return false;
    }
    SetScreenCursor(QStringLiteral("SQL"));
    for (int n = 1; n <= 5; ++n) {
        if (sRunSQL[n].trimmed().isEmpty())
            continue;
        ds[n]->close();
        ds[n]->setSql(sRunSQL[n]);
        if (!ds[n]->open()) {
            SetScreenCursor(QStringLiteral("RESET"));
            ShowSystemError(QStringLiteral("999999"),
                            QStringLiteral("SQL Error on Dataset: ") + dsName(n)
                                + QLatin1Char('\r') + ds[n]->lastError(),
                            Code, QStringLiteral("BuildSQL"));
            return false;
        }
    }
    SetScreenCursor(QStringLiteral("RESET"));
    return true;
}

QList<crv::report::DataTable> TfrmVWYN950::DataTables() const
{
    QList<crv::report::DataTable> tables;
    for (int n = 1; n <= 5; ++n) {
        crv::report::DataTable table;
        table.name = dsName(n);
        if (ds[n] && ds[n]->isActive()) {
            table.columns = ds[n]->columns();
            table.rows = ds[n]->rows();
        }
        tables.append(table);
    }
    return tables;
}

bool TfrmVWYN950::LoadTemplate(crv::report::ReportTemplate *report)
{
    QString error;
    std::optional<crv::report::ReportTemplate> parsed;
    QByteArray data;
    QString baseDir;
    if (sReportTemplate.size() >= kMinStoredTemplate) {
        data = sReportTemplate;
    } else {
        const QString file = LocateSuiteFile(sTemplate);
        QFile f(file);
        if (sTemplate.trimmed().isEmpty() || !f.open(QIODevice::ReadOnly)) {
            ShowSystemError(QStringLiteral("999-99"),
                            QStringLiteral("Report Template File NOT FOUND: ") + sTemplate,
                            Code, QStringLiteral("LoadTemplate"));
            return false;
        }
        data = f.readAll();
        baseDir = QFileInfo(file).absolutePath();
    }
    parsed = crv::report::ReportTemplate::parse(data, &error, baseDir);
    if (!parsed) {
        // Another format (an old designer file) or version is a warning; a fault inside one
        // of our templates is an error with its place.
        if (!crv::report::ReportTemplate::looksLikeTemplate(data)
            || error.startsWith(QStringLiteral("Unsupported report template"))) {
            ShowSystemWarning(error, 0);
        } else {
            ShowSystemError(QStringLiteral("999-99"), error, Code,
                            QStringLiteral("LoadTemplate"));
        }
        return false;
    }
    *report = *parsed;
    return true;
}

// ---- output ----------------------------------------------------------------------------------

QString TfrmVWYN950::PdfFileName() const
{
    const QString folder = WorkingFolder(QStringLiteral("PDF"));
    if (xOutPutType.trimmed().toUpper() == QLatin1String("V")) {
        return folder + SafeFileNamePart(xAccount.trimmed()) + QLatin1Char('-')
               + SafeFileNamePart(xDocNo) + QLatin1Char('-')
               + CompactDate(ServerDateString(0)) + QStringLiteral(".PDF");
    }
    return folder + SafeFileNamePart(xRepName.trimmed()) + QLatin1Char('-') + DateTimeStamp()
           + QStringLiteral(".PDF");
}

bool TfrmVWYN950::PrintTo(const QString &what, const std::function<bool(QString *)> &print)
{
    QString error;
    SetScreenCursor(QStringLiteral("BUSY"));
    const bool ok = print(&error);
    SetScreenCursor(QStringLiteral("RESET"));
    if (!ok)
        throw EViewerError(QStringLiteral("999-99"), what + QStringLiteral(" failed: ") + error);
    return ok;
}

void TfrmVWYN950::ProduceOutput()
{
    const QString type = xOutPutType.trimmed().toUpper();
    if (type == QLatin1String("P")) {
        // The name the PDF command would give, so that the file is never nameless.
        sPDFLocation = PdfFileName();
        PrintTo(QStringLiteral("Writing the PDF"), [this](QString *error) {
            return crv::report::writePdf(m_document, sPDFLocation, error);
        });
    } else if (type == QLatin1String("D") || type == QLatin1String("Y")) {
        PrintTo(QStringLiteral("Printing"), [this](QString *error) {
            return crv::report::printDocument(m_document, gPrinterName, error);
        });
    } else {
        ppViewer->setDocument(m_document);
        ppViewer->setZoomPercent(100);
        ppViewer->firstPage();
        edPageNo->setText(QStringLiteral("1"));
        ShowZoom();
    }
}

void TfrmVWYN950::ShowPageNo()
{
    edPageNo->setText(QString::number(ppViewer->currentPage()));
}

void TfrmVWYN950::ShowZoom()
{
    edPageSize->setText(QString::number(ppViewer->zoomPercent()));
}

void TfrmVWYN950::btnPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_document.title);
    if (!gPrinterName.trimmed().isEmpty())
        printer.setPrinterName(gPrinterName.trimmed());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(QStringLiteral("Print Report"));
    // A cancelled print dialog leaves the viewer open: nothing was printed.
    if (crv::ui::Modal::exec(&dialog) != QDialog::Accepted)
        return;
    PrintTo(QStringLiteral("Printing"), [this, &printer](QString *error) {
        return crv::report::printDocument(m_document, printer, error);
    });
    done(QDialog::Accepted);
}

void TfrmVWYN950::btnPageWidthClick()
{
    ppViewer->fitPageWidth();
    ShowZoom();
}

void TfrmVWYN950::btnWholePageClick()
{
    ppViewer->fitWholePage();
    ShowZoom();
}

void TfrmVWYN950::btnFullViewClick()
{
    ppViewer->setZoomPercent(100);
    ShowZoom();
}

void TfrmVWYN950::btnFirstClick()
{
    ppViewer->firstPage();
    ShowPageNo();
}

void TfrmVWYN950::btnPreviousClick()
{
    ppViewer->previousPage();
    ShowPageNo();
}

void TfrmVWYN950::btnNextClick()
{
    ppViewer->nextPage();
    ShowPageNo();
}

void TfrmVWYN950::btnLastClick()
{
    ppViewer->lastPage();
    ShowPageNo();
}

void TfrmVWYN950::ArrowDown()
{
    if (ppViewer->zoomPercent() < kPageTurnZoom)
        ppViewer->nextPage();
    else
        ppViewer->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void TfrmVWYN950::ArrowUp()
{
    if (ppViewer->zoomPercent() < kPageTurnZoom)
        ppViewer->previousPage();
    else
        ppViewer->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

void TfrmVWYN950::ArrowLeft()
{
    ppViewer->setZoomPercent(qMax(int(crv::report::ReportPreview::MinZoom),
                                  ppViewer->zoomPercent() - kZoomStep));
    ShowZoom();
}

void TfrmVWYN950::ArrowRight()
{
    ppViewer->setZoomPercent(qMin(int(crv::report::ReportPreview::MaxZoom),
                                  ppViewer->zoomPercent() + kZoomStep));
    ShowZoom();
}

void TfrmVWYN950::btnPDFClick()
{
    sPDFLocation = PdfFileName();
    PrintTo(QStringLiteral("Writing the PDF"), [this](QString *error) {
        return crv::report::writePdf(m_document, sPDFLocation, error);
    });
    OpenWrittenFile(sPDFLocation, QStringLiteral("The PDF"));
}

void TfrmVWYN950::OpenWrittenFile(const QString &file, const QString &what)
{
    if (crv::os::shellOpenFile(file))
        return;
    crv::ui::Modal::warning(this, AppTitle,
                            QStringLiteral("%1 was written to %2, but it could not be opened: "
                                           "no program on this computer opens it. Open it from "
                                           "its folder with a program that reads it.")
                                .arg(what, QDir::toNativeSeparators(file)));
}

void TfrmVWYN950::btnLocationClick()
{
    const bool pdf = !sPDFLocation.trimmed().isEmpty();
    const QString folder = pdf ? QFileInfo(sPDFLocation).absolutePath()
                               : WorkingFolder(QStringLiteral("PDF"));
    if (pdf ? crv::os::shellShowInFolder(sPDFLocation) : crv::os::shellOpenFolder(folder))
        return;
    crv::ui::Modal::warning(
        this, AppTitle,
        QStringLiteral("The folder %1 could not be opened: no file manager is set up on this "
                       "computer.")
                .arg(QDir::toNativeSeparators(folder))
            + (pdf ? QStringLiteral(" The PDF is %1.").arg(QDir::toNativeSeparators(sPDFLocation))
                   : QString()));
}

// ---- mail ------------------------------------------------------------------------------------

void TfrmVWYN950::btnEMailClick()
{
    const QString folder = WorkingFolder(QStringLiteral("PDF"));
    if (chkHTML->isChecked()) {
        SetReleaseNoteMailSettings();
        const QString file = folder + QStringLiteral("CorvaneRelease.HTML");
        PrintTo(QStringLiteral("Writing the HTML file"), [this, &file](QString *error) {
            return crv::report::writeHtml(m_document, file, error);
        });
        const QString body = m_document.emailHtmlBody;
        SetScreenCursor(QStringLiteral("BUSY"));
        const bool sent = SendEMail(gSettings.mailRecipient,
                                    QStringLiteral("Corvane Release Notes"), body, body, file);
        SetScreenCursor(QStringLiteral("RESET"));
        if (sent)
            crv::ui::Modal::information(this, AppTitle,
                                        QStringLiteral("Email sent successfully!"));
        else
            crv::ui::Modal::critical(this, AppTitle,
                                     QStringLiteral("Failed to send email: ")
                                         + (gSmtpHost.trimmed().isEmpty()
                                                ? MailServerNotSetUpText()
                                                : gErrorMessage));
        return;
    }
    const QString file = folder + QStringLiteral("CorvaneRelease.PDF");
    PrintTo(QStringLiteral("Writing the PDF"), [this, &file](QString *error) {
        return crv::report::writePdf(m_document, file, error);
    });
    auto form = std::make_unique<TfrmVWYN950A>(this);
    form->memMailBody->setPlainText(xMailMsgText);
    form->edAttachment->setText(file);
    crv::ui::Modal::exec(form.get());
}
