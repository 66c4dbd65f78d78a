#pragma once
// The controls that hold option values. Settings are saved and restored through
// their published properties: Checked, ItemIndex, Text and Value.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QValidator>

// A check box; Caption is its text.
class TCheckBox : public QCheckBox {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
    bool Checked() const { return isChecked(); }
    void SetChecked(bool on) { setChecked(on); }
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
};

// A combo box. ItemIndex is the selected entry (-1: none; an index outside the list
// selects none). Text is the shown text; setting it on a pick list selects the entry
// with exactly that text (none when there is no such entry), on an editable combo it
// becomes the edit text.
class TComboBox : public QComboBox {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    explicit TComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    QString Text() const { return currentText(); }
    void SetText(const QString& text);
};

// A one-line text edit.
class TacEdit : public QLineEdit {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    explicit TacEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }
};

// The number edits' filter: digits only, after one leading minus when `signedNumber`. A
// text either passes or is refused: every start of an acceptable text is acceptable.
// (Plain code: a regular-expression validator would load the regular-expression engine
// into every run for the hidden dialogs' edits.)
class TDigitsValidator : public QValidator {
public:
    TDigitsValidator(bool signedNumber, QObject* parent) : QValidator(parent), signed_(signedNumber) {}
    State validate(QString& input, int& pos) const override;

private:
    bool signed_;
};

// An edit for an unsigned 32-bit whole number with no upper limit of its own: only
// digits can be typed; an empty text is 0 and a typed number beyond the 32-bit range
// is held as 4294967295.
class TacNumberEdit : public QLineEdit {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(uint Value READ Value WRITE SetValue NOTIFY ValueChanged)

public:
    explicit TacNumberEdit(QWidget* parent = nullptr);
    uint Value() const { return value_; }
    void SetValue(uint value);

    // The number a text of digits stands for, limited to the 32-bit range.
    static uint ParseValue(const QString& text);

Q_SIGNALS:
    void ValueChanged(uint value);

private:
    void TextEdited(const QString& text);
    uint value_ = 0;
};
