/*
 * Checks the file dialogs through FileDialogs(), which gives the provider that
 * SetFileDialogProvider installed last: a scripted one with queued answers, or the Qt one after
 * nullptr. That provider is shared by the whole program, so a test sets it before it opens a
 * dialog. The Qt tests run real modal dialogs, whose Execute calls block until the dialog closes.
 * Whatever answers or inspects a dialog is therefore set up before the call and acts from within
 * the dialog's event loop.
 */
#include "platform/FileDialogs.h"

#include "support/ModalAnswer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace plat;

namespace {

// Closes a file dialog that an answer failed to close, so that a failing test ends.
class DialogGuard {
public:
    DialogGuard()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        // Fires in the event loop of the blocked Execute call. The timer dies with the guard, so
        // it cannot reject a dialog of a later test.
        timer_.start(8000);
    }

private:
    QTimer timer_;
};

}  // namespace

TEST(FileDialogs, OriginalFiltersBecomeQtNameFilters)
{
    // The original form is pairs of description and mask, split by `|`. `*.*` and an empty mask
    // both become `*`, which takes names without a dot as well; a last description that has no
    // mask is dropped.
    const struct {
        const char* original;
        const char* qt;
    } cases[] = {
        {"", ""},
        {"Text files|*.txt", "Text files (*.txt)"},
        {"Text files (*.txt)|*.txt", "Text files (*.txt) (*.txt)"},
        {"Notes|*.txt;*.doc|All files|*.*", "Notes (*.txt *.doc);;All files (*)"},
        {"Anything|", "Anything (*)"},
        {"Odd|*.a|Dangling", "Odd (*.a)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtNameFilters(c.original), c.qt) << c.original;
}

TEST(FileDialogs, DefaultExtensionGoesOnlyOnNamesWithoutOne)
{
    // The dot in `my.dir` belongs to a folder, so `notes` in it still has no extension. A path
    // ending in a slash has no name to extend, and the extension may come with or without its dot.
    const struct {
        const char* path;
        const char* ext;
        const char* result;
    } cases[] = {
        {"/tmp/notes", "txt", "/tmp/notes.txt"},    {"/tmp/notes", ".txt", "/tmp/notes.txt"},
        {"/tmp/notes.md", "txt", "/tmp/notes.md"},  {"/tmp/my.dir/notes", "txt", "/tmp/my.dir/notes.txt"},
        {"/tmp/notes", "", "/tmp/notes"},           {"/tmp/", "txt", "/tmp/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithDefaultExtension(c.path, c.ext), c.result) << c.path << " " << c.ext;
}

TEST(FileDialogs, ScriptedAnswersComeInOrderAndRecordTheRequests)
{
    auto scripted = std::make_shared<ScriptedFileDialogs>();
    SetFileDialogProvider(scripted);
    // Each Execute call takes the next answer, whatever kind of dialog it asks for, so these four
    // lines must keep the order of the calls below.
    scripted->Answer("/data/in.txt");
    scripted->Cancel();
    scripted->Answer("/data/out");
    scripted->Answer("/data/folder");
    EXPECT_EQ(FileDialogs().ExecuteOpen("Import", "Text|*.txt"), std::optional<QString>("/data/in.txt"));
    EXPECT_EQ(FileDialogs().ExecuteSave("Save As", "", ""), std::nullopt);
    // The scripted provider adds the default extension too: `/data/out` comes back as
    // `/data/out.txt`.
    EXPECT_EQ(FileDialogs().ExecuteSave("Save As", "", "txt"), std::optional<QString>("/data/out.txt"));
    EXPECT_EQ(FileDialogs().ExecuteFolder("Pick"), std::optional<QString>("/data/folder"));
    EXPECT_EQ(scripted->Unanswered(), 0);
    EXPECT_EQ(FileDialogs().ExecuteOpen("Unexpected", ""), std::nullopt);  // nothing queued: cancel

    const QList<ScriptedFileDialogs::Request>& requests = scripted->Requests();
    // Four answers but five requests: the call that found nothing queued is recorded as well.
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[0].Kind, ScriptedFileDialogs::dkOpen);
    EXPECT_EQ(requests[0].Title, "Import");
    EXPECT_EQ(requests[0].Filter, "Text|*.txt");
    EXPECT_EQ(requests[2].Kind, ScriptedFileDialogs::dkSave);
    EXPECT_EQ(requests[2].DefaultExt, "txt");
    EXPECT_EQ(requests[3].Kind, ScriptedFileDialogs::dkFolder);

    // Without this, later tests would meet the used-up script, which cancels every dialog.
    SetFileDialogProvider(nullptr);
    EXPECT_NE(dynamic_cast<QtFileDialogs*>(&FileDialogs()), nullptr);
}

TEST(FileDialogs, QtDialogIsModalAndCancelGivesNothing)
{
    SetFileDialogProvider(nullptr);
    bool modalFileDialog = false;
    QTimer probe;
    // ExecuteOpen does not return while the dialog is open, so its properties can only be looked
    // at from a timer that ticks meanwhile.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            modalFileDialog = dialog->windowModality() == Qt::ApplicationModal
                && dialog->testOption(QFileDialog::DontUseNativeDialog) && dialog->windowTitle() == "Import";
        }
    });
    probe.start(10);
    DialogGuard guard;
    testsupport::ModalAnswer cancel("Cancel");
    EXPECT_EQ(FileDialogs().ExecuteOpen("Import", "Text|*.txt"), std::nullopt);
    EXPECT_TRUE(cancel.answered());
    EXPECT_TRUE(modalFileDialog);

    testsupport::ModalAnswer cancelFolder("Cancel");
    EXPECT_EQ(FileDialogs().ExecuteFolder("Pick a folder"), std::nullopt);
    EXPECT_TRUE(cancelFolder.answered());
}

namespace {

// Once a file dialog is modal, chooses `path` in it and accepts, as a person typing the
// name and pressing the accept button would.
class ChooseInDialog : public QObject {
public:
    explicit ChooseInDialog(QString path) : path_(std::move(path))
    {
        // Every tick makes the choice anew, and accept is called only once selectedFiles gives it
        // back, so ticks that come too early do no harm.
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // The dialog lists folders in the background; until it knows the path, the
            // choice may not take.
            auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit");
            // A folder is chosen by moving the dialog into it, a file by typing its path.
            if (dialog->fileMode() == QFileDialog::Directory)
                dialog->setDirectory(path_);
            else if (nameEdit)
                nameEdit->setText(path_);  // what typing the full path gives
            const QStringList chosen = dialog->selectedFiles();
            // A prefix is enough: a dialog with a default suffix may give `notes.txt` for the
            // typed `notes`.
            if (chosen.isEmpty() || !chosen.first().startsWith(path_))
                return;
            // Stopped first, as accept may open a message box, in whose event loop this timer
            // would go on ticking.
            timer_.stop();
            // accept is protected in QFileDialog but public in QDialog, hence the cast; the call
            // is virtual and still reaches the override.
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which checks the choice
        });
        timer_.start();
    }

private:
    QString path_;
    QTimer timer_;
};

}  // namespace

TEST(FileDialogs, QtDialogsReturnTheChosenPath)
{
    SetFileDialogProvider(nullptr);
    QTemporaryDir dir;
    {
        // Each scope ends its guard and chooser before the next dialog opens, so that no earlier
        // timer acts on it.
        DialogGuard guard;
        ChooseInDialog choose(dir.filePath("notes"));
        EXPECT_EQ(FileDialogs().ExecuteSave("Export", "", ".txt"), std::optional<QString>(dir.filePath("notes.txt")));
    }
    {
        // An open dialog accepts only a file that exists, unlike the save above.
        QFile existing(dir.filePath("in.txt"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.close();
        DialogGuard guard;
        ChooseInDialog choose(existing.fileName());
        EXPECT_EQ(FileDialogs().ExecuteOpen("Import", "Text|*.txt"), std::optional<QString>(existing.fileName()));
    }
    {
        QDir(dir.path()).mkdir("sub");
        DialogGuard guard;
        ChooseInDialog choose(dir.filePath("sub"));
        EXPECT_EQ(FileDialogs().ExecuteFolder("Pick"), std::optional<QString>(dir.filePath("sub")));
    }
}
