#include "platform/ui/LabeledEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QValidator>

namespace crv::ui {

QColor colorFromWindows(int bgr)
{
    // Windows keeps red in the lowest byte.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

namespace {

// Upper-cases as the user types, like an edit with upper-case character casing.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

LabeledEdit::LabeledEdit(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_label = new QLabel(this);
    m_edit = new QLineEdit(this);
    m_suffix = new QLabel(this);
    m_label->setBuddy(m_edit);
    m_suffix->setVisible(false);
    layout->addWidget(m_label);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_suffix);
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &LabeledEdit::textChanged);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Longer text set by code may be shortened but not lengthened by typing.
        setMaxLength(m_typingLimit);
        emit textEdited(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &LabeledEdit::returnPressed);
    connect(m_edit, &QLineEdit::editingFinished, this, &LabeledEdit::editingFinished);
}

LabeledEdit::~LabeledEdit()
{
    // The inner edit goes first, while this widget is whole and no longer listening: losing
    // the focus on the way out makes it emit editingFinished, which must not reach a widget
    // that is half destroyed (nor anyone connected to it).
    disconnect(m_edit, nullptr, this, nullptr);
    m_edit->blockSignals(true);
    setFocusProxy(nullptr);
    delete m_edit;
    m_edit = nullptr;
}

LabeledEdit::LabeledEdit(const QString &label, Kind kind, int maxLength, QWidget *parent)
    : LabeledEdit(parent)
{
    setLabelText(label);
    setKind(kind);
    setMaxLength(maxLength);
}

void LabeledEdit::setLabelText(const QString &text)
{
    m_label->setText(text);
}

QString LabeledEdit::labelText() const
{
    return m_label->text();
}

void LabeledEdit::setKind(Kind kind)
{
    m_kind = kind;
    switch (kind) {
    case Kind::Text:
        m_edit->setValidator(nullptr);
        break;
    case Kind::UpperCase:
        m_edit->setValidator(new UpperCaseValidator(m_edit));
        m_edit->setText(m_edit->text().toUpper());
        break;
    case Kind::Digits:
        m_edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
        m_edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    }
}

void LabeledEdit::setMaxLength(int length)
{
    // QLineEdit's own "no limit" is 32767. Its limit also cuts setText, so a longer text that
    // is already there raises the edit's own limit to its length.
    m_typingLimit = qMax(0, length);
    const int limit = m_typingLimit > 0 ? m_typingLimit : 32767;
    m_edit->setMaxLength(qMax(limit, int(m_edit->text().size())));
}

int LabeledEdit::maxLength() const
{
    return m_typingLimit;
}

void LabeledEdit::setSuffix(const QString &suffix)
{
    m_suffix->setText(suffix);
    m_suffix->setVisible(!suffix.isEmpty());
}

QString LabeledEdit::suffix() const
{
    return m_suffix->text();
}

QString LabeledEdit::text() const
{
    return m_edit->text();
}

void LabeledEdit::setText(const QString &text)
{
    if (m_typingLimit > 0)
        m_edit->setMaxLength(qMax(m_typingLimit, int(text.size())));
    // Text set by the program (a stored value) is shown as it is: upper case is a rule of
    // typing, so the validator that applies it stands aside meanwhile.
    const QValidator *validator = m_kind == Kind::UpperCase ? m_edit->validator() : nullptr;
    if (validator)
        m_edit->setValidator(nullptr);
    m_edit->setText(text);
    if (validator)
        m_edit->setValidator(validator);
    // A long text shows from its first character (a key, a heading), not its end.
    m_edit->setCursorPosition(0);
}

void LabeledEdit::clear()
{
    m_edit->clear();
}

void LabeledEdit::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
}

bool LabeledEdit::isReadOnly() const
{
    return m_edit->isReadOnly();
}

void LabeledEdit::setTabStop(bool tabStop)
{
    m_edit->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    setFocusPolicy(m_edit->focusPolicy());
}

bool LabeledEdit::tabStop() const
{
    return m_edit->focusPolicy() & Qt::TabFocus;
}

void LabeledEdit::setColor(const QColor &color)
{
    m_color = color;
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, color.isValid() ? color : palette().color(QPalette::Base));
    m_edit->setPalette(pal);
}

QColor LabeledEdit::color() const
{
    return m_edit->palette().color(QPalette::Base);
}

void LabeledEdit::keyPressEvent(QKeyEvent *event)
{
    forwardKey(event);
}

void LabeledEdit::keyReleaseEvent(QKeyEvent *event)
{
    forwardKey(event);
}

bool LabeledEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The edit handles its own key here, so that a key it ignores, which Qt then passes on
    // to this widget, is known and not handed back to the edit (Return would be seen twice).
    if (watched == m_edit
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        static_cast<QObject *>(m_edit)->event(event);
        m_passedOn = event->isAccepted() ? nullptr : event;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LabeledEdit::forwardKey(QKeyEvent *event)
{
    if (event == m_passedOn) {
        m_passedOn = nullptr;
        event->ignore();
        return;
    }
    // Keys sent to the compound widget (tests, replayed keys) belong to the edit. The edit's
    // handler is called directly, so that a key it ignores is not propagated twice: it goes on
    // to the parent once, with the original event.
    if (m_forwarding) {
        event->ignore();
        return;
    }
    m_forwarding = true;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                   event->isAutoRepeat(), ushort(event->count()));
    static_cast<QObject *>(m_edit)->event(&copy);
    m_forwarding = false;
    event->setAccepted(copy.isAccepted());
}

} // namespace crv::ui
