/*
 * Drives a real editor window over a documents folder while files change beneath it, and checks
 * what ends up in the editor, the list, the files and the recovery folder. Most window tests start
 * from WindowWithOpenDocument and change document1.doc through RenameOver, then either wait until
 * the window has noticed or save at once, so that the save itself has to notice. What arrives
 * through the event loop is polled with a time limit. An answer to a modal question is set up
 * before the call that raises it, because that call blocks until the question is closed.
 */
#include "tavrel/OutsideChanges.h"

#include "WindowFixture.h"
#include "kiv/Button.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Label.h"
#include "support/ModalAnswer.h"
#include "tavrel/DocumentsWatch.h"
#include "tavrel/EditorPage.h"
#include "tavrel/MemoBox.h"
#include "tavrel/Recovery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace windowtest;
using tavrel::TForm1;

namespace {

// The UTF-8 mark, the title line, the icon line, then the text. The editor shows the text without
// its last line break, so this document reads "alpha\r\nbeta\r\ngamma" in MemoText().
const QByteArray Mine("\xEF\xBB\xBFNotes\r\n0\r\nalpha\r\nbeta\r\ngamma\r\n");

// Another program's write, the way sync tools do it: a temporary file renamed over the target.
void RenameOver(const QString& path, const QByteArray& bytes)
{
    // The temporary file is made in the target's own folder, because a rename cannot cross file
    // systems. The rename swaps the files in one step, so a reader finds the old bytes or the new
    // ones, not half of either.
    const QString incoming = path + QStringLiteral(".incoming");
    WriteBytes(incoming, bytes);
    // QFile::rename refuses a target that exists, so the C function is used. A failed assertion
    // here ends this helper, not the test that called it.
    ASSERT_EQ(std::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(path).constData()), 0);
}

// Returns with the caret at the start of the text and the selection timer spent. Tests that type
// depend on this: "mine " gives "mine alpha", while a tick still to come could move the caret
// between two keys.
std::unique_ptr<TForm1> WindowWithOpenDocument()
{
    auto form = WindowOver({{"document1.doc", Mine}});
    form->UI_Editor->OpenDocument(0, 0);
    // The selection is applied on a timer's first tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->UI_Editor->SetMemoSel->Enabled(); }));
    // The wait above is checked with EXPECT, because a fatal ASSERT returns without a value and
    // does not compile in a function that returns one.
    return form;
}

QString RecoveryFolder()
{
    return AppData() + QStringLiteral("Recovery/");
}

QString RecoveryOf(const QString& document)
{
    return tavrel::RecoveryPathFor(RecoveryFolder(), Documents(document));
}

// Presses Escape in the question about a file changed outside once it is up.
void EscapeTheQuestion()
{
    // The question is not up yet when this is called, and once it is, the caller is blocked inside
    // it. The timer therefore belongs to the application, outlives this function and keeps looking
    // from the question's own event loop. A modal window with another title is left alone.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->windowTitle() == QStringLiteral("Changed outside Tavrel")) {
            QTest::keyClick(modal, Qt::Key_Escape);
            // Deletion is put off because the timer is still running this very handler.
            timer->deleteLater();
        }
    });
    timer->start(20);
}

}  // namespace

TEST(OutsideChangesTest, AnOpenDocumentWithoutEditsShowsTheNewTextKeepingTheCaret)
{
    auto form = WindowWithOpenDocument();
    tavrel::TMemoBox* memo = form->UI_Editor->Memo;
    memo->SetSelection(9, 0);  // in "gamma"
    // "ALPHA" is as long as "alpha", so offset 9 marks the same place in both texts. A caret still
    // at 9 was kept through the reload, where a reset one would be at 0.
    RenameOver(Documents("document1.doc"), "\xEF\xBB\xBFNew title\r\n0\r\nALPHA\r\nbeta\r\ngamma and more\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->UI_Editor->MemoText().startsWith(QStringLiteral("ALPHA")); }, 10000));
    EXPECT_EQ(form->UI_Editor->MemoText(), QStringLiteral("ALPHA\r\nbeta\r\ngamma and more"));
    EXPECT_EQ(memo->SelStart(), 9);
    // A reload is not an edit: the box now matches the file, so nothing counts as unsaved.
    EXPECT_TRUE(form->UI_Editor->saved);
    EXPECT_EQ(form->UI_Editor->DocumentTitle->Caption(), QStringLiteral("New title"));
    EXPECT_TRUE(form->UI_Editor->savestat->Visible());
    EXPECT_TRUE(form->UI_Editor->savestat->Caption().startsWith(QStringLiteral("Reloaded")));
    // The list follows without Refresh.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->DocumentIndex->docs().first().name == QStringLiteral("New title"); }, 10000));
}

// Saved before the reload came: with nothing of mine to keep, the file's newer text wins.
TEST(OutsideChangesTest, ASaveWithoutEditsOverTheirTextTakesTheirsWithoutAQuestion)
{
    auto form = WindowWithOpenDocument();
    const QByteArray theirs("\xEF\xBB\xBFNotes\r\n0\r\ntheir line\r\n");
    // The event loop does not run between this rename and the save's own check long enough to wait
    // for a reload, so the save has to compare with the file by itself.
    RenameOver(Documents("document1.doc"), theirs);
    // Without an answer ready, a question raised by mistake would block the test for good instead
    // of failing it.
    testsupport::ModalAnswer unexpected(QStringLiteral("Cancel"), {}, 1000);
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_FALSE(unexpected.answered());
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), theirs);
    EXPECT_EQ(form->UI_Editor->MemoText(), QStringLiteral("their line"));
    EXPECT_TRUE(form->UI_Editor->saved);
}

// A long title written outside is reloaded whole, not as the index shows it.
TEST(OutsideChangesTest, AReloadedLongTitleIsSavedWhole)
{
    auto form = WindowWithOpenDocument();
    // The accented letter stands behind 100000 others, so a title cut short or encoded differently
    // anywhere on the way shows up in the byte comparison after the save.
    const QByteArray theirs = "\xEF\xBB\xBF" + QByteArray(100000, 'T') + " \xC3\xA9nd\r\n0\r\nreloaded\r\n";
    RenameOver(Documents("document1.doc"), theirs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->UI_Editor->MemoText() == QStringLiteral("reloaded"); }, 10000));
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), theirs);
}

TEST(OutsideChangesTest, TheSameBytesWrittenAgainRaiseNoQuestionAtSave)
{
    auto form = WindowWithOpenDocument();
    QTest::keyClicks(form->UI_Editor->Memo, QStringLiteral("mine "));
    // The rename puts a different file with its own times in place. Only a comparison of contents
    // can tell that nothing changed, so a check by time alone would fail here.
    RenameOver(Documents("document1.doc"), Mine);
    // Would answer a question, which must not come.
    testsupport::ModalAnswer unexpected(QStringLiteral("Cancel"), {}, 1500);
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_FALSE(unexpected.answered());
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("\xEF\xBB\xBFNotes\r\n0\r\nmine alpha\r\nbeta\r\ngamma\r\n"));
}

TEST(OutsideChangesTest, ASaveOverTheirTextAsksAndEachAnswerKeepsBothSides)
{
    const QByteArray theirs("\xEF\xBB\xBFNotes\r\n0\r\ntheir line\r\n");
    struct Case {
        const char* answer;
        QByteArray fileAfter;       // document1.doc
        QString editorAfter;
        bool keptCopy;              // my text in the recovery folder
        bool newDocument;           // my text as document2.doc
    };
    const QByteArray mineSaved("\xEF\xBB\xBFNotes\r\n0\r\nmine alpha\r\nbeta\r\ngamma\r\n");
    // With "Take theirs" the edits go to one .doc file in the recovery folder while document1.doc
    // and the editor show the other text. With "Save mine as new" document1.doc keeps the other
    // text and the edits go to document2.doc, which the editor then holds.
    const Case cases[] = {
        {"Keep mine", mineSaved, QStringLiteral("mine alpha\r\nbeta\r\ngamma"), false, false},
        {"Take theirs", theirs, QStringLiteral("their line"), true, false},
        {"Save mine as new", theirs, QStringLiteral("mine alpha\r\nbeta\r\ngamma"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A kept copy or a document2.doc from the round before would spoil the counts below. The
        // window of that round is already gone, as it lives inside the loop body.
        QDir(AppData()).removeRecursively();
        auto form = WindowWithOpenDocument();
        QTest::keyClicks(form->UI_Editor->Memo, QStringLiteral("mine "));
        RenameOver(Documents("document1.doc"), theirs);
        testsupport::ModalAnswer answer(QString::fromLatin1(c.answer));
        QTest::mouseClick(form->UI_Editor->Tl_Save, Qt::LeftButton);
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(answer.windowTitle(), QStringLiteral("Changed outside Tavrel"));
        EXPECT_EQ(ReadBytes(Documents("document1.doc")), c.fileAfter);
        EXPECT_EQ(form->UI_Editor->MemoText(), c.editorAfter);
        EXPECT_TRUE(form->UI_Editor->saved);
        // Kept copies end in .doc, as KeptCopyPathFor names them, and are counted by that.
        const QStringList kept = QDir(RecoveryFolder()).entryList({QStringLiteral("*.doc")}, QDir::Files);
        EXPECT_EQ(kept.size(), c.keptCopy ? 1 : 0);
        if (c.keptCopy) {
            EXPECT_EQ(ReadBytes(RecoveryFolder() + kept.first()), mineSaved);
        }
        EXPECT_EQ(QFileInfo::exists(Documents("document2.doc")), c.newDocument);
        if (c.newDocument) {
            EXPECT_EQ(ReadBytes(Documents("document2.doc")), mineSaved);
            // The editor goes on with the new document: the next save writes there.
            QTest::keyClicks(form->UI_Editor->Memo, QStringLiteral("!"));
            form->UI_Editor->SaveCurrentDocument();
            // The caret stayed behind "mine " through the save, so the new character lands between
            // it and "alpha".
            EXPECT_TRUE(ReadBytes(Documents("document2.doc")).contains("mine !alpha"));
            EXPECT_EQ(ReadBytes(Documents("document1.doc")), theirs);
        }
        // The writer does its work apart from the caller. Flush waits for the removal asked by the
        // save, without which the next check would be a race.
        form->UI_Editor->Outside().Writer().Flush();
        EXPECT_FALSE(QFileInfo::exists(RecoveryOf("document1.doc")));
    }
}

TEST(OutsideChangesTest, EscapeInTheQuestionCancelsTheSaveAndTheCloseAndWritesNothing)
{
    auto form = WindowWithOpenDocument();
    QTest::keyClicks(form->UI_Editor->Memo, QStringLiteral("mine "));
    const QByteArray theirs("their text");
    RenameOver(Documents("document1.doc"), theirs);
    EscapeTheQuestion();
    // Cancelling leaves the save by an exception, so whatever called it, such as the close below,
    // stops as well.
    EXPECT_THROW(form->UI_Editor->SaveCurrentDocument(), plat::EAbort);
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), theirs);
    EXPECT_FALSE(form->UI_Editor->saved);

    // Yes in the close question leads to the same question; Escape there keeps the window open.
    testsupport::ModalAnswer yes(QStringLiteral("Yes"));
    // Two helpers wait at once here: the one above answers the close question, and this one reacts
    // only to the title of the question that follows it.
    EscapeTheQuestion();
    EXPECT_THROW(form->FormCloseQuery(), plat::EAbort);
    EXPECT_TRUE(yes.answered());
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), theirs);
    // A window that does close leaves formset.ini behind, as the session test below shows. Its
    // absence means that the close stopped before that step.
    EXPECT_FALSE(QFileInfo::exists(Settings("formset.ini")));
}

TEST(OutsideChangesTest, ADocumentDeletedOutsideKeepsItsTextMarkedUnsavedAndASaveWritesItAgain)
{
    auto form = WindowWithOpenDocument();
    QFile::remove(Documents("document1.doc"));
    // With the file gone the editor holds the text alone, so it has to count as unsaved although
    // nothing was typed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->UI_Editor->saved; }, 10000));
    EXPECT_EQ(form->UI_Editor->MemoText(), QStringLiteral("alpha\r\nbeta\r\ngamma"));
    EXPECT_TRUE(form->UI_Editor->savestat->Caption().startsWith(QStringLiteral("Deleted outside")));
    // No answer is prepared, since a save over a missing file is expected to ask nothing. Title
    // and icon come back from memory too: the result equals Mine byte for byte.
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), Mine);
}

TEST(OutsideChangesTest, FilesAddedAndRemovedOutsideReachTheListWithoutRefresh)
{
    auto form = WindowOver({{"document1.doc", "One"}});
    WriteBytes(Documents("document2.doc"), "Two");
    // One file is written in place and one arrives by rename, since the watch has to notice both.
    RenameOver(Documents("document3.doc"), "Three");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->DocumentIndex->docs().size() == 3; }, 10000));
    EXPECT_EQ(form->UI_Documents->DocList->model()->rowCount(), 3);
    EXPECT_EQ(form->DocumentIndex->docs()[2].name, QStringLiteral("Three"));
    QFile::remove(Documents("document1.doc"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->DocumentIndex->docs().size() == 2; }, 10000));
    // The remaining documents move up, so the entry that was second is now first.
    EXPECT_EQ(form->DocumentIndex->docs()[0].name, QStringLiteral("Two"));
}

// A burst of changes is one report, once the folder is quiet: here the whole burst is written before
// the window's thread looks again.
TEST(OutsideChangesTest, ABurstOfChangesIsOneRebuild)
{
    auto form = WindowOver({});
    int reports = 0;
    tavrel::TDocumentsWatch& watch = form->UI_Editor->Outside().Watch();
    // The window's own handler is copied before it is replaced. The counting one calls it, or the
    // list would not be rebuilt and the wait below would run out.
    const auto rebuild = watch.OnSettled;
    watch.OnSettled = [&](bool folderChanged) {
        ++reports;
        rebuild(folderChanged);
    };
    // No events are handled inside this loop, so all 300 files exist before the watch can report.
    for (int i = 0; i < 300; ++i)
        WriteBytes(Documents(QStringLiteral("burst%1.doc").arg(i)), "x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->DocumentIndex->docs().size() == 300; }, 10000));
    EXPECT_EQ(reports, 1);
}

TEST(OutsideChangesTest, UnsavedTextLivesInARecoveryFileUntilSavedOrDropped)
{
    auto form = WindowWithOpenDocument();
    const QString recovery = RecoveryOf("document1.doc");
    QTest::keyClicks(form->UI_Editor->Memo, QStringLiteral("typed "));
    // The recovery file appears by itself some time after typing, without a save.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(recovery); }, 10000));
    // DecodeRecovery gives nothing for bytes that are no record, so the result is asserted before
    // it is used.
    std::optional<tavrel::TRecoveryRecord> record = tavrel::DecodeRecovery(ReadBytes(recovery));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->text, QStringLiteral("typed alpha\r\nbeta\r\ngamma"));
    EXPECT_EQ(record->location, Documents("document1.doc"));
    EXPECT_FALSE(QFileInfo::exists(Documents("document1.doc") + QStringLiteral(".recovery")));

    form->UI_Editor->SaveCurrentDocument();
    form->UI_Editor->Outside().Writer().Flush();
    EXPECT_FALSE(QFileInfo::exists(recovery));

    // Dropped with No in the question: gone too.
    QTest::keyClicks(form->UI_Editor->Memo, QStringLiteral("again "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(recovery); }, 10000));
    testsupport::ModalAnswer no(QStringLiteral("No"));
    form->UI_Editor->CloseDocument();
    EXPECT_TRUE(no.answered());
    form->UI_Editor->Outside().Writer().Flush();
    EXPECT_FALSE(QFileInfo::exists(recovery));
}

TEST(OutsideChangesTest, TheSessionsEndKeepsTheTextWithoutAQuestionAndTheNextStartShowsItUnsaved)
{
    {
        // The window is destroyed at the end of this block, so the next one knows only what is on
        // disk, as after a real restart.
        auto form = WindowWithOpenDocument();
        QTest::keyClicks(form->UI_Editor->Memo, QStringLiteral("unsaved "));
        testsupport::ModalAnswer unexpected(QStringLiteral("Cancel"), {}, 1000);
        form->EndSession();
        EXPECT_FALSE(unexpected.answered());
        EXPECT_FALSE(form->isVisible());
    }
    // The end of the session does not touch the document itself; the edits are in the recovery
    // file alone.
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), Mine);
    EXPECT_TRUE(QFileInfo::exists(Settings("formset.ini")));
    ASSERT_TRUE(QFileInfo::exists(RecoveryOf("document1.doc")));

    // No files are given, so this window works with the document and the recovery file left by the
    // first one, and opens the document by itself.
    auto next = WindowOver({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return next->UI_Editor->openindex >= 0; }, 10000));
    EXPECT_EQ(next->UI_Editor->MemoText(), QStringLiteral("unsaved alpha\r\nbeta\r\ngamma"));
    EXPECT_FALSE(next->UI_Editor->saved);
    EXPECT_TRUE(next->UI_Editor->isVisible());
    EXPECT_EQ(next->UI_Editor->savestat->Caption(), QStringLiteral("Recovered unsaved text"));
    // The file did not change meanwhile: the save asks nothing and the recovery file goes.
    testsupport::ModalAnswer unexpected(QStringLiteral("Cancel"), {}, 1000);
    next->UI_Editor->SaveCurrentDocument();
    EXPECT_FALSE(unexpected.answered());
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("\xEF\xBB\xBFNotes\r\n0\r\nunsaved alpha\r\nbeta\r\ngamma\r\n"));
    next->UI_Editor->Outside().Writer().Flush();
    EXPECT_FALSE(QFileInfo::exists(RecoveryOf("document1.doc")));
}

TEST(OutsideChangesTest, RecoveredTextOverAFileChangedMeanwhileAsksAtSave)
{
    {
        auto form = WindowWithOpenDocument();
        QTest::keyClicks(form->UI_Editor->Memo, QStringLiteral("unsaved "));
        form->EndSession();
    }
    const QByteArray theirs("\xEF\xBB\xBFNotes\r\n0\r\nsynced while closed\r\n");
    // The file changes while no window exists. The next one can learn of it only from what the
    // first left on disk, and has to say so in its caption before any save.
    RenameOver(Documents("document1.doc"), theirs);
    auto next = WindowOver({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return next->UI_Editor->openindex >= 0; }, 10000));
    EXPECT_EQ(next->UI_Editor->MemoText(), QStringLiteral("unsaved alpha\r\nbeta\r\ngamma"));
    EXPECT_TRUE(next->UI_Editor->savestat->Caption().contains(QStringLiteral("changed since")));
    testsupport::ModalAnswer answer(QStringLiteral("Save mine as new"));
    next->UI_Editor->SaveCurrentDocument();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), theirs);
    EXPECT_EQ(ReadBytes(Documents("document2.doc")), QByteArray("\xEF\xBB\xBFNotes\r\n0\r\nunsaved alpha\r\nbeta\r\ngamma\r\n"));
}

namespace {

// Lines enough for a file to be opened in two steps.
QByteArray LinesBeyondTheThreshold()
{
    QByteArray bytes;
    for (int i = 0; bytes.size() <= tavrel::ReadInBackgroundBytes; ++i)
        bytes += "line " + QByteArray::number(i) + " of a long document\r\n";
    return bytes;
}

}  // namespace

// Only a long file whose beginning holds its title and icon lines whole, as text, is opened in
// two steps; anything else is read whole at once, which refuses what cannot be opened.
TEST(OutsideChangesTest, OnlyALongFileWithATextBeginningOpensInTwoSteps)
{
    const QByteArray lines = LinesBeyondTheThreshold();
    QByteArray wide;  // three bytes a character: the first read holds too few of them
    // A round adds 40 * 3 + 2 = 122 bytes but just 42 characters, so a count of bytes says nearly
    // three times too much about the characters read.
    while (wide.size() <= tavrel::ReadInBackgroundBytes)
        wide += QByteArray("\xE2\x97\x8F").repeated(40) + "\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        bool inTwoSteps;
    } cases[] = {
        {"long", "\xEF\xBB\xBFTitle\r\n7\r\n" + lines, true},
        {"a second line that is no icon", "Title\nnot an icon\n" + lines, true},
        {"wide characters", "Title\r\n0\r\n" + wide, true},
        {"short", "\xEF\xBB\xBFTitle\r\n0\r\nshort\r\n", false},
        {"not UTF-8 at once", "Title\r\n0\r\n\xFF" + lines, false},
        {"a title longer than the beginning", QByteArray(1536 * 1024, 'T') + "\r\n0\r\n" + lines, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As the index saw the file before it was written.
        tavrel::document indexed;
        indexed.location = Documents("document1.doc");
        WriteBytes(indexed.location, c.bytes);
        const std::optional<tavrel::TDocumentStart> start = tavrel::ReadDocumentStart(indexed);
        ASSERT_EQ(start.has_value(), c.inTwoSteps);
        if (!start)
            continue;
        // The same title, icon and beginning of the text as the whole file gives.
        const tavrel::document whole = tavrel::MakeDocument(indexed.location, c.bytes);
        EXPECT_EQ(start->doc.name, whole.name);
        EXPECT_EQ(start->doc.icon, whole.icon);
        // JoinedFrom(2) leaves out the title and icon lines. The first part has to be an exact
        // beginning of the rest, or the text shown early would differ from the whole one.
        EXPECT_TRUE(whole.data.JoinedFrom(2).startsWith(start->firstPart));
        EXPECT_GE(start->firstPart.size(), tavrel::FirstPartSourceChars);
        // These are the raw bytes, mark included, which a later TFreshRead compares with the file.
        EXPECT_TRUE(c.bytes.startsWith(start->bytes));
    }
}

// The whole read tells whether the file still begins with what was shown; a text whose beginning
// is another never reaches the box, and a file gone gives the index's entry as a fresh read does.
TEST(OutsideChangesTest, TheWholeReadOfALongFileTellsWhetherItStillBeginsAsShown)
{
    const QByteArray bytes = "\xEF\xBB\xBFTitle\r\n0\r\n" + LinesBeyondTheThreshold();
    const QString path = Documents("document1.doc");
    enum Change { unchanged, appended, rewritten, removed };
    for (const Change change : {unchanged, appended, rewritten, removed}) {
        SCOPED_TRACE(int(change));
        WriteBytes(path, bytes);
        const tavrel::document indexed = tavrel::ReadDocument(path);
        std::optional<tavrel::TDocumentStart> start = tavrel::ReadDocumentStart(indexed);
        ASSERT_TRUE(start);
        QByteArray now = bytes;
        if (change == appended)
            now += "one more line\r\n";
        // The replacement has the same length, so the file's size gives nothing away and only its
        // bytes show the change.
        if (change == rewritten)
            now.replace("line 0 ", "LINE 0 ");
        if (change == removed)
            QFile::remove(path);
        else
            WriteBytes(path, now);
        int reads = 0;
        tavrel::TFreshRead read(indexed, start->bytes);
        read.OnRead([&] { ++reads; });
        const tavrel::TFreshRead::TResult& result = read.Result();
        // A second call must hand out the result already there, without another report to OnRead.
        read.Result();
        EXPECT_EQ(reads, 1);
        // An appended line leaves the beginning as it was, so it still counts as shown; the hash
        // below then covers the new bytes as well.
        EXPECT_EQ(result.startShown, change == unchanged || change == appended);
        EXPECT_EQ(result.stamp.exists, change != removed);
        if (result.startShown) {
            EXPECT_EQ(result.stamp.hash, tavrel::ContentHash(now));
            EXPECT_TRUE(read.WholeText() == tavrel::MakeDocument(path, now).data.JoinedFrom(2));
        } else {
            // The text cannot be taken by mistake when the beginning differs or the file is gone:
            // asking for it throws.
            EXPECT_THROW(read.WholeText(), plat::EInOutError);
        }
        if (change == removed) {
            EXPECT_TRUE(result.doc.data == indexed.data);
        }
    }
}
