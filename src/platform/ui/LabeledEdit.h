#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QValidator;

namespace crv::ui {

/// A Windows colour value (0x00BBGGRR, as the suite stores colours) as a QColor.
QColor colorFromWindows(int bgr);

/// The longest start of text that fits in room UTF-16 units (-1: no limit), cut between whole
/// characters: a surrogate pair or a letter with its accents goes in whole or not at all.
/// upper: each character upper-cased first, so that an "ß" goes in as "SS" or not at all.
QString LeadingWhole(const QString &text, int room, bool upper = false);

/// An edit with its label on the left and an optional suffix on the right. Keys sent to the
/// widget reach its edit, and the widget has the focus when its edit has it.
class LabeledEdit : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Text, UpperCase, Digits };

    /// Background of read-only entries (Windows colour 15137535, a light cream).
    static constexpr int ReadOnlyColor = 15137535;

    explicit LabeledEdit(QWidget *parent = nullptr);
    LabeledEdit(const QString &label, Kind kind, int maxLength = 0, QWidget *parent = nullptr);
    ~LabeledEdit() override;

    void setLabelText(const QString &text);
    QString labelText() const;
    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    /// Maximum number of characters a user may type; 0 means no limit. Text set by code is
    /// never cut to it: a longer one may be shortened by typing, not lengthened.
    void setMaxLength(int length);
    int maxLength() const;
    /// Text shown after the edit (e.g. "  Minutes").
    void setSuffix(const QString &suffix);
    QString suffix() const;

    QString text() const;
    /// Sets the text as given: an upper-case edit upper-cases what is typed, not this.
    void setText(const QString &text);
    void clear();

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    /// False: Tab passes over the edit (a click still focuses it).
    void setTabStop(bool tabStop);
    bool tabStop() const;
    /// Background colour of the edit; an invalid colour restores the default.
    void setColor(const QColor &color);
    QColor color() const;

    QLineEdit *lineEdit() const { return m_edit; }
    QLabel *label() const { return m_label; }
    QLabel *suffixLabel() const { return m_suffix; }

signals:
    void textChanged(const QString &text);
    void textEdited(const QString &text);
    void returnPressed();
    void editingFinished();

protected:
    /// The rule of what may be typed of a kind of its own (a number's form); it runs after
    /// the edit's own rules (one line, upper case, the typing limit). Owned by the edit.
    void setKindValidator(QValidator *validator);

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TypingRule;
    void forwardKey(QKeyEvent *event);
    /// Sends a key to the edit, upper-cased as typed in an upper-case edit; true when the
    /// edit accepted it.
    bool sendKey(QKeyEvent *event);
    /// What typing or pasting may leave in the edit (QValidator::validate).
    int validateTyping(QString &input, int &pos) const;
    /// What of a text going in over the selection (or at the cursor) the edit takes: one line
    /// (a line end at its end dropped, others blanks), upper case for an upper-case edit, and
    /// as much as the limit leaves room for, in whole characters from its start.
    QString shapeInsertion(const QString &text, int before, int after) const;
    /// Pastes text from the clipboard as one step of the edit's undo history, shaped as above;
    /// nothing goes in when nothing of it fits or the kind's rule refuses the result.
    void pasteShaped(const QString &text);
    /// The edit's standard context menu, its "Paste" going through pasteShaped.
    void showContextMenu(const QPoint &globalPos);

    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_suffix = nullptr;
    Kind m_kind = Kind::Text;
    QColor m_color;
    bool m_forwarding = false;
    /// A key the edit has handled and ignored, now passed on to this widget by Qt.
    const QEvent *m_passedOn = nullptr;
    int m_typingLimit = 0;  ///< the limit of typing; text set by code may be longer
    QValidator *m_kindValidator = nullptr;
    QString m_lastText;     ///< the edit's text before the change being validated
    bool m_settingText = false;   ///< the program sets the text: no typing rule applies
};

} // namespace crv::ui
