#include "ModalResponder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

namespace crv::test {

namespace {

QString plainButtonText(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('&'));
    return t.trimmed();
}

QAbstractButton *findButton(QDialog *dialog, const QString &nameOrText)
{
    if (auto *b = dialog->findChild<QAbstractButton *>(nameOrText))
        return b;
    const QString wanted = plainButtonText(nameOrText);
    const auto buttons = dialog->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        if (plainButtonText(b->text()).compare(wanted, Qt::CaseInsensitive) == 0)
            return b;
    }
    return nullptr;
}

void failNow(const QString &text)
{
    QTest::qFail(qPrintable(text), __FILE__, __LINE__);
}

// Fails the running test on any dialog met while no responder is alive.
class Guard : public crv::ui::ModalHook
{
public:
    void shown(QDialog *dialog) override
    {
        const ShownDialog d = ModalResponder::snapshot(dialog);
        failNow(QStringLiteral("Unexpected dialog %1 \"%2\" (%3) with no responder: %4")
                    .arg(d.className, d.objectName, d.title,
                         QStringList(d.fields.values()).join(QLatin1String(" | "))));
        dialog->done(QDialog::Rejected);
    }
    int deadlineMs() const override { return 2000; }
};

Guard s_guard;

} // namespace

bool installModalGuard()
{
    if (!crv::ui::Modal::hook())
        crv::ui::Modal::setHook(&s_guard);
    return true;
}

Expectation &Expectation::fill(const QString &objectName, const QVariant &value)
{
    return then([objectName, value](QDialog *dialog) {
        QWidget *w = dialog->findChild<QWidget *>(objectName);
        if (!w) {
            failNow(QStringLiteral("fill: no widget \"%1\" in %2")
                        .arg(objectName, dialog->objectName()));
            return;
        }
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setText(value.toString());
        } else if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
            t->setPlainText(value.toString());
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            t->setPlainText(value.toString());
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            int i = c->findText(value.toString());
            if (i < 0 && value.typeId() == QMetaType::Int)
                i = value.toInt();
            if (i < 0 && c->isEditable())
                c->setEditText(value.toString());
            else
                c->setCurrentIndex(i);
        } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
            b->setChecked(value.toBool());
        } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
            s->setValue(value.toInt());
        } else {
            failNow(QStringLiteral("fill: cannot fill \"%1\"").arg(objectName));
        }
    });
}

Expectation &Expectation::click(const QString &objectNameOrText)
{
    return then([objectNameOrText](QDialog *dialog) {
        QAbstractButton *b = findButton(dialog, objectNameOrText);
        if (!b) {
            failNow(QStringLiteral("click: no button \"%1\" in %2")
                        .arg(objectNameOrText, dialog->objectName()));
            return;
        }
        b->click();
    });
}

Expectation &Expectation::key(int key, Qt::KeyboardModifiers modifiers)
{
    return then([key, modifiers](QDialog *dialog) {
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    });
}

Expectation &Expectation::accept()
{
    return then([](QDialog *dialog) { dialog->accept(); });
}

Expectation &Expectation::reject()
{
    return then([](QDialog *dialog) { dialog->reject(); });
}

Expectation &Expectation::closeBox()
{
    return then([](QDialog *dialog) { dialog->close(); });
}

Expectation &Expectation::then(Action action)
{
    m_actions.append(std::move(action));
    return *this;
}

Expectation &Expectation::saying(const QString &message)
{
    m_message = message;
    m_checkMessage = true;
    return *this;
}

QString ShownDialog::message() const
{
    for (const char *name : {"text", "memMessage", "edMessage"}) {
        const auto it = fields.constFind(QLatin1String(name));
        if (it != fields.cend())
            return it->trimmed();
    }
    return {};
}

Expectation &Expectation::repeatedly()
{
    m_repeat = true;
    return *this;
}

ModalResponder::ModalResponder(int deadlineMs) : m_deadlineMs(deadlineMs)
{
    m_previous = crv::ui::Modal::setHook(this);
}

ModalResponder::~ModalResponder()
{
    crv::ui::Modal::setHook(m_previous);
    for (const auto &e : std::as_const(m_expectations)) {
        if (!e->m_repeat && e->m_hits == 0)
            fail(QStringLiteral("Expected dialog \"%1\" was never shown").arg(e->m_match));
    }
}

Expectation &ModalResponder::expect(const QString &match)
{
    auto e = std::make_shared<Expectation>();
    e->m_match = match;
    m_expectations.append(e);
    return *e;
}

QList<ShownDialog> ModalResponder::shown(const QString &match) const
{
    QList<ShownDialog> out;
    for (const ShownDialog &d : m_shown) {
        if (d.className == match || d.objectName == match || d.title == match)
            out.append(d);
    }
    return out;
}

int ModalResponder::pending() const
{
    int n = 0;
    for (const auto &e : m_expectations) {
        if (!e->m_repeat && e->m_hits == 0)
            ++n;
    }
    return n;
}

void ModalResponder::clearExpectations()
{
    m_expectations.clear();
}

bool ModalResponder::matches(QDialog *dialog, const QString &match)
{
    if (dialog->objectName() == match || dialog->windowTitle() == match)
        return true;
    for (const QMetaObject *mo = dialog->metaObject(); mo; mo = mo->superClass()) {
        if (QLatin1String(mo->className()) == match)
            return true;
    }
    return false;
}

ShownDialog ModalResponder::snapshot(QDialog *dialog)
{
    ShownDialog d;
    d.className = QString::fromLatin1(dialog->metaObject()->className());
    d.objectName = dialog->objectName();
    d.title = dialog->windowTitle();
    d.width = dialog->width();
    d.height = dialog->height();
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        d.fields.insert(QStringLiteral("text"), box->text());
    const auto widgets = dialog->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            d.fields.insert(name, l->text());
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            d.fields.insert(name, e->text());
        else if (auto *t = qobject_cast<QPlainTextEdit *>(w))
            d.fields.insert(name, t->toPlainText());
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            d.fields.insert(name, t->toPlainText());
        else if (auto *c = qobject_cast<QComboBox *>(w))
            d.fields.insert(name, c->currentText());
        else if (auto *b = qobject_cast<QCheckBox *>(w))
            d.fields.insert(name, b->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    }
    return d;
}

void ModalResponder::shown(QDialog *dialog)
{
    ShownDialog d = snapshot(dialog);
    std::shared_ptr<Expectation> match;
    for (const auto &e : std::as_const(m_expectations)) {
        if ((e->m_repeat || e->m_hits == 0) && matches(dialog, e->m_match)) {
            match = e;
            break;
        }
    }
    d.expected = bool(match);
    const int index = int(m_shown.size());
    m_shown.append(d);
    m_open.insert(dialog, index);
    if (!match) {
        fail(QStringLiteral("Unexpected dialog %1 \"%2\" (%3): %4")
                 .arg(d.className, d.objectName, d.title,
                      QStringList(d.fields.values()).join(QLatin1String(" | "))));
        dialog->done(QDialog::Rejected);
        return;
    }
    ++match->m_hits;
    if (match->m_checkMessage && d.message() != match->m_message)
        fail(QStringLiteral("Dialog %1 says \"%2\", expected \"%3\"")
                 .arg(d.className, d.message(), match->m_message));
    // Window shortcuts (F10, Y/N) need the dialog to be the active window, as it is for a user.
    if (QApplication::activeWindow() != dialog) {
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
    }
    // An action may open a nested dialog or close this one; keep a guarded pointer.
    QPointer<QDialog> guard(dialog);
    for (const auto &action : std::as_const(match->m_actions)) {
        if (!guard || !guard->isVisible())
            break;
        action(guard);
    }
    Q_UNUSED(index)
}

void ModalResponder::finished(QDialog *dialog, int result)
{
    auto it = m_open.find(dialog);
    if (it == m_open.end())
        return;
    m_shown[it.value()].result = result;
    m_open.erase(it);
}

void ModalResponder::deadlineExpired(QDialog *dialog)
{
    const ShownDialog d = snapshot(dialog);
    fail(QStringLiteral("Dialog %1 \"%2\" (%3) still open after %4 ms")
             .arg(d.className, d.objectName, d.title)
             .arg(m_deadlineMs));
}

void ModalResponder::fail(const QString &text)
{
    m_failures.append(text);
    failNow(text);
}

} // namespace crv::test
