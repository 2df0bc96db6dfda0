#include "platform/ui/LabeledEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QTextBoundaryFinder>
#include <QValidator>

namespace crv::ui {

QColor colorFromWindows(int bgr)
{
    // Windows keeps red in the lowest byte.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QString LeadingWhole(const QString &text, int room, bool upper)
{
    QString out;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype to = characters.toNextBoundary();
        if (to <= from)
            to = text.size();
        QString piece = text.mid(from, to - from);
        if (upper)
            piece = piece.toUpper();
        if (room >= 0 && out.size() + piece.size() > room)
            break;
        out += piece;
        from = to;
    }
    return out;
}

namespace {

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Text put into one line as it shows: a line end at its end (a copied line or cell) is
// dropped, each one inside becomes a blank.
QString asOneLine(QString text)
{
    while (!text.isEmpty() && isLineEnd(text.back()))
        text.chop(1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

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

QString LabeledEdit::shapeInsertion(const QString &text, int before, int after) const
{
    const bool upper = m_kind == Kind::UpperCase;
    // A text set by the program may be longer than the limit: it may be shortened, not
    // lengthened.
    const int room = m_typingLimit > 0
                         ? qMax(0, qMax(m_typingLimit, int(m_lastText.size())) - before - after)
                         : -1;
    return LeadingWhole(asOneLine(text), room, upper);
}

int LabeledEdit::validateTyping(QString &input, int &pos) const
{
    if (m_settingText)
        return QValidator::Acceptable;
    pos = qBound(0, pos, int(input.size()));
    // What went in lies between the text kept before it and the cursor, after which the
    // text is as it was (typed, pasted, dropped or inserted alike).
    const int after = int(input.size()) - pos;
    const bool tailKept = after <= m_lastText.size()
                          && QStringView(input).right(after) == QStringView(m_lastText).right(after);
    if (tailKept) {
        int before = 0;
        const int most = qMin(pos, int(m_lastText.size()) - after);
        while (before < most && input.at(before) == m_lastText.at(before))
            ++before;
        const QString inserted = input.mid(before, pos - before);
        const QString shaped = shapeInsertion(inserted, before, after);
        // Nothing of the insertion fits: refused, and the edit stays as it was.
        if (!inserted.isEmpty() && shaped.isEmpty())
            return QValidator::Invalid;
        QString head = input.left(before);
        QString tail = input.right(after);
        if (m_kind == Kind::UpperCase) {
            head = head.toUpper();
            tail = tail.toUpper();
        }
        input = head + shaped + tail;
        pos = int(head.size() + shaped.size());
    } else {
        // A change of another shape (none that typing makes): the rules on the whole text.
        if (input.contains(QLatin1Char('\r')) || input.contains(QLatin1Char('\n'))) {
            input.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            input.replace(QLatin1Char('\r'), QLatin1Char(' '));
            input.replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        if (m_kind == Kind::UpperCase)
            input = input.toUpper();
        pos = qBound(0, pos, int(input.size()));
        if (m_typingLimit > 0 && input.size() > qMax(m_typingLimit, int(m_lastText.size())))
            return QValidator::Invalid;
    }
    if (m_kindValidator)
        return m_kindValidator->validate(input, pos);
    return QValidator::Acceptable;
}

void LabeledEdit::pasteShaped(const QString &text)
{
    QLineEdit *edit = m_edit;
    if (edit->isReadOnly())
        return;
    const QString now = edit->text();
    const bool selected = edit->hasSelectedText();
    const int before = selected ? edit->selectionStart() : edit->cursorPosition();
    const int after = int(now.size()) - before - (selected ? int(edit->selectedText().size()) : 0);
    const QString shaped = shapeInsertion(text, before, after);
    if (shaped.isEmpty())
        return;
    if (m_kindValidator) {
        QString whole = now.left(before) + shaped + now.right(after);
        int at = before + int(shaped.size());
        if (m_kindValidator->validate(whole, at) == QValidator::Invalid)
            return;
    }
    // One step of the undo history, as the edit's own paste is: a move of the cursor ends the
    // step before (replacing a selection ends it by itself), another one ends the paste.
    if (!selected && !now.isEmpty()) {
        const int at = edit->cursorPosition();
        edit->setCursorPosition(at > 0 ? at - 1 : at + 1);
        edit->setCursorPosition(at);
    }
    edit->insert(shaped);
    const int end = edit->cursorPosition();
    if (end > 0) {
        edit->setCursorPosition(end - 1);
        edit->setCursorPosition(end);
    }
}

void LabeledEdit::showContextMenu(const QPoint &globalPos)
{
    QMenu *menu = m_edit->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : menu->actions()) {
        // The edit's own "Paste" (its text as the edit makes it, shortcut and all).
        if (!action->text().startsWith(QLineEdit::tr("&Paste")))
            continue;
        disconnect(action, &QAction::triggered, m_edit, nullptr);
        connect(action, &QAction::triggered, this,
                [this] { pasteShaped(QGuiApplication::clipboard()->text()); });
    }
    menu->popup(globalPos);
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
    // Pasted from the context menu, as by the keys, through the rules of a paste.
    if (watched == m_edit && event->type() == QEvent::ContextMenu
        && m_edit->inputMask().isEmpty()) {
        showContextMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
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
    const bool press = event->type() == QEvent::KeyPress;
    const bool masked = !m_edit->inputMask().isEmpty();
    // A paste goes in as one line, upper-cased and within the limit, as one undo step.
    if (press && !masked && event->matches(QKeySequence::Paste)) {
        if (!m_edit->isReadOnly())
            pasteShaped(QGuiApplication::clipboard()->text());
        return true;
    }
    // Upper case goes in as the key is typed, so that the typing rule has nothing to change
    // (a text changed by a validator loses the edit's undo history); a key whose text does not
    // fit whole (a surrogate pair, the "SS" of an "ß") goes in not at all.
    QString text = event->text();
    const bool typed = press && !masked && !text.isEmpty() && text.at(0).isPrint()
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typed && !m_edit->isReadOnly()) {
        const int before = m_edit->hasSelectedText() ? m_edit->selectionStart()
                                                     : m_edit->cursorPosition();
        const int chosen = m_edit->hasSelectedText() ? int(m_edit->selectedText().size()) : 0;
        text = shapeInsertion(text, before, int(m_edit->text().size()) - before - chosen);
        if (text.isEmpty())
            return true;
    } else if (m_kind == Kind::UpperCase && press) {
        text = text.toUpper();
    }
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                   event->nativeVirtualKey(), event->nativeModifiers(), text,
                   event->isAutoRepeat(), ushort(event->count()));
    static_cast<QObject *>(m_edit)->event(&copy);
    return copy.isAccepted();
}

} // namespace crv::ui
