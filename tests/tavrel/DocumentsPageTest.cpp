#include "tavrel/DocumentsPage.h"

#include "FakePageHost.h"
#include "WindowFixture.h"
#include "kiv/Button.h"
#include "platform/Label.h"
#include "support/EventLoop.h"
#include "support/ModalAnswer.h"
#include "support/Unprivileged.h"
#include "tavrel/EditorPage.h"
#include "tavrel/MainWindow.h"
#include "tavrel/MemoBox.h"
#include "tavrel/SideMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace windowtest;
using tavrel::TForm1;

namespace {

// A window on the Documents page over the given document files.
struct DocumentsWindow {
    explicit DocumentsWindow(std::initializer_list<std::pair<QString, QByteArray>> files = {})
    {
        for (const auto& [name, bytes] : files)
            WriteBytes(Documents(name), bytes);
        form = std::make_unique<TForm1>();
        form->show();
        form->MenuClick(form->MenuBar->Documents_1);
        // The index is built in the background; the list fills when it is done.
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->DocumentIndex->Indexed(); }));
        QCoreApplication::processEvents();
    }

    tavrel::TDocumentsPage& page() { return *form->UI_Documents; }
    QStringList files() const { return QDir(Documents()).entryList(QDir::Files); }
    QStringList titles()
    {
        QStringList result;
        for (int row = 0; row < page().DocList->model()->rowCount(); ++row)
            result << page().DocList->model()->index(row, 0).data().toString();
        return result;
    }
    // A key pressed and released in the list, as a person types it.
    void keyClick(Qt::Key key) { QTest::keyClick(page().DocList, key); }

    std::unique_ptr<TForm1> form;
};

// The Documents page alone on a fake host, over an index of the given document files.
struct DocumentsAlone {
    explicit DocumentsAlone(std::initializer_list<std::pair<QString, QByteArray>> files = {})
    {
        FillIndex(index, files);
        page_.show();
    }

    tavrel::TDocumentsPage& page() { return page_; }
    QStringList files() const { return QDir(Documents()).entryList(QDir::Files); }
    QStringList titles()
    {
        QStringList result;
        for (int row = 0; row < page_.DocList->model()->rowCount(); ++row)
            result << page_.DocList->model()->index(row, 0).data().toString();
        return result;
    }
    void keyClick(Qt::Key key) { QTest::keyClick(page_.DocList, key); }

    FakePageHost host;
    tavrel::TDocumentIndex index;

private:
    tavrel::TDocumentsPage page_{host, index, nullptr};
};

}  // namespace

TEST(DocumentsPageTest, ListShowsEveryFileInListingOrderWithItsTitle)
{
    DocumentsAlone w({{"document2.doc", "Second"},
                       {"document10.doc", "Tenth\r\n3\r\ntext"},
                       {"empty.doc", ""},
                       {"broken.doc", "bad \xFF bytes"}});
    EXPECT_EQ(w.titles(), QStringList({"", "Tenth", "Second", "Unnamed"}));
    EXPECT_EQ(w.page().DocList->sizeHintForRow(0), 60);
    EXPECT_EQ(w.page().DocList->geometry(), QRect(20, 90, w.page().Width() - 40, w.page().Height() - 130));
}

TEST(DocumentsPageTest, NewDocumentWritesTheNameAndOpensIt)
{
    DocumentsWindow w({{"document1.doc", "One"}, {"document3.doc", "Three"}});
    testsupport::ModalAnswer ok(QStringLiteral("Ok"), QStringLiteral("Grocery list"));
    QTest::mouseClick(w.page().NewDoc, Qt::LeftButton);
    ASSERT_TRUE(ok.answered());
    EXPECT_EQ(ok.windowTitle(), QStringLiteral("Create new document"));
    EXPECT_EQ(ReadBytes(Documents("document2.doc")), QStringLiteral("Grocery list").toUtf8());
    EXPECT_EQ(w.form->UI_Editor->openindex, 1);
    EXPECT_EQ(w.form->PageTitle->Caption(), QStringLiteral("Editor"));
    EXPECT_EQ(w.form->UI_Editor->DocumentTitle->Caption(), QStringLiteral("Grocery list"));
    EXPECT_TRUE(w.form->MenuBar->Editor_1->isVisible());
    EXPECT_TRUE(w.form->UI_Editor->Memo->toPlainText().isEmpty());
}

TEST(DocumentsPageTest, NewDocumentWithAnEmptyNameAndWithCancel)
{
    DocumentsAlone w;
    {
        testsupport::ModalAnswer cancel(QStringLiteral("Cancel"), QStringLiteral("never"));
        w.page().NewDocClick();
        ASSERT_TRUE(cancel.answered());
        EXPECT_TRUE(w.files().isEmpty());
    }
    testsupport::ModalAnswer ok(QStringLiteral("Ok"), QString(""));
    w.page().NewDocClick();
    ASSERT_TRUE(ok.answered());
    EXPECT_EQ(w.files(), QStringList({"document1.doc"}));
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray());
    EXPECT_EQ(w.index.docs().first().name, QStringLiteral("Unnamed"));
    // The new document opens in the editor.
    EXPECT_EQ(w.host.opened, (QList<std::tuple<int, int, int>>{{0, 0, 0}}));
}

TEST(DocumentsPageTest, DeleteKeyAsksAndDeletesOnlyOnYes)
{
    DocumentsAlone w({{"document1.doc", "One"}, {"document2.doc", "Two"}});
    w.page().SelectRow(1);
    {
        testsupport::ModalAnswer no(QStringLiteral("No"));
        w.keyClick(Qt::Key_Delete);
        ASSERT_TRUE(no.answered());
        EXPECT_EQ(no.windowTitle(), QStringLiteral("Are you sure?"));
        EXPECT_EQ(w.files().size(), 2);
    }
    w.page().SelectRow(1);
    testsupport::ModalAnswer yes(QStringLiteral("Yes"));
    w.keyClick(Qt::Key_Delete);
    ASSERT_TRUE(yes.answered());
    EXPECT_EQ(w.files(), QStringList({"document1.doc"}));
    EXPECT_EQ(w.titles(), QStringList({"One"}));
}

TEST(DocumentsPageTest, ClickingARowsDeleteGlyphDeletesThatRow)
{
    DocumentsAlone w({{"document1.doc", "One"}, {"document2.doc", "Two"}, {"document3.doc", "Three"}});
    const QRect row = w.page().DocList->visualRect(w.page().DocList->model()->index(1, 0));
    testsupport::ModalAnswer yes(QStringLiteral("Yes"));
    QTest::mouseClick(w.page().DocList->viewport(), Qt::LeftButton, {}, tavrel::TDocList::ClearGlyphRect(row).center());
    ASSERT_TRUE(yes.answered());
    EXPECT_EQ(w.files(), QStringList({"document1.doc", "document3.doc"}));
}

TEST(DocumentsPageTest, KeysWithoutASelectedRowDoNothing)
{
    DocumentsAlone w({{"document1.doc", "One"}});
    // A question would come up inside the key's handler or from a call it queued.
    testsupport::ModalAnswer unexpected(QStringLiteral("Yes"));
    w.keyClick(Qt::Key_Delete);
    w.keyClick(Qt::Key_Return);
    DeliverPosted();
    EXPECT_FALSE(unexpected.answered());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(w.files().size(), 1);
    EXPECT_TRUE(w.host.opened.isEmpty());
}

TEST(DocumentsPageTest, EnterAndDoubleClickOpenTheSelectedDocument)
{
    DocumentsWindow w({{"document1.doc", "One\r\n0\r\nfirst line\r\nsecond"}, {"document2.doc", "Two"}});
    w.page().SelectRow(0);
    w.keyClick(Qt::Key_Return);
    EXPECT_EQ(w.form->UI_Editor->openindex, 0);
    EXPECT_EQ(w.form->UI_Editor->Memo->toPlainText(), QStringLiteral("first line\nsecond"));

    w.form->MenuClick(w.form->MenuBar->Documents_1);
    const QRect row = w.page().DocList->visualRect(w.page().DocList->model()->index(1, 0));
    QTest::mouseClick(w.page().DocList->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(w.page().DocList->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(w.form->UI_Editor->openindex, 1);
    EXPECT_EQ(w.form->UI_Editor->DocumentTitle->Caption(), QStringLiteral("Two"));
}

// Enter goes down in the message it opened, which closes it, and comes up in the list: that
// release is no second Enter of the list's, so the message shows once.
TEST(DocumentsPageTest, EnterOnTheCouldNotBeReadMessageAnswersItOnce)
{
    DocumentsWindow w({{"document1.doc", "Title\r\n0\r\n\xC3\x28 broken"}});
    w.page().SelectRow(0);
    w.page().DocList->setFocus();
    int shown = 0;
    QPointer<QWidget> answered;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == answered)
            return;
        answered = modal;
        ++shown;
        // The message's button has the focus there, and Enter clicks it on going down.
        QWidget* focus = modal->focusWidget();
        if (!focus)
            focus = modal->findChild<kiv::CButton*>();
        ASSERT_NE(focus, nullptr);
        QTest::keyPress(focus, Qt::Key_Return);
    });
    answer.start();
    w.keyClick(Qt::Key_Return);
    ASSERT_EQ(shown, 1);
    QTest::keyRelease(w.page().DocList, Qt::Key_Return);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w.form->UI_Editor->openindex, -1);
}

// A Documents folder that cannot be read says so over the empty list, until it can again.
TEST(DocumentsPageTest, AnUnreadableDocumentsFolderSaysSo)
{
    RUN_WITHOUT_PRIVILEGES();
    WriteBytes(Documents("document1.doc"), "One");
    ASSERT_TRUE(QFile::setPermissions(Documents(), QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    DocumentsAlone w;
    QFile::setPermissions(Documents(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(w.titles().isEmpty());
    EXPECT_TRUE(w.page().DocListProblem->isVisible());
    EXPECT_TRUE(w.page().DocListProblem->Caption().contains("could not be read"))
        << w.page().DocListProblem->Caption().toStdString();
    QTest::mouseClick(w.page().RefreshDocs, Qt::LeftButton);
    EXPECT_EQ(w.titles(), QStringList{"One"});
    EXPECT_FALSE(w.page().DocListProblem->isVisible());
}

// Three names that read the same once decoded: the one that is UTF-8 is a document like any
// other; the two that are not are listed as such and neither opened nor deleted, and no action
// on them reaches the third file.
TEST(DocumentsPageTest, NamesThatAreNotUtf8PointAtNoOtherFile)
{
    const QByteArray folder = QFile::encodeName(Documents());
    ASSERT_TRUE(QDir().mkpath(Documents()));
    const QList<std::pair<QByteArray, QByteArray>> files = {
        {"document\xff.doc", "First"}, {"document\xfe.doc", "Second"}, {"document\xef\xbf\xbd.doc", "Third"}};
    for (const auto& [name, bytes] : files) {
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    const auto contents = [&] {
        QList<QByteArray> now;
        for (const auto& [name, bytes] : files) {
            const int fd = ::open((folder + name).constData(), O_RDONLY);
            QByteArray read(64, '\0');
            const ssize_t n = fd < 0 ? -1 : ::read(fd, read.data(), size_t(read.size()));
            if (fd >= 0)
                ::close(fd);
            now << (n < 0 ? QByteArray("<gone>") : read.left(n));
        }
        return now;
    };
    const QList<QByteArray> before = contents();
    DocumentsWindow w;
    const QString notADocument = QStringLiteral("Not a document (its name is not valid UTF-8)");
    QStringList titles = w.titles();
    titles.sort();
    ASSERT_EQ(titles, (QStringList{notADocument, notADocument, "Third"}));

    for (int row = 0; row < 3; ++row) {
        if (w.titles()[row] != notADocument)
            continue;
        w.page().SelectRow(row);
        {
            testsupport::ModalAnswer ok(QStringLiteral("Ok"));
            w.keyClick(Qt::Key_Delete);
            ASSERT_TRUE(ok.answered()) << row;
            EXPECT_TRUE(ok.windowText().contains("cannot be deleted")) << ok.windowText().toStdString();
        }
        w.page().SelectRow(row);
        {
            testsupport::ModalAnswer ok(QStringLiteral("Ok"));
            w.keyClick(Qt::Key_Return);
            ASSERT_TRUE(ok.answered()) << row;
        }
        EXPECT_EQ(w.form->UI_Editor->openindex, -1) << row;
        EXPECT_EQ(contents(), before) << row;
    }
    const int third = int(w.titles().indexOf("Third"));
    w.page().SelectRow(third);
    w.keyClick(Qt::Key_Return);
    ASSERT_EQ(w.form->UI_Editor->openindex, third);
    QTest::mouseClick(w.form->UI_Editor->Tl_Save, Qt::LeftButton);
    EXPECT_EQ(contents(), (QList<QByteArray>{"First", "Second", "\xEF\xBB\xBFThird\r\n0\r\n"}));
}

TEST(DocumentsPageTest, FailedDeleteSaysSoAndRebuildsTheList)
{
    DocumentsWindow w({{"document1.doc", "One"}});
    w.page().SelectRow(0);
    // The file goes away behind the program's back, so its delete fails.
    QFile::remove(Documents("document1.doc"));
    testsupport::ModalAnswer yes(QStringLiteral("Yes"));
    testsupport::ModalAnswer ok(QStringLiteral("Ok"));
    w.page().dop_clearClick();
    EXPECT_TRUE(yes.answered());
    ASSERT_TRUE(ok.answered());
    EXPECT_EQ(ok.windowTitle(), QStringLiteral("Tavrel"));
    EXPECT_TRUE(w.titles().isEmpty());
}

TEST(DocumentsPageTest, CancelWhenDeletingTheOpenDocumentLeavesEverything)
{
    DocumentsWindow w({{"document1.doc", "One\r\n0\r\nbody"}});
    w.form->UI_Editor->OpenDocument(0, 0);
    QTest::keyClick(w.form->UI_Editor->Memo, Qt::Key_Z);
    ASSERT_FALSE(w.form->UI_Editor->saved);
    w.form->MenuClick(w.form->MenuBar->Documents_1);
    w.page().SelectRow(0);
    testsupport::ModalAnswer cancel(QStringLiteral("Cancel"));
    // Should the delete question come up anyway, it is answered No and remembered.
    bool deleteAsked = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->windowTitle() == QStringLiteral("Are you sure?")) {
            deleteAsked = true;
            QTest::mouseClick(testsupport::FindByCaption(modal, QStringLiteral("No")), Qt::LeftButton);
        }
    });
    guard.start(20);
    w.keyClick(Qt::Key_Delete);
    ASSERT_TRUE(cancel.answered());
    EXPECT_EQ(cancel.windowTitle(), QStringLiteral("Discard Changes?"));
    EXPECT_FALSE(deleteAsked);
    EXPECT_EQ(ReadBytes(Documents("document1.doc")), QByteArray("One\r\n0\r\nbody"));
    EXPECT_EQ(w.form->UI_Editor->openindex, 0);
    EXPECT_FALSE(w.form->UI_Editor->saved);
    EXPECT_EQ(w.form->UI_Editor->Memo->toPlainText(), QStringLiteral("zbody"));
    w.form->UI_Editor->saved = true;
}

TEST(DocumentsPageTest, DeletingTheOpenSavedDocumentClosesItFirst)
{
    DocumentsWindow w({{"document1.doc", "One"}, {"document2.doc", "Two"}});
    w.form->UI_Editor->OpenDocument(1, 0);
    w.page().SelectRow(1);
    testsupport::ModalAnswer yes(QStringLiteral("Yes"));
    w.page().dop_clearClick();
    ASSERT_TRUE(yes.answered());
    EXPECT_EQ(w.files(), QStringList({"document1.doc"}));
    EXPECT_EQ(w.form->UI_Editor->openindex, -1);
    EXPECT_FALSE(w.form->MenuBar->Editor_1->isVisible());
}
