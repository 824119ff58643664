#pragma once

// The file dialog's icon provider, which types files by name and never opens them.

#include <functional>
#include <utility>

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>

class QFileInfo;

/// The icon provider of Qt's own file dialog as the player sets it up. The
/// dialog asks its provider, on the UI thread, for the type and icon of every
/// file it lists (also while a path is being typed). Qt's own provider has the
/// MIME database look into any regular file whose name does not settle its
/// type (for the icon too, under the GNOME and KDE platform themes), and
/// opening or reading a file can block for ever: /proc/kmsg, a hung network
/// or FUSE mount. Here the name alone decides for regular files; other
/// entries (folders, pipes, devices) Qt types by their kind without opening
/// them. The icon theme is asked about each file type once.
/// UI thread only, like the dialog.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    /// Finds an icon in the icon theme by its name; a null icon when the
    /// theme has none.
    using ThemeLookup = std::function<QIcon(const QString& iconName)>;

    /// `lookUp` replaces QIcon::fromTheme() (tests count the lookups).
    explicit NameOnlyIconProvider(ThemeLookup lookUp = {});

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    const QString& typeNameOf(const QFileInfo& info) const;
    QIcon iconOf(const QString& typeName, bool symLink) const;

    ThemeLookup lookUp;
    QMimeDatabase mimeTypes;
    // The dialog's model asks again about every file of a folder each time
    // anything in that folder changes, so the answers are remembered. Per
    // file name its type: a name that no simple pattern (such as *.txt)
    // matches is tried against every other pattern, regular expressions
    // among them. Per type its description and its icon: QIcon::fromTheme()
    // remembers only the names that the theme has, and looks for one that it
    // lacks (most file types, where no desktop's icon theme is installed) on
    // disk again every time, a few hundred stat() calls.
    mutable QHash<QString, QString> typeNameByFileName;
    mutable QHash<QString, QString> descriptionByType;
    mutable QHash<std::pair<QString, bool>, QIcon> iconByType;
};
