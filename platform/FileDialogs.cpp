/*
 * Hands dialog requests to one process-wide provider, created as Qt's dialogs on first use when
 * none was set. The Qt side sets up a fresh QFileDialog for each request and leaves showing it and
 * reading the outcome to one shared helper. The scripted side records the request, then consumes
 * the next queued answer. Both report a cancel as nullopt, and both see to the default extension
 * of a saved name.
 */
#include "platform/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace plat {

namespace {

// Returns the slot itself, not a copy, so that SetFileDialogProvider can assign through it.
std::shared_ptr<FileDialogProvider>& currentProvider()
{
    static std::shared_ptr<FileDialogProvider> provider;
    return provider;
}

QString bareExtension(const QString& defaultExt)
{
    QString ext = defaultExt.trimmed();
    // A loop, so "..txt" gives "txt" too; inner dots stay, and ".tar.gz" gives "tar.gz".
    while (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return ext;
}

std::optional<QString> run(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog without a selection counts as a cancel; first() needs a non-empty list.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

}  // namespace

QString QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes description and patterns in pairs; a last description without patterns is dropped:
    // "Text|*.txt|All" has three parts, so only i = 0 passes.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        // "Any|" has an empty pattern part and becomes "Any (*)".
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString WithDefaultExtension(const QString& path, const QString& defaultExt)
{
    const QString ext = bareExtension(defaultExt);
    if (ext.isEmpty() || path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    // Only the file name is tested: "/a.b/notes" with "txt" becomes "/a.b/notes.txt", while
    // ".profile" already has a dot and stays as it is.
    if (QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + ext;
}

// --- Qt's dialogs ---------------------------------------------------------------------------

std::optional<QString> QtFileDialogs::ExecuteOpen(const QString& title, const QString& filter)
{
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        dialog.setNameFilter(QtNameFilters(filter));
    return run(dialog);
}

std::optional<QString> QtFileDialogs::ExecuteSave(const QString& title, const QString& filter, const QString& defaultExt)
{
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!filter.isEmpty())
        dialog.setNameFilter(QtNameFilters(filter));
    // Qt appends this suffix itself, so the result needs no WithDefaultExtension.
    dialog.setDefaultSuffix(bareExtension(defaultExt));
    return run(dialog);
}

std::optional<QString> QtFileDialogs::ExecuteFolder(const QString& title)
{
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run(dialog);
}

// --- scripted answers -----------------------------------------------------------------------

std::optional<QString> ScriptedFileDialogs::next()
{
    // An unscripted dialog returns at once instead of waiting for a user.
    if (answers_.isEmpty())
        return std::nullopt;
    const ScriptedAnswer answer = answers_.takeFirst();
    if (!answer.Chosen)
        return std::nullopt;
    return answer.Path;
}

std::optional<QString> ScriptedFileDialogs::ExecuteOpen(const QString& title, const QString& filter)
{
    requests_.append({dkOpen, title, filter, {}});
    return next();
}

std::optional<QString> ScriptedFileDialogs::ExecuteSave(const QString& title, const QString& filter,
                                                        const QString& defaultExt)
{
    // Recorded before the answer is taken, so cancelled requests are in the list too.
    requests_.append({dkSave, title, filter, defaultExt});
    const std::optional<QString> answer = next();
    if (!answer)
        return std::nullopt;
    // Does what the default suffix does in Qt's dialog: the answer "notes" with "txt" gives
    // "notes.txt".
    return WithDefaultExtension(*answer, defaultExt);
}

std::optional<QString> ScriptedFileDialogs::ExecuteFolder(const QString& title)
{
    requests_.append({dkFolder, title, {}, {}});
    return next();
}

// --- selection ------------------------------------------------------------------------------

FileDialogProvider& FileDialogs()
{
    std::shared_ptr<FileDialogProvider>& provider = currentProvider();
    // Also runs after a null provider was set, which is how null brings Qt's dialogs back.
    if (!provider)
        provider = std::make_shared<QtFileDialogs>();
    return *provider;
}

void SetFileDialogProvider(std::shared_ptr<FileDialogProvider> provider)
{
    // Releases the slot's share of the old provider; a reference from FileDialogs() must not be
    // used past this point unless something else still owns that provider.
    currentProvider() = std::move(provider);
}

}  // namespace plat
