#include "Ztutils_commandparse.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

std::function<bool(const ZtLaunchRequest&)>& LauncherOverride()
{
    static std::function<bool(const ZtLaunchRequest&)> launcher;
    return launcher;
}

void Launch(const ZtLaunchRequest& request)
{
    ZtLaunch(request);
}

// Web addresses and other scheme texts: "://" starting within the first nine characters.
bool IsAddress(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1String("://"));
    return at >= 0 && at < 9;
}

void OpenAddress(const QString& text)
{
    ZtLaunchRequest request;
    request.url = QUrl(text.trimmed(), QUrl::TolerantMode);
    Launch(request);
}

// An executable file is started with the arguments; anything else (a document, a folder,
// a name that is not there) goes to the desktop's handler, which reports its own failure.
// A bare name is looked up on the PATH first.
void OpenFile(const QString& file, const QString& arguments)
{
    QString program;
    if (!file.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(file);
    const QFileInfo info(file);
    if (program.isEmpty() && info.isFile() && info.isExecutable())
        program = info.absoluteFilePath();

    ZtLaunchRequest request;
    if (!program.isEmpty()) {
        request.kind = ZtLaunchRequest::StartProgram;
        request.program = program;
        request.arguments = QProcess::splitCommand(arguments);
    } else {
        request.url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    Launch(request);
}

}  // namespace

void ZtSetLauncher(std::function<void(const ZtLaunchRequest&)> launcher)
{
    if (!launcher) {
        LauncherOverride() = nullptr;
        return;
    }
    LauncherOverride() = [launcher = std::move(launcher)](const ZtLaunchRequest& request) {
        launcher(request);
        return true;
    };
}

void ZtSetCheckedLauncher(std::function<bool(const ZtLaunchRequest&)> launcher)
{
    LauncherOverride() = std::move(launcher);
}

bool ZtLaunch(const ZtLaunchRequest& request)
{
    if (auto& launcher = LauncherOverride())
        return launcher(request);
    // Neither call waits for what it starts.
    if (request.kind == ZtLaunchRequest::StartProgram)
        return QProcess::startDetached(request.program, request.arguments, request.workingDirectory);
    return QDesktopServices::openUrl(request.url);
}

void ZtShellOpen(const QString& target)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return;
    if (IsAddress(text))
        OpenAddress(text);
    else
        OpenFile(ZtUnquote(text), QString());
}

void ZtLaunchFileOrUrl(const QString& target)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return;
    if (IsAddress(text)) {
        OpenAddress(text);
        return;
    }
    QString folder, name, extension, arguments;
    ZtExtractFilenamePieces(false, text, folder, name, extension, arguments, true);
    QString file = folder;
    if (!file.isEmpty() && !file.endsWith(QLatin1Char('/')))
        file += QLatin1Char('/');
    file += name;
    // "name." would be another file here, so the point comes only with an extension.
    if (!extension.isEmpty())
        file += QLatin1Char('.') + extension;
    OpenFile(file, arguments);
}
