// A small program for the update check's end-to-end test: an owner window with a button
// that counts clicks (into <out>/clicks.txt), and a menu-style update check of a program
// folder started as soon as the owner is on screen. Writes <out>/returned.txt when the
// check returns, then ends.
//   UpdateE2eHelper <out folder> <program folder>

#include "Ztutils_hmu.h"
#include "Ztutils_module.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace {

void WriteWhole(const QString& path, const QByteArray& bytes)
{
    QFile file(path + QStringLiteral(".tmp"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.close();
        QFile::remove(path);
        file.rename(path);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const std::string programFolder = argv[2];
    // The download transport is a module built beside the program, not beside this helper.
    ZtSetModuleFolder(KESTRUNE_RUNTIME_DIR);

    QPushButton owner(QStringLiteral("Owner button"));
    owner.setWindowTitle(QStringLiteral("Kestrune owner"));
    owner.setGeometry(10, 30, 160, 70);
    int clicks = 0;
    QObject::connect(&owner, &QPushButton::clicked, [&] {
        ++clicks;
        WriteWhole(out + QStringLiteral("/clicks.txt"), QByteArray::number(clicks));
    });
    owner.show();
    QTimer::singleShot(200, [&] {
        ZT_LaunchUpdateCheck("Kestrune", &owner, programFolder, "", "-show", "a", false);
        WriteWhole(out + QStringLiteral("/returned.txt"), "yes");
        app.quit();
    });
    return app.exec();
}
