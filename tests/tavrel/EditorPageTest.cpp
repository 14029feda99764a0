#include "tavrel/EditorPage.h"

#include "WindowFixture.h"
#include "kiv/Button.h"
#include "platform/Label.h"
#include "support/ModalAnswer.h"
#include "tavrel/DocumentsPage.h"
#include "tavrel/MainWindow.h"
#include "tavrel/MemoBox.h"
#include "tavrel/Notifications.h"
#include "tavrel/SideMenu.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

using namespace windowtest;
using tavrel::TForm1;

namespace {

std::unique_ptr<TForm1> windowOver(const QList<std::pair<QString, QByteArray>>& files)
{
    for (const auto& [name, bytes] : files)
        WriteBytes(Documents(name), bytes);
    auto form = std::make_unique<TForm1>();
    form->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->UI_Documents->Indexed(); }));
    return form;
}

}  // namespace

TEST(EditorPageTest, OpenShowsTheTextFromTheThirdLineAndSelectsFromTheGivenPosition)
{
    auto form = windowOver({{"document1.doc", "\xEF\xBB\xBFTitle\r\n4\r\nab\r\ncd\r\nef"}});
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
    auto form = windowOver({{"document1.doc", "Only a title"}});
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

TEST(EditorPageTest, RenameChangesTheTitleUntilTheIndexIsRebuilt)
{
    auto form = windowOver({{"document1.doc", "Old"}});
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
    auto form = windowOver({{"document1.doc", bytes}});
    ASSERT_TRUE(form->State().docs[0].unreadable);
    testsupport::ModalAnswer ok(QStringLiteral("Ok"));
    form->UI_Editor->OpenDocument(0, 0);
    ASSERT_TRUE(ok.answered());
    EXPECT_EQ(form->State().openindex, -1);
    EXPECT_FALSE(form->MenuBar->Editor_1->isVisible());
    form->UI_Editor->SaveCurrentDocument();
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), bytes);
}

TEST(EditorPageTest, CloseHidesTheEditorButtonsAndShowsHome)
{
    auto form = windowOver({{"document1.doc", "One"}});
    form->UI_Editor->OpenDocument(0, 0);
    QTest::mouseClick(form->MenuBar->Editor_Close, Qt::LeftButton);
    EXPECT_EQ(form->State().openindex, -1);
    EXPECT_FALSE(form->MenuBar->Editor_1->isVisible());
    EXPECT_FALSE(form->MenuBar->Editor_Close->isVisible());
    EXPECT_EQ(form->PageTitle->Caption(), QStringLiteral("Home"));
}
