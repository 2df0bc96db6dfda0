#include "platform/ui/DateEdit.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace crv::ui {

namespace {

// A date typed with one-digit month or day ("2026/1/5") is still a date.
QDate parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDate date = QDate::fromString(trimmed, DateEdit::Format());
    if (!date.isValid())
        date = QDate::fromString(trimmed, QStringLiteral("yyyy/M/d"));
    return date;
}

} // namespace

DateEdit::DateEdit(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(10);
    // Partial input is allowed while typing; digits and the separator only.
    m_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,4}(/\\d{0,2}(/\\d{0,2})?)?")), m_edit));
    m_edit->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
    m_edit->setFixedWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00"))
                          + 16);
    m_edit->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("btnCalendar"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("Calendar (Alt+Down)"));
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    layout->addStretch(1);
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());

    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("pnlCalendar"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("calDate"));
    m_calendar->setGridVisible(true);
    popupLayout->addWidget(m_calendar);

    connect(m_edit, &QLineEdit::textChanged, this, &DateEdit::textChanged);
    connect(m_edit, &QLineEdit::editingFinished, this, &DateEdit::normalise);
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::pick);
    connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::pick);
}

QString DateEdit::text() const
{
    return m_edit->text();
}

void DateEdit::setText(const QString &text)
{
    const QDate date = parseDate(text);
    m_edit->setText(date.isValid() ? date.toString(Format()) : text);
}

void DateEdit::clear()
{
    m_edit->clear();
}

QDate DateEdit::date() const
{
    return parseDate(m_edit->text());
}

void DateEdit::setDate(const QDate &date)
{
    m_edit->setText(date.isValid() ? date.toString(Format()) : QString());
}

void DateEdit::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    m_button->setEnabled(!readOnly);
}

bool DateEdit::isReadOnly() const
{
    return m_edit->isReadOnly();
}

void DateEdit::showCalendar()
{
    if (m_edit->isReadOnly() || !isEnabled())
        return;
    const QDate current = date();
    m_calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    m_popup->adjustSize();
    m_popup->move(m_edit->mapToGlobal(QPoint(0, m_edit->height())));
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
    setDate(date);
    m_popup->hide();
    m_edit->setFocus(Qt::PopupFocusReason);
}

void DateEdit::normalise()
{
    const QDate date = parseDate(m_edit->text());
    if (date.isValid() && m_edit->text() != date.toString(Format()))
        m_edit->setText(date.toString(Format()));
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter finishes the date and goes on, as Tab does; a dialog never sees it.
            normalise();
            focusNextPrevChild(true);
            return true;
        }
        if (key->key() == Qt::Key_F4
            || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            showCalendar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace crv::ui
