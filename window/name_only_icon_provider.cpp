// Types and icons by name alone, each remembered once found (or not found).

#include "window/name_only_icon_provider.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeType>
#include <QStyle>

namespace {

// A folder churning through new names (a build's temporary files) must not
// grow the memory of names without end: past this many, it starts afresh.
constexpr qsizetype kNamesKept = 10000;

}  // namespace

// An empty `lookUp` falls back to QIcon::fromTheme(), so iconOf() can call the member without
// checking it.
NameOnlyIconProvider::NameOnlyIconProvider(ThemeLookup lookUp)
    : lookUp(lookUp ? std::move(lookUp) : [](const QString& iconName) { return QIcon::fromTheme(iconName); })
{
}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    if (!info.isFile())
        return QFileIconProvider::icon(info);
    // The link flag is part of the key because iconOf()'s last resort differs for links; the pair
    // holds its own copy of the type name.
    const std::pair key{typeNameOf(info), info.isSymLink()};
    auto known = iconByType.constFind(key);
    if (known == iconByType.cend())
        known = iconByType.insert(key, iconOf(key.first, key.second));
    return *known;
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    if (!info.isFile())
        return QFileIconProvider::type(info);
    // Refers into typeNameByFileName, so it holds only until the next typeNameOf() call, which may
    // insert or clear.
    const QString& typeName = typeNameOf(info);
    auto known = descriptionByType.constFind(typeName);
    if (known == descriptionByType.cend()) {
        const QString comment = mimeTypes.mimeTypeForName(typeName).comment();
        known = descriptionByType.insert(typeName, comment.isEmpty() ? typeName : comment);
    }
    return *known;
}

const QString& NameOnlyIconProvider::typeNameOf(const QFileInfo& info) const
{
    const QString name = info.fileName();
    auto known = typeNameByFileName.constFind(name);
    if (known == typeNameByFileName.cend()) {
        // Cleared before the insertion, so the reference returned below stays valid: with 10000
        // names held, the next new one leaves a table of one.
        if (typeNameByFileName.size() >= kNamesKept)
            typeNameByFileName.clear();
        // Passing the bare name with MatchExtension keeps the database from reading the file's
        // content.
        known = typeNameByFileName.insert(
            name, mimeTypes.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name());
    }
    return *known;
}

QIcon NameOnlyIconProvider::iconOf(const QString& typeName, bool symLink) const
{
    const QMimeType mime = mimeTypes.mimeTypeForName(typeName);
    QIcon themed = lookUp(mime.iconName());
    // For text/plain, "text-plain" is tried first, then the broader "text-x-generic".
    if (themed.isNull())
        themed = lookUp(mime.genericIconName());
    if (!themed.isNull())
        return themed;
    return symLink ? QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon)
                   : QFileIconProvider::icon(File);
}
