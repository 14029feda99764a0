#include "tavrel/HomePage.h"

#include "FakePageHost.h"
#include "WindowFixture.h"
#include "kiv/Button.h"
#include "kiv/Progress.h"
#include "platform/Label.h"
#include "support/EventLoop.h"
#include "tavrel/DocumentSearch.h"
#include "tavrel/DocumentsPage.h"
#include "tavrel/EditorPage.h"
#include "tavrel/Looks.h"
#include "tavrel/MainWindow.h"
#include "tavrel/MemoBox.h"
#include "tavrel/SideMenu.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

using namespace windowtest;
using tavrel::TForm1;
using tavrel::THomePage;

namespace {

using Files = QList<std::pair<QString, QByteArray>>;

// The Home page alone on a fake host, over an index of `files`.
struct HomeAlone {
    explicit HomeAlone(const QList<std::pair<QString, QByteArray>>& files, bool build = true)
    {
        FillIndex(index, files, build);
        page.show();
    }

    FakePageHost host;
    tavrel::TDocumentIndex index;
    THomePage page{host, index, nullptr};
};

// Types `text` into the search box key by key and waits until the search of the whole text
// has ended.
void typeAndWait(THomePage& home, const QString& text)
{
    QTest::keyClicks(home.searchbox, text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home.Searching() && home.memgoleng == home.searchbox->text().size(); }));
    // The end step may queue one more search for text typed meanwhile.
    DeliverPosted();
    ASSERT_FALSE(home.Searching());
}

QStringList rows(const THomePage& home)
{
    QStringList shown;
    for (int i = 0; i < home.RowCount(); ++i) {
        const THomePage::TResultRow row = home.searchreqBeforeDrawItem(i);
        shown << row.searchfico + u'|' + row.searchdoctitle + u'|' + row.searchfoundfrom;
    }
    return shown;
}

const QString ByName = tavrel::Glyph(0xE8BC) + QStringLiteral("|%1|Found From: Document Name");
const QString ByText = tavrel::Glyph(0xE8D2) + QStringLiteral("|%1|Found From: Document Contents");

}  // namespace

TEST(HomePageTest, ResultsInIndexOrderTitleBeforeText)
{
    HomeAlone alone(Files{{"a.doc", "Notebook\r\n3\r\nmy NOTES here"},
                     {"b.doc", "Plain\r\n0\r\nnothing"},
                     {"c.doc", "Other\r\n0\r\nanother note"}});
    THomePage& home = alone.page;
    typeAndWait(home, QStringLiteral("Note"));
    EXPECT_EQ(rows(home), (QStringList{ByName.arg("Notebook"), ByText.arg("Notebook"), ByText.arg("Other")}));
    EXPECT_TRUE(home.searchreq->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return home.searchprog->Position() == 100; }));
    EXPECT_TRUE(home.StartSearch->Enabled());
    EXPECT_EQ(home.memgoleng, 4);

    // The digit 0 is found through the icon line of the documents whose icon is 0.
    home.searchbox->clear();
    typeAndWait(home, QStringLiteral("0"));
    EXPECT_EQ(rows(home), (QStringList{ByText.arg("Plain"), ByText.arg("Other")}));

    // Deleting the last character: the list hides, the bar is full, the button enabled.
    QTest::keyClick(home.searchbox, Qt::Key_Backspace);
    EXPECT_FALSE(home.Searching());
    EXPECT_EQ(home.RowCount(), 0);
    EXPECT_FALSE(home.searchreq->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return home.searchprog->Position() == 100; }));
    EXPECT_TRUE(home.StartSearch->Enabled());
}

TEST(HomePageTest, NoDocumentsOrOneDocumentEndTheSearch)
{
    for (const int count : {0, 1}) {
        QDir(Documents()).removeRecursively();
        QList<std::pair<QString, QByteArray>> files;
        if (count == 1)
            files.append(std::pair<QString, QByteArray>("a.doc", "Only\r\n0\r\ntext"));
        HomeAlone alone(files);
        THomePage& home = alone.page;
        typeAndWait(home, QStringLiteral("zz"));
        EXPECT_EQ(home.RowCount(), 0) << count;
        EXPECT_FALSE(home.searchreq->isVisible()) << count;
        EXPECT_TRUE(QTest::qWaitFor([&] { return home.searchprog->Position() == 100; })) << count;
        EXPECT_TRUE(home.StartSearch->Enabled()) << count;
    }
}

TEST(HomePageTest, TextTypedDuringASearchIsSearchedWhenItEnds)
{
    HomeAlone alone(Files{{"a.doc", "One\r\n0\r\nabc"}, {"b.doc", "Two\r\n0\r\naxe"}});
    THomePage& home = alone.page;
    // Both keys arrive before the search for "a" can end: the second release starts nothing,
    // and the end of the first search starts the one for "ab".
    QTest::keyClicks(home.searchbox, QStringLiteral("ab"));
    EXPECT_TRUE(home.Searching());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home.Searching() && home.memgoleng == 2; }));
    DeliverPosted();
    EXPECT_EQ(rows(home), QStringList{ByText.arg("One")});
    // A key that changes nothing starts no search.
    QTest::keyClick(home.searchbox, Qt::Key_Left);
    EXPECT_FALSE(home.Searching());
}

TEST(HomePageTest, OpeningAResultSelectsTheKeyword)
{
    auto form = WindowOver({{"a.doc", "apple pie\r\n0\r\nfirst line\r\nan apple a day"}});
    THomePage& home = *form->UI_Home;
    tavrel::TEditorPage& editor = *form->UI_Editor;
    typeAndWait(*form->UI_Home, QStringLiteral("Apple"));
    ASSERT_EQ(home.RowCount(), 2);

    struct Case {
        int row;
        bool byEnter;
        QString selected;
        int selStart;
    };
    // The text result lands on the word in the text (line break counted as CR LF), the title
    // result on as many characters from the start as the keyword has.
    const Case cases[] = {{1, true, QStringLiteral("apple"), 15}, {0, false, QStringLiteral("first"), 0}};
    for (const Case& c : cases) {
        form->MenuClick(form->MenuBar->Home_1);
        home.SelectRow(c.row);
        if (c.byEnter) {
            home.searchreq->setFocus();
            QTest::keyClick(home.searchreq, Qt::Key_Return);
        } else {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(home.searchreq->window()));
            const QRect rect = home.searchreq->visualRect(home.searchreq->model()->index(c.row, 0));
            ASSERT_TRUE(home.searchreq->isVisible() && rect.isValid()) << rect.width();
            // A widget's double-click in QTest is the second press only; the first click comes before.
            QTest::mouseClick(home.searchreq->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(home.searchreq->viewport(), Qt::LeftButton, {}, rect.center());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled(); })) << c.row;
        EXPECT_EQ(form->UI_Editor->openindex, 0);
        EXPECT_EQ(editor.Memo->textCursor().selectedText(), c.selected) << c.row;
        EXPECT_EQ(editor.Memo->SelStart(), c.selStart) << c.row;
    }
    // Nothing selected: nothing opens.
    editor.CloseDocument();
    home.searchreq->clearSelection();
    home.searchreqKeyUp(13);
    EXPECT_EQ(form->UI_Editor->openindex, -1);
}

TEST(HomePageTest, AResultOpensThroughTheHostAtTheKeywordAndViewToolsShowsTheTools)
{
    HomeAlone alone(Files{{"a.doc", "apple pie\r\n0\r\nfirst line\r\nan apple a day"}});
    THomePage& home = alone.page;
    typeAndWait(home, QStringLiteral("Apple"));
    ASSERT_EQ(home.RowCount(), 2);
    for (const int row : {1, 0}) {
        home.SelectRow(row);
        home.searchreqKeyUp(13);
    }
    EXPECT_EQ(alone.host.opened, (QList<std::tuple<int, int, int>>{{0, 15, 5}, {0, 0, 5}}));
    home.ViewTools->Click();
    EXPECT_EQ(alone.host.shown, QList<tavrel::TPageTag>{tavrel::ptTools});
}

// Only an open from a result selects the keyword: a document opened from the list after a
// search gets the caret, so the first key typed replaces nothing.
TEST(HomePageTest, AnOpenFromTheDocumentListAfterASearchSelectsNothing)
{
    auto form = WindowOver({{"a.doc", "Recipes\r\n0\r\nkeyword and more"}});
    typeAndWait(*form->UI_Home, QStringLiteral("keyword"));
    ASSERT_EQ(form->UI_Home->memgoleng, 7);
    form->MenuClick(form->MenuBar->Documents_1);
    tavrel::TDocumentsPage& documents = *form->UI_Documents;
    documents.SelectRow(0);
    documents.DocList->setFocus();
    QTest::keyClick(documents.DocList, Qt::Key_Return);
    tavrel::TEditorPage& editor = *form->UI_Editor;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.SetMemoSel->Enabled(); }));
    EXPECT_EQ(editor.Memo->SelLength(), 0);
    QTest::keyClick(editor.Memo, Qt::Key_X);
    EXPECT_EQ(editor.MemoText(), QStringLiteral("xkeyword and more"));
}

TEST(HomePageTest, ResultsStayWithTheirFilesWhenTheIndexIsRebuilt)
{
    auto form = WindowOver({{"b.doc", "Beta\r\n0\r\nthe key"}, {"d.doc", "Delta\r\n0\r\nkey here"}});
    THomePage& home = *form->UI_Home;
    typeAndWait(*form->UI_Home, QStringLiteral("key"));
    ASSERT_EQ(rows(home), (QStringList{ByText.arg("Beta"), ByText.arg("Delta")}));

    // A new document sorts first and Beta's file goes: the rows follow the files, not the places.
    WriteBytes(Documents("a.doc"), "Alpha\r\n0\r\nnothing");
    ASSERT_TRUE(QFile::remove(Documents("b.doc")));
    form->DocumentIndex->IndexDocuments();
    EXPECT_EQ(rows(home), QStringList{ByText.arg("Delta")});
    ASSERT_EQ(form->UI_Home->searchresult.size(), 1);
    EXPECT_EQ(form->UI_Home->searchresult[0].mainindex, 1);

    home.SelectRow(0);
    home.searchreqKeyUp(13);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->UI_Editor->SetMemoSel->Enabled(); }));
    EXPECT_EQ(form->UI_Editor->openindex, 1);
    EXPECT_EQ(form->UI_Editor->Memo->textCursor().selectedText(), QStringLiteral("key"));
    form->UI_Editor->CloseDocument();

    // The last result's file goes too: the list hides.
    ASSERT_TRUE(QFile::remove(Documents("d.doc")));
    form->DocumentIndex->IndexDocuments();
    EXPECT_EQ(home.RowCount(), 0);
    EXPECT_FALSE(home.searchreq->isVisible());
}

TEST(HomePageTest, ResultsLeaveTheToolsHeadingAndButtonUncovered)
{
    QList<std::pair<QString, QByteArray>> files;
    for (int i = 0; i < 20; ++i)
        files.append({QStringLiteral("d%1.doc").arg(i, 2, 10, QChar(u'0')), "Doc\r\n0\r\nneedle"});
    files.append({QStringLiteral("x.doc"), "Single\r\n0\r\nunique"});
    HomeAlone alone(files);
    THomePage& home = alone.page;
    for (const QString& keyword : {QStringLiteral("unique"), QStringLiteral("needle")}) {
        home.searchbox->clear();
        typeAndWait(home, keyword);
        ASSERT_TRUE(home.searchreq->isVisible()) << keyword.toStdString();
        const QRect list = home.searchreq->geometry();
        for (const QWidget* tools : {static_cast<QWidget*>(home.ToolsText), static_cast<QWidget*>(home.ToolsGlyph),
                                     static_cast<QWidget*>(home.ViewTools)}) {
            EXPECT_FALSE(list.intersects(tools->geometry())) << keyword.toStdString();
            EXPECT_LE(tools->geometry().bottom(), home.height()) << keyword.toStdString();
        }
    }
    // Without results the tools are back in their place.
    home.searchbox->clear();
    typeAndWait(home, QStringLiteral("absent"));
    EXPECT_EQ(home.ToolsText->Top(), 230);
    EXPECT_EQ(home.ViewTools->Top(), 275);
}

TEST(HomePageTest, ASearchTypedBeforeTheIndexIsBuiltWaitsForItThenRuns)
{
    WriteBytes(Documents("a.doc"), "Alpha\r\n0\r\nkeyword inside");
    HomeAlone alone({}, false);  // nothing has built the index yet
    ASSERT_FALSE(alone.index.Indexed());
    THomePage& home = alone.page;
    QTest::keyClicks(home.searchbox, QStringLiteral("keyword"));
    EXPECT_TRUE(home.Searching());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home.Searching() && home.memgoleng == 7; }));
    EXPECT_TRUE(alone.index.Indexed());
    EXPECT_EQ(rows(home), QStringList{ByText.arg("Alpha")});
}
