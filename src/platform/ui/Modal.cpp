#include "platform/ui/Modal.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <exception>

namespace crv::ui {

namespace {

ModalHook *s_hook = nullptr;
int s_depth = 0;
GuardedApplication::Reporter s_reporter;
bool s_reporting = false;

bool offscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

QString describe(const QDialog *dialog)
{
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(dialog->metaObject()->className()), dialog->objectName(),
             dialog->windowTitle());
}

// Ends the modal loop when the dialog is hidden without done() (hide() or close()).
class HideWatcher : public QObject
{
public:
    HideWatcher(QEventLoop *loop, bool *ended) : m_loop(loop), m_ended(ended) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            *m_ended = true;
            m_loop->quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *m_loop;
    bool *m_ended;
};

} // namespace

int Modal::exec(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;

    // Our own modal loop instead of QDialog::exec(): a dialog closed while it is being shown
    // (a show handler that pumps events, a test answering at once) must not leave the loop
    // running on a hidden window.
    QPointer<QDialog> guard(dialog);
    const bool deleteOnClose = dialog->testAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const bool wasShowModal = dialog->testAttribute(Qt::WA_ShowModal);
    dialog->setAttribute(Qt::WA_ShowModal, true);
    dialog->setResult(0);

    QEventLoop loop;
    bool ended = false;
    HideWatcher watcher(&loop, &ended);
    dialog->installEventFilter(&watcher);
    QObject::connect(dialog, &QDialog::finished, &loop, [&loop, &ended] {
        ended = true;
        loop.quit();
    });

    ++s_depth;
    dialog->show();

    const bool answered = s_hook || offscreen();
    QTimer answer;
    QTimer deadline;
    if (answered && !ended && guard) {
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, dialog, [guard] {
            if (!guard || !guard->isVisible())
                return;
            if (ModalHook *h = s_hook) {
                h->shown(guard);
            } else {
                qCritical("Modal: unexpected dialog %s closed (no responder installed)",
                          qPrintable(describe(guard)));
                guard->done(QDialog::Rejected);
            }
        });
        answer.start(0);

        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, dialog, [guard] {
            if (!guard || !guard->isVisible())
                return;
            if (ModalHook *h = s_hook)
                h->deadlineExpired(guard);
            else
                qCritical("Modal: dialog %s still open at its deadline",
                          qPrintable(describe(guard)));
            if (guard)
                guard->done(QDialog::Rejected);
        });
        deadline.start(s_hook ? s_hook->deadlineMs() : 5000);
    }

    if (!ended && guard && guard->isVisible())
        loop.exec(QEventLoop::DialogExec);
    answer.stop();
    deadline.stop();
    --s_depth;

    if (!guard)
        return QDialog::Rejected;
    dialog->removeEventFilter(&watcher);
    QObject::disconnect(dialog, &QDialog::finished, &loop, nullptr);
    if (dialog->isVisible())
        dialog->hide();
    dialog->setAttribute(Qt::WA_ShowModal, wasShowModal);
    const int result = dialog->result();
    if (answered && s_hook)
        s_hook->finished(dialog, result);
    if (deleteOnClose)
        delete dialog;
    return result;
}

ModalHook *Modal::setHook(ModalHook *hook)
{
    ModalHook *before = s_hook;
    s_hook = hook;
    return before;
}

ModalHook *Modal::hook()
{
    return s_hook;
}

void Modal::processPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int Modal::depth()
{
    return s_depth;
}

QMessageBox::StandardButton Modal::message(QMessageBox::Icon icon, QWidget *parent,
                                           const QString &title, const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const int result = exec(&box);
    // A box closed by its close box or the deadline answers with its escape button or nothing.
    if (box.clickedButton())
        return box.standardButton(box.clickedButton());
    return QMessageBox::StandardButton(result & int(buttons) ? result : QMessageBox::NoButton);
}

bool Modal::question(QWidget *parent, const QString &title, const QString &text)
{
    return message(QMessageBox::Question, parent, title, text,
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void Modal::information(QWidget *parent, const QString &title, const QString &text)
{
    message(QMessageBox::Information, parent, title, text);
}

void Modal::warning(QWidget *parent, const QString &title, const QString &text)
{
    message(QMessageBox::Warning, parent, title, text);
}

void Modal::critical(QWidget *parent, const QString &title, const QString &text)
{
    message(QMessageBox::Critical, parent, title, text);
}

namespace {

QString pickFile(QWidget *parent, const QString &caption, const QString &dir,
                 const QString &filter, QFileDialog::AcceptMode mode,
                 QFileDialog::FileMode fileMode, const char *name)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setObjectName(QLatin1String(name));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    if (fileMode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

QString Modal::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                               const QString &filter)
{
    return pickFile(parent, caption, dir, filter, QFileDialog::AcceptOpen,
                    QFileDialog::ExistingFile, "OpenDialog");
}

QString Modal::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                               const QString &filter)
{
    return pickFile(parent, caption, dir, filter, QFileDialog::AcceptSave,
                    QFileDialog::AnyFile, "SaveDialog");
}

QString Modal::getExistingDirectory(QWidget *parent, const QString &caption,
                                    const QString &dir)
{
    return pickFile(parent, caption, dir, {}, QFileDialog::AcceptOpen, QFileDialog::Directory,
                    "DirectoryDialog");
}

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(QStringLiteral("Unknown exception"));
    }
    return false;
}

void GuardedApplication::setReporter(Reporter reporter)
{
    s_reporter = std::move(reporter);
}

void GuardedApplication::report(const QString &what)
{
    qCritical("Unhandled exception: %s", qPrintable(what));
    // An exception thrown while the report itself is shown must not recurse.
    if (s_reporting)
        return;
    s_reporting = true;
    try {
        if (s_reporter)
            s_reporter(what);
        else
            Modal::critical(nullptr, QCoreApplication::applicationName(), what);
    } catch (...) {
        qCritical("Exception while reporting an unhandled exception");
    }
    s_reporting = false;
}

} // namespace crv::ui
