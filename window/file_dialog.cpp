// The player's file-open dialog and its settings.

#include "window/file_dialog.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QFileDialog>
#include <QSettings>
#include <QString>
#include <QUrl>

#include "window/name_only_icon_provider.h"

namespace {

// Qt's file dialog reads its last folder and history from the "QtProject"
// settings and writes them back when it closes. The player keeps no state
// between runs and writes no files, so settings files are looked for below
// the program file itself, where no folder can ever be made: there is nothing
// to read there, and saving fails without a trace. Where the native format
// is the Windows registry, which no path moves, the settings are made INI
// files, so that they go nowhere too.
void keepNoSettings()
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    const QString nowhere = QCoreApplication::applicationFilePath() + QStringLiteral("/settings");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
    }
}

// What QFileDialog::getOpenFileName() sets up, with the icon provider
// `icons` (Qt's own if null) added; a native dialog lists files itself and
// ignores it. `icons` outlives the dialog, which only borrows it.
QString runDialog(QWidget* parent, QAbstractFileIconProvider* icons)
{
    keepNoSettings();
    QFileDialog dialog(parent, QStringLiteral("请选择视频文件"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setSupportedSchemes({QStringLiteral("file")});
    if (icons != nullptr)
        dialog.setIconProvider(icons);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedUrls().value(0).toLocalFile();
}

}  // namespace

QString chooseVideoFile(QWidget* parent)
{
    NameOnlyIconProvider icons;
    return runDialog(parent, &icons);
}

QString chooseVideoFileWithQtIcons(QWidget* parent)
{
    return runDialog(parent, nullptr);
}
