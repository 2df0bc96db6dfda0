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

// The one validator of the edit: the rules of typing, whatever the kind.
class TypingRule : public QValidator
{
public:
    TypingRule(const LabeledEdit *owner, QObject *parent) : QValidator(parent), m_owner(owner) {}
    State validate(QString &input, int &pos) const override
    {
        return State(m_owner->validateTyping(input, pos));
    }

private:
    const LabeledEdit *m_owner;
};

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
    // The rules of typing are checked as each change goes in, so the edit keeps its cursor
    // and its undo history (setting a limit on the edit itself would set its text again).
    m_edit->setValidator(new TypingRule(this, m_edit));
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_lastText = text;
        emit textChanged(text);
    });
    connect(m_edit, &QLineEdit::textEdited, this, &LabeledEdit::textEdited);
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
        setKindValidator(nullptr);
        break;
    case Kind::UpperCase:
        setKindValidator(nullptr);
        m_edit->setText(m_edit->text().toUpper());
        break;
    case Kind::Digits:
        setKindValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]*")), this));
        m_edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    }
}

void LabeledEdit::setKindValidator(QValidator *validator)
{
    if (m_kindValidator != validator)
        delete m_kindValidator;
    m_kindValidator = validator;
}

int LabeledEdit::validateTyping(QString &input, int &pos) const
{
    if (m_settingText)
        return QValidator::Acceptable;
    // One line holds what it shows: a line break typed or pasted becomes a blank.
    if (input.contains(QLatin1Char('\r')) || input.contains(QLatin1Char('\n'))) {
        pos -= int(input.left(pos).count(QStringLiteral("\r\n")));
        input.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        input.replace(QLatin1Char('\r'), QLatin1Char(' '));
        input.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    if (m_kind == Kind::UpperCase)
        input = input.toUpper();
    pos = qBound(0, pos, int(input.size()));
    QValidator::State state = QValidator::Acceptable;
    if (m_kindValidator) {
        state = m_kindValidator->validate(input, pos);
        if (state == QValidator::Invalid)
            return state;
    }
    // A text set by the program may be longer than the limit: it may be shortened, not
    // lengthened. What does not fit is cut where it went in, before the cursor.
    const int allowed = qMax(m_typingLimit, int(m_lastText.size()));
    if (m_typingLimit > 0 && input.size() > allowed) {
        const int from = qMax(0, pos - int(input.size() - allowed));
        QString cut = input;
        cut.remove(from, pos - from);
        // Nothing of the insertion fits: refused, and the edit stays as it was.
        if (cut.size() > allowed || cut == m_lastText)
            return QValidator::Invalid;
        input = cut;
        pos = from;
    }
    return state;
}

void LabeledEdit::setMaxLength(int length)
{
    // The edit's own limit stays at "none" (it would cut text set by the program); the
    // typing rule applies this one.
    m_typingLimit = qMax(0, length);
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
    // Text set by the program (a stored value) is shown as it is: upper case, the limit and
    // the form of a number are rules of typing.
    m_settingText = true;
    m_edit->setText(text);
    m_settingText = false;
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
        auto *key = static_cast<QKeyEvent *>(event);
        key->setAccepted(sendKey(key));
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
    event->setAccepted(sendKey(event));
    m_forwarding = false;
}

bool LabeledEdit::sendKey(QKeyEvent *event)
{
    // Upper case goes in as the key is typed, so that the typing rule has nothing to change
    // (a text changed by a validator loses the edit's undo history).
    QString text = event->text();
    if (m_kind == Kind::UpperCase && event->type() == QEvent::KeyPress)
        text = text.toUpper();
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                   event->nativeVirtualKey(), event->nativeModifiers(), text,
                   event->isAutoRepeat(), ushort(event->count()));
    static_cast<QObject *>(m_edit)->event(&copy);
    return copy.isAccepted();
}

} // namespace crv::ui
