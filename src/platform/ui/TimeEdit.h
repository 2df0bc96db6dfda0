#pragma once

#include <QTimeEdit>

namespace crv::ui {

/// A time edit of a field. Typed digits go in from the caret: with no section chosen (the edit
/// clicked into), each digit replaces the digit at the caret and the caret moves on, over the
/// separators into the next section, so that typed digits replace the section's digits from
/// the caret on ("0945" from the start of 12:30:00 makes 09:45:00). A digit no time can hold
/// there is refused. timeEdited tells every edit the user makes (a digit typed, even over the
/// same digit; a step by key, wheel or button), whether or not the time changes.
class TimeEdit : public QTimeEdit
{
    Q_OBJECT
public:
    explicit TimeEdit(QWidget *parent = nullptr);

    void stepBy(int steps) override;

signals:
    void timeEdited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace crv::ui
