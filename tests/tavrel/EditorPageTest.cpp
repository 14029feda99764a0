#include "tavrel/EditorPage.h"

#include "FakePageHost.h"
#include "WindowFixture.h"
#include "kiv/Button.h"
#include "kiv/HotKey.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FileDialogs.h"
#include "platform/Files.h"
#include "platform/Label.h"
#include "support/EventLoop.h"
#include "support/ModalAnswer.h"
#include "support/ScopeExit.h"
#include "tavrel/DocumentsPage.h"
#include "tavrel/MainWindow.h"
#include "tavrel/MemoBox.h"
#include "tavrel/OutsideChanges.h"
#include "tavrel/Recovery.h"
#include "tavrel/SideMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMap>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <memory>
#include <optional>

using namespace windowtest;
using tavrel::TForm1;

namespace {

// The editor page alone on a fake host, as large as the window shows it; named as the window
// names it, so a test reads the same on either.
struct EditorAlone {
    FakePageHost host;
    tavrel::TDocumentIndex index;
    tavrel::TWindowState state;
    std::unique_ptr<tavrel::TEditorPage> page;
    tavrel::TEditorPage* UI_Editor = nullptr;
    tavrel::TDocumentIndex* DocumentIndex = &index;
};

// The editor page alone over a documents folder holding `files` (name, bytes), its index built.
std::unique_ptr<EditorAlone> EditorOver(const QList<std::pair<QString, QByteArray>>& files)
{
    auto alone = std::make_unique<EditorAlone>();
    alone->state.AppData = AppData();
    FillIndex(alone->index, files);
    alone->page = std::make_unique<tavrel::TEditorPage>(alone->host, alone->index, alone->state, nullptr);
    alone->UI_Editor = alone->page.get();
    alone->page->resize(682, 441);
    alone->page->show();
    return alone;
}

}  // namespace

TEST(EditorPageTest, OpenShowsTheTextFromTheThirdLineAndSelectsFromTheGivenPosition)
{
    auto form = WindowOver({{"document1.doc", "\xEF\xBB\xBFTitle\r\n4\r\nab\r\ncd\r\nef"}});
    form->UI_Editor->OpenDocument(0, 4, 2);
    EXPECT_EQ(form->UI_Editor->Memo->toPlainText(), QStringLiteral("ab\ncd\nef"));
    // The selection follows on the timer's first tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->UI_Editor->SetMemoSel->Enabled(); }));
    EXPECT_EQ(form->UI_Editor->Memo->textCursor().selectedText(), QStringLiteral("cd"));
    EXPECT_TRUE(form->UI_Editor->saved);
    EXPECT_TRUE(form->MenuBar->Editor_Close->isVisible());
    EXPECT_EQ(form->PageTitle->Caption(), QStringLiteral("Editor"));
}

TEST(EditorPageTest, TypingMarksAChangeAndSavingWritesTheDocumentFormat)
{
    auto form = EditorOver({{"document1.doc", "Only a title"}});
    form->UI_Editor->OpenDocument(0, 0);
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("\xEF\xBB\xBFOnly a title\r\n0\r\n"));

    // Keys that type nothing leave the document unchanged, as far as the flag goes.
    QTest::keyClick(form->UI_Editor->Memo, Qt::Key_Right);
    QTest::keyClick(form->UI_Editor->Memo, Qt::Key_Delete);
    EXPECT_TRUE(form->UI_Editor->saved);
    QTest::keyClicks(form->UI_Editor->Memo, QStringLiteral("line one"));
    QTest::keyClick(form->UI_Editor->Memo, Qt::Key_Return);
    QTest::keyClicks(form->UI_Editor->Memo, QStringLiteral("two"));
    // A non-breaking space stays one in the file.
    form->UI_Editor->Memo->insertPlainText(QStringLiteral("\u00A0spaced"));
    EXPECT_FALSE(form->UI_Editor->saved);
    QTest::mouseClick(form->UI_Editor->Tl_Save, Qt::LeftButton);
    EXPECT_TRUE(form->UI_Editor->saved);
    EXPECT_EQ(ReadBytes(Documents("document1.doc")),
              QByteArray("\xEF\xBB\xBFOnly a title\r\n0\r\nline one\r\ntwo\xC2\xA0spaced\r\n"));
    EXPECT_TRUE(form->UI_Editor->savestat->Visible());
    EXPECT_EQ(form->DocumentIndex->docs().first().data.size(), 4);
}

// A long document reaches the editor in two steps; a save in between still writes all of it.
TEST(EditorPageTest, ALongDocumentSavedAsSoonAsItOpensKeepsEveryLine)
{
    // Without a byte-order mark, so that the file shows the save happened (a save writes one).
    QByteArray bytes("Long\r\n0\r\n");
    for (int i = 0; i < 20000; ++i)
        bytes += "line " + QByteArray::number(i) + " of a long document, caf\xC3\xA9\r\n";
    auto form = EditorOver({{"document1.doc", bytes}});
    form->UI_Editor->OpenDocument(0, 0);
    ASSERT_TRUE(form->UI_Editor->Memo->Loading());
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_FALSE(form->UI_Editor->Memo->Loading());
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), "\xEF\xBB\xBF" + bytes);
}

// A file of one huge line is all title: the caption shows its beginning, a save writes it whole.
TEST(EditorPageTest, ALongTitleSurvivesOpenAndSaveByteForByte)
{
    const QByteArray bytes = QByteArray(200000, '\0') + "caf\xC3\xA9 \xF0\x9F\x98\x80 end\r\n0\r\ntext\r\n";
    auto form = EditorOver({{"document1.doc", bytes}});
    form->UI_Editor->OpenDocument(0, 0);
    EXPECT_LE(form->UI_Editor->DocumentTitle->Caption().size(), tavrel::TitleShownBytes);
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), "\xEF\xBB\xBF" + bytes);
}

// A rename reaches the file with the next save; until then leaving the document asks, so the
// new title is never dropped without a word, and a rebuilt index does not take it back.
TEST(EditorPageTest, RenameWaitsForTheNextSaveAndLeavingAsks)
{
    auto form = WindowOver({{"document1.doc", "Old"}});
    form->UI_Editor->OpenDocument(0, 0);
    {
        testsupport::ModalAnswer cancel(QStringLiteral("Cancel"), QStringLiteral("Ignored"));
        form->UI_Editor->EditTItleClick();
        ASSERT_TRUE(cancel.answered());
    }
    EXPECT_EQ(form->DocumentIndex->docs()[0].name, QStringLiteral("Old"));
    EXPECT_TRUE(form->UI_Editor->saved);
    {
        testsupport::ModalAnswer ok(QStringLiteral("Ok"), QStringLiteral("New"));
        QTest::mouseClick(form->UI_Editor->EditTItle, Qt::LeftButton);
        ASSERT_TRUE(ok.answered());
        EXPECT_EQ(ok.windowTitle(), QStringLiteral("Change Name"));
    }
    EXPECT_EQ(form->UI_Editor->DocumentTitle->Caption(), QStringLiteral("New"));
    EXPECT_EQ(form->DocumentIndex->docs()[0].name, QStringLiteral("New"));
    EXPECT_FALSE(form->UI_Editor->saved);

    // The list shows the stored title again; the editor keeps the new one for its save.
    form->UI_Documents->RefreshDocsClick();
    EXPECT_EQ(form->DocumentIndex->docs()[0].name, QStringLiteral("Old"));
    EXPECT_EQ(form->UI_Editor->DocumentTitle->Caption(), QStringLiteral("New"));
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("Old"));
    {
        testsupport::ModalAnswer yes(QStringLiteral("Yes"));
        QTest::mouseClick(form->MenuBar->Editor_Close, Qt::LeftButton);
        ASSERT_TRUE(yes.answered());
    }
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("\xEF\xBB\xBFNew\r\n0\r\n"));
    EXPECT_EQ(form->DocumentIndex->docs()[0].name, QStringLiteral("New"));
}

namespace {

// Answers the next input dialog as a person pasting `text` into its box and clicking Ok.
class PasteAnswer {
public:
    explicit PasteAnswer(const QString& text)
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this, text] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* edit = modal ? modal->findChild<QLineEdit*>() : nullptr;
            QWidget* ok = modal ? testsupport::FindByCaption(modal, QStringLiteral("Ok")) : nullptr;
            if (!edit || !ok)
                return;
            timer_.stop();
            QApplication::clipboard()->setText(text);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            answered_ = true;
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        });
        timer_.start();
    }
    bool answered() const { return answered_; }

private:
    QTimer timer_;
    bool answered_ = false;
};

}  // namespace

// A title is one line: line breaks and other control characters pasted into it become spaces,
// so the file keeps its title, icon and text lines where they belong.
TEST(EditorPageTest, ATitleWithLineBreaksIsKeptOnOneLine)
{
    auto form = WindowOver({{"document1.doc", "\xEF\xBB\xBFOld\r\n0\r\ntext\r\n"}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);
    {
        PasteAnswer paste(QStringLiteral("New\r\ntitle\tand\nmore\u2029end"));
        QTest::mouseClick(editor.EditTItle, Qt::LeftButton);
        ASSERT_TRUE(paste.answered());
    }
    EXPECT_EQ(editor.DocumentTitle->Caption(), QStringLiteral("New title and more end"));
    QTest::mouseClick(editor.Tl_Save, Qt::LeftButton);
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("\xEF\xBB\xBFNew title and more end\r\n0\r\ntext\r\n"));

    form->MenuClick(form->MenuBar->Documents_1);
    {
        PasteAnswer paste(QStringLiteral("Second\rnote"));
        QTest::mouseClick(form->UI_Documents->NewDoc, Qt::LeftButton);
        ASSERT_TRUE(paste.answered());
    }
    EXPECT_EQ(ReadBytes(Documents("document2.doc")), QByteArray("Second note"));
}

TEST(EditorPageTest, AnUnreadableDocumentIsRefusedAndItsFileKept)
{
    const QByteArray bytes("Title\r\n0\r\n\xC3\x28 broken");
    auto form = WindowOver({{"document1.doc", bytes}});
    ASSERT_TRUE(form->DocumentIndex->docs()[0].unreadable);
    testsupport::ModalAnswer ok(QStringLiteral("Ok"));
    form->UI_Editor->OpenDocument(0, 0);
    ASSERT_TRUE(ok.answered());
    // The message names the file, so the user knows which one to look at.
    EXPECT_TRUE(ok.windowText().contains(QStringLiteral("document1.doc"))) << ok.windowText().toStdString();
    EXPECT_EQ(form->UI_Editor->openindex, -1);
    EXPECT_FALSE(form->MenuBar->Editor_1->isVisible());
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), bytes);
}

// A note written by another program has no icon line: its line 1 is text, shown and saved as
// such under an icon line 0; from then on the file is the program's own and saves unchanged.
TEST(EditorPageTest, ANoteWrittenElsewhereKeepsItsSecondLine)
{
    auto form = EditorOver({{"document1.doc", "Shopping\nmilk\neggs\n"}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled(); }));
    EXPECT_EQ(editor.MemoText(), QStringLiteral("milk\r\neggs"));
    QTest::keyClick(editor.Memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor.Memo, Qt::Key_X);
    QTest::mouseClick(editor.Tl_Save, Qt::LeftButton);
    const QByteArray saved("\xEF\xBB\xBFShopping\r\n0\r\nmilk\r\neggsx\r\n");
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), saved);
    editor.Tl_RefreshClick();
    EXPECT_EQ(editor.MemoText(), QStringLiteral("milk\r\neggsx"));
    QTest::mouseClick(editor.Tl_Save, Qt::LeftButton);
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), saved);
}

// A read-only file is saved over only when the user says so; No keeps the file and the text.
TEST(EditorPageTest, SavingOverAReadOnlyFileAsksFirst)
{
    const QByteArray bytes("\xEF\xBB\xBFTitle\r\n0\r\nkept\r\n");
    auto form = EditorOver({{"document1.doc", bytes}});
    const QString path = Documents("document1.doc");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled(); }));
    QTest::keyClick(editor.Memo, Qt::Key_X);
    {
        testsupport::ModalAnswer no(QStringLiteral("No"));
        QTest::mouseClick(editor.Tl_Save, Qt::LeftButton);
        ASSERT_TRUE(no.answered());
        EXPECT_TRUE(no.windowText().contains("read-only")) << no.windowText().toStdString();
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_FALSE(form->UI_Editor->saved);
    EXPECT_EQ(editor.MemoText(), QStringLiteral("xkept"));
    {
        testsupport::ModalAnswer yes(QStringLiteral("Yes"));
        QTest::mouseClick(editor.Tl_Save, Qt::LeftButton);
        ASSERT_TRUE(yes.answered());
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("\xEF\xBB\xBFTitle\r\n0\r\nxkept\r\n"));
    EXPECT_TRUE(form->UI_Editor->saved);
}

TEST(EditorPageTest, CloseHidesTheEditorButtonsAndShowsHome)
{
    auto form = WindowOver({{"document1.doc", "One"}});
    form->UI_Editor->OpenDocument(0, 0);
    QTest::mouseClick(form->MenuBar->Editor_Close, Qt::LeftButton);
    EXPECT_EQ(form->UI_Editor->openindex, -1);
    EXPECT_FALSE(form->MenuBar->Editor_1->isVisible());
    EXPECT_FALSE(form->MenuBar->Editor_Close->isVisible());
    EXPECT_EQ(form->PageTitle->Caption(), QStringLiteral("Home"));
}

TEST(EditorPageTest, OpenAndCloseShowTheirPagesThroughTheHostAndTellTheMenu)
{
    auto form = EditorOver({{"document1.doc", "One"}});
    QSignalSpy opened(form->UI_Editor, &tavrel::TEditorPage::documentOpened);
    form->UI_Editor->OpenDocument(0, 0);
    form->UI_Editor->CloseDocument();
    EXPECT_EQ(form->host.shown, (QList<tavrel::TPageTag>{tavrel::ptEditor, tavrel::ptHome}));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0][0].toBool());
    EXPECT_FALSE(opened[1][0].toBool());
}

TEST(EditorPageTest, LeavingAChangedDocumentAsksYesNoOrCancel)
{
    struct Case {
        const char* answer;
        QByteArray firstFileAfter;
        int openAfter;
    };
    const Case cases[] = {
        {"Yes", "\xEF\xBB\xBF" "First\r\n0\r\nx\r\n", 1},
        {"No", "First", 1},
        {"Cancel", "First", 0},
    };
    for (const Case& c : cases) {
        auto form = EditorOver({{"document1.doc", "First"}, {"document2.doc", "Second"}});
        form->UI_Editor->OpenDocument(0, 0);
        QTest::keyClick(form->UI_Editor->Memo, Qt::Key_X);
        {
            testsupport::ModalAnswer answer(QString::fromLatin1(c.answer));
            // Cancel ends the open by an abort, which the application swallows on a click.
            try {
                form->UI_Editor->OpenDocument(1, 0);
            } catch (const plat::EAbort&) {
            }
            ASSERT_TRUE(answer.answered()) << c.answer;
            EXPECT_EQ(answer.windowTitle(), QStringLiteral("Discard Changes?"));
        }
        EXPECT_EQ(ReadBytes(Documents("document1.doc")), c.firstFileAfter) << c.answer;
        EXPECT_EQ(form->UI_Editor->openindex, c.openAfter) << c.answer;
        EXPECT_EQ(form->UI_Editor->DocumentTitle->Caption(), c.openAfter == 1 ? "Second" : "First") << c.answer;
        EXPECT_EQ(form->UI_Editor->Memo->CrLfText(), c.openAfter == 1 ? "" : "x") << c.answer;
        EXPECT_EQ(form->UI_Editor->saved, c.openAfter == 1) << c.answer;
        QDir(Documents()).removeRecursively();
    }
}

TEST(EditorPageTest, CtrlSSavesEvenUnchangedAndOncePerPress)
{
    auto form = WindowOver({{"document1.doc", "Title\r\n3\r\nbody"}});
    form->activateWindow();
    form->UI_Editor->OpenDocument(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->UI_Editor->Memo->hasFocus(); }));
    const QString path = Documents("document1.doc");
    int saves = 0;
    // Every save puts a new file in place, whose change time is that of the save. (Writing the
    // file back from here would be another program's change, which a save does not overwrite.)
    QDateTime lastChange = QFileInfo(path).metadataChangeTime();
    const auto countSaves = [&] {
        const QDateTime change = QFileInfo(path).metadataChangeTime();
        if (change != lastChange) {
            ++saves;
            lastChange = change;
        }
    };
    // Held down: the key repeats, the hot key fires once. The hot key is polled here as its
    // timer polls it, so every step is seen however late the timer would come.
    kiv::CHotKey& hotKey = *form->UI_Editor->CHotKey1;
    QTest::keyPress(form->UI_Editor->Memo, Qt::Key_S, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i) {
        hotKey.Poll();
        countSaves();
        QTest::keyEvent(QTest::Press, form->UI_Editor->Memo, Qt::Key_S, Qt::ControlModifier, -1);
        QCoreApplication::processEvents();
    }
    hotKey.Poll();
    countSaves();
    QTest::keyRelease(form->UI_Editor->Memo, Qt::Key_S, Qt::ControlModifier);
    hotKey.Poll();
    DeliverPosted();
    countSaves();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(form->UI_Editor->Status->animtext, QStringLiteral("💾 Saving"));
    EXPECT_TRUE(form->UI_Editor->savestat->Visible());

    // A second press saves again (the hot key polls, so the keys stay down for a moment).
    QTest::keyPress(form->UI_Editor->Memo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        countSaves();
        return saves == 2;
    }));
    QTest::keyRelease(form->UI_Editor->Memo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(form->UI_Editor->saved);
}

TEST(EditorPageTest, FindNextIgnoresCaseStepsThroughHitsAndStartsOver)
{
    auto form = EditorOver({{"document1.doc", "T\r\n0\r\nHello\r\nsay hello"}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled(); }));
    editor.searchdoc->setText(QStringLiteral("HELLO"));
    struct Step {
        int selStart;
        int selLength;
        const char* status;
    };
    // Positions count the break as CR LF.
    const Step steps[] = {{0, 5, "Found"}, {11, 5, "Found"}, {0, 0, "The search lead to no results"}, {0, 5, "Found"}};
    for (const Step& step : steps) {
        QTest::mouseClick(editor.Tl_Search, Qt::LeftButton);
        EXPECT_EQ(editor.Memo->SelStart(), step.selStart);
        EXPECT_EQ(editor.Memo->SelLength(), step.selLength);
        EXPECT_EQ(form->UI_Editor->Status->animtext, QString::fromUtf8(step.status));
    }
    EXPECT_TRUE(form->UI_Editor->saved);
}

TEST(EditorPageTest, ImportReplacesTheTextAndLeavingThenAsks)
{
    auto dialogs = std::make_shared<plat::ScriptedFileDialogs>();
    plat::SetFileDialogProvider(dialogs);
    const QString good = QDir::temp().filePath(QStringLiteral("import-good.txt"));
    const QString bad = QDir::temp().filePath(QStringLiteral("import-bad.txt"));
    WriteBytes(good, "\xEF\xBB\xBFimported\r\nline");
    WriteBytes(bad, "ok\xC3\x28");
    auto form = WindowOver({{"document1.doc", "Title\r\n0\r\nold"}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);

    // Bytes that are not UTF-8: an error, and nothing changes.
    QStringList errors;
    static_cast<plat::Application*>(qApp)->SetErrorBox([&](const QString& message) { errors << message; });
    dialogs->Answer(bad);
    QTest::mouseClick(editor.Tl_Open, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(editor.Memo->CrLfText(), QStringLiteral("old"));
    EXPECT_TRUE(form->UI_Editor->saved);

    dialogs->Answer(good);
    QTest::mouseClick(editor.Tl_Open, Qt::LeftButton);
    EXPECT_EQ(editor.Memo->CrLfText(), QStringLiteral("imported\r\nline"));
    EXPECT_FALSE(form->UI_Editor->saved);
    EXPECT_EQ(form->UI_Editor->Status->animtext, QStringLiteral("🗎 Loading"));
    {
        testsupport::ModalAnswer cancel(QStringLiteral("Cancel"));
        QTest::mouseClick(form->MenuBar->Editor_Close, Qt::LeftButton);
        ASSERT_TRUE(cancel.answered());
    }
    EXPECT_EQ(form->UI_Editor->openindex, 0);
    {
        testsupport::ModalAnswer yes(QStringLiteral("Yes"));
        QTest::mouseClick(form->MenuBar->Editor_Close, Qt::LeftButton);
        ASSERT_TRUE(yes.answered());
    }
    EXPECT_EQ(form->UI_Editor->openindex, -1);
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("\xEF\xBB\xBFTitle\r\n0\r\nimported\r\nline\r\n"));
    EXPECT_TRUE(errors.size() == 1);
    static_cast<plat::Application*>(qApp)->SetErrorBox({});
    plat::SetFileDialogProvider(nullptr);
}

TEST(EditorPageTest, SaveAsWritesTheTextLinesOnlyAndKeepsTheDocument)
{
    auto dialogs = std::make_shared<plat::ScriptedFileDialogs>();
    plat::SetFileDialogProvider(dialogs);
    const QString target = QDir::temp().filePath(QStringLiteral("exported.txt"));
    QFile::remove(target);
    auto form = EditorOver({{"document1.doc", "Title\r\n0\r\nab"}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);
    QTest::keyClick(editor.Memo, Qt::Key_End);
    QTest::keyClick(editor.Memo, Qt::Key_C);
    dialogs->Answer(target);
    QTest::mouseClick(editor.Tl_SaveAs, Qt::LeftButton);
    EXPECT_EQ(ReadBytes(target), QByteArray("\xEF\xBB\xBF" "abc\r\n"));
    EXPECT_EQ(dialogs->Requests().first().Filter, QString());
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("Title\r\n0\r\nab"));
    EXPECT_FALSE(form->UI_Editor->saved);
    EXPECT_EQ(form->UI_Editor->Status->animtext, QStringLiteral("💾 Saving"));
    plat::SetFileDialogProvider(nullptr);
}

TEST(EditorPageTest, TabTypesThreeSpacesAndCtrlBackspaceMarksAChange)
{
    auto form = WindowOver({{"document1.doc", "Title\r\n0\r\nhello world"}});
    form->activateWindow();
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled() && editor.Memo->hasFocus(); }));
    QTest::keyClick(editor.Memo, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(editor.Memo->CrLfText(), QStringLiteral("hello"));
    EXPECT_FALSE(form->UI_Editor->saved);

    // Tab leaves the box for invs; the hot key brings the focus back and types three spaces.
    QTest::keyPress(editor.Memo, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.Memo->CrLfText() == QStringLiteral("hello   "); }))
        << editor.Memo->CrLfText().toStdString();
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(editor.Memo->hasFocus());
    // Released: the hot key sees it and fires no more; the spaces it typed are all in.
    editor.CHotKey2->Poll();
    DeliverPosted();
    EXPECT_FALSE(editor.CHotKey2->LastValue());
    EXPECT_EQ(editor.Memo->CrLfText(), QStringLiteral("hello   "));
}

// Keys as a fast typist (or xdotool) sends them: each one up again before the shortcuts' next
// poll, and the key after the Tab already queued behind it. The Tab's spaces come before that
// key, the focus is back in the text box at once, and a tapped Ctrl+S still saves.
TEST(EditorPageTest, QuickTapsOfTabAndCtrlSAreNotLost)
{
    auto form = WindowOver({{"document1.doc", "Title\r\n0\r\nab"}});
    form->activateWindow();
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled() && editor.Memo->hasFocus(); }));

    // No event loop runs between these: no poll comes in between.
    QTest::keyPress(editor.Memo, Qt::Key_Tab);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor.Memo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
    EXPECT_EQ(editor.Memo->CrLfText(), QStringLiteral("ab   c"));

    QTest::keyPress(editor.Memo, Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(editor.Memo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadBytes(Documents("document1.doc")).endsWith("ab   c\r\n"); }))
        << ReadBytes(Documents("document1.doc")).toStdString();
    EXPECT_TRUE(editor.Memo->hasFocus());
}

namespace {

// Collects what the platform's error box would show, for as long as it lives.
class EditorErrorBoxes {
public:
    EditorErrorBoxes()
    {
        static_cast<plat::Application*>(qApp)->SetErrorBox([this](const QString& message) { messages << message; });
    }
    ~EditorErrorBoxes() { static_cast<plat::Application*>(qApp)->SetErrorBox({}); }
    QStringList messages;
};

// The text box's own context-menu entry (its actions are named "edit-cut", "edit-paste", ...).
void triggerContextAction(QPlainTextEdit* box, const char* name)
{
    std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_TRUE(action) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
}

}  // namespace

// Every change of the text leaves something to save, typed or not; nothing that leaves the
// text as it was does.
TEST(EditorPageTest, AnyChangeOfTheTextMarksTheDocumentUnsaved)
{
    struct Case {
        const char* label;
        std::function<void(tavrel::TEditorPage&)> act;
        bool changes;
    };
    const auto selectFirstWord = [](tavrel::TEditorPage& e) { e.Memo->SetSelection(0, 5); };
    const Case cases[] = {
        {"Delete key alone", [](tavrel::TEditorPage& e) { QTest::keyClick(e.Memo, Qt::Key_Delete); }, true},
        {"cut from the context menu", [&](tavrel::TEditorPage& e) { selectFirstWord(e); triggerContextAction(e.Memo, "edit-cut"); }, true},
        {"paste from the context menu", [](tavrel::TEditorPage& e) {
             QApplication::clipboard()->setText(QStringLiteral("pasted"));
             triggerContextAction(e.Memo, "edit-paste");
         }, true},
        {"delete from the context menu", [&](tavrel::TEditorPage& e) { selectFirstWord(e); triggerContextAction(e.Memo, "edit-delete"); }, true},
        {"drop", [](tavrel::TEditorPage& e) {
             QMimeData data;
             data.setText(QStringLiteral("dropped"));
             // As a drag ends: it enters, moves, then drops.
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(e.Memo->viewport(), &enter);
             QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(e.Memo->viewport(), &move);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(e.Memo->viewport(), &drop);
         }, true},
        {"undo after a save", [](tavrel::TEditorPage& e) {
             QTest::keyClick(e.Memo, Qt::Key_X);
             e.SaveCurrentDocument();
             triggerContextAction(e.Memo, "edit-undo");
         }, true},
        {"redo after a save", [](tavrel::TEditorPage& e) {
             QTest::keyClick(e.Memo, Qt::Key_X);
             e.Memo->undo();
             e.SaveCurrentDocument();
             triggerContextAction(e.Memo, "edit-redo");
         }, true},
        {"moving and selecting", [&](tavrel::TEditorPage& e) {
             QTest::keyClick(e.Memo, Qt::Key_End);
             selectFirstWord(e);
         }, false},
        {"copy", [&](tavrel::TEditorPage& e) { selectFirstWord(e); triggerContextAction(e.Memo, "edit-copy"); }, false},
        {"another font", [](tavrel::TEditorPage& e) {
             plat::TFont font = e.MemoFont();
             font.SetSize(20);
             e.SetMemoFont(font);
         }, false},
        {"find in the document", [](tavrel::TEditorPage& e) {
             e.searchdoc->setText(QStringLiteral("two"));
             e.Tl_SearchClick();
         }, false},
    };
    for (const Case& c : cases) {
        auto form = EditorOver({{"document1.doc", "Title\r\n0\r\nfirst line\r\ntwo"}});
        tavrel::TEditorPage& editor = *form->UI_Editor;
        editor.OpenDocument(0, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled(); }));
        const QString before = editor.MemoText();
        ASSERT_TRUE(form->UI_Editor->saved) << c.label;
        c.act(editor);
        EXPECT_EQ(!form->UI_Editor->saved, c.changes) << c.label << ": " << editor.MemoText().toStdString();
        if (!c.changes) {
            EXPECT_EQ(editor.MemoText(), before) << c.label;
        }
        form->UI_Editor->saved = true;
        QDir(Documents()).removeRecursively();
    }
}

// A long text arriving in two steps is no change of the user's.
TEST(EditorPageTest, ALongTextArrivingLeavesTheDocumentSaved)
{
    QByteArray bytes("Long\r\n0\r\n");
    for (int i = 0; i < 20000; ++i)
        bytes += "line " + QByteArray::number(i) + " of a long document, caf\xC3\xA9\r\n";
    auto form = EditorOver({{"document1.doc", bytes}});
    form->UI_Editor->OpenDocument(0, 0);
    ASSERT_TRUE(form->UI_Editor->Memo->Loading());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->UI_Editor->Memo->Loading(); }));
    EXPECT_TRUE(form->UI_Editor->saved);
}

// A save that fails, however it was asked for, shows one error and changes nothing: the
// document stays unsaved and open, the old bytes stay. A folder where the file should be fails
// for root too; the write fault stands for a full disk.
TEST(EditorPageTest, AFailedSaveShowsOneErrorAndKeepsEverything)
{
    auto dialogs = std::make_shared<plat::ScriptedFileDialogs>();
    plat::SetFileDialogProvider(dialogs);
    enum Way { Button, CtrlS, YesAtClose, SaveAs };
    enum Fixture { FolderInPlace, DiskFull };
    const struct {
        const char* label;
        Way way;
        Fixture fixture;
    } cases[] = {
        {"Save, folder", Button, FolderInPlace},       {"Save, disk full", Button, DiskFull},
        {"Ctrl+S, folder", CtrlS, FolderInPlace},      {"Ctrl+S, disk full", CtrlS, DiskFull},
        {"Yes at close, folder", YesAtClose, FolderInPlace}, {"Yes at close, disk full", YesAtClose, DiskFull},
        {"Save As, folder", SaveAs, FolderInPlace},    {"Save As, disk full", SaveAs, DiskFull},
    };
    const QByteArray original("\xEF\xBB\xBFTitle\r\n0\r\nold text\r\n");
    const QByteArray exported("exported before");
    for (const auto& c : cases) {
        auto form = WindowOver({{"document1.doc", original}, {"document2.doc", "Other"}});
        form->activateWindow();
        tavrel::TEditorPage& editor = *form->UI_Editor;
        editor.OpenDocument(0, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled() && editor.Memo->hasFocus(); })) << c.label;
        QTest::keyClicks(editor.Memo, QStringLiteral("new "));
        const QString target = c.way == SaveAs ? QDir::temp().filePath(QStringLiteral("export-target")) : Documents("document1.doc");
        if (c.way == SaveAs) {
            QDir(target).removeRecursively();
            QFile::remove(target);
        }
        if (c.fixture == FolderInPlace) {
            if (c.way != SaveAs) {
                ASSERT_TRUE(QFile::remove(target));
            }
            ASSERT_TRUE(QDir().mkpath(target));
        } else if (c.way == SaveAs) {
            WriteBytes(target, exported);
        }
        const QString animtextBefore = form->UI_Editor->Status->animtext;
        EditorErrorBoxes errors;
        plat::SetWriteFaultForTesting({c.fixture == DiskFull ? 10 : -1, false, false});
        std::optional<testsupport::ScopeExit> noFault(std::in_place, [] { plat::SetWriteFaultForTesting({}); });
        switch (c.way) {
        case Button:
            QTest::mouseClick(editor.Tl_Save, Qt::LeftButton);
            break;
        case CtrlS:
            QTest::keyPress(editor.Memo, Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !errors.messages.isEmpty(); })) << c.label;
            QTest::keyRelease(editor.Memo, Qt::Key_S, Qt::ControlModifier);
            editor.CHotKey1->Poll();  // the release seen, so the next case's press fires
            break;
        case YesAtClose: {
            testsupport::ModalAnswer yes(QStringLiteral("Yes"));
            EXPECT_FALSE(form->close()) << c.label;
            EXPECT_TRUE(yes.answered()) << c.label;
            break;
        }
        case SaveAs:
            dialogs->Answer(target);
            QTest::mouseClick(editor.Tl_SaveAs, Qt::LeftButton);
            break;
        }
        noFault.reset();
        EXPECT_EQ(errors.messages.size(), 1) << c.label << ": " << errors.messages.join(" | ").toStdString();
        EXPECT_FALSE(form->UI_Editor->saved) << c.label;
        EXPECT_TRUE(form->isVisible()) << c.label;
        EXPECT_EQ(form->UI_Editor->openindex, 0) << c.label;
        EXPECT_EQ(editor.MemoText(), QStringLiteral("new old text")) << c.label;
        EXPECT_EQ(form->UI_Editor->Status->animtext, animtextBefore) << c.label;
        if (c.fixture == FolderInPlace) {
            EXPECT_TRUE(QFileInfo(target).isDir()) << c.label;
            EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) << c.label;
        }
        if (c.way == SaveAs || c.fixture == DiskFull) {
            EXPECT_EQ(ReadBytes(Documents("document1.doc")), original) << c.label;
        }
        if (c.way == SaveAs && c.fixture == DiskFull) {
            EXPECT_EQ(ReadBytes(target), exported) << c.label;
        }
        EXPECT_EQ(ReadBytes(Documents("document2.doc")), QByteArray("Other")) << c.label;
        EXPECT_EQ(QDir(Documents()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"document1.doc", "document2.doc"})) << c.label;
        form->UI_Editor->saved = true;
        QDir(target).removeRecursively();
        QFile::remove(target);
        QDir(Documents()).removeRecursively();
    }
    plat::SetFileDialogProvider(nullptr);
}

// However the rows move while a document is open, its save writes its own file and no other.
TEST(EditorPageTest, ASaveAfterTheIndexMovedWritesTheOpenDocumentsOwnFile)
{
    struct Case {
        const char* label;
        std::function<void(TForm1&)> shift;
    };
    const Case cases[] = {
        {"a new document sorting first", [](TForm1& form) {
             WriteBytes(Documents("a new.doc"), "New");
             form.UI_Documents->RefreshDocsClick();
         }},
        {"an earlier row deleted", [](TForm1& form) {
             form.UI_Documents->SelectRow(0);
             testsupport::ModalAnswer yes(QStringLiteral("Yes"));
             form.UI_Documents->dop_clearClick();
             EXPECT_TRUE(yes.answered());
         }},
        {"a file added outside, then Reload", [](TForm1& form) {
             WriteBytes(Documents("0 first.doc"), "Zero");
             testsupport::ModalAnswer cancel(QStringLiteral("Cancel"));
             try {
                 form.UI_Editor->Tl_RefreshClick();
             } catch (const plat::EAbort&) {
             }
             EXPECT_TRUE(cancel.answered());
         }},
        {"an earlier file removed outside, then Reload", [](TForm1& form) {
             QFile::remove(Documents("document1.doc"));
             testsupport::ModalAnswer cancel(QStringLiteral("Cancel"));
             try {
                 form.UI_Editor->Tl_RefreshClick();
             } catch (const plat::EAbort&) {
             }
             EXPECT_TRUE(cancel.answered());
         }},
    };
    const QList<std::pair<QString, QByteArray>> files = {
        {"document1.doc", "One\r\n0\r\nfirst"}, {"document2.doc", "Two\r\n5\r\nsecond"}, {"document3.doc", "Three\r\n0\r\nthird"}};
    for (const Case& c : cases) {
        auto form = WindowOver(files);
        tavrel::TEditorPage& editor = *form->UI_Editor;
        editor.OpenDocument(1, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled(); })) << c.label;
        QTest::keyClicks(editor.Memo, QStringLiteral("my "));
        c.shift(*form);
        QMap<QString, QByteArray> before;
        for (const QString& name : QDir(Documents()).entryList(QDir::Files))
            before[name] = ReadBytes(Documents(name));
        editor.SaveCurrentDocument();

        for (const QString& name : QDir(Documents()).entryList(QDir::Files | QDir::Hidden)) {
            const QByteArray expected =
                name == "document2.doc" ? QByteArray("\xEF\xBB\xBFTwo\r\n5\r\nmy second\r\n") : before.value(name, "<new>");
            EXPECT_EQ(ReadBytes(Documents(name)), expected) << c.label << ": " << name.toStdString();
        }
        EXPECT_EQ(form->DocumentIndex->docs()[form->UI_Editor->openindex].location, Documents("document2.doc")) << c.label;
        EXPECT_TRUE(form->UI_Editor->saved) << c.label;
        QDir(Documents()).removeRecursively();
    }
}

TEST(EditorPageTest, CancelInTheImportAndSaveAsDialogsChangesNothing)
{
    auto dialogs = std::make_shared<plat::ScriptedFileDialogs>();
    plat::SetFileDialogProvider(dialogs);
    auto form = EditorOver({{"document1.doc", "Title\r\n0\r\ntext"}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);
    const QString statusBefore = form->UI_Editor->Status->animtext;
    for (kiv::CButton* button : {editor.Tl_Open, editor.Tl_SaveAs}) {
        dialogs->Cancel();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(dialogs->Unanswered(), 0);
        EXPECT_EQ(editor.MemoText(), QStringLiteral("text"));
        EXPECT_TRUE(form->UI_Editor->saved);
        EXPECT_EQ(form->UI_Editor->Status->animtext, statusBefore);
    }
    EXPECT_EQ(dialogs->Requests().size(), 2);
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("Title\r\n0\r\ntext"));
    EXPECT_EQ(QDir(Documents()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"document1.doc"}));
    plat::SetFileDialogProvider(nullptr);
}

TEST(EditorPageTest, ReloadReadsTheFileAgainAndItsCancelKeepsTheText)
{
    auto form = WindowOver({{"document1.doc", "Title\r\n0\r\nold"}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);
    // Unchanged: the file as it is now, without a question.
    WriteBytes(Documents("document1.doc"), "Title\r\n0\r\nchanged outside");
    editor.Tl_RefreshClick();
    EXPECT_EQ(editor.MemoText(), QStringLiteral("changed outside"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled(); }));

    QTest::keyClicks(editor.Memo, QStringLiteral("mine "));
    {
        testsupport::ModalAnswer cancel(QStringLiteral("Cancel"));
        QTest::mouseClick(editor.Tl_Refresh, Qt::LeftButton);
        ASSERT_TRUE(cancel.answered());
        EXPECT_EQ(cancel.windowTitle(), QStringLiteral("Discard Changes?"));
    }
    EXPECT_EQ(editor.MemoText(), QStringLiteral("mine changed outside"));
    EXPECT_FALSE(form->UI_Editor->saved);
    EXPECT_EQ(form->UI_Editor->openindex, 0);
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("Title\r\n0\r\nchanged outside"));

    // The file gone: the text on screen is the only copy, kept and marked to save.
    form->UI_Editor->saved = true;
    ASSERT_TRUE(QFile::remove(Documents("document1.doc")));
    {
        testsupport::ModalAnswer ok(QStringLiteral("Ok"));
        QTest::mouseClick(editor.Tl_Refresh, Qt::LeftButton);
        EXPECT_TRUE(ok.answered());
    }
    EXPECT_EQ(editor.MemoText(), QStringLiteral("mine changed outside"));
    EXPECT_FALSE(form->UI_Editor->saved);
    editor.SaveCurrentDocument();
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("\xEF\xBB\xBFTitle\r\n0\r\nmine changed outside\r\n"));
}

// A document's invisible characters reach the editor and come back unchanged with a save.
TEST(EditorPageTest, OpenAndSaveKeepZeroWidthCharacters)
{
    const QByteArray bytes("\xEF\xBB\xBF\xEF\xBB\xBFTitle\r\n0\r\n\xEF\xBB\xBFline\r\nend \xE2\x80\x8B\xEF\xBB\xBF\r\n");
    auto form = EditorOver({{"document1.doc", bytes}});
    form->UI_Editor->OpenDocument(0, 0);
    EXPECT_EQ(form->UI_Editor->MemoText(), QStringLiteral("\uFEFFline\r\nend \u200B\uFEFF"));
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), bytes);
}

// The paragraph separator and the frame marks are characters of the note, not line breaks:
// they stay where they are through typing, a copy and paste, a search position and a save.
TEST(EditorPageTest, ParagraphSeparatorsAndFrameMarksAreKeptThroughASave)
{
    // U+2029, U+FDD0 and U+FDD1 in a line, and a character outside the BMP before one.
    const QByteArray text("a\xE2\x80\xA9" "b\xEF\xB7\x90" "c\xEF\xB7\x91" "d \xF0\x9F\x98\x80\xE2\x80\xA9" "end");
    auto form = EditorOver({{"document1.doc", "\xEF\xBB\xBFTitle\r\n0\r\n" + text + "\r\n"}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled(); }));
    EXPECT_EQ(editor.MemoText(), QString::fromUtf8(text));
    EXPECT_EQ(editor.Memo->document()->blockCount(), 1);
    // Positions count the characters as one each: find lands on "end".
    editor.searchdoc->setText(QStringLiteral("end"));
    QTest::mouseClick(editor.Tl_Search, Qt::LeftButton);
    EXPECT_EQ(editor.Memo->SelStart(), QString::fromUtf8(text).indexOf(QStringLiteral("end")));
    // Copied out of the box they are the characters themselves, and pasted back they stay.
    QTest::keyClick(editor.Memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor.Memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(text));
    QTest::keyClick(editor.Memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor.Memo, Qt::Key_Return);
    QTest::keyClick(editor.Memo, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(editor.Tl_Save, Qt::LeftButton);
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), "\xEF\xBB\xBFTitle\r\n0\r\n" + text + "\r\n" + text + "\r\n");
}

// Documents with lines of many thousand characters open and save back byte for byte, and a key
// typed at a display break lands in the file's own line.
TEST(EditorPageTest, LongLinesSaveBackByteForByte)
{
    QByteArray spaceless;
    QByteArray words;
    for (int i = 0; spaceless.size() < 300000; ++i) {
        spaceless += char('a' + i % 26);
        words += i % 9 == 8 ? ' ' : char('a' + i % 26);
    }
    QByteArray wide;  // three-byte characters and four-byte ones (surrogate pairs)
    for (int i = 0; i < 5000; ++i)
        wide += i % 2 ? "\xE2\x97\x8F" : "\xF0\x9F\x98\x80";
    const QByteArray head("\xEF\xBB\xBFLong\r\n0\r\n");
    const QByteArray documents[] = {
        head + spaceless + "\r\n",
        head + words + "\r\n" + spaceless.left(9000) + "\r\n",
        head + "\xEF\xBB\xBF" + spaceless.left(7000) + "\r\n" + wide + "\r\n\r\n",
    };
    for (const QByteArray& bytes : documents) {
        auto form = EditorOver({{"document1.doc", bytes}});
        tavrel::TEditorPage& editor = *form->UI_Editor;
        editor.OpenDocument(0, 0);
        ASSERT_GT(editor.Memo->document()->blockCount(), 3);
        editor.SaveCurrentDocument();
        EXPECT_TRUE(ReadBytes(Documents("document1.doc")) == bytes) << bytes.size();
    }
    auto form = EditorOver({{"document1.doc", documents[0]}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled() && !editor.Memo->Loading(); }));
    const int at = tavrel::CrLfPosition(*editor.Memo->document(), editor.Memo->document()->findBlockByNumber(1).position());
    editor.Memo->SetSelection(at, 0);
    QTest::keyClick(editor.Memo, Qt::Key_Q);
    EXPECT_FALSE(form->UI_Editor->saved);
    editor.SaveCurrentDocument();
    EXPECT_TRUE(ReadBytes(Documents("document1.doc")) == QByteArray(documents[0]).insert(head.size() + at, 'q'));
}

// A held shortcut repeats its control character; a repeat that changes nothing leaves the
// document saved, one that types or deletes does not. The save shortcut itself never marks a
// change: its press can reach the box after the polled save it started. Other shortcuts' first
// press does, as any character key.
TEST(EditorPageTest, KeysMarkAChangeUnlessTheyAreTheSaveOrARepeatThatChangesNothing)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool repeat;
        bool changes;
    };
    const Case cases[] = {
        {"ctrl+s held", Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"), true, false},
        {"ctrl+s pressed", Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"), false, false},
        {"ctrl+x pressed with nothing selected", Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"), false, true},
        {"a letter held", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true, true},
        {"backspace held", Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), true, true},
    };
    for (const Case& c : cases) {
        auto form = EditorOver({{"document1.doc", "Title\r\n0\r\nbody"}});
        tavrel::TEditorPage& editor = *form->UI_Editor;
        editor.OpenDocument(0, 0);
        editor.Memo->SetSelection(4, 0);
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text, c.repeat);
        QApplication::sendEvent(editor.Memo, &press);
        EXPECT_EQ(!form->UI_Editor->saved, c.changes) << c.name;
    }
}

namespace {

const QByteArray LongHead("\xEF\xBB\xBFLong\r\n0\r\n");

// A document long enough to be read on a worker, its lines numbered, `tail` at its end.
QByteArray LongDocument(const QByteArray& tail = {})
{
    QByteArray bytes = LongHead;
    for (int i = 0; bytes.size() <= tavrel::ReadInBackgroundBytes; ++i)
        bytes += "line " + QByteArray::number(i) + " of a long document, caf\xC3\xA9\r\n";
    return bytes + tail;
}

// Errors that reach the application's error box while it lives.
struct ErrorBoxSpy {
    QStringList errors;
    ErrorBoxSpy()
    {
        static_cast<plat::Application*>(qApp)->SetErrorBox([this](const QString& message) { errors << message; });
    }
    ~ErrorBoxSpy() { static_cast<plat::Application*>(qApp)->SetErrorBox({}); }
};

}  // namespace

// A long document shows its beginning while its file is still being read; what is typed there
// meanwhile is kept, and a save right away writes the whole text, comparing with the file as read.
TEST(EditorPageTest, ALongDocumentSavedWhileItsFileIsReadKeepsWhatWasTypedAndAsksNothing)
{
    const QByteArray bytes = LongDocument();
    auto form = EditorOver({{"document1.doc", bytes}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);
    ASSERT_TRUE(editor.Opening());
    EXPECT_EQ(editor.openindex, 0);
    EXPECT_TRUE(editor.saved);
    EXPECT_EQ(editor.Memo->document()->firstBlock().text(), QStringLiteral("line 0 of a long document, caf\u00E9"));
    EXPECT_EQ(form->host.shown.last(), tavrel::ptEditor);

    editor.Memo->SetSelection(0, 0);
    QTest::keyClicks(editor.Memo, QStringLiteral("new "));
    EXPECT_FALSE(editor.saved);
    testsupport::ModalAnswer unexpected(QStringLiteral("Cancel"), {}, 1000);
    EXPECT_NO_THROW(editor.SaveCurrentDocument());
    EXPECT_FALSE(unexpected.answered()) << unexpected.windowText().toStdString();
    EXPECT_FALSE(editor.Opening());
    EXPECT_TRUE(editor.saved);
    EXPECT_TRUE(ReadBytes(Documents("document1.doc")) == QByteArray(bytes).insert(LongHead.size(), "new "));
}

// The recovery file written while the file is still being read records the file as read, so
// that the next start can tell whether it changed since.
TEST(EditorPageTest, ARecoveryFileWrittenWhileALongDocumentArrivesCarriesItsFilesStamp)
{
    const QByteArray bytes = LongDocument();
    auto form = EditorOver({{"document1.doc", bytes}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);
    ASSERT_TRUE(editor.Opening());
    editor.Memo->SetSelection(0, 0);
    QTest::keyClicks(editor.Memo, QStringLiteral("x"));
    editor.Outside().RecoveryTimer();
    editor.Outside().Writer().Flush();
    const std::optional<tavrel::TRecoveryRecord> record =
        tavrel::DecodeRecovery(ReadBytes(editor.Outside().RecoveryPath()));
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->loaded.exists);
    EXPECT_EQ(record->loaded.size, bytes.size());
    EXPECT_EQ(record->loaded.hash, tavrel::ContentHash(bytes));
    EXPECT_TRUE(record->text == QStringLiteral("x") + QString::fromUtf8(bytes.mid(LongHead.size())).chopped(2));
}

// A close or another open while a long document arrives leaves nothing of it behind: no error
// from its text still being built, no change of its file, and the next document whole.
TEST(EditorPageTest, ACloseOrASecondOpenWhileALongDocumentArrivesCancelsItCleanly)
{
    const QByteArray first = LongDocument();
    const QByteArray second = LongDocument("the second document\r\n");
    const QByteArray small("\xEF\xBB\xBFSmall\r\n0\r\nshort text\r\n");
    struct Case {
        const char* name;
        QByteArray other;  // the second document; none for a close
    };
    for (const Case& c : {Case{"close", {}}, Case{"small", small}, Case{"long", second}}) {
        SCOPED_TRACE(c.name);
        auto form = EditorOver({{"document1.doc", first}, {"document2.doc", c.other.isEmpty() ? small : c.other}});
        tavrel::TEditorPage& editor = *form->UI_Editor;
        ErrorBoxSpy spy;
        editor.OpenDocument(0, 0);
        ASSERT_TRUE(editor.Opening());
        if (c.other.isEmpty()) {
            editor.CloseDocument();
            EXPECT_EQ(editor.openindex, -1);
            EXPECT_FALSE(editor.Opening());
            EXPECT_FALSE(editor.Memo->Loading());
            EXPECT_EQ(form->host.shown.last(), tavrel::ptHome);
        } else {
            editor.OpenDocument(1, 0);
            EXPECT_EQ(editor.openindex, 1);
            EXPECT_TRUE(editor.MemoText() == QString::fromUtf8(c.other.mid(c.other.indexOf("0\r\n") + 3)).chopped(2));
            editor.SaveCurrentDocument();
            EXPECT_TRUE(ReadBytes(Documents("document2.doc")) == c.other);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(spy.errors.isEmpty()) << spy.errors.join(u'\n').toStdString();
        EXPECT_TRUE(form->host.messages.isEmpty());
        EXPECT_TRUE(ReadBytes(Documents("document1.doc")) == first);
    }
}

// A long file whose beginning is text but whose rest is not is refused once that shows, as any
// unreadable document: the editor closes it, and neither a save nor the text typed meanwhile
// reaches its file.
TEST(EditorPageTest, ALongDocumentFoundUnreadableAfterItsBeginningShowedIsRefusedAndItsFileKept)
{
    // Written so after the index read it.
    auto form = EditorOver({{"document1.doc", LongDocument()}});
    const QByteArray bytes = LongDocument("not UTF-8: \xFF\xFE\r\n");
    WriteBytes(Documents("document1.doc"), bytes);
    tavrel::TEditorPage& editor = *form->UI_Editor;
    ErrorBoxSpy spy;
    editor.OpenDocument(0, 0);
    ASSERT_TRUE(editor.Opening());
    editor.Memo->SetSelection(0, 0);
    QTest::keyClicks(editor.Memo, QStringLiteral("x"));
    ASSERT_TRUE(RunUntil([&] { return !form->host.messages.isEmpty(); }));
    EXPECT_TRUE(form->host.messages.first().contains(QStringLiteral("could not be read")));
    EXPECT_EQ(editor.openindex, -1);
    EXPECT_FALSE(editor.Opening());
    EXPECT_FALSE(editor.Memo->Loading());
    EXPECT_EQ(form->host.shown.last(), tavrel::ptHome);
    editor.SaveCurrentDocument();
    QCoreApplication::processEvents();
    EXPECT_TRUE(spy.errors.isEmpty()) << spy.errors.join(u'\n').toStdString();
    EXPECT_TRUE(ReadBytes(Documents("document1.doc")) == bytes);
}

// An open from a search result selects the keyword even beyond the part first shown, once the
// rest is there.
TEST(EditorPageTest, ASearchResultDeepInALongDocumentSelectsItsKeywordOnceThere)
{
    const QByteArray bytes = LongDocument("the needle\r\n");
    auto form = EditorOver({{"document1.doc", bytes}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    const int at = int(QString::fromUtf8(bytes.mid(LongHead.size())).indexOf(QStringLiteral("needle")));
    editor.OpenDocument(0, at, 6);
    ASSERT_TRUE(RunUntil([&] { return !editor.SetMemoSel->Enabled(); }));
    EXPECT_EQ(editor.Memo->textCursor().selectedText(), QStringLiteral("needle"));
    EXPECT_EQ(editor.Memo->SelStart(), at);
    EXPECT_TRUE(editor.saved);
}
