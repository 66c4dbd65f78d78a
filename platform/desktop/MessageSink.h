#pragma once
// The one place the three windows ask the user something: simple message boxes, the
// Yes/No/Cancel prompt and the file dialogs. Tests replace the sink with a recorder,
// so no modal box ever waits for a click in a test.

#include <QString>

#include <optional>
#include <string>

class QWidget;

// A file dialog as the windows describe it. The filter is in the "Text|pattern|Text|pattern"
// form ("INI Settings Files (*.ini)|*.ini|All Files (*.*)|*.*"); "*.*" matches every name.
struct TFileDialogSpec {
    QString title;
    QString filter;
    QString defaultExt;         // without the point; added when the chosen name has none
    std::string initialFolder;  // UTF-8 bytes
    std::string initialName;
};

class TMessageSink {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~TMessageSink() = default;
    // A simple message box with an OK button; returns when the user closed it.
    virtual void ShowMessage(QWidget* owner, const QString& text) = 0;
    // Yes, No and Cancel; closing the box is Cancel.
    virtual Answer AskYesNoCancel(QWidget* owner, const QString& text, const QString& title) = 0;
    // The chosen path (UTF-8), or nothing when cancelled. No overwrite prompt.
    virtual std::optional<std::string> SaveFileName(QWidget* owner, const TFileDialogSpec& request) = 0;
    virtual std::optional<std::string> OpenFileName(QWidget* owner, const TFileDialogSpec& request) = 0;
};

// The sink in use: the real dialogs unless replaced.
TMessageSink& ZtMessageSink();
// Replaces the sink; nullptr restores the real dialogs. The sink is not owned.
void ZtSetMessageSink(TMessageSink* sink);

// "A|*.a|B|*.b;*.c" -> "A (*.a);;B (*.b *.c)" for QFileDialog; a "*.*" pattern becomes "*".
QString ZtQtFileFilter(const QString& filter);
// name + "." + defaultExt when the name's last component has no extension.
std::string ZtWithDefaultExtension(const std::string& name, const QString& defaultExt);
