#include "core/cmn001.h"

#include "core/StatusMessages.h"
#include "platform/ui/OfficeStatusBar.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace {

std::function<void()> s_terminator;

QLabel *captionLabel(QWidget *parent, const QString &text, int y)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(16, y, 110, 20);
    return l;
}

QLabel *valueLabel(QWidget *parent, const char *name, int y)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(130, y, 410, 20);
    l->setFrameShape(QFrame::StyledPanel);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}


} // namespace

QString MemoText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QTextEdit *DialogMemo(QWidget *parent, const char *name, const QRect &geometry, bool bold)
{
    auto *m = new QTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::NoFocus);
    m->setAcceptRichText(false);
    if (geometry.isValid())
        m->setGeometry(geometry);
    if (bold) {
        QFont f = m->font();
        f.setBold(true);
        m->setFont(f);
    }
    return m;
}

void SetCentredMemoText(QTextEdit *memo, const QString &text)
{
    memo->setPlainText(MemoText(text));
    memo->selectAll();
    memo->setAlignment(Qt::AlignCenter);
    memo->moveCursor(QTextCursor::Start);
}

TfrmCMN001::TfrmCMN001(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCMN001"));
    setWindowTitle(QStringLiteral("System Error"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QIcon(MainImage(72)));

    captionLabel(this, QStringLiteral("Error Number"), 12);
    lblErrorNo = valueLabel(this, "lblErrorNo", 12);
    captionLabel(this, QStringLiteral("Program Name"), 36);
    lblPrgName = valueLabel(this, "lblPrgName", 36);
    captionLabel(this, QStringLiteral("Routine"), 60);
    lblRoutine = valueLabel(this, "lblRoutine", 60);
    captionLabel(this, QStringLiteral("Log Message"), 84);
    lblLogMsg = valueLabel(this, "lblLogMsg", 84);

    edMessage = DialogMemo(this, "edMessage");
    QFont big = edMessage->font();
    big.setBold(true);
    edMessage->setFont(big);

    pnlComments = new QFrame(this);
    pnlComments->setObjectName(QStringLiteral("pnlComments"));
    pnlComments->setFrameShape(QFrame::StyledPanel);
    auto *heading = new QLabel(QStringLiteral("Suggestions / Solutions"), pnlComments);
    heading->setObjectName(QStringLiteral("lblComments"));
    heading->setGeometry(6, 4, 300, 18);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    memComment = DialogMemo(pnlComments, "memComment");

    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    btnClose->setAutoDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    btnAppTerminate = new QPushButton(this);
    btnAppTerminate->setObjectName(QStringLiteral("btnAppTerminate"));
    btnAppTerminate->setIcon(QIcon(StatusPicture(QStringLiteral("terminate.png"))));
    btnAppTerminate->setIconSize(QSize(24, 24));
    btnAppTerminate->setToolTip(QStringLiteral("Terminate the application"));
    btnAppTerminate->setAutoDefault(false);
    connect(btnAppTerminate, &QPushButton::clicked, this, &TfrmCMN001::terminateApplication);

    StatusBar1 = new crv::ui::OfficeStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(crv::ui::PanelStyle::Text, 70);
    StatusBar1->addPanel(crv::ui::PanelStyle::Text, 180);
    StatusBar1->addPanel(crv::ui::PanelStyle::Text, -1);

    setFixedSize(559, 411);
    btnClose->setFocus();
}

void TfrmCMN001::setTerminator(std::function<void()> terminator)
{
    s_terminator = std::move(terminator);
}

void TfrmCMN001::terminateApplication()
{
    // The dialog closes first; then every message loop stops, so the main window's close
    // handler never runs. The queued quit also covers a loop that has not started yet.
    reject();
    if (s_terminator) {
        s_terminator();
        return;
    }
    QCoreApplication::exit(0);
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

void TfrmCMN001::showEvent(QShowEvent *event)
{
    lblErrorNo->setText(xErrorNo);
    lblPrgName->setText(xPrgName);
    lblRoutine->setText(xRoutine);
    lblLogMsg->setText(xLogMsg);
    SetCentredMemoText(edMessage, xMessage);
    memComment->setPlainText(MemoText(xComment));
    StatusBar1->setPanelText(0, QStringLiteral("CMN001"));
    StatusBar1->setPanelText(1, QStringLiteral("Version : ") + xVersion);
    StatusBar1->setPanelText(2, QStringLiteral("System Error"));
    // Centred on the screen.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
    QDialog::showEvent(event);
}

void TfrmCMN001::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    arrange();
}

void TfrmCMN001::arrange()
{
    // Status bar and buttons keep to the bottom, as the form anchors them.
    const int w = width();
    const int h = height();
    const int barH = 23;
    StatusBar1->setGeometry(0, h - barH, w, barH);
    const int buttonsTop = h - barH - 44;
    btnClose->setGeometry(w - 116, buttonsTop + 6, 100, 30);
    btnAppTerminate->setGeometry(12, buttonsTop + 3, 36, 36);
    edMessage->setGeometry(12, 110, w - 24, 104);
    pnlComments->setGeometry(12, 220, w - 24, qMax(40, buttonsTop - 224));
    memComment->setGeometry(4, 24, pnlComments->width() - 8, pnlComments->height() - 28);
}
