#include "player/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>
#include <QSettings>
#include <QString>
#include <QStyle>

namespace {

// Qt's own file dialog asks its icon provider, on the UI thread, for the type
// and icon of every file it lists (also while a path is being typed). Qt's
// provider has the MIME database look into any regular file whose name does
// not settle its type (for the icon too, under the GNOME and KDE platform
// themes), and opening or reading a file can block for ever: /proc/kmsg, a
// hung network or FUSE mount. Here the name alone decides for regular files;
// other entries (folders, pipes, devices) Qt types by their kind without
// opening them.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QMimeType mime = typeByName(info);
        QIcon themed = QIcon::fromTheme(mime.iconName());
        if (themed.isNull())
            themed = QIcon::fromTheme(mime.genericIconName());
        if (!themed.isNull())
            return themed;
        return info.isSymLink() ? QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon)
                                : QFileIconProvider::icon(File);
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = typeByName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType typeByName(const QFileInfo& info) const
    {
        return mimeTypes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase mimeTypes;
};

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

}  // namespace

QString chooseVideoFile(QWidget* parent)
{
    keepNoSettings();
    // What QFileDialog::getOpenFileName() sets up, with the provider added;
    // a native dialog lists files itself and ignores it.
    NameOnlyIconProvider icons;  // outlives the dialog, which only borrows it
    QFileDialog dialog(parent, QStringLiteral("请选择视频文件"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setSupportedSchemes({QStringLiteral("file")});
    dialog.setIconProvider(&icons);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedUrls().value(0).toLocalFile();
}
