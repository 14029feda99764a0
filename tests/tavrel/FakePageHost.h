#pragma once

// A page host that records what a page asks of the window, and a document index over the
// test's Documents folder, so that a page can be built and tested without the window.

#include "WindowFixture.h"
#include "tavrel/DocumentIndex.h"
#include "tavrel/PageHost.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QStringList>

#include <tuple>

struct FakePageHost : tavrel::TPageHost {
    QList<std::tuple<int, int, int>> opened;  // index, memoindex, selLength
    QList<tavrel::TPageTag> shown;
    QStringList banners;
    QStringList messages;
    QList<QAbstractScrollArea*> hooked;
    int closes = 0;
    int openIndex = -1;

    void OpenDocument(int index, int memoindex, int selLength) override { opened.append({index, memoindex, selLength}); }
    void CloseDocument() override
    {
        ++closes;
        openIndex = -1;
    }
    int OpenIndex() const override { return openIndex; }
    void ShowPage(tavrel::TPageTag page) override { shown << page; }
    void InitMessage(const QString& text, plat::TColor) override { banners << text; }
    void ShowMsg(const QString& text) override { messages << text; }
    plat::TColor DialogColor() const override { return 0xF4F4F4; }
    void HookScrollBox(QAbstractScrollArea* box) override { hooked << box; }
};

// The index over the test's Documents folder holding `files` (name, bytes); built unless
// `build` is false.
inline void FillIndex(tavrel::TDocumentIndex& index, const QList<std::pair<QString, QByteArray>>& files, bool build = true)
{
    plat::ForceDirectories(windowtest::Documents());
    for (const auto& [name, bytes] : files)
        WriteBytes(windowtest::Documents(name), bytes);
    index.SetFolder(windowtest::Documents());
    if (build)
        index.IndexDocuments();
}
