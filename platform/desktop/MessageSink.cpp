/*
 * Puts message boxes, Yes/No/Cancel prompts and file dialogs behind one replaceable sink.
 * ZtMessageSink returns the sink set with ZtSetMessageSink, or a built-in one using QMessageBox
 * and QFileDialog when none is set. The built-in file dialogs convert the filter with
 * ZtQtFileFilter and pass the chosen name through ZtWithDefaultExtension.
 */
#include "MessageSink.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace {

class RealMessageSink final : public TMessageSink {
public:
    void ShowMessage(QWidget* owner, const QString& text) override
    {
        QMessageBox::information(owner, QApplication::applicationName(), text);
    }

    // Yes is the default button; every result other than Yes or No maps to Cancel.
    Answer AskYesNoCancel(QWidget* owner, const QString& text, const QString& title) override
    {
        const auto button = QMessageBox::question(
            owner, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (button == QMessageBox::Yes)
            return Answer::Yes;
        if (button == QMessageBox::No)
            return Answer::No;
        return Answer::Cancel;
    }

    std::optional<std::string> SaveFileName(QWidget* owner, const TFileDialogSpec& request) override
    {
        return Run(owner, request, QFileDialog::AcceptSave);
    }

    std::optional<std::string> OpenFileName(QWidget* owner, const TFileDialogSpec& request) override
    {
        return Run(owner, request, QFileDialog::AcceptOpen);
    }

private:
    // The mode picks save or open, and an open dialog accepts only an existing file. Rejecting the
    // dialog or selecting nothing gives nullopt. Otherwise the result is the first selected file,
    // with the default extension added after the dialog has closed.
    static std::optional<std::string> Run(QWidget* owner, const TFileDialogSpec& request, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(owner, request.title, QString::fromStdString(request.initialFolder),
                           ZtQtFileFilter(request.filter));
        dialog.setAcceptMode(mode);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!request.initialName.empty())
            dialog.selectFile(QString::fromStdString(request.initialName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return ZtWithDefaultExtension(dialog.selectedFiles().constFirst().toStdString(), request.defaultExt);
    }
};

// Not owned; null means the built-in sink.
TMessageSink* g_sink = nullptr;

}  // namespace

TMessageSink& ZtMessageSink()
{
    static RealMessageSink real;
    return g_sink ? *g_sink : real;
}

void ZtSetMessageSink(TMessageSink* sink)
{
    g_sink = sink;
}

QString ZtQtFileFilter(const QString& filter)
{
    // Texts and pattern lists alternate and are read in pairs, and a last text without patterns is
    // dropped. For example, "INI Settings Files (*.ini)|*.ini|All Files (*.*)|*.*" gives "INI
    // Settings Files (*.ini);;All Files (*)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        QString text = parts[i];
        // QFileDialog reads the patterns from the last parentheses of the entry.
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        // A pattern list already in the text is cut off, so the entry shows only the patterns from
        // the list part.
        if (open >= 0)
            text = text.left(open).trimmed();
        entries << text + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

std::string ZtWithDefaultExtension(const std::string& name, const QString& defaultExt)
{
    if (defaultExt.isEmpty() || name.empty())
        return name;
    // A dot counts only after the last '/'. With "txt", "a.b/report" becomes "a.b/report.txt",
    // while "a/report.ini" stays as it is.
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return name;
    return name + "." + defaultExt.toStdString();
}
