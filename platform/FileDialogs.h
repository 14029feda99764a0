#pragma once

// The file-open, file-save and folder-pick dialogs behind one interface: Qt's own dialogs
// (the same on every desktop), or a scripted stand-in that tests fill with answers. The
// choice is process-wide; the dialogs are used on the user-interface thread only.

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace plat {

class FileDialogProvider {
public:
    virtual ~FileDialogProvider() = default;

    // Filters are written as the original's: description and patterns separated by "|",
    // patterns by ";" ("Text files|*.txt;*.log|All files|*.*"); empty shows every file.
    // Each returns the chosen path, or nothing when the user cancels.
    virtual std::optional<QString> ExecuteOpen(const QString& title, const QString& filter) = 0;
    // A chosen name without an extension gets `defaultExt` ("txt" or ".txt"; empty: none).
    virtual std::optional<QString> ExecuteSave(const QString& title, const QString& filter,
                                               const QString& defaultExt) = 0;
    virtual std::optional<QString> ExecuteFolder(const QString& title) = 0;
};

// Qt's dialogs, modal to the whole application.
class QtFileDialogs : public FileDialogProvider {
public:
    std::optional<QString> ExecuteOpen(const QString& title, const QString& filter) override;
    std::optional<QString> ExecuteSave(const QString& title, const QString& filter, const QString& defaultExt) override;
    std::optional<QString> ExecuteFolder(const QString& title) override;
};

// Answers from a queue, in order, and records what was asked. With the queue empty every
// dialog is cancelled.
class ScriptedFileDialogs : public FileDialogProvider {
public:
    enum TDialogKind : quint8 { dkOpen, dkSave, dkFolder };
    struct Request {
        TDialogKind Kind;
        QString Title;
        QString Filter;
        QString DefaultExt;
    };

    void Answer(const QString& path) { answers_.append(ScriptedAnswer{true, path}); }
    void Cancel() { answers_.append(ScriptedAnswer{false, QString()}); }
    int Unanswered() const { return int(answers_.size()); }
    const QList<Request>& Requests() const { return requests_; }

    std::optional<QString> ExecuteOpen(const QString& title, const QString& filter) override;
    std::optional<QString> ExecuteSave(const QString& title, const QString& filter, const QString& defaultExt) override;
    std::optional<QString> ExecuteFolder(const QString& title) override;

private:
    std::optional<QString> next();

    struct ScriptedAnswer {
        bool Chosen;
        QString Path;
    };
    QList<ScriptedAnswer> answers_;
    QList<Request> requests_;
};

// The dialogs in use; Qt's unless another provider was set.
FileDialogProvider& FileDialogs();
// Null restores Qt's dialogs.
void SetFileDialogProvider(std::shared_ptr<FileDialogProvider> provider);

// An original filter in Qt's form: "Text files|*.txt;*.log|All|*.*" gives
// "Text files (*.txt *.log);;All (*)" ("*.*" means every file, as on the original system).
QString QtNameFilters(const QString& filter);
// `path` with `defaultExt` appended when its file name has no extension.
QString WithDefaultExtension(const QString& path, const QString& defaultExt);

}  // namespace plat
