#include "platform/ui/TimeEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace crv::ui {

TimeEdit::TimeEdit(QWidget *parent) : QTimeEdit(parent)
{
    // Typing reaches the inner edit as the user's edit; the program's times do not.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TimeEdit::timeEdited);
}

void TimeEdit::stepBy(int steps)
{
    QTimeEdit::stepBy(steps);
    emit timeEdited();
}

void TimeEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool digit = text.size() == 1 && text.at(0).isDigit()
                       && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    QLineEdit *edit = lineEdit();
    const QString shown = edit->text();
    // A chosen section takes typed digits by itself, and so does one being typed (its digits
    // not all in yet: the text is no whole time).
    const bool whole = shown.size() == displayFormat().size()
                       && QTime::fromString(shown, displayFormat()).isValid();
    if (!digit || isReadOnly() || edit->hasSelectedText() || !whole) {
        QTimeEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    int at = edit->cursorPosition();
    while (at < shown.size() && !shown.at(at).isDigit())
        ++at;
    if (at >= shown.size())
        return;
    int sectionEnd = at;
    while (sectionEnd < shown.size() && shown.at(sectionEnd).isDigit())
        ++sectionEnd;
    const bool sectionStart = at == 0 || !shown.at(at - 1).isDigit();
    // The digit replaces the one at the caret; a first digit no time may begin its section
    // with ("7" of the minutes over "30" would make 70) starts it with zeros instead ("07").
    QString typed = shown;
    typed[at] = text.at(0);
    int caret = at + 1;
    QTime time = QTime::fromString(typed, displayFormat());
    if (!time.isValid() && sectionStart) {
        typed = shown;
        for (int i = at; i < sectionEnd; ++i)
            typed[i] = QLatin1Char('0');
        typed[sectionEnd - 1] = text.at(0);
        caret = sectionEnd;
        time = QTime::fromString(typed, displayFormat());
    }
    if (!time.isValid() || time < minimumTime() || time > maximumTime())
        return;
    setTime(time);
    edit->deselect();
    edit->setCursorPosition(caret);
    emit timeEdited();
}

} // namespace crv::ui
