#include "platform/ui/DateEdit.h"

#include <QCalendarWidget>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace crv::ui {

DateEdit::DateEdit(const QString &label, QWidget *parent)
    : LabeledEdit(label, Kind::Text, 0, parent)
{
    lineEdit()->setInputMask(QStringLiteral("0000/00/00;_"));
    lineEdit()->installEventFilter(this);

    // The drop-down button sits right after the edit and never takes the focus.
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("btnCalendar"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("Calendar (Alt+Down)"));
    if (auto *row = qobject_cast<QHBoxLayout *>(layout()))
        row->insertWidget(row->indexOf(lineEdit()) + 1, m_button);

    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("pnlCalendar"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("calDate"));
    m_calendar->setGridVisible(true);
    popupLayout->addWidget(m_calendar);

    // Whatever sets the text, the last whole value is known.
    connect(this, &LabeledEdit::textChanged, this, [this] {
        if (showsWhole())
            m_whole = shown();
    });
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::pick);
    connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::pick);
}

QString DateEdit::shown() const
{
    const QString typed = text();
    QString digits = typed;
    digits.remove(QLatin1Char('/'));
    if (digits.trimmed().isEmpty())
        return {};
    return typed;
}

bool DateEdit::showsWhole() const
{
    const QString v = shown();
    return v.isEmpty() || QDate::fromString(v, QStringLiteral("yyyy/MM/dd")).isValid();
}

QString DateEdit::value() const
{
    return showsWhole() ? shown() : m_whole;
}

void DateEdit::setValue(const QString &value)
{
    const QString head = value.trimmed().left(10);
    QDate date = QDate::fromString(head, QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        date = QDate::fromString(head, QStringLiteral("yyyy-MM-dd"));
    setText(date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString());
}

bool DateEdit::isValid() const
{
    return showsWhole();
}

QDate DateEdit::date() const
{
    return QDate::fromString(shown(), QStringLiteral("yyyy/MM/dd"));
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    const QDate current = date();
    m_calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    m_popup->adjustSize();
    m_popup->move(lineEdit()->mapToGlobal(QPoint(0, lineEdit()->height())));
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::hideCalendar()
{
    m_popup->hide();
}

bool DateEdit::isCalendarVisible() const
{
    return m_popup->isVisible();
}

void DateEdit::pick(const QDate &date)
{
    setValue(date.toString(QStringLiteral("yyyy/MM/dd")));
    m_popup->hide();
    lineEdit()->setFocus(Qt::PopupFocusReason);
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A date left half typed shows again the value the edit keeps (the one it writes).
    if (watched == lineEdit() && event->type() == QEvent::FocusOut && !showsWhole()
        && !isCalendarVisible()) {
        const QString kept = m_whole;
        setText(kept);
    }
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter goes on to the next control; a dialog never takes it for its default.
            focusNextPrevChild(true);
            return true;
        }
        if (key->key() == Qt::Key_F4
            || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            showCalendar();
            return true;
        }
    }
    return LabeledEdit::eventFilter(watched, event);
}

} // namespace crv::ui
