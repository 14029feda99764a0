#include "tavrel/EditorPage.h"

#include "WindowFixture.h"
#include "kiv/Button.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FileDialogs.h"
#include "platform/Label.h"
#include "support/ModalAnswer.h"
#include "tavrel/DocumentsPage.h"
#include "tavrel/MainWindow.h"
#include "tavrel/MemoBox.h"
#include "tavrel/Notifications.h"
#include "tavrel/SideMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace windowtest;
using tavrel::TForm1;

TEST(EditorPageTest, OpenShowsTheTextFromTheThirdLineAndSelectsFromTheGivenPosition)
{
    auto form = WindowOver({{"document1.doc", "\xEF\xBB\xBFTitle\r\n4\r\nab\r\ncd\r\nef"}});
    form->State().memgoleng = 2;
    form->UI_Editor->OpenDocument(0, 4);
    EXPECT_EQ(form->UI_Editor->Memo->toPlainText(), QStringLiteral("ab\ncd\nef"));
    // The selection follows on the timer's first tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->UI_Editor->SetMemoSel->Enabled(); }));
    EXPECT_EQ(form->UI_Editor->Memo->textCursor().selectedText(), QStringLiteral("cd"));
    EXPECT_TRUE(form->State().saved);
    EXPECT_TRUE(form->MenuBar->Editor_Close->isVisible());
    EXPECT_EQ(form->PageTitle->Caption(), QStringLiteral("Editor"));
}

TEST(EditorPageTest, TypingMarksAChangeAndSavingWritesTheDocumentFormat)
{
    auto form = WindowOver({{"document1.doc", "Only a title"}});
    form->UI_Editor->OpenDocument(0, 0);
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("\xEF\xBB\xBFOnly a title\r\n0\r\n"));

    // Keys that type nothing leave the document unchanged, as far as the flag goes.
    QTest::keyClick(form->UI_Editor->Memo, Qt::Key_Right);
    QTest::keyClick(form->UI_Editor->Memo, Qt::Key_Delete);
    EXPECT_TRUE(form->State().saved);
    QTest::keyClicks(form->UI_Editor->Memo, QStringLiteral("line one"));
    QTest::keyClick(form->UI_Editor->Memo, Qt::Key_Return);
    QTest::keyClicks(form->UI_Editor->Memo, QStringLiteral("two"));
    // A non-breaking space stays one in the file.
    form->UI_Editor->Memo->insertPlainText(QStringLiteral("\u00A0spaced"));
    EXPECT_FALSE(form->State().saved);
    QTest::mouseClick(form->UI_Editor->Tl_Save, Qt::LeftButton);
    EXPECT_TRUE(form->State().saved);
    EXPECT_EQ(ReadBytes(Documents("document1.doc")),
              QByteArray("\xEF\xBB\xBFOnly a title\r\n0\r\nline one\r\ntwo\xC2\xA0spaced\r\n"));
    EXPECT_TRUE(form->Notifications->savestat->Visible());
    EXPECT_EQ(form->State().docs.first().data.size(), 4);
}

// A long document reaches the editor in two steps; a save in between still writes all of it.
TEST(EditorPageTest, ALongDocumentSavedAsSoonAsItOpensKeepsEveryLine)
{
    // Without a byte-order mark, so that the file shows the save happened (a save writes one).
    QByteArray bytes("Long\r\n0\r\n");
    for (int i = 0; i < 20000; ++i)
        bytes += "line " + QByteArray::number(i) + " of a long document, caf\xC3\xA9\r\n";
    auto form = WindowOver({{"document1.doc", bytes}});
    form->UI_Editor->OpenDocument(0, 0);
    ASSERT_TRUE(form->UI_Editor->Memo->Loading());
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_FALSE(form->UI_Editor->Memo->Loading());
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), "\xEF\xBB\xBF" + bytes);
}

TEST(EditorPageTest, RenameChangesTheTitleUntilTheIndexIsRebuilt)
{
    auto form = WindowOver({{"document1.doc", "Old"}});
    form->UI_Editor->OpenDocument(0, 0);
    {
        testsupport::ModalAnswer ok(QStringLiteral("Ok"), QStringLiteral("New"));
        QTest::mouseClick(form->UI_Editor->EditTItle, Qt::LeftButton);
        ASSERT_TRUE(ok.answered());
        EXPECT_EQ(ok.windowTitle(), QStringLiteral("Change Name"));
    }
    EXPECT_EQ(form->UI_Editor->DocumentTitle->Caption(), QStringLiteral("New"));
    EXPECT_EQ(form->State().docs[0].name, QStringLiteral("New"));
    EXPECT_TRUE(form->State().saved);
    {
        testsupport::ModalAnswer cancel(QStringLiteral("Cancel"), QStringLiteral("Ignored"));
        form->UI_Editor->EditTItleClick();
        ASSERT_TRUE(cancel.answered());
    }
    EXPECT_EQ(form->State().docs[0].name, QStringLiteral("New"));
    form->UI_Documents->RefreshDocsClick();
    EXPECT_EQ(form->State().docs[0].name, QStringLiteral("Old"));
}

TEST(EditorPageTest, AnUnreadableDocumentIsRefusedAndItsFileKept)
{
    const QByteArray bytes("Title\r\n0\r\n\xC3\x28 broken");
    auto form = WindowOver({{"document1.doc", bytes}});
    ASSERT_TRUE(form->State().docs[0].unreadable);
    testsupport::ModalAnswer ok(QStringLiteral("Ok"));
    form->UI_Editor->OpenDocument(0, 0);
    ASSERT_TRUE(ok.answered());
    // The message names the file, so the user knows which one to look at.
    EXPECT_TRUE(ok.windowText().contains(QStringLiteral("document1.doc"))) << ok.windowText().toStdString();
    EXPECT_EQ(form->State().openindex, -1);
    EXPECT_FALSE(form->MenuBar->Editor_1->isVisible());
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), bytes);
}

TEST(EditorPageTest, CloseHidesTheEditorButtonsAndShowsHome)
{
    auto form = WindowOver({{"document1.doc", "One"}});
    form->UI_Editor->OpenDocument(0, 0);
    QTest::mouseClick(form->MenuBar->Editor_Close, Qt::LeftButton);
    EXPECT_EQ(form->State().openindex, -1);
    EXPECT_FALSE(form->MenuBar->Editor_1->isVisible());
    EXPECT_FALSE(form->MenuBar->Editor_Close->isVisible());
    EXPECT_EQ(form->PageTitle->Caption(), QStringLiteral("Home"));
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
        auto form = WindowOver({{"document1.doc", "First"}, {"document2.doc", "Second"}});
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
        EXPECT_EQ(form->State().openindex, c.openAfter) << c.answer;
        EXPECT_EQ(form->UI_Editor->DocumentTitle->Caption(), c.openAfter == 1 ? "Second" : "First") << c.answer;
        EXPECT_EQ(form->UI_Editor->Memo->CrLfText(), c.openAfter == 1 ? "" : "x") << c.answer;
        EXPECT_EQ(form->State().saved, c.openAfter == 1) << c.answer;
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
    const auto countSaves = [&] {
        const QByteArray bytes = ReadBytes(path);
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            ++saves;
            WriteBytes(path, "Title\r\n3\r\nbody");
        }
    };
    // Held down: the key repeats, the hot key fires once.
    QTest::keyPress(form->UI_Editor->Memo, Qt::Key_S, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(20);
        countSaves();
        QTest::keyEvent(QTest::Press, form->UI_Editor->Memo, Qt::Key_S, Qt::ControlModifier, -1);
    }
    QTest::qWait(20);
    countSaves();
    QTest::keyRelease(form->UI_Editor->Memo, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(20);
    countSaves();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(form->State().animtext, QStringLiteral("💾 Saving"));
    EXPECT_TRUE(form->Notifications->savestat->Visible());

    // A second press saves again (the hot key polls, so the keys stay down for a moment).
    QTest::keyPress(form->UI_Editor->Memo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        countSaves();
        return saves == 2;
    }));
    QTest::keyRelease(form->UI_Editor->Memo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(form->State().saved);
}

TEST(EditorPageTest, FindNextIgnoresCaseStepsThroughHitsAndStartsOver)
{
    auto form = WindowOver({{"document1.doc", "T\r\n0\r\nHello\r\nsay hello"}});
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
        EXPECT_EQ(form->State().animtext, QString::fromUtf8(step.status));
    }
    EXPECT_TRUE(form->State().saved);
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
    EXPECT_TRUE(form->State().saved);

    dialogs->Answer(good);
    QTest::mouseClick(editor.Tl_Open, Qt::LeftButton);
    EXPECT_EQ(editor.Memo->CrLfText(), QStringLiteral("imported\r\nline"));
    EXPECT_FALSE(form->State().saved);
    EXPECT_EQ(form->State().animtext, QStringLiteral("🗎 Loading"));
    {
        testsupport::ModalAnswer cancel(QStringLiteral("Cancel"));
        QTest::mouseClick(form->MenuBar->Editor_Close, Qt::LeftButton);
        ASSERT_TRUE(cancel.answered());
    }
    EXPECT_EQ(form->State().openindex, 0);
    {
        testsupport::ModalAnswer yes(QStringLiteral("Yes"));
        QTest::mouseClick(form->MenuBar->Editor_Close, Qt::LeftButton);
        ASSERT_TRUE(yes.answered());
    }
    EXPECT_EQ(form->State().openindex, -1);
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
    auto form = WindowOver({{"document1.doc", "Title\r\n0\r\nab"}});
    tavrel::TEditorPage& editor = *form->UI_Editor;
    editor.OpenDocument(0, 0);
    QTest::keyClick(editor.Memo, Qt::Key_End);
    QTest::keyClick(editor.Memo, Qt::Key_C);
    dialogs->Answer(target);
    QTest::mouseClick(editor.Tl_SaveAs, Qt::LeftButton);
    EXPECT_EQ(ReadBytes(target), QByteArray("\xEF\xBB\xBF" "abc\r\n"));
    EXPECT_EQ(dialogs->Requests().first().Filter, QString());
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("Title\r\n0\r\nab"));
    EXPECT_FALSE(form->State().saved);
    EXPECT_EQ(form->State().animtext, QStringLiteral("💾 Saving"));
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
    EXPECT_FALSE(form->State().saved);

    // Tab leaves the box for invs; the hot key brings the focus back and types three spaces.
    QTest::keyPress(editor.Memo, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.Memo->CrLfText() == QStringLiteral("hello   "); }))
        << editor.Memo->CrLfText().toStdString();
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(editor.Memo->hasFocus());
    QTest::qWait(50);
    EXPECT_EQ(editor.Memo->CrLfText(), QStringLiteral("hello   "));
}
